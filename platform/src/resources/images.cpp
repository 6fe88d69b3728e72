// Bitmaps from RT_BITMAP resources, and LoadImageW.
#include "platform/errors.h"
#include "platform/resources.h"
#include "resources/dib_bitmaps.h"
#include "resources/icons.h"
#include "resources/module_resources.h"

namespace qv::platform::detail {
namespace {

HBITMAP LoadBitmapResource(HMODULE module, LPCWSTR name, int cx, int cy, UINT flags) {
  FoundResource found;
  if (!FindResourceBytes(module, RT_BITMAP, name, 0, found)) return nullptr;
  PackedDibLayout layout;
  if (!CheckPackedDib(found.bytes, layout, nullptr)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  const DibInfo source(found.bytes, layout);
  const BYTE* bits = found.bytes.data() + layout.bitsOffset;
  const LONG width = cx > 0 ? cx : layout.width;
  const LONG height = cy > 0 ? cy : layout.height;
  const bool sameSize = width == layout.width && height == layout.height;
  if (flags & LR_CREATEDIBSECTION) {
    if (sameSize) return DibSectionCopy(source, bits);
    DibInfo format(found.bytes, layout);
    format.Header().biWidth = width;
    format.Header().biHeight = layout.topDown ? -height : height;
    return DibSectionStretched(format, source.Info(), bits);
  }
  // A device-dependent bitmap: monochrome stays monochrome, the rest takes the screen's format.
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = layout.bitCount == 1 ? CreateBitmap(width, height, 1, 1, nullptr)
                                     : CreateCompatibleBitmap(screen, width, height);
  HDC dc = bmp ? CreateCompatibleDC(screen) : nullptr;
  HGDIOBJ old = dc ? SelectObject(dc, bmp) : nullptr;
  bool ok = old != nullptr;
  if (ok) {
    SetStretchBltMode(dc, COLORONCOLOR);
    ok = StretchDIBits(dc, 0, 0, width, height, 0, 0, layout.width, layout.height, bits, source.Info(),
                       DIB_RGB_COLORS, SRCCOPY) != 0;
    SelectObject(dc, old);
  }
  if (dc) DeleteDC(dc);
  if (screen) ReleaseDC(nullptr, screen);
  if (!ok) {
    if (bmp) DeleteObject(bmp);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return bmp;
}

}  // namespace
}  // namespace qv::platform::detail

HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
  return static_cast<HBITMAP>(LoadImageW(hInstance, lpBitmapName, IMAGE_BITMAP, 0, 0, 0));
}

HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  try {
    if ((fuLoad & LR_LOADFROMFILE) || type == IMAGE_CURSOR) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return nullptr;
    }
    if (cx < 0 || cy < 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    switch (type) {
      case IMAGE_BITMAP:
        return qv::platform::detail::LoadBitmapResource(hInst, name, cx, cy, fuLoad);
      case IMAGE_ICON:
        return qv::platform::detail::LoadIconResource(hInst, name, cx, cy, fuLoad);
      default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
  return static_cast<HICON>(LoadImageW(hInstance, lpIconName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}
