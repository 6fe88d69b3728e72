#include "PackedDib.h"

#include <cstring>

#include "platform/gdi.h"

namespace qv::pdl {

namespace {

// The largest header a DIB carries (BITMAPV5HEADER), and the first that holds the masks
// itself (the 52-byte header with the three colour masks).
constexpr DWORD kLargestHeader = 124, kHeaderWithMasks = 52;

bool Contiguous(DWORD m) {
  const DWORD low = m & (~m + 1);  // the lowest set bit
  return ((m + low) & m) == 0;
}

}  // namespace

DibLayout LayoutOfMasks(WORD bpp, const DWORD masks[3], const char** why) {
  auto refuse = [&](const char* reason) {
    if (why != nullptr) *why = reason;
    return DibLayout::Unreadable;
  };
  if (bpp != 16 && bpp != 32) return refuse("channel masks at a depth other than 16 or 32 bits");
  const DWORD r = masks[0], g = masks[1], b = masks[2];
  if ((r | g | b) == 0) return bpp == 16 ? DibLayout::Rgb555 : DibLayout::Bgr32;
  if (r == 0 || g == 0 || b == 0) return refuse("a channel mask is empty");
  if ((r & g) != 0 || (r & b) != 0 || (g & b) != 0) return refuse("channel masks overlap");
  if (!Contiguous(r) || !Contiguous(g) || !Contiguous(b)) return refuse("a channel mask is not one run of bits");
  if (bpp == 16) {
    if (r == 0x7C00 && g == 0x03E0 && b == 0x001F) return DibLayout::Rgb555;
    if (r == 0xF800 && g == 0x07E0 && b == 0x001F) return DibLayout::Rgb565;
  } else {
    if (r == 0xFF0000 && g == 0xFF00 && b == 0xFF) return DibLayout::Bgr32;
    if (r == 0xFF && g == 0xFF00 && b == 0xFF0000) return DibLayout::Rgb32;
  }
  return refuse("channel masks of a layout other than 5-5-5, 5-6-5 or 8 bits each");
}

PackedDibFormat ReadPackedDibFormat(const void* packed) {
  PackedDibFormat f;
  if (packed == nullptr) {
    f.why = "no DIB";
    return f;
  }
  BITMAPINFOHEADER h;
  std::memcpy(&h, packed, sizeof h);
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > kLargestHeader) {
    f.why = "a header size other than 40 to 124 bytes";
    return f;
  }
  const WORD bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    f.why = "a depth other than 1, 4, 8, 16, 24 or 32 bits";
    return f;
  }
  if (h.biCompression == BI_BITFIELDS) {
    DWORD masks[3];
    const BYTE* at = static_cast<const BYTE*>(packed) + (h.biSize >= kHeaderWithMasks ? sizeof h : h.biSize);
    std::memcpy(masks, at, sizeof masks);
    f.layout = LayoutOfMasks(bpp, masks, &f.why);
    if (h.biSize < kHeaderWithMasks) f.tableBytes = sizeof masks;
    return f;
  }
  if (h.biCompression != BI_RGB) {
    f.why = "compressed pixels";
    return f;
  }
  switch (bpp) {
    case 16: f.layout = DibLayout::Rgb555; break;
    case 24: f.layout = DibLayout::Bgr24; break;
    case 32: f.layout = DibLayout::Bgr32; break;
    default: {
      const DWORD full = 1u << bpp;
      f.layout = DibLayout::Indexed;
      f.entries = h.biClrUsed != 0 && h.biClrUsed < full ? h.biClrUsed : full;
      f.tableBytes = f.entries * static_cast<DWORD>(sizeof(RGBQUAD));
      break;
    }
  }
  return f;
}

}  // namespace qv::pdl
