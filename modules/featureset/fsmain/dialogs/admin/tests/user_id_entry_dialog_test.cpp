// The entry dialog of the user-ID list through the platform's dialog manager: what typing
// keeps, the user name following a login name, and what OK and Cancel leave in the buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "ManageUserIDEditDlg.h"
#include "admin_fixture.h"
#include "platform/input.h"

namespace admintest {
namespace {

constexpr int kIdBox = 1508, kPasswordBox = 1061, kUserNameBox = 1509;

class UserIdEntryDialogTest : public AdminTest {
 protected:
  // Typed at the end of the field's text.
  static void TypeAtEnd(HWND field, const char16_t* text) {
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0x7FFF, 0x7FFF);
    ui::TypeText(nullptr, text);
  }
  bool Run(int kind, int mode, const std::function<void(HWND)>& act) {
    Use({{"UserLoginSupport", 1}, {"ExtUserLogin", kind}});
    ManageUserIDEditDlg dlg(mode, id, password, name);
    ui::WhenModal(act);
    const bool ok = dlg.DoModal(nullptr, m(), &collection);
    EXPECT_EQ(ui::UnscriptedModalWaits(), 0);
    return ok;
  }
  void Given(const char* givenId, const char* givenPassword, const char* givenName) {
    std::memset(id, 0, sizeof id);
    std::memset(password, 0, sizeof password);
    std::memset(name, 0, sizeof name);
    std::strncpy(id, givenId, sizeof id - 1);
    std::strncpy(password, givenPassword, sizeof password - 1);
    std::strncpy(name, givenName, sizeof name - 1);
  }
  char id[ManageUserIDEditDlg::kIdBuffer] = {};
  char password[ManageUserIDEditDlg::kPasswordBuffer] = {};
  char name[ManageUserIDEditDlg::kUserNameBuffer] = {};
};

TEST_F(UserIdEntryDialogTest, TypingKeepsOnlyWhatTheKindAllows) {
  const struct {
    int kind;
    const char16_t* typed;
    const char16_t* kept;
  } cases[] = {
      {0, u"12a", u"12"}, {0, u"0042", u"0042"}, {1, u"bob.1", u"bob.1"}, {1, u"b\u4e2d", u"b"}, {2, u"12", u""},
  };
  for (const auto& c : cases) {
    Given("", "", "");
    Run(c.kind, 0, [&](HWND dlg) {
      ui::TypeText(Item(dlg, kIdBox), c.typed);
      EXPECT_EQ(ui::TextOf(Item(dlg, kIdBox)), c.kept) << c.kind;
      ui::TypeText(Item(dlg, kPasswordBox), c.typed);
      EXPECT_EQ(ui::TextOf(Item(dlg, kPasswordBox)), c.kept) << c.kind;
      Click(dlg, IDCANCEL);
    });
  }
}

TEST_F(UserIdEntryDialogTest, TheUserNameFollowsALoginNameUntilEdited) {
  Given("", "", "");
  EXPECT_TRUE(Run(1, 0, [&](HWND dlg) {
    EXPECT_EQ(ui::TextOf(dlg), u"Add Login User Name");
    ui::TypeText(Item(dlg, kIdBox), u"bob");
    EXPECT_EQ(ui::TextOf(Item(dlg, kUserNameBox)), u"bob");
    TypeAtEnd(Item(dlg, kUserNameBox), u"x");
    TypeAtEnd(Item(dlg, kIdBox), u"by");
    EXPECT_EQ(ui::TextOf(Item(dlg, kUserNameBox)), u"bobx");
    Click(dlg, IDOK);
  }));
  EXPECT_STREQ(id, "bobby");
  EXPECT_STREQ(name, "bobx");
  // In edit mode the user name stays as it was.
  Given("amy", "pw", "Amy Lee");
  EXPECT_TRUE(Run(1, 1, [&](HWND dlg) {
    EXPECT_EQ(ui::TextOf(dlg), u"Edit Login User Name");
    TypeAtEnd(Item(dlg, kIdBox), u"2");
    EXPECT_EQ(ui::TextOf(Item(dlg, kUserNameBox)), u"Amy Lee");
    Click(dlg, IDOK);
  }));
  EXPECT_STREQ(id, "amy2");
  EXPECT_STREQ(password, "pw");
}

TEST_F(UserIdEntryDialogTest, OkNeedsAUserId) {
  Given("", "", "");
  qv::platform::ClearShownMessageBoxes();
  EXPECT_TRUE(Run(0, 0, [&](HWND dlg) {
    EXPECT_FALSE(IsEnabled(dlg, IDOK));
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ui::TypeText(Item(dlg, kIdBox), u"7");
    Click(dlg, IDOK);
  }));
  const auto shown = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, pd.Text(3419));
  EXPECT_STREQ(id, "7");
  EXPECT_STREQ(password, "");
  EXPECT_STREQ(name, "");
}

TEST_F(UserIdEntryDialogTest, ALongImportedNameIsKeptAndCancelKeepsTheBuffers) {
  const std::string longName(100, 'n');
  Given("42", "1", longName.c_str());
  EXPECT_TRUE(Run(0, 1, [&](HWND dlg) { Click(dlg, IDOK); }));
  EXPECT_EQ(std::string(name), longName);
  Given("42", "1", "kept");
  EXPECT_FALSE(Run(0, 1, [&](HWND dlg) {
    ui::TypeText(Item(dlg, kIdBox), u"9");
    Click(dlg, IDCANCEL);
  }));
  EXPECT_STREQ(id, "42");
  EXPECT_STREQ(name, "kept");
}

}  // namespace
}  // namespace admintest
