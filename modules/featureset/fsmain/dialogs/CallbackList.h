// The list views of the About box's dialogs hold no texts of their own: each row's cells are
// asked of the dialog (LVN_GETDISPINFOA) from the row it carries.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/commctrl.h"
#include "platform/window.h"

namespace fsmain {

// Inserts a row at index whose every cell, sub-items included, is supplied on request; the
// row's item data is param. False when the list refuses the row.
inline bool InsertCallbackRow(HWND list, int index, LPARAM param, int columns) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  item.pszText = LPSTR_TEXTCALLBACKA;
  item.lParam = param;
  const auto at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  if (at < 0) return false;
  for (int column = 1; column < columns; ++column) {
    LVITEMA cell{};
    cell.iSubItem = column;
    cell.pszText = LPSTR_TEXTCALLBACKA;
    SendMessageW(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&cell));
  }
  return true;
}

// Copies a cell's text into the list's buffer of an LVN_GETDISPINFOA, cut to fit.
inline void AnswerCellText(NMLVDISPINFOA& info, const std::string& text) {
  if (info.item.pszText == nullptr || info.item.cchTextMax <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(info.item.cchTextMax - 1));
  std::memcpy(info.item.pszText, text.data(), n);
  info.item.pszText[n] = 0;
}

}  // namespace fsmain
