#include "AdminListActions.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BoxDialogCommon.h"
#include "AdminListView.h"
#include "IdListFiles.h"
#include "ManageCodeEditDlg.h"
#include "ManageUserIDEditDlg.h"
#include "lists/ListSecrets.h"
#include "platform/commctrl.h"
#include "platform/file.h"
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

const LoginTexts& TextsOf(int extUserLogin) { return extUserLogin == 1 ? kByName : kById; }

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

int EntryOfRow(HWND hPage, Page page, int row) { return EntryOfListRow(hPage, ListViewOf(page), row); }

// The entries of the chosen rows, in view order.
std::vector<int> SelectedEntries(HWND hPage, Page page) {
  std::vector<int> entries;
  for (int row : RowsWith(hPage, page, LVNI_SELECTED)) entries.push_back(EntryOfRow(hPage, page, row));
  return entries;
}

int Ask(BaseDlg& dlg, HWND hPage, WORD text, WORD caption, UINT style) {
  return dlg.MessageBoxById(hPage, text, caption, style);
}

ListFileRules RulesOf(const CAdminDlg2& dlg) {
  return ListFileRules{static_cast<DWORD>(dlg.ListLimit()), dlg.ExtUserLogin(), dlg.CodePage()};
}

UserIdListHost HostOf(CAdminDlg2& dlg) {
  UserIdListHost host{&dlg, &dlg.LoginUsers(), dlg.ListPrinterData(), dlg.ExtUserLogin(), dlg.ListLimit(),
                      dlg.CodePage(), dlg.FileDialogOpen(), {}};
  if (dlg.onEditUserId) {
    host.editEntry = [&dlg](HWND owner, int mode, char* id, char* password, char* name) {
      return dlg.onEditUserId(dlg, owner, mode, id, password, name);
    };
  }
  return host;
}

// ---- User Login

void WipeBuffers(char* a, char* b, char* c) {
  volatile char* parts[] = {a, b, c};
  const size_t sizes[] = {65, 65, 129};
  for (int i = 0; i < 3; ++i) {
    for (size_t j = 0; j < sizes[i]; ++j) parts[i][j] = 0;
  }
}

}  // namespace

std::string AddUserIdEntry(const UserIdListHost& host, HWND hPage) {
  qv::lists::CUserIdList& list = *host.list;
  const LoginTexts& t = TextsOf(host.extUserLogin);
  std::string chosen;
  if (!host.editEntry) return chosen;
  // A refusal of ID and name together opens the entry dialog again.
  for (bool again = true; again;) {
    again = false;
    char id[65] = {}, password[65] = {}, name[129] = {};
    if (!host.editEntry(hPage, 0, id, password, name)) break;
    switch (DecideUserIdAdd(list, id, name)) {
      case UserIdAddOutcome::kAppend:
        if (list.Add({id, password, name})) chosen = id;
        break;
      case UserIdAddOutcome::kNameTaken: Ask(*host.dlg, hPage, t.nameTaken, t.addCaption, MB_OK | MB_ICONQUESTION); break;
      case UserIdAddOutcome::kIdAndNameTaken:
        Ask(*host.dlg, hPage, t.idAndNameTaken, t.addCaption, MB_OK | MB_ICONQUESTION);
        again = true;
        break;
      case UserIdAddOutcome::kAskReplace:
        MessageBeep(MB_OK);
        if (Ask(*host.dlg, hPage, t.replace, t.addCaption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
          list.Find(id);
          list.SetCurrentDetails(password, name);
          chosen = id;
        }
        break;
    }
    WipeBuffers(id, password, name);
  }
  return chosen;
}

std::string EditUserIdEntry(const UserIdListHost& host, HWND hPage) {
  qv::lists::CUserIdList& list = *host.list;
  const LoginTexts& t = TextsOf(host.extUserLogin);
  const int at = EntryOfRow(hPage, Page::kLogin, ChosenRow(hPage, Page::kLogin));
  if (at >= 0 && static_cast<size_t>(at) < list.Entries().size()) list.Find(list.Entries()[at].userId.c_str());
  const qv::lists::CUserIdList::Entry* entry = list.Current();
  if (entry == nullptr || !host.editEntry) return {};
  const std::string previousId = entry->userId, previousName = entry->userName;
  std::string chosen = previousId;
  for (bool again = true; again;) {
    again = false;
    if (list.Find(previousId.c_str()) < 0) break;
    entry = list.Current();
    char id[65] = {}, password[65] = {}, name[129] = {};
    previousId.copy(id, 64);
    entry->password.copy(password, 64);
    previousName.copy(name, 128);
    if (!host.editEntry(hPage, 1, id, password, name)) break;
    switch (DecideUserIdEdit(list, previousId, previousName, id, name)) {
      case UserIdEditOutcome::kChange:
        list.Find(previousId.c_str());
        list.SetCurrent(id, password, name);
        chosen = id;
        break;
      case UserIdEditOutcome::kNameTaken:
        Ask(*host.dlg, hPage, t.nameTaken, t.editCaption, MB_OK | MB_ICONQUESTION);
        break;
      case UserIdEditOutcome::kIdAndNameTaken:
        Ask(*host.dlg, hPage, t.idAndNameTaken, t.editCaption, MB_OK | MB_ICONQUESTION);
        again = true;
        break;
      case UserIdEditOutcome::kAskTakeOver:
        // After No the entry that holds the typed user ID is the one shown chosen.
        chosen = id;
        if (Ask(*host.dlg, hPage, t.replace, t.editCaption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
          list.Find(id);
          list.RemoveCurrent();
          list.Find(previousId.c_str());
          list.SetCurrent(id, password, name);
        }
        break;
    }
    WipeBuffers(id, password, name);
  }
  return chosen;
}

void DeleteChosenUserIds(const UserIdListHost& host, HWND hPage) {
  qv::lists::CUserIdList& list = *host.list;
  std::vector<std::string> ids;
  for (int at : SelectedEntries(hPage, Page::kLogin)) {
    if (at >= 0 && static_cast<size_t>(at) < list.Entries().size()) ids.push_back(list.Entries()[at].userId);
  }
  for (const std::string& id : ids) {
    if (list.Find(id.c_str()) >= 0) list.RemoveCurrent();
  }
}

namespace {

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

// ---- list files of both lists

// The file dialog's side of an exchange: where its messages go and the texts it shows.
struct FileExchange {
  CApiPrinterData* pd;
  bool* fileDialogOpen;
  WORD title;
  WORD fileType;
};

// The open dialog, then `read`; the message when the file cannot be opened or is refused.
bool ImportThrough(const FileExchange& x, HWND hPage, WORD tooMany,
                   const std::function<LIST_FILE_RESULT(const std::u16string&)>& read) {
  const boxes::ListFileKind kind{x.fileType, u"*.qvc, *.txt", u"*.qvc;*.txt"};
  std::u16string path;
  *x.fileDialogOpen = true;
  const bool chosen = boxes::AskImportFile(x.pd, hPage, x.title, kind, &path);
  *x.fileDialogOpen = false;
  if (!chosen) return false;
  if (!boxes::CanOpenForReading(path)) {
    boxes::ShowFileMessage(x.pd, hPage, boxes::kCannotOpenText, x.title);
    return false;
  }
  const LIST_FILE_RESULT result = read(path);
  if (result == LIST_FILE_TOO_MANY) {
    boxes::ShowFileMessage(x.pd, hPage, tooMany, x.title);
  } else if (result != LIST_FILE_OK) {
    boxes::ShowFileMessage(x.pd, hPage, boxes::kInvalidFileText, x.title);
  }
  return result == LIST_FILE_OK;
}

// The save dialog with its question before a file is replaced, then `write`.
void ExportThrough(const FileExchange& x, HWND hPage, const std::function<bool(const std::u16string&)>& write) {
  const boxes::ListFileKind kind{x.fileType, u"*.qvc, *.txt", u"*.qvc;*.txt"};
  std::u16string path;
  *x.fileDialogOpen = true;
  const bool chosen = boxes::AskExportFile(x.pd, hPage, x.title, kind, &path);
  *x.fileDialogOpen = false;
  if (!chosen) return;
  // A file that cannot be written (read-only, a folder that is gone) is said so.
  const bool written = write(path);
  // An exported list is left read-only, written or not, so that no later export replaces it
  // unnoticed: the save dialog refuses the name until the attribute is taken off.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
  if (!written) boxes::ShowFileMessage(x.pd, hPage, boxes::kCannotOpenText, x.title);
}

void DeleteChosenCodes(CAdminDlg2& dlg, HWND hPage) {
  std::vector<int> entries = SelectedEntries(hPage, Page::kAccounting);
  std::sort(entries.rbegin(), entries.rend());
  qv::lists::ManageCodeList& list = dlg.AccountIds();
  for (int at : entries) {
    if (at >= 0 && static_cast<size_t>(at) < list.size()) list.erase(list.begin() + at);
  }
}

void ImportCodes(CAdminDlg2& dlg, HWND hPage) {
  const FileExchange x{dlg.ListPrinterData(), dlg.FileDialogOpen(), kAccountImportTitle, kAccountFileType};
  ImportThrough(x, hPage, kAccountTooMany, [&dlg](const std::u16string& path) {
    return ImportManageCodeList(path.c_str(), RulesOf(dlg), &dlg.AccountIds());
  });
}

void ExportCodes(CAdminDlg2& dlg, HWND hPage) {
  const FileExchange x{dlg.ListPrinterData(), dlg.FileDialogOpen(), kAccountExportTitle, kAccountFileType};
  ExportThrough(x, hPage, [&dlg, &x](const std::u16string& path) {
    return ExportManageCodeList(path.c_str(), dlg.AccountIds(), boxes::CsvHeader(x.pd), dlg.CodePage());
  });
}

}  // namespace

bool ImportUserIds(const UserIdListHost& host, HWND hPage) {
  const LoginTexts& t = TextsOf(host.extUserLogin);
  const FileExchange x{host.printerData, host.fileDialogOpen, t.importTitle, t.fileType};
  const ListFileRules rules{static_cast<DWORD>(host.limit), host.extUserLogin, host.codePage};
  return ImportThrough(x, hPage, kLoginTooMany, [&host, &rules](const std::u16string& path) {
    UserIdEntries read;
    const LIST_FILE_RESULT result = ImportUserIdList(path.c_str(), rules, &read);
    if (result == LIST_FILE_OK) {
      host.list->Clear();
      for (auto& e : read) {
        host.list->Add(e);
        qv::lists::WipeText(e.password);
      }
    }
    return result;
  });
}

void ExportUserIds(const UserIdListHost& host, HWND hPage) {
  const LoginTexts& t = TextsOf(host.extUserLogin);
  const FileExchange x{host.printerData, host.fileDialogOpen, t.exportTitle, t.fileType};
  ExportThrough(x, hPage, [&host, &x](const std::u16string& path) {
    return ExportUserIdList(path.c_str(), host.list->Entries(), boxes::CsvHeader(x.pd), host.codePage);
  });
}

bool RunUserIdEntryDialog(CAdminDlg2& dlg, HWND hPage, int mode, char* userId, char* password, char* userName) {
  ManageUserIDEditDlg edit(mode, userId, password, userName);
  return edit.DoModal(hPage, dlg.PrivateData(), dlg.Collection());
}

void RunAdminListButton(CAdminDlg2& dlg, Page page, ListButton button, HWND hPage) {
  if (hPage == nullptr) return;
  const bool login = page == Page::kLogin;
  switch (button) {
    case ListButton::kAdd:
      if (!login) AddManageCodeEntry(dlg, hPage);
      else if (dlg.onEditUserId) AddUserIdEntry(HostOf(dlg), hPage);
      break;
    case ListButton::kEdit:
      if (!login) EditManageCodeEntry(dlg, hPage);
      else if (dlg.onEditUserId) EditUserIdEntry(HostOf(dlg), hPage);
      break;
    case ListButton::kDelete:
      if (login) DeleteChosenUserIds(HostOf(dlg), hPage);
      else DeleteChosenCodes(dlg, hPage);
      break;
    case ListButton::kImport:
      if (login) ImportUserIds(HostOf(dlg), hPage);
      else ImportCodes(dlg, hPage);
      break;
    case ListButton::kExport:
      if (login) ExportUserIds(HostOf(dlg), hPage);
      else ExportCodes(dlg, hPage);
      break;
  }
}

}  // namespace fsmain::admin
