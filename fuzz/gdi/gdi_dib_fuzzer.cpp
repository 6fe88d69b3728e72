// Feeds caller-supplied bitmap and region data to the GDI: a packed DIB (header, colour
// table, pixels) through CreateDIBSection, SetDIBits, StretchDIBits and
// CreateDIBPatternBrushPt, and region data through ExtCreateRegion. The pixel data must be
// as long as the header says (the API has no length), so shorter inputs stop before it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi.h"

namespace {

// Bytes a packed DIB needs, or 0 when the header cannot describe one.
std::size_t PackedSize(const BITMAPINFOHEADER& h) {
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 1024) return 0;
  if (h.biWidth <= 0 || h.biWidth > 4096 || h.biHeight == 0 || h.biHeight < -4096 || h.biHeight > 4096) return 0;
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  std::size_t table = 0;
  if (bpp <= 8) table = (h.biClrUsed && h.biClrUsed <= (1u << bpp) ? h.biClrUsed : (1u << bpp)) * 4;
  // Headers shorter than a V2 header (52 bytes) have the three masks after them, as the GDI reads.
  if (h.biCompression == BI_BITFIELDS && h.biSize < 52) table = 12;
  std::size_t stride = ((static_cast<std::size_t>(h.biWidth) * bpp + 31) / 32) * 4;
  std::size_t rows = static_cast<std::size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  return h.biSize + table + stride * rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint8_t which = data[0];
  std::vector<uint8_t> buf(data + 1, data + size);
  if (which & 1) {
    HRGN r = ExtCreateRegion(nullptr, static_cast<DWORD>(buf.size()),
                             buf.size() >= sizeof(RGNDATAHEADER) ? reinterpret_cast<RGNDATA*>(buf.data()) : nullptr);
    if (r) {
      RECT box;
      GetRgnBox(r, &box);
      DeleteObject(r);
    }
    return 0;
  }
  if (buf.size() < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER h;
  std::memcpy(&h, buf.data(), sizeof h);
  std::size_t need = PackedSize(h);
  if (need == 0 || need > buf.size()) {
    // The header alone: only what reads no pixels.
    void* bits = nullptr;
    buf.resize(std::max<std::size_t>(buf.size(), 4096 + 1024 + 12), 0);  // largest header + table the GDI reads
    HBITMAP b = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(buf.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (b) DeleteObject(b);
    return 0;
  }
  const auto* bmi = reinterpret_cast<const BITMAPINFO*>(buf.data());
  const uint8_t* pixels = buf.data() + (need - (((static_cast<std::size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4 *
                                                  static_cast<std::size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight)));
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP b = CreateDIBSection(dc, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (b) {
    HGDIOBJ old = SelectObject(dc, b);
    UINT rows = static_cast<UINT>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    SetDIBits(dc, b, 0, rows, pixels, bmi, DIB_RGB_COLORS);
    SetStretchBltMode(dc, (which >> 1) % 4 + 1);
    StretchDIBits(dc, 0, 0, h.biWidth / 2 + 1, static_cast<int>(rows) * 2, 0, 0, h.biWidth, static_cast<int>(rows), pixels,
                  bmi, DIB_RGB_COLORS, SRCCOPY);
    HBRUSH br = CreateDIBPatternBrushPt(buf.data(), DIB_RGB_COLORS);
    if (br) {
      RECT rc{0, 0, 16, 16};
      FillRect(dc, &rc, br);
      DeleteObject(br);
    }
    SelectObject(dc, old);
    DeleteObject(b);
  }
  DeleteDC(dc);
  return 0;
}
