// The management-code and login prompt: the typed code's rules, the code list form, the login
// checks and the registration, the forms by language, and Cancel leaving the setup block as
// it was.
#include <cstring>
#include <string>
#include <vector>

#include "doc_event_fixture.h"
#include "lists/CUserIdList.h"
#include "lists/ManageCodeList.h"
#include "platform/commctrl.h"
#include "platform/config.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "platform/ui_driver.h"
#include "prompts/CManageCodePromptDlg.h"

namespace uitest {
namespace {

namespace ui = qv::platform::ui;
using Dlg = CManageCodePromptDlg;

// What one run of the prompt showed and answered.
struct Outcome {
  // IDOK or IDCANCEL as DoModal returned it.
  INT_PTR result = 0;
  WORD templateId = 0;
  std::vector<std::u16string> messages;  // the warnings' texts, in order
  // Taken while the dialog is open, since its window text cannot be read after DoModal has
  // returned.
  std::u16string caption;
};

class ManageCodePromptTest : public DocEventTest {
 protected:
  // The demo model asks for 8-digit codes; these tests are about the classic prompt unless a
  // test says otherwise.
  std::string EditModel(std::string text) override {
    const std::string key = "SupportNewManagementCode=1";
    const size_t at = text.find(key);
    // Turns the new codes off in the model text unless a subclass wants them. Text without the key
    // passes through unchanged.
    if (at != std::string::npos && !newCodes_) text.replace(at, key.size(), "SupportNewManagementCode=0");
    return AddToSection(text, "[BASE_FEATURES]", extLogin_);
  }
  void SetUp() override {
    DocEventTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it is tested here before the
    // setup block is touched.
    if (HasFatalFailure()) return;
    qv::platform::ClearShownMessageBoxes();
    // A well-formed old code that no test types. Finding it afterwards proves that the prompt
    // wrote nothing.
    std::strcpy(SetupBlock()->jobAccountingCode, "5555");
  }
  void TearDown() override {
    // Drops a script that was never used; it refers to local variables of a Run that has already
    // ended.
    ui::ResetModalScript();
    DocEventTest::TearDown();
  }

  // Job accounting with the code typed at print time; validated against the list when asked.
  void TypedCode(bool validate = false) {
    // Bit 2 turns accounting on and bit 4 makes the user type the code. The list tests set bit 2
    // alone, and the prompt then offers the stored codes to pick from. Bits are only added here,
    // so they stay set for later runs in the same test.
    SetupBlock()->lockFlags |= (1u << 2) | (1u << 4);
    // With a typed code this asks for a check against the stored list; without bit 4 the same
    // field asks for the list form.
    SetupBlock()->jobAccountingList = validate ? 1 : 0;
  }
  // The classic and the new codes are kept as separate families, so newFamily has to match the
  // dialog class under test. An empty vector stores a list with a count of 0. The assertion leaves
  // only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void StoreCodes(const std::vector<std::string>& codes, bool newFamily = false) {
    qv::lists::ManageCodeList list;
    for (const std::string& c : codes) list.push_back({c, "desc " + c});
    qv::lists::PrinterDataListValues store(Data());
    ASSERT_TRUE(qv::lists::SaveManageCodeList(
        store, newFamily ? qv::lists::ManageCodeFamily::kNew : qv::lists::ManageCodeFamily::kClassic, list));
  }
  // The tests use three combinations: 1, 0, 1 asks for a login without checking it, 1, 1, 1 checks
  // it against the stored user list, and 1, 1, 0 registers a new user in that list.
  void SetLogin(BYTE on, BYTE list, BYTE prompt) {
    SetupBlock()->userLoginFlags[0] = on;
    SetupBlock()->userLoginFlags[1] = list;
    SetupBlock()->userLoginFlags[2] = prompt;
  }

  // Runs one prompt from start to end. The script is set before DoModal because DoModal does not
  // return until the dialog closes. When OK is refused and act returns with the dialog still open,
  // the tests count on the run ending as IDCANCEL. Message boxes pile up across runs, so a test
  // that runs the prompt twice has to clear them in between.
  template <class D = Dlg>
  Outcome Run(const std::function<void(HWND)>& act) {
    Outcome out;
    // Captures by reference are fine here: out and act both live until DoModal has returned.
    ui::WhenModal([&](HWND dialog) {
      out.caption = ui::TextOf(dialog);
      act(dialog);
    });
    D dlg;
    out.result = dlg.DoModal(nullptr, PromptTemplates(), Data());
    out.templateId = dlg.TemplateId();
    for (const auto& m : qv::platform::ShownMessageBoxes()) out.messages.push_back(m.text);
    return out;
  }
  static void Ok(HWND dialog) { ui::PressButton(GetDlgItem(dialog, IDOK)); }

  // Both fields go into the model text during SetUp, so a subclass has to set them before it calls
  // the SetUp of this class.
  bool newCodes_ = false;
  std::string extLogin_ = "ExtUserLogin=0";
};

// Fetches a message by its number from the printer data's own strings, so the tests compare which
// message was shown and do not depend on its wording. The buffer has one zeroed element more than
// the length passed, which keeps the result terminated.
std::u16string Text(CApiPrinterData* pd, WORD id) {
  WCHAR buf[401] = {};
  BYTE kind = 0;
  pd->GetString(id, buf, 400, &kind, false, 0);
  return buf;
}

TEST_F(ManageCodePromptTest, TypedCodesOfFourOrSevenDigitsPassAndOthersAreRefused) {
  struct Case {
    const char16_t* typed;
    bool typedByKeys;  // else pasted into the field whole
    INT_PTR result;
    const char* code;  // the setup block's code afterwards
    WORD message;      // 0: none
    const char* why;
  };
  const Case cases[] = {
      {u"1234", true, IDOK, "1234", 0, "four digits"},
      {u"1234567", true, IDOK, "1234567", 0, "seven digits"},
      {u"12345", true, IDCANCEL, "5555", 974, "five digits; the prompt stays open, Cancel keeps the old code"},
      {u"12a4", false, IDCANCEL, "5555", 974, "a pasted letter empties the field"},
      {u"", true, IDCANCEL, "5555", 974, "nothing typed"},
  };
  TypedCode();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    qv::platform::ClearShownMessageBoxes();
    // A case that passes overwrites the code, so the old one is put back before each run.
    std::strcpy(SetupBlock()->jobAccountingCode, "5555");
    std::u16string fieldAfter;
    const Outcome out = Run([&](HWND dialog) {
      HWND edit = GetDlgItem(dialog, Dlg::kCodeEdit);
      // Empties whatever the dialog filled in, so that only the case's own text is judged.
      SetWindowTextW(edit, u"");
      // Typed keys go through the field one by one and can be refused there. Setting the text puts
      // it in whole, so the letter in 12a4 gets as far as OK. That text has an accepted length of
      // four, so only the digit check can refuse it.
      if (c.typedByKeys) {
        ui::TypeText(edit, c.typed);
      } else {
        SetWindowTextW(edit, c.typed);
      }
      Ok(dialog);
      // Read inside the script, after OK was refused and before the dialog is gone.
      fieldAfter = ui::TextOf(edit);
    });
    EXPECT_EQ(out.result, c.result);
    EXPECT_STREQ(SetupBlock()->jobAccountingCode, c.code);
    if (c.message != 0) {
      ASSERT_EQ(out.messages.size(), 1u);
      EXPECT_EQ(out.messages[0], Text(Data(), c.message));
    } else {
      EXPECT_TRUE(out.messages.empty());
    }
    if (!c.typedByKeys) {
      EXPECT_EQ(fieldAfter, u"");
    }
  }
}

TEST_F(ManageCodePromptTest, TheTypedFormIsTheVistaFormOfEnglishAndHidesTheLoginRows) {
  TypedCode();
  // Both start as the opposite of what is expected, so a script that never ran cannot pass.
  bool loginShown = true, codeShown = false;
  std::u16string label;
  const Outcome out = Run([&](HWND dialog) {
    loginShown = IsWindowVisible(GetDlgItem(dialog, Dlg::kLoginEdit));
    codeShown = IsWindowVisible(GetDlgItem(dialog, Dlg::kCodeEdit));
    label = ui::TextOf(GetDlgItem(dialog, Dlg::kCodeLabel));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, Dlg::kCodeEdit)) << "typing goes into the code field";
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  // The same form that ChooseTemplate gives for 0x409 without a list.
  EXPECT_EQ(out.templateId, 153);
  EXPECT_EQ(out.caption, u"Print Options");
  EXPECT_EQ(label, u"Job Accounting ID:");
  EXPECT_FALSE(loginShown);
  EXPECT_TRUE(codeShown);
}

TEST_F(ManageCodePromptTest, AValidatedCodeMustBeOneOfTheList) {
  ASSERT_NO_FATAL_FAILURE(StoreCodes({"1234", "7654321"}));
  TypedCode(true);
  const Outcome listed = Run([](HWND d) {
    ui::TypeText(GetDlgItem(d, Dlg::kCodeEdit), u"7654321");
    // Sets the whole text again after typing, so the code that OK reads does not depend on what
    // the field held before the keys.
    SetWindowTextW(GetDlgItem(d, Dlg::kCodeEdit), u"7654321");
    Ok(d);
  });
  EXPECT_EQ(listed.result, IDOK);
  EXPECT_STREQ(SetupBlock()->jobAccountingCode, "7654321");
  qv::platform::ClearShownMessageBoxes();
  const Outcome unlisted = Run([](HWND d) {
    // Four digits are well formed, so only the lookup in the list can refuse them, and message 941
    // appears instead of 974.
    SetWindowTextW(GetDlgItem(d, Dlg::kCodeEdit), u"4321");
    Ok(d);
  });
  EXPECT_EQ(unlisted.result, IDCANCEL);
  ASSERT_EQ(unlisted.messages.size(), 1u);
  EXPECT_EQ(unlisted.messages[0], Text(Data(), 941));
}

TEST_F(ManageCodePromptTest, TheListFormKeepsOkDisabledUntilOneRowIsChosen) {
  ASSERT_NO_FATAL_FAILURE(StoreCodes({"1111", "2222222", "3333"}));
  // Bit 4 stays clear, which together with jobAccountingList selects the list form.
  SetupBlock()->lockFlags |= 1u << 2;
  SetupBlock()->jobAccountingList = 1;
  std::vector<std::u16string> rows;
  bool okAtStart = true, okAfter = false;
  const Outcome out = Run([&](HWND d) {
    HWND list = GetDlgItem(d, Dlg::kCodeList);
    rows = ui::ItemTexts(list);
    okAtStart = IsWindowEnabled(GetDlgItem(d, IDOK));
    // Rows count from 0, so this picks 2222222, the seven-digit code; OK becomes usable only now.
    ASSERT_TRUE(ui::Select(list, 1));
    okAfter = IsWindowEnabled(GetDlgItem(d, IDOK));
    Ok(d);
  });
  EXPECT_EQ(out.templateId, 157);
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"1111", u"2222222", u"3333"}));
  EXPECT_FALSE(okAtStart);
  EXPECT_TRUE(okAfter);
  EXPECT_EQ(out.result, IDOK);
  EXPECT_STREQ(SetupBlock()->jobAccountingCode, "2222222");
}

TEST_F(ManageCodePromptTest, CancelInTheListFormAfterARowWasChosenKeepsTheOldCode) {
  ASSERT_NO_FATAL_FAILURE(StoreCodes({"1111", "2222"}));
  SetupBlock()->lockFlags |= 1u << 2;
  SetupBlock()->jobAccountingList = 1;
  const Outcome out = Run([](HWND d) {
    // Choosing a row must not write 1111 into the setup block; the code is taken over on OK alone.
    ASSERT_TRUE(ui::Select(GetDlgItem(d, Dlg::kCodeList), 0));
    SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(out.result, IDCANCEL);
  EXPECT_STREQ(SetupBlock()->jobAccountingCode, "5555");
}

TEST_F(ManageCodePromptTest, PickingFromAListThatCannotBeReadAsksForATypedCode) {
  struct Case {
    bool storeEmptyList;
    const char* why;
  };
  // The order matters because both cases share one fixture: the empty list stored for the second
  // would still be there if it ran first.
  for (const Case c : {Case{false, "no list at all"}, Case{true, "a stored count of 0"}}) {
    SCOPED_TRACE(c.why);
    if (c.storeEmptyList) {
      ASSERT_NO_FATAL_FAILURE(StoreCodes({}));
    }
    SetupBlock()->lockFlags |= 1u << 2;
    SetupBlock()->jobAccountingList = 1;
    const Outcome out = Run([](HWND d) {
      // This code is stored nowhere, so its acceptance shows that a list which cannot be read is
      // not used for checking either.
      SetWindowTextW(GetDlgItem(d, Dlg::kCodeEdit), u"1234567");
      Ok(d);
    });
    EXPECT_EQ(out.templateId, 153) << "the code-and-login form";
    EXPECT_EQ(out.result, IDOK) << "OK stays usable";
    EXPECT_STREQ(SetupBlock()->jobAccountingCode, "1234567");
  }
}

TEST_F(ManageCodePromptTest, TheFormsFollowTheLanguage) {
  struct Case {
    WORD language;
    bool list;
    bool vista;
    WORD form;
  };
  // The whole language number counts, not just its primary part: 0x0C0C and 0x040C are both French
  // but give 110 and 153, and 0x0816 and 0x0416 are both Portuguese but give 120 and 157. Without
  // Vista, 0x409 falls back to 110 for typing and 120 for the list.
  const Case cases[] = {
      {0x40D, false, true, 105}, {0x401, true, true, 168},  {0x411, false, true, 106}, {0x411, true, true, 121},
      {0x412, false, true, 107}, {0x412, true, true, 122},  {192, false, true, 108},   {192, true, true, 124},
      {193, false, true, 109},   {193, true, true, 123},    {0x409, false, true, 153}, {0x409, true, true, 157},
      {0x409, false, false, 110}, {0x409, true, false, 120}, {0x0C0C, false, true, 110}, {0x040C, false, true, 153},
      {0x0816, true, true, 120}, {0x0416, true, true, 157}, {0x419, false, true, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(Dlg::ChooseTemplate(c.language, c.list, c.vista), c.form);
  }
}

TEST_F(ManageCodePromptTest, HebrewTypesTheCodeInForm105AtFullWidth) {
  TypedCode();
  SetupBlock()->uiLanguageFixed = 1;
  SetupBlock()->uiLanguage = 0x40D;
  RECT hebrew{}, english{};
  // The window exists only while the script runs, so its size is measured there and the prompt is
  // then cancelled.
  Run([&](HWND d) {
    GetWindowRect(d, &hebrew);
    SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
  });
  SetupBlock()->uiLanguage = 0x409;
  const Outcome out = Run([&](HWND d) {
    GetWindowRect(d, &english);
    SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(out.templateId, 153);
  // Comparing two widths keeps the check independent of how wide the forms are in themselves.
  EXPECT_EQ((hebrew.right - hebrew.left) - (english.right - english.left), 120) << "only the other forms narrow";
}

// ---- the login

TEST_F(ManageCodePromptTest, ShortLoginsTakeDigitsOnlyAndAtMostSixteen) {
  SetLogin(1, 0, 1);
  std::u16string afterLetter, afterLong;
  const Outcome out = Run([&](HWND d) {
    HWND id = GetDlgItem(d, Dlg::kLoginEdit);
    ui::TypeText(id, u"12");
    ui::TypeText(id, u"x");
    afterLetter = ui::TextOf(id);
    // Emptied first so that the limit is counted from nothing: of the seventeen digits typed next,
    // the last 7 is dropped.
    SetWindowTextW(id, u"");
    ui::TypeText(id, u"12345678901234567");
    afterLong = ui::TextOf(id);
    ui::TypeText(GetDlgItem(d, Dlg::kPasswordEdit), u"42");
    Ok(d);
  });
  EXPECT_EQ(afterLetter, u"12");
  EXPECT_EQ(afterLong, u"1234567890123456");
  EXPECT_EQ(out.result, IDOK);
  EXPECT_STREQ(SetupBlock()->userLoginName, "1234567890123456");
  EXPECT_STREQ(SetupBlock()->userLoginPassword, "42");
}

TEST_F(ManageCodePromptTest, ValidatingTheLoginChecksTheListAndThePassword) {
  {
    // The list is saved in its own scope, so the prompt has to read it back from the printer data.
    qv::lists::PrinterDataListValues store(Data());
    qv::lists::CUserIdList list;
    list.Add({"1001", "77", "someone"});
    ASSERT_TRUE(list.Save(store));
  }
  SetLogin(1, 1, 1);
  struct Case {
    const char16_t* id;
    const char16_t* password;
    INT_PTR result;
    WORD message;
  };
  // The empty ID gets its own message, 3419, so it is caught before the lookup, which would give
  // 3423 for an unknown ID. A wrong password and an empty one both give 3424.
  const Case cases[] = {
      {u"1001", u"76", IDCANCEL, 3424},
      {u"1001", u"", IDCANCEL, 3424},
      {u"2002", u"77", IDCANCEL, 3423},
      {u"", u"77", IDCANCEL, 3419},
      {u"1001", u"77", IDOK, 0},
  };
  // The list saved by one user is checked the same for every user who prints.
  for (const char16_t* user : {u"tester", u"another user"}) {
    for (const Case& c : cases) {
      // The user name belongs to the shared platform configuration and not to the fixture, so it
      // is set back to tester at the end; the registration test expects that name.
      qv::platform::Config().userName = user;
      SCOPED_TRACE(qv::Utf8FromU16(user) + ": " + qv::Utf8FromU16(c.id) + "/" + qv::Utf8FromU16(c.password));
      qv::platform::ClearShownMessageBoxes();
      // The last case for the first user leaves 1001 behind, which would break the check that a
      // refused login writes nothing.
      std::memset(SetupBlock()->userLoginName, 0, sizeof SetupBlock()->userLoginName);
      HWND focusAfter = nullptr, idField = nullptr;
      const Outcome out = Run([&](HWND d) {
        idField = GetDlgItem(d, Dlg::kLoginEdit);
        SetWindowTextW(idField, c.id);
        SetWindowTextW(GetDlgItem(d, Dlg::kPasswordEdit), c.password);
        Ok(d);
        // Taken after the warning and while the dialog is still open, since focus is lost once it
        // closes.
        focusAfter = GetFocus();
      });
      EXPECT_EQ(out.result, c.result);
      if (c.message != 0) {
        ASSERT_EQ(out.messages.size(), 1u);
        EXPECT_EQ(out.messages[0], Text(Data(), c.message));
        EXPECT_EQ(focusAfter, idField) << "the first visible field";
        EXPECT_STREQ(SetupBlock()->userLoginName, "") << "nothing written";
      } else {
        EXPECT_STREQ(SetupBlock()->userLoginName, "1001");
        EXPECT_STREQ(SetupBlock()->userLoginPassword, "77");
      }
    }
  }
  qv::platform::Config().userName = u"tester";
}

TEST_F(ManageCodePromptTest, RegistrationAddsTheComputerUserAndSavesTheList) {
  // List on and prompt off: the typed login is added to the list instead of being checked against
  // it.
  SetLogin(1, 1, 0);
  const Outcome out = Run([](HWND d) {
    SetWindowTextW(GetDlgItem(d, Dlg::kLoginEdit), u"3003");
    SetWindowTextW(GetDlgItem(d, Dlg::kPasswordEdit), u"99");
    Ok(d);
  });
  EXPECT_EQ(out.result, IDOK);
  // Loads the list afresh from the printer data, which shows that the prompt saved the entry and
  // did not just keep it in memory.
  qv::lists::PrinterDataListValues store(Data());
  qv::lists::CUserIdList list;
  ASSERT_TRUE(list.Load(store));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Entries()[0].userId, "3003");
  EXPECT_EQ(list.Entries()[0].password, "99");
  // The user name is not typed; it comes from the platform configuration.
  EXPECT_EQ(list.Entries()[0].userName, "tester");

  // The same ID again is refused; an empty password registers nobody.
  qv::platform::ClearShownMessageBoxes();
  // No password is typed here either, yet the message is about the ID already in use, so that
  // check comes before the rule on empty passwords.
  const Outcome again = Run([](HWND d) {
    SetWindowTextW(GetDlgItem(d, Dlg::kLoginEdit), u"3003");
    Ok(d);
  });
  ASSERT_EQ(again.messages.size(), 1u);
  EXPECT_EQ(again.messages[0], Text(Data(), 3428));
  Run([](HWND d) {
    SetWindowTextW(GetDlgItem(d, Dlg::kLoginEdit), u"4004");
    Ok(d);
  });
  ASSERT_TRUE(list.Load(store));
  // Still only 3003: neither the repeated ID nor 4004 without a password was added.
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(ManageCodePromptTest, CancelInTheLoginLayoutWritesNothing) {
  SetLogin(1, 0, 1);
  // An old login that differs from the typed one, so a write on Cancel would show.
  std::strcpy(SetupBlock()->userLoginName, "1");
  const Outcome out = Run([](HWND d) {
    SetWindowTextW(GetDlgItem(d, Dlg::kLoginEdit), u"2");
    SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(out.result, IDCANCEL);
  EXPECT_STREQ(SetupBlock()->userLoginName, "1");
  EXPECT_STREQ(SetupBlock()->jobAccountingCode, "5555");
}

class LongLoginCodePromptTest : public ManageCodePromptTest {
 protected:
  void SetUp() override {
    // Has to come before the base SetUp, which builds the model text from it.
    extLogin_ = "ExtUserLogin=1";
    ManageCodePromptTest::SetUp();
  }
};

TEST_F(LongLoginCodePromptTest, LongLoginsTakeSevenBitTextIntoTheLongFields) {
  SetLogin(1, 0, 1);
  std::u16string afterAccent, label;
  const Outcome out = Run([&](HWND d) {
    HWND id = GetDlgItem(d, Dlg::kLoginEdit);
    label = ui::TextOf(GetDlgItem(d, Dlg::kLoginLabel));
    ui::TypeText(id, u"Ann-Lee");
    // The accented letter lies above the seven-bit range and is dropped, while the letters and the
    // hyphen before it pass, which the short login would refuse.
    ui::TypeText(id, u"\u00e9");
    afterAccent = ui::TextOf(id);
    Ok(d);
  });
  EXPECT_EQ(label, u"Name:");
  EXPECT_EQ(afterAccent, u"Ann-Lee");
  EXPECT_EQ(out.result, IDOK);
  // Long logins go to promptLoginName, not to the userLoginName that short ones use. OK also
  // passes without a password being typed.
  EXPECT_STREQ(SetupBlock()->promptLoginName, "Ann-Lee");
}

class NewCodePromptTest : public ManageCodePromptTest {
 protected:
  void SetUp() override {
    // Keeps the model's own setting for the new codes; set before the base SetUp for the same
    // reason as the login setting.
    newCodes_ = true;
    ManageCodePromptTest::SetUp();
  }
};

TEST_F(NewCodePromptTest, TheSecondPromptTakesOneToEightDigits) {
  struct Case {
    const char16_t* typed;
    INT_PTR result;
    const char* code;
    WORD message;
  };
  // Five digits pass here although the classic prompt refuses them. Only the empty field is turned
  // down, with message 988 instead of 974.
  const Case cases[] = {
      {u"1", IDOK, "1", 0},
      {u"12345", IDOK, "12345", 0},
      {u"12345678", IDOK, "12345678", 0},
      {u"", IDCANCEL, "5555", 988},
  };
  TypedCode();
  for (const Case& c : cases) {
    SCOPED_TRACE(qv::Utf8FromU16(c.typed));
    qv::platform::ClearShownMessageBoxes();
    std::strcpy(SetupBlock()->jobAccountingCode, "5555");
    std::u16string ninth;
    const Outcome out = Run<CManageCodePromptDlg2>([&](HWND d) {
      HWND edit = GetDlgItem(d, Dlg::kCodeEdit);
      SetWindowTextW(edit, u"");
      // Nine keys are sent to test the limit first; the case's own text then replaces the eight
      // that remain.
      ui::TypeText(edit, u"123456789");
      ninth = ui::TextOf(edit);
      SetWindowTextW(edit, c.typed);
      Ok(d);
    });
    EXPECT_EQ(ninth, u"12345678") << "a ninth digit cannot be typed";
    EXPECT_EQ(out.result, c.result);
    EXPECT_STREQ(SetupBlock()->jobAccountingCode, c.code);
    if (c.message != 0) {
      ASSERT_EQ(out.messages.size(), 1u);
      EXPECT_EQ(out.messages[0], Text(Data(), c.message));
    }
  }
}

TEST_F(NewCodePromptTest, AnEightDigitListRowIsReturnedWhole) {
  // Stored in the new family, which is the one the second dialog class reads. The first code is
  // one digit longer than the classic seven, so a cut-off would show.
  ASSERT_NO_FATAL_FAILURE(StoreCodes({"12345678", "2"}, true));
  SetupBlock()->lockFlags |= 1u << 2;
  SetupBlock()->jobAccountingList = 1;
  const Outcome out = Run<CManageCodePromptDlg2>([](HWND d) {
    ASSERT_TRUE(ui::Select(GetDlgItem(d, Dlg::kCodeList), 0));
    Ok(d);
  });
  EXPECT_EQ(out.result, IDOK);
  EXPECT_STREQ(SetupBlock()->jobAccountingCode, "12345678");
}

TEST_F(NewCodePromptTest, PickingFromTheListWithAccountingOffShowsTheLoginForm) {
  ASSERT_NO_FATAL_FAILURE(StoreCodes({"1"}, true));
  // Bit 2 of lockFlags stays clear, so accounting is off. The stored list and this field alone
  // must not bring up the list form, 157.
  SetupBlock()->jobAccountingList = 1;
  SetLogin(1, 0, 1);
  const Outcome out = Run<CManageCodePromptDlg2>([](HWND d) { SendMessageW(d, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(out.templateId, 153);
}

TEST_F(NewCodePromptTest, RussianWidensTheDialogAndTheLoginLabels) {
  SetLogin(1, 0, 1);
  SetupBlock()->uiLanguageFixed = 1;
  RECT base{}, wide{}, label{}, wideLabel{};
  auto measure = [&](RECT* dialog, RECT* l) {
    // Copies the two pointers, because the parameters of the outer lambda are gone when the script
    // runs; the rectangles they point to live until the test ends.
    return [=](HWND d) {
      GetWindowRect(d, dialog);
      GetWindowRect(GetDlgItem(d, Dlg::kLoginLabel), l);
      SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    };
  };
  SetupBlock()->uiLanguage = 0x409;
  Run<CManageCodePromptDlg2>(measure(&base, &label));
  SetupBlock()->uiLanguage = 0x419;
  Run<CManageCodePromptDlg2>(measure(&wide, &wideLabel));
  EXPECT_EQ((wide.right - wide.left) - (base.right - base.left), 100);
  // The label grows by 120 and the dialog by 100, so the two are widened by separate amounts.
  EXPECT_EQ((wideLabel.right - wideLabel.left) - (label.right - label.left), 120);
}

TEST_F(NewCodePromptTest, RegistrationNeedsOnlyTheIdAndStopsAtAHundredUsers) {
  SetLogin(1, 1, 0);
  Run<CManageCodePromptDlg2>([](HWND d) {
    SetWindowTextW(GetDlgItem(d, Dlg::kLoginEdit), u"5005");
    Ok(d);
  });
  qv::lists::PrinterDataListValues store(Data());
  qv::lists::CUserIdList list;
  ASSERT_TRUE(list.Load(store));
  // Unlike the classic prompt, which registers nobody when the password is empty.
  ASSERT_EQ(list.Count(), 1) << "an empty password registers the user";
  // Adds 99 users, 10001 to 10099, to the one already there, which makes exactly 100. None of the
  // IDs equals 5005 or 6006, so the next refusal is due to the limit and not to a repeated ID.
  for (int i = 1; i < 100; ++i) list.Add({std::to_string(10000 + i), "", "u"});
  ASSERT_TRUE(list.Save(store));
  Run<CManageCodePromptDlg2>([](HWND d) {
    SetWindowTextW(GetDlgItem(d, Dlg::kLoginEdit), u"6006");
    Ok(d);
  });
  ASSERT_TRUE(list.Load(store));
  EXPECT_EQ(list.Count(), 100);
}

// ---- help

TEST_F(ManageCodePromptTest, HelpOpensTheTopicInTheLanguagesFileOrTheEnglishOne) {
  struct Case {
    BYTE fixed;
    WORD setupLanguage;
    WORD userLanguage;
    bool localizedPresent;
    BYTE login;
    const char16_t* file;
    const char16_t* topic;
  };
  // The topic follows the login: 74378 with it and 74427 for the typed code. The file follows the
  // language, and the English one steps in when the language has none here, as with 0x41E, or when
  // its file is not in the driver directory, as in the last case.
  const Case cases[] = {
      {1, 0x407, 0x409, true, 0, u"QWGKDE28.CHM", u"74427.html"},
      {1, 0x41E, 0x409, true, 1, u"QWGKEN28.CHM", u"74378.html"},
      {1, 0x41D, 0x409, true, 0, u"QWGKSW28.CHM", u"74427.html"},
      {1, 0x407, 0x409, false, 0, u"QWGKEN28.CHM", u"74427.html"},
  };
  const std::string dir = qv::Utf8FromU16(Data()->GetDriverDirectory());
  for (const Case& c : cases) {
    SCOPED_TRACE(qv::Utf8FromU16(c.file));
    for (const char* f : {"QWGKDE28.CHM", "QWGKSW28.CHM"}) {
      // Removed first, so that a file written for an earlier case cannot answer for a case that
      // wants none.
      std::filesystem::remove(driverDir_ + "/" + f);
      if (c.localizedPresent) std::ofstream(driverDir_ + "/" + f) << "chm";
    }
    SetupBlock()->uiLanguageFixed = c.fixed;
    SetupBlock()->uiLanguage = c.setupLanguage;
    SetLogin(c.login, 0, c.login);
    // The bits set for the first case remain set in the second, where the login is on as well; the
    // login's topic is expected there all the same.
    if (c.login == 0) TypedCode();
    qv::platform::ClearHelpRequests();
    Run([](HWND d) {
      SendMessageW(d, WM_HELP, 0, 0);
      SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    const auto requests = qv::platform::HelpRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].html);
    EXPECT_EQ(requests[0].command, HH_DISPLAY_TOPIC);
    // Only the end is compared, because the request may carry a directory before the file name.
    EXPECT_TRUE(qv::EndsWithIgnoreCase(requests[0].file, c.file)) << qv::Utf8FromU16(requests[0].file);
    EXPECT_EQ(requests[0].topic, c.topic);
  }
  (void)dir;
}

}  // namespace
}  // namespace uitest
