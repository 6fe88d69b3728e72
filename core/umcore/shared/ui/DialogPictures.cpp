// DialogUtil's pictures and per-language layout corrections.
#include <algorithm>
#include <string>

#include "DialogUtil.h"
#include "PngPicture.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/sysparams.h"
#include "platform/window.h"

namespace {

// A memory context compatible with another, one object selected; all put back at the end.
class MemoryDC {
 public:
  MemoryDC(HDC like, HGDIOBJ object) : m_dc(CreateCompatibleDC(like)) {
    if (m_dc != nullptr && object != nullptr) m_old = SelectObject(m_dc, object);
  }
  ~MemoryDC() {
    if (m_dc == nullptr) return;
    if (m_old != nullptr) SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  HDC get() const { return m_dc; }

 private:
  HDC m_dc;
  HGDIOBJ m_old = nullptr;
};

HINSTANCE WindowModule(HWND hWnd) {
  return hWnd != nullptr ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hWnd, GWLP_HINSTANCE)) : nullptr;
}

bool DecodePngResource(HINSTANCE hModule, WORD id, PngPicture* pPicture) {
  HRSRC info = FindResourceW(hModule, MAKEINTRESOURCEW(id), u"PNGS");
  if (info == nullptr) return false;
  HGLOBAL data = LoadResource(hModule, info);
  const void* bytes = data != nullptr ? LockResource(data) : nullptr;
  if (bytes == nullptr) return false;
  return pPicture->Decode(static_cast<const BYTE*>(bytes), SizeofResource(hModule, info), DialogUtil::kPngKeyColour, 0,
                          nullptr);
}

bool BitmapSize(HBITMAP hBitmap, int* pWidth, int* pHeight) {
  BITMAP b{};
  if (hBitmap == nullptr || GetObjectW(hBitmap, sizeof(b), &b) == 0) return false;
  *pWidth = b.bmWidth;
  *pHeight = b.bmHeight < 0 ? -b.bmHeight : b.bmHeight;
  return *pWidth > 0 && *pHeight > 0;
}

// The offset that centres a picture in a control, never closer than 1 to its edge.
LONG CentreOffset(LONG control, int picture) {
  const LONG offset = (control - picture) / 2;
  return offset >= 1 ? offset : 1;
}

}  // namespace

HBITMAP DialogUtil::CreateMaskBitmap(HDC hdc, HBITMAP hBitmap, COLORREF key, bool bKeep) {
  int width = 0, height = 0;
  if (!BitmapSize(hBitmap, &width, &height)) return nullptr;
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  if (mask == nullptr) return nullptr;
  MemoryDC image(hdc, hBitmap), monochrome(hdc, mask);
  if (image.get() == nullptr || monochrome.get() == nullptr) {
    DeleteObject(mask);
    return nullptr;
  }
  // Colour to monochrome gives 1 where the pixel has the source context's background colour.
  SetBkColor(image.get(), key);
  BitBlt(monochrome.get(), 0, 0, width, height, image.get(), 0, 0, SRCCOPY);
  BitBlt(image.get(), 0, 0, width, height, monochrome.get(), 0, 0, bKeep ? SRCCOPY : SRCINVERT);
  return mask;
}

bool DialogUtil::DrawTransparentBitmap(HWND hWnd, HDC hdc, const PICTURE_DRAW* pDraw, DWORD rop) {
  if (hdc == nullptr || pDraw == nullptr || pDraw->size.cx <= 0 || pDraw->size.cy <= 0) return false;
  auto source = static_cast<HBITMAP>(LoadImageW(WindowModule(hWnd), MAKEINTRESOURCEW(pDraw->id), IMAGE_BITMAP, 0, 0, 0));
  int width = 0, height = 0;
  if (!BitmapSize(source, &width, &height)) {
    if (source != nullptr) DeleteObject(source);
    return false;
  }
  const int cx = pDraw->size.cx, cy = pDraw->size.cy;
  const int x = pDraw->target.left + pDraw->offset.x, y = pDraw->target.top + pDraw->offset.y;
  HBITMAP picture = CreateCompatibleBitmap(hdc, cx, cy);
  HBITMAP mask = CreateBitmap(cx, cy, 1, 1, nullptr);
  HBITMAP inverse = CreateBitmap(cx, cy, 1, 1, nullptr);
  HBITMAP work = CreateCompatibleBitmap(hdc, cx, cy);
  const bool ok = picture != nullptr && mask != nullptr && inverse != nullptr && work != nullptr;
  if (ok) {
    MemoryDC src(hdc, source), pic(hdc, picture), msk(hdc, mask), inv(hdc, inverse), wrk(hdc, work);
    StretchBlt(pic.get(), 0, 0, cx, cy, src.get(), 0, 0, width, height, rop);
    SetBkColor(pic.get(), GetPixel(pic.get(), 0, 0));
    BitBlt(msk.get(), 0, 0, cx, cy, pic.get(), 0, 0, SRCCOPY);
    BitBlt(inv.get(), 0, 0, cx, cy, msk.get(), 0, 0, NOTSRCCOPY);
    BitBlt(wrk.get(), 0, 0, cx, cy, hdc, x, y, SRCCOPY);
    if (pDraw->highlight) {
      HBRUSH brush = CreateSolidBrush(RGB(215, 238, 252));
      HPEN pen = CreatePen(PS_SOLID, 1, RGB(153, 222, 253));
      HGDIOBJ oldBrush = SelectObject(wrk.get(), brush);
      HGDIOBJ oldPen = SelectObject(wrk.get(), pen);
      RoundRect(wrk.get(), 0, 0, cx, cy, 5, 5);
      SelectObject(wrk.get(), oldPen);
      SelectObject(wrk.get(), oldBrush);
      DeleteObject(pen);
      DeleteObject(brush);
    }
    // Monochrome to colour: 1 takes white, 0 black, so the ANDs keep or clear whole pixels.
    for (HDC dc : {wrk.get(), pic.get()}) {
      SetBkColor(dc, RGB(255, 255, 255));
      SetTextColor(dc, RGB(0, 0, 0));
    }
    BitBlt(wrk.get(), 0, 0, cx, cy, msk.get(), 0, 0, SRCAND);
    BitBlt(pic.get(), 0, 0, cx, cy, inv.get(), 0, 0, SRCAND);
    BitBlt(wrk.get(), 0, 0, cx, cy, pic.get(), 0, 0, SRCPAINT);
    BitBlt(hdc, x, y, cx, cy, wrk.get(), 0, 0, SRCCOPY);
  }
  for (HBITMAP b : {picture, mask, inverse, work, source})
    if (b != nullptr) DeleteObject(b);
  return ok;
}

bool DialogUtil::LoadControlBitmap(HWND hDlg, HDC hdc, WORD bitmapId, int controlId, bool highlight, bool nearTop) {
  auto bitmap = static_cast<HBITMAP>(LoadImageW(WindowModule(hDlg), MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, 0));
  int width = 0, height = 0;
  const bool loaded = BitmapSize(bitmap, &width, &height);
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (!loaded) return false;
  PICTURE_DRAW draw{};
  if (!GetControlRect(hDlg, controlId, &draw.target)) return false;
  draw.id = bitmapId;
  draw.highlight = highlight;
  draw.offset.x = CentreOffset(draw.target.right - draw.target.left, width);
  draw.offset.y = CentreOffset(draw.target.bottom - draw.target.top, height);
  if (nearTop) draw.offset.y = std::min<LONG>(draw.offset.y, 7);
  draw.size = {width, height};
  return DrawTransparentBitmap(hDlg, hdc, &draw, SRCCOPY);
}

bool DialogUtil::DrawPngResource(HWND hWnd, HDC hdc, const PICTURE_DRAW* pDraw) {
  if (pDraw == nullptr) return false;
  PngPicture picture;
  if (!DecodePngResource(WindowModule(hWnd), pDraw->id, &picture)) return false;
  return picture.Draw(hdc, pDraw->target.left + pDraw->offset.x, pDraw->target.top + pDraw->offset.y, pDraw->size.cx,
                      pDraw->size.cy);
}

bool DialogUtil::LoadPngResource(HWND hDlg, HDC hdc, WORD pngId, int controlId) {
  PngPicture picture;
  PICTURE_DRAW draw{};
  if (!DecodePngResource(WindowModule(hDlg), pngId, &picture) || !GetControlRect(hDlg, controlId, &draw.target))
    return false;
  draw.id = pngId;
  draw.size = {picture.width, picture.height};
  return picture.Draw(hdc, draw.target.left, draw.target.top, draw.size.cx, draw.size.cy);
}

void DialogUtil::LoadDefaultBitmap(HWND hDlg, HDC hdc) const {
  if (!m_bNoDefaultBitmap) LoadPngResource(hDlg, hdc, kDefaultPicture, kDefaultPictureControl);
}

HBITMAP DialogUtil::LoadPngBitmap(WORD pngId) const {
  PngPicture picture;
  if (!DecodePngResource(m_hModule, pngId, &picture)) return nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, picture.width, picture.height);
  if (bitmap != nullptr) {
    MemoryDC mem(screen, bitmap);
    // Transparent pixels show the dialog's face colour.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    RECT all{0, 0, picture.width, picture.height};
    FillRect(mem.get(), &all, face);
    picture.Draw(mem.get(), 0, 0, picture.width, picture.height);
  }
  ReleaseDC(nullptr, screen);
  return bitmap;
}

void DialogUtil::AdjustLayoutForLanguage(HWND hDlg, LayoutDialog dialog, bool bSetupLanguageChanged, WORD setupLanguage) {
  if (hDlg == nullptr) return;
  switch (dialog) {
    case LayoutDialog::kEnvelopePrompt: {
      const WORD language = bSetupLanguageChanged ? setupLanguage : GetUILanguage();
      int dy = 0;
      switch (language) {
        case 8: case 25: dy = 40; break;
        case 10: case 12: dy = 30; break;
        default: return;
      }
      GrowWindow(hDlg, 0, dy);
      MoveControl(hDlg, IDOK, 0, dy);
      MoveControl(hDlg, IDCANCEL, 0, dy);
      ResizeControl(hDlg, 1027, 0, dy);
      break;
    }
  }
}
