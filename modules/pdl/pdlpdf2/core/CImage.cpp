#include "CImage.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "PdfResources.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)
bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// Blue, green, red turned to red, green, blue five pixels a step, one shuffle each; the pixels
// done. A step reads and writes 16 bytes for its 15, so it runs while a sixth pixel follows:
// the byte past a step's pixels is written again by the next step or by the caller.
__attribute__((target("ssse3"))) DWORD SwapRedAndBlue(const BYTE* s, BYTE* o, DWORD width) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
  DWORD x = 0;
  for (; x + 6 <= width; x += 5) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * static_cast<std::size_t>(x)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 3 * static_cast<std::size_t>(x)), _mm_shuffle_epi8(v, order));
  }
  return x;
}
#endif

}  // namespace

const char* PdfColorSpaceName(DWORD index) {
  static const char* const kNames[] = {"Unknown", "DeviceGray", "DeviceRGB", "DeviceCMYK", "CalGray", "CalRGB",
                                       "Lab",     "ICCBased",   "Indexed",   "Pattern",    "Separation", "DeviceN"};
  return index < 12 ? kNames[index] : kNames[0];
}

void CImage::SetImageParams(const IMAGE_PARAMS& params) {
  params_ = params;
  imageMask_ = (params.flags & IMAGE_STENCIL) != 0;
  std::memcpy(decode_, params.decode, sizeof decode_);
}

void CImage::SetHash(const BYTE hash[16]) { std::memcpy(hash_, hash, 16); }

DWORD CImage::SetImage(const BITMAPINFOHEADER* header, const BYTE* bits, std::size_t bitsSize,
                       const RGBQUAD* palette, bool lossless) {
  if (header == nullptr) return 0;
  const WORD bpp = header->biBitCount;
  if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  if (header->biWidth <= 0 || header->biHeight == 0 || header->biHeight == LONG(0x80000000)) return 0;
  const unsigned long long w = static_cast<unsigned long long>(header->biWidth);
  const unsigned long long h = static_cast<unsigned long long>(header->biHeight < 0 ? -header->biHeight : header->biHeight);
  if (w * h > kMaxPixels) return 0;
  width_ = static_cast<DWORD>(w);
  height_ = static_cast<DWORD>(h);
  bitsPerComponent_ = bpp > 8 ? 8 : bpp;
  // Samples above 8 bits are converted to RGB, so those images are RGB whatever the header's
  // compression says (an indexed space cannot hold more than 256 entries).
  if (bpp == 1) colorSpace_ = header->biClrUsed == 0 ? PDF_CS_DEVICEGRAY : PDF_CS_INDEXED;
  else if (bpp <= 8) colorSpace_ = PDF_CS_INDEXED;
  else colorSpace_ = PDF_CS_DEVICERGB;
  const bool dct = bpp > 8 && bpp != 16 && palette == nullptr && !lossless;
  if (bits != nullptr && !(dct && EncodeImageData(*header, bits, bitsSize)) && !ConvertImageData(*header, bits, bitsSize))
    return 0;
  if (palette != nullptr && bpp <= 8) {
    paletteCount_ = 1u << bpp;
    palette_.assign(palette, palette + paletteCount_);
    for (const RGBQUAD& q : palette_) CheckColor(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  if (bpp <= 8) {
    SetFilter(PDF_FILTER_RUNLENGTH);
    SetFilter(PDF_FILTER_FLATE);
  } else if (!dct) {
    SetFilter(PDF_FILTER_FLATE);
  } else {
    SetFilter(PDF_FILTER_DCT);
  }
  return GetProcSet();
}

DWORD CImage::GetProcSet() const {
  switch (colorSpace_) {
    case PDF_CS_DEVICEGRAY: return PDF_PROCSET_IMAGEB;
    case PDF_CS_INDEXED: return PDF_PROCSET_IMAGEI;
    default: return PDF_PROCSET_IMAGEC;
  }
}

bool CImage::ConvertImageData(const BITMAPINFOHEADER& header, const BYTE* bits, std::size_t bitsSize) {
  const WORD bpp = header.biBitCount;
  const std::size_t stride = (static_cast<std::size_t>(bpp) * width_ + 31) / 32 * 4;
  if (bitsSize / stride < height_) return false;
  // Row by row into the stream: the image is held once, as the stream's content. A stream
  // that cannot grow keeps none of the image's rows.
  const DWORD before = content_.Used(), lengthBefore = length_;
  auto fail = [&] {
    if (before == 0) {
      content_.Reset();
      length_ = lengthBefore;
    }
    return false;
  };
  std::vector<BYTE> out;
  // The whole image at once: grown row by row, the stream would double past it (a full-page
  // picture of 11.6 MB held 16 MB) and copy itself at each doubling.
  const std::size_t rowBytes = bpp <= 8 ? (static_cast<std::size_t>(bpp) * width_ + 7) / 8 : static_cast<std::size_t>(width_) * 3;
  if (rowBytes * height_ <= 0xFFFFFFFFu) content_.Reserve(static_cast<DWORD>(rowBytes * height_));
  if (bpp <= 8) {
    const std::size_t row = (static_cast<std::size_t>(bpp) * width_ + 7) / 8;
    if (row == 0 || height_ == 0) return false;
    for (DWORD y = 0; y < height_; ++y) {
      if (WriteStream(bits + y * stride, static_cast<DWORD>(row)) != row) return fail();
    }
    return true;
  }
  out.resize(static_cast<std::size_t>(width_) * 3);
  if (out.empty() || height_ == 0) return false;
  if (bpp == 24 && params_.orColor != 0) CheckColor(GetRValue(params_.orColor), GetGValue(params_.orColor), GetBValue(params_.orColor));
  for (DWORD y = 0; y < height_; ++y) {
    ConvertRow(bpp, bits + y * stride, out.data());
    if (WriteStream(out.data(), static_cast<DWORD>(out.size())) != out.size()) return fail();
  }
  return true;
}

bool CImage::EncodeImageData(const BITMAPINFOHEADER& header, const BYTE* bits, std::size_t bitsSize) {
  const WORD bpp = header.biBitCount;
  const std::size_t stride = (static_cast<std::size_t>(bpp) * width_ + 31) / 32 * 4;
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
  if (bitsSize / stride < height_ || height_ == 0 || rowBytes * height_ > 0xFFFFFFFFu || content_.Used() != 0) return false;
  if (writer_ == nullptr || !writer_->DCTBegin(width_, height_)) return false;
  // A strip of the encoder's own height (two rows of 8 x 8 blocks): the converted rows held are
  // a strip's, not the picture's.
  constexpr DWORD kStripRows = 16;
  std::vector<BYTE> strip, stream;
  try {
    strip.resize(rowBytes * std::min(kStripRows, height_));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (bpp == 24 && params_.orColor != 0) CheckColor(GetRValue(params_.orColor), GetGValue(params_.orColor), GetBValue(params_.orColor));
  const auto fail = [this] {
    content_.Reset();
    length_ = 0;
    return false;
  };
  // Each strip's bytes go into the stream as they are made: the encoded picture is held once,
  // not also whole in a buffer of its own until the end.
  std::size_t encoded = 0;
  for (DWORD y = 0; y < height_;) {
    const DWORD n = std::min(kStripRows, height_ - y);
    for (DWORD k = 0; k < n; ++k) ConvertRow(bpp, bits + (y + k) * stride, strip.data() + k * rowBytes);
    if (!writer_->DCTRows(strip.data(), n, &stream)) return fail();
    encoded += stream.size();
    if (encoded > 0xFFFFFFFFu) return fail();
    if (!stream.empty() && WriteStream(stream.data(), static_cast<DWORD>(stream.size())) != stream.size()) return fail();
    stream.clear();
    y += n;
  }
  if (encoded == 0) return fail();
  encoded_ = true;
  rawBytes_ = static_cast<DWORD>(rowBytes * height_);
  return true;
}

void CImage::ConvertRow(WORD bpp, const BYTE* s, BYTE* out) {
  if (bpp == 24 && params_.orColor == 0) {
    // The common picture: its rows turned from blue, green, red in one pass, the colour looked
    // for only until it is found.
    DWORD x = 0;
#if defined(__x86_64__)
    if (HasSsse3()) x = SwapRedAndBlue(s, out, width_);
#endif
    BYTE* o = out + 3 * static_cast<std::size_t>(x);
    for (s += 3 * static_cast<std::size_t>(x); x < width_; ++x, s += 3, o += 3) {
      o[0] = s[2];
      o[1] = s[1];
      o[2] = s[0];
    }
    for (DWORD x = 0; !color_ && x < width_; ++x) CheckColor(out[3 * x], out[3 * x + 1], out[3 * x + 2]);
    return;
  }
  const BYTE orR = GetRValue(params_.orColor), orG = GetGValue(params_.orColor), orB = GetBValue(params_.orColor);
  BYTE* o = out;
  for (DWORD x = 0; x < width_; ++x) {
    BYTE r, g, b;
    if (bpp == 16) {
      const WORD v = static_cast<WORD>(s[2 * x] | s[2 * x + 1] << 8);
      r = static_cast<BYTE>(((v >> 10) & 31) * 255 / 31);
      g = static_cast<BYTE>(((v >> 5) & 31) * 255 / 31);
      b = static_cast<BYTE>((v & 31) * 255 / 31);
      if (v != 0) CheckColor(r, g, b);
    } else {
      const BYTE* p = s + x * (bpp / 8);
      b = p[0];
      g = p[1];
      r = p[2];
      if (bpp == 24 && params_.orColor != 0) {
        r |= orR;
        g |= orG;
        b |= orB;
      } else {
        CheckColor(r, g, b);
      }
    }
    *o++ = r;
    *o++ = g;
    *o++ = b;
  }
}

void CImage::CreateColorTable(DWORD objectNumber) { colorTable_ = std::make_unique<CPdfStream>(writer_, objectNumber); }

DWORD CImage::WriteColorTable() {
  if (!colorTable_) return 0;
  for (const RGBQUAD& q : palette_) {
    const BYTE rgb[3] = {q.rgbRed, q.rgbGreen, q.rgbBlue};
    colorTable_->WriteStream(rgb, 3);
  }
  return colorTable_->WriteObjectInfo();
}

DWORD CImage::WriteObjectInfo() {
  if (writer_ == nullptr) return 0;
  const PDF_STREAM_PARAMS size{width_, height_};
  if (encoded_) {
    length_ = writer_->GetEncryptedLength(content_.Used());
    if (length_ == 0) return 0;
  } else if (FinalizeStream(&size) == 0) {
    return 0;
  }
  const DWORD at = WriteObjectHeader();
  WriteNameEntry("Subtype", subtype_);
  WriteStreamEntries();
  if (imageMask_) {
    writer_->WriteFormat("/%s %s", "ImageMask", "true");
  } else {
    writer_->WriteFormat("/%s %d", "BitsPerComponent", static_cast<int>(bitsPerComponent_));
    writer_->WriteFormat("/%s", "ColorSpace");
    if (colorSpace_ == PDF_CS_INDEXED) {
      writer_->WriteText("[");
      const int high = paletteCount_ > 0 ? static_cast<int>(paletteCount_) - 1 : (1 << bitsPerComponent_) - 1;
      writer_->WriteFormat("/%s/%s %d ", "Indexed", "DeviceRGB", high);
      if (colorTable_) writer_->WriteFormat("%d %s", static_cast<int>(colorTable_->GetObjectNumber()), "0 R");
      else {
        // No palette stream: a grey ramp keeps the space readable.
        writer_->WriteText("<");
        for (int k = 0; k <= high; ++k) {
          const int v = high > 0 ? k * 255 / high : 0;
          writer_->WriteFormat("%02X%02X%02X", v, v, v);
        }
        writer_->WriteText(">");
      }
      writer_->WriteText("]");
    } else {
      writer_->WriteFormat("/%s", PdfColorSpaceName(colorSpace_));
    }
    if (params_.flags & IMAGE_COLOR_KEY_LAST) {
      if (bitsPerComponent_ == 1) writer_->WriteFormat("/%s[%s]", "Mask", "1 1");
      else if (bitsPerComponent_ == 8) writer_->WriteFormat("/%s[%s]", "Mask", "255 255");
    }
    if ((params_.flags & IMAGE_EXPLICIT_MASK) && maskNumber_ != 0)
      writer_->WriteFormat("/%s %d %s", "Mask", static_cast<int>(maskNumber_), "0 R");
  }
  if (params_.flags & IMAGE_DECODE) {
    // Two values per colour component (one for a mask, an index or grey, three for RGB).
    const int n = colorSpace_ == PDF_CS_DEVICERGB && !imageMask_ ? 6 : 2;
    writer_->WriteText("/Decode[");
    for (int k = 0; k < n; ++k) writer_->WriteFormat(k + 1 < n ? "%d " : "%d", static_cast<int>(decode_[k]));
    writer_->WriteText("]");
  }
  writer_->WriteFormat("/%s %d", "Width", static_cast<int>(width_));
  writer_->WriteFormat("/%s %d", "Height", static_cast<int>(height_));
  WriteNameEntry("Type", type_);
  WriteStreamBody(false);
  return at;
}
