// The Punch Unit and User Settings dialogs, driven while they wait: the stored values they
// show and correct, their hints, and what OK and Cancel store.
#include "CPunchDlg.h"
#include "CUserDlg.h"
#include "device_dialogs_fixture.h"

using namespace devdlgtest;

namespace {

// Both dialogs run modally over the fixture's fake printer: a callback given to Run works the
// controls while DoModal waits, and the test then checks the setup block and the stored values.
// The punch tests also capture the hint text, and they vary the finisher kind, which decides the
// buttons' meaning and the text. The user tests vary the Windows language of the user, the model's
// keys and the value IsUserSetChange, which tells whether the user has ever chosen settings.
constexpr int kNone = 1741, kTwo = 1011, kTwoThree = 1426, kLast = 1427;
constexpr int kName = 1164, kDepartment = 1061, kInches = 1092, kMillimetres = 1796, kLanguages = 1337,
              kLanguageGroup = 1024;

class PunchTest : public DialogTest {
 protected:
  // The callback and the hint's receiver are both registered before DoModal, which blocks until
  // the dialog closes. The last argument is true for kinds 13 and 25, the two whose last button
  // reads "2 && &4 hole" and stores 3; kind 9 stores 4 there.
  INT_PTR Run(WORD kind, const ui::ModalAction& action, std::string* hint) {
    ui::WhenModal(action);
    ExpectMessage(hint);
    CPunchDlg dialog(kind);
    return dialog.DoModal(nullptr, dp.GetMainPrivateData(), &collection, kind == 13 || kind == 25);
  }
};

class UserTest : public DialogTest {
 protected:
  INT_PTR Run(const ui::ModalAction& action) {
    ui::WhenModal(action);
    CUserDlg dialog;
    return dialog.DoModal(nullptr, dp.GetMainPrivateData(), &collection);
  }
};

}  // namespace

TEST_F(PunchTest, AStoredTypeTheFinisherCannotOfferIsCorrectedAtOnce) {
  // Type 4 is not on offer with kind 13, whose last button stores 3, so it falls back to 1, the
  // two-hole button.
  setup()->punchUnitKind = 4;
  bool twoChecked = false, corrected = false;
  std::string hint;
  EXPECT_EQ(Run(13, [&](HWND d) {
              // Read before any button is pressed, which shows that the correction happens while
              // the dialog opens.
              corrected = setup()->punchUnitKind == 1;
              twoChecked = Checked(d, kTwo);
              Press(d, IDCANCEL);
            }, &hint),
            0);
  EXPECT_TRUE(corrected);
  EXPECT_TRUE(twoChecked);
  EXPECT_EQ(+setup()->punchUnitKind, 1) << "Cancel keeps the correction";
  EXPECT_NE(hint.find("'Finisher...'"), std::string::npos) << hint;
}

TEST_F(PunchTest, TheLastButtonAndTheHintFollowTheFinisher) {
  const struct {
    WORD kind;
    std::vector<std::pair<WORD, WORD>> options;
    // Labels are compared as raw window text: "&&" displays as one ampersand and "&4" makes 4 the
    // access key.
    const char* label;
    WORD stored;
    const char* hint;
  } cases[] = {
      {9, {}, "&4 hole", 4, "'Booklet Stitcher...'"},
      {13, {{13, 1061}}, "2 && &4 hole", 3, "'3000-Sheet Finisher...'"},
      {25, {}, "2 && &4 hole", 3, "'Multi Finisher...'"},
  };
  for (const auto& c : cases) {
    DialogModel shape;
    // Only the kind 13 row gives the model an option record; the other two hints need none.
    shape.options = c.options;
    UseModel(shape);
    std::string label, hint;
    EXPECT_EQ(Run(c.kind, [&](HWND d) {
                label = TextOf(d, kLast);
                Press(d, kLast);
                Press(d, IDOK);
              }, &hint),
              IDOK);
    EXPECT_EQ(label, c.label) << c.kind;
    EXPECT_EQ(+setup()->punchUnitKind, c.stored) << c.kind;
    EXPECT_NE(hint.find(c.hint), std::string::npos) << hint;
  }
}

TEST_F(PunchTest, AnUnknownStoredTypeChecksNoButtonAndIsKept) {
  // Unlike type 4 with kind 13, type 7 with kind 9 is not corrected: no button is checked and OK
  // leaves the value as it was.
  setup()->punchUnitKind = 7;
  bool any = true;
  std::string hint;
  Run(9, [&](HWND d) {
    any = Checked(d, kNone) || Checked(d, kTwo) || Checked(d, kTwoThree) || Checked(d, kLast);
    Press(d, IDOK);
  }, &hint);
  EXPECT_FALSE(any);
  EXPECT_EQ(+setup()->punchUnitKind, 7);
}

TEST_F(UserTest, AGermanUserPicksFrench) {
  // 1031 is German and 1036 French. The choice has to reach both the setup block and the stored
  // values, and OK also sets IsUserSetChange to 1.
  dp.userLanguage = 1031;
  std::string shown;
  EXPECT_EQ(Run([&](HWND d) {
              shown = Narrow(ui::TextOf(GetDlgItem(d, kLanguages)));
              ui::SelectText(GetDlgItem(d, kLanguages), u"French");
              Press(d, IDOK);
            }),
            1);
  EXPECT_EQ(shown, "German");
  EXPECT_EQ(+setup()->uiLanguage, 1036u);
  EXPECT_EQ(+setup()->uiLanguageFixed, 1);
  EXPECT_EQ(Dword("UserLangID"), 1036u);
  EXPECT_EQ(Dword("IsUserSetChange"), 1u);
}

TEST_F(UserTest, AJapaneseUserHasNoLanguagePreference) {
  dp.userLanguage = 1041;
  // A German preference is stored beforehand, so OK has something to withdraw: with the list
  // hidden, the fixed flag must go back to 0.
  setup()->uiLanguageFixed = 1;
  setup()->uiLanguage = 1031;
  bool shown = true;
  Run([&](HWND d) {
    shown = Shown(d, kLanguages) || Shown(d, kLanguageGroup);
    Press(d, IDOK);
  });
  EXPECT_FALSE(shown);
  EXPECT_EQ(+setup()->uiLanguageFixed, 0);
}

TEST_F(UserTest, UnitsBeforeTheUserChoseAnyAndCancelRecordsThat) {
  // Units are 0 for inches and 2 for millimetres. Without a stored choice the user's language
  // decides and setupUnits is ignored: 1033 shows inches although the block says 2, and 2057 shows
  // millimetres although it says 0. With a stored choice the block decides, as in the row for 1031
  // with 0, which shows inches.
  const struct {
    WORD language;
    bool stored;
    WORD setupUnits;
    bool inches;
    WORD fixedLanguage = 0;  // the stored language preference, 0 none
  } cases[] = {
      {1033, false, 2, true}, {2057, false, 0, false}, {1031, false, 0, false}, {1033, true, 2, false},
      {1031, true, 0, true},
      // The defaults are the user's own language's, whatever language the dialog shows.
      {1033, false, 2, true, 1031}, {1031, false, 0, false, 1033},
  };
  for (const auto& c : cases) {
    UseModel({});
    // The value is removed for each row and put back only where the row wants it, so one row's
    // Cancel cannot count as the next row's stored choice.
    dp.values().erase("IsUserSetChange");
    if (c.stored) PutDword("IsUserSetChange", 1);
    dp.userLanguage = c.language;
    setup()->measurementUnits = c.setupUnits;
    if (c.fixedLanguage != 0) setup()->uiLanguage = c.fixedLanguage;
    setup()->uiLanguageFixed = c.fixedLanguage != 0 ? 1 : 0;
    bool inches = false, millimetres = false;
    Run([&](HWND d) {
      inches = Checked(d, kInches);
      millimetres = Checked(d, kMillimetres);
      Press(d, IDCANCEL);
    });
    EXPECT_EQ(inches, c.inches) << c.language << " " << c.stored;
    EXPECT_EQ(millimetres, !c.inches) << c.language << " " << c.stored;
    ASSERT_TRUE(HasValue("IsUserSetChange"));
    EXPECT_EQ(Dword("IsUserSetChange"), c.stored ? 1u : 0u) << "Cancel creates it as 0, and leaves a stored one";
  }
}

TEST_F(UserTest, NamesLoseQuotesAsTypedAndAreStoredOnOk) {
  std::string typed;
  Run([&](HWND d) {
    // The text is read back before OK, so the quote must already be gone while the dialog is open.
    Type(d, kName, u"Jo\"hn");
    typed = TextOf(d, kName);
    Type(d, kDepartment, u"Sales");
    Press(d, kMillimetres);
    Press(d, IDOK);
  });
  EXPECT_EQ(typed, "John");
  EXPECT_STREQ(setup()->userName, "John");
  EXPECT_STREQ(setup()->department, "Sales");
  EXPECT_EQ(+setup()->measurementUnits, 2);
}

TEST_F(UserTest, ACustomUiSevenModelEmptiesTheNames) {
  DialogModel shape;
  shape.keys = {{"CustomUI", 7}};
  UseModel(shape);
  std::strcpy(setup()->userName, "Someone");
  bool enabled = true;
  // The "?" keeps a callback that never ran from looking like an emptied field.
  std::string shown = "?";
  Run([&](HWND d) {
    enabled = Enabled(d, kName) || Enabled(d, kDepartment);
    shown = TextOf(d, kName);
    Press(d, IDOK);
  });
  EXPECT_FALSE(enabled);
  EXPECT_EQ(shown, "");
  EXPECT_STREQ(setup()->userName, "");
}

TEST_F(UserTest, ALanguageWithoutKindFourMovesTheOutputLanguageToAnInstalledOne) {
  setup()->pdlCode = 4;
  setup()->pdlModuleNumber = 1;
  // The only kind 4 record is disabled, so once Polish is chosen the output language moves from
  // code 4, module 1 to the enabled record: code 0, module 2.
  Record(1, 4, false, 1210, "NONE.dll", "None");
  Record(2, 0, true, 1211, "QWXL31RT.dll", "CPdlPclXL");
  Run([&](HWND d) {
    ui::SelectText(GetDlgItem(d, kLanguages), u"Polish");
    Press(d, IDOK);
  });
  EXPECT_EQ(+setup()->uiLanguage, 1045u);
  EXPECT_EQ(+setup()->pdlCode, 0);
  EXPECT_EQ(+setup()->pdlModuleNumber, 2);
}
