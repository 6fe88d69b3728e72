// The application links dialogs and the module's password dialog run from the built resource
// library's templates and English texts, driven by script: what they store in the printer's
// links, which messages they show, and what the Unlock button opens.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CAppProfileDlg.h"
#include "CIDTrkPsdConfDlg.h"
#include "panel_fixture.h"
#include "platform/commctrl.h"
#include "platform/config.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/ui_script.h"
#include "printerdata/PasswordCipher.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"

namespace {

namespace ui = qv::platform::ui;
using profiletest::Entry;
using profiletest::PanelTest;
using qv::profile::MakeAppLink;

// Adds to the panel fixture what a dialog test needs: the resource library kept loaded for the
// templates, a way to run a blocking dialog under a script, and readers that turn shown boxes and
// stored links into plain lists to compare.
class LinkDialogsTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // A fatal assertion inside the base SetUp only returns from that function, so without this
    // check the rest would run on a half-built fixture.
    if (HasFatalFailure()) return;
    // Messages() can name a box only through pd_.texts, so the message ids the tests expect (3424,
    // 3525, 3526) have to be in this list.
    resources_ = profiletest::LoadResourceTexts(pd_, {11, 915, 916, 928, 956, 984, 1720, 1752, 1754, 1940, 1941,
                                                      3424, 3510, 3511, 3512, 3513, 3519, 3522, 3523, 3524, 3525,
                                                      3526, 3527, 8034, 8957});
    ASSERT_NE(resources_, nullptr);
    // The record of shown boxes is not a member of the fixture, so it is emptied here; otherwise
    // boxes from an earlier test could be counted in this one.
    qv::platform::ClearShownMessageBoxes();
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp failed, so the handle may still be null here.
    if (resources_ != nullptr) FreeLibrary(resources_);
    PanelTest::TearDown();
  }

  // Runs `open` under the script; `after` sees every step's window.
  bool Drive(const std::string& script, const std::function<void()>& open,
             std::function<void(const ui::ScriptStep&, HWND)> after = nullptr) {
    std::vector<ui::ScriptStep> steps;
    std::string error;
    // An ASSERT cannot be used in a function that returns a value, so a parse error is recorded
    // and the run goes on with whatever steps were parsed.
    EXPECT_TRUE(ui::ParseScript(script, steps, error)) << error;
    ui::ScriptRun run(steps);
    if (after) run.OnStep(after);
    // The script has to be started before `open`, because DoModal does not return until the dialog
    // is closed, and it is the script that closes it. Each script therefore ends with the steps
    // that close every dialog it opened.
    run.Start();
    open();
    const bool ok = run.Finish(error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  // Runs the links dialog over the fixture's printer and returns its result: 1 when the script
  // ends it with "press 1", 0 when it ends it with "press 2".
  INT_PTR Manage() {
    profdlg::CAppProfileDlg dlg;
    return dlg.DoModal(nullptr, Main(), &collection_, INVALID_HANDLE_VALUE);
  }
  // Gives the text ids of the shown boxes in the order they appeared, found by comparing the whole
  // text. A box with an unknown text gives 0, so it still counts and makes the comparison fail. If
  // two ids shared a text, the later one in pd_.texts would win.
  std::vector<WORD> Messages() {
    std::vector<WORD> ids;
    for (const auto& box : qv::platform::ShownMessageBoxes()) {
      WORD id = 0;
      for (const auto& [textId, text] : pd_.texts) {
        if (text == box.text) id = textId;
      }
      ids.push_back(id);
    }
    return ids;
  }
  // Keeps the stored order and letter case, so comparing the result also checks sorting and
  // renaming.
  std::vector<std::string> StoredExes() {
    std::vector<std::string> out;
    for (const APP_PROFILE_LINK& l : StoredLinks()) out.emplace_back(l.szExeName);
    return out;
  }
  // Makes the script lines that focus a control and type into it. Typed("1508", "App") gives
  // `click 1508` and `type "App"`; an empty text gives only the click, leaving the field as it
  // was. The text is inserted without escaping, so it should hold no quotes or backslashes.
  static std::string Typed(const std::string& id, const std::string& text) {
    return "click " + id + "\n" + (text.empty() ? std::string() : "type \"" + text + "\"\n");
  }
  // Stores the password in the sealed form, a fixed block of 32 bytes whatever the length of the
  // text. The ASSERT leaves only this helper, not the calling test.
  void StorePassword(const char* text) {
    std::vector<BYTE> sealed(32);
    PasswordCipher cipher;
    ASSERT_EQ(cipher.Protect(sealed.data(), text, 32), 32);
    SetValue("IDTPassword", REG_SZ, sealed.data(), 32);
  }

  HMODULE resources_ = nullptr;
};

// The stored WINWORD.EXE and the typed winword.exe count as the same program, so the dialog asks
// before it replaces the link.
TEST_F(LinkDialogsTest, AddingAnExistingExecutableAsksToReplaceIt) {
  WriteLinks({MakeAppLink("Word", "WINWORD.EXE", "", "Office", 1, 0)});
  struct Case {
    const char* why;
    const char* answer;
    std::vector<std::string> after;
  } const cases[] = {
      {"OK replaces the link, with the new letter case", "OK", {"winword.exe"}},
      {"Cancel changes nothing", "Cancel", {"WINWORD.EXE"}},
  };
  for (const Case& c : cases) {
    WriteLinks({MakeAppLink("Word", "WINWORD.EXE", "", "Office", 1, 0)});
    qv::platform::ClearShownMessageBoxes();
    // Button 106 opens the add dialog, and its "press 1" raises the question. After either answer
    // a single "press 1" is left, and it must reach the links dialog for Manage() to return 1. So
    // the add dialog has to close after Cancel as well.
    Drive("press 106\n" + Typed("1508", "Word 2") + Typed("1061", "winword.exe") + "press 1\nwait \"Add Association\"\npress " +
              c.answer + "\npress 1\n",
          [&] { EXPECT_EQ(Manage(), 1) << c.why; });
    EXPECT_EQ(Messages(), std::vector<WORD>{3526}) << c.why;
    EXPECT_EQ(StoredExes(), c.after) << c.why;
  }
}

// The duplicate check must leave out the link being edited, or a change of letter case alone would
// be refused.
TEST_F(LinkDialogsTest, EditingKeepsOrChangesTheExecutable) {
  std::string back;
  // Twelve backspaces from the end are more than the nine characters of "excel.exe", so the field
  // is empty before the new name is typed.
  for (int i = 0; i < 12; ++i) back += "key Backspace\n";
  struct Case {
    const char* why;
    const char* typed;
    std::vector<WORD> messages;
    std::vector<std::string> after;
  } const cases[] = {
      {"another letter case of its own name is accepted", "Excel.exe", {}, {"Excel.exe", "word.exe"}},
      {"another link's name is refused and the dialog stays", "WORD.EXE", {3525}, {"excel.exe", "word.exe"}},
  };
  for (const Case& c : cases) {
    WriteLinks({MakeAppLink("Calc", "excel.exe", "", "Office", 1, 0), MakeAppLink("Write", "word.exe", "", "Draft", 2, 0)});
    qv::platform::ClearShownMessageBoxes();
    const std::string edit = "select 1068 0\npress 108\nclick 1061\nkey End\n" + back + "type \"" + c.typed + "\"\npress 1\n";
    // A refused name leaves the edit dialog open behind the box, so that path needs one more step:
    // OK for the box, 2 to cancel the edit, then 1 to close the links dialog. An accepted name
    // needs only the last.
    const std::string close = c.messages.empty() ? "press 1\n" : "wait \"Edit Association\"\npress OK\npress 2\npress 1\n";
    Drive(edit + close, [&] { Manage(); });
    EXPECT_EQ(Messages(), c.messages) << c.why;
    EXPECT_EQ(StoredExes(), c.after) << c.why;
  }
}

// The OK button follows the two fields: the name must not be empty, and the program needs
// something before a final ".exe". The trailing space in "app.EXE " is not trimmed, so it fails.
// Every case then cancels, so even the valid one must add no link.
TEST_F(LinkDialogsTest, OkNeedsANameAndAnExecutable) {
  struct Case {
    const char* name;
    const char* exe;
    bool ok;
  } const cases[] = {
      {"App", "a.exe", true}, {"App", ".exe", false},    {"App", "app.EXE ", false},
      {"App", "app.com", false}, {"", "app.exe", false},
  };
  for (const Case& c : cases) {
    qv::profile::AppLinkList links;
    Drive(Typed("1508", c.name) + Typed("1061", c.exe) + "expect 1 enabled " + (c.ok ? "true" : "false") + "\npress 2\n",
          [&] {
            profdlg::CAppProfileAddEditDlg dlg(0, "", "", "", 0);
            EXPECT_EQ(dlg.DoModal(nullptr, Main(), &collection_, INVALID_HANDLE_VALUE, u"", &links), 0);
          });
    EXPECT_EQ(links.Count(), 0u) << c.exe;
  }
}

TEST_F(LinkDialogsTest, BrowseKeepsOnlyTheFileName) {
  // MapPath turns the Windows path into the place on the host where the file is created, so the
  // path chosen in the script exists.
  const std::string path = qv::platform::MapPath(u"C:\\Program Files\\Tool\\tool.exe");
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "MZ";
  qv::profile::AppLinkList links;
  // Backslashes are doubled twice, once for C++ and once for the script's quoted text. No profile
  // is selected in the script, which lets the checks below see the preselected one.
  Drive(Typed("1508", "Tool") + "press 1016\nfile \"C:\\\\Program Files\\\\Tool\\\\tool.exe\"\nexpect 1061 text tool.exe\n"
                                "press 1\n",
        [&] {
          profdlg::CAppProfileAddEditDlg dlg(0, "", "", "", 0);
          EXPECT_EQ(dlg.DoModal(nullptr, Main(), &collection_, INVALID_HANDLE_VALUE, u"", &links), 1);
        });
  ASSERT_EQ(links.Count(), 1u);
  EXPECT_STREQ(links.Links()[0].szExeName, "tool.exe");
  EXPECT_EQ(links.Links()[0].dwProfileId, 0u) << "a new link preselects the factory default";
  EXPECT_STREQ(links.Links()[0].szProfileName, "Factory Default");
}

TEST_F(LinkDialogsTest, TwentyFiveLinksAtMost) {
  std::vector<APP_PROFILE_LINK> stored;
  // Each link gets its own program name, app0.exe to app23.exe, because a repeated one would count
  // as a link to the same program.
  for (int i = 0; i < 24; ++i) {
    const std::string n = "app" + std::to_string(i);
    stored.push_back(MakeAppLink(n, n + ".exe", "", "Office", 1, 0));
  }
  WriteLinks(stored);
  // The 25th link disables Add (106), and deleting one (107, confirmed with OK) enables it again
  // while the dialog is still open.
  Drive("expect 106 enabled true\npress 106\n" + Typed("1508", "Last") + Typed("1061", "last.exe") +
            "press 1\nexpect 106 enabled false\nselect 1068 0\npress 107\npress OK\nexpect 106 enabled true\npress 2\n",
        [&] { EXPECT_EQ(Manage(), 0); });
  EXPECT_EQ(StoredLinks().size(), 24u) << "Cancel leaves the stored links";
}

TEST_F(LinkDialogsTest, LinksAreListedByNameWithoutCase) {
  WriteLinks({MakeAppLink("zeta", "z.exe", "", "Office", 1, 0), MakeAppLink("Beta", "b.exe", "", "Office", 1, 0),
              MakeAppLink("alpha", "a.exe", "", "Office", 1, 0)});
  // Pressing OK without an edit writes the links back in listed order, which makes the sorting
  // visible in the store. A comparison by character code would put "Beta" before "alpha".
  Drive("expect 1 enabled true\npress 1\n", [&] { EXPECT_EQ(Manage(), 1); });
  EXPECT_EQ(StoredExes(), (std::vector<std::string>{"a.exe", "b.exe", "z.exe"}));
}

TEST_F(LinkDialogsTest, AProfileNamedLikeTheFactoryDefaultLinksToIt) {
  WriteList({Entry("Factory Default", 0), Entry("FACTORY DEFAULT", 3), Entry("Office", 1)});
  qv::profile::AppLinkList links;
  // In this dialog control 1068 lists the profiles, not the links. Row 1 was written with number
  // 3, yet the link must get id 0, because the name decides, without regard to case.
  Drive(Typed("1508", "Odd") + Typed("1061", "odd.exe") + "select 1068 1\npress 1\n", [&] {
    profdlg::CAppProfileAddEditDlg dlg(0, "", "", "", 0);
    dlg.DoModal(nullptr, Main(), &collection_, INVALID_HANDLE_VALUE, u"", &links);
  });
  ASSERT_EQ(links.Count(), 1u);
  EXPECT_EQ(links.Links()[0].dwProfileId, 0u);
}

TEST_F(LinkDialogsTest, TwoSelectedRowsEnableDeleteOnly) {
  WriteLinks({MakeAppLink("a", "a.exe", "", "Office", 1, 0), MakeAppLink("b", "b.exe", "", "Office", 1, 0)});
  Drive("select 1068 0\nexpect 108 enabled true\nselect 1068 1\nexpect 107 enabled true\nexpect 108 enabled false\n"
        "press 107\npress OK\npress 1\n",
        [&] { Manage(); },
        [](const ui::ScriptStep& step, HWND window) {
          // The second selection keeps the first row selected too.
          if (step.command != "select" || step.args.size() < 2 || step.args[1] != "1") return;
          // The step's window may be a control inside the dialog, so the list is looked up from
          // the top-level window.
          HWND list = GetDlgItem(GetAncestor(window, GA_ROOT), profdlg::kLinkListId);
          LVITEMW item{};
          // stateMask limits the change to the selection bit, and the message's first parameter is
          // the row, 0. The message is sent rather than posted, so both rows are selected before
          // the script checks the buttons.
          item.stateMask = LVIS_SELECTED;
          item.state = LVIS_SELECTED;
          SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
        });
  EXPECT_TRUE(StoredLinks().empty()) << "both selected links were deleted";
}

TEST_F(LinkDialogsTest, UnlockOpensTheLocksInMemoryOnly) {
  StorePassword("Secret12");
  struct Case {
    const char* why;
    const char* typed;
    bool unlocked;
    std::vector<WORD> messages;
    const char* box;
  } const cases[] = {
      {"the right password", "Secret12", true, {}, ""},
      {"a wrong one", "Secret13", false, {3424}, "wait \"Unlock Password\"\npress OK\n"},
  };
  for (const Case& c : cases) {
    // The locks are set again for each case, since the right password clears them in the first.
    // The duplex lock is there to show that the password opens other locks too, not just the one
    // on links.
    SetupBlock()->lockFlags |= PROFILE_LOCK_APPLINK | PROFILE_LOCK_ACTIVE | PROFILE_LOCK_DUPLEX;
    SetupBlock()->guiLock |= 0x10 | 0x04;
    Main()->lockOpened = 0;
    const std::vector<BYTE> stored = Value("IDTPassword");
    qv::platform::ClearShownMessageBoxes();
    // Button 9999 opens the password dialog above the links dialog. After a wrong password only
    // the message box is dismissed, so the password dialog must have closed by itself before 106
    // is checked again. The final Cancel does not take the unlocking back.
    Drive(std::string("expect 106 enabled false\npress 9999\n") + Typed("1061", c.typed) + "press 1\n" + c.box +
              "expect 106 enabled " +
              (c.unlocked ? "true" : "false") + "\npress 2\n",
          [&] { Manage(); });
    EXPECT_EQ(Messages(), c.messages) << c.why;
    EXPECT_EQ((SetupBlock()->lockFlags & PROFILE_LOCK_APPLINK) == 0, c.unlocked) << c.why;
    EXPECT_EQ((SetupBlock()->lockFlags & PROFILE_LOCK_DUPLEX) == 0, c.unlocked) << c.why;
    EXPECT_EQ(Main()->lockOpened, c.unlocked ? 1 : 0) << c.why;
    EXPECT_EQ(Value("IDTPassword"), stored) << c.why << ": the stored password stays";
  }
}

// No password is stored in this test, so an empty entry matches and any text fails. The wrong
// entry's script ends at the message box, so the dialog must then end itself with 0.
TEST_F(LinkDialogsTest, PasswordDialogByLanguageAndWithNothingStored) {
  struct Case {
    const char* why;
    WORD language;
    const char* typed;
    INT_PTR answer;
    std::vector<WORD> messages;
    const char* box;
  } const cases[] = {
      {"nothing stored reads as an empty password", 0x0409, "", 1, {}, ""},
      {"nothing stored and a text typed", 0x0409, "x", 0, {3424}, "press OK\n"},
      {"Arabic takes the mirrored template", 0x0401, "", 1, {}, ""},
  };
  for (const Case& c : cases) {
    pd_.userLanguage = c.language;
    qv::platform::ClearShownMessageBoxes();
    WORD used = 0;
    Drive(Typed("1061", c.typed) + "press 1\n" + c.box, [&] {
      profdlg::CIDTrkPsdConfDlg dlg;
      EXPECT_EQ(dlg.DoModal(nullptr, Main(), &collection_), c.answer) << c.why;
      // Asked of the same object after it has run, so the answer belongs to the language set for
      // this case.
      used = dlg.ChooseTemplate();
    });
    EXPECT_EQ(Messages(), c.messages) << c.why;
    EXPECT_EQ(used, c.language == 0x0401 ? 653 : 254) << c.why;
  }
}

}  // namespace
