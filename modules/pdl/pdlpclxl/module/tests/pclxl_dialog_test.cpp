// The PCL XL settings dialog and collection through the built QWXL31RT: GetClass's objects, the
// dialog run modally from the module's templates and clicked through the platform's dialog
// manager, the setup-block bits it leaves, its layout by model and language, and its help.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "CApiCtrlSetCollection.h"
#include "PCLXLDLG.h"
#include "pdl_settings_fixture.h"

namespace {

using qv::pdl::test::DialogRun;
using qv::pdl::test::Height;
using qv::pdl::test::Width;

// Tests the settings dialog and the control-set collection against the setup block they read and
// write. A dialog test describes a printer with Model, puts the language in pd and option bits in
// Block(), then opens the dialog through Run, whose callback can click or measure while the window
// is open. The DialogRun that comes back holds texts, states and rectangles, and Block() shows
// what was saved. The template test calls ChooseTemplate directly, and the collection test opens
// no window.
constexpr DWORD kSkip = 1u << 18, kSmart = 1u << 19, kDuplexer = 1u << 0;
// Lives in pclxlOptions, while the three bits above belong to installedOptions and kCompatible to
// word208. A tick in box 1524 sets it, so the box ticked means that switching is off.
constexpr DWORD kNoSwitch = 1u << 2;
constexpr WORD kCompatible = 1u << 4;

// Loads the built module before each test and gives ways to open its dialog. The objects from
// GetClass are owned by the caller, hence the unique_ptr.
class PclXlDialogTest : public qv::pdl::test::SettingsDialogFixture {
 protected:
  void SetUp() override { Load(u"QWXL31RT.dll"); }
  std::unique_ptr<CApiPDLDlg> Dialog() { return std::unique_ptr<CApiPDLDlg>(static_cast<CApiPDLDlg*>(GetClass("PDLDLG"))); }
  DialogRun Run(std::function<void(HWND)> act, int finish) {
    auto dlg = Dialog();
    EXPECT_NE(dlg, nullptr);
    // Without a dialog object the test gets an empty result and a recorded failure instead of a
    // null dereference here.
    return dlg ? Open(*dlg, std::move(act), finish) : DialogRun{};
  }
  static void ClickAll(HWND w) {
    for (int id : {1000, 1001, 1524, 1529}) {
      // Boxes that the template lacks or the dialog has disabled are passed over, so the same
      // callback serves with and without a duplexer.
      HWND c = GetDlgItem(w, id);
      if (c != nullptr && IsWindowEnabled(c)) qv::platform::ui::Click(c);
    }
  }
};

// Each row gives the three words before, the boxes clicked, and the three words expected after OK.
// The odd bits, such as 0x4000, 0x10 and 0x20, belong to no box and must survive. In the second
// row the word 212 starts as 4 | 1 = 5, and the click on 1524 leaves 1.
TEST_F(PclXlDialogTest, OkWritesTheFourBitsAndNothingElse) {
  struct Case {
    WORD language;
    DWORD options;  // option word before
    DWORD word212;
    WORD word208;
    std::initializer_list<int> clicks;
    DWORD wantOptions;
    DWORD want212;
    WORD want208;
    const char* why;
  } cases[] = {
      {0x0409, kDuplexer | 0x4000, 0x10, 0, {1001, 1529}, kDuplexer | 0x4000 | kSkip | kSmart, 0x10, 0,
       "skip blank pages and smart duplex set; other bits kept"},
      {0x0409, kDuplexer | kSkip | kSmart, kNoSwitch | 1, 0, {1001, 1529, 1524}, kDuplexer, 1, 0,
       "all three cleared"},
      {0x0409, kDuplexer, 0, 0, {1524}, kDuplexer, kNoSwitch, 0, "media-type switching turned off"},
      {0x0411, kDuplexer, 0, 0x21, {1000}, kDuplexer, 0, 0x21 | kCompatible, "Japanese: the compatible print area"},
      {0x0411, kDuplexer, 0, kCompatible | 1, {1000}, kDuplexer, 0, 1, "Japanese: compatible print area cleared"},
      {0x0409, kDuplexer | kSkip, 0, 0, {}, kDuplexer | kSkip, 0, 0, "OK without a click keeps the states"},
  };
  for (const Case& c : cases) {
    // Model, language and the three words are set again for every row, so one row's result can't
    // feed the next.
    Model({{"DuplexSupport", 1}, {"CompatiblePrintArea", 1}, {"HelpSupport", 1}});
    pd.userLanguage = c.language;
    Block().installedOptions = c.options;
    Block().pclxlOptions = c.word212;
    Block().word208 = c.word208;
    const PRINTER_SETUP_BLOCK before = Block();
    const DialogRun run = Run(
        [&](HWND w) {
          // A failed ASSERT leaves only this callback, not the test, so the checks after the
          // dialog still run.
          for (int id : c.clicks) ASSERT_TRUE(qv::platform::ui::Click(GetDlgItem(w, id))) << c.why << ": " << id;
        },
        IDOK);
    EXPECT_EQ(run.result, 1) << c.why;
    // The unary plus hands the macro a promoted copy of the field instead of a reference to it.
    EXPECT_EQ(+Block().installedOptions, c.wantOptions) << c.why;
    EXPECT_EQ(+Block().pclxlOptions, c.want212) << c.why;
    EXPECT_EQ(+Block().word208, +c.want208) << c.why;
    // Puts the old values of the three words into a copy of the result, so that the byte
    // comparison fails only if something else in the block changed.
    PRINTER_SETUP_BLOCK rest = Block();
    rest.installedOptions = before.installedOptions;
    rest.pclxlOptions = before.pclxlOptions;
    rest.word208 = before.word208;
    EXPECT_EQ(std::memcmp(&rest, &before, sizeof rest), 0) << c.why << ": no other byte changes";
  }
}

// Every box that can be clicked is clicked and then Cancel pressed. In the second row the missing
// bit 0 removes kSmart although nothing is saved, because the dialog drops it when it reads the
// block.
TEST_F(PclXlDialogTest, CancelLeavesTheBlockButForSmartDuplexWithoutADuplexer) {
  struct Case {
    DWORD options;
    DWORD wantOptions;
    bool smartEnabled;
    const char* why;
  } cases[] = {
      {kDuplexer | kSkip | kSmart, kDuplexer | kSkip | kSmart, true, "duplexer installed: nothing changes"},
      {kSkip | kSmart, kSkip, false, "no duplexer: smart duplex is cleared at once, even after Cancel"},
  };
  for (const Case& c : cases) {
    Model({{"DuplexSupport", 1}, {"CompatiblePrintArea", 1}, {"HelpSupport", 1}});
    pd.userLanguage = 0x0411;  // every box is there
    Block().installedOptions = c.options;
    Block().pclxlOptions = kNoSwitch;
    Block().word208 = kCompatible;
    const DialogRun run = Run(ClickAll, IDCANCEL);
    EXPECT_EQ(run.result, 0) << c.why;
    // The recorded ticks are those from before the callback's clicks: in the first row all bits
    // are set, all boxes are clicked, and the boxes are still expected as checked.
    EXPECT_EQ(run.checked.at(1529), c.smartEnabled ? static_cast<UINT>(BST_CHECKED) : static_cast<UINT>(BST_UNCHECKED))
        << c.why;
    EXPECT_EQ(run.enabled.at(1529), c.smartEnabled) << c.why;
    EXPECT_EQ(run.checked.at(1000), static_cast<UINT>(BST_CHECKED)) << c.why;
    EXPECT_EQ(run.checked.at(1524), static_cast<UINT>(BST_CHECKED)) << c.why;
    EXPECT_EQ(+Block().installedOptions, c.wantOptions) << c.why;
    EXPECT_EQ(+Block().pclxlOptions, kNoSwitch) << c.why;
    EXPECT_EQ(+Block().word208, +kCompatible) << c.why;
  }
}

// The complete dialog is measured first and the two reduced ones are compared with it, so no pixel
// position is written down and the test doesn't depend on the font.
TEST_F(PclXlDialogTest, ModelKeysShapeTheDialog) {
  pd.userLanguage = 0x0409;
  qv::platform::Config().version.major = 5;  // template 106 for English
  Model({{"DuplexStandard", 1}, {"HelpSupport", 1}});
  Block().installedOptions = kDuplexer;
  const DialogRun full = Run(nullptr, IDOK);
  ASSERT_TRUE(full.shown.at(1524) && full.shown.at(1529));
  // A box that is merely hidden still has an entry in the result, as 1524 does below. Counting
  // entries shows that box 1000 isn't in this template at all.
  EXPECT_EQ(full.shown.count(1000), 0u) << "no compatible-print-area box outside Japanese";

  // "DisableMediaTypeSW": no box 1524, a shorter dialog, and bit 2 written as 0.
  Model({{"DuplexStandard", 1}, {"DisableMediaTypeSW", 1}, {"HelpSupport", 1}});
  // Bit 3 is set alongside to show that only bit 2 is rewritten: 12 goes in and 8 comes out.
  Block().pclxlOptions = kNoSwitch | 8;
  const DialogRun noSwitch = Run(nullptr, IDOK);
  EXPECT_FALSE(noSwitch.shown.at(1524));
  EXPECT_FALSE(noSwitch.enabled.at(1524));
  // Box 1524 is the last one, so the dialog loses the distance from its bottom to that of the box
  // above, and the buttons and the window's lower edge move up by the same amount.
  const LONG lost = full.controls.at(1524).bottom - full.controls.at(1529).bottom;
  EXPECT_GT(lost, 0);
  EXPECT_EQ(Height(noSwitch.window), Height(full.window) - lost);
  EXPECT_EQ(noSwitch.controls.at(IDOK).top, full.controls.at(IDOK).top - lost);
  EXPECT_EQ(noSwitch.controls.at(IDCANCEL).top, full.controls.at(IDCANCEL).top - lost);
  EXPECT_EQ(+Block().pclxlOptions, 8u) << "saving writes 0 into bit 2";

  // No duplex keys: no smart-duplex box and a row less; box 1524 moves up into its place.
  Model({{"HelpSupport", 1}});
  const DialogRun noDuplex = Run(nullptr, IDOK);
  EXPECT_FALSE(noDuplex.shown.at(1529));
  // The distance between the tops of neighbouring boxes is one row, gap included.
  const LONG row = full.controls.at(1529).top - full.controls.at(1001).top;
  EXPECT_GT(row, 0);
  EXPECT_EQ(Height(noDuplex.window), Height(full.window) - row);
  EXPECT_EQ(noDuplex.controls.at(1524).top, full.controls.at(1524).top - row);
  EXPECT_EQ(noDuplex.controls.at(IDOK).top, full.controls.at(IDOK).top - row);
}

// The Japanese template has box 1000 as well, so closing the gap left by the smart-duplex box must
// not push 1524 over it. Touching edges are accepted between the boxes, but not between 1524 and
// OK.
TEST_F(PclXlDialogTest, JapaneseDialogWithoutDuplexKeepsItsBoxesApart) {
  pd.userLanguage = 0x0411;
  Model({{"CompatiblePrintArea", 1}, {"HelpSupport", 1}});
  const DialogRun run = Run(nullptr, IDCANCEL);
  ASSERT_TRUE(run.shown.at(1000) && run.shown.at(1524));
  EXPECT_TRUE(run.enabled.at(1000));
  const RECT a = run.controls.at(1000), b = run.controls.at(1524);
  EXPECT_LE(a.bottom, b.top) << "box 1524 stays below the compatible-print-area box";
  EXPECT_LT(b.bottom, run.controls.at(IDOK).top);
}

// The extra width is in pixels, added after the template's dialog units have been converted. For
// German the client area must be the converted 180 units plus 80 pixels.
TEST_F(PclXlDialogTest, LongerLanguagesWidenTheDialog) {
  struct Case {
    WORD language;
    LONG extra;
    const char* why;
  } cases[] = {
      {0x0408, 100, "Greek"}, {0x0419, 100, "Russian"}, {0x0407, 80, "German"}, {0x040E, 80, "Hungarian"},
      {0x0409, 0, "English"}, {0x0411, 0, "Japanese"},  {0x0412, 0, "Korean"},  {0x0401, 0, "Arabic"},
  };
  qv::platform::Config().version.major = 5;  // the western languages share template 106
  Model({{"DuplexSupport", 1}, {"HelpSupport", 1}});
  for (const Case& c : cases) {
    pd.userLanguage = c.language;
    Run(
        [&](HWND w) {
          // The template's own sizes in this dialog's pixels.
          RECT width{0, 0, 180, 0}, box{0, 0, 166, 0}, ok{0, 0, 69, 0};
          // The conversion depends on the dialog's own font, so the expected sizes are worked out
          // in the callback while the window exists.
          MapDialogRect(w, &width);
          MapDialogRect(w, &box);
          MapDialogRect(w, &ok);
          RECT client{}, skip{}, okRect{};
          GetClientRect(w, &client);
          DialogUtil::GetControlRect(w, 1001, &skip);
          DialogUtil::GetControlRect(w, IDOK, &okRect);
          EXPECT_EQ(client.right, width.right + c.extra) << c.why;
          EXPECT_EQ(Width(skip), box.right + c.extra) << c.why << ": the boxes grow";
          // Arabic is written from right to left, so its OK button is not held to this left-edge
          // sum. The widths above are still checked.
          if (c.language != 0x0401) {
            EXPECT_EQ(okRect.left, ok.right + c.extra) << c.why << ": OK moves right";
          }
        },
        IDCANCEL);
  }
}

// The same language can lead to different templates by system: English gets 101 for major version
// 4, 106 for 5 and 131 for 6. French shows that the full language identifier counts, as 0x040C
// gets 131 on version 6 and 0x0C0C gets 106. The rows 192 and 193 use values of their own for
// Chinese instead of Windows language identifiers.
TEST_F(PclXlDialogTest, TemplateByLanguageAndSystem) {
  struct Case {
    WORD language;
    DWORD major, minor;
    WORD fixed;  // the setup block's language override, 0 for none
    WORD id;
    const char* why;
  } cases[] = {
      {0x0409, 6, 0, 0, 131, "English on Vista"},
      {0x0409, 5, 1, 0, 106, "English on XP"},
      {0x0409, 4, 0, 0, 101, "English before Windows 2000"},
      {0x040C, 6, 0, 0, 131, "French (France) on Vista: western"},
      {0x0C0C, 6, 0, 0, 106, "Canadian French on Vista is not"},
      {0x0419, 6, 0, 0, 106, "Russian on Vista"},
      {0x0419, 4, 0, 0, 101, "Russian before Windows 2000"},
      {0x0411, 6, 0, 0, 102, "Japanese"},
      {0x0411, 4, 0, 0, 102, "Japanese always"},
      {0x0412, 6, 0, 0, 103, "Korean"},
      {192, 6, 0, 0, 104, "simplified Chinese"},
      {193, 5, 0, 0, 105, "traditional Chinese"},
      {0x0401, 6, 0, 0, 107, "Arabic"},
      {0x040D, 5, 0, 0, 107, "Hebrew"},
      {0x0429, 6, 0, 0, 107, "Farsi"},
      {0x0409, 6, 0, 0x0411, 102, "the setup block's Japanese override"},
  };
  for (const Case& c : cases) {
    qv::platform::Config().version.major = c.major;
    qv::platform::Config().version.minor = c.minor;
    pd.userLanguage = c.language;
    // The override needs both the flag and the language. In the last row 0x0411 wins over the
    // user's 0x0409 and gives 102; in the others the flag is 0 and the user's language decides.
    Block().uiLanguageFixed = c.fixed != 0 ? 1 : 0;
    Block().uiLanguage = c.fixed;
    // A new object for each row, bound without a parent window, since only the choice is asked for
    // and no dialog is opened.
    PCLXLDLG dlg;
    dlg.Bind(nullptr, module_, 0, &collection);
    EXPECT_EQ(dlg.ChooseTemplate(), c.id) << c.why;
    // Each template exists in the module and opens.
    HRSRC res = FindResourceW(module_, MAKEINTRESOURCEW(c.id), RT_DIALOG);
    EXPECT_NE(res, nullptr) << c.why;
  }
}

TEST_F(PclXlDialogTest, TextsTitleAndNoSetUpWithoutBaseFeatures) {
  // Replaces one text by its number, to show that box 1001 takes its label from the printer data
  // and not from the template.
  pd.texts[8930] = u"Skip blank pages (test)";
  const DialogRun run = Run(
      [](HWND w) {
        EXPECT_EQ(qv::platform::ui::TextOf(GetDlgItem(w, 1001)), u"Skip blank pages (test)");
        EXPECT_EQ(qv::platform::ui::TextOf(GetDlgItem(w, 1529)), u"&Enable smart duplex printing");
        EXPECT_EQ(qv::platform::ui::TextOf(GetDlgItem(w, IDOK)), u"&OK");
      },
      IDOK);
  EXPECT_EQ(run.title, u"PCL XL Settings");
  EXPECT_EQ(run.result, 1);

  // With no features record the dialog opens but fills nothing in: box 1001 stays unticked
  // although kSkip is set, and its label is the template's. OK still returns 1 but must leave the
  // option word as it was.
  pd.SetModelImage({});  // no BASE_FEATURES record
  Block().installedOptions = kDuplexer | kSkip;
  const DialogRun bare = Run(
      [](HWND w) {
        EXPECT_EQ(qv::platform::ui::TextOf(GetDlgItem(w, 1001)), u"&Skip printing blank pages") << "the template's";
        qv::platform::ui::Click(GetDlgItem(w, 1001));
      },
      IDOK);
  EXPECT_EQ(bare.checked.at(1001), static_cast<UINT>(BST_UNCHECKED)) << "the state is not shown";
  EXPECT_EQ(bare.result, 1);
  EXPECT_EQ(+Block().installedOptions, kDuplexer | kSkip) << "states never read are not written over the block";
}

// The two help formats fall back to English separately, so Hungarian opens its own CHM beside the
// English HLP. The English CHM is expected even in rows where that file was not created, while
// without any HLP file the second request is left out.
TEST_F(PclXlDialogTest, HelpFilesAndContextMap) {
  struct Case {
    WORD language;
    bool oem;
    std::initializer_list<const char*> files;  // in the driver directory
    const char16_t* html;
    const char16_t* winHelp;  // nullptr: no context menu help
    const char* why;
  } cases[] = {
      {0x0409, false, {"QWWTEN28.HLP"}, u"C:\\QVDRV\\QWGKEN28.CHM", u"C:\\QVDRV\\QWWTEN28.HLP", "English"},
      {0x0407, false, {"QWGKDE28.CHM", "QWWTDE28.HLP", "QWWTEN28.HLP"}, u"C:\\QVDRV\\QWGKDE28.CHM",
       u"C:\\QVDRV\\QWWTDE28.HLP", "German files present"},
      {0x0407, false, {"QWWTEN28.HLP"}, u"C:\\QVDRV\\QWGKEN28.CHM", u"C:\\QVDRV\\QWWTEN28.HLP",
       "German files missing: English"},
      {0x0407, true, {"QWGODE28.CHM"}, u"C:\\QVDRV\\QWGODE28.CHM", nullptr, "an OEM model; no WinHelp file at all"},
      {0x040E, false, {"QWGKHU28.CHM", "QWWTHU28.HLP", "QWWTEN28.HLP"}, u"C:\\QVDRV\\QWGKHU28.CHM", u"C:\\QVDRV\\QWWTEN28.HLP",
       "Hungarian has HTML Help, but no WinHelp code of its own"},
  };
  for (const Case& c : cases) {
    // The directory is rebuilt for each row, as a file left by an earlier one could satisfy a
    // lookup that should fall back.
    std::filesystem::remove_all(root_ / "c" / "QVDRV");
    std::filesystem::create_directories(root_ / "c" / "QVDRV");
    for (const char* f : c.files) HelpFile(f);
    if (c.oem) {
      Model({{"DuplexSupport", 1}, {"OEMID", 1}});
    } else {
      Model({{"DuplexSupport", 1}});
    }
    pd.userLanguage = c.language;
    // Requests add up across dialogs, and the checks below go by position, so the list must start
    // empty.
    qv::platform::ClearHelpRequests();
    qv::pdl::test::HelpAsked asked;
    Run([&](HWND w) { asked = qv::pdl::test::AskForHelp(w, 1524); }, IDCANCEL);
    const auto requests = qv::platform::HelpRequests();
    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(requests.size(), c.winHelp != nullptr ? 2u : 1u) << c.why;
    EXPECT_TRUE(requests[0].html) << c.why;
    EXPECT_EQ(requests[0].file, c.html) << c.why;
    EXPECT_EQ(requests[0].command, HH_DISPLAY_TOPIC) << c.why;
    EXPECT_EQ(requests[0].topic, u"64814.html") << c.why;
    EXPECT_EQ(requests[0].caller, nullptr) << c.why << ": no owner window";
    if (c.winHelp == nullptr) continue;
    EXPECT_FALSE(requests[1].html) << c.why;
    EXPECT_EQ(requests[1].file, c.winHelp) << c.why;
    EXPECT_EQ(requests[1].command, HELP_CONTEXTMENU) << c.why;
    EXPECT_EQ(requests[1].caller, asked.menu) << c.why << ": the control the menu was asked for";
    // Pairs of control and help topic, compared in order. The identifiers 1 and 2 are IDOK and
    // IDCANCEL.
    const std::vector<std::pair<DWORD, DWORD>> map = {
        {1524, 826}, {1000, 827}, {1277, static_cast<DWORD>(-1)}, {1, 124}, {2, 125}};
    EXPECT_EQ(requests[1].contextIds, map) << c.why;
  }
}

// AdjustPrinterSetup may write dword92 only when the block's pdlCode selects this collection's
// record. The preset 0x55 makes a write visible: code 0 turns it into 3, while codes 1 and 7 leave
// it alone.
TEST_F(PclXlDialogTest, CollectionSetsTheOptionWordForItsOwnRecordOnly) {
  qv::pdl::test::RegisterPdlRecords(pd);
  std::unique_ptr<CApiCtrlSetCollection> set(static_cast<CApiCtrlSetCollection*>(GetClass("CMainControlSet")));
  ASSERT_NE(set, nullptr);
  set->SetModuleIndex(1);
  EXPECT_EQ(set->GetModuleIndex(), 0) << "PCL XL's collection answers 0";
  EXPECT_EQ(set->GetControlSetCount(CONTROLSET_SHEET_ALL), 0);
  EXPECT_EQ(set->GetControlSet(0, CONTROLSET_SHEET_DEVICE), nullptr);
  struct Case {
    BYTE pdlCode;
    DWORD want;
    const char* why;
  } cases[] = {{0, 3, "PCL XL in use on record 1"}, {1, 0x55, "PCL5c in use: untouched"}, {7, 0x55, "no record"}};
  for (const Case& c : cases) {
    Block().pdlCode = c.pdlCode;
    Block().dword92 = 0x55;
    set->AdjustPrinterSetup(&pd);
    EXPECT_EQ(+Block().dword92, c.want) << c.why;
  }
  // No data object, then one whose setup block is gone: both calls only have to return, so nothing
  // is compared afterwards.
  set->AdjustPrinterSetup(nullptr);
  pd.ClearSetupBlock();
  set->AdjustPrinterSetup(&pd);
}

}  // namespace
