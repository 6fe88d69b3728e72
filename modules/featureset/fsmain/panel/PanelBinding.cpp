/*
 * Keeps one panel object per sheet, reachable through a window property that holds the owning
 * pointer. Each page that attaches gets a hidden keeper child window, and the first keeper
 * destroyed releases the panel; later ones find the property gone and do nothing. The keeper also
 * receives the posted request to show the panel button, so that runs from the message loop and not
 * inside the caller.
 */
#include "PanelBinding.h"

#include <memory>

#include "CApiUIManager.h"
#include "platform/window.h"

namespace fsmain {
namespace {

constexpr char16_t kProperty[] = u"pPanel";
constexpr char16_t kKeeperClass[] = u"QvPanelKeeper";
constexpr UINT kShowButton = WM_APP + 1;

struct Keeper {
  HWND sheet;
  CApiUIManager* manager;
};

// A hidden child of a page that lives as long as the page: its destruction releases the panel.
LRESULT KeeperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null while CreateWindowExW is still running, because the data is attached only afterwards;
  // hence the null checks below.
  auto* keeper = reinterpret_cast<Keeper*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case kShowButton:
      if (keeper != nullptr && keeper->manager != nullptr) {
        if (HWND button = keeper->manager->GetPanelButton()) ShowWindow(button, SW_SHOW);
      }
      return 0;
    case WM_DESTROY:
      if (keeper != nullptr) ReleaseSidePanel(keeper->sheet);
      return 0;
    case WM_NCDESTROY:
      // WM_NCDESTROY is the last message, after WM_DESTROY has used the sheet handle, so the
      // Keeper is freed here.
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      delete keeper;
      return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

HWND KeeperOf(HWND hPage) {
  return hPage != nullptr ? FindWindowExW(hPage, nullptr, kKeeperClass, nullptr) : nullptr;
}

bool RegisterKeeper() {
  // Registration is tried once per loaded module, and its result, failure included, is kept.
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &KeeperProc;
    wc.lpszClassName = kKeeperClass;
    return RegisterClassW(&wc) != 0;
  }();
  return registered;
}

}  // namespace

CPanelDlg* SheetPanel(HWND hSheet) {
  return hSheet != nullptr ? static_cast<CPanelDlg*>(GetPropW(hSheet, kProperty)) : nullptr;
}

CPanelDlg* AttachSidePanel(HWND hPage, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  CApiUIManager* manager = pCollection != nullptr ? pCollection->GetUIManager() : nullptr;
  HWND sheet = manager != nullptr ? manager->GetSheetWindow() : nullptr;
  if (sheet == nullptr || hPage == nullptr) return nullptr;
  CPanelDlg* panel = SheetPanel(sheet);
  if (panel == nullptr) {
    auto made = std::make_unique<CPanelDlg>(hPage, pPrivate, pCollection);
    // Ownership passes to the property only once it is set; on failure the unique_ptr deletes the
    // panel.
    if (!SetPropW(sheet, kProperty, made.get())) return nullptr;
    panel = made.release();
  }
  panel->Create(sheet);
  // A page that attaches again keeps its single keeper.
  if (KeeperOf(hPage) == nullptr && RegisterKeeper()) {
    if (HWND keeper = CreateWindowExW(0, kKeeperClass, u"", WS_CHILD, 0, 0, 0, 0, hPage, nullptr, nullptr, nullptr)) {
      SetWindowLongPtrW(keeper, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Keeper{sheet, manager}));
    }
  }
  return panel;
}

void ShowSidePanelButton(HWND hPage) {
  if (HWND keeper = KeeperOf(hPage)) PostMessageW(keeper, kShowButton, 0, 0);
}

void ReleaseSidePanel(HWND hSheet) {
  CPanelDlg* panel = SheetPanel(hSheet);
  if (panel == nullptr) return;
  // The property goes first, so a lookup made while the window is being destroyed finds no panel
  // and cannot release it twice.
  RemovePropW(hSheet, kProperty);
  panel->OnDestroy();
  delete panel;
}

int SwitchSidePanel(HWND hSheet) {
  CPanelDlg* panel = SheetPanel(hSheet);
  if (panel == nullptr) return 0;
  if (!panel->IsCreated()) {
    panel->Create(hSheet);
    panel->Show();
  } else if (panel->IsShown()) {
    panel->Hide();
  } else {
    panel->Show();
  }
  return 0;
}

}  // namespace fsmain
