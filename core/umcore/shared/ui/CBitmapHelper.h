// CBitmapHelper: a bitmap prepared for transparent drawing, in colour and greyed. The image is
// a 24-bit top-down DIB section with the background painted black, the mask a monochrome
// bitmap with 1 where the background is; the background colour is the source's bottom-right
// pixel. Drawing puts the mask on with AND and the image with OR. All four bitmaps are the
// helper's own.
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"

class CBitmapHelper {
 public:
  CBitmapHelper() = default;
  ~CBitmapHelper() { FreeAll(); }
  CBitmapHelper(const CBitmapHelper&) = delete;
  CBitmapHelper& operator=(const CBitmapHelper&) = delete;

  // The caller keeps the bitmap (SetBitmapAndDelete deletes it; false for none).
  bool SetBitmap(HBITMAP hBitmap) { return SetPair(hBitmap, false); }
  // Turns the bitmap's own pixels grey first (24-bit DIB sections only), then builds the grey
  // pair.
  bool SetGreyBitmap(HBITMAP hBitmap) { return SetPair(hBitmap, true); }
  bool SetBitmapAndDelete(HBITMAP hBitmap);
  bool LoadBitmapResource(HINSTANCE hModule, WORD id);

  void Draw(HDC hdc, int x, int y) const { DrawPart(hdc, x, y, 0, 0, m_width, m_height); }
  void DrawGrey(HDC hdc, int x, int y) const { DrawGreyPart(hdc, x, y, 0, 0, m_width, m_height); }
  void DrawPart(HDC hdc, int x, int y, int left, int top, int right, int bottom) const;
  void DrawGreyPart(HDC hdc, int x, int y, int left, int top, int right, int bottom) const;
  void FreeAll();

  // A top-down DIB section of 16, 24 or 32 bits per pixel; null for any other depth.
  static HBITMAP CreateDIB(int bitsPerPixel, int width, int height);
  // Every pixel but those of the key colour (the first in memory) and the grey ones becomes
  // 0.30 red + 0.59 green + 0.11 blue, cut to an integer.
  static bool GreyPixels(HBITMAP hBitmap);

  HBITMAP Image() const { return m_image; }
  HBITMAP Mask() const { return m_mask; }
  HBITMAP GreyImage() const { return m_greyImage; }
  HBITMAP GreyMask() const { return m_greyMask; }

 private:
  bool SetPair(HBITMAP hBitmap, bool bGrey);
  static bool BuildPair(HBITMAP hSource, int width, int height, HBITMAP* pImage, HBITMAP* pMask);
  static void DrawPair(HDC hdc, HBITMAP image, HBITMAP mask, int x, int y, int left, int top, int right, int bottom);

  HBITMAP m_image = nullptr;
  HBITMAP m_mask = nullptr;
  HBITMAP m_greyImage = nullptr;
  HBITMAP m_greyMask = nullptr;
  int m_width = 0;
  int m_height = 0;
};
