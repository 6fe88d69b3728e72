// The client accounting and login dialog through the platform's dialog manager: what each form
// starts with, what typing and pasting keep, the checks on OK, Reset, and what OK and Cancel
// leave in the printer's per-user values (the password sealed, never in clear).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "CAdminClientDlg.h"
#include "CControlSetDevice.h"
#include "admin_fixture.h"
#include "lists/HandOverValues.h"
#include "platform/window_styles.h"

namespace admintest {
namespace {

using namespace client_id;

// Drives the client dialog with scripted user actions and then looks at the result code, the
// message boxes shown and the per-user values. A test first prepares the printer with Accounting
// or Login, may add stored user values with PutUser, and then calls Run with a script that works
// on the open dialog. Printer block, user values and collection belong to the fixture, so whatever
// one Run stores is what the next one in the same test starts with. A script has to end the dialog
// itself with an accepted OK or with Cancel.
class ClientDialogTest : public AdminTest {
 protected:
  // The accounting form with the printer's account ID; the login form with its numeric login
  // and its name login.
  void Accounting(bool eightDigits, const char* printerId) {
    Use({{"ManageCodeSupport", 1}, {"SupportNewManagementCode", eightDigits ? 1 : 0}});
    // Set here and cleared in Login, so a test that goes from one form to the other does not carry
    // the bit over.
    setup()->lockFlags |= 1u << 2;
    Put(setup()->jobAccountingCode, sizeof setup()->jobAccountingCode, printerId);
  }
  void Login(int kind) {
    Use({{"UserLoginSupport", 1}, {"ExtUserLogin", kind}});
    setup()->lockFlags &= ~(1u << 2);
    setup()->userLoginFlags[0] = 1;
    // The numeric and the name login get different texts, so a test can tell from the field which
    // pair the dialog has read: 4711 for kind 0, printer-name for kind 1.
    Put(setup()->userLoginName, sizeof setup()->userLoginName, "4711");
    Put(setup()->userLoginPassword, sizeof setup()->userLoginPassword, "0815");
    Put(setup()->promptLoginName, sizeof setup()->promptLoginName, "printer-name");
    Put(setup()->promptLoginPassword, sizeof setup()->promptLoginPassword, "printer-pw");
  }
  // The whole field is zeroed first so nothing of a longer earlier text remains, and copying at
  // most size - 1 bytes keeps the last one as terminator. The size must be that of the array and
  // at least 1.
  static void Put(char* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
  }
  int Run(const std::function<void(HWND)>& act) {
    CAdminClientDlg dlg;
    // The script is registered before DoModal, which does not return until the dialog has closed.
    // An accepted OK comes back as IDOK, Cancel as 0 and not as IDCANCEL.
    ui::WhenModal(act);
    const int result = dlg.DoModal(nullptr, m(), &collection);
    EXPECT_EQ(ui::UnscriptedModalWaits(), 0);
    return result;
  }
  // Returns a copy, empty when the value does not exist; a value stored with no bytes looks the
  // same.
  std::vector<BYTE> User(const char* name) {
    auto found = pd.userValues().find(name);
    return found == pd.userValues().end() ? std::vector<BYTE>{} : found->second.data;
  }
  std::string UserText(const char* name) {
    std::vector<BYTE> v = User(name);
    // Binary values need not end in a zero, so one is added before reading as text. The text stops
    // at the first zero: 16 bytes holding "5555" and padding give "5555", and a missing value
    // gives "".
    v.push_back(0);
    return reinterpret_cast<const char*>(v.data());
  }
  // Stores exactly size bytes as the dialog does, padded with zeros: "777" in 16 bytes is followed
  // by 13 of them. Longer text is cut, and text that fills the size has no terminator.
  void PutUser(const char* name, const std::string& text, DWORD size) {
    std::vector<BYTE> v(size, 0);
    std::memcpy(v.data(), text.data(), std::min<size_t>(text.size(), size));
    pd.SetUserReg(name, v.data(), REG_BINARY, size);
  }
  static void TypeAtEnd(HWND field, const char16_t* text) {
    SetFocus(field);
    // A position past the end of the text puts the caret behind the last character. TypeText is
    // given no window here, so the focus has to be set beforehand.
    SendMessageW(field, EM_SETSEL, 0x7FFF, 0x7FFF);
    ui::TypeText(nullptr, text);
  }
  // What pasting does: the text goes in whole, past the field's digits-only style.
  static void Paste(HWND field, const char16_t* text) {
    // Selecting 0 to -1 takes the whole text, so the paste replaces it. TRUE in the replace
    // message makes the change undoable, like a real paste.
    SendMessageW(field, EM_SETSEL, 0, -1);
    SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
  }
};

TEST_F(ClientDialogTest, AccountFormStartsWithTheUsersOwnIdOrThePrinters) {
  Accounting(true, "5555");
  EXPECT_EQ(Run([](HWND dlg) {
    EXPECT_EQ(ui::TextOf(dlg), u"Administrator Settings");
    EXPECT_EQ(ui::TextOf(Item(dlg, kAccountCaption)), u"Job accounting") << "without its accelerator";
    EXPECT_EQ(ui::TextOf(Item(dlg, kAccountId)), u"5555");
    EXPECT_FALSE(IsEnabled(dlg, kReset)) << "the printer's own ID";
    Click(dlg, IDOK);
  }), IDOK);
  // The value has a fixed size of 16 bytes whatever the length of the ID.
  EXPECT_EQ(User(CAdminClientDlg::kAccountValue).size(), 16u);
  EXPECT_EQ(UserText(CAdminClientDlg::kAccountValue), "5555") << "OK keeps the printer's ID as the user's own";

  // The user's own value wins over the printer's 5555, and as the two differ, Reset becomes
  // available.
  PutUser(CAdminClientDlg::kAccountValue, "777", 16);
  Run([](HWND dlg) {
    EXPECT_EQ(ui::TextOf(Item(dlg, kAccountId)), u"777");
    EXPECT_TRUE(IsEnabled(dlg, kReset));
    Click(dlg, IDCANCEL);
  });
}

TEST_F(ClientDialogTest, AccountIdTypingPastingAndOk) {
  // A wrong count of digits stays visible and is refused on OK, whereas letters do not stay:
  // pasting "12a" over 1111 leaves the field empty, so OK reports 988 for the empty ID. Eight
  // digits under the classic code never reach the check, because the field stops at 7 and 1234567
  // is valid.
  const struct {
    const char* what;
    bool eightDigits;
    const char16_t* typed;
    bool paste;
    const char16_t* shown;  // in the field after typing
    WORD message;           // on the first OK; 0: accepted
    const char* stored;
  } cases[] = {
      {"5 of 4 or 7 digits", false, u"12345", false, u"12345", 974, nullptr},
      {"4 digits", false, u"1234", false, u"1234", 0, "1234"},
      {"7 digits", false, u"1234567", false, u"1234567", 0, "1234567"},
      {"8 digits cut to 7 by the field", false, u"12345678", false, u"1234567", 0, "1234567"},
      {"empty with eight digits", true, u"", false, u"", 988, nullptr},
      {"1 digit with eight digits", true, u"7", false, u"7", 0, "7"},
      {"pasted letters", true, u"12a", true, u"", 988, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the ID stored by the previous row would be the starting value, and the check
    // that nothing was stored would fail.
    pd.userValues().clear();
    Accounting(c.eightDigits, "1111");
    qv::platform::ClearShownMessageBoxes();
    const int result = Run([&](HWND dlg) {
      HWND field = Item(dlg, kAccountId);
      if (c.paste) {
        Paste(field, c.typed);
      } else {
        Type(dlg, kAccountId, c.typed);
        // The row without text needs an empty field; the printer's 1111 left in place would be
        // accepted on OK.
        if (*c.typed == 0) SetDlgItemTextW(dlg, kAccountId, u"");
      }
      EXPECT_EQ(ui::TextOf(field), c.shown);
      Click(dlg, IDOK);
      // A refused OK leaves the dialog open, so the script has to cancel it or DoModal would not
      // return.
      if (c.message != 0) Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(result, c.message == 0 ? IDOK : 0);
    EXPECT_EQ(Shown(), c.message == 0 ? std::vector<std::u16string>{} : Texts({c.message}));
    if (c.stored != nullptr) {
      EXPECT_EQ(UserText(CAdminClientDlg::kAccountValue), c.stored);
    } else {
      EXPECT_TRUE(User(CAdminClientDlg::kAccountValue).empty()) << "nothing stored";
    }
  }
}

TEST_F(ClientDialogTest, FiveDigitsKeepTheLastCompleteIdUntilCorrected) {
  Accounting(false, "1111");
  qv::platform::ClearShownMessageBoxes();
  EXPECT_EQ(Run([](HWND dlg) {
    Type(dlg, kAccountId, u"12345");
    Click(dlg, IDOK);
    EXPECT_EQ(ui::TextOf(Item(dlg, kAccountId)), u"12345") << "the dialog stays open on 974";
    // The backspace turns 12345 into 1234, which has one of the two valid lengths, so the second
    // OK goes through without another message.
    TypeAtEnd(Item(dlg, kAccountId), u"\b");
    Click(dlg, IDOK);
  }), IDOK);
  EXPECT_EQ(Shown(), Texts({974}));
  EXPECT_EQ(UserText(CAdminClientDlg::kAccountValue), "1234");
}

TEST_F(ClientDialogTest, LoginTypingKeepsOnlyWhatTheKindAllows) {
  // Kind 1 follows the two-byte limit of IsValidLoginText: the Greek, Cyrillic, Hebrew and Arabic
  // letters lie below U+0800, while U+4E2D needs three bytes. Only the offending character goes,
  // so "12a" leaves 12.
  const struct {
    int kind;
    const char16_t* typed;
    const char16_t* kept;
  } cases[] = {
      {0, u"12a", u"12"},
      {1, u"b\u03b1\u0436\u05d0\u0627", u"b\u03b1\u0436\u05d0\u0627"},  // Greek, Cyrillic, Hebrew, Arabic
      {1, u"b\u4e2d", u"b"},                                          // CJK is undone
      {2, u"12", u""},                                                // no kind the printers know
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Login(c.kind);
    Run([&](HWND dlg) {
      for (int field : {kName, kPassword}) {
        // The fields start with the printer's login, which would otherwise stand before the typed
        // text.
        SetDlgItemTextW(dlg, field, u"");
        TypeAtEnd(Item(dlg, field), c.typed);
        EXPECT_EQ(ui::TextOf(Item(dlg, field)), c.kept);
      }
      Click(dlg, IDCANCEL);
    });
  }
}

TEST_F(ClientDialogTest, LoginOkChecks) {
  // A name without a password is enough for kind 0. Kind 2 is accepted with both fields empty,
  // where kinds 0 and 1 insist on a name.
  const struct {
    int kind;
    const char16_t* name;
    const char16_t* password;
    WORD message;
  } cases[] = {
      {0, u"", u"1", 3419}, {0, u"42", u"", 0}, {1, u"", u"pw", 3447}, {1, u"bob", u"pw", 0}, {2, u"", u"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    pd.userValues().clear();
    Login(c.kind);
    qv::platform::ClearShownMessageBoxes();
    const int result = Run([&](HWND dlg) {
      SetDlgItemTextW(dlg, kName, c.name);
      SetDlgItemTextW(dlg, kPassword, c.password);
      Click(dlg, IDOK);
      if (c.message != 0) {
        // A refused name gets the focus back, so the user can correct it at once.
        EXPECT_EQ(GetFocus(), Item(dlg, kName));
        Click(dlg, IDCANCEL);
      }
    });
    EXPECT_EQ(result, c.message == 0 ? IDOK : 0);
    EXPECT_EQ(Shown(), c.message == 0 ? std::vector<std::u16string>{} : Texts({c.message}));
    // A refused OK followed by Cancel leaves no value behind, not even the half of the login that
    // was valid.
    EXPECT_EQ(pd.userValues().empty(), c.message != 0);
  }
}

TEST_F(ClientDialogTest, AStoredLongPasswordIsRefusedOnOk) {
  Login(0);
  Put(setup()->promptLoginPassword, sizeof setup()->promptLoginPassword, "");
  PutUser(CAdminClientDlg::kLoginIdValue, "42", 65);
  std::vector<BYTE> sealed;
  // Twenty digits are past the 16 that a numeric password may have. The value is planted in sealed
  // form, as the dialog stores it, and the field shows it in full; the length is objected to on
  // OK.
  ASSERT_TRUE(qv::lists::SealHandOverPassword(u"12345678901234567890", &sealed));
  pd.SetUserReg(CAdminClientDlg::kPasswordValue, sealed.data(), REG_BINARY, static_cast<DWORD>(sealed.size()));
  qv::platform::ClearShownMessageBoxes();
  EXPECT_EQ(Run([](HWND dlg) {
    EXPECT_EQ(ui::TextOf(Item(dlg, kPassword)), u"12345678901234567890");
    Click(dlg, IDOK);
    Click(dlg, IDCANCEL);
  }), 0);
  EXPECT_EQ(Shown(), Texts({3421}));
}

TEST_F(ClientDialogTest, TheLoginIsStoredWithItsPasswordSealed) {
  Login(1);
  EXPECT_EQ(Run([](HWND dlg) {
    EXPECT_EQ(ui::TextOf(Item(dlg, kLoginLabel)), u"Use specific name");
    EXPECT_EQ(ui::TextOf(Item(dlg, kName)), u"printer-name") << "no value of the user's own yet";
    EXPECT_FALSE(IsEnabled(dlg, kReset));
    Type(dlg, kName, u"carol");
    Type(dlg, kPassword, u"s3cret-pw");
    // Reset became available through the typing alone, since the fields now differ from the
    // printer's login.
    EXPECT_TRUE(IsEnabled(dlg, kReset));
    Click(dlg, IDOK);
  }), IDOK);
  // The fixed 65 bytes hold the longest accepted name, 64 bytes, and a terminating zero.
  EXPECT_EQ(User(CAdminClientDlg::kLoginIdValue).size(), 65u);
  EXPECT_EQ(UserText(CAdminClientDlg::kLoginIdValue), "carol");
  const std::vector<BYTE> sealed = User(CAdminClientDlg::kPasswordValue);
  ASSERT_FALSE(sealed.empty());
  const std::string plain = "s3cret-pw";
  // Sealing takes UTF-16 text, so a leaked password could appear in that form too. Each ASCII
  // character followed by a zero byte is its little-endian UTF-16 form, and both forms are
  // searched for.
  std::string wide;
  for (char ch : plain) wide += std::string{ch, '\0'};
  for (const std::string& clear : {plain, wide}) {
    EXPECT_EQ(std::search(sealed.begin(), sealed.end(), clear.begin(), clear.end()), sealed.end())
        << "no clear password in the per-user key";
  }
  std::u16string opened;
  // Not finding the clear text would also hold for garbage; unsealing shows that the stored bytes
  // still carry the password.
  ASSERT_TRUE(qv::lists::UnsealHandOverPassword(sealed.data(), static_cast<DWORD>(sealed.size()), &opened));
  EXPECT_EQ(opened, u"s3cret-pw");
  // Reopened, the user's own login is shown.
  Run([](HWND dlg) {
    EXPECT_EQ(ui::TextOf(Item(dlg, kName)), u"carol");
    EXPECT_EQ(ui::TextOf(Item(dlg, kPassword)), u"s3cret-pw");
    Click(dlg, IDCANCEL);
  });
}

TEST_F(ClientDialogTest, ResetAndOkStoresThePrintersValues) {
  Login(0);
  PutUser(CAdminClientDlg::kLoginIdValue, "99", 65);
  EXPECT_EQ(Run([](HWND dlg) {
    EXPECT_EQ(ui::TextOf(Item(dlg, kName)), u"99");
    EXPECT_TRUE(IsEnabled(dlg, kReset));
    Click(dlg, kReset);
    EXPECT_EQ(ui::TextOf(Item(dlg, kName)), u"4711");
    EXPECT_EQ(ui::TextOf(Item(dlg, kPassword)), u"0815");
    EXPECT_FALSE(IsEnabled(dlg, kReset));
    Click(dlg, IDOK);
  }), IDOK);
  // OK after Reset does not remove the user's value but overwrites 99 with a copy of the printer's
  // login, which from then on is the user's own.
  EXPECT_EQ(UserText(CAdminClientDlg::kLoginIdValue), "4711");
  std::u16string opened;
  const std::vector<BYTE> sealed = User(CAdminClientDlg::kPasswordValue);
  ASSERT_TRUE(qv::lists::UnsealHandOverPassword(sealed.data(), static_cast<DWORD>(sealed.size()), &opened));
  EXPECT_EQ(opened, u"0815");

  // The same holds for the accounting form: 13 gives way to the printer's 2468.
  Accounting(true, "2468");
  PutUser(CAdminClientDlg::kAccountValue, "13", 16);
  EXPECT_EQ(Run([](HWND dlg) {
    Click(dlg, kReset);
    EXPECT_EQ(ui::TextOf(Item(dlg, kAccountId)), u"2468");
    Click(dlg, IDOK);
  }), IDOK);
  EXPECT_EQ(UserText(CAdminClientDlg::kAccountValue), "2468");
}

TEST_F(ClientDialogTest, CancelStoresNothing) {
  Login(1);
  PutUser(CAdminClientDlg::kLoginIdValue, "dave", 65);
  // A copy taken before the dialog runs. Comparing sizes shows that no value was added, and the
  // name is then checked for its content.
  const auto before = pd.userValues();
  EXPECT_EQ(Run([](HWND dlg) {
    Type(dlg, kName, u"erin");
    Click(dlg, IDCANCEL);
  }), 0);
  EXPECT_EQ(pd.userValues().size(), before.size());
  EXPECT_EQ(UserText(CAdminClientDlg::kLoginIdValue), "dave");
  // No password was planted, so one found here could only have come from the cancelled dialog.
  EXPECT_TRUE(User(CAdminClientDlg::kPasswordValue).empty());
}

TEST_F(ClientDialogTest, AStoredValueThatFailsItsCheckGoesAtTheFirstEdit) {
  Login(0);
  PutUser(CAdminClientDlg::kLoginIdValue, "ab", 65);
  Run([](HWND dlg) {
    EXPECT_EQ(ui::TextOf(Item(dlg, kName)), u"ab") << "shown as stored";
    // Typing makes "ab1", which a numeric login refuses, and the text before it was no valid one
    // to return to, so the field is emptied. After that the 5 is kept as usual.
    TypeAtEnd(Item(dlg, kName), u"1");
    EXPECT_EQ(ui::TextOf(Item(dlg, kName)), u"");
    TypeAtEnd(Item(dlg, kName), u"5");
    EXPECT_EQ(ui::TextOf(Item(dlg, kName)), u"5");
    Click(dlg, IDCANCEL);
  });
}

TEST_F(ClientDialogTest, ArabicAndHebrewGetTheMirroredTemplates) {
  for (bool accounting : {true, false}) {
    // These are Windows primary language numbers: 9 is English, 1 Arabic and 13 Hebrew. The first
    // is the counter-check that must not be mirrored.
    for (DWORD language : {9u, 1u, 13u}) {
      SCOPED_TRACE(language);
      if (accounting) {
        Accounting(true, "1");
      } else {
        Login(0);
      }
      setup()->uiLanguageFixed = 1;
      setup()->uiLanguage = language;
      Run([&](HWND dlg) {
        const bool mirrored = (GetWindowLongPtrW(dlg, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
        EXPECT_EQ(mirrored, language != 9);
        // The mirrored templates must keep the same control IDs, or the dialog would not find its
        // fields.
        EXPECT_NE(Item(dlg, accounting ? kAccountId : kName), nullptr);
        Click(dlg, IDCANCEL);
      });
    }
  }
}

TEST_F(ClientDialogTest, TheDeviceTabOpensItInClientAccountingMode) {
  Use({{"ManageCodeSupport", 1}, {"CustomUI", 17}});
  setup()->lockFlags = 1u << 2;
  setup()->byte20 = 1;
  setup()->jobAccountingList = 0;
  Put(setup()->jobAccountingCode, sizeof setup()->jobAccountingCode, "3141");
  CControlSetDevice page;
  page.SetCollection(&collection);
  page.BindPrinterData(&pd);
  // The page opens the dialog here instead of Run, so the test registers the script and checks for
  // unscripted waits itself.
  ui::WhenModal([](HWND dlg) {
    EXPECT_EQ(ui::TextOf(Item(dlg, kAccountId)), u"3141");
    Type(dlg, kAccountId, u"2718");
    Click(dlg, IDOK);
  });
  EXPECT_TRUE(page.OpenAdministratorDialog());
  EXPECT_EQ(ui::UnscriptedModalWaits(), 0);
  // What the user enters goes to the per-user value; the printer's own code must still be 3141
  // afterwards.
  EXPECT_EQ(UserText(CAdminClientDlg::kAccountValue), "2718");
  EXPECT_EQ(std::string(setup()->jobAccountingCode), "3141") << "the printer's ID stays";
}

}  // namespace
}  // namespace admintest
