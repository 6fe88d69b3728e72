#include "AdminListActions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "BoxDialogCommon.h"
#include "IdListFiles.h"
#include "ManageCodeEditDlg.h"
#include "ManageUserIDEditDlg.h"
#include "lists/ListSecrets.h"
#include "platform/commctrl.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/window.h"

namespace fsmain::admin {
namespace {

using Page = CAdminDlg2::Page;
using ListButton = CAdminDlg2::ListButton;

// Texts of the two lists, by kind of login where they differ: {login by name, numeric}.
struct LoginTexts {
  WORD addCaption, editCaption, replace, idAndNameTaken, nameTaken, fileType, importTitle, exportTitle;
};
constexpr LoginTexts kByName{3436, 3437, 3470, 3473, 3474, 3438, 3439, 3440};
constexpr LoginTexts kById{3407, 3408, 3422, 3426, 3427, 3409, 3410, 3411};
constexpr WORD kAccountAddCaption = 923, kAccountEditCaption = 924, kAccountReplace = 929;
constexpr WORD kAccountFileType = 1782, kAccountImportTitle = 1783, kAccountExportTitle = 1784;
constexpr WORD kLoginTooMany = 3476, kAccountTooMany = 1791;

const LoginTexts& TextsOf(const CAdminDlg2& dlg) { return dlg.ExtUserLogin() == 1 ? kByName : kById; }

int ListViewOf(Page page) { return page == Page::kLogin ? admin_id::kLoginListView : admin_id::kAccountListView; }

std::vector<int> RowsWith(HWND hPage, Page page, UINT state) {
  std::vector<int> rows;
  HWND view = GetDlgItem(hPage, ListViewOf(page));
  int at = -1;
  while ((at = static_cast<int>(SendMessageW(view, LVM_GETNEXTITEM, static_cast<WPARAM>(at), state))) >= 0) {
    rows.push_back(at);
  }
  return rows;
}

// The row the user works on: the focused, chosen one; -1 when there is none.
int ChosenRow(HWND hPage, Page page) {
  const std::vector<int> rows = RowsWith(hPage, page, LVNI_SELECTED | LVNI_FOCUSED);
  return rows.empty() ? -1 : rows.front();
}

// The position in its list of the entry a row shows (the row's item data); -1 for no row.
int EntryOfRow(HWND hPage, Page page, int row) {
  if (row < 0) return -1;
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!SendDlgItemMessageW(hPage, ListViewOf(page), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return -1;
  return static_cast<int>(item.lParam);
}

// The entries of the chosen rows, in view order.
std::vector<int> SelectedEntries(HWND hPage, Page page) {
  std::vector<int> entries;
  for (int row : RowsWith(hPage, page, LVNI_SELECTED)) entries.push_back(EntryOfRow(hPage, page, row));
  return entries;
}

int Ask(CAdminDlg2& dlg, HWND hPage, WORD text, WORD caption, UINT style) {
  return dlg.MessageBoxById(hPage, text, caption, style);
}

ListFileRules RulesOf(const CAdminDlg2& dlg) {
  return ListFileRules{static_cast<DWORD>(dlg.ListLimit()), dlg.ExtUserLogin(), dlg.CodePage()};
}

// ---- User Login

void WipeBuffers(char* a, char* b, char* c) {
  volatile char* parts[] = {a, b, c};
  const size_t sizes[] = {65, 65, 129};
  for (int i = 0; i < 3; ++i) {
    for (size_t j = 0; j < sizes[i]; ++j) parts[i][j] = 0;
  }
}

void AddUserId(CAdminDlg2& dlg, HWND hPage) {
  qv::lists::CUserIdList& list = dlg.LoginUsers();
  const LoginTexts& t = TextsOf(dlg);
  // A refusal of ID and name together opens the entry dialog again.
  for (bool again = true; again;) {
    again = false;
    char id[65] = {}, password[65] = {}, name[129] = {};
    if (!dlg.onEditUserId(dlg, hPage, 0, id, password, name)) break;
    switch (DecideUserIdAdd(list, id, name)) {
      case UserIdAddOutcome::kAppend: list.Add({id, password, name}); break;
      case UserIdAddOutcome::kNameTaken: Ask(dlg, hPage, t.nameTaken, t.addCaption, MB_OK | MB_ICONQUESTION); break;
      case UserIdAddOutcome::kIdAndNameTaken:
        Ask(dlg, hPage, t.idAndNameTaken, t.addCaption, MB_OK | MB_ICONQUESTION);
        again = true;
        break;
      case UserIdAddOutcome::kAskReplace:
        MessageBeep(MB_OK);
        if (Ask(dlg, hPage, t.replace, t.addCaption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
          list.Find(id);
          list.SetCurrentDetails(password, name);
        }
        break;
    }
    WipeBuffers(id, password, name);
  }
}

void EditUserId(CAdminDlg2& dlg, HWND hPage) {
  qv::lists::CUserIdList& list = dlg.LoginUsers();
  const LoginTexts& t = TextsOf(dlg);
  const int at = EntryOfRow(hPage, Page::kLogin, ChosenRow(hPage, Page::kLogin));
  if (at >= 0 && static_cast<size_t>(at) < list.Entries().size()) list.Find(list.Entries()[at].userId.c_str());
  const qv::lists::CUserIdList::Entry* entry = list.Current();
  if (entry == nullptr) return;
  const std::string previousId = entry->userId, previousName = entry->userName;
  for (bool again = true; again;) {
    again = false;
    if (list.Find(previousId.c_str()) < 0) break;
    entry = list.Current();
    char id[65] = {}, password[65] = {}, name[129] = {};
    previousId.copy(id, 64);
    entry->password.copy(password, 64);
    previousName.copy(name, 128);
    if (!dlg.onEditUserId(dlg, hPage, 1, id, password, name)) break;
    switch (DecideUserIdEdit(list, previousId, previousName, id, name)) {
      case UserIdEditOutcome::kChange:
        list.Find(previousId.c_str());
        list.SetCurrent(id, password, name);
        break;
      case UserIdEditOutcome::kNameTaken: Ask(dlg, hPage, t.nameTaken, t.editCaption, MB_OK | MB_ICONQUESTION); break;
      case UserIdEditOutcome::kIdAndNameTaken:
        Ask(dlg, hPage, t.idAndNameTaken, t.editCaption, MB_OK | MB_ICONQUESTION);
        again = true;
        break;
      case UserIdEditOutcome::kAskTakeOver:
        if (Ask(dlg, hPage, t.replace, t.editCaption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
          list.Find(id);
          list.RemoveCurrent();
          list.Find(previousId.c_str());
          list.SetCurrent(id, password, name);
        }
        break;
    }
    WipeBuffers(id, password, name);
  }
}

// ---- Job Accounting

void PutCode(const std::string& text, char* buffer, size_t size) {
  std::fill(buffer, buffer + size, '\0');
  text.copy(buffer, size - 1);
}

int FindCode(const qv::lists::ManageCodeList& list, const std::string& code) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].code == code) return static_cast<int>(i);
  }
  return -1;
}

void AddManageCodeEntry(CAdminDlg2& dlg, HWND hPage) {
  char code[ManageCodeEditDlg::kIdBuffer] = {}, description[ManageCodeEditDlg::kDescriptionBuffer] = {};
  ManageCodeEditDlg edit(0, code, description);
  if (!edit.DoModal(hPage, dlg.PrivateData(), dlg.Collection())) return;
  qv::lists::ManageCodeList& list = dlg.AccountIds();
  const int at = FindCode(list, code);
  if (at < 0) {
    list.push_back({code, description});
    return;
  }
  MessageBeep(MB_ICONWARNING);
  if (Ask(dlg, hPage, kAccountReplace, kAccountAddCaption, MB_OKCANCEL | MB_ICONWARNING) == IDOK) {
    list[at].description = description;
  }
}

void EditManageCodeEntry(CAdminDlg2& dlg, HWND hPage) {
  qv::lists::ManageCodeList& list = dlg.AccountIds();
  const int row = EntryOfRow(hPage, Page::kAccounting, ChosenRow(hPage, Page::kAccounting));
  if (row < 0 || static_cast<size_t>(row) >= list.size()) return;
  const std::string previous = list[row].code;
  char code[ManageCodeEditDlg::kIdBuffer], description[ManageCodeEditDlg::kDescriptionBuffer];
  PutCode(previous, code, sizeof code);
  PutCode(list[row].description, description, sizeof description);
  ManageCodeEditDlg edit(1, code, description);
  if (!edit.DoModal(hPage, dlg.PrivateData(), dlg.Collection())) return;
  const int other = FindCode(list, code);
  if (other >= 0 && previous != code) {
    if (Ask(dlg, hPage, kAccountReplace, kAccountEditCaption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    list.erase(list.begin() + other);
  }
  const int at = FindCode(list, previous);
  if (at >= 0) list[at] = {code, description};
}

// ---- both lists

void DeleteSelected(CAdminDlg2& dlg, HWND hPage, Page page) {
  std::vector<int> entries = SelectedEntries(hPage, page);
  std::sort(entries.rbegin(), entries.rend());
  if (page == Page::kAccounting) {
    qv::lists::ManageCodeList& list = dlg.AccountIds();
    for (int at : entries) {
      if (at >= 0 && static_cast<size_t>(at) < list.size()) list.erase(list.begin() + at);
    }
    return;
  }
  qv::lists::CUserIdList& list = dlg.LoginUsers();
  std::vector<std::string> ids;
  for (int at : entries) {
    if (at >= 0 && static_cast<size_t>(at) < list.Entries().size()) ids.push_back(list.Entries()[at].userId);
  }
  for (const std::string& id : ids) {
    if (list.Find(id.c_str()) >= 0) list.RemoveCurrent();
  }
}

void ImportList(CAdminDlg2& dlg, HWND hPage, Page page) {
  CApiPrinterData* pd = dlg.ListPrinterData();
  const bool login = page == Page::kLogin;
  const LoginTexts& t = TextsOf(dlg);
  const WORD title = login ? t.importTitle : kAccountImportTitle;
  const boxes::ListFileKind kind{login ? t.fileType : kAccountFileType, u"*.qvc, *.txt", u"*.qvc;*.txt"};
  std::u16string path;
  *dlg.FileDialogOpen() = true;
  const bool chosen = boxes::AskImportFile(pd, hPage, title, kind, &path);
  *dlg.FileDialogOpen() = false;
  if (!chosen) return;
  if (!boxes::CanOpenForReading(path)) {
    boxes::ShowFileMessage(pd, hPage, boxes::kCannotOpenText, title);
    return;
  }
  LIST_FILE_RESULT result = LIST_FILE_INVALID;
  if (login) {
    UserIdEntries read;
    result = ImportUserIdList(path.c_str(), RulesOf(dlg), &read);
    if (result == LIST_FILE_OK) {
      qv::lists::CUserIdList& list = dlg.LoginUsers();
      list.Clear();
      for (auto& e : read) {
        list.Add(e);
        qv::lists::WipeText(e.password);
      }
    }
  } else {
    result = ImportManageCodeList(path.c_str(), RulesOf(dlg), &dlg.AccountIds());
  }
  if (result == LIST_FILE_TOO_MANY) {
    boxes::ShowFileMessage(pd, hPage, login ? kLoginTooMany : kAccountTooMany, title);
  } else if (result != LIST_FILE_OK) {
    boxes::ShowFileMessage(pd, hPage, boxes::kInvalidFileText, title);
  }
}

void ExportList(CAdminDlg2& dlg, HWND hPage, Page page) {
  CApiPrinterData* pd = dlg.ListPrinterData();
  const bool login = page == Page::kLogin;
  const LoginTexts& t = TextsOf(dlg);
  const WORD title = login ? t.exportTitle : kAccountExportTitle;
  const boxes::ListFileKind kind{login ? t.fileType : kAccountFileType, u"*.qvc, *.txt", u"*.qvc;*.txt"};
  std::u16string path;
  *dlg.FileDialogOpen() = true;
  const bool chosen = boxes::AskExportFile(pd, hPage, title, kind, &path);
  *dlg.FileDialogOpen() = false;
  if (!chosen) return;
  const qv::lists::ListCsvHeader header = boxes::CsvHeader(pd);
  const bool written = login ? ExportUserIdList(path.c_str(), dlg.LoginUsers().Entries(), header, dlg.CodePage())
                             : ExportManageCodeList(path.c_str(), dlg.AccountIds(), header, dlg.CodePage());
  // A file that cannot be written (read-only, a folder that is gone) is said so.
  if (!written) boxes::ShowFileMessage(pd, hPage, boxes::kCannotOpenText, title);
}

}  // namespace

bool RunUserIdEntryDialog(CAdminDlg2& dlg, HWND hPage, int mode, char* userId, char* password, char* userName) {
  ManageUserIDEditDlg edit(mode, userId, password, userName);
  return edit.DoModal(hPage, dlg.PrivateData(), dlg.Collection());
}

void RunAdminListButton(CAdminDlg2& dlg, Page page, ListButton button, HWND hPage) {
  if (hPage == nullptr) return;
  switch (button) {
    case ListButton::kAdd:
      if (page == Page::kAccounting) AddManageCodeEntry(dlg, hPage);
      else if (dlg.onEditUserId) AddUserId(dlg, hPage);
      break;
    case ListButton::kEdit:
      if (page == Page::kAccounting) EditManageCodeEntry(dlg, hPage);
      else if (dlg.onEditUserId) EditUserId(dlg, hPage);
      break;
    case ListButton::kDelete: DeleteSelected(dlg, hPage, page); break;
    case ListButton::kImport: ImportList(dlg, hPage, page); break;
    case ListButton::kExport: ExportList(dlg, hPage, page); break;
  }
}

}  // namespace fsmain::admin
