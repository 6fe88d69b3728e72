// The render toolbox over arbitrary images, row lengths and geometry: the JPEG encoder (any
// size, sampling, quality, input length and output room: it must never write past the room and
// must report the size it needs), the three raster compressions (each row decoded back), and
// the halftoner and scaled dither (any rectangles: reads and writes stay inside the bitmaps).
// The first byte picks the part.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "DctEncoder.h"
#include "HalfTone.h"
#include "RasterCompression.h"
#include "ScaleDither.h"
#include "objects/ObjBitmap.h"

namespace {

// Hands out the input piece by piece. Past the end Byte gives zeros instead of failing, so an
// input of any length yields a full set of parameters.
class Reader {
 public:
  Reader(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  uint8_t Byte() { return pos_ < n_ ? d_[pos_++] : 0; }
  // Takes two bytes, low byte first, and folds them into lo..hi, both ends included. Bytes 0x50
  // 0x00 with Int(-2, 70) make 80 % 73 = 7, so the result is 5.
  int32_t Int(int32_t lo, int32_t hi) {
    const uint32_t v = static_cast<uint32_t>(Byte()) | (static_cast<uint32_t>(Byte()) << 8);
    return lo + static_cast<int32_t>(v % static_cast<uint32_t>(hi - lo + 1));
  }
  // Looks ahead without moving pos_. A caller that uses up these bytes must step over them with
  // Byte, as Compress does.
  const uint8_t* Rest(size_t& n) {
    n = n_ - pos_;
    return d_ + pos_;
  }

 private:
  const uint8_t* d_;
  size_t n_, pos_ = 0;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

void Jpeg(Reader& r) {
  const int w = r.Int(-2, 70), h = r.Int(-2, 70), components = r.Int(0, 5);
  uint8_t hs[4], vs[4];
  // Both arrays are read even when sampling then turns out to be off, so the later fields keep the
  // same input positions either way.
  for (int i = 0; i < 4; ++i) {
    hs[i] = static_cast<uint8_t>(r.Int(0, 5));
    vs[i] = static_cast<uint8_t>(r.Int(0, 5));
  }
  const bool sampling = r.Byte() & 1;
  // Ranges from -0.1 to 40.0, so zero and negative quality reach Init too.
  const float q = static_cast<float>(r.Int(-10, 4000)) / 100.0f;
  const uint8_t transform = r.Byte() & 1;
  const int room = r.Int(0, 60000);
  size_t n = 0;
  const uint8_t* samples = r.Rest(n);
  qv::render::CDctEncoder e;
  e.Init(w, h, components, sampling ? hs : nullptr, sampling ? vs : nullptr, nullptr, q, transform);
  std::vector<uint8_t> out(static_cast<size_t>(room));
  // If Encode wrote bytes or reported too little room without setting this, the -1 would fail the
  // checks below.
  LONG needed = -1;
  const LONG written = e.Encode(samples, static_cast<LONG>(n), out.data(), room, &needed);
  Check(written == 0 || written == needed);
  if (written > 0 && e.status() == qv::render::CDctEncoder::kFinished) {
    Check(out[0] == 0xFF && out[1] == 0xD8 && out[written - 2] == 0xFF && out[written - 1] == 0xD9);
  }
  if (e.status() == qv::render::CDctEncoder::kOutputTooSmall) Check(needed > room);
}

// Decodes pairs of a count less one and a value: 02 AA gives three AA bytes, and a count byte of
// 255 gives 256.
std::vector<uint8_t> UnRunLength(const uint8_t* p, LONG n) {
  std::vector<uint8_t> out;
  for (LONG i = 0; i + 1 < n; i += 2) out.insert(out.end(), p[i] + 1u, p[i + 1]);
  return out;
}

// A head of 0 to 127 is followed by that many plus one literal bytes, a negative head by one byte
// repeated 1 - h times: 02 copies three bytes, FE (-2) repeats the next byte three times.
std::vector<uint8_t> UnPackBits(const uint8_t* p, LONG n) {
  std::vector<uint8_t> out;
  for (LONG i = 0; i < n;) {
    const int h = static_cast<int8_t>(p[i++]);
    if (h >= 0) {
      Check(i + h + 1 <= n);
      out.insert(out.end(), p + i, p + i + h + 1);
      i += h + 1;
    } else {
      // PackBits decoders skip a head of -128 as a no-op; here the encoder must not emit one at
      // all.
      Check(h != -128 && i < n);
      out.insert(out.end(), static_cast<size_t>(1 - h), p[i++]);
    }
  }
  return out;
}

// The row comes in by value holding the previous row; bytes no command touches keep their old
// value.
std::vector<uint8_t> UnDeltaRow(std::vector<uint8_t> row, const uint8_t* p, LONG n) {
  size_t pos = 0;
  for (LONG i = 0; i < n;) {
    // The top three bits are the count less one, the low five the distance from the byte after the
    // last one written: 0x45 skips five bytes and replaces three.
    const int count = (p[i] >> 5) + 1;
    size_t offset = p[i++] & 31;
    // An offset of 31 goes on in further bytes until one is below 255: 1F FF 05 skips 31 + 255 + 5
    // = 291. An offset of exactly 31 therefore needs a following 0.
    if (offset == 31) {
      uint8_t more;
      do {
        Check(i < n);
        more = p[i++];
        offset += more;
      } while (more == 255);
    }
    pos += offset;
    for (int k = 0; k < count; ++k) {
      Check(pos < row.size() && i < n);
      row[pos++] = p[i++];
    }
  }
  return row;
}

void Compress(Reader& r) {
  std::vector<uint8_t> seed;
  while (true) {
    const int length = r.Int(0, 700);
    size_t n = 0;
    const uint8_t* rest = r.Rest(n);
    // This ends the loop. Reading the length has already used input, so rows of length zero cannot
    // keep it running.
    if (n == 0) break;
    const size_t len = std::min<size_t>(static_cast<size_t>(length), n);
    // Exactly the bound: one byte more would be a fault.
    std::vector<uint8_t> row(rest, rest + len);
    std::vector<uint8_t> a(static_cast<size_t>(qv::render::RunLengthBound(static_cast<LONG>(len))));
    std::vector<uint8_t> b(static_cast<size_t>(qv::render::PackBitsBound(static_cast<LONG>(len))));
    std::vector<uint8_t> c(qv::render::DeltaRowBound(static_cast<DWORD>(len)));
    // The first row is coded against zeros. When the length changes, the previous row is cut or
    // padded with zeros, since one length serves both rows.
    seed.resize(len);
    const LONG na = qv::render::EncodeRunLength(row.data(), static_cast<LONG>(len), a.data());
    const LONG nb = qv::render::EncodePackBits(row.data(), static_cast<LONG>(len), b.data());
    const LONG nc = qv::render::EncodeDeltaRow(row.data(), seed.data(), static_cast<DWORD>(len), c.data());
    Check(UnRunLength(a.data(), na) == row);
    Check(UnPackBits(b.data(), nb) == row);
    Check(UnDeltaRow(seed, c.data(), nc) == row);
    // Only after the delta check, which must decode from the same seed the encoder was given.
    seed = row;
    // Consume what was used; the next row starts after it.
    std::vector<uint8_t> skip(len);
    for (size_t i = 0; i < len; ++i) skip[i] = r.Byte();
  }
}

// Builds a bitmap of the given depth with sides, colours and pixels from the input. The caller
// owns it and gets null when no handle or pixel memory could be had.
std::unique_ptr<CObjBitmap> Bitmap(Reader& r, int bpp, int maxSide) {
  auto b = std::make_unique<CObjBitmap>();
  const int w = r.Int(1, maxSide), h = r.Int(1, maxSide);
  b->SetFormat(w, (r.Byte() & 1) ? -h : h, static_cast<WORD>(bpp), 1);
  BITMAPINFO* info = b->GetBitmapInfo();
  if (bpp == 16 || bpp == 32) {
    const uint8_t kind = r.Byte() % 3;
    static const DWORD masks[3][2][3] = {
        {{0x7C00, 0x3E0, 0x1F}, {0xFF0000, 0xFF00, 0xFF}},
        {{0xF800, 0x7E0, 0x1F}, {0xFF, 0xFF00, 0xFF0000}},
        {{0xF00, 0xF0, 0xF}, {0xF, 0xF0, 0xF00}}};
    info->bmiHeader.biCompression = kind ? BI_BITFIELDS : BI_RGB;
    // The second index is 0 for 16 bits and 1 for 32. Kind 1 at 16 bits gives 5-6-5 masks, kind 2
    // gives 4-4-4; 12 bytes are the three DWORD masks.
    std::memcpy(b->GetColorTable(), masks[kind][bpp == 32], 12);
  } else if (bpp <= 8) {
    info->bmiHeader.biClrUsed = r.Byte();
    // Fills 256 entries whatever the depth or biClrUsed says, so the colour table must have room
    // for all of them.
    for (int i = 0; i < 256; ++i) b->GetColorTable()[i] = RGBQUAD{r.Byte(), r.Byte(), r.Byte(), 0};
  }
  if (!b->GetHandle() || !b->GetBits()) return nullptr;
  // h is still positive here; only the value handed to SetFormat may be negated for a top-down
  // bitmap.
  const size_t bytes = static_cast<size_t>(b->GetStride()) * static_cast<size_t>(h);
  auto* bits = static_cast<uint8_t*>(b->GetBits());
  for (size_t i = 0; i < bytes; ++i) bits[i] = r.Byte();
  return b;
}

void HalfTone(Reader& r) {
  static const int kDepths[] = {1, 4, 8, 16, 24, 32};
  auto source = Bitmap(r, kDepths[r.Byte() % 6], 40);
  auto target = Bitmap(r, (r.Byte() & 1) ? 4 : 1, 48);
  if (!source || !target) return;
  CHalfTone ht(std::make_unique<CObjBitmap>());
  // Large enough for the biggest pattern drawn below, 16 by 16.
  uint8_t pattern[256];
  for (auto& p : pattern) p = r.Byte();
  const int pw = r.Int(1, 16), ph = r.Int(1, 16);
  ht.SetDitherPattern(pattern, pw, ph);
  ht.SetMethod(r.Int(-1, 3));
  ht.SetFastPathEnabled(r.Byte() & 1);
  HDC dc = CreateCompatibleDC(nullptr);
  // The three blits share one CHalfTone and one target, so a later call runs on whatever the
  // earlier ones left. The coordinates reach well past the bitmaps and may be negative.
  for (int blit = 0; blit < 3; ++blit) {
    LONG v[8];
    for (auto& x : v) x = r.Int(-90, 90);
    ht.HalfToneBlt(target.get(), source.get(), nullptr, dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], 0, 0,
                   SRCCOPY, SRCCOPY);
  }
  DeleteDC(dc);
  // Scaled dither of the same source into a small buffer with guard bytes after it.
  const RECT clip{r.Int(-20, 60), r.Int(-20, 60), r.Int(-20, 60), r.Int(-20, 60)};
  const LONG outStride = r.Int(1, 8);
  std::vector<uint8_t> out(static_cast<size_t>(outStride) * 80 + 64, 0);
  qv::render::DitherSettings st{r.Int(0, 1) ? 1200 : 600, r.Int(-150, 150), r.Int(-150, 150)};
  LONG v[8];
  for (auto& x : v) x = r.Int(-60, 60);
  // The tallest clip is 60 - (-20) = 80 rows, just what out holds before its guard bytes. Widening
  // the clip range means enlarging the buffer as well.
  if (clip.bottom - clip.top <= 80) {
    qv::render::ScaleAndDitherBitmap(st, source.get(), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], &clip,
                                     out.data(), outStride, r.Byte() & 1);
  }
  const BITMAPINFOHEADER& sh = source->GetBitmapInfo()->bmiHeader;
  // This call takes bare pixels and no bitmap object, so stride, depth, colours and height are
  // passed by hand. The height goes in without its sign, as a top-down header stores it negative.
  qv::render::ScaleAndDitherImage(st, static_cast<const BYTE*>(source->GetBits()), out.data(), v[0], v[1], r.Int(-40, 40),
                                  r.Int(-40, 40), v[2], v[3], v[6], v[7], source->GetStride(), outStride,
                                  source->GetColorTable(), sh.biBitCount, r.Int(0, 30), r.Int(0, 30), std::abs(sh.biHeight),
                                  80, sh.biCompression, r.Byte() & 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The selector byte is left out of the reader, so each part sees its own parameters from the
  // first byte on.
  Reader r(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: Jpeg(r); break;
    case 1: Compress(r); break;
    default: HalfTone(r); break;
  }
  return 0;
}
