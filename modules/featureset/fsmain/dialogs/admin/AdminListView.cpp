#include "AdminListView.h"

#include "IdListFiles.h"
#include "platform/commctrl.h"
#include "platform/text.h"
#include "platform/window.h"

namespace fsmain::admin {

std::u16string WidenText(const std::string& text, UINT codePage) {
  std::u16string out(text.size() + 1, u'\0');
  const int n = MultiByteToWideChar(codePage, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
  return out;
}

void EnableListButtons(HWND hWnd, const int (&buttons)[5], int listView, int size, int limit) {
  const int chosen = static_cast<int>(SendDlgItemMessageW(hWnd, listView, LVM_GETSELECTEDCOUNT, 0, 0));
  auto enable = [hWnd](int id, bool on) { EnableWindow(GetDlgItem(hWnd, id), on ? TRUE : FALSE); };
  enable(listView, true);
  enable(buttons[0], size < limit);
  enable(buttons[1], chosen == 1);
  enable(buttons[2], chosen > 0);
  enable(buttons[3], true);
  enable(buttons[4], size > 0);
}

bool InsertListColumns(HWND hWnd, int view, CApiPrinterData* pd, HFONT font, const WORD (&headings)[2],
                       const int (&widths)[2]) {
  SendDlgItemMessageW(hWnd, view, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  if (font != nullptr) SendDlgItemMessageW(hWnd, view, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  bool inserted = true;
  for (int i = 0; i < 2; ++i) {
    WCHAR text[401] = {};
    if (pd != nullptr) pd->GetString(headings[i], text, 400, nullptr, false, 0);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.cx = widths[i];
    column.pszText = text;
    column.iSubItem = i;
    if (SendDlgItemMessageW(hWnd, view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column)) < 0) {
      inserted = false;
    }
  }
  return inserted;
}

void FillListView(HWND hWnd, int id, const std::vector<ListRow>& rows) {
  HWND view = GetDlgItem(hWnd, id);
  if (view == nullptr) return;
  SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<WCHAR*>(rows[i].texts[0].c_str());
    item.lParam = static_cast<LPARAM>(rows[i].entry);
    const int at = static_cast<int>(SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    LVITEMW second{};
    second.iSubItem = 1;
    second.pszText = const_cast<WCHAR*>(rows[i].texts[1].c_str());
    SendMessageW(view, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&second));
  }
  if (!rows.empty()) {
    LVITEMW focus{};
    focus.stateMask = LVIS_FOCUSED;
    focus.state = LVIS_FOCUSED;
    SendMessageW(view, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&focus));
  }
}

int EntryOfListRow(HWND hWnd, int view, int row) {
  if (row < 0) return -1;
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!SendDlgItemMessageW(hWnd, view, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return -1;
  return static_cast<int>(item.lParam);
}

std::vector<ListRow> UserIdRows(const std::vector<qv::lists::CUserIdList::Entry>& entries, const ListSort& sort,
                                UINT codePage) {
  std::vector<size_t> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (sort.column >= 0) {
    std::vector<std::string> keys;
    for (const auto& entry : entries) keys.push_back(sort.column == 0 ? entry.userId : entry.userName);
    order = SortedOrder(keys, sort.descending(), [codePage](std::string_view a, std::string_view b) {
      return CompareUserIdTexts(a, b, false, codePage);
    });
  }
  std::vector<ListRow> rows;
  for (size_t at : order) rows.push_back({{WidenText(entries[at].userId, codePage), WidenText(entries[at].userName, codePage)}, at});
  return rows;
}

}  // namespace fsmain::admin
