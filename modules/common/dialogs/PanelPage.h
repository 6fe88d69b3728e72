// What the feature modules' pages share as property-sheet pages: the page window shown in the
// sheet's page (created or re-parented, initialised, placed and shown), its size, the texts of
// the printer data narrowed with the page's code page, the mark that a module's setting
// changed, and the keys that press a page's buttons while they have the focus.
#pragma once

#include <functional>
#include <initializer_list>

#include "CApiControlSet.h"
#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "platform/types.h"
#include "platform/window.h"

namespace qv::fm {

// The answers a module's document-sheet page gives as every other one does: where the host
// placed it, its nominal size of 155 x 150 dialog units, its collection and state flag, no icon,
// no group, always enabled, a plug-in.
class PanelPageBase : public CApiControlSet {
 public:
  SIZE* GetNominalSize(SIZE* pSize) override {
    if (pSize != nullptr) *pSize = SIZE{155, 150};
    return pSize;
  }
  void SetPosition(LONG x, LONG y) override {
    x_ = x;
    y_ = y;
  }
  void SetPageIndex(int pageIndex, int screen) override {
    pageIndex_ = pageIndex;
    pagePosition_ = screen;
  }
  int GetPageIndex() override { return pageIndex_; }
  int GetPagePosition() override { return pagePosition_; }
  HICON GetIcon(BYTE*) override { return nullptr; }
  bool OnGroupFlag(bool) override { return false; }
  bool IsPageEnabled(void*) override { return true; }
  void SetCollection(CApiCtrlSetCollection* pCollection) override { collection_ = pCollection; }
  CApiCtrlSetCollection* GetCollection() override { return collection_; }
  void OnNotify(int) override {}
  bool IsPlugIn() override { return true; }
  void SetStateFlag(BYTE flag) override { state_ = flag; }
  BYTE GetStateFlag() override { return state_; }
  bool OnUnlockButton(HWND) override { return true; }
  void OnHostDialogEnd() override {}
  void OnHostDialogBegin() override {}

 protected:
  CApiPrinterData* PrinterData() const { return collection_ != nullptr ? collection_->GetPrinterData() : nullptr; }
  // Tells the sheet that the page holds a change, so that its Apply button is enabled.
  void PostPageChanged() const {
    CApiUIManager* manager = collection_ != nullptr ? collection_->GetUIManager() : nullptr;
    if (manager != nullptr) manager->PostPageChanged();
  }

  CApiCtrlSetCollection* collection_ = nullptr;
  LONG x_ = 0, y_ = 0;
  int pageIndex_ = 0, pagePosition_ = 0;
  BYTE state_ = 0;
};

// A page whose window is made from one of the module's dialog templates: the window, destroyed
// with the page; the module's instance the templates come from; the template and code page the
// page's language chose; its texts narrowed with that code page; its messages through one
// virtual handler.
class PanelDialogPage : public PanelPageBase {
 public:
  ~PanelDialogPage() override;
  // The window's size; a page asked before it was shown makes its window for it.
  SIZE* GetPageSize(SIZE* pSize) override;
  // Text `textId` (260 characters at most) in both forms; false when a buffer or the source is
  // missing. By default from the printer data's tables.
  virtual bool LoadText(WORD textId, WCHAR* pWide, char* pNarrow);

  HWND Window() const { return hWnd_; }
  WORD TemplateId() const { return templateId_; }
  UINT CodePage() const { return codePage_; }

 protected:
  PanelDialogPage(HINSTANCE instance, WORD templateId) : instance_(instance), templateId_(templateId) {}
  // Chooses templateId_ and codePage_ (and what else the page takes from its language).
  virtual void SelectTemplate() = 0;
  // SelectTemplate, then the window from templateId_; false when there is none.
  virtual bool CreatePage(HWND hParent);
  // The window from templateId_ as it stands.
  bool CreateFromTemplate(HWND hParent);
  // Every message of the page window from WM_INITDIALOG on.
  virtual INT_PTR OnPageMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
  // For a page's destructor: the window destroyed while the page can still answer its last
  // messages.
  void DestroyPage();
  // SetDataById's hand-over of the module instance: qualifier 4 with the id 0 or `sectionId`
  // keeps pData as the instance and answers 4; anything else -1.
  int TakeInstance(int id, void* pData, int qualifier, int sectionId);
  // A message box over the page with texts `textId` and `captionId`.
  int ShowTextMessage(WORD textId, WORD captionId, UINT style);

  HWND hWnd_ = nullptr;
  HINSTANCE instance_ = nullptr;
  UINT codePage_ = 1252;
  WORD templateId_ = 0;

 private:
  static INT_PTR PageProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

// Without a parent the page is hidden (true when it exists). With one, the page window is
// created by `create` when there is none (false when that fails) or moved into the parent;
// then `initialise` runs and the window is placed at (x, y) and shown.
bool ShowPanelPage(HWND* phWnd, HWND hParent, LONG x, LONG y, const std::function<bool()>& create,
                   const std::function<void()>& initialise);

// The window's outer size; 0 x 0 without a window.
SIZE PanelWindowSize(HWND hWnd);

// Text `id` of the printer data (260 characters at most), wide and narrowed with `codePage`.
// False when the printer data or a buffer is missing.
bool LoadPanelText(CApiPrinterData* pd, UINT codePage, WORD id, WCHAR* pWide261, char* pNarrow261);

// Tells the Advanced tab that a module's settings changed: the DWORD 1 as "Qv_IsPluginChanged",
// in the user's own values when the printer data is read-only.
void MarkPluginChanged(CApiPrinterData* pd);

// Called with the control and the key of a WM_KEYDOWN; true when the page took the key.
using PanelKeyHandler = std::function<bool(HWND control, WPARAM key)>;
// Gives the page's controls `ids` the handler, once per control; each keeps its own procedure
// for every other message and drops the hook when it is destroyed.
void HookPanelKeys(HWND hPage, std::initializer_list<int> ids, const PanelKeyHandler& onKeyDown);
// Presses the page's button from the keyboard when it is enabled: focus and a posted click.
void PressPanelButton(HWND hPage, int id);

// Puts `kept` back into the edit box `id` after a refused character, the caret one place before
// where it was typed; *pBusy (may be null) is set meanwhile, so that the page ignores its own
// change.
void RestoreRefusedText(HWND hPage, int id, const char* kept, bool* pBusy);

// WM_HELP (with `bigHelp`) and WM_CONTEXTMENU of a page, answered by the resource library's help
// for the page's help id. False for every other message.
bool HandlePanelHelp(UINT msg, WPARAM wParam, LPARAM lParam, HMODULE resources, int helpId,
                     CApiCtrlSetCollection* pCollection, bool bigHelp);

}  // namespace qv::fm
