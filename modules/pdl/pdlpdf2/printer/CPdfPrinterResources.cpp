// CPdfPrinter's per-page resources: images (each picture one object of the document, found by a
// key of its pixels and named by every page that draws it), the tiling
// patterns of brushes with the page's pattern colour space, and graphics states with alpha.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "CApiObjects.h"
#include "CApiPrintJob.h"
#include "CPdfPrinter.h"
#include "PackedDib.h"
#include "PdfHash.h"

namespace {

constexpr UINT kDibPatternPt = 6;

// Bytes of the rows of a DIB, 0 when the header is unusable or the size passes the limits.
std::size_t DibBitsSize(const BITMAPINFOHEADER& h) {
  const WORD bpp = h.biBitCount;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == LONG(0x80000000) || bpp == 0 || bpp > 32) return 0;
  const unsigned long long w = static_cast<unsigned long long>(h.biWidth);
  const unsigned long long rows = static_cast<unsigned long long>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  if (w * rows > CImage::kMaxPixels) return 0;
  return static_cast<std::size_t>((bpp * w + 31) / 32 * 4 * rows);
}

// A 128-bit key of a picture's bytes, in four lanes that take the 8-byte words in turn
// (multiply and fold, as the fast non-cryptographic hashes do, or the processor's CRC-32C):
// the lanes do not wait on one another, so a repeat is found near memory speed, a small part
// of what encoding the picture costs (a full-page picture on each of 20 pages spent a fifth of
// the job in a key of two lanes that each took every word). The key only tells drawings of one
// picture apart; nothing depends on it being hard to forge.
class ImageKey {
 public:
  void Add(const BYTE* p, std::size_t n) {
    // Single words up to lane 0's turn, then stripes of a word for each lane.
    for (; n >= 8 && (count_ & 3) != 0; p += 8, n -= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      Word(w);
    }
    if (n >= 32) {
      const std::size_t stripes = n / 32;
#if defined(__x86_64__)
      if (HasCrc()) {
        CrcStripes(p, stripes, lanes_);
      } else
#endif
      {
        // The lanes in registers. Each lane mixes with constants of its own, so that the
        // compiler keeps them scalar: its vector form lacks a 64-bit multiply.
        std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
        const BYTE* q = p;
        for (std::size_t s = 0; s < stripes; ++s, q += 32) {
          std::uint64_t w[4];
          std::memcpy(w, q, 32);
          a = Step<0>(a, w[0]);
          b = Step<1>(b, w[1]);
          c = Step<2>(c, w[2]);
          d = Step<3>(d, w[3]);
        }
        lanes_[0] = a, lanes_[1] = b, lanes_[2] = c, lanes_[3] = d;
      }
      p += 32 * stripes;
      count_ += 4 * stripes;
      n -= 32 * stripes;
    }
    for (; n >= 8; p += 8, n -= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      Word(w);
    }
    if (n > 0) {
      std::uint64_t w = 0;
      std::memcpy(&w, p, n);
      Word(w ^ (static_cast<std::uint64_t>(n) << 56));
    }
  }
  void Add(std::uint64_t v) { Word(v); }
  // The state so far, and a key that goes on from a state saved.
  void Save(std::uint64_t out[5]) const {
    std::memcpy(out, lanes_, sizeof lanes_);
    out[4] = count_;
  }
  void Load(const std::uint64_t in[5]) {
    std::memcpy(lanes_, in, sizeof lanes_);
    count_ = in[4];
  }
  void Final(BYTE out[16]) {
    auto fold = [](std::uint64_t h) {
      h ^= h >> 33;
      h *= 0xFF51AFD7ED558CCDull;
      h ^= h >> 33;
      h *= 0xC4CEB9FE1A85EC53ull;
      return h ^ (h >> 33);
    };
    const std::uint64_t h0 = fold(lanes_[0] ^ count_), h1 = fold(lanes_[1] ^ h0), h2 = fold(lanes_[2] ^ h1),
                        h3 = fold(lanes_[3] ^ h2);
    const std::uint64_t a = h3, b = fold(h1 + h3 * 0x9E3779B97F4A7C15ull);
    std::memcpy(out, &a, 8);
    std::memcpy(out + 8, &b, 8);
  }

 private:
#if defined(__x86_64__)
  // Where the processor has it, the stripes go through its CRC-32C instruction, a word a cycle
  // in each lane (three times the multiplying lanes' speed): each lane keeps the 64-bit value
  // the instruction carries, and Final folds them as it does the others'. Which way a process
  // takes is fixed for its life, so that a picture always gets the same key in it.
  static bool HasCrc() {
    static const bool has = __builtin_cpu_supports("sse4.2");
    return has;
  }
  __attribute__((target("sse4.2"))) static void CrcStripes(const BYTE* p, std::size_t stripes, std::uint64_t lanes[4]) {
    unsigned long long a = lanes[0], b = lanes[1], c = lanes[2], d = lanes[3];
    for (std::size_t s = 0; s < stripes; ++s, p += 32) {
      std::uint64_t w[4];
      std::memcpy(w, p, 32);
      a = __builtin_ia32_crc32di(a, w[0]);
      b = __builtin_ia32_crc32di(b, w[1]);
      c = __builtin_ia32_crc32di(c, w[2]);
      d = __builtin_ia32_crc32di(d, w[3]);
    }
    lanes[0] = a, lanes[1] = b, lanes[2] = c, lanes[3] = d;
  }
#endif
  static constexpr std::uint64_t kMultiplier[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full,
                                                   0x165667B19E3779F9ull, 0xD6E8FEB86659FD93ull};
  static constexpr int kShift[4] = {29, 31, 27, 33};
  template <int Lane>
  static std::uint64_t Step(std::uint64_t lane, std::uint64_t w) {
    lane = (lane ^ w) * kMultiplier[Lane];
    return lane ^ (lane >> kShift[Lane]);
  }
  void Word(std::uint64_t w) {
    std::uint64_t& lane = lanes_[count_ & 3];
    switch (count_++ & 3) {
      case 0: lane = Step<0>(lane, w); break;
      case 1: lane = Step<1>(lane, w); break;
      case 2: lane = Step<2>(lane, w); break;
      default: lane = Step<3>(lane, w); break;
    }
  }
  std::uint64_t lanes_[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                             0x082EFA98EC4E6C89ull};
  std::uint64_t count_ = 0;
};

}  // namespace

void CPdfPrinter::MarkColorIfChromatic(COLORREF c) {
  if (!IsColorCounting() || page_ == nullptr || page_->HasColor() || c == 0) return;
  if ((c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF)) return;
  page_->MarkColor();
}

void CPdfPrinter::MarkColorImage(const CImage& image) {
  if (IsColorCounting() && page_ != nullptr && !page_->HasColor() && image.IsColor()) page_->MarkColor();
}

CImage* CPdfPrinter::GetImageInPrinter(CApiObjBitmap* bitmap, const IMAGE_PARAMS* params) {
  if (bitmap == nullptr || page_ == nullptr) return nullptr;
  const BITMAPINFO* info = bitmap->GetBitmapInfo();
  const auto* bits = static_cast<const BYTE*>(bitmap->GetBits());
  if (info == nullptr || bits == nullptr) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const std::size_t size = DibBitsSize(h);
  if (size == 0 || size > 0xFFFFFFFFu) return nullptr;
  const RGBQUAD* palette = nullptr;
  if (h.biBitCount <= 8) {
    palette = bitmap->GetColorTable();
    if (palette == nullptr) palette = info->bmiColors;
  }
  ImageKey key;
  const auto kept = bitsKeys_.find(bitmap);
  if (kept != bitsKeys_.end() && kept->second.width == h.biWidth && kept->second.height == h.biHeight &&
      kept->second.bitCount == h.biBitCount && kept->second.size == size && kept->second.bits == bits) {
    key.Load(kept->second.state);
  } else {
    if (kept != bitsKeys_.end()) {
      bitmap->ReturnBits(&kept->second);
      bitsKeys_.erase(kept);
    }
    key.Add(static_cast<std::uint64_t>(static_cast<DWORD>(h.biWidth)) << 32 | static_cast<DWORD>(h.biHeight));
    key.Add(static_cast<std::uint64_t>(h.biBitCount) << 32 | size);
    key.Add(bits, size);
    try {
      auto [at, added] = bitsKeys_.emplace(bitmap, BITS_KEY{h.biWidth, h.biHeight, h.biBitCount, size, bits, {}});
      key.Save(at->second.state);
      // The entry's place stays while it is in the map: it names the loan.
      if (added && !bitmap->LendBits(&at->second, [this, bitmap] { bitsKeys_.erase(bitmap); })) bitsKeys_.erase(at);
    } catch (const std::bad_alloc&) {
    }
  }
  if (palette != nullptr) {
    const DWORD n = h.biBitCount >= 8 ? 256u : 1u << h.biBitCount;
    key.Add(reinterpret_cast<const BYTE*>(palette), n * 4);
  }
  if (params != nullptr) {
    // The flags, the colour, the decode values and the mask change the object too.
    key.Add(static_cast<std::uint64_t>(params->flags & 0x3F) << 32 | params->orColor);
    key.Add(reinterpret_cast<const BYTE*>(params->decode), sizeof params->decode);
  }
  key.Add(maskImage_);
  BYTE hash[16];
  key.Final(hash);
  for (auto& image : images_) {
    if (std::memcmp(image->GetHash(), hash, 16) == 0) return image.get();
  }
  // A picture of an earlier page is that page's object: this page names it again.
  if (const auto known = documentImages_.find(ImageHash(hash)); known != documentImages_.end()) {
    if (page_->GetResources() == nullptr) return nullptr;
    auto image = std::make_unique<CImage>(writer_.get(), known->second.objectNumber);
    image->SetImageNumber(static_cast<LONG>(images_.size()));
    image->SetHash(hash);
    image->MarkWritten();
    if (known->second.color && IsColorCounting() && !page_->HasColor()) page_->MarkColor();
    page_->AddResource(static_cast<DWORD>(image->GetImageNumber()), image->GetObjectNumber(), PDF_RES_IMAGE,
                       known->second.procSet);
    images_.push_back(std::move(image));
    return images_.back().get();
  }
  CImage* image = GetImageInPrinter(&h, bits, size, palette, params, hash);
  if (image != nullptr) documentImages_[ImageHash(hash)] = {image->GetObjectNumber(), image->GetProcSet(), image->IsColor()};
  return image;
}

CImage* CPdfPrinter::GetImageInPrinter(const BITMAPINFOHEADER* header, const BYTE* bits, std::size_t bitsSize,
                                       const RGBQUAD* palette, const IMAGE_PARAMS* params, const BYTE* hash,
                                       bool lossless) {
  if (page_ == nullptr || page_->GetResources() == nullptr || !writer_) return nullptr;
  auto image = std::make_unique<CImage>(writer_.get(), 0);
  image->SetImageNumber(static_cast<LONG>(images_.size()));
  if (hash != nullptr) image->SetHash(hash);
  image->SetMaskNumber(maskImage_);
  if (params != nullptr) image->SetImageParams(*params);
  // Without the job's render module there is no JPEG encoder: Flate keeps the data compressed.
  CApiPrintJob* job = GetPrintJob();
  if (job == nullptr || job->GetRender() == nullptr) lossless = true;
  const DWORD procSet = image->SetImage(header, bits, bitsSize, palette, lossless);
  if (procSet == 0) return nullptr;
  // Numbers are given only to objects that will be written: the table has no holes.
  image->SetObjectNumber(Next());
  MarkColorImage(*image);
  if (image->NeedsColorTable()) image->CreateColorTable(Next());
  page_->AddResource(static_cast<DWORD>(image->GetImageNumber()), image->GetObjectNumber(), PDF_RES_IMAGE, procSet);
  images_.push_back(std::move(image));
  return images_.back().get();
}

void CPdfPrinter::ForgetBitsKeys() {
  for (auto& [bitmap, key] : bitsKeys_) bitmap->ReturnBits(&key);
  bitsKeys_.clear();
}

void CPdfPrinter::PlaceImage(CImage* image, const float* matrix, const IMAGE_PARAMS& params, bool stateSaved) {
  if (image == nullptr) return;
  if ((params.flags & IMAGE_IS_MASK) != 0) {
    maskImage_ = image->GetObjectNumber();
  } else {
    if (!stateSaved) SaveState();
    if (matrix != nullptr) ConcatMatrix(matrix);
    page_->WriteFormat("/%s%d %s%s", "Im", static_cast<int>(image->GetImageNumber()), "Do", "\n");
    RestoreState();
  }
  LimitHeldImages();
}

void CPdfPrinter::DrawBitmap(CApiObjBitmap* bitmap, const float* matrix, const IMAGE_PARAMS& params) {
  if (!HasContent() || bitmap == nullptr) return;
  CImage* image = GetImageInPrinter(bitmap, &params);
  if (image == nullptr) return;
  // A top-down DIB stores its first row at the top: the image space is turned over.
  float m[6];
  const BITMAPINFO* info = bitmap->GetBitmapInfo();
  if (matrix != nullptr && info != nullptr && info->bmiHeader.biHeight < 0) {
    std::memcpy(m, matrix, sizeof m);
    m[4] += m[2];
    m[5] += m[3];
    m[2] = -m[2];
    m[3] = -m[3];
    matrix = m;
  }
  PlaceImage(image, matrix, params, (params.flags & IMAGE_PRINTER_ONLY) != 0);
}

void CPdfPrinter::DrawImage(const BITMAPINFOHEADER* header, const BYTE* bits, std::size_t bitsSize,
                            const RGBQUAD* palette, const float* matrix, const IMAGE_PARAMS& params, bool lossless) {
  if (!HasContent() || header == nullptr) return;
  CImage* image = GetImageInPrinter(header, bits, bitsSize, palette, &params, nullptr, lossless);
  float m[6];
  if (matrix != nullptr && header->biHeight < 0) {
    std::memcpy(m, matrix, sizeof m);
    m[4] += m[2];
    m[5] += m[3];
    m[2] = -m[2];
    m[3] = -m[3];
    matrix = m;
  }
  PlaceImage(image, matrix, params, false);
}

POINT CPdfPrinter::GetPatternOrigin() const {
  if (page_ == nullptr) return POINT{0, 0};
  const float* base = page_->GetBaseMatrix();
  if (base[0] == 0 || base[3] == 0) return POINT{0, 0};
  return POINT{static_cast<LONG>(std::lround((std::round(base[4]) - base[4]) / base[0])),
               static_cast<LONG>(std::lround((std::round(base[5]) - base[5]) / base[3]))};
}

POINT CPdfPrinter::CellOrigin(const POINT* origin) const {
  const POINT at = origin != nullptr ? *origin : POINT{0, 0};
  const LONG k = GetPatternScale();
  if (k <= 1) return at;
  // Nearest multiple of k, halves away from zero.
  auto whole = [k](LONG v) {
    const LONG r = ((v % k) + k) % k;
    const LONG down = v - r;
    return (2 * r > k || (2 * r == k && v > 0)) ? down + k : down;
  };
  return POINT{whole(at.x), whole(at.y)};
}

CPattern* CPdfPrinter::GetPatternInPrinter(CApiObjBrush* brush, bool coloured, DWORD flags) {
  if (brush == nullptr || page_ == nullptr || page_->GetResources() == nullptr || !writer_) return nullptr;
  LOGBRUSH* log = brush->GetLogBrush();
  if (log == nullptr || log->lbStyle != kDibPatternPt) return nullptr;
  // The cell: the brush's 8 x 8 one-bit pattern as an image of the pattern's own resources.
  // A brush made from an image keeps that image (any depth and size) as its pattern DIB.
  const auto* dib = static_cast<const BITMAPINFOHEADER*>(brush->CreatePatternDib(8, 8, 1, 1, 0));
  if (dib == nullptr) return nullptr;
  const qv::pdl::PackedDibFormat format = qv::pdl::ReadPackedDibFormat(dib);
  if (format.layout == qv::pdl::DibLayout::Unreadable) return nullptr;
  std::size_t size = DibBitsSize(*dib);
  if (size == 0) return nullptr;
  const DWORD entries = format.entries;
  const auto* colors = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(dib) + dib->biSize);
  const BYTE* bits = reinterpret_cast<const BYTE*>(dib) + dib->biSize + format.tableBytes;
  // The image reads 16 bits as 5-5-5 and 32 bits blue first: a cell of another layout goes as
  // 24 bits.
  BITMAPINFOHEADER deep{};
  std::vector<BYTE> converted;
  if (format.layout == qv::pdl::DibLayout::Rgb565 || format.layout == qv::pdl::DibLayout::Rgb32) {
    deep = *dib;
    deep.biSize = sizeof deep;
    deep.biBitCount = 24;
    deep.biCompression = 0;
    deep.biClrUsed = 0;
    const std::size_t rows = static_cast<std::size_t>(std::abs(static_cast<int64_t>(dib->biHeight)));
    const std::size_t inStride = size / rows;
    size = DibBitsSize(deep);
    const std::size_t outStride = size / rows;
    converted.assign(size, 0);
    for (std::size_t y = 0; y < rows; ++y) {
      const BYTE* in = bits + y * inStride;
      BYTE* out = converted.data() + y * outStride;
      for (LONG x = 0; x < dib->biWidth; ++x) {
        BYTE rgb[3];
        qv::pdl::DirectPixel(in, x, format.layout, rgb);
        out[3 * x] = rgb[2], out[3 * x + 1] = rgb[1], out[3 * x + 2] = rgb[0];
      }
    }
    bits = converted.data();
    dib = &deep;
  }
  // A palette shorter than the depth's is completed with black for the image.
  std::vector<RGBQUAD> palette(colors, colors + entries);
  if (dib->biBitCount <= 8) palette.resize(1u << dib->biBitCount, RGBQUAD{0, 0, 0, 0});
  IMAGE_PARAMS params{};
  // As a stencil the cell paints its 0 bits, the pixels of the first colour-table entry.
  params.flags = (flags & 1) != 0 ? IMAGE_STENCIL : 0;
  auto image = std::make_unique<CImage>(writer_.get(), 0);
  image->SetImageNumber(static_cast<LONG>(images_.size()));
  const bool stencil = (flags & 1) != 0 && dib->biBitCount == 1;
  if (!stencil) params.flags &= ~IMAGE_STENCIL;
  image->SetImageParams(params);
  // A pattern cell is small: lossless, whatever its depth.
  const DWORD procSet = image->SetImage(dib, bits, size, stencil || palette.empty() ? nullptr : palette.data(), true);
  if (procSet == 0) return nullptr;
  image->SetObjectNumber(Next());
  if (image->NeedsColorTable()) image->CreateColorTable(Next());
  MarkColorImage(*image);

  auto pattern = std::make_unique<CPattern>(writer_.get(), Next());
  pattern->SetPatternNumber(static_cast<LONG>(patterns_.size()));
  pattern->CreateResources(Next());
  // The cells start at the brush's origin and run down the page, as a GDI brush's do: the
  // origin counts from the whole point nearest the device origin (the printable area's corner
  // lies a fraction of a point into the sheet), so that a reader at any multiple of 72 dpi
  // starts them on a pixel of its own, where a brush laid from that corner on its pixels starts
  // too. It is the device's 0, 0 unless pages share a sheet (N-up, a poster's tile): then the
  // page's own corner on it, where the cells would else begin out of phase with the page's.
  const float k = static_cast<float>(GetPatternScale());
  const float* base = page_->GetBaseMatrix();
  const POINT origin = CellOrigin(brush->GetOrigin());
  // A sixteenth of a device pixel into the page: readers that round the cells' phase down
  // (pdftoppm) would else start them a pixel early over an area that begins at the origin.
  constexpr float kInto = 1.0f / 16;
  const float ox = static_cast<float>(origin.x) + kInto;
  const float oy = static_cast<float>(origin.y) + kInto;
  const float m[6] = {k * base[0], 0, 0, k * base[3], std::round(base[4]) + ox * base[0], std::round(base[5]) + oy * base[3]};
  pattern->SetMatrix(m);
  pattern->SetPattern(brush, image.get(), coloured, stencil);
  pattern->AddImageResource(static_cast<DWORD>(image->GetImageNumber()), image->GetObjectNumber());
  page_->AddResource(static_cast<DWORD>(pattern->GetPatternNumber()), pattern->GetObjectNumber(), PDF_RES_PATTERN, 0);
  // The cell image is written with the page's images but is named only by the pattern.
  images_.push_back(std::move(image));
  if (!coloured && !colorSpace_) {
    colorSpace_ = std::make_unique<CColorSpace>(writer_.get(), Next());
    page_->AddResource(colorSpace_->GetNumber(), colorSpace_->GetObjectNumber(), PDF_RES_COLORSPACE, 0);
  }
  patterns_.push_back(std::move(pattern));
  return patterns_.back().get();
}

bool CPdfPrinter::SetPatternFill(CApiObjBrush* brush, bool coloured, DWORD flags) {
  if (stack_.empty() || !HasContent()) return true;
  CPattern* pattern = GetPatternInPrinter(brush, coloured, flags);
  if (pattern == nullptr) return false;
  EndText();
  if (coloured) {
    page_->WriteFormat("/%s %s%s", "Pattern", "cs", "\n");
  } else {
    COLORREF c = 0;
    if (const auto* colors = static_cast<const RGBQUAD*>(brush->GetPatternColors())) {
      c = RGB(colors->rgbRed, colors->rgbGreen, colors->rgbBlue);
    } else if (const LOGBRUSH* log = brush->GetLogBrush()) {
      c = log->lbColor;
    }
    MarkColorIfChromatic(c);
    page_->WriteFormat("/%s%u %s%s", "Cs", colorSpace_->GetNumber(), "cs", "\n");
    page_->WriteNumber(static_cast<float>(GetRValue(c)) / 255.0f, true, false);
    page_->WriteNumber(static_cast<float>(GetGValue(c)) / 255.0f, true, false);
    page_->WriteNumber(static_cast<float>(GetBValue(c)) / 255.0f, true, false);
  }
  page_->WriteFormat("/%s%d %s%s", "P", static_cast<int>(pattern->GetPatternNumber()), "scn", "\n");
  State().fillColor = -1;
  return true;
}

void CPdfPrinter::SetExtGState(DWORD fillAlpha, DWORD strokeAlpha, const char* blendMode) {
  if (stack_.empty() || !HasContent() || page_->GetResources() == nullptr || !writer_) return;
  const DWORD values[2] = {fillAlpha, strokeAlpha};
  BYTE hash[16];
  PDF_MD5_CONTEXT c;
  PdfMd5Init(&c);
  PdfMd5Update(&c, reinterpret_cast<const BYTE*>(values), sizeof values);
  if (blendMode != nullptr) PdfMd5Update(&c, reinterpret_cast<const BYTE*>(blendMode), static_cast<DWORD>(std::strlen(blendMode)));
  PdfMd5Final(&c, hash);
  CExtGState* state = nullptr;
  for (auto& g : extGStates_) {
    if (std::memcmp(g->GetHash(), hash, 16) == 0) state = g.get();
  }
  if (state == nullptr) {
    auto g = std::make_unique<CExtGState>(writer_.get(), Next());
    g->SetNumber(static_cast<LONG>(extGStates_.size()));
    g->SetHash(hash);
    g->SetAlpha(fillAlpha, strokeAlpha);
    g->SetBlendMode(blendMode);
    page_->AddResource(static_cast<DWORD>(g->GetNumber()), g->GetObjectNumber(), PDF_RES_EXTGSTATE, 0);
    extGStates_.push_back(std::move(g));
    state = extGStates_.back().get();
  }
  page_->WriteFormat("/%s%d %s%s", "GS", static_cast<int>(state->GetNumber()), "gs", "\n");
}

void CPdfPrinter::SendPageResources() {
  if (colorSpace_) Record(*colorSpace_, colorSpace_->WriteObjectInfo());
  for (auto& p : patterns_) {
    Record(*p, p->WriteObjectInfo());
    const DWORD at = p->WritePatternResInfo();
    if (at != 0 && xref_) xref_->SetXRef(p->GetResourcesNumber(), at);
  }
  WritePageImages();
  for (auto& g : extGStates_) Record(*g, g->WriteObjectInfo());
}

void CPdfPrinter::WritePageImages() {
  for (auto& image : images_) {
    if (image->IsWritten()) continue;
    Record(*image, image->WriteObjectInfo());
    const DWORD at = image->WriteColorTable();
    if (at != 0 && xref_) xref_->SetXRef(image->GetColorTableNumber(), at);
    image->MarkWritten();
  }
}

std::size_t CPdfPrinter::HeldImageBytes() const {
  std::size_t held = 0;
  for (const auto& image : images_) held += image->HeldBytes();
  return held;
}

void CPdfPrinter::LimitHeldImages() {
  // A page of many pictures (a blit composed over the page is one each) writes them before
  // its end once they hold this much, so that a page holds a bounded amount of pixels.
  constexpr std::size_t kHeldImageBytes = 32u << 20;
  if (HeldImageBytes() > kHeldImageBytes) WritePageImages();
}
