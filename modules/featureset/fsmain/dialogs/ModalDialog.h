// The modal pattern of the main feature set's dialogs: DoModal initialises the base, makes the
// object its class's current instance and runs the class's template; the dialog procedure
// finds the object in the window's user data, put there from the current instance on the
// first message, and hands the messages to the object's handlers.
//
// A dialog class Dlg declares this template its friend and has: a thread_local s_pCurrent,
// kHelpId, ChooseTemplate(), OnInitDialog(HWND), OnCommand(HWND, WORD id, WORD code),
// OnDestroy(HWND) and OnContextMenu(HWND window under the pointer). A class that answers more
// messages (painting, notifications) also has OnMessage(HWND, UINT, WPARAM, LPARAM, INT_PTR*),
// asked first: true when it took the message, with the dialog procedure's answer.
#pragma once

#include "BaseDlg.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "platform/window.h"

namespace fsmain {

template <class Dlg>
struct ModalDialog {
  // DialogBoxParamW's answer: EndDialog's value, or -1 when the template cannot be shown.
  static INT_PTR Run(Dlg* self, HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
    self->Init(hOwner, pPrivate, pCollection);
    Dlg::s_pCurrent = self;
    return DialogBoxParamW(reinterpret_cast<HINSTANCE>(self->m_hResModule), MAKEINTRESOURCEW(self->ChooseTemplate()),
                           hOwner, &ModalDialog::Proc, 0);
  }

  static INT_PTR Proc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Dlg*>(GetWindowLongPtrW(hDlg, GWLP_USERDATA));
    if (self == nullptr) {
      self = Dlg::s_pCurrent;
      if (self == nullptr) return FALSE;
      SetWindowLongPtrW(hDlg, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if constexpr (requires(INT_PTR* answer) { self->OnMessage(hDlg, msg, wParam, lParam, answer); }) {
      INT_PTR answer = FALSE;
      if (self->OnMessage(hDlg, msg, wParam, lParam, &answer)) return answer;
    }
    switch (msg) {
      case WM_INITDIALOG:
        self->OnInitDialog(hDlg);
        return TRUE;
      case WM_COMMAND:
        self->OnCommand(hDlg, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
      case WM_HELP:
        self->CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), Dlg::kHelpId);
        return TRUE;
      case WM_CONTEXTMENU:
        self->OnContextMenu(reinterpret_cast<HWND>(wParam));
        return TRUE;
      case WM_DESTROY:
        self->OnDestroy(hDlg);
        return TRUE;
      default:
        return FALSE;
    }
  }
};

}  // namespace fsmain
