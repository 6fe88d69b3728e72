// The Profile dialog from the built resource library's templates and English texts, driven by
// script: its first list, the selection of the profile in force, the commands and their
// questions, the keys, reordering by dragging, and the export and import of profile files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "CProfilLinkFromToReg.h"
#include "JWPROFQVP.h"
#include "ProfileImport.h"
#include "ProfilePanelDlg.h"
#include "panel_fixture.h"
#include "platform/basics.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/sysparams.h"
#include "platform/ui_driver.h"
#include "platform/ui_script.h"

namespace {

namespace ui = qv::platform::ui;
using profiletest::Entry;

// Runs the Profile dialog under a script that plays the user, and checks what it shows, asks and
// stores. Open starts the script and then blocks in the modal dialog, so a script has to end with
// a step that closes it, such as press 2. Window contents exist only while the dialog is open, so
// tests copy rows, columns or fonts out in the callback and compare them after Open returns.
// Stored state passes through pd_, where Stored, SavedDevMode and Messages read or match it
// afterwards.
class ProfileDialogTest : public profiletest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before its printer data is used.
    if (HasFatalFailure()) return;
    // Messages turns a shown text back into its id by looking in pd_.texts. A text whose id is not
    // loaded here would come out as 0.
    resources_ = profiletest::LoadResourceTexts(
        pd_, {11,   562,  915,  916,  919,  1720, 1789, 1792, 1918, 1919, 1920, 1921, 1923, 1925, 1926, 1927, 1930,
              1931, 1932, 1933, 1936, 1937, 1938, 1940, 1941, 1945, 1947, 1948, 2121, 2122, 2123, 2709, 3501, 3502,
              3505, 3506, 3518, 1942, 1943, 1944, 451, 917, 918, 34, 39, 41, 42, 43, 44, 45});
    ASSERT_NE(resources_, nullptr);
    // The record of shown boxes belongs to the process and not to the test, so boxes of an earlier
    // test would otherwise be counted.
    qv::platform::ClearShownMessageBoxes();
    dir_ = qv::platform::MapPath(u"C:\\profile_dialog");
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    // TearDown runs even when SetUp stopped early, and then the library may not have been loaded.
    if (resources_ != nullptr) FreeLibrary(resources_);
    PanelTest::TearDown();
  }

  // Opens the dialog on a panel of its own under the script; `after` sees every step's window.
  int Open(const std::string& script, std::function<void(const ui::ScriptStep&, HWND)> after = nullptr) {
    // In the scripts press takes a control id. The panel's are 106 Save, 107 Delete, 108 Edit, 109
    // Import, 110 Apply and 111 Export; questions use the Windows ids 1 OK, 2 Cancel, 6 Yes and 7
    // No.
    std::vector<ui::ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(ui::ParseScript("wait \"Profiles\"\n" + script, steps, error)) << error;
    ui::ScriptRun run(steps);
    if (after) run.OnStep(after);
    // Must come before RunProfileDialog, which does not return until the script has closed the
    // dialog.
    run.Start();
    // A panel of its own for each opening, so the list is read from the store again and not taken
    // from an earlier opening.
    ApiControlSetProfil panel;
    const int r = panel.RunProfileDialog(nullptr, &collection_);
    EXPECT_TRUE(run.Finish(error)) << error;
    return r;
  }
  // Selects these rows of the profile list after the script's first step (a wait).
  static std::function<void(const ui::ScriptStep&, HWND)> Selecting(std::vector<int> rows) {
    // The rows are captured by value because the callback is used after this function has
    // returned. The done flag limits the selection to one step; repeating it would undo what the
    // script's commands did to the list.
    return [rows, done = false](const ui::ScriptStep&, HWND h) mutable {
      if (done) return;
      done = true;
      HWND list = GetDlgItem(h, profdlg::kPanelProfileList);
      LVITEMW state{};
      state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      // Item -1 addresses all rows. The state is 0 under a mask of both bits, so this clears the
      // old selection and focus first.
      SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
      for (int r : rows) {
        // The first row in the argument gets the focus as well. The mask still holds both bits, so
        // the other rows are explicitly left without it.
        state.state = LVIS_SELECTED | (r == rows.front() ? LVIS_FOCUSED : 0);
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&state));
      }
    };
  }
  // Selects the rows, then posts the command as a key or Alt letter would while the button was
  // still enabled.
  static std::function<void(const ui::ScriptStep&, HWND)> Posting(std::vector<int> rows, WORD command) {
    return [select = Selecting(rows), command, done = false](const ui::ScriptStep& step, HWND h) mutable {
      select(step, h);
      if (done) return;
      done = true;
      // Posted and not sent: the command may open a modal question, and a send would hold this
      // callback until that question was answered, which is the script's job.
      PostMessageW(h, WM_COMMAND, command, 0);
    };
  }
  static std::vector<int> SelectedRows(HWND dlg) {
    HWND list = GetDlgItem(dlg, profdlg::kPanelProfileList);
    std::vector<int> rows;
    // The search begins after the given index, so -1 starts at the top, and the list answers -1
    // when no selected row is left.
    for (int i = -1; (i = int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(i), LVNI_SELECTED))) >= 0;) rows.push_back(i);
    return rows;
  }
  static std::vector<std::string> Rows(HWND dlg) {
    HWND list = GetDlgItem(dlg, profdlg::kPanelProfileList);
    std::vector<std::string> rows;
    for (int i = 0; i < int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); ++i) {
      WCHAR buf[260] = {};
      LVITEMW item{};
      item.pszText = buf;
      item.cchTextMax = 260;
      SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
      const std::u16string w(buf);
      // Each UTF-16 unit is cut to one char, which is right for the ASCII names these tests use.
      rows.emplace_back(w.begin(), w.end());
    }
    return rows;
  }
  // The stored list: names in order, with their numbers.
  std::vector<std::pair<std::string, DWORD>> Stored() {
    // Reads through a list object of its own, so the result is what was stored and not what a
    // dialog still holds in memory.
    CProfilLinkFromToReg list(nullptr, nullptr, &pd_, nullptr, 0);
    list.Load();
    std::vector<std::pair<std::string, DWORD>> out;
    if (list.GetList() == nullptr) return out;
    // The walk starts at pNext because the first node is the list's head and carries no profile.
    for (PROFILE_NODE* n = list.GetList()->pNext; n != nullptr; n = n->pNext) {
      out.emplace_back(n->entry.szName, n->entry.dwProfileId);
    }
    return out;
  }
  std::vector<std::string> StoredNames() {
    std::vector<std::string> names;
    for (const auto& [name, number] : Stored()) names.push_back(name);
    return names;
  }
  // The contents list of the dialog: its column titles and widths, and its rows as
  // "item<TAB>detail".
  static std::vector<std::pair<std::string, int>> ContentsColumns(HWND dlg) {
    HWND list = GetDlgItem(dlg, profdlg::kPanelContents);
    std::vector<std::pair<std::string, int>> columns;
    // The columns are not counted beforehand; the loop ends at the first index for which the
    // control reports failure.
    for (int c = 0;; ++c) {
      WCHAR buf[260] = {};
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.pszText = buf;
      column.cchTextMax = 260;
      if (!SendMessageW(list, LVM_GETCOLUMNW, WPARAM(c), reinterpret_cast<LPARAM>(&column))) break;
      const std::u16string w(buf);
      columns.emplace_back(std::string(w.begin(), w.end()), column.cx);
    }
    return columns;
  }
  static std::vector<std::string> ContentsRows(HWND dlg) {
    HWND list = GetDlgItem(dlg, profdlg::kPanelContents);
    std::vector<std::string> rows;
    for (int i = 0; i < int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); ++i) {
      std::string row;
      for (int col = 0; col < 2; ++col) {
        WCHAR buf[260] = {};
        LVITEMW item{};
        item.iSubItem = col;
        item.pszText = buf;
        item.cchTextMax = 260;
        SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        const std::u16string w(buf);
        // The tab is there even if the detail is empty, so a heading reads "[ Basic Settings ]"
        // followed by a tab, and a search for the tab succeeds on any row.
        row += (col ? "\t" : "") + std::string(w.begin(), w.end());
      }
      rows.push_back(row);
    }
    return rows;
  }
  // The text ids of the message boxes shown, in order.
  std::vector<WORD> Messages() {
    std::vector<WORD> ids;
    for (const auto& box : qv::platform::ShownMessageBoxes()) {
      WORD id = 0;
      // The loop does not stop at a match, so where two loaded ids share one text the last one
      // visited is reported.
      for (const auto& [textId, text] : pd_.texts) {
        if (text == box.text) id = textId;
      }
      if (id == 0) {
        // A text with a filled-in name or number: its id by the words before the field.
        for (WORD t : {2121, 2122}) {
          // Only the first 16 characters are compared, because the rest of the shown text holds a
          // name or number in place of the field. A text that matches neither id stays 0 in the
          // result.
          const std::u16string& text = pd_.texts[t];
          if (box.text.compare(0, 16, text, 0, 16) == 0) id = t;
        }
      }
      ids.push_back(id);
    }
    return ids;
  }
  // A file of the test's folder as the dialogs name it, and as this side opens it.
  static std::string Path(const char* name) { return std::string("C:/profile_dialog/") + name; }
  // The prefix is cut off by length and not checked, so the argument has to come from Path.
  std::string Local(const std::string& path) const { return (dir_ / path.substr(std::strlen("C:/profile_dialog/"))).string(); }
  // The saved DEVMODE of a profile, empty when none.
  std::vector<BYTE> SavedDevMode(const char* profile) {
    JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
    const PROFILE_ENTRY* e = nullptr;
    std::vector<PROFILE_ENTRY> entries;
    store.ReadProfileList(entries);
    // The values are filed by number, so the name is first turned into one. The pointer refers
    // into entries, which therefore has to stay alive until the value's name is built.
    for (const PROFILE_ENTRY& x : entries) {
      if (std::string(x.szName) == profile) e = &x;
    }
    if (e == nullptr) return {};
    char value[64];
    // The number is padded to four digits: profile 1 is kept under QVP_0001_Default DevMode.
    std::snprintf(value, sizeof value, "QVP_%04u_Default DevMode", unsigned(e->dwProfileId));
    return Value(value);
  }
  // The factory default counts as one of the n rows: Many(26) gives it and P1 to P25, numbered 0
  // to 25.
  std::vector<PROFILE_ENTRY> Many(int n) {
    std::vector<PROFILE_ENTRY> entries{Entry("Factory Default", 0)};
    for (int i = 1; i < n; ++i) entries.push_back(Entry(("P" + std::to_string(i)).c_str(), DWORD(i)));
    return entries;
  }

  HMODULE resources_ = nullptr;
  std::filesystem::path dir_;
};

TEST_F(ProfileDialogTest, TheFirstOpeningMakesTheFactoryDefault) {
  // With nothing stored, the dialog has to create the entry, select it and save it. The script
  // leaves with Cancel, so the saving cannot depend on OK.
  WriteList({});
  std::vector<std::string> rows;
  std::vector<int> selected;
  Open("wait \"Profiles\"\npress 2\n", [&](const ui::ScriptStep&, HWND h) {
    rows = Rows(h);
    selected = SelectedRows(h);
  });
  EXPECT_EQ(rows, std::vector<std::string>{"Factory Default"});
  EXPECT_EQ(selected, std::vector<int>{0});
  ASSERT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Stored()[0], std::make_pair(std::string("Factory Default"), DWORD{0}));
}

// The list's one column fills the list beside its vertical scroll bar, and is wider when a
// name needs it: the name's width and 60 pixels, less the scroll bar.
TEST_F(ProfileDialogTest, TheColumnFillsTheListOrTakesTheWidestName) {
  const char kLong[] = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
  for (const bool longName : {false, true}) {
    SCOPED_TRACE(longName ? "a long name" : "short names");
    WriteList({Entry("Factory Default", 0), Entry(longName ? kLong : "Draft", 1)});
    // Impossible starting values, so a callback that did not run cannot pass for a measurement.
    int column = -1, window = 0, text = 0;
    Open("press 2\n", [&](const ui::ScriptStep&, HWND h) {
      HWND list = GetDlgItem(h, profdlg::kPanelProfileList);
      column = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
      RECT r{};
      GetWindowRect(list, &r);
      window = r.right - r.left;
      const std::u16string wide(kLong, kLong + sizeof kLong - 1);
      text = static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(wide.c_str())));
    });
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    // Guards the test itself: if the long name fitted the list, the second pass would prove
    // nothing about widening.
    ASSERT_GT(text + 60 - scroll, window - scroll - 4) << "the long name needs more than the list";
    // With a list 200 pixels wide and a 17-pixel scroll bar, short names give 200 - 17 - 4 = 179;
    // a name 300 pixels wide gives 300 + 60 - 17 = 343.
    EXPECT_EQ(column, longName ? text + 60 - scroll : window - scroll - 4);
  }
}

TEST_F(ProfileDialogTest, TheProfileInForceIsSelected) {
  struct Case {
    const char* inForce;
    std::vector<int> selected;
  } const cases[] = {{"Draft", {2}}, {"Factory Default", {0}}, {"Nobody", {}}};
  for (const Case& c : cases) {
    std::memset(Main()->profileName, 0, sizeof Main()->profileName);
    std::strcpy(Main()->profileName, c.inForce);
    // No row has the index -1. If the callback did not run, the Nobody case, which expects an
    // empty selection, would still fail.
    std::vector<int> selected{-1};
    if (&c == &cases[0]) {
      // The first opening settles the user's copy and its default DEVMODE: open it once before.
      Open("press 2\n");
      // Written once more because the opening above may have changed the DEVMODE that holds the
      // name.
      std::strcpy(Main()->profileName, c.inForce);
    }
    Open("press 2\n", [&](const ui::ScriptStep&, HWND h) { selected = SelectedRows(h); });
    EXPECT_EQ(selected, c.selected) << c.inForce;
  }
}

// The list beside the profiles shows what the selected profile holds, under its two titled
// columns: the settings that differ from the printer's defaults, and a new selection's.
TEST_F(ProfileDialogTest, TheContentsListShowsTheSelectedProfile) {
  // The two profiles differ in their copies, so the number in the list shows whose contents are on
  // display.
  SaveProfileDevMode("Office", [](DEVMODEW* dm, MAIN_PRIVATE_DATA*) { dm->dmCopies = 7; });
  SaveProfileDevMode("Draft", [](DEVMODEW* dm, MAIN_PRIVATE_DATA*) { dm->dmCopies = 3; });
  // The first opening settles the user's copy and its default DEVMODE.
  Open("press 2\n");
  std::strcpy(Main()->profileName, "Office");
  std::vector<std::pair<std::string, int>> columns;
  std::vector<std::string> office, draft;
  int widestItem = 0;  // pixels, in the list's own font
  // The first step reads Office and selects row 2; the next one reads Draft. The additional wait
  // in the script provides that second step, giving the dialog time to refill the list.
  Open("wait \"Profiles\"\npress 2\n", [&, step = 0](const ui::ScriptStep&, HWND h) mutable {
    if (step++ == 0) {
      columns = ContentsColumns(h);
      office = ContentsRows(h);
      HWND list = GetDlgItem(h, profdlg::kPanelContents);
      for (const std::string& row : office) {
        const std::u16string item(row.begin(), row.begin() + static_cast<long>(row.find('\t')));
        widestItem = std::max(widestItem, static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0,
                                                                       reinterpret_cast<LPARAM>(item.c_str()))));
      }
      // A new selector with its own done flag, called on the spot; its step argument is not used.
      Selecting({2})(ui::ScriptStep{}, h);
    } else if (draft.empty()) {
      draft = ContentsRows(h);
    }
  });
  // "Item" is never narrower than its 110 pixels and takes its longest text whole, 2 pixels in on
  // either side ("[ Custom Settings ]" needs more than 110 in this font); "Detail" keeps its 180.
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].first, "Item");
  EXPECT_GE(columns[0].second, 110);
  // If no item text needed more than 106 pixels, the 110 minimum would cover them all and the next
  // check would say nothing about widening.
  ASSERT_GT(widestItem + 4, 110) << "the rows no longer need a wider item column";
  EXPECT_GE(columns[0].second, widestItem + 4);
  EXPECT_EQ(columns[1], (std::pair<std::string, int>{"Detail", 180}));
  auto has = [](const std::vector<std::string>& rows, const std::string& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  EXPECT_TRUE(has(office, "[ Basic Settings ]\t")) << ::testing::PrintToString(office);
  EXPECT_TRUE(has(office, "Copies:\t7")) << ::testing::PrintToString(office);
  EXPECT_TRUE(has(draft, "Copies:\t3")) << ::testing::PrintToString(draft);
}

// The setup block fixes language 7, yet a user language with a script of its own still decides the
// template: user 17 gets 11126, just as 0x0411 does in the template rules.
TEST_F(ProfileDialogTest, AnOverriddenLanguageGivesWayToTheScriptsOfTheirOwn) {
  SetupBlock()->uiLanguageFixed = 1;
  SetupBlock()->uiLanguage = 7;
  struct Case {
    WORD user;
    WORD templateId;
  } const cases[] = {{17, 11126}, {18, 11127}, {192, 11129}, {193, 11130}, {13, 11128}};
  for (const Case& c : cases) {
    pd_.userLanguage = c.user;
    // Set again before every run, so no row depends on what the dialog of the row before left in
    // the setup block.
    SetupBlock()->uiLanguageFixed = 1;
    ApiControlSetProfil panel;
    panel.SetCollection(&collection_);
    // The dialog object is made here and not through Open, because TemplateId is asked of it after
    // Run has returned.
    profdlg::ProfilePanelDlg dlg(panel);
    std::vector<ui::ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ui::ParseScript("press 2\n", steps, error));
    ui::ScriptRun run(steps);
    run.Start();
    dlg.Run(nullptr);
    EXPECT_TRUE(run.Finish(error)) << error;
    EXPECT_EQ(dlg.TemplateId(), c.templateId) << c.user;
  }
}

// The profile list and the buttons take the dialog's font of the language: Greek in 9 points
// of the Greek character set.
TEST_F(ProfileDialogTest, TheListAndButtonsTakeTheLanguagesFont) {
  pd_.userLanguage = 0x0408;
  std::vector<LOGFONTW> fonts;
  Open("press 2\n", [&](const ui::ScriptStep&, HWND h) {
    // The callback comes at every step, and one set of four fonts is enough; a second would break
    // the count checked below.
    if (!fonts.empty()) return;
    for (int id : {profdlg::kPanelProfileList, 106, 110, 1}) {
      LOGFONTW lf{};
      // A control without a font of its own answers null. The LOGFONT then stays zeroed and fails
      // the comparison instead of being read through a null handle.
      HFONT f = reinterpret_cast<HFONT>(SendDlgItemMessageW(h, id, WM_GETFONT, 0, 0));
      if (f != nullptr) GetObjectW(f, sizeof lf, &lf);
      fonts.push_back(lf);
    }
  });
  ASSERT_EQ(fonts.size(), 4u);
  HDC screen = GetDC(nullptr);
  // Points turn into pixels at 72 to the inch, and the minus sign asks for character height and
  // not cell height: 9 points at 96 dpi give -12.
  const int height = -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  for (const LOGFONTW& lf : fonts) {
    EXPECT_EQ(lf.lfCharSet, 161);
    EXPECT_EQ(lf.lfHeight, height);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"Microsoft Sans Serif");
  }
}

TEST_F(ProfileDialogTest, DeleteKeepsTheFactoryDefault) {
  Open("expect 107 enabled false\npress 2\n", Selecting({0}));
  // The button is off for such a selection; a command that reaches the dialog still keeps it.
  Open("wait \"Profile\"\npress 6\npress 2\n", Posting({0, 1}, 107));
  // Office was selected together with the factory default and is gone, so the command skips the
  // default and does not refuse the whole selection.
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Factory Default", "Draft"}));
}

TEST_F(ProfileDialogTest, DeletingTheProfileInForceTellsTheTabs) {
  struct Case {
    int row;
    bool told;
  } const cases[] = {{1, true}, {2, false}};
  for (const Case& c : cases) {
    // The pass before deleted a profile, so the list is written anew to keep the row numbers
    // valid.
    WriteList({Entry("Factory Default", 0), Entry("Office", 1), Entry("Draft", 2)});
    const std::u16string office = u"Office";
    // The size is in bytes with the terminator: 6 characters take 6 * 2 + 2 = 14.
    SetValue("Qv_CurrProfileNameApp", REG_SZ, office.c_str(), DWORD(office.size() * 2 + 2));
    const DWORD zero = 0;
    SetValue("Qv_DeleteProfile", REG_DWORD, &zero, 4);
    SetValue("Qv_SaveProfileName", REG_SZ, u"", 2);
    Open("press 107\npress 6\npress 2\n", Selecting({c.row}));
    const std::vector<BYTE> flag = Value("Qv_DeleteProfile");
    const std::vector<BYTE> saved = Value("Qv_SaveProfileName");
    // The division gives UTF-16 units, and the 1 taken off is the terminator: a value of 10 bytes
    // yields the 4 characters of O&ff.
    const std::u16string name(reinterpret_cast<const char16_t*>(saved.data()), saved.size() / 2 - 1);
    // Deleting row 1, the profile in force, sets the flag and the marker name. Deleting row 2 has
    // to leave both as they were reset above.
    EXPECT_EQ(flag.size() == 4 && flag[0] == 1, c.told) << c.row;
    EXPECT_EQ(name == u"O&ff", c.told) << c.row;
  }
}

// Yes removes the old entry and adds the new one at the end, so Office moves behind Draft. No ends
// the saving with the list unchanged, while Cancel goes back to the Save Profile dialog, which is
// why that case needs a second press 2.
TEST_F(ProfileDialogTest, SaveOfAnExistingName) {
  struct Case {
    const char* answers;  // at the name question
    std::vector<std::string> stored;
  } const cases[] = {
      {"press 6\n", {"Factory Default", "Draft", "Office"}},
      {"press 7\n", {"Factory Default", "Office", "Draft"}},
      {"press 2\nwait \"Save Profile\"\npress 2\n", {"Factory Default", "Office", "Draft"}},
  };
  for (const Case& c : cases) {
    WriteList({Entry("Factory Default", 0), Entry("Office", 1, "old"), Entry("Draft", 2)});
    qv::platform::ClearShownMessageBoxes();
    Open(std::string("press 106\nwait \"Save Profile\"\nclick 1038\ntype \"Office\"\npress 1\n") + c.answers +
         "press 2\n");
    EXPECT_EQ(StoredNames(), c.stored) << c.answers;
    // The question comes exactly once in each case, also when Cancel returns to the name.
    EXPECT_EQ(Messages(), std::vector<WORD>{2121}) << c.answers;
  }
  EXPECT_FALSE(SavedDevMode("Office").empty()) << "the replacing profile has its DEVMODE";
}

TEST_F(ProfileDialogTest, RenamingOntoAnotherProfileReplacesIt) {
  // Ctrl+A selects the old name so that typing replaces it; otherwise Draft would be added to
  // Office.
  Open("press 108\nwait \"Edit Profile\"\nclick 1038\nkey Ctrl+A\ntype \"Draft\"\npress 1\nwait \"Edit Profile\"\n"
       "press 6\npress 2\n",
       Selecting({1}));
  const auto stored = Stored();
  // Office had number 1 and Draft number 2. After Yes the entry with number 2 is gone, and number
  // 1 carries the name Draft.
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1], std::make_pair(std::string("Draft"), DWORD{1})) << "the edited profile keeps its place";
}

TEST_F(ProfileDialogTest, AFullListTakesNoMore) {
  WriteList(Many(26));
  bool pressed = false;
  auto select = Selecting({3});
  Open("expect 106 enabled false\nexpect 109 enabled false\nwait \"Profiles\"\nwait \"Profiles\"\npress 2\n",
       [&](const ui::ScriptStep& step, HWND h) {
         select(step, h);
         if (step.line != 4 || pressed) return;
         pressed = true;
         SendDlgItemMessageW(h, profdlg::kPanelProfileList, WM_KEYDOWN, VK_INSERT, 0);
       });
  // Without this the test would also pass if the key had not been sent at all.
  EXPECT_TRUE(pressed);
  EXPECT_EQ(Stored().size(), 26u);
}

TEST_F(ProfileDialogTest, ReadOnlyServerListLeavesApplyAndExport) {
  // The same rule as the read-only server list in PanelRulesTest, seen here on the buttons of the
  // open dialog: Apply and Export stay on, the other four go off.
  pd_.forceReadOnly = true;
  pd_.readOnly = true;
  Open("expect 110 enabled true\nexpect 111 enabled true\nexpect 106 enabled false\nexpect 108 enabled false\n"
       "expect 107 enabled false\nexpect 109 enabled false\npress 2\n",
       Selecting({1}));
}

TEST_F(ProfileDialogTest, DraggingRowsReordersTheStore) {
  struct Case {
    std::string script;
    std::vector<int> selected;
    std::vector<std::string> order;
  } const cases[] = {
      {"drag 1149/0 1149/2\n", {0}, {"Office", "Draft", "Factory Default"}},
      {"drag 1149/2 1149/0\n", {2}, {"Draft", "Factory Default", "Office"}},
  };
  for (const Case& c : cases) {
    WriteList({Entry("Factory Default", 0), Entry("Office", 1), Entry("Draft", 2)});
    // A dragged row takes the index of its target: row 0 dropped on row 2 ends last, and row 2
    // dropped on row 0 ends first.
    Open(c.script + "press 2\n", Selecting(c.selected));
    EXPECT_EQ(StoredNames(), c.order) << c.script;
    std::vector<std::string> reopened;
    // Opened again to show that the dialog lists the new order too and does not sort it back.
    Open("press 2\n", [&](const ui::ScriptStep&, HWND h) { reopened = Rows(h); });
    EXPECT_EQ(reopened, c.order) << c.script;
  }
}

TEST_F(ProfileDialogTest, DraggingSeveralRowsMovesEachToTheTarget) {
  WriteList({Entry("Factory Default", 0), Entry("Office", 1), Entry("Draft", 2), Entry("Other", 3)});
  auto select = Selecting({0, 1});
  // The list here selects the pressed row alone, so the drag of a selection comes as the
  // list's notice and the mouse's release over the target.
  Open("wait \"Profiles\"\npress 2\n", [&, done = false](const ui::ScriptStep& step, HWND h) mutable {
    // The rows have to be selected before the drag notice goes out, since the move concerns the
    // selection and not just the pressed row.
    select(step, h);
    if (done) return;
    done = true;
    HWND list = GetDlgItem(h, profdlg::kPanelProfileList);
    NMLISTVIEW begin{};
    begin.hdr.hwndFrom = list;
    begin.hdr.idFrom = profdlg::kPanelProfileList;
    begin.hdr.code = LVN_BEGINDRAG;
    begin.iItem = 0;
    SendMessageW(h, WM_NOTIFY, profdlg::kPanelProfileList, reinterpret_cast<LPARAM>(&begin));
    std::optional<POINT> at = ui::ItemPoint(list, u"Other");
    ASSERT_TRUE(at.has_value());
    POINT pt = *at;
    // ItemPoint answers in the list's coordinates, but the release goes to the dialog, so the
    // point is converted before it is packed into the message.
    MapWindowPoints(list, h, &pt, 1);
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
  });
  // The rows move one after another, each to index 3: first Office, Draft, Other, Factory Default,
  // then Draft, Other, Factory Default, Office. The two keep their order relative to each other.
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Draft", "Other", "Factory Default", "Office"}));
}

TEST_F(ProfileDialogTest, SpanishAltEEdits) {
  pd_.userLanguage = 0x0c0a;
  // The low ten bits of 0x0c0a are 10, where the letter table gives E to command 108. The first
  // press 2 closes the edit dialog and the second the Profile dialog.
  Open("key Alt+E\nwait \"Edit Profile\"\npress 2\npress 2\n", Selecting({1}));
}

TEST_F(ProfileDialogTest, TheEditAloneAsTheExportRunsIt) {
  std::vector<ui::ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ui::ParseScript("wait \"Edit Profile\"\nclick 1037\ntype \"kept\"\npress 1\n", steps, error));
  ui::ScriptRun run(steps);
  run.Start();
  ApiControlSetProfil panel;
  panel.SetCollection(&collection_);
  // Starts with some text, so the empty string expected below shows that the call itself cleared
  // it, as no other profile was replaced.
  char replaced[260] = "x";
  EXPECT_EQ(panel.EditProfile(nullptr, "Office", replaced, sizeof replaced, true, nullptr), 1);
  EXPECT_TRUE(run.Finish(error)) << error;
  EXPECT_STREQ(replaced, "");
  ASSERT_NE(panel.ProfileList(), nullptr);
  // The edit changes the list the panel holds; the caller saves it here, and a separate store then
  // reads it back.
  EXPECT_TRUE(panel.ProfileList()->Save());
  JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
  std::vector<PROFILE_ENTRY> entries;
  store.ReadProfileList(entries);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_STREQ(entries[1].szDescription, "kept");
}

TEST_F(ProfileDialogTest, AltLettersActInTheDialogOnly) {
  // Alt+D deletes from the Profile dialog; over the Edit Profile dialog it is that dialog's key.
  Open("press 108\nwait \"Edit Profile\"\nkey Alt+D\nwait \"Edit Profile\"\npress 2\nwait \"Profiles\"\n"
       "key Alt+D\nwait \"Profile\"\npress 7\npress 2\n",
       Selecting({1}));
  // The first Alt+D, pressed over Edit Profile, must not ask anything. The second does, and
  // answering No keeps all three profiles.
  EXPECT_EQ(Messages(), std::vector<WORD>{1948}) << "one question, from the Profile dialog";
  EXPECT_EQ(Stored().size(), 3u);
}

TEST_F(ProfileDialogTest, RowsOfUnknownNamesAndAGreyedList) {
  ApiControlSetProfil panel;
  panel.SetCollection(&collection_);
  profdlg::ProfilePanelDlg dlg(panel);
  std::vector<ui::ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ui::ParseScript("press 2\n", steps, error));
  ui::ScriptRun run(steps);
  profdlg::ProfilePanelDlg::RowLook unknown{}, office{}, selected{};
  // The looks are taken while the dialog is open and kept in locals, since they are compared after
  // Run has returned.
  run.OnStep([&](const ui::ScriptStep&, HWND) {
    unknown = dlg.LookOfRow("Nowhere", false);
    office = dlg.LookOfRow("Office", true);
  });
  // Office gets icon 7, a number the unknown name cannot produce by falling back to image 0.
  WriteList({Entry("Factory Default", 0), [] {
               PROFILE_ENTRY e = Entry("Office", 1);
               e.dwIcon = 7;
               return e;
             }()});
  run.Start();
  dlg.Run(nullptr);
  EXPECT_TRUE(run.Finish(error)) << error;
  EXPECT_EQ(unknown.image, 0) << "image 2535";
  EXPECT_EQ(office.image, 7);
  EXPECT_EQ(office.back, COLORREF{0xDDDDDD});

  // An output language whose settings are not kept: every row grey, selected or not.
  SetupBlock()->pdlCode = 4;
  ApiControlSetProfil panel2;
  panel2.SetCollection(&collection_);
  profdlg::ProfilePanelDlg greyed(panel2);
  ui::ScriptRun run2(steps);
  // The same call as for Office above, name and selection alike, so the different colours can only
  // come from the greyed list.
  run2.OnStep([&](const ui::ScriptStep&, HWND) { selected = greyed.LookOfRow("Office", true); });
  run2.Start();
  greyed.Run(nullptr);
  EXPECT_TRUE(run2.Finish(error)) << error;
  EXPECT_EQ(selected.back, GetSysColor(COLOR_INACTIVEBORDER));
  EXPECT_EQ(selected.text, GetSysColor(COLOR_GRAYTEXT));
}

TEST_F(ProfileDialogTest, ExportedProfilesComeBack) {
  SaveProfileDevMode("Office", [](DEVMODEW* dm, MAIN_PRIVATE_DATA*) { dm->dmCopies = 7; });
  SaveProfileDevMode("Draft", [](DEVMODEW* dm, MAIN_PRIVATE_DATA*) { dm->dmCopies = 3; });
  const std::string file = Path("two");  // the dialog adds the extension
  Open("press 111\nfile \"" + file + "\"\npress 2\n", Selecting({1, 2}));
  ASSERT_TRUE(std::filesystem::exists(Local(file + ".qvp")));
  // Both profiles are deleted in between, so what is found afterwards must have come from the
  // file.
  Open("press 107\npress 6\npress 2\n", Selecting({1, 2}));
  ASSERT_EQ(StoredNames(), std::vector<std::string>{"Factory Default"});
  Open("press 109\nfile \"" + file + ".qvp\"\npress 2\n");
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Factory Default", "Office", "Draft"}));
  for (auto [name, copies] : {std::pair{"Office", 7}, std::pair{"Draft", 3}}) {
    // Looked up by name, because an imported profile need not have the number it was exported
    // with.
    const std::vector<BYTE> dm = SavedDevMode(name);
    // Fatal, since the next line reads the bytes as a DEVMODE and an empty or short value must not
    // get that far.
    ASSERT_GE(dm.size(), sizeof(DEVMODEW)) << name;
    EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(dm.data())->dmCopies, copies) << name;
  }
}

TEST_F(ProfileDialogTest, ExportQuestions) {
  const std::string file = Path("out.qvp");
  // Only the factory default selected: asked first, Yes writes a file without profiles.
  Open("file \"" + file + "\"\nwait \"Export Profile\"\npress 6\npress 2\n", Posting({0}, 111));
  EXPECT_EQ(Messages(), std::vector<WORD>{1920});
  std::vector<BYTE> bytes;
  {
    std::ifstream in(Local(file), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GE(bytes.size(), sizeof(QVP_FILE_HEADER));
  // The file has a complete header but a count of 0: the factory default is left out even when the
  // user says Yes.
  EXPECT_EQ(reinterpret_cast<const QVP_FILE_HEADER*>(bytes.data())->nProfCount, 0);

  // An existing file: asked before anything is written; No keeps it.
  qv::platform::ClearShownMessageBoxes();
  Open("press 111\nfile \"" + file + "\"\nwait \"Export Profile\"\npress 7\npress 2\n", Selecting({1}));
  EXPECT_EQ(Messages(), std::vector<WORD>{1947});
  std::ifstream again(Local(file), std::ios::binary);
  // The whole file is compared byte for byte, so rewriting it with other contents would show even
  // if the size stayed the same.
  EXPECT_EQ(std::vector<BYTE>(std::istreambuf_iterator<char>(again), {}), bytes);
}

TEST_F(ProfileDialogTest, AnUnwritableExportPathIsReported) {
  // A folder nobody may add to (not even the superuser the tests may run as).
  const std::string folder = Local(Path("locked"));
  std::filesystem::create_directories(folder);
  // Setting the flag needs the right file system and privileges; where it fails the folder would
  // be writable, so the test is skipped.
  if (std::system(("chattr +i " + folder + " 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "no immutable folders here";
  const std::string file = Path("locked/out.qvp");
  Open("press 111\nfile \"" + file + "\"\npress 1\npress 2\n", Selecting({1}));
  // Lifted before any check, because TearDown could not remove a folder that is still immutable.
  std::system(("chattr -i " + folder).c_str());
  EXPECT_FALSE(std::filesystem::exists(Local(file)));
  // A file begun under a temporary name would show up here even though the target name does not
  // exist.
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no temporary file is left";
  EXPECT_EQ(Messages(), std::vector<WORD>{1792});
}

TEST_F(ProfileDialogTest, ImportQuestions) {
  const std::string file = Path("three.qvp");
  WriteList({Entry("Factory Default", 0), Entry("A", 1), Entry("B", 2), Entry("C", 3)});
  // Each profile gets a saved DEVMODE of its own; the empty function leaves the settings as they
  // are.
  for (const char* p : {"A", "B", "C"}) SaveProfileDevMode(p, [](DEVMODEW*, MAIN_PRIVATE_DATA*) {});
  Open("press 111\nfile \"" + file + "\"\npress 2\n", Selecting({1, 2, 3}));
  ASSERT_TRUE(std::filesystem::exists(Local(file)));

  // Every profile exists: each asks, the last without Cancel; Cancel stops.
  struct Case {
    std::string answers;
    std::vector<WORD> asked;
    std::vector<UINT> buttons;
  } const cases[] = {
      {"press 7\npress 7\npress 7\n", {2121, 2121, 2121}, {MB_YESNOCANCEL, MB_YESNOCANCEL, MB_YESNO}},
      {"press 7\npress 2\n", {2121, 2121}, {MB_YESNOCANCEL, MB_YESNOCANCEL}},
  };
  for (const Case& c : cases) {
    qv::platform::ClearShownMessageBoxes();
    Open("press 109\nfile \"" + file + "\"\n" + c.answers + "press 2\n");
    EXPECT_EQ(Messages(), c.asked) << c.answers;
    std::vector<UINT> buttons;
    // The low four bits hold the kind of buttons; the icon and default-button bits above them
    // would spoil the comparison.
    for (const auto& box : qv::platform::ShownMessageBoxes()) buttons.push_back(box.type & 0xF);
    EXPECT_EQ(buttons, c.buttons) << c.answers;
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Factory Default", "A", "B", "C"}));
  }

  // Three profiles into 24 rows: two come in, then the limit is shown.
  std::vector<PROFILE_ENTRY> many = Many(24);
  // The names P1 to P23 do not clash with A, B and C, so no replacement question comes between. 24
  // rows take two more to reach 26, and the third profile meets the limit.
  WriteList(many);
  qv::platform::ClearShownMessageBoxes();
  Open("press 109\nfile \"" + file + "\"\npress 1\npress 2\n");
  EXPECT_EQ(Stored().size(), 26u);
  EXPECT_EQ(Messages(), std::vector<WORD>{2122});
  ASSERT_FALSE(qv::platform::ShownMessageBoxes().empty());
  // The text names 25 and not 26, as the factory default takes one of the 26 rows.
  EXPECT_NE(qv::platform::ShownMessageBoxes().back().text.find(u"25"), std::u16string::npos);
}

TEST_F(ProfileDialogTest, ImportOfOtherFiles) {
  const std::string junk = Path("junk.qvp");
  // The unnamed stream is destroyed at the end of the statement, so the text is on disk before the
  // dialog opens the file.
  std::ofstream(Local(junk)) << "not a profile file";
  Open("press 109\nfile \"" + junk + "\"\npress 1\npress 2\n");
  EXPECT_EQ(Messages(), std::vector<WORD>{1789});
  EXPECT_EQ(Stored().size(), 3u);

  // A file of no bytes is as damaged as one of the wrong bytes.
  const std::string empty = Path("empty.qvp");
  std::ofstream(Local(empty)).flush();
  qv::platform::ClearShownMessageBoxes();
  Open("press 109\nfile \"" + empty + "\"\npress 1\npress 2\n");
  EXPECT_EQ(Messages(), std::vector<WORD>{1789});
  EXPECT_EQ(Stored().size(), 3u);

  // A file of another driver version asks first; No adds nothing.
  const std::string file = Path("other.qvp");
  Open("press 111\nfile \"" + file + "\"\npress 2\n", Selecting({1}));
  std::vector<BYTE> bytes;
  {
    std::ifstream in(Local(file), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GE(bytes.size(), sizeof(QVP_FILE_HEADER));
  // Flipping one bit gives a different version whatever number the driver wrote.
  reinterpret_cast<QVP_FILE_HEADER*>(bytes.data())->wDriverVersion ^= 0x100;
  std::ofstream(Local(file), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Office is deleted first, so the import has no existing name to ask about, and a profile added
  // in spite of No would show in the list.
  Open("press 107\npress 6\npress 2\n", Selecting({1}));
  qv::platform::ClearShownMessageBoxes();
  Open("press 109\nfile \"" + file + "\"\npress 7\npress 2\n");
  EXPECT_EQ(Messages(), std::vector<WORD>{1945});
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Factory Default", "Draft"}));
}

TEST_F(ProfileDialogTest, OkPutsTheSelectedProfileInForce) {
  SaveProfileDevMode("Office", [](DEVMODEW* dm, MAIN_PRIVATE_DATA*) { dm->dmCopies = 5; });
  // OK returns 1 and puts the selected profile into the printer's DEVMODE, its name into the
  // private data and the registry, and sets Qv_UpdateProfile.
  EXPECT_EQ(Open("press 1\n", Selecting({1})), 1);
  EXPECT_EQ(pd_.GetDevModeW()->dmCopies, 5);
  EXPECT_STREQ(Main()->profileName, "Office");
  const std::vector<BYTE> name = Value("Qv_CurrProfileNameApp");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name.data()), name.size() / 2 - 1), u"Office");
  const std::vector<BYTE> update = Value("Qv_UpdateProfile");
  EXPECT_TRUE(update.size() == 4 && update[0] == 1);
}

// A user who cannot change the printer sees the short summary of his new factory default the
// first time (the resolution in dots per inch), and the whole list from then on.
TEST_F(ProfileDialogTest, AClientsFirstFactoryDefaultShowsTheSummaryOnce) {
  pd_.forceReadOnly = true;
  pd_.readOnly = true;
  const BYTE client = 1;
  // One byte of 1 picks the user's own list. It has to be in place before the store is made, which
  // takes its mode from it.
  pd_.SetUserReg("QvClientProfile", &client, REG_BINARY, 1);
  // The user's factory default at "Fast 1200": the whole list names the choice, the summary
  // the resolution.
  std::vector<BYTE> factory = CurrentDevMode();
  MAIN_PRIVATE_DATA* m = MainOf(factory);
  m->qualityIndex = 1;
  m->qualityFlags &= ~1u;
  m->xResolution = 1200;
  JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
  // Fatal, because in the other mode the save below would not go to the user's own default.
  ASSERT_TRUE(store.IsClientMode());
  // The factory default is addressed by its number 0, with no name given.
  ASSERT_EQ(store.SaveProfileRegValue(nullptr, 0, "Default DevMode", factory.data(), DWORD(factory.size()), REG_BINARY),
            0);
  auto dpiRows = [](const std::vector<std::string>& rows) {
    return std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r.ends_with(" dpi"); });
  };
  std::vector<std::string> first, second;
  Open("press 2\n", [&](const ui::ScriptStep&, HWND h) { first = ContentsRows(h); });
  EXPECT_EQ(dpiRows(first), 1) << ::testing::PrintToString(first);
  EXPECT_EQ(first.back(), "None\t");
  // The first opening leaves this mark in the user's values; the second finds it and shows the
  // whole list, where no row ends in dpi.
  const std::vector<BYTE> started = UserValue("QvClientData");
  EXPECT_TRUE(started.size() == 4 && started[0] == 1) << "the summary is shown once";
  Open("press 2\n", [&](const ui::ScriptStep&, HWND h) { second = ContentsRows(h); });
  EXPECT_EQ(dpiRows(second), 0) << ::testing::PrintToString(second);
}

// Apply puts the profile in force and stays off until another row is chosen.
TEST_F(ProfileDialogTest, ApplyAppliesOnceForASelection) {
  SaveProfileDevMode("Office", [](DEVMODEW* dm, MAIN_PRIVATE_DATA*) { dm->dmCopies = 5; });
  Open("expect 110 enabled true\npress 110\nexpect 110 enabled false\nexpect 1 enabled true\npress 2\n",
       Selecting({1}));
  // The script leaves with Cancel, yet the 5 copies stay: Apply has already taken effect and
  // closing does not undo it.
  EXPECT_EQ(pd_.GetDevModeW()->dmCopies, 5);
  EXPECT_STREQ(Main()->profileName, "Office");
}

TEST_F(ProfileDialogTest, AnEmptyClientListGetsItsFactoryDefault) {
  // Read-only printer data showing the shared list; the user's own list is empty.
  pd_.forceReadOnly = true;
  pd_.readOnly = true;
  const BYTE server = 0;
  pd_.SetUserReg("QvClientProfile", &server, REG_BINARY, 1);
  std::vector<std::string> rows;
  Open("press 2\n", [&, done = false](const ui::ScriptStep&, HWND h) mutable {
    if (done) return;
    done = true;
    // Sent and not posted, so the command has been carried out and the rows are refilled by the
    // time the next line reads them.
    SendMessageW(h, WM_COMMAND, 1017, 0);
    rows = Rows(h);
  });
  EXPECT_EQ(rows, std::vector<std::string>{"Factory Default"});
  const std::vector<BYTE> count = UserValue("QvProfileCount");
  ASSERT_EQ(count.size(), 4u);
  // Two lists are stored apart: the user's now counts 1, and the shared one must still count 3.
  EXPECT_EQ(count[0], 1) << "the client list is stored with its factory default";
  const std::vector<BYTE> shared = Value("QvProfileCount");
  ASSERT_EQ(shared.size(), 4u);
  EXPECT_EQ(shared[0], 3) << "the shared list is as it was";
}

TEST_F(ProfileDialogTest, AFactoryDefaultInAFileAddsNothing) {
  const std::string file = Path("factory.qvp");
  std::string error;
  // The file is written by the export function directly, since the dialog's own export leaves the
  // factory default out. UnmapPath turns the local name back into the Windows form the function
  // takes.
  ASSERT_TRUE(qv::profile::ExportProfileFile(pd_, printerdatatest::kPrinter, qv::platform::UnmapPath(Local(file)).c_str(),
                                             {"Factory Default"}, error))
      << error;
  Open("press 109\nfile \"" + file + "\"\npress 2\n");
  // The name exists already, yet no question comes: the entry is passed over and not offered for
  // replacement.
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Stored().size(), 3u);
}

TEST_F(ProfileDialogTest, AFactoryDevModeOfAnotherSizeIsWrittenAgain) {
  const std::vector<BYTE> small(100, 0);
  SetValue("QVP_0000_Default DevMode", REG_BINARY, small.data(), DWORD(small.size()));
  Open("press 2\n");
  const DEVMODEW* dm = pd_.GetDevModeW();
  // A full DEVMODE is its public part and the driver's private part together. The 100 bytes stored
  // above do not match that sum and have to be replaced, even when the dialog is only cancelled.
  EXPECT_EQ(Value("QVP_0000_Default DevMode").size(), size_t{dm->dmSize} + dm->dmDriverExtra);
  bool found = false;
  Value("PrinterName", &found);
  EXPECT_TRUE(found) << "the closing dialog records the printer's name";
}

TEST_F(ProfileDialogTest, SnapshotOfTheDialog) {
  const std::string snapshot = Local(Path("profile_dialog.png"));
  bool shot = false;
  Open("press 2\n", [&](const ui::ScriptStep&, HWND h) {
    // One picture is enough; the flag stays false after a failed attempt, so a later step tries
    // again.
    if (shot) return;
    std::string error;
    shot = ui::WriteSnapshotPng(h, snapshot, &error);
    EXPECT_TRUE(shot) << error;
  });
  ASSERT_TRUE(shot);
  // The picture's format is checked only where the tool is installed; elsewhere the successful
  // write has to do.
  if (std::system("command -v pngcheck >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("pngcheck -q " + snapshot).c_str()), 0);
  }
}

}  // namespace
