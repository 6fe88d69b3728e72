// The two-column list views of the administrator's lists (the pages of the Administrator
// Settings dialog and the User ID List dialog): their columns, their rows and the order of the
// user-ID list's rows.
#pragma once

#include <string>
#include <vector>

#include "AdminRules.h"
#include "CApiPrinterData.h"
#include "lists/CUserIdList.h"
#include "platform/types.h"

namespace fsmain::admin {

// One row of a list view: its two texts and the position of its entry in the list (the row's
// item data).
struct ListRow {
  std::u16string texts[2];
  size_t entry = 0;
};

// A narrow text read in `codePage` (0: the system's ANSI code page).
std::u16string WidenText(const std::string& text, UINT codePage);
// Full-row selection, the dialog's font and the two headed columns; false when a column cannot
// be inserted.
bool InsertListColumns(HWND hWnd, int view, CApiPrinterData* pd, HFONT font, const WORD (&headings)[2],
                       const int (&widths)[2]);
// The list buttons (Add, Edit, Delete, Import, Export) of a list whose feature is on: Add below
// the limit, Edit with one row chosen, Delete with any, Export with entries, Import always.
void EnableListButtons(HWND hWnd, const int (&buttons)[5], int listView, int size, int limit);
// The position in its list of the entry a row shows (the row's item data); -1 for no row.
int EntryOfListRow(HWND hWnd, int view, int row);
// Replaces the rows; the first row gets the focus, not the selection.
void FillListView(HWND hWnd, int view, const std::vector<ListRow>& rows);
// The rows of the user-ID list in the order `sort` names (list order when it names none), the
// texts read in `codePage`.
std::vector<ListRow> UserIdRows(const std::vector<qv::lists::CUserIdList::Entry>& entries, const ListSort& sort,
                                UINT codePage);

}  // namespace fsmain::admin
