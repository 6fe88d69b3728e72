// The settings-lock password dialogs run from the resource library's templates and texts and
// driven by script: what they answer, what they store in "IDTPassword" and in the setup block,
// which messages they show; snapshots of the runs are checked by pngcheck.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CIDTrkPsdConfDlg.h"
#include "CIDTrkPsdSetDlg.h"
#include "built_library.h"
#include "platform/config.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/ui_driver.h"
#include "platform/ui_script.h"
#include "printerdata/PasswordCipher.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"
#include "tabs_fixture.h"

namespace tabstest {
namespace {

namespace ui = qv::platform::ui;

// The texts the dialogs and their messages use, read from the built library's English table.
constexpr WORD kTextIds[] = {8957, 3424, 984, 8959, 981, 982, 1102, 995, 994, 992, 999, 915, 916};

// Stands in for the printer's registry store with two additions: writes can be made to fail and
// are counted. Both DoModal calls and the Collection use this one object, so a test sees through
// values() what a dialog stored.
class LockPrinter : public TabPrinter {
 public:
  // While this is set, a write is refused before it reaches TabPrinter, so values() keeps what it
  // held and the tests can compare old and new content.
  bool failWrites = false;
  bool SetPrinterRegData(const char* name, DWORD type, const void* data, DWORD cb) override {
    // Counted before the refusal is decided, so a failed write counts too; the test of a lock that
    // cannot be cleared relies on that to see exactly one attempt.
    ++writes;
    return !failWrites && TabPrinter::SetPrinterRegData(name, type, data, cb);
  }
  const WCHAR* GetDriverDirectory() override {
    // The caller gets a bare pointer, so the string must live in the object. The next call assigns
    // it anew, and a pointer from an earlier call may then dangle.
    directory = qv::platform::GetDriverDirectoryW();
    return directory.c_str();
  }
  int writes = 0;
  std::u16string directory;
};

// Decides which of its two ways the enter dialog takes: 6000 is a run from the Basic tab, where
// the text is handed over, and 9999 a run outside the tabs, where the dialog checks the text
// itself.
class MainTabHost : public Host {
 public:
  int mainTab = 6000;
  int GetActiveMainTabId() override { return mainTab; }
};

// Gives the 32 bytes that a lock of this text is stored as. The tests compare stored values with a
// fresh result for equality, so they need Protect to give the same bytes for the same text. EXPECT
// is used because a fatal assertion cannot stand in a function that returns a value.
std::vector<BYTE> Protected(const char* text) {
  std::vector<BYTE> out(32);
  PasswordCipher cipher;
  EXPECT_EQ(cipher.Protect(out.data(), text, 32), 32);
  return out;
}

class PasswordDialogsTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function only, so the failure has to
    // be asked for here before more is built on a half-made fixture.
    if (HasFatalFailure()) return;
    resources_ = LoadBuiltLibrary(u"QWRC31RT.dll");
    ASSERT_NE(resources_, nullptr) << "QWRC31RT is built with the tests";
    CResourceModule source(resources_);
    CResourceManager table;
    ASSERT_TRUE(table.LoadStrings(&source, 170, "Strings"));
    ASSERT_TRUE(table.SelectLanguage(0x0409));
    // Messages are later recognized by comparing their text with these entries, so an id that is
    // left out of kTextIds would come back from MessagesShown as 0.
    for (WORD id : kTextIds) {
      WCHAR text[401] = {};
      ASSERT_GE(table.GetText(id, text, 401, nullptr), 0) << id;
      pd.texts[id] = text;
    }
    pd.SetModelImage(constrainttest::StandardModel({}).bytes());
    pd.SetSetupBlock(constrainttest::SetupBlock());
    pd.resources = resources_;
    collection.printerData = &pd;
    collection.host = &host;
    // The logs of message boxes and help requests are kept outside the fixture and go on growing,
    // so what an earlier test left there must go before anything is counted.
    qv::platform::ClearShownMessageBoxes();
    qv::platform::ClearHelpRequests();
  }
  void TearDown() override {
    // TearDown also runs after a SetUp that failed early, when the library was not loaded and the
    // handle is still null.
    if (resources_ != nullptr) FreeLibrary(resources_);
    DriverRootTest::TearDown();
  }

  // The result of one scripted dialog. The answer starts at -2, which no case expects, and
  // scriptOk at false, so a run that did not get through cannot pass for a good one.
  struct Run {
    INT_PTR answer = -2;
    bool scriptOk = false;
    std::string error;
    std::vector<std::string> snapshots;
  };

  // Runs the dialog under the script; with a name, a snapshot after every step.
  Run Drive(const std::function<INT_PTR()>& open, const std::string& script, const std::string& snapshots = {}) {
    // The order matters: the script is parsed, the step callback set, the driver started, and then
    // open() blocks in the modal loop until a step closes the dialog. Finish can report only after
    // that. A script that leaves the dialog open would keep open() from returning.
    Run run;
    std::vector<ui::ScriptStep> steps;
    EXPECT_TRUE(ui::ParseScript(script, steps, run.error)) << run.error;
    ui::ScriptRun driver(steps);
    int n = 0;
    if (!snapshots.empty()) {
      const std::string dir = std::string(QV_SNAPSHOT_DIR) + "/" + snapshots;
      // Pictures of an earlier run are removed first, so the folder holds the steps of this run
      // alone even when the script has become shorter.
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      // The callback runs later, inside open(). It may refer to run and n, which live until Drive
      // returns, but dir belongs to this block and is gone by then, so it is captured by copy.
      driver.OnStep([&, dir](const ui::ScriptStep&, HWND window) {
        // The step's window may be a control, so the picture is taken of its top-level window. A
        // step that leaves no window gives no picture, which is why there can be fewer snapshots
        // than steps.
        HWND root = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
        if (root == nullptr) return;
        const std::string path = dir + "/step-" + std::to_string(++n) + ".png";
        std::string why;
        if (ui::WriteSnapshotPng(root, path, &why)) {
          run.snapshots.push_back(path);
        } else {
          ADD_FAILURE() << why;
        }
      });
    }
    driver.Start();
    run.answer = open();
    run.scriptOk = driver.Finish(run.error);
    return run;
  }
  INT_PTR OpenSet() {
    // A new object for each run, so nothing a dialog remembers can pass from one case to the next.
    CIDTrkPsdSetDlg dlg;
    return dlg.DoModal(nullptr, pd.GetMainPrivateData(), &collection);
  }
  INT_PTR OpenEnter() {
    CIDTrkPsdConfDlg dlg;
    return dlg.DoModal(nullptr, pd.GetMainPrivateData(), &collection);
  }
  // Tells a missing value (nullopt) from one stored without bytes (an empty vector). The result is
  // a copy, so one taken before a run stays as it was when the dialog writes.
  std::optional<std::vector<BYTE>> Stored() {
    auto it = pd.values().find("IDTPassword");
    if (it == pd.values().end()) return std::nullopt;
    return it->second.data;
  }
  // Turns the logged boxes into text ids in the order shown. A text that matches no entry gives 0
  // and so fails the comparison; if two ids had the same text, the later one in the table would
  // win, as the loop does not stop at a match.
  std::vector<WORD> MessagesShown() {
    std::vector<WORD> ids;
    for (const auto& box : qv::platform::ShownMessageBoxes()) {
      WORD id = 0;
      for (const auto& [textId, text] : pd.texts) {
        if (text == box.text) id = textId;
      }
      ids.push_back(id);
    }
    return ids;
  }
  // True when the setup block holds the text anywhere.
  bool SetupHolds(const std::string& text) {
    const auto* bytes = reinterpret_cast<const char*>(pd.GetPrinterSetup());
    // The length is passed explicitly because the block contains zero bytes; built as a C string,
    // the search would end at the first of them.
    return std::string(bytes, sizeof(PRINTER_SETUP_BLOCK)).find(text) != std::string::npos;
  }

  HMODULE resources_ = nullptr;
  LockPrinter pd;
  MainTabHost host;
  Collection collection;
};

// In these scripts 1250 is the first box and 1061 the confirmation. With "abc" in both, the first
// OK brings message 995, the second OK closes that message, both boxes are then empty, and Cancel
// ends the dialog with 0. In the sixteen-character case the seventeenth letter "q" is dropped by
// the box, which is why the two texts still match.
TEST_F(PasswordDialogsTest, SetPasswordByScript) {
  const std::vector<BYTE> secret = Protected("Secret12");
  struct Case {
    const char* why;
    bool storedBefore;
    std::string script;
    INT_PTR answer;
    std::vector<WORD> messages;
    // Three outcomes are told apart: none means the value and the old field stay as they were, an
    // empty text means the lock was cleared, and another text is the new password.
    std::optional<std::string> storedAfter;  // the text now protected there; none: as before
  } const cases[] = {
      {"three characters are too few", false,
       "click 1250\ntype abc\nclick 1061\ntype abc\npress OK\nwait Password\npress OK\n"
       "expect 1250 text \"\"\nexpect 1061 text \"\"\npress Cancel",
       0, {995}, std::nullopt},
      {"sixteen equal characters are stored", false,
       "click 1250\ntype abcdefghijklmnop\nclick 1061\ntype abcdefghijklmnop\npress OK", 1, {},
       "abcdefghijklmnop"},
      {"the box takes sixteen characters", false,
       "click 1250\ntype abcdefghijklmnopq\nclick 1061\ntype abcdefghijklmnop\npress OK", 1, {},
       "abcdefghijklmnop"},
      {"different texts", true,
       "click 1250\ntype Secret34\nclick 1061\ntype Secret43\npress OK\nwait Password\npress OK\n"
       "expect 1250 text \"\"\nexpect 1061 text \"\"\npress Cancel",
       0, {994}, std::nullopt},
      {"a difference in letter case is a difference", false,
       "click 1250\ntype Secret34\nclick 1061\ntype secret34\npress OK\nwait Password\npress OK\npress Cancel", 0,
       {994}, std::nullopt},
      {"only the confirmation typed: back to the first box, no message", false,
       "click 1061\ntype Secret34\npress OK\nexpect 1061 text Secret34\npress Cancel", 0, {}, std::nullopt},
      {"both empty with a password stored, answered OK, clear the lock", true, "press OK\nwait Password\npress OK",
       1, {992}, ""},
      {"both empty with a password stored, answered Cancel, stay", true,
       "press OK\nwait Password\npress Cancel\npress Cancel", 0, {992}, std::nullopt},
      {"both empty and no password: asked to enter one", false,
       "press OK\nwait Password\npress OK\npress Cancel", 0, {999}, std::nullopt},
      {"Cancel stores nothing", true, "click 1250\ntype Other123\nclick 1061\ntype Other123\npress Cancel", 0, {},
       std::nullopt},
  };
  for (const Case& c : cases) {
    // The value is removed first and planted again only where the case wants it, since the case
    // before may have stored or cleared one.
    pd.values().erase("IDTPassword");
    if (c.storedBefore) pd.values()["IDTPassword"] = {REG_SZ, secret};
    const auto before = Stored();
    // A marker in the old clear-text field: a run that stores or clears must empty it, and a run
    // that does neither must leave it as it is.
    std::strcpy(pd.GetPrinterSetup()->szLockPassword, "oldclear");
    qv::platform::ClearShownMessageBoxes();
    const Run run = Drive([&] { return OpenSet(); }, c.script);
    EXPECT_TRUE(run.scriptOk) << c.why << ": " << run.error;
    EXPECT_EQ(run.answer, c.answer) << c.why;
    EXPECT_EQ(MessagesShown(), c.messages) << c.why;
    for (const auto& box : qv::platform::ShownMessageBoxes()) {
      EXPECT_EQ(box.caption, pd.texts[1102]) << c.why;
      // The type also carries the button bits, so the icon bits are masked out before the
      // comparison. In a case without messages this loop has nothing to check.
      EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONWARNING) << c.why;
    }
    if (c.storedAfter) {
      // Fatal, because the lines below dereference the result; a missing value ends the test here,
      // and the cases after it are not run.
      ASSERT_TRUE(Stored()) << c.why;
      // A cleared lock is 32 zero bytes, which every reader of the value takes for no lock.
      EXPECT_EQ(*Stored(), c.storedAfter->empty() ? std::vector<BYTE>(32, 0) : Protected(c.storedAfter->c_str()))
          << c.why;
      // The settings API's and the printer data's test for a set lock.
      EXPECT_EQ(PasswordCipher::IsSet(Stored()->data(), 32), !c.storedAfter->empty()) << c.why;
      EXPECT_EQ(pd.values()["IDTPassword"].type, REG_SZ) << c.why;
      EXPECT_EQ(pd.GetPrinterSetup()->szLockPassword[0], 0) << c.why << ": the set-aside field is emptied";
      // An empty text is found at position 0 of any string, so for a cleared lock SetupHolds would
      // answer true and the check would mean nothing.
      if (!c.storedAfter->empty()) {
        EXPECT_FALSE(SetupHolds(*c.storedAfter)) << c.why << ": no clear copy";
      }
      // A dialog that is initialized but not opened reads the value back, which shows that the
      // dialog's own test for a lock agrees with the bytes just compared.
      CIDTrkPsdSetDlg probe;
      probe.Init(nullptr, pd.GetMainPrivateData(), &collection);
      EXPECT_EQ(probe.IsPasswordStored(), !c.storedAfter->empty()) << c.why;
    } else {
      EXPECT_EQ(Stored(), before) << c.why;
      EXPECT_STREQ(pd.GetPrinterSetup()->szLockPassword, "oldclear") << c.why << ": nothing stored, nothing touched";
    }
  }
}

// A refused write gives the same message, 999, as leaving both boxes empty with no password
// stored. Here the script needs no Cancel after it: the dialog ends by itself with 0.
TEST_F(PasswordDialogsTest, SetPasswordThatCannotBeStoredIsReported) {
  pd.failWrites = true;
  const Run run = Drive([&] { return OpenSet(); },
                        "click 1250\ntype Secret34\nclick 1061\ntype Secret34\npress OK\nwait Password\npress OK");
  EXPECT_TRUE(run.scriptOk) << run.error;
  EXPECT_EQ(run.answer, 0) << "not reported as set";
  EXPECT_EQ(MessagesShown(), std::vector<WORD>{999});
  EXPECT_FALSE(Stored());
}

TEST_F(PasswordDialogsTest, EnterPasswordByScript) {
  const std::vector<BYTE> secret = Protected("Secret12");
  // What is planted before the run: nothing, the 32 protected bytes of "Secret12", 32 zero bytes,
  // or just the first 16 of the protected bytes.
  enum Kind { kNone, kSecret, kZeros, kOtherSize };
  struct Case {
    const char* why;
    int mainTab;
    Kind stored;
    std::string script;
    INT_PTR answer;
    // Compared only for runs from a tab. Outside the tabs the dialog must not touch the field, so
    // there the marker "leftover" is expected instead.
    const char* entered;  // the setup block's field afterwards
    std::vector<WORD> messages;
    // An empty vector is not the same as none here: it asks for a value that exists and has no
    // bytes, as in the case where nothing was stored and nothing typed.
    std::optional<std::vector<BYTE>> after;  // none: unchanged
  } const cases[] = {
      {"from the Basic tab, OK hands the text over", 6000, kSecret, "click 1061\ntype Secret12\npress OK", 1,
       "Secret12", {}, std::nullopt},
      {"from the Basic tab, a wrong text is handed over too: the tab compares", 6000, kSecret,
       "click 1061\ntype Wrong99\npress OK", 1, "Wrong99", {}, std::nullopt},
      {"from the Basic tab, Cancel empties the field", 6000, kSecret, "click 1061\ntype Secret12\npress Cancel", 0,
       "", {}, std::nullopt},
      {"outside the tabs, the right text clears the lock", 9999, kSecret, "click 1061\ntype Secret12\npress OK", 1,
       "", {}, std::vector<BYTE>(32, 0)},
      {"outside the tabs, a wrong text shows the message", 9999, kSecret,
       "click 1061\ntype Secret13\npress OK\nwait \"Unlock Password\"\npress OK", 0, "", {3424}, std::nullopt},
      {"outside the tabs, letter case counts", 9999, kSecret,
       "click 1061\ntype secret12\npress OK\nwait \"Unlock Password\"\npress OK", 0, "", {3424}, std::nullopt},
      {"outside the tabs, nothing stored and nothing typed", 9999, kNone, "press OK", 1, "", {},
       std::vector<BYTE>{}},
      {"outside the tabs, an all-zero value is no password", 9999, kZeros, "press OK", 1, "", {},
       std::vector<BYTE>(32, 0)},
      {"outside the tabs, a value of another size is no password", 9999, kOtherSize,
       "click 1061\ntype Secret12\npress OK\nwait \"Unlock Password\"\npress OK", 0, "", {3424}, std::nullopt},
      {"outside the tabs, Cancel changes nothing", 9999, kSecret, "click 1061\ntype Secret12\npress Cancel", 0, "",
       {}, std::nullopt},
  };
  for (const Case& c : cases) {
    host.mainTab = c.mainTab;
    pd.values().erase("IDTPassword");
    if (c.stored == kSecret) pd.values()["IDTPassword"] = {REG_SZ, secret};
    if (c.stored == kZeros) pd.values()["IDTPassword"] = {REG_SZ, std::vector<BYTE>(32, 0)};
    // Half of a genuine value: the right text is typed and still refused, so the size has to fit
    // before the content can count.
    if (c.stored == kOtherSize) pd.values()["IDTPassword"] = {REG_SZ, std::vector<BYTE>(secret.begin(), secret.begin() + 16)};
    const auto before = Stored();
    std::strcpy(pd.GetPrinterSetup()->szLockPasswordEntered, "leftover");
    std::strcpy(pd.GetPrinterSetup()->szLockPassword, "oldclear");
    qv::platform::ClearShownMessageBoxes();
    const Run run = Drive([&] { return OpenEnter(); }, c.script);
    EXPECT_TRUE(run.scriptOk) << c.why << ": " << run.error;
    EXPECT_EQ(run.answer, c.answer) << c.why;
    EXPECT_EQ(MessagesShown(), c.messages) << c.why;
    for (const auto& box : qv::platform::ShownMessageBoxes()) EXPECT_EQ(box.caption, pd.texts[8957]) << c.why;
    // From a tab the dialog passes the text on in szLockPasswordEntered and leaves the comparing
    // to the tab. A wrong text is therefore answered with 1 there, while outside the tabs it gives
    // message 3424 and 0.
    if (c.mainTab != 9999) {
      EXPECT_STREQ(pd.GetPrinterSetup()->szLockPasswordEntered, c.entered) << c.why;
      EXPECT_STREQ(pd.GetPrinterSetup()->szLockPassword, "oldclear") << c.why << ": the tab checks, not the dialog";
    } else {
      EXPECT_STREQ(pd.GetPrinterSetup()->szLockPasswordEntered, "leftover") << c.why;
    }
    // Both sides are optionals, so the comparison also covers a value that was missing before and
    // must still be missing.
    EXPECT_EQ(Stored(), c.after ? c.after : before) << c.why;
  }
}

// The right text is typed, but clearing the lock needs a write, and that is refused. The dialog
// answers 0 after a single attempt, and the stored password stays in force.
TEST_F(PasswordDialogsTest, EnterPasswordThatCannotClearTheLockAnswersZero) {
  host.mainTab = 9999;
  pd.values()["IDTPassword"] = {REG_SZ, Protected("Secret12")};
  pd.failWrites = true;
  const Run run = Drive([&] { return OpenEnter(); }, "click 1061\ntype Secret12\npress OK");
  EXPECT_TRUE(run.scriptOk) << run.error;
  EXPECT_EQ(run.answer, 0);
  EXPECT_EQ(pd.writes, 1);
  EXPECT_EQ(*Stored(), Protected("Secret12"));
}

TEST_F(PasswordDialogsTest, TemplatesByReadingDirectionAndTheirTexts) {
  struct Case {
    WORD language;
    bool mirrored;
    const char* why;
  } const cases[] = {{0x0409, false, "English"}, {0x0401, true, "Arabic"}, {0x040D, true, "Hebrew"}};
  for (const Case& c : cases) {
    pd.userLanguage = c.language;
    CIDTrkPsdConfDlg enter;
    CIDTrkPsdSetDlg set;
    // The first two arguments are null, so the language that decides the template can reach the
    // dialogs only through the collection, which points to pd.
    enter.Init(nullptr, nullptr, &collection);
    set.Init(nullptr, nullptr, &collection);
    EXPECT_EQ(enter.ChooseTemplate(), c.mirrored ? 653 : 254) << c.why;
    EXPECT_EQ(set.ChooseTemplate(), c.mirrored ? 652 : 253) << c.why;

    // What the dialog shows: its texts, and the label on the reading side of its box.
    struct Seen {
      std::u16string caption, label, ok, cancel;
      RECT label_r{}, box_r{};
    } seen;
    // The callback is set before the dialog opens and runs while it is up. It copies texts and
    // rectangles because the windows are gone once DoModal returns, and it must press Cancel
    // itself, or OpenEnter would not come back.
    ui::WhenModal([&](HWND d) {
      WCHAR text[128];
      GetWindowTextW(d, text, 128);
      seen.caption = text;
      seen.label = ui::TextOf(GetDlgItem(d, 1251));
      seen.ok = ui::TextOf(GetDlgItem(d, IDOK));
      seen.cancel = ui::TextOf(GetDlgItem(d, IDCANCEL));
      seen.label_r = ui::ScreenRectOf(GetDlgItem(d, 1251));
      seen.box_r = ui::ScreenRectOf(GetDlgItem(d, 1061));
      EXPECT_EQ(SendDlgItemMessageW(d, 1061, EM_GETLIMITTEXT, 0, 0), 16) << c.why;
      EXPECT_NE(GetWindowLongPtrW(GetDlgItem(d, 1061), GWL_STYLE) & ES_PASSWORD, 0) << c.why;
      // Without this style an edit control takes no more text than fits its visible width, which
      // could be fewer than the 16 characters the limit allows.
      EXPECT_NE(GetWindowLongPtrW(GetDlgItem(d, 1061), GWL_STYLE) & ES_AUTOHSCROLL, 0) << c.why;
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    EXPECT_EQ(OpenEnter(), 0) << c.why;
    // The expected texts are the English ones for Arabic and Hebrew too: the language set here
    // changes the template, while the texts still come from pd.texts.
    EXPECT_EQ(seen.caption, pd.texts[8957]) << c.why;
    EXPECT_EQ(seen.label, pd.texts[984]) << c.why;
    EXPECT_EQ(seen.ok, pd.texts[915]) << c.why;
    EXPECT_EQ(seen.cancel, pd.texts[916]) << c.why;
    // Left to right, the label starts left of the box and the comparison is false; in a mirrored
    // template it starts to the right of it. Both rectangles are in screen coordinates, so they
    // can be compared directly.
    EXPECT_EQ(seen.label_r.left > seen.box_r.left, c.mirrored) << c.why;
  }
}

TEST_F(PasswordDialogsTest, ContextHelpFromTheLanguagesHelpFile) {
  // Help files beside the driver: German and English.
  std::ofstream(driverDir_ + "/QWWTDE28.HLP") << "help";
  // The unnamed stream is closed at the end of the statement, so the file is complete on disk
  // before a dialog looks for it.
  std::ofstream(driverDir_ + "/QWWTEN28.HLP") << "help";
  const std::u16string dir = qv::platform::GetDriverDirectoryW();
  struct Case {
    WORD user;
    // With 1 the printer's own language goes before the user's: user 0x0409 with printer language
    // 0x0407 opens the German file. With 0 the printer's language is not used.
    BYTE fixed;
    DWORD printerLanguage;
    const char16_t* file;
    const char* why;
  } const cases[] = {
      {0x0407, 0, 0, u"QWWTDE28.HLP", "the user's German"},
      {0x040C, 0, 0, u"QWWTEN28.HLP", "French has no file here: English"},
      {0x0409, 1, 0x0407, u"QWWTDE28.HLP", "the printer's own language"},
      {0x0401, 0, 0, u"QWWTEN28.HLP", "a language without a code"},
  };
  for (const Case& c : cases) {
    pd.userLanguage = c.user;
    pd.GetPrinterSetup()->uiLanguageFixed = c.fixed;
    pd.GetPrinterSetup()->uiLanguage = c.printerLanguage;
    qv::platform::ClearHelpRequests();
    ui::WhenModal([&](HWND d) {
      SendMessageW(d, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetDlgItem(d, 1061)), 0);
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    OpenEnter();
    const auto log = qv::platform::HelpRequests();
    ASSERT_EQ(log.size(), 1u) << c.why;
    EXPECT_EQ(log[0].file, dir + c.file) << c.why;
    EXPECT_EQ(log[0].command, HELP_CONTEXTMENU) << c.why;
    // Pairs of control id and help id. The label and its box share topic 893, and 1 and 2 are the
    // ids of OK and Cancel.
    const std::vector<std::pair<DWORD, DWORD>> pairs = {{1251, 893}, {1061, 893}, {1, 124}, {2, 125}};
    EXPECT_EQ(log[0].contextIds, pairs) << c.why;
  }
  // Now only the German file is left. For a French user neither the own language nor the English
  // fallback has a file, so no request may be logged.
  std::filesystem::remove(driverDir_ + "/QWWTEN28.HLP");
  pd.userLanguage = 0x040C;
  pd.GetPrinterSetup()->uiLanguageFixed = 0;
  qv::platform::ClearHelpRequests();
  ui::WhenModal([&](HWND d) {
    SendMessageW(d, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(d), 0);
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  OpenSet();
  EXPECT_TRUE(qv::platform::HelpRequests().empty()) << "no help file: nothing opens";
}

TEST_F(PasswordDialogsTest, SnapshotsOfScriptedRunsArePngs) {
  pd.values()["IDTPassword"] = {REG_SZ, Protected("Secret12")};
  // Outside the tabs the dialog compares the text itself, so the wrong password brings up the
  // message that the pictures are to show.
  host.mainTab = 9999;
  const Run wrong = Drive([&] { return OpenEnter(); },
                          "click 1061\ntype Secret13\npress OK\nwait \"Unlock Password\"\npress OK", "enter-wrong");
  pd.userLanguage = 0x0401;
  const Run mirrored = Drive([&] { return OpenSet(); },
                             "click 1250\ntype abc\nclick 1061\ntype abc\npress OK\nwait Password\npress OK\n"
                             "press Cancel",
                             "set-mirrored-short");
  EXPECT_TRUE(wrong.scriptOk) << wrong.error;
  EXPECT_TRUE(mirrored.scriptOk) << mirrored.error;
  // The first script has five steps and the second eight. The lower bounds leave room for steps
  // after which no window is left to take a picture of.
  ASSERT_GE(wrong.snapshots.size(), 4u);
  ASSERT_GE(mirrored.snapshots.size(), 6u);
  // The skip comes after the checks of the scripts and the picture counts, so those hold even on a
  // machine without pngcheck.
  if (std::system("command -v pngcheck >/dev/null 2>&1") != 0) GTEST_SKIP() << "pngcheck is not installed";
  for (const Run* run : {&wrong, &mirrored}) {
    for (const std::string& png : run->snapshots) {
      EXPECT_EQ(std::system(("pngcheck -q " + png + " >/dev/null").c_str()), 0) << png;
    }
  }
}

}  // namespace
}  // namespace tabstest
