// The list buttons of the Job Accounting and User Login pages: Add and Edit through the entry
// dialogs with the lists' uniqueness questions, Delete of the chosen rows, and the exchange of
// list files. Everything changes the dialog's lists in memory; they reach the printer's data
// when the dialog closes with OK.
#pragma once

#include "CAdminDlg2.h"

namespace fsmain::admin {

void RunAdminListButton(CAdminDlg2& dlg, CAdminDlg2::Page page, CAdminDlg2::ListButton button, HWND hPage);
// The entry dialog of the user-ID list (ManageUserIDEditDlg) over the page.
bool RunUserIdEntryDialog(CAdminDlg2& dlg, HWND hPage, int mode, char* userId, char* password, char* userName);

}  // namespace fsmain::admin
