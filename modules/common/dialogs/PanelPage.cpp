/*
 * Runs the dialog windows of the feature modules' pages and the small services those pages share.
 * A page is created from its template with the object's address attached, and PageProc uses that
 * address to pass window messages to the object's virtual handler. ShowPanelPage drives the
 * visible life of a page through callbacks, so it needs to know only the window handle. Keyboard
 * hooks live apart from the page objects, in one map keyed by control, and last until the control
 * is destroyed.
 */
#include "dialogs/PanelPage.h"

#include <map>

#include "ResourceLibraryCalls.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace qv::fm {

namespace {

struct KEY_HOOK {
  PanelKeyHandler onKeyDown;
  WNDPROC own;
};
std::map<HWND, KEY_HOOK>& KeyHooks() {
  static std::map<HWND, KEY_HOOK> hooks;
  return hooks;
}

LRESULT KeyProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto it = KeyHooks().find(hWnd);
  if (it == KeyHooks().end()) return DefWindowProcW(hWnd, msg, wParam, lParam);
  // Copied because the erase below invalidates the iterator, while the handler and the original
  // procedure are still needed for this message.
  const KEY_HOOK hook = it->second;
  // WM_NCDESTROY is the last message a window gets. Dropping the entry here keeps a later control
  // that reuses the handle value from inheriting the hook.
  if (msg == WM_NCDESTROY) KeyHooks().erase(it);
  if (msg == WM_KEYDOWN && hook.onKeyDown && hook.onKeyDown(hWnd, wParam)) return 0;
  return CallWindowProcW(hook.own, hWnd, msg, wParam, lParam);
}

}  // namespace

PanelDialogPage::~PanelDialogPage() {
  // The page's own handler is gone by now: the window, if it is still there, goes quietly.
  if (hWnd_ != nullptr && IsWindow(hWnd_)) {
    // Without this, PageProc would pass the destruction messages to OnPageMessage, which is pure
    // virtual at this stage.
    SetWindowLongPtrW(hWnd_, GWLP_USERDATA, 0);
    DestroyWindow(hWnd_);
  }
}

void PanelDialogPage::DestroyPage() {
  if (hWnd_ != nullptr && IsWindow(hWnd_)) DestroyWindow(hWnd_);
  // With the handle cleared, the base destructor finds nothing left to destroy.
  hWnd_ = nullptr;
}

SIZE* PanelDialogPage::GetPageSize(SIZE* pSize) {
  // The desktop is a temporary parent; ShowPanelPage moves the existing window into the real one
  // later.
  if (hWnd_ == nullptr) CreatePage(GetDesktopWindow());
  if (pSize != nullptr) *pSize = PanelWindowSize(hWnd_);
  return pSize;
}

bool PanelDialogPage::LoadText(WORD textId, WCHAR* pWide, char* pNarrow) {
  return LoadPanelText(PrinterData(), codePage_, textId, pWide, pNarrow);
}

bool PanelDialogPage::CreatePage(HWND hParent) {
  SelectTemplate();
  return CreateFromTemplate(hParent);
}

bool PanelDialogPage::CreateFromTemplate(HWND hParent) {
  // WM_INITDIALOG is handled before this call returns, so hWnd_ is not yet set then. Handlers must
  // use the window passed to them.
  hWnd_ = CreateDialogParamW(instance_, MAKEINTRESOURCEW(templateId_), hParent, &PageProc,
                             reinterpret_cast<LPARAM>(this));
  return hWnd_ != nullptr;
}

INT_PTR PanelDialogPage::PageProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) SetWindowLongPtrW(hWnd, GWLP_USERDATA, lParam);
  // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, find no object and get FALSE,
  // the default handling.
  auto* self = reinterpret_cast<PanelDialogPage*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  return self != nullptr ? self->OnPageMessage(hWnd, msg, wParam, lParam) : FALSE;
}

int PanelDialogPage::TakeInstance(int id, void* pData, int qualifier, int sectionId) {
  if ((id != 0 && id != sectionId) || qualifier != 4) return -1;
  // Affects only windows created afterwards; an existing one keeps the template it was made from.
  instance_ = static_cast<HINSTANCE>(pData);
  return 4;
}

int PanelDialogPage::ShowTextMessage(WORD textId, WORD captionId, UINT style) {
  // Zeroed because LoadPanelText leaves the buffers alone when the printer data is missing; the
  // box then shows empty texts. The narrow form is not used, but LoadPanelText refuses a null
  // buffer.
  WCHAR text[261] = {}, caption[261] = {};
  char narrow[261];
  LoadText(textId, text, narrow);
  LoadText(captionId, caption, narrow);
  return MessageBoxW(hWnd_, text, caption, style);
}

bool ShowPanelPage(HWND* phWnd, HWND hParent, LONG x, LONG y, const std::function<bool()>& create,
                   const std::function<void()>& initialise) {
  if (phWnd == nullptr) return false;
  if (hParent == nullptr) {
    if (*phWnd != nullptr) ShowWindow(*phWnd, SW_HIDE);
    return *phWnd != nullptr;
  }
  if (*phWnd == nullptr) {
    // The callback reports success and must also have stored the window through the same pointer,
    // so both are checked.
    if (!create() || *phWnd == nullptr) return false;
  } else {
    SetParent(*phWnd, hParent);
  }
  // Runs at every showing, not just after creation, and before the window becomes visible in its
  // new place.
  initialise();
  SetWindowPos(*phWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(*phWnd, SW_SHOW);
  return true;
}

SIZE PanelWindowSize(HWND hWnd) {
  if (hWnd == nullptr) return SIZE{};
  RECT r{};
  GetWindowRect(hWnd, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

bool LoadPanelText(CApiPrinterData* pd, UINT codePage, WORD id, WCHAR* pWide261, char* pNarrow261) {
  if (pWide261 == nullptr || pNarrow261 == nullptr || pd == nullptr) return false;
  pWide261[0] = 0;
  pd->GetString(id, pWide261, 261, nullptr, false, 0);
  WideCharToMultiByte(codePage, 0, pWide261, -1, pNarrow261, 261, nullptr, nullptr);
  // WideCharToMultiByte adds no terminator when the output does not fit. In a double-byte code
  // page 200 characters can need 401 bytes, more than the 261 here.
  pNarrow261[260] = 0;
  return true;
}

void MarkPluginChanged(CApiPrinterData* pd) {
  if (pd == nullptr) return;
  const DWORD one = 1;
  if (pd->IsPrinterDataReadOnly()) {
    pd->SetUserReg("Qv_IsPluginChanged", &one, REG_DWORD, sizeof one);
  } else {
    pd->SetPrinterRegData("Qv_IsPluginChanged", REG_DWORD, &one, sizeof one);
  }
}

void HookPanelKeys(HWND hPage, std::initializer_list<int> ids, const PanelKeyHandler& onKeyDown) {
  for (int id : ids) {
    HWND control = GetDlgItem(hPage, id);
    // A second hook would save KeyProc as the control's own procedure, and KeyProc would then call
    // itself without end. The first handler therefore stays.
    if (control == nullptr || KeyHooks().count(control) != 0) continue;
    const auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC));
    // Stored before the procedure is swapped, since KeyProc sends a control without an entry to
    // DefWindowProcW. The handler is kept by value, so whatever it refers to must outlive the
    // control.
    KeyHooks()[control] = KEY_HOOK{onKeyDown, own};
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeyProc));
  }
}

void PressPanelButton(HWND hPage, int id) {
  HWND button = GetDlgItem(hPage, id);
  if (button == nullptr || !IsWindowEnabled(button)) return;
  SetFocus(button);
  // Posted, not sent, so the key handler that called this returns before the page acts on the
  // click.
  PostMessageW(hPage, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void RestoreRefusedText(HWND hPage, int id, const char* kept, bool* pBusy) {
  HWND edit = GetDlgItem(hPage, id);
  DWORD start = 0;
  // Read before the text is replaced, which resets the caret. If "12" became "1x2", the caret is
  // at 2; "12" comes back with the caret at 1.
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  if (pBusy != nullptr) *pBusy = true;
  SetDlgItemTextA(hPage, id, kept != nullptr ? kept : "");
  if (pBusy != nullptr) *pBusy = false;
  const LPARAM caret = start > 0 ? static_cast<LPARAM>(start - 1) : 0;
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
}

bool HandlePanelHelp(UINT msg, WPARAM wParam, LPARAM lParam, HMODULE resources, int helpId,
                     CApiCtrlSetCollection* pCollection, bool bigHelp) {
  if (msg == WM_HELP) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    if (info != nullptr && bigHelp) {
      fsmain::CallResourceBigHelp(resources, static_cast<HWND>(info->hItemHandle), helpId, info->iCtrlId, pCollection);
    }
    // WM_HELP counts as handled even when bigHelp is false and no help is shown.
    return true;
  }
  if (msg == WM_CONTEXTMENU) {
    fsmain::CallResourceSmallHelp(resources, reinterpret_cast<HWND>(wParam), helpId, pCollection);
    return true;
  }
  return false;
}

}  // namespace qv::fm
