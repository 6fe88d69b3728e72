// The account-ID and login fields as the Job Accounting and User Login pages and the client
// dialog share them: the filters that run on every change of a field and the check of the
// account ID on OK. The fields hold text in the system code page; what a filter keeps is the
// last text that passed it, which comes back when a typed change does not pass.
#pragma once

#include <string>
#include <string_view>

#include "AdminRules.h"
#include "BaseDlg.h"
#include "platform/types.h"

namespace fsmain::admin {

// A field's text as the system code page gives it, at most `limit` bytes.
std::string ReadFieldText(HWND hDlg, int id, int limit);

// Puts `text` into the field with *guard set, so that the change it makes is not typing.
void PutFieldText(HWND hDlg, int id, const std::string& text, bool* guard);

// After a change of a login field (user ID, user name or password): a text that passes the
// kind's typing filter becomes *last (true); otherwise *last comes back with the caret one place
// before where it was (false). A kept text that fails the filter itself (a stored value of
// another kind of login) comes back empty, so that the field does not stay stuck on it.
// `passes` is the filter: IsValidLoginText unless the caller refuses more.
using LoginTextFilter = bool (*)(std::string_view utf8, int extUserLogin);
bool FilterLoginField(HWND hDlg, int id, int extUserLogin, std::string* last, bool* guard,
                      LoginTextFilter passes = &IsValidLoginText);

// After a change of an account-ID field: a text with anything but digits (only pasting gets
// one there) empties the field and focuses it, and *last stays (false); a text of digits becomes
// *last when KeepsTypedAccountId says so (true).
bool FilterAccountIdField(HWND hDlg, int id, bool newManagementCode, std::string* last, bool* guard);

// The account ID on OK: a text with anything but digits puts *last back and counts as empty;
// an ID that fails CheckAccountId gives its message under "Account ID", selects the field and
// focuses it (false). A passing ID becomes *last (true).
bool CheckAccountIdField(BaseDlg& dlg, HWND hDlg, int id, bool newManagementCode, std::string* last, bool* guard);

}  // namespace fsmain::admin
