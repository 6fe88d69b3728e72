// The rules of the user-ID list's entries and the list files of the user-ID and account-ID
// lists. Both lists have a record form (files the dialogs offer as *.qvc and *.txt) and a
// comma-separated form (*.csv); the form follows the chosen name: "csv" after the last dot,
// exactly so, picks the comma-separated one.
//
// A list file is outside input. The readers parse the whole file in memory and hand back a
// new list only when every byte of it is valid, so a caller replaces its list all at once or
// not at all. The count of a file is checked against the list's limit before any entry is
// read. The writers go through a temporary file that is renamed over the target once
// complete and readable by its owner only, since both forms carry the passwords.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lists/CUserIdList.h"
#include "lists/ListText.h"
#include "lists/ManageCodeList.h"
#include "platform/types.h"

namespace fsmain::admin {

enum LIST_FILE_RESULT { LIST_FILE_OK = 0, LIST_FILE_INVALID = 1, LIST_FILE_TOO_MANY = 2 };

using UserIdEntries = std::vector<qv::lists::CUserIdList::Entry>;

// ---- entry rules of the user-ID list

// "ExtUserLogin" 0: digits only; 1: 7-bit bytes other than DEL; any other kind refuses every
// non-empty text. The empty text passes (lengths are checked by each caller).
bool IsValidUserIdText(std::string_view text, int extUserLogin);
// Longest user ID or password: 64 for login user names, 16 otherwise.
size_t UserIdTextLimit(int extUserLogin);
// "NumJobAccount", 0 meaning 100.
DWORD GetUserIdLimit(WORD numJobAccount);
// The list view's order: both texts (at most 128 bytes) with A to Z lowered through the code
// page, compared as unsigned bytes; negated when descending.
int CompareUserIdTexts(std::string_view a, std::string_view b, bool descending, UINT codePage);

// What the list does with an entry typed in the Add/Edit dialog.
enum class UserIdAddOutcome {
  kAppend,           // new user ID, free user name
  kAskReplace,       // the user ID exists and the name is free (or its own): ask, then replace in place
  kIdAndNameTaken,   // the user ID exists and another entry has the name: tell and add again
  kNameTaken,        // new user ID whose user name another entry has (letter case aside)
};
UserIdAddOutcome DecideUserIdAdd(qv::lists::CUserIdList& list, const std::string& userId, const std::string& userName);

enum class UserIdEditOutcome {
  kChange,           // the entry takes the new texts
  kAskTakeOver,      // another entry has the new user ID: ask, then the edited entry replaces it
  kIdAndNameTaken,   // another entry has the new user ID and a third the name
  kNameTaken,        // another entry has the new user name
};
UserIdEditOutcome DecideUserIdEdit(qv::lists::CUserIdList& list, const std::string& previousId,
                                   const std::string& previousName, const std::string& userId,
                                   const std::string& userName);

// ---- list files

struct ListFileRules {
  DWORD limit = 100;
  int extUserLogin = 0;
  UINT codePage = 0;
};

// True when the characters after the name's last dot are exactly "csv".
bool IsCsvListName(const WCHAR* path);

std::string FormatUserIdRecords(const UserIdEntries& list);
LIST_FILE_RESULT ParseUserIdRecords(std::string_view bytes, const ListFileRules& rules, UserIdEntries* list);
std::string FormatUserIdCsv(const UserIdEntries& list, const qv::lists::ListCsvHeader& header, UINT codePage);
LIST_FILE_RESULT ParseUserIdCsv(std::string_view bytes, const ListFileRules& rules, UserIdEntries* list);

std::string FormatManageCodeRecords(const qv::lists::ManageCodeList& list);
LIST_FILE_RESULT ParseManageCodeRecords(std::string_view bytes, const ListFileRules& rules,
                                        qv::lists::ManageCodeList* list);
std::string FormatManageCodeCsv(const qv::lists::ManageCodeList& list, const qv::lists::ListCsvHeader& header,
                                UINT codePage);
LIST_FILE_RESULT ParseManageCodeCsv(std::string_view bytes, const ListFileRules& rules,
                                    qv::lists::ManageCodeList* list);

// The files themselves, in the form the name picks. An import leaves *list alone unless the
// result is LIST_FILE_OK; a file that cannot be read is LIST_FILE_INVALID.
LIST_FILE_RESULT ImportUserIdList(const WCHAR* path, const ListFileRules& rules, UserIdEntries* list);
LIST_FILE_RESULT ImportManageCodeList(const WCHAR* path, const ListFileRules& rules, qv::lists::ManageCodeList* list);
// False, the target unchanged, when the file cannot be written or the target is read-only.
bool ExportUserIdList(const WCHAR* path, const UserIdEntries& list, const qv::lists::ListCsvHeader& header,
                      UINT codePage);
bool ExportManageCodeList(const WCHAR* path, const qv::lists::ManageCodeList& list,
                          const qv::lists::ListCsvHeader& header, UINT codePage);

}  // namespace fsmain::admin
