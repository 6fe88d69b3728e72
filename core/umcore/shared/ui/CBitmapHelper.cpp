#include "CBitmapHelper.h"

#include <algorithm>

#include "platform/resources.h"

namespace {

// A memory context with one bitmap selected; the previous one goes back at the end.
class MemoryDC {
 public:
  MemoryDC(HDC like, HBITMAP bitmap) : m_dc(CreateCompatibleDC(like)) {
    if (m_dc != nullptr) m_old = SelectObject(m_dc, bitmap);
  }
  ~MemoryDC() {
    if (m_dc == nullptr) return;
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  HDC get() const { return m_dc; }

 private:
  HDC m_dc;
  HGDIOBJ m_old = nullptr;
};

void Delete(HBITMAP& b) {
  if (b != nullptr) DeleteObject(b);
  b = nullptr;
}

}  // namespace

HBITMAP CBitmapHelper::CreateDIB(int bitsPerPixel, int width, int height) {
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

bool CBitmapHelper::BuildPair(HBITMAP hSource, int width, int height, HBITMAP* pImage, HBITMAP* pMask) {
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  HBITMAP inverse = CreateBitmap(width, height, 1, 1, nullptr);
  HBITMAP image = CreateDIB(24, width, height);
  bool ok = mask != nullptr && inverse != nullptr && image != nullptr;
  if (ok) {
    MemoryDC source(nullptr, hSource), img(nullptr, image), msk(nullptr, mask), inv(nullptr, inverse);
    BitBlt(img.get(), 0, 0, width, height, source.get(), 0, 0, SRCCOPY);
    // Colour to monochrome: 1 where the pixel has the source context's background colour.
    const COLORREF background = GetPixel(img.get(), width - 1, height - 1);
    SetBkColor(img.get(), background);
    BitBlt(msk.get(), 0, 0, width, height, img.get(), 0, 0, SRCCOPY);
    BitBlt(inv.get(), 0, 0, width, height, img.get(), 0, 0, NOTSRCCOPY);
    // Monochrome to colour: 0 takes the text colour (black), 1 the background (white).
    SetBkColor(img.get(), RGB(255, 255, 255));
    SetTextColor(img.get(), RGB(0, 0, 0));
    BitBlt(img.get(), 0, 0, width, height, inv.get(), 0, 0, SRCAND);
  }
  Delete(inverse);
  if (!ok) {
    Delete(mask);
    Delete(image);
    return false;
  }
  *pImage = image;
  *pMask = mask;
  return true;
}

bool CBitmapHelper::SetPair(HBITMAP hBitmap, bool bGrey) {
  HBITMAP& image = bGrey ? m_greyImage : m_image;
  HBITMAP& mask = bGrey ? m_greyMask : m_mask;
  Delete(image);
  Delete(mask);
  BITMAP b{};
  if (hBitmap == nullptr || GetObjectW(hBitmap, sizeof(b), &b) == 0) return false;
  if (bGrey) GreyPixels(hBitmap);
  m_width = b.bmWidth;
  m_height = std::abs(b.bmHeight);
  BuildPair(hBitmap, m_width, m_height, &image, &mask);
  return true;
}

bool CBitmapHelper::GreyPixels(HBITMAP hBitmap) {
  BITMAP b{};
  if (hBitmap == nullptr || GetObjectW(hBitmap, sizeof(b), &b) == 0) return false;
  if (b.bmBits == nullptr || b.bmBitsPixel != 24) return false;
  BYTE* bits = static_cast<BYTE*>(b.bmBits);
  const BYTE key[3] = {bits[0], bits[1], bits[2]};  // blue, green, red
  const int rows = std::abs(b.bmHeight);
  for (int y = 0; y < rows; ++y) {
    BYTE* p = bits + static_cast<size_t>(y) * static_cast<size_t>(b.bmWidthBytes);
    for (int x = 0; x < b.bmWidth; ++x, p += 3) {
      if (p[0] == key[0] && p[1] == key[1] && p[2] == key[2]) continue;
      if (p[0] == p[1] && p[1] == p[2]) continue;
      // 0.30 R + 0.59 G + 0.11 B, exactly, then cut.
      const int grey = std::min(255, (30 * p[2] + 59 * p[1] + 11 * p[0]) / 100);
      p[0] = p[1] = p[2] = static_cast<BYTE>(grey);
    }
  }
  return true;
}

bool CBitmapHelper::SetBitmapAndDelete(HBITMAP hBitmap) {
  if (hBitmap == nullptr) return false;
  const bool ok = SetBitmap(hBitmap);
  DeleteObject(hBitmap);
  return ok;
}

bool CBitmapHelper::LoadBitmapResource(HINSTANCE hModule, WORD id) {
  auto bitmap = static_cast<HBITMAP>(LoadImageW(hModule, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  return bitmap != nullptr && SetBitmapAndDelete(bitmap);
}

void CBitmapHelper::DrawPair(HDC hdc, HBITMAP image, HBITMAP mask, int x, int y, int left, int top, int right,
                             int bottom) {
  if (hdc == nullptr || image == nullptr || mask == nullptr) return;
  MemoryDC img(hdc, image), msk(hdc, mask);
  const COLORREF text = SetTextColor(hdc, RGB(0, 0, 0));
  const COLORREF back = SetBkColor(hdc, RGB(255, 255, 255));
  BitBlt(hdc, x, y, right - left, bottom - top, msk.get(), left, top, SRCAND);
  BitBlt(hdc, x, y, right - left, bottom - top, img.get(), left, top, SRCPAINT);
  SetTextColor(hdc, text);
  SetBkColor(hdc, back);
}

void CBitmapHelper::DrawPart(HDC hdc, int x, int y, int left, int top, int right, int bottom) const {
  DrawPair(hdc, m_image, m_mask, x, y, left, top, right, bottom);
}

void CBitmapHelper::DrawGreyPart(HDC hdc, int x, int y, int left, int top, int right, int bottom) const {
  DrawPair(hdc, m_greyImage, m_greyMask, x, y, left, top, right, bottom);
}

void CBitmapHelper::FreeAll() {
  Delete(m_image);
  Delete(m_mask);
  Delete(m_greyImage);
  Delete(m_greyMask);
}
