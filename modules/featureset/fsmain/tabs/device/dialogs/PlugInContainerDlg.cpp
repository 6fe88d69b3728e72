#include "PlugInContainerDlg.h"

#include <iterator>

#include "CApiControlSet.h"
#include "CApiPlugIn.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "platform/resources.h"

thread_local PlugInContainerDlg* PlugInContainerDlg::s_pCurrent = nullptr;

namespace {
constexpr int kPicture = 5080;
}  // namespace

INT_PTR PlugInContainerDlg::DoModal(HINSTANCE resources, HWND parent) {
  Init(parent, nullptr, m_pPage != nullptr ? m_pPage->GetCollection() : nullptr);
  s_pCurrent = this;
  DialogBoxParamW(resources, MAKEINTRESOURCEW(GetTemplateId()), parent, &fsmain::ModalDialog<PlugInContainerDlg>::Proc, 0);
  s_pCurrent = nullptr;
  return 0;
}

void PlugInContainerDlg::OnInitDialog(HWND hDlg) {
  if (m_pPage == nullptr) return;
  m_pPage->ShowPage(hDlg);
  SIZE page{};
  m_pPage->GetPageSize(&page);
  RECT ok{}, cancel{};
  GetWindowRect(GetDlgItem(hDlg, IDOK), &ok);
  GetWindowRect(GetDlgItem(hDlg, IDCANCEL), &cancel);
  const int w = ok.right - ok.left, h = ok.bottom - ok.top, cancelWidth = cancel.right - cancel.left;
  const bool mirrored = RightToLeft();
  const int okX = mirrored ? 255 : page.cx - w - cancelWidth - 14;
  const int cancelX = mirrored ? 410 : page.cx - cancelWidth - 7;
  SetWindowPos(GetDlgItem(hDlg, IDOK), nullptr, okX, page.cy + 3, w, h, SWP_NOZORDER | SWP_NOREDRAW);
  SetWindowPos(GetDlgItem(hDlg, IDCANCEL), nullptr, cancelX, page.cy + 3, w, h, SWP_NOZORDER | SWP_NOREDRAW);
  RECT frame{0, 0, page.cx, page.cy + 38};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(hDlg, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(hDlg, GWL_EXSTYLE)));
  SetWindowPos(hDlg, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
  RECT client{};
  GetClientRect(hDlg, &client);
  HWND picture = CreateWindowExW(0, u"STATIC", u"", 0x5000020B, mirrored ? 395 : 11, client.bottom - 47, 84, 48, hDlg,
                                 nullptr, nullptr, nullptr);
  if (picture != nullptr) SetWindowLongPtrW(picture, GWLP_ID, kPicture);
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {{IDOK, 915}, {IDCANCEL, 916}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  WCHAR title[260] = {};
  if (CApiPlugInModule_110* module = Module()) module->GetInfo(PLUGIN_INFO_DISPLAY_NAME, title);
  SetWindowTextW(hDlg, title);
  m_pPage->OnSetActive();
}

void PlugInContainerDlg::OnHelp(const HELPINFO* info) {
  if (info == nullptr) return;
  HWND window = static_cast<HWND>(info->hItemHandle);
  const HWND dialog = GetParent(window);
  const bool button = dialog != nullptr && (window == GetDlgItem(dialog, IDOK) || window == GetDlgItem(dialog, IDCANCEL));
  if (!button && info->iCtrlId != 9 && info->iCtrlId != 9999) return;
  WCHAR name[260] = {};
  if (CApiPlugInModule_110* module = Module()) module->GetInfo(PLUGIN_INFO_MODULE_NAME, name);
  const std::u16string module(name);
  const int id = module == u"Braxol" ? 4400 : module == u"Watermark" ? 4503 : module == u"SecurityPkg" ? 2500 : 3101;
  CallBigHelp(info, id);
}

bool PlugInContainerDlg::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer) {
  *answer = FALSE;
  switch (msg) {
    case WM_INITDIALOG: OnInitDialog(hDlg); return true;
    case WM_COMMAND:
      if (m_pPage != nullptr && wParam == IDOK) {
        if (m_pPage->CanClose()) {
          m_pPage->OnApply();
          EndDialog(hDlg, 0);
        }
      } else if (wParam == IDCANCEL) {
        EndDialog(hDlg, 0);
      }
      if (m_pPage != nullptr) m_pPage->OnUnlockButton(reinterpret_cast<HWND>(lParam));
      return true;
    case WM_CLOSE: EndDialog(hDlg, 0); return true;
    case WM_HELP:
      OnHelp(reinterpret_cast<const HELPINFO*>(lParam));
      *answer = TRUE;
      return true;
    case WM_CONTEXTMENU:
      CallSmallHelp(reinterpret_cast<HWND>(wParam), 4504);
      *answer = TRUE;
      return true;
    default: return false;
  }
}
