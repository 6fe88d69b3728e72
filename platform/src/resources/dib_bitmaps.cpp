#include "resources/dib_bitmaps.h"

#include <cstring>

#include "platform/errors.h"

namespace qv::platform::detail {

DibInfo::DibInfo(std::span<const BYTE> dib, const PackedDibLayout& layout)
    : storage_((layout.bitsOffset + sizeof(DWORD) - 1) / sizeof(DWORD) + 1, 0) {
  std::memcpy(storage_.data(), dib.data(), layout.bitsOffset);
  Header().biHeight = layout.topDown ? -layout.height : layout.height;
  Header().biSizeImage = 0;
}

DibInfo::DibInfo(LONG width, LONG height, WORD bitCount, std::span<const RGBQUAD> colors)
    : storage_((sizeof(BITMAPINFOHEADER) + colors.size() * sizeof(RGBQUAD)) / sizeof(DWORD) + 1, 0) {
  BITMAPINFOHEADER& h = Header();
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bitCount;
  h.biCompression = BI_RGB;
  h.biClrUsed = static_cast<DWORD>(colors.size());
  if (!colors.empty()) std::memcpy(Info()->bmiColors, colors.data(), colors.size() * sizeof(RGBQUAD));
}

HBITMAP DibSectionCopy(const DibInfo& format, const BYTE* bits) {
  void* to = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, format.Info(), DIB_RGB_COLORS, &to, nullptr, 0);
  if (!bmp) return nullptr;
  const BITMAPINFOHEADER& h = format.Info()->bmiHeader;
  const std::size_t stride = (std::size_t(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  std::memcpy(to, bits, stride * std::size_t(h.biHeight < 0 ? -h.biHeight : h.biHeight));
  return bmp;
}

HBITMAP DibSectionStretched(const DibInfo& format, const BITMAPINFO* srcInfo, const BYTE* srcBits) {
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, format.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp) return nullptr;
  const BITMAPINFOHEADER& to = format.Info()->bmiHeader;
  const BITMAPINFOHEADER& from = srcInfo->bmiHeader;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = dc ? SelectObject(dc, bmp) : nullptr;
  bool ok = dc && old;
  if (ok) {
    SetStretchBltMode(dc, COLORONCOLOR);
    ok = StretchDIBits(dc, 0, 0, to.biWidth, to.biHeight < 0 ? -to.biHeight : to.biHeight, 0, 0, from.biWidth,
                       from.biHeight < 0 ? -from.biHeight : from.biHeight, srcBits, srcInfo, DIB_RGB_COLORS,
                       SRCCOPY) != 0;
  }
  if (old) SelectObject(dc, old);
  if (dc) DeleteDC(dc);
  if (!ok) {
    DeleteObject(bmp);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return bmp;
}

std::vector<BYTE> DibSectionBits(HBITMAP section) {
  DIBSECTION ds{};
  if (GetObjectW(section, sizeof ds, &ds) != static_cast<int>(sizeof ds) || !ds.dsBm.bmBits) return {};
  const auto* p = static_cast<const BYTE*>(ds.dsBm.bmBits);
  return std::vector<BYTE>(p, p + std::size_t(ds.dsBm.bmWidthBytes) * std::size_t(ds.dsBm.bmHeight));
}

}  // namespace qv::platform::detail
