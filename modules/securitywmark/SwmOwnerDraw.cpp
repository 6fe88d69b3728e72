/*
 * Draws the items of owner-drawn combo boxes, fills and reads such boxes through their item data,
 * and builds the 16 x 16 pictures shown beside the text. Colours from NormalLook go into
 * DrawListItem together with positions the caller sets, and the picture comes from the memory DC
 * of an SwmPicture, which must live until the drawing is done. Item data, not list position, is
 * what SelectByItemData and SelectedItemData exchange with the box FillCombo filled.
 */
#include "SwmOwnerDraw.h"

#include <vector>

#include "dialogs/BaseDlg.h"
#include "platform/controls.h"
#include "platform/gdi_text.h"
#include "platform/sysparams.h"
#include "platform/window.h"

namespace qv::swm {

SwmItemLook NormalLook(const DRAWITEMSTRUCT* item) {
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  SwmItemLook look;
  look.text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  look.back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  return look;
}

void DrawListItem(const DRAWITEMSTRUCT* item, const WCHAR* text, HDC picture, const SwmItemLook& look) {
  HDC dc = item->hDC;
  const RECT& rc = item->rcItem;
  const COLORREF oldText = SetTextColor(dc, look.text);
  const COLORREF oldBack = SetBkColor(dc, look.back);
  int length = 0;
  while (text != nullptr && text[length] != 0) ++length;
  SIZE extent{};
  GetTextExtentPoint32W(dc, text != nullptr ? text : u"", length, &extent);
  UINT options = ETO_OPAQUE | ETO_CLIPPED;
  if (look.rightToLeft) options |= ETO_RTLREADING;
  // The opaque fill paints the whole item rectangle, even with no characters, so it has to come
  // before the picture and the focus rectangle. The text is centred by height: top 10, bottom 30
  // and a text height of 12 give y = 14.
  ExtTextOutW(dc, look.textX, (rc.top + rc.bottom - extent.cy) / 2, options, &rc, text != nullptr ? text : u"",
              static_cast<UINT>(length), nullptr);
  if (picture != nullptr) BitBlt(dc, look.pictureX, rc.top + 1, 16, 16, picture, 0, 0, SRCCOPY);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  if ((item->itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &rc);
}

int FillCombo(HWND dlg, int id, qv::fm::BaseDlg& texts, std::span<const SwmListItem> items, bool indexAsData) {
  SendDlgItemMessageW(dlg, id, CB_RESETCONTENT, 0, 0);
  int added = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    WCHAR text[260] = {};
    texts.LoadText(items[i].textId, text, nullptr);
    // The last of those places goes to the terminator, so at most 39 characters are shown.
    text[39] = 0;  // an entry holds 40 characters
    const LRESULT at = SendDlgItemMessageW(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at < 0) break;
    // The data goes to the index the box returned, since a sorted box may not put the entry at i.
    SendDlgItemMessageW(dlg, id, CB_SETITEMDATA, static_cast<WPARAM>(at), indexAsData ? i : items[i].value);
    ++added;
  }
  return added;
}

void SelectByItemData(HWND dlg, int id, WORD value) {
  const LRESULT count = SendDlgItemMessageW(dlg, id, CB_GETCOUNT, 0, 0);
  std::vector<DWORD> data;
  for (LRESULT i = 0; i < count; ++i) {
    data.push_back(static_cast<DWORD>(SendDlgItemMessageW(dlg, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
  }
  SendDlgItemMessageW(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(SelectIndexByItemData(data, value)), 0);
}

bool SelectedItemData(HWND dlg, int id, DWORD* value) {
  const LRESULT at = SendDlgItemMessageW(dlg, id, CB_GETCURSEL, 0, 0);
  // Without a selection the box answers -1, and *value is left as it was.
  if (at < 0) return false;
  *value = static_cast<DWORD>(SendDlgItemMessageW(dlg, id, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  return true;
}

}  // namespace qv::swm

#include "CApiPrinterData.h"
#include "platform/msgbox.h"

namespace qv::swm {

void ShowModuleMessage(HWND owner, qv::fm::BaseDlg& texts, WORD message, WORD caption, UINT icon) {
  WCHAR text[260] = {}, title[260] = {};
  texts.LoadText(message, text, nullptr);
  texts.LoadText(caption, title, nullptr);
  MessageBoxW(owner, text, title, MB_OK | icon);
}

}  // namespace qv::swm

#include "platform/resources.h"

namespace qv::swm {

SwmPicture::SwmPicture(HDC ref, HINSTANCE module, WORD pictureId, std::optional<COLORREF> fill) {
  HBITMAP picture = pictureId != 0 ? LoadBitmapW(module, MAKEINTRESOURCEW(pictureId)) : nullptr;
  if (!fill && picture == nullptr) return;
  dc_ = CreateCompatibleDC(ref);
  bitmap_ = CreateCompatibleBitmap(ref, 16, 16);
  if (dc_ != nullptr && bitmap_ != nullptr) {
    // old_ is set only when both the DC and the bitmap exist, which is what dc() tests; the
    // destructor still frees whichever one was made alone.
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, 16, 16};
    HBRUSH brush = CreateSolidBrush(fill.value_or(0x00FFFFFF));
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
    if (picture != nullptr) {
      BITMAP info{};
      GetObjectW(picture, sizeof info, &info);
      HDC src = CreateCompatibleDC(ref);
      HGDIOBJ oldSrc = SelectObject(src, picture);
      if (fill) {
        // Here the whole bitmap is scaled, so 32 x 32 shrinks to 16 x 16, while the branch without
        // a fill copies its top-left 16 x 16 pixels unscaled.
        TransparentBlt(dc_, 0, 0, 16, 16, src, 0, 0, info.bmWidth, info.bmHeight, GetPixel(src, 0, 0));
      } else {
        BitBlt(dc_, 0, 0, 16, 16, src, 0, 0, SRCCOPY);
      }
      SelectObject(src, oldSrc);
      DeleteDC(src);
    }
  }
  if (picture != nullptr) DeleteObject(picture);
}

SwmPicture::~SwmPicture() {
  // A bitmap cannot be deleted while a DC holds it, so the old one is selected back first.
  if (old_ != nullptr) SelectObject(dc_, old_);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  if (dc_ != nullptr) DeleteDC(dc_);
}

void MeasurePictureItem(MEASUREITEMSTRUCT* item, HINSTANCE module) {
  if (item == nullptr) return;
  HBITMAP b = LoadBitmapW(module, MAKEINTRESOURCEW(2504));
  BITMAP info{};
  // If the bitmap cannot be loaded, itemHeight keeps the value it arrived with.
  if (b != nullptr && GetObjectW(b, sizeof info, &info) > 0) item->itemHeight = static_cast<UINT>(info.bmHeight);
  if (b != nullptr) DeleteObject(b);
}

}  // namespace qv::swm

namespace qv::swm {

std::unique_ptr<qv::fm::CResourceHandler> SwmDialogBase::MakeTextHandler(BYTE fixedLanguageFlag, WORD fixedLanguage) {
  return std::make_unique<qv::fm::CResourceHandler>(fixedLanguageFlag, fixedLanguage, 0, "QWSW31RT.dll",
                                                    &qv::fm::kSecurityWmarkTextTables);
}

}  // namespace qv::swm
