// The Administrator Settings dialog through the platform's dialog manager: its tabs by model,
// the General page's choices and what OK and Cancel leave in the setup block and the printer's
// values, the account and login pages, and the Lock Settings page with its settings password.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "AdminRules.h"
#include "CAdminDlg2.h"
#include "SetupBlockSave.h"
#include "printerdata/SetupSecrets.h"
#include "admin_fixture.h"
#include "lists/ListValues.h"
#include "lists/ManageCodeList.h"
#include "module_registry.h"

namespace admintest {
namespace {

using namespace admin_id;
using Page = CAdminDlg2::Page;
namespace rules = fsmain::admin;

constexpr DWORD kTabBits = 3u << 8;

class AdminDialogTest : public AdminTest {
 protected:
  // Runs the dialog; `act` gets the dialog object and its frame while it is open.
  INT_PTR Run(const std::function<void(CAdminDlg2&, HWND)>& act) {
    CAdminDlg2 dlg;
    if (onList) dlg.onListButton = onList;
    ui::WhenModal([&](HWND frame) { act(dlg, frame); });
    const INT_PTR r = dlg.DoModal(nullptr, m(), &collection);
    EXPECT_EQ(ui::UnscriptedModalWaits(), 0);
    return r;
  }
  static HWND Tab(HWND frame) { return Item(frame, kTab); }
  static void ChooseTab(HWND frame, int index) {
    RECT r{};
    ASSERT_TRUE(SendMessageW(Tab(frame), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
    ui::Click(Tab(frame), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  static int CurrentTab(HWND frame) { return static_cast<int>(SendMessageW(Tab(frame), TCM_GETCURSEL, 0, 0)); }
  static std::u16string TabText(HWND frame, int index) {
    WCHAR text[100] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 100;
    SendMessageW(Tab(frame), TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  void SetAccounting(bool on, rules::AccountMode mode, const char* id) {
    PRINTER_SETUP_BLOCK* s = setup();
    s->lockFlags = on ? (s->lockFlags | rules::kAccountingOn) : (s->lockFlags & ~rules::kAccountingOn);
    s->lockFlags = mode.prompt ? (s->lockFlags | rules::kAccountPrompt) : (s->lockFlags & ~rules::kAccountPrompt);
    s->byte20 = mode.specific;
    s->jobAccountingList = mode.list;
    std::memset(s->jobAccountingCode, 0, sizeof s->jobAccountingCode);
    std::strncpy(s->jobAccountingCode, id, sizeof s->jobAccountingCode - 1);
  }
  void StoreAccountIds(const std::vector<const char*>& ids, bool newCode) {
    qv::lists::ManageCodeList list;
    for (const char* id : ids) list.push_back({id, "desc"});
    qv::lists::PrinterDataListValues store(&pd);
    ASSERT_TRUE(qv::lists::SaveManageCodeList(
        store, newCode ? qv::lists::ManageCodeFamily::kNew : qv::lists::ManageCodeFamily::kClassic, list));
  }

  std::function<void(CAdminDlg2&, Page, CAdminDlg2::ListButton, HWND)> onList;
};

const rules::AccountMode kSpecific{true, false, false};
const rules::AccountMode kList{false, true, false};
const rules::AccountMode kValidate{false, true, true};

TEST_F(AdminDialogTest, TheModelDecidesTheTabs) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string_view, LONG>> keys;
    std::vector<std::u16string> tabs;
  } cases[] = {
      {"no login, no accounting", {}, {u"General", u"Lock Settings"}},
      {"accounting with panel", {{"JobAccountAndPanel", 1}}, {u"General", u"Lock Settings", u"Job Accounting"}},
      {"login and management codes",
       {{"UserLoginSupport", 1}, {"ManageCodeSupport", 1}},
       {u"General", u"Lock Settings", u"User Login", u"Job Accounting"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Use(c.keys);
    std::vector<std::u16string> tabs;
    std::u16string title;
    Run([&](CAdminDlg2&, HWND frame) {
      const int n = static_cast<int>(SendMessageW(Tab(frame), TCM_GETITEMCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) tabs.push_back(TabText(frame, i));
      title = ui::TextOf(frame);
      Click(frame, IDCANCEL);
    });
    EXPECT_EQ(tabs, c.tabs);
    EXPECT_EQ(title, u"Administrator Settings");
  }
}

TEST_F(AdminDialogTest, QuickPrintChoicesAndTheirStoredValues) {
  struct Case {
    const char* what;
    bool tabValue;  // "QvTabOptions" stored
    DWORD stored, bits;
    std::function<void(HWND)> change;
    DWORD bitsAfter;
    bool bit10After;
    DWORD valueAfter;
  };
  const Case cases[] = {
      {"no value: only bits 8-9 change", false, 0, 1u << 8,
       [](HWND page) { Click(page, kShowQuickPrint); }, 0, false, 0},
      {"value 2 wins over the bits and takes the new choice", true, 2, 0,
       [](HWND page) {
         EXPECT_TRUE(IsChecked(page, kShowQuickPrint));
         EXPECT_TRUE(IsChecked(page, kHideOtherTabs));
         Click(page, kHideOtherTabs);
       },
       1u << 8, false, 1},
      {"hide other tabs shows the default checked but keeps bit 10", false, 0, 1u << 8,
       [](HWND page) {
         Click(page, kHideOtherTabs);
         EXPECT_TRUE(IsChecked(page, kQuickPrintDefault));
         EXPECT_FALSE(IsEnabled(page, kQuickPrintDefault));
       },
       2u << 8, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Use({});
    pd.values().erase("QvTabOptions");
    if (c.tabValue) pd.SetPrinterRegData("QvTabOptions", REG_DWORD, &c.stored, 4);
    setup()->lockFlags = c.bits | (1u << 6) | (1u << 11);
    const PRINTER_SETUP_BLOCK before = *setup();
    EXPECT_EQ(Run([&](CAdminDlg2& dlg, HWND frame) {
                c.change(dlg.PageWindow(Page::kGeneral));
                Click(frame, IDOK);
              }),
              1);
    EXPECT_EQ(setup()->lockFlags & ~(kTabBits | rules::kQuickPrintDefault), before.lockFlags & ~kTabBits);
    EXPECT_EQ(setup()->lockFlags & kTabBits, c.bitsAfter);
    EXPECT_EQ((setup()->lockFlags & rules::kQuickPrintDefault) != 0, c.bit10After);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const BYTE*>(setup()) + 20, reinterpret_cast<const BYTE*>(&before) + 20,
                          sizeof before - 20),
              0)
        << "nothing else of the block changes";
    EXPECT_EQ(pd.Has("QvTabOptions"), c.tabValue) << "the value is never created";
    if (c.tabValue) {
      DWORD v = 0;
      std::memcpy(&v, pd.Value("QvTabOptions").data(), 4);
      EXPECT_EQ(v, c.valueAfter);
    }
  }
}

TEST_F(AdminDialogTest, ClearingThePasswordProtectionLastsThroughCancel) {
  StorePassword("Password", "admin-pw");
  std::memcpy(setup()->reserved160, "typed", 5);
  qv::platform::SetMessageBoxResponder([](const qv::platform::MessageBoxRecord&) { return IDOK; });
  EXPECT_EQ(Run([&](CAdminDlg2& dlg, HWND frame) {
              HWND page = dlg.PageWindow(Page::kGeneral);
              EXPECT_TRUE(IsChecked(page, kPasswordProtect));
              Click(page, kPasswordProtect);
              Click(frame, IDCANCEL);
            }),
            0);
  EXPECT_EQ(Shown(), Texts({992}));
  EXPECT_EQ(pd.Value("Password"), std::vector<BYTE>(32, 0));
  EXPECT_EQ(std::memcmp(setup()->reserved160, std::vector<BYTE>(32, 0).data(), 32), 0);
}

TEST_F(AdminDialogTest, SettingThePasswordStoresItProtectedOrUnchecksTheBox) {
  const struct {
    const char* what;
    std::u16string first, second;
    bool set;
  } cases[] = {{"typed twice", u"s3cret!", u"s3cret!", true}, {"dialog cancelled", u"", u"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pd.values().erase("Password");
    bool checked = false;
    Run([&](CAdminDlg2& dlg, HWND frame) {
      HWND page = dlg.PageWindow(Page::kGeneral);
      ui::WhenModal([&](HWND password) {
        Type(password, 1250, c.first);
        Type(password, 1061, c.second);
        Click(password, c.set ? IDOK : IDCANCEL);
      });
      Click(page, kPasswordProtect);
      checked = IsChecked(page, kPasswordProtect);
      Click(frame, IDCANCEL);
    });
    EXPECT_EQ(checked, c.set);
    EXPECT_EQ(StoredPassword("Password"), c.set ? "s3cret!" : "");
  }
}

TEST_F(AdminDialogTest, WithoutTheSnmpComponentItsButtonIsHidden) {
  Use({{"SupportSNMPSet", 1}});
  bool shown = true;
  Run([&](CAdminDlg2& dlg, HWND frame) {
    shown = ui::IsShown(Item(dlg.PageWindow(Page::kGeneral), kSnmp)) ||
            ui::IsShown(Item(dlg.PageWindow(Page::kGeneral), kNetworkCaption));
    Click(frame, IDCANCEL);
  });
  EXPECT_FALSE(shown);
}

TEST_F(AdminDialogTest, PdfSwitchesSendApplicationNameOff) {
  setup()->pdlCode = 7;
  setup()->lockFlags |= rules::kSendApplicationName;
  Run([&](CAdminDlg2& dlg, HWND frame) {
    HWND page = dlg.PageWindow(Page::kGeneral);
    EXPECT_FALSE(IsChecked(page, kSendAppName));
    EXPECT_FALSE(IsEnabled(page, kSendAppName));
    Click(frame, IDCANCEL);
  });
  EXPECT_EQ(setup()->lockFlags & rules::kSendApplicationName, 0u) << "cleared at once, Cancel or not";
}

TEST_F(AdminDialogTest, StoredBlackAndWhiteLockForcesBlackAndWhiteOnOk) {
  Use({{"ColorPrinter", 1}});
  const struct {
    const char* what;
    bool stored, setHere;
    WORD mode;
  } cases[] = {{"stored lock", true, false, 2}, {"lock set in this run", false, true, 1}, {"no lock", false, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setup()->lockFlags = 0;
    setup()->guiLock = 0;
    if (c.stored) rules::SetLock(*setup(), rules::kLockBlackWhite, true);
    m()->colorMode = 1;
    m()->colorCorrection = 1u << 3;
    Run([&](CAdminDlg2& dlg, HWND frame) {
      if (c.setHere) {
        ChooseTab(frame, 1);
        Click(dlg.PageWindow(Page::kLock), rules::kLocks[rules::kLockBlackWhite].box);
      }
      Click(frame, IDOK);
    });
    EXPECT_EQ(m()->colorMode & 7, c.mode);
    if (c.stored) {
      const DWORD options = m()->colorCorrection;
      EXPECT_EQ(options, 1u) << "the colour options follow black and white";
    }
    EXPECT_EQ(rules::IsLockOn(*setup(), rules::kLockBlackWhite), c.stored || c.setHere);
  }
}

TEST_F(AdminDialogTest, TheOperationPanelMessageByModel) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string_view, LONG>> keys;
    bool shown;
    bool bit3After;
  } cases[] = {
      {"accounting with panel", {{"JobAccountAndPanel", 1}}, true, true},
      {"front panel", {{"FrontPanelSupport", 1}}, true, true},
      {"management codes only", {{"ManageCodeSupport", 1}}, false, false},
      {"login with management codes", {{"UserLoginSupport", 1}, {"ManageCodeSupport", 1}}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Use(c.keys);
    setup()->lockFlags = rules::kPanelMessage;
    setup()->word32 = 0;
    bool shown = false;
    Run([&](CAdminDlg2& dlg, HWND frame) {
      HWND page = dlg.PageWindow(Page::kGeneral);
      shown = ui::IsShown(Item(page, kPanelMessage));
      if (shown) {
        EXPECT_TRUE(IsChecked(page, kPanelMessage));
        EXPECT_TRUE(IsEnabled(page, kPanelUserName));
        Click(page, kPanelUserName);
      }
      Click(frame, IDOK);
    });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ((setup()->lockFlags & rules::kPanelMessage) != 0, c.bit3After);
    if (c.shown) {
      const WORD kind = setup()->word32;
      EXPECT_EQ(kind, 1);
    }
  }
}

TEST_F(AdminDialogTest, WithoutALockOkTakesTheColourOfThePrintersDefaults) {
  Use({{"ColorPrinter", 1}});
  pd.hasSpooler = true;
  auto* stored = reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(pd.spooler.get(), 1, 0));
  ASSERT_NE(stored, nullptr);
  stored->colorMode = 2;
  stored->colorCorrection = 0x5;
  stored->colorReproduction = 7;
  const struct {
    const char* what;
    int sheetKind;
    WORD mode;
  } cases[] = {{"wide sheet", 2, 2}, {"sheet kind 3 keeps the current colour", 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.sheetKind = c.sheetKind;
    m()->colorMode = 1;
    m()->colorCorrection = 0;
    m()->colorReproduction = 0;
    Run([&](CAdminDlg2&, HWND frame) { Click(frame, IDOK); });
    EXPECT_EQ(m()->colorMode & 7, c.mode);
    const DWORD options = m()->colorCorrection;
    const WORD reproduction = m()->colorReproduction;
    EXPECT_EQ(options, c.sheetKind == 3 ? 0u : 0x5u);
    EXPECT_EQ(reproduction, c.sheetKind == 3 ? 0 : 7);
  }
}

// ---- Job Accounting and User Login ----

TEST_F(AdminDialogTest, SpecificAccountIdIsCheckedOnOk) {
  const struct {
    const char16_t* id;
    bool newCode;
    WORD message;
  } cases[] = {
      {u"1234", false, 0}, {u"1234567", false, 0}, {u"12345", false, 974},
      {u"1", true, 0},     {u"12345678", true, 0}, {u"", true, 988},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id, c.id + std::char_traits<char16_t>::length(c.id)) + (c.newCode ? " new" : ""));
    Use({{"ManageCodeSupport", 1}, {"SupportNewManagementCode", c.newCode ? 1 : 0}});
    SetAccounting(true, kSpecific, "");
    qv::platform::ClearShownMessageBoxes();
    const INT_PTR r = Run([&](CAdminDlg2& dlg, HWND frame) {
      ChooseTab(frame, 2);
      HWND page = dlg.PageWindow(Page::kAccounting);
      Type(page, kAccountId, c.id);
      Click(frame, IDOK);
      if (c.message != 0) Click(frame, IDCANCEL);
    });
    EXPECT_EQ(r, c.message == 0 ? 1 : 0);
    if (c.message == 0) {
      EXPECT_TRUE(Shown().empty());
      EXPECT_EQ(std::u16string(setup()->jobAccountingCode, setup()->jobAccountingCode + strnlen(setup()->jobAccountingCode, 10)),
                std::u16string(c.id));
    } else {
      EXPECT_EQ(Shown(), Texts({c.message}));
    }
  }
}

TEST_F(AdminDialogTest, ALetterEmptiesTheAccountId) {
  Use({{"ManageCodeSupport", 1}});
  SetAccounting(true, kSpecific, "1234");
  std::u16string text;
  Run([&](CAdminDlg2& dlg, HWND frame) {
    ChooseTab(frame, 2);
    HWND page = dlg.PageWindow(Page::kAccounting);
    EXPECT_EQ(ui::TextOf(Item(page, kAccountId)), u"1234");
    ui::TypeText(Item(page, kAccountId), u"5x");
    text = ui::TextOf(Item(page, kAccountId));
    Click(frame, IDCANCEL);
  });
  EXPECT_EQ(text, u"");
}

TEST_F(AdminDialogTest, AFailingAccountIdKeepsItsTab) {
  Use({{"ManageCodeSupport", 1}});
  SetAccounting(true, kSpecific, "");
  int tab = -1;
  Run([&](CAdminDlg2& dlg, HWND frame) {
    ChooseTab(frame, 2);
    Type(dlg.PageWindow(Page::kAccounting), kAccountId, u"123");
    ChooseTab(frame, 0);
    tab = CurrentTab(frame);
    EXPECT_TRUE(IsWindowVisible(dlg.PageWindow(Page::kAccounting)));
    Click(frame, IDCANCEL);
  });
  EXPECT_EQ(tab, 2);
  EXPECT_EQ(Shown(), Texts({974}));
}

TEST_F(AdminDialogTest, ThePageLoadedLastWins) {
  Use({{"UserLoginSupport", 1}, {"ManageCodeSupport", 1}});
  SetAccounting(true, {false, false, true}, "");
  setup()->userLoginFlags[0] = 1;
  setup()->userLoginFlags[2] = 1;
  bool loginShown = true;
  EXPECT_EQ(Run([&](CAdminDlg2& dlg, HWND frame) {
              ChooseTab(frame, 2);
              loginShown = IsChecked(dlg.PageWindow(Page::kLogin), kLogin);
              EXPECT_EQ(ui::TextOf(Item(dlg.PageWindow(Page::kLogin), kLoginSpecific)), u"Use specific user ID");
              EXPECT_TRUE(dlg.AccountingOn());
              EXPECT_FALSE(dlg.LoginOn());
              Click(frame, IDOK);
            }),
            1);
  EXPECT_FALSE(loginShown) << "shown again, the login page shows it off";
  EXPECT_EQ(setup()->userLoginFlags[0], 0);
  EXPECT_NE(setup()->lockFlags & rules::kAccountingOn, 0u);
}

TEST_F(AdminDialogTest, DeletingTheLastAccountIdChangesTheMode) {
  const struct {
    const char* what;
    rules::AccountMode mode;
    bool newCode;
    int checkedAfter;
  } cases[] = {
      {"list display", kList, false, kAccountSpecific},
      {"validate, new codes", kValidate, true, kAccountPrompt},
      {"validate, classic codes", kValidate, false, kAccountSpecific},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Use({{"ManageCodeSupport", 1}, {"SupportNewManagementCode", c.newCode ? 1 : 0}});
    StoreAccountIds({"1111"}, c.newCode);
    SetAccounting(true, c.mode, "1111");
    onList = [](CAdminDlg2& dlg, Page, CAdminDlg2::ListButton button, HWND) {
      if (button == CAdminDlg2::ListButton::kDelete) dlg.AccountIds().clear();
    };
    Run([&](CAdminDlg2& dlg, HWND frame) {
      ChooseTab(frame, 2);
      HWND page = dlg.PageWindow(Page::kAccounting);
      EXPECT_TRUE(IsEnabled(page, kAccountList));
      SendMessageW(page, WM_COMMAND, MAKEWPARAM(kAccountDelete, BN_CLICKED), 0);
      for (int id : {kAccountSpecific, kAccountPrompt, kAccountValidate, kAccountList}) {
        EXPECT_EQ(IsChecked(page, id), id == c.checkedAfter) << id;
      }
      EXPECT_FALSE(IsEnabled(page, kAccountList));
      EXPECT_FALSE(IsEnabled(page, kAccountValidate));
      if (c.checkedAfter == kAccountSpecific) Type(page, kAccountId, u"1234");
      Click(frame, IDOK);
    });
    qv::lists::PrinterDataListValues store(&pd);
    qv::lists::ManageCodeList left{{"x", "y"}};
    qv::lists::LoadManageCodeList(
        store, c.newCode ? qv::lists::ManageCodeFamily::kNew : qv::lists::ManageCodeFamily::kClassic, left);
    EXPECT_TRUE(left.empty()) << "the emptied list is written back after OK";
  }
}

TEST_F(AdminDialogTest, CancelCountsTheStoredListOfAPageNeverShown) {
  const struct {
    const char* what;
    bool stored;
    bool staysOn;
  } cases[] = {{"stored IDs", true, true}, {"no stored IDs", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Use({{"ManageCodeSupport", 1}});
    StoreAccountIds(c.stored ? std::vector<const char*>{"1234", "7654321"} : std::vector<const char*>{}, false);
    SetAccounting(true, kList, "1234");
    Run([&](CAdminDlg2&, HWND frame) { Click(frame, IDCANCEL); });
    EXPECT_EQ((setup()->lockFlags & rules::kAccountingOn) != 0, c.staysOn);
    EXPECT_EQ(setup()->jobAccountingList != 0, c.staysOn);
  }
}

TEST_F(AdminDialogTest, LoginByNameRefusesLongUtf8) {
  Use({{"UserLoginSupport", 1}, {"ExtUserLogin", 1}});
  setup()->userLoginFlags[0] = 1;
  std::u16string name;
  Run([&](CAdminDlg2& dlg, HWND frame) {
    ChooseTab(frame, 2);
    HWND page = dlg.PageWindow(Page::kLogin);
    EXPECT_EQ(ui::TextOf(Item(page, kLoginSpecific)), u"U&se specific name");
    EXPECT_EQ(ui::TextOf(Item(page, kLoginExport)), u"E&xport...");
    ui::TypeText(Item(page, kLoginName), u"Jos\u00E9\u0800");
    name = ui::TextOf(Item(page, kLoginName));
    Click(frame, IDCANCEL);
  });
  EXPECT_EQ(name, u"Jos\u00E9");
}

TEST_F(AdminDialogTest, TheOlderLoginFieldsMoveAndOkStoresTheLogin) {
  Use({{"UserLoginSupport", 1}, {"ExtUserLogin", 1}});
  setup()->userLoginFlags[0] = 1;
  std::strcpy(setup()->longUserLoginName, "old-name");
  std::strcpy(setup()->longUserLoginPassword, "old-pass");
  std::u16string shownName;
  EXPECT_EQ(Run([&](CAdminDlg2& dlg, HWND frame) {
              ChooseTab(frame, 2);
              HWND page = dlg.PageWindow(Page::kLogin);
              shownName = ui::TextOf(Item(page, kLoginName));
              EXPECT_EQ(setup()->longUserLoginName[0], 0) << "moved at once";
              EXPECT_STREQ(setup()->promptLoginName, "old-name");
              Type(page, kLoginPassword, u"new-pass");
              Click(frame, IDOK);
            }),
            1);
  EXPECT_EQ(shownName, u"old-name");
  EXPECT_STREQ(setup()->promptLoginName, "old-name");
  EXPECT_STREQ(setup()->promptLoginPassword, "new-pass");
  EXPECT_EQ(setup()->longUserLoginPassword[0], 0);
  // The fields the login went to are the ones the store seals away from "Setup".
  std::vector<BYTE> stored, sealed;
  ASSERT_TRUE(qv::printerdata::SealSetupSecrets(
      std::span<const BYTE>(reinterpret_cast<const BYTE*>(setup()), sizeof *setup()), stored, sealed));
  EXPECT_EQ(std::string(stored.begin(), stored.end()).find("new-pass"), std::string::npos);
  EXPECT_EQ(std::string(stored.begin(), stored.end()).find("old-pass"), std::string::npos);
}

TEST_F(AdminDialogTest, AnEmptyLoginNameFailsOk) {
  Use({{"UserLoginSupport", 1}, {"ExtUserLogin", 1}});
  setup()->userLoginFlags[0] = 1;
  EXPECT_EQ(Run([&](CAdminDlg2&, HWND frame) {
              ChooseTab(frame, 2);
              Click(frame, IDOK);
              Click(frame, IDCANCEL);
            }),
            0);
  EXPECT_EQ(Shown(), Texts({3447}));
  ASSERT_EQ(qv::platform::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(qv::platform::ShownMessageBoxes()[0].caption, pd.Text(3432));
}

// ---- Lock Settings ----

TEST_F(AdminDialogTest, ALockSetHereSurvivesTheSheetsSave) {
  Use({{"DuplexSupport", 1}});
  pd.SetAllowSave(true);
  ASSERT_TRUE(pd.SavePrinterSetup());
  Run([&](CAdminDlg2& dlg, HWND frame) {
    ChooseTab(frame, 1);
    Click(dlg.PageWindow(Page::kLock), rules::kLocks[rules::kLockDuplex].box);
    Click(frame, IDOK);
  });
  ASSERT_TRUE(qv::tabs::SaveSetupFromUi(&pd));
  PRINTER_SETUP_BLOCK stored{};
  const std::vector<BYTE> bytes = pd.Value("Setup");
  ASSERT_EQ(bytes.size(), sizeof stored);
  std::memcpy(&stored, bytes.data(), sizeof stored);
  EXPECT_TRUE(rules::IsLockOn(stored, rules::kLockDuplex));
}

TEST_F(AdminDialogTest, LocksTheModelCannotHaveGoAtOnce) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string_view, LONG>> keys;
    BYTE pdl;
    std::vector<int> hidden;
    bool bwLeft;
  } cases[] = {
      {"monochrome model", {}, 0, {5129}, false},
      // The General page has taken the stored lock out of this sheet's copy already.
      {"PDF on a colour model", {{"ColorPrinter", 1}}, 7, {5129, 5130, 5135}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Use(c.keys);
    setup()->pdlCode = c.pdl;
    rules::SetLock(*setup(), rules::kLockBlackWhite, true);
    std::vector<int> hidden;
    Run([&](CAdminDlg2& dlg, HWND frame) {
      ChooseTab(frame, 1);
      HWND page = dlg.PageWindow(Page::kLock);
      for (const rules::LockRow& row : rules::kLocks) {
        if (!ui::IsShown(Item(page, row.box))) hidden.push_back(row.box);
      }
      Click(frame, IDCANCEL);
    });
    for (int box : c.hidden) EXPECT_NE(std::find(hidden.begin(), hidden.end(), box), hidden.end()) << box;
    EXPECT_EQ((setup()->lockFlags & rules::kBlackWhiteLock) != 0, c.bwLeft);
  }
}

TEST_F(AdminDialogTest, APasswordWithoutLocksIsCleared) {
  StorePassword("IDTPassword", "lockpw");
  bool checked = true, enabled = true;
  Run([&](CAdminDlg2& dlg, HWND frame) {
    ChooseTab(frame, 1);
    HWND page = dlg.PageWindow(Page::kLock);
    checked = IsChecked(page, kLockPassword);
    enabled = IsEnabled(page, kLockPassword);
    Click(frame, IDCANCEL);
  });
  EXPECT_FALSE(checked);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(pd.Value("IDTPassword"), std::vector<BYTE>(32, 0));
}

TEST_F(AdminDialogTest, TheLastLockOffAsksForThePassword) {
  const struct {
    const char* what;
    std::u16string typed;
    bool cancel;
    bool lockStays;
  } cases[] = {{"cancelled", u"", true, true}, {"wrong", u"guess", false, true}, {"right", u"lockpw", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Use({});
    StorePassword("IDTPassword", "lockpw");
    rules::SetLock(*setup(), rules::kLockPagesPerSheet, true);
    bool stays = false, checked = false;
    Run([&](CAdminDlg2& dlg, HWND frame) {
      ChooseTab(frame, 1);
      HWND page = dlg.PageWindow(Page::kLock);
      EXPECT_TRUE(IsChecked(page, kLockPassword));
      ui::WhenModal([&](HWND confirm) {
        if (!c.cancel) Type(confirm, 1061, c.typed);
        Click(confirm, c.cancel ? IDCANCEL : IDOK);
      });
      Click(page, rules::kLocks[rules::kLockPagesPerSheet].box);
      stays = IsChecked(page, rules::kLocks[rules::kLockPagesPerSheet].box);
      checked = IsChecked(page, kLockPassword);
      Click(frame, IDOK);
    });
    EXPECT_EQ(stays, c.lockStays);
    EXPECT_EQ(checked, c.lockStays);
    EXPECT_EQ(rules::IsLockOn(*setup(), rules::kLockPagesPerSheet), c.lockStays);
    EXPECT_EQ(StoredPassword("IDTPassword"), c.lockStays ? "lockpw" : "");
  }
}

TEST_F(AdminDialogTest, LeanToneAndSecurityExcludeEachOther) {
  pd.values()["FeatureSet1"].data.assign(sizeof(MODULE_REGISTRY_ENTRY), 0);
  auto* record = reinterpret_cast<MODULE_REGISTRY_ENTRY*>(pd.values()["FeatureSet1"].data.data());
  std::strcpy(record->szEngineFile, "QWSP31RT.dll");
  Run([&](CAdminDlg2& dlg, HWND frame) {
    ChooseTab(frame, 1);
    HWND page = dlg.PageWindow(Page::kLock);
    const int leanTone = rules::kLocks[rules::kLockLeanTone].box, security = rules::kLocks[rules::kLockSecurity].box;
    ASSERT_TRUE(ui::IsShown(Item(page, security)));
    ASSERT_TRUE(ui::IsShown(Item(page, leanTone)));
    Click(page, leanTone);
    Click(page, security);
    EXPECT_FALSE(IsChecked(page, leanTone));
    EXPECT_TRUE(IsChecked(page, security));
    Click(page, leanTone);
    EXPECT_FALSE(IsChecked(page, security));
    EXPECT_TRUE(IsChecked(page, leanTone));
    Click(frame, IDOK);
  });
  EXPECT_TRUE(rules::IsLockOn(*setup(), rules::kLockLeanTone));
  EXPECT_FALSE(rules::IsLockOn(*setup(), rules::kLockSecurity));
}

TEST_F(AdminDialogTest, CancelKeepsANewPasswordOnlyWithAStoredLock) {
  const struct {
    const char* what;
    bool storedLock;
    bool kept;
  } cases[] = {{"a lock was stored", true, true}, {"no lock was stored", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Use({});
    pd.values().erase("IDTPassword");
    if (c.storedLock) rules::SetLock(*setup(), rules::kLockProfile, true);
    Run([&](CAdminDlg2& dlg, HWND frame) {
      ChooseTab(frame, 1);
      HWND page = dlg.PageWindow(Page::kLock);
      if (!c.storedLock) Click(page, rules::kLocks[rules::kLockPagesPerSheet].box);
      ui::WhenModal([&](HWND set) {
        Type(set, 1250, u"lockpw");
        Type(set, 1061, u"lockpw");
        Click(set, IDOK);
      });
      Click(page, kLockPassword);
      EXPECT_TRUE(IsChecked(page, kLockPassword));
      Click(frame, IDCANCEL);
    });
    EXPECT_EQ(StoredPassword("IDTPassword"), c.kept ? "lockpw" : "");
  }
}

}  // namespace
}  // namespace admintest
