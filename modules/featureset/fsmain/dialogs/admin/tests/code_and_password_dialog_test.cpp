// The account-ID dialog and the administrator's password dialogs through the dialog manager.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CPsdConfDlg.h"
#include "CPsdSetDlg.h"
#include "ManageCodeEditDlg.h"
#include "admin_fixture.h"
#include "platform/input.h"

namespace admintest {
namespace {

constexpr int kIdBox = 1508, kDescriptionBox = 1061;

class CodeDialogTest : public AdminTest {
 protected:
  bool Run(int mode, const std::function<void(HWND)>& act) {
    ManageCodeEditDlg dlg(mode, id, description);
    ui::WhenModal(act);
    const bool ok = dlg.DoModal(nullptr, m(), &collection);
    EXPECT_EQ(ui::UnscriptedModalWaits(), 0);
    return ok;
  }
  void Given(const char* givenId, const char* givenDescription) {
    std::memset(id, 0, sizeof id);
    std::memset(description, 0, sizeof description);
    std::strncpy(id, givenId, sizeof id - 1);
    std::strncpy(description, givenDescription, sizeof description - 1);
  }
  char id[ManageCodeEditDlg::kIdBuffer] = {};
  char description[ManageCodeEditDlg::kDescriptionBuffer] = {};
};

TEST_F(CodeDialogTest, OkOnlyWithAnId) {
  std::vector<bool> ok;
  EXPECT_FALSE(Run(0, [&](HWND dlg) {
    ok.push_back(IsEnabled(dlg, IDOK));
    ui::TypeText(Item(dlg, kIdBox), u"1");
    ok.push_back(IsEnabled(dlg, IDOK));
    ui::PressKey(VK_BACK);
    ok.push_back(IsEnabled(dlg, IDOK));
    EXPECT_EQ(ui::TextOf(dlg), u"Add Account ID");
    Click(dlg, IDCANCEL);
  }));
  EXPECT_EQ(ok, (std::vector<bool>{false, true, false}));
  Given("", "");
  bool editOk = true;
  Run(1, [&](HWND dlg) {
    editOk = IsEnabled(dlg, IDOK);
    EXPECT_EQ(ui::TextOf(dlg), u"Edit Account ID");
    Click(dlg, IDCANCEL);
  });
  EXPECT_FALSE(editOk) << "an empty given ID";
}

TEST_F(CodeDialogTest, TheIdIsCheckedOnOk) {
  const struct {
    const char16_t* typed;
    bool newCode;
    WORD message;
  } cases[] = {{u"12345", false, 974}, {u"1234", false, 0}, {u"1234567", false, 0}, {u"12345678", true, 0}};
  for (const auto& c : cases) {
    Use({{"SupportNewManagementCode", c.newCode ? 1 : 0}});
    Given("", "");
    qv::platform::ClearShownMessageBoxes();
    const bool ok = Run(0, [&](HWND dlg) {
      Type(dlg, kIdBox, c.typed);
      Type(dlg, kDescriptionBox, u"Sales");
      Click(dlg, IDOK);
      if (c.message != 0) Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(ok, c.message == 0);
    if (c.message == 0) {
      EXPECT_TRUE(Shown().empty());
      EXPECT_EQ(std::u16string(id, id + std::strlen(id)), c.typed);
      EXPECT_STREQ(description, "Sales");
    } else {
      EXPECT_EQ(Shown(), Texts({c.message}));
      EXPECT_STREQ(id, "") << "the buffers wait for OK";
    }
  }
}

TEST_F(CodeDialogTest, AGivenIdWithALetterIsPutBackAndRefused) {
  const struct {
    bool newCode;
    WORD message;
  } cases[] = {{false, 974}, {true, 988}};
  for (const auto& c : cases) {
    Use({{"SupportNewManagementCode", c.newCode ? 1 : 0}});
    Given("12a4", "old");
    qv::platform::ClearShownMessageBoxes();
    std::u16string shown;
    EXPECT_FALSE(Run(1, [&](HWND dlg) {
      Click(dlg, IDOK);
      shown = ui::TextOf(Item(dlg, kIdBox));
      Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(Shown(), Texts({c.message}));
    EXPECT_EQ(shown, u"12a4") << "the given ID is put back";
    EXPECT_STREQ(id, "12a4");
  }
}

TEST_F(CodeDialogTest, APastedLetterBringsBackTheLastId) {
  std::u16string after;
  Run(0, [&](HWND dlg) {
    ui::TypeText(Item(dlg, kIdBox), u"12");
    SetDlgItemTextW(dlg, kIdBox, u"12a");  // as a paste leaves it
    after = ui::TextOf(Item(dlg, kIdBox));
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(after, u"12");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(CodeDialogTest, TheDescriptionFitsItsBufferAtACharacter) {
  const std::u16string hiragana16(16, u'\u3042');
  const struct {
    const char* what;
    WORD language;
    std::u16string typed, kept;
  } cases[] = {
      {"31 single bytes", 0x0409, std::u16string(31, u'd'), std::u16string(31, u'd')},
      {"16 double-byte characters", 0x0411, hiragana16, hiragana16.substr(0, 15)},
      {"15 double-byte characters and two letters", 0x0411, hiragana16.substr(0, 15) + u"ab",
       hiragana16.substr(0, 15) + u"a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pd.userLanguage = c.language;
    Given("", "");
    std::u16string shown;
    EXPECT_TRUE(Run(0, [&](HWND dlg) {
      Type(dlg, kIdBox, u"1234");
      ui::TypeText(Item(dlg, kDescriptionBox), c.typed);
      shown = ui::TextOf(Item(dlg, kDescriptionBox));
      Click(dlg, IDOK);
    }));
    EXPECT_EQ(shown, c.kept);
    EXPECT_LE(std::strlen(description), 31u);
    EXPECT_EQ(description[ManageCodeEditDlg::kDescriptionBuffer - 1], 0);
  }
}

TEST_F(CodeDialogTest, CancelKeepsBothBuffers) {
  Given("7654321", "kept");
  EXPECT_FALSE(Run(1, [&](HWND dlg) {
    EXPECT_EQ(ui::TextOf(Item(dlg, kIdBox)), u"7654321");
    EXPECT_EQ(ui::TextOf(Item(dlg, kDescriptionBox)), u"kept");
    Type(dlg, kIdBox, u"1111");
    Type(dlg, kDescriptionBox, u"changed");
    Click(dlg, IDCANCEL);
  }));
  EXPECT_STREQ(id, "7654321");
  EXPECT_STREQ(description, "kept");
}

// ---- the administrator's password ----

class PasswordDialogTest : public AdminTest {
 protected:
  INT_PTR RunSet(const std::function<void(HWND)>& act) {
    CPsdSetDlg dlg;
    ui::WhenModal(act);
    const INT_PTR r = dlg.DoModal(nullptr, m(), &collection);
    EXPECT_EQ(ui::UnscriptedModalWaits(), 0);
    return r;
  }
};

TEST_F(PasswordDialogTest, ANewPasswordIsTypedTwiceAndStoredProtected) {
  const struct {
    const char* what;
    std::u16string first, second;
    WORD message;
  } cases[] = {
      {"three characters", u"abc", u"abc", 995},
      {"a case difference", u"Secret", u"secret", 994},
      {"accepted", u"Secret", u"Secret", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pd.values().erase("Password");
    qv::platform::ClearShownMessageBoxes();
    std::u16string left1, left2;
    const INT_PTR r = RunSet([&](HWND dlg) {
      EXPECT_EQ(ui::TextOf(dlg), u"Password");
      Type(dlg, 1250, c.first);
      Type(dlg, 1061, c.second);
      Click(dlg, IDOK);
      if (c.message != 0) {
        left1 = ui::TextOf(Item(dlg, 1250));
        left2 = ui::TextOf(Item(dlg, 1061));
        Click(dlg, IDCANCEL);
      }
    });
    EXPECT_EQ(r, c.message == 0 ? 1 : 0);
    if (c.message != 0) {
      EXPECT_EQ(Shown(), Texts({c.message}));
      EXPECT_EQ(left1, u"");
      EXPECT_EQ(left2, u"");
      EXPECT_FALSE(pd.Has("Password"));
    } else {
      ASSERT_EQ(pd.Value("Password").size(), 32u);
      EXPECT_EQ(pd.values()["Password"].type, static_cast<DWORD>(REG_SZ));
      EXPECT_EQ(StoredPassword("Password"), "Secret");
      const std::vector<BYTE> v = pd.Value("Password");
      EXPECT_EQ(std::string(v.begin(), v.end()).find("Secret"), std::string::npos) << "never in the clear";
    }
  }
}

TEST_F(PasswordDialogTest, ASeventeenthCharacterIsRefused) {
  std::u16string first, second;
  RunSet([&](HWND dlg) {
    Type(dlg, 1250, u"abcdefghijklmnopq");
    Type(dlg, 1061, u"abcdefghijklmnopq");
    first = ui::TextOf(Item(dlg, 1250));
    second = ui::TextOf(Item(dlg, 1061));
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(first, u"abcdefghijklmnop");
  EXPECT_EQ(second, u"abcdefghijklmnop");
}

TEST_F(PasswordDialogTest, NoPasswordConfirmedKeepsTheStoredOne) {
  StorePassword("Password", "stored-pw");
  qv::platform::SetMessageBoxResponder([](const qv::platform::MessageBoxRecord&) { return IDOK; });
  EXPECT_EQ(RunSet([&](HWND dlg) { Click(dlg, IDOK); }), 0);
  EXPECT_EQ(Shown(), Texts({993}));
  EXPECT_EQ(StoredPassword("Password"), "stored-pw");
}

TEST_F(PasswordDialogTest, TheEnteredPasswordGoesToTheCallerOnly) {
  const struct {
    const char* what;
    bool ok;
    INT_PTR answer;
    const char* handed;
  } cases[] = {{"OK", true, 1, "typed-pw"}, {"Cancel", false, 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::memcpy(setup()->reserved160, "stale", 5);
    fsmain::PasswordText typed;
    std::strcpy(typed.text, "old");
    CPsdConfDlg dlg;
    ui::WhenModal([&](HWND window) {
      EXPECT_EQ(ui::TextOf(window), u"Enter Password");
      Type(window, 1061, u"typed-pw");
      Click(window, c.ok ? IDOK : IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(nullptr, m(), &collection, &typed), c.answer);
    EXPECT_STREQ(typed.text, c.handed);
    EXPECT_EQ(std::memcmp(setup()->reserved160, std::vector<BYTE>(32, 0).data(), 32), 0)
        << "the setup block never holds it";
  }
}

}  // namespace
}  // namespace admintest
