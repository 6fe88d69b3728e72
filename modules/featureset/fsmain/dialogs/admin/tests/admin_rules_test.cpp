// The Administrator Settings rules without a window, case by case.
#include <gtest/gtest.h>

#include <string>

#include "AdminRules.h"
#include "IdListFiles.h"
#include "printer_setup.h"

namespace fsmain::admin {
namespace {

// Feeds the administrator dialog's decision functions with fixed inputs and compares the answers
// with literal expected values. Most tests walk a local table of rows and name the failing row in
// the failure text. Failures go through EXPECT, so a wrong row is reported and the remaining ones
// still run. No test leaves state for another, but inside some of them the steps build on each
// other, as with the lock words and the header clicks. Message, caption and control numbers are
// written out, so renumbering one means changing its rows too.
TEST(AdminRules, TabsByModel) {
  // Two tabs are there in any case, and the optional ones follow from index 2, login before
  // accounting; -1 marks an absent tab. With both, login is 2 and accounting 3; without login,
  // accounting moves up to 2.
  const struct {
    bool login, accounting;
    int count, loginAt, accountingAt;
  } cases[] = {
      {false, false, 2, -1, -1},
      {false, true, 3, -1, 2},
      {true, false, 3, 2, -1},
      {true, true, 4, 2, 3},
  };
  for (const auto& c : cases) {
    const TabPlan plan = PlanTabs(c.login, c.accounting);
    EXPECT_EQ(plan.count, c.count) << c.login << c.accounting;
    EXPECT_EQ(plan.login, c.loginAt);
    EXPECT_EQ(plan.accounting, c.accountingAt);
  }
}

TEST(AdminRules, AccountIdLengths) {
  // The classic code takes exactly 4 or 7 digits, the new one 1 to 8. A message of 0 means
  // accepted. While typing, the new code still keeps an empty or nine-digit text that the full
  // check refuses with 988, but not "1b", whose letter no further typing could mend.
  const struct {
    const char* id;
    bool newCode;
    WORD message;
    bool keptWhileTyping;
  } cases[] = {
      {"1234", false, 0, true},      {"1234567", false, 0, true},    {"12345", false, 974, false},
      {"", false, 974, false},       {"12a4", false, 974, false},    {"12345678", false, 974, false},
      {"1", true, 0, true},          {"12345678", true, 0, true},    {"", true, 988, true},
      {"123456789", true, 988, true}, {"1b", true, 988, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + (c.newCode ? " new" : " classic"));
    EXPECT_EQ(CheckAccountId(c.id, c.newCode), c.message);
    EXPECT_EQ(KeepsTypedAccountId(c.id, c.newCode), c.keptWhileTyping);
  }
  EXPECT_EQ(AccountIdLimit(true), 8);
  EXPECT_EQ(AccountIdLimit(false), 7);
}

TEST(AdminRules, AccountModeAfterTheListEmpties) {
  // The members are in the order specific, list, prompt, so validate is list and prompt together.
  const AccountMode specific{true, false, false}, list{false, true, false}, prompt{false, false, true},
      validate{false, true, true};
  // Losing the list takes away its flag. With the new code a prompt flag survives, so {0,1,1}
  // becomes {0,0,1}; the classic code turns the same mode into specific. A list mode without
  // prompt has nothing left and becomes specific under both codes.
  const struct {
    AccountMode before;
    bool newCode;
    AccountMode after;
  } cases[] = {
      {list, false, specific},     {list, true, specific},  {validate, true, prompt}, {validate, false, specific},
      {prompt, true, prompt},      {specific, true, specific},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FallBackAccountMode(c.before, c.newCode), c.after)
        << c.before.specific << c.before.list << c.before.prompt << " new " << c.newCode;
  }
}

TEST(AdminRules, LoginTypingFilter) {
  // Kind 0 takes digits, kind 1 UTF-8 characters of one or two bytes, which puts the border
  // between U+07FF and U+0800. Empty text passes here because a field must be clearable while
  // typing; a missing name is CheckLogin's business.
  const struct {
    std::string text;
    int ext;
    bool accepted;
  } cases[] = {
      {"0123", 0, true},
      {"12a", 0, false},
      {"", 0, true},
      {"Jos\xC3\xA9", 1, true},             // U+00E9: two bytes
      {"\xDF\xBF", 1, true},                // U+07FF, the last two-byte character
      {"a\xE0\xA0\x80", 1, false},          // U+0800
      {"\xE6\x97\xA5\xE6\x9C\xAC", 1, false},
      {"\xF0\x9F\x98\x80", 1, false},       // four bytes
      {"name", 7, false},                   // an unknown kind is taken as numeric login
      {"123", 7, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidLoginText(c.text, c.ext), c.accepted) << c.text << " kind " << c.ext;
  }
}

TEST(AdminRules, LoginCheckOnLeavingAndOnOk) {
  // The longest accepted texts are 16 digits for the numeric login and 64 bytes for the name
  // login; the longer string of each pair is one past the limit.
  const std::string long64(64, 'n'), long65(65, 'n'), digits16(16, '1'), digits17(17, '1');
  // The name must not be empty, the password may be. A zero text means no problem; otherwise field
  // tells which control is at fault, 1508 for the name and 1061 for the password. Whether the
  // check runs on OK matters for the name login: an empty name gives caption 3432 on OK but 0 on
  // leaving the field, while the numeric name keeps caption 3402 on leaving.
  const struct {
    int ext;
    std::string name, password;
    bool onOk;
    WORD text, caption;
    int field;
  } cases[] = {
      {0, "1", "", true, 0, 0, 0},
      {0, digits16, digits16, true, 0, 0, 0},
      {0, "", "1", true, 3419, 3402, 1508},
      {0, digits17, "", false, 3419, 3402, 1508},
      {0, "12", digits17, true, 3421, 3420, 1061},
      {1, long64, long64, true, 0, 0, 0},
      {1, "", "", true, 3447, 3432, 1508},
      {1, "", "", false, 3447, 0, 1508},
      {1, long65, "", true, 3447, 3432, 1508},
      {1, "name", long65, false, 3421, 3420, 1061},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.size());
    const LoginProblem p = CheckLogin(c.ext, c.name, c.password, c.onOk);
    EXPECT_EQ(p.text, c.text);
    EXPECT_EQ(p.caption, c.caption);
    EXPECT_EQ(p.field, c.field);
  }
}

TEST(AdminRules, LocksNeedBothWords) {
  PRINTER_SETUP_BLOCK s{};
  s.lockFlags = kLocks[kLockDuplex].adminBit;
  EXPECT_FALSE(IsLockOn(s, kLockDuplex)) << "only the word at 16";
  s.guiLock = kLocks[kLockDuplex].lockBit;
  EXPECT_TRUE(IsLockOn(s, kLockDuplex));
  // A foreign bit in each word shows that SetLock changes just the lock's own bits instead of
  // writing the whole word.
  s.lockFlags |= 1u << 3;
  s.guiLock |= 1u << 9;
  SetLock(s, kLockDuplex, false);
  EXPECT_EQ(s.lockFlags, 1u << 3) << "the other bits stay";
  EXPECT_EQ(s.guiLock, 1u << 9);
  // One lock sits at different positions in the two words: security is bit 18 of lockFlags and bit
  // 6 of guiLock, so one mask cannot serve both.
  SetLock(s, kLockSecurity, true);
  EXPECT_EQ(s.lockFlags, (1u << 3) | (1u << 18));
  EXPECT_EQ(s.guiLock, (1u << 9) | (1u << 6));
  // An index below the table or equal to kLockCount, one past the last lock, counts as off.
  EXPECT_FALSE(IsLockOn(s, -1));
  EXPECT_FALSE(IsLockOn(s, kLockCount));
}

TEST(AdminRules, LockAvailability) {
  LockModel color;
  color.colorPrinter = true;
  LockModel mono;
  // Copied from the colour model before its own flag is set, so this is a colour printer run as
  // mono, unlike the plain mono model above.
  LockModel monoOnly = color;
  monoOnly.monochromeOnly = true;
  // Black and white: colour models only, not for PDF, not for a colour model run as mono.
  EXPECT_TRUE(BlackWhiteLockShown(color, 0, 0));
  EXPECT_FALSE(BlackWhiteLockShown(color, 0, 7));
  EXPECT_FALSE(BlackWhiteLockShown(mono, 0, 0));
  EXPECT_TRUE(BlackWhiteLockShown(monoOnly, 0, 1));
  // Running as mono does not hide the lock by itself; bit 10 in the flags does, as the line before
  // shows with the same model and no flags.
  EXPECT_FALSE(BlackWhiteLockShown(monoOnly, 1u << 10, 1));

  LockModel newLeanTone = color;
  newLeanTone.newLeanTone = true;
  LockModel uiType4 = color;
  uiType4.colorUiType = 4;
  // PDF refuses even the mono model, which is otherwise offered the lock. For colour models mode 2
  // offers it and mode 1 does not, except that colour type 4 is refused in mode 2 as well. Mode 3
  // leaves the choice to bit 6 of the flags.
  const struct {
    const char* what;
    LockModel model;
    BYTE pdl;
    WORD mode, flags;
    bool offered;
  } leanTone[] = {
      {"mono model", mono, 0, 0, 0, true},
      {"PDF", mono, 7, 0, 0, false},
      {"new LeanTone on PCL XL", newLeanTone, 0, 0, 0, false},
      {"new LeanTone on VPDL", newLeanTone, 3, 0, 0, true},
      {"colour type 4", uiType4, 0, 2, 0, false},
      {"colour model in black and white", color, 0, 2, 0, true},
      {"colour model in colour", color, 0, 1, 0, false},
      {"mode 3 with bit 6", color, 0, 3, 1u << 6, true},
      {"mode 3 without", color, 0, 3, 0, false},
  };
  for (const auto& c : leanTone) EXPECT_EQ(LeanToneLockAvailable(c.model, c.pdl, c.mode, c.flags), c.offered) << c.what;

  LockModel disk;
  EXPECT_FALSE(JobTabLockAvailable(disk));
  // A RAM disk counts only together with newXjrt, whereas a hard disk is enough alone.
  disk.ramDisk = true;
  EXPECT_FALSE(JobTabLockAvailable(disk));
  disk.newXjrt = true;
  EXPECT_TRUE(JobTabLockAvailable(disk));
  // Resetting the model drops ramDisk and newXjrt, so the next result rests on the hard disk
  // alone.
  disk = {};
  disk.hardDisk = true;
  EXPECT_TRUE(JobTabLockAvailable(disk));
  EXPECT_TRUE(SecurityLockShown(true, 0));
  EXPECT_FALSE(SecurityLockShown(true, 7));
  EXPECT_FALSE(SecurityLockShown(false, 0));
}

TEST(AdminRules, ColorDependentBits) {
  const WORD all = 0xF8;  // bits 3-7
  // Mode 2 sets 0x40 even if it was clear: for type 0, 0x88 loses 0x80, keeps 0x08 and gains 0x40,
  // giving 0x48. Type 5, and type 2 with continuous, end with 0x10 set where type 4 does not. In
  // the last row mode 0x8 | 2 acts as mode 2, so the higher bit of the mode must not disturb the
  // choice.
  const struct {
    int uiType;
    WORD mode;
    bool continuous;
    WORD before, after;
  } cases[] = {
      {2, 0, true, all, 0x80 | 0x10},        {4, 0, false, all, 0x80},      {6, 2, false, all, 0x80 | 0x40},
      {2, 1, false, all, all},               {5, 0, false, all, 0x80 | 0x10}, {5, 2, false, 0, 0x10 | 0x40},
      {0, 0, false, all, 0x38},              {0, 1, false, all, 0x38},      {0, 2, false, 0x88, 0x48},
      {0, 3, false, all, all},               {4, 0x8 | 2, false, 0, 0x40},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AdjustColorDependentBits(c.before, c.uiType, c.mode, c.continuous), c.after)
        << "type " << c.uiType << " mode " << c.mode;
  }
}

TEST(AdminRules, DescriptionCutAtACharacter) {
  const std::string ascii31(31, 'a');
  std::string dbcs16;
  for (int i = 0; i < 16; ++i) dbcs16 += "\x82\xA0";  // Shift-JIS hiragana A
  std::string dbcs15 = dbcs16.substr(0, 30);
  // The limit is 31 bytes, not characters. Sixteen double-byte characters are 32 bytes; cutting at
  // 31 would leave a lone lead byte, so the result is 30 bytes. The code page is what tells a lead
  // byte from a single character.
  const struct {
    const char* what;
    std::string text;
    UINT codePage;
    std::string cut;
  } cases[] = {
      {"31 single bytes stay", ascii31, 1252, ascii31},
      {"32 single bytes lose one", ascii31 + "b", 1252, ascii31},
      {"16 double-byte characters keep 15", dbcs16, 932, dbcs15},
      {"15 double-byte and two letters lose one letter", dbcs15 + "xy", 932, dbcs15 + "x"},
      {"a character across the end goes whole", "a" + dbcs16, 932, "a" + dbcs15},
  };
  for (const auto& c : cases) EXPECT_EQ(CutDescription(c.text, 31, c.codePage), c.cut) << c.what;
}

TEST(AdminRules, GeneralPageValues) {
  // The second flag matters only when the first is on: off gives 0, on gives 1 or 2.
  EXPECT_EQ(TabOptionsValue(false, true), 0u);
  EXPECT_EQ(TabOptionsValue(true, false), 1u);
  EXPECT_EQ(TabOptionsValue(true, true), 2u);
  // login, job accounting with panel, management codes, front panel
  EXPECT_TRUE(PanelGroupShown(true, false, false, true));
  EXPECT_FALSE(PanelGroupShown(true, false, true, false));
  // With management codes and no login, the accounting flag decides and the front panel is
  // ignored; in the other rows the result equals the front-panel flag.
  EXPECT_TRUE(PanelGroupShown(false, true, true, false));
  EXPECT_FALSE(PanelGroupShown(false, false, true, true));
  EXPECT_TRUE(PanelGroupShown(false, false, false, true));
  EXPECT_FALSE(PanelGroupShown(false, false, false, false));
  EXPECT_EQ(DropTrailingColon(u"Job Accounting:", u':'), u"Job Accounting");
  // The caller names the colon, since some languages use the full-width U+FF1A instead of the
  // ASCII one.
  EXPECT_EQ(DropTrailingColon(u"Kontoabrechnung\uFF1A", u'\uFF1A'), u"Kontoabrechnung");
  EXPECT_EQ(DropTrailingColon(u"No colon", u':'), u"No colon");
  EXPECT_EQ(DropTrailingColon(u"", u':'), u"");
}

TEST(AdminRules, NewPasswordTypedTwice) {
  // Accepted lengths run from 4 to 16, and the comparison is case-sensitive. Two empty fields mean
  // no new password, which is kept apart from a confirmation without a password.
  const struct {
    const char* typed;
    const char* confirmation;
    NewPassword result;
  } cases[] = {
      {"abcd", "abcd", NewPassword::kAccepted},
      {"abcdefghijklmnop", "abcdefghijklmnop", NewPassword::kAccepted},
      {"abc", "abc", NewPassword::kWrongLength},
      {"abcdefghijklmnopq", "abcdefghijklmnopq", NewPassword::kWrongLength},
      {"Secret", "secret", NewPassword::kMismatch},
      {"", "", NewPassword::kNone},
      {"", "abcd", NewPassword::kConfirmationOnly},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckNewPassword(c.typed, c.confirmation), c.result) << c.typed;
  // A null password means none even with a confirmation, unlike the empty string in the last row.
  EXPECT_EQ(CheckNewPassword(nullptr, "x"), NewPassword::kNone);
}

TEST(AdminRules, ListSortByHeaderAndStoredCode) {
  // Clicks on the headers: {column clicked, its direction after, code after}.
  const struct {
    int column;
    int direction;
    DWORD code;
  } clicks[] = {{0, 1, 0}, {0, 2, 1}, {1, 1, 2}, {1, 2, 3}, {0, 1, 0}, {1, 1, 2}};
  ListSort sort;
  EXPECT_EQ(sort.column, -1) << "unsorted until a header is clicked";
  for (const auto& c : clicks) {
    sort = ClickColumn(sort, c.column);
    EXPECT_EQ(sort.directions[c.column], c.direction) << c.code;
    EXPECT_EQ(sort.code, c.code);
    EXPECT_EQ(sort.descending(), c.direction == 2);
  }
  EXPECT_EQ(ClickColumn(sort, 2).code, sort.code) << "no third column";
  for (DWORD code : {0u, 1u, 2u, 3u}) {
    const ListSort stored = SortFromCode(code);
    EXPECT_EQ(stored.column, static_cast<int>(code / 2));
    EXPECT_EQ(stored.descending(), (code & 1) != 0);
    EXPECT_EQ(stored.code, code);
  }
  // A code past 3 yields the unsorted state. Its code is 0, the same as column 0 ascending, so
  // column is what tells the two apart.
  EXPECT_EQ(SortFromCode(4).column, -1);
  EXPECT_EQ(SortFromCode(0xFFFFFFFF).code, 0u);
}

TEST(AdminRules, SortedOrderKeepsEqualKeysInListOrder) {
  const auto compare = [](std::string_view a, std::string_view b) { return CompareUserIdTexts(a, b, false, 1252); };
  const std::vector<std::string> keys = {"bob", "Alice", "carol", "alice", "Bob"};
  EXPECT_EQ(SortedOrder(keys, false, compare), (std::vector<size_t>{1, 3, 0, 4, 2}));
  // Descending is not the ascending result reversed: that would be 2, 4, 0, 3, 1. Equal keys such
  // as "bob" and "Bob" stay in list order, 0 before 4, in both directions.
  EXPECT_EQ(SortedOrder(keys, true, compare), (std::vector<size_t>{2, 0, 4, 1, 3}));
  EXPECT_TRUE(SortedOrder({}, false, compare).empty());
}

}  // namespace
}  // namespace fsmain::admin
