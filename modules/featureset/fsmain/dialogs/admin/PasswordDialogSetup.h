// The opening both administrator password dialogs share: texts and caption from the text
// tables, their password boxes limited and in the dialog font, the layout corrections.
#pragma once

#include <initializer_list>
#include <span>

#include "BaseDlg.h"
#include "PasswordDlgHelp.h"
#include "platform/controls.h"
#include "platform/window.h"

namespace fsmain::admin {

inline void SetUpPasswordDialog(BaseDlg& dlg, HWND hDlg, std::span<const LOCALIZE_CONTROL_ENTRY> texts,
                                WORD captionId, WCHAR (&caption)[400], std::initializer_list<int> boxes,
                                int layoutId) {
  const LOCALIZE_TEXT_ENTRY title[] = {{captionId, caption}};
  dlg.LocalizeControls(hDlg, texts.data(), static_cast<int>(texts.size()), title, 1);
  SetWindowTextW(hDlg, caption);
  for (int box : boxes) {
    HWND edit = GetDlgItem(hDlg, box);
    SendMessageW(edit, EM_LIMITTEXT, fsmain::kPasswordBoxLimit, 0);
    if (dlg.Font() != nullptr) SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(dlg.Font()), TRUE);
  }
  dlg.ReLayOutDlgControls(hDlg, layoutId);
  ShowWindow(hDlg, SW_SHOW);
}

}  // namespace fsmain::admin
