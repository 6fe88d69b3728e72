// The Add/Edit Profile dialog from the built resource library's template and English texts,
// driven by script: its title, when OK may be pressed, the limits of its fields, what the
// working entry receives, and its settings list.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "CAddProfileDlg.h"
#include "panel_fixture.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/ui_driver.h"
#include "platform/ui_script.h"

namespace {

namespace ui = qv::platform::ui;
using profiletest::Entry;

// Holds what one dialog run needs: the resource library with the dialog's texts and the working
// entry that the dialog fills. Run may be called several times in a test, and entry_ carries over
// between the calls unless the test resets it.
class AddProfileDialogTest : public profiletest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so it has to be asked for
    // here before the fixture is used.
    if (HasFatalFailure()) return;
    resources_ = profiletest::LoadResourceTexts(pd_, {915, 916, 1918, 1919, 1930, 1931, 1932, 1933, 1942, 1943,
                                                      1944, 2709, 3506, 451, 917, 918});
    ASSERT_NE(resources_, nullptr);
    ASSERT_EQ(Panel().InitProfileState(nullptr, true), 1);
  }
  void TearDown() override {
    // TearDown also runs after a SetUp that failed, when the library may not be loaded.
    if (resources_ != nullptr) FreeLibrary(resources_);
    PanelTest::TearDown();
  }
  // Runs the dialog under the script; `after` sees every step's window.
  INT_PTR Run(const std::string& script, PROFILE_ENTRY* pStored = nullptr, UINT codePage = 0,
              std::function<void(HWND)> after = nullptr) {
    std::vector<ui::ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(ui::ParseScript(script, steps, error)) << error;
    ui::ScriptRun run(steps);
    // The callback captures `after` by reference, which holds because the script run ends inside
    // this function.
    if (after) run.OnStep([&](const ui::ScriptStep&, HWND h) { after(h); });
    // The script is started ahead of dlg.Run, which returns only with the dialog's result; Finish
    // then reports steps that failed.
    run.Start();
    profdlg::CAddProfileDlg dlg;
    // Without a stored entry the dialog gets a null pointer and id 0, the case of a new profile;
    // with one it edits that profile under its own id.
    const INT_PTR r = dlg.Run(nullptr, Main(), pd_.GetDevModeW(), &collection_, &entry_, codePage,
                              Panel().ProfileList(), pStored, pStored != nullptr ? int(pStored->dwProfileId) : 0);
    EXPECT_TRUE(run.Finish(error)) << error;
    return r;
  }
  static std::string Text(HWND dlg, int id) {
    WCHAR buf[1100] = {};
    GetDlgItemTextW(dlg, id, buf, 1100);
    const std::u16string w(buf);
    // Each UTF-16 unit is narrowed to one char, so the helper suits ASCII texts only.
    return std::string(w.begin(), w.end());
  }

  HMODULE resources_ = nullptr;
  PROFILE_ENTRY entry_{};
};

TEST_F(AddProfileDialogTest, ANewProfileNeedsAName) {
  // Control 1038 is the name, 1037 the description, 1 is OK and 2 is Cancel. OK is tested before
  // and after typing to show that the name alone enables it.
  EXPECT_EQ(Run("wait \"Save Profile\"\nexpect 1 enabled false\nclick 1038\ntype \"A\"\nexpect 1 enabled true\n"
                "click 1037\ntype \"mine\"\npress 1\n"),
            IDOK);
  EXPECT_STREQ(entry_.szName, "A");
  EXPECT_STREQ(entry_.szDescription, "mine");
  EXPECT_EQ(entry_.dwIcon, 0u) << "the first icon is selected";
  EXPECT_EQ(entry_.dwColor, 0u) << "the templates carry no colour list";
}

TEST_F(AddProfileDialogTest, OkByTheNameTyped) {
  struct Case {
    const char* name;
    bool ok;
  } const cases[] = {{"Factory Default", false}, {"Office", true}, {"New one", true}};
  for (const Case& c : cases) {
    entry_ = {};
    Run(std::string("click 1038\ntype \"") + c.name + "\"\nexpect 1 enabled " + (c.ok ? "true" : "false") +
        "\npress 2\n");
  }
}

TEST_F(AddProfileDialogTest, FieldLimitsByCodePage) {
  // 40 and 300 characters exceed the limits of all the cases, so the length left in each field is
  // the limit itself.
  const std::string longName(40, 'n'), longText(300, 'd');
  struct Case {
    UINT codePage;
    // The four double-byte code pages get about half: 15 characters of two bytes take 30, within
    // the 31 that code page 1252 allows, and 127 take 254, within 255.
    size_t name, description;
  } const cases[] = {{1252, 31, 255}, {932, 15, 127}, {936, 15, 127}, {949, 15, 127}, {950, 15, 127}};
  for (const Case& c : cases) {
    entry_ = {};
    size_t nameLen = 0, descLen = 0;
    Run("click 1038\ntype \"" + longName + "\"\nclick 1037\ntype \"" + longText + "\"\npress 2\n", nullptr, c.codePage,
        [&](HWND h) {
          // The callback overwrites both lengths at each step, so the values compared are those of
          // the last step, after both texts are typed.
          nameLen = Text(h, 1038).size();
          descLen = Text(h, 1037).size();
        });
    EXPECT_EQ(nameLen, c.name) << c.codePage;
    EXPECT_EQ(descLen, c.description) << c.codePage;
  }
}

TEST_F(AddProfileDialogTest, ADescriptionBeyond256CharactersIsDropped) {
  // Text put into the field by other means than typing (a paste past the limit).
  bool filled = false;
  Run("click 1038\ntype \"x\"\npress 1\n", nullptr, 0, [&](HWND h) {
    // The callback runs for each step, and the text is to be put in once.
    if (filled) return;
    filled = true;
    // A limit of 0 lifts the edit control's limit to its maximum, so all 400 characters reach the
    // dialog, which keeps 256.
    SendDlgItemMessageW(h, 1037, EM_LIMITTEXT, 0, 0);
    SetDlgItemTextW(h, 1037, std::u16string(400, u'd').c_str());
  });
  EXPECT_EQ(std::string(entry_.szDescription), std::string(256, 'd'));
}

TEST_F(AddProfileDialogTest, TheChosenIconIsSaved) {
  EXPECT_EQ(Run("click 1038\ntype \"A\"\nselect 1042 5\npress 1\n"), IDOK);
  EXPECT_EQ(entry_.dwIcon, 5u);
}

TEST_F(AddProfileDialogTest, CancelLeavesTheEntry) {
  entry_ = Entry("Office", 1, "kept");
  PROFILE_ENTRY stored = entry_;
  const PROFILE_ENTRY before = entry_;
  // Passing a stored entry changes the title to "Edit Profile". Cancelling returns 0 here, not
  // IDCANCEL.
  EXPECT_EQ(Run("wait \"Edit Profile\"\nclick 1038\ntype \"zz\"\npress 2\n", &stored), 0);
  EXPECT_EQ(std::memcmp(&entry_, &before, sizeof entry_), 0);
}

TEST_F(AddProfileDialogTest, AnIconOutsideTheListSelectsNone) {
  entry_ = Entry("Office", 1);
  entry_.dwIcon = 50;
  PROFILE_ENTRY stored = entry_;
  // It starts at 0, a valid selection, so LB_ERR below can only come from the list box.
  LRESULT selected = 0;
  EXPECT_EQ(Run("press 1\n", &stored, 0, [&](HWND h) { selected = SendDlgItemMessageW(h, 1042, LB_GETCURSEL, 0, 0); }),
            IDOK);
  EXPECT_EQ(selected, LB_ERR);
  EXPECT_EQ(entry_.dwIcon, 50u) << "with no icon chosen the entry keeps its own";
}

TEST_F(AddProfileDialogTest, TheSettingsListShowsTheProfile) {
  SaveProfileDevMode("Office", [](DEVMODEW* dm, MAIN_PRIVATE_DATA*) { dm->dmCopies = 7; });
  for (int sheetKind : {2, 3}) {
    host_.sheetKind = sheetKind;
    entry_ = Entry("Office", 1);
    PROFILE_ENTRY stored = entry_;
    // The script has a single step, so the callback collects the rows once.
    std::vector<std::string> rows;
    std::string snapshot = (std::filesystem::temp_directory_path() / "add_profile_dialog.png").string();
    bool shot = false;
    Run("press 2\n", &stored, 0, [&](HWND h) {
      HWND list = GetDlgItem(h, 1074);
      const int n = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        std::string row;
        for (int col = 0; col < 2; ++col) {
          WCHAR buf[260] = {};
          LVITEMW item{};
          item.iSubItem = col;
          item.pszText = buf;
          item.cchTextMax = 260;
          SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
          const std::u16string w(buf);
          // The two columns are joined with a tab, which is why a header row with an empty second
          // column ends in one.
          row += (col ? "\t" : "") + std::string(w.begin(), w.end());
        }
        rows.push_back(row);
      }
      std::string error;
      shot = ui::WriteSnapshotPng(h, snapshot, &error);
      EXPECT_TRUE(shot) << error;
    });
    EXPECT_NE(std::find(rows.begin(), rows.end(), "[ Custom Settings ]\t"), rows.end()) << sheetKind;
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Copies:\t7"), rows.end())
        << sheetKind << ::testing::PrintToString(rows);
    // The snapshot is checked further only where the shell finds pngcheck; elsewhere the test
    // still passes.
    if (shot && std::system("command -v pngcheck >/dev/null 2>&1") == 0) {
      EXPECT_EQ(std::system(("pngcheck -q " + snapshot).c_str()), 0);
    }
    std::filesystem::remove(snapshot);
  }
}

}  // namespace
