// Owner drawing shared by the security watermark dialogs: one combo box item as its text beside
// a 16 x 16 picture, in the given colours, with the focus rectangle; and the module's small
// helpers for combo boxes and message boxes.
#pragma once

#include <span>

#include "SwmDialogRules.h"
#include "fm/CResourceHandler.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/types.h"

namespace qv::fm {
class BaseDlg;
}

namespace qv::swm {

struct SwmItemLook {
  COLORREF text = 0;
  COLORREF back = 0;
  int textX = 0;
  int pictureX = 0;
  bool rightToLeft = false;
};
// The item's text, then the picture (a memory DC holding it, null for none) one pixel below the
// top; the DC's colours are restored and the focus rectangle drawn for a focused item.
void DrawListItem(const DRAWITEMSTRUCT* item, const WCHAR* text, HDC picture, const SwmItemLook& look);
// Selected items in the highlight colours, the others in the window's.
SwmItemLook NormalLook(const DRAWITEMSTRUCT* item);

// Empties the combo box and adds the items' texts with their values (or their list index) as
// item data; stops at an item the box refuses. The number added.
int FillCombo(HWND dlg, int id, qv::fm::BaseDlg& texts, std::span<const SwmListItem> items, bool indexAsData);
// Selects the item whose 16-bit item data equals the value, item 0 when none does.
void SelectByItemData(HWND dlg, int id, WORD value);
// The item data of the current selection; false without one.
bool SelectedItemData(HWND dlg, int id, DWORD* value);

}  // namespace qv::swm

class CApiPrinterData;
namespace qv::swm {
// A message box of the module's texts with the exclamation icon and an OK button.
void ShowModuleMessage(HWND owner, qv::fm::BaseDlg& texts, WORD message, WORD caption, UINT icon);
}  // namespace qv::swm

#include <optional>
namespace qv::swm {
// A 16 x 16 picture in a memory DC: the module's bitmap of that id, or, with a fill colour, a
// square of that colour with the bitmap (if any) drawn over it stretched, its top-left pixel's
// colour transparent. dc() is null when nothing could be made.
class SwmPicture {
 public:
  SwmPicture(HDC ref, HINSTANCE module, WORD pictureId, std::optional<COLORREF> fill = std::nullopt);
  ~SwmPicture();
  SwmPicture(const SwmPicture&) = delete;
  SwmPicture& operator=(const SwmPicture&) = delete;
  HDC dc() const { return old_ != nullptr ? dc_ : nullptr; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};
// WM_MEASUREITEM of the owner-drawn lists: the height of the colour picture 2504.
void MeasurePictureItem(MEASUREITEMSTRUCT* item, HINSTANCE module);
}  // namespace qv::swm

#include <memory>

#include "dialogs/BaseDlg.h"
namespace qv::swm {
// The dialog base of this module's dialogs: its texts come from this module's tables.
class SwmDialogBase : public qv::fm::BaseDlg {
 protected:
  std::unique_ptr<qv::fm::CResourceHandler> MakeTextHandler(BYTE fixedLanguageFlag, WORD fixedLanguage) override;
};
}  // namespace qv::swm

#include "platform/resources.h"
#include "platform/window.h"
namespace qv::swm {
// The modal run of this module's dialogs: the object rides in WM_INITDIALOG's parameter into
// the window's user data; the owner-drawn lists' measurements, which come before it, find the
// object starting on this thread; help (F1, the right click) is the dialog base's for the
// dialog's template. Dlg has OnMessage(HWND, UINT, WPARAM, LPARAM) and befriends
// this template.
template <class Dlg>
struct SwmModal {
  static inline thread_local Dlg* starting = nullptr;
  // DialogBoxParamW's answer: EndDialog's value, or -1 when the template cannot be shown.
  static INT_PTR Run(Dlg* self, HINSTANCE module, int templateId, HWND owner) {
    starting = self;
    const INT_PTR r = DialogBoxParamW(module, MAKEINTRESOURCEW(templateId), owner, &Proc, reinterpret_cast<LPARAM>(self));
    starting = nullptr;
    return r;
  }
  static INT_PTR Proc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Dlg*>(GetWindowLongPtrW(hDlg, GWLP_USERDATA));
    if (msg == WM_INITDIALOG) {
      self = reinterpret_cast<Dlg*>(lParam);
      SetWindowLongPtrW(hDlg, GWLP_USERDATA, lParam);
    }
    if (self == nullptr && msg == WM_MEASUREITEM) self = starting;
    if (self == nullptr) return FALSE;
    if (msg == WM_HELP) {
      self->OnHelp(reinterpret_cast<const HELPINFO*>(lParam));
      return TRUE;
    }
    if (msg == WM_CONTEXTMENU) {
      self->CallSmallHelp(reinterpret_cast<HWND>(wParam), Dlg::kTemplate);
      return TRUE;
    }
    return self->OnMessage(hDlg, msg, wParam, lParam);
  }
};
}  // namespace qv::swm
