// The rules of the Administrator Settings dialog that need no window: which tabs it has, the
// bits it keeps in the setup block, the checks of account IDs and login texts, the account
// mode after the list empties, the lock rules and the colour bits a black-and-white lock forces.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"
#include "printer_setup.h"

namespace fsmain::admin {

// Bits of the setup block's administrator word (offset 16).
inline constexpr DWORD kAccountingOn = 1u << 2;
inline constexpr DWORD kPanelMessage = 1u << 3;
inline constexpr DWORD kAccountPrompt = 1u << 4;
inline constexpr DWORD kSendCount = 1u << 6;
inline constexpr DWORD kBlackWhiteLock = 1u << 7;
inline constexpr int kTabOptionsShift = 8;
inline constexpr DWORD kTabOptionsMask = 3u << kTabOptionsShift;
inline constexpr DWORD kQuickPrintDefault = 1u << 10;
inline constexpr DWORD kAssociateProfiles = 1u << 11;
inline constexpr DWORD kHideEditControl = 1u << 13;
inline constexpr DWORD kPagesPerSheetLock = 1u << 15;
inline constexpr DWORD kSendApplicationName = 1u << 21;

// The seven locks, in the order of their boxes on the Lock Settings page.
enum LockIndex { kLockBlackWhite, kLockLeanTone, kLockDuplex, kLockPagesPerSheet, kLockProfile, kLockJobTab, kLockSecurity, kLockCount };
struct LockRow {
  int box;
  WORD text;
  DWORD adminBit;  // in the word at offset 16
  DWORD lockBit;   // in its repeat at offset 1920
};
inline constexpr LockRow kLocks[kLockCount] = {
    {5129, 6428, 1u << 7, 1u << 0},  {5130, 8951, 1u << 19, 1u << 1}, {5131, 8952, 1u << 14, 1u << 2},
    {5132, 8953, 1u << 15, 1u << 3}, {5133, 8954, 1u << 17, 1u << 4}, {5134, 8955, 1u << 16, 1u << 5},
    {5135, 8391, 1u << 18, 1u << 6},
};
// A lock is on only when both of its bits are set.
bool IsLockOn(const PRINTER_SETUP_BLOCK& setup, int lock);
void SetLock(PRINTER_SETUP_BLOCK& setup, int lock, bool on);

// Tab positions of the pages; -1 for a page the model does not have.
struct TabPlan {
  int count = 2;
  int login = -1;
  int accounting = -1;
};
TabPlan PlanTabs(bool userLoginSupport, bool accountingSupport);

// Account IDs: digits only; 1 to 8 of them with the new management codes, else exactly 4 or 7.
bool AllDigits(std::string_view text);
// 0 when the ID passes, else the text id of the message (974 or 988).
WORD CheckAccountId(std::string_view id, bool newManagementCode);
// Whether a digit-only text typed into the field becomes the last accepted ID.
bool KeepsTypedAccountId(std::string_view digits, bool newManagementCode);
inline int AccountIdLimit(bool newManagementCode) { return newManagementCode ? 8 : 7; }

// The modes of job accounting, as the setup block keeps them.
struct AccountMode {
  bool specific = false;
  bool list = false;
  bool prompt = false;
  bool operator==(const AccountMode&) const = default;
};
// The mode after the account-ID list has become empty.
AccountMode FallBackAccountMode(AccountMode mode, bool newManagementCode);

// The typing filter of the login fields (UTF-8): digits only for numeric login (0), no
// character of three or more UTF-8 bytes for login by name (1); any other kind takes nothing.
bool HasOnlyShortUtf8(std::string_view utf8);
bool IsValidLoginText(std::string_view utf8, int extUserLogin);
inline int LoginFieldLimit(int extUserLogin) { return extUserLogin == 1 ? 64 : 16; }

// The check of the specific login when the page is left or OK is pressed: 0 when it passes,
// else the message and caption ids and the field to put the focus in (1508 name, 1061 password).
// A caption id of 0 stands for the User Login tab's caption.
struct LoginProblem {
  WORD text = 0;
  WORD caption = 0;
  int field = 0;
};
LoginProblem CheckLogin(int extUserLogin, std::string_view name, std::string_view password, bool onOk);

// Tab options (bits 8-9): 0 no Quick Print tab, 1 shown, 2 shown and the other tabs hidden.
DWORD TabOptionsValue(bool showQuickPrint, bool hideOtherTabs);

// Whether the operation-panel group of the General page is shown.
bool PanelGroupShown(bool userLoginSupport, bool jobAccountAndPanel, bool manageCodeSupport, bool frontPanelSupport);

// The model facts behind the locks.
struct LockModel {
  bool colorPrinter = false;
  bool monochromeOnly = false;
  bool duplex = false;
  bool hardDisk = false;
  bool ramDisk = false;
  bool newXjrt = false;
  bool newLeanTone = false;
  bool colorLeanToneOnOff = false;
  int colorUiType = 0;
};
LockModel ReadLockModel(const BYTE* baseFeatures);
bool BlackWhiteLockShown(const LockModel& model, DWORD installedOptions, BYTE pdl);
// colorMode and colorModeFlags: the words at 408 and 428 of the main section.
bool LeanToneLockAvailable(const LockModel& model, BYTE pdl, WORD colorMode, WORD colorModeFlags);
bool JobTabLockAvailable(const LockModel& model);
bool SecurityLockShown(bool securePrintInstalled, BYTE pdl);

// The colour-dependent bits (word 428) for the colour mode in bits 0-2 of `colorMode`.
WORD AdjustColorDependentBits(WORD bits, int colorUiType, WORD colorMode, bool defContinuousToneOn);

// A description in `codePage`, cut to at most `limit` bytes at a character boundary: a
// two-byte character that would be split goes whole.
std::string CutDescription(std::string_view narrow, size_t limit, UINT codePage);

// A new password typed twice: accepted with 4 to 16 bytes the same in both fields (compared in
// time that does not depend on where they differ).
enum class NewPassword { kAccepted, kNone, kConfirmationOnly, kWrongLength, kMismatch };
NewPassword CheckNewPassword(const char* typed, const char* confirmation);

// A caption without its trailing colon: the last ':' or else the language's own colon.
std::u16string DropTrailingColon(std::u16string text, char16_t languageColon);

// The sort of the user-ID list's view: for each of its two columns a direction (0 not yet
// sorted, 1 ascending, 2 descending), the column it is sorted by (-1 none) and the code kept as
// "JwUserIDSortInfo": twice the column, plus one when descending.
struct ListSort {
  int directions[2] = {0, 0};
  int column = -1;
  DWORD code = 0;
  bool descending() const { return column >= 0 && directions[column] == 2; }
};
// A click on a column's header: an ascending column turns descending, any other ascending.
ListSort ClickColumn(ListSort sort, int column);
// The sort a stored code names; codes above 3 name none.
ListSort SortFromCode(DWORD code);
// The rows of a view in sorted order: positions into `keys`, ordered by `compare` (negative,
// zero, positive), equal keys in list order, the order turned round when descending.
std::vector<size_t> SortedOrder(const std::vector<std::string>& keys, bool descending,
                                const std::function<int(std::string_view, std::string_view)>& compare);

}  // namespace fsmain::admin
