// The list buttons of the Job Accounting and User Login pages: Add and Edit through the entry
// dialogs with the lists' uniqueness questions, Delete of the chosen rows, and the exchange of
// list files. Everything changes the dialog's lists in memory; they reach the printer's data
// when the dialog closes with OK.
#pragma once

#include <functional>
#include <string>

#include "CAdminDlg2.h"

namespace fsmain::admin {

// What the editors of the user-ID list work on: the list in memory and the dialog over it (the
// Administrator Settings' User Login page or the User ID List dialog, both with the list view
// 1910).
struct UserIdListHost {
  BaseDlg* dlg = nullptr;  // its message boxes
  qv::lists::CUserIdList* list = nullptr;
  CApiPrinterData* printerData = nullptr;
  int extUserLogin = 0;
  int limit = 100;
  UINT codePage = 0;
  bool* fileDialogOpen = nullptr;
  // The entry dialog: mode 0 adds, 1 edits the buffers (65, 65 and 129 bytes); true after OK.
  std::function<bool(HWND owner, int mode, char* userId, char* password, char* userName)> editEntry;
};
// Add and Edit with the list's uniqueness questions; each gives the user ID of the entry the
// view should show chosen afterwards, or an empty text when there is none.
std::string AddUserIdEntry(const UserIdListHost& host, HWND hWnd);
std::string EditUserIdEntry(const UserIdListHost& host, HWND hWnd);
// Removes the entries of the chosen rows, unasked.
void DeleteChosenUserIds(const UserIdListHost& host, HWND hWnd);
// The list files: true when an import replaced the list.
bool ImportUserIds(const UserIdListHost& host, HWND hWnd);
void ExportUserIds(const UserIdListHost& host, HWND hWnd);

void RunAdminListButton(CAdminDlg2& dlg, CAdminDlg2::Page page, CAdminDlg2::ListButton button, HWND hPage);
// The entry dialog of the user-ID list (ManageUserIDEditDlg) over the page.
bool RunUserIdEntryDialog(CAdminDlg2& dlg, HWND hPage, int mode, char* userId, char* password, char* userName);

}  // namespace fsmain::admin
