// The Watermark page from the built resource library's templates over a small printer in
// memory, driven through the platform's dialog manager: the list limit, the built-in entries,
// the page list and the cover box, the names Add may not take, what Apply writes, and the
// default entries renamed for a Japanese interface.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ApiControlSetWatermark.h"
#include "CControlSetWatermark.h"
#include "platform/config.h"
#include "platform/controls.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/ui_driver.h"
#include "platform/ui_script.h"
#include "poster_settings.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"
#include "wm_test_support.h"

namespace {

namespace ui = qv::platform::ui;
using Page = ApiControlSetWatermark;

// Printer data the user may write, unless a test says otherwise.
class PanelPrinterData : public wmtest::TextPrinterData {
 public:
  bool canWrite = true;
  bool CanWritePrinterData(HANDLE) override { return canWrite; }
  // Writes on the own handle land in the values, as the spooler's would.
  bool SetPrinterRegDataOnHandle(const char* name, DWORD type, const void* data, DWORD cb, HANDLE) override {
    // Both ways of writing end in the same values, so a test finds a stored list through values()
    // whichever of them the page used.
    return SetPrinterRegData(name, type, data, cb);
  }
};

// The page lives in a collection, but the tests call it directly through page_. There are two
// copies of the selection to keep apart: page_->Section() is the page's working copy, while the
// fixture's own Section() is the one stored in the printer data.
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The driver directory points to the built resources only for this load. It is set back before
    // the ASSERT, so a failed load does not leave it changed for later tests.
    const std::string ours = qv::platform::Config().driverDir;
    qv::platform::Config().driverDir = QV_DRIVER_DIR;
    resources_ = LoadLibraryExW(u"QWRC31RT.dll", nullptr, 0);
    qv::platform::Config().driverDir = ours;
    ASSERT_NE(resources_, nullptr) << "QWRC31RT is built with the tests";
    pd_.texts = {{9, u"Watermark"},     {520, u"Please enter your specified pages."},
                 {1839, u"[None]"},      {1910, u"Confidential"}, {1911, u"Sample"}, {1913, u"Copy"},
                 {1914, u"Secret"},      {1812, u"delete?"},      {1813, u"Watermark"},
                 {1818, u"replace?"},    {1819, u"default taken"}, {Page::kExclusionText, u"security off"},
                 {1912, u"Undefined"},   {1915, u"Add Watermark"}, {1916, u"Edit Watermark"},
                 {1870, u"Black"},       {1906, u"70% Gray"}};
    std::vector<BYTE> image = wmtest::ColorModel();
    const std::vector<BYTE> papers = wmtest::PaperRecords();
    image.insert(image.end(), papers.begin(), papers.end());
    pd_.SetModelImage(image);
    pd_.SetSetupBlock(PRINTER_SETUP_BLOCK{});
    Main()->pagesPerSheet = 1;
    Main()->layoutScaling = Main()->scalePercent = 100;
    auto page = std::make_unique<Page>(nullptr);
    // The raw pointer is taken before the move. The collection then owns the page, so page_ is
    // valid only until collection_.reset().
    page_ = page.get();
    collection_ = std::make_unique<CControlSetWatermark>(nullptr, std::move(page));
    collection_->SetPrinterData(&pd_);
    qv::platform::ClearShownMessageBoxes();
  }
  void TearDown() override {
    qv::platform::SetMessageBoxResponder({});
    qv::platform::ClearShownMessageBoxes();
    ui::ResetModalScript();
    // The page has to go before the library that its templates came from is freed.
    collection_.reset();
    if (resources_ != nullptr) FreeLibrary(resources_);
  }
  MAIN_PRIVATE_DATA* Main() { return pd_.GetMainPrivateData(); }
  WMARK_SELECTION* Section() {
    return reinterpret_cast<WMARK_SELECTION*>(pd_.GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0));
  }
  // The page as the host shows it: the resource library's instance, shown and entered.
  HWND Open() {
    // The library has to be set before ShowPage builds the window from its template, and
    // OnSetActive then works on that window. A test may call Open() again to have the page take up
    // changed data.
    EXPECT_EQ(page_->SetDataById(0, resources_, 4), 4);
    EXPECT_TRUE(page_->ShowPage(GetDesktopWindow()));
    page_->OnSetActive();
    return page_->Window();
  }
  HWND Item(int id) { return GetDlgItem(page_->Window(), id); }
  bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
  bool Choose(const char16_t* name) { return ui::SelectText(Item(Page::kList), name); }
  // Presses a button of the page while `script` drives the dialogs it opens.
  void PressUnder(int id, const std::string& script) {
    std::vector<ui::ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ui::ParseScript(script, steps, error)) << error;
    ui::ScriptRun run(steps);
    // The script has to be running before the press: the button opens modal dialogs, and the press
    // cannot come to an end until the script has closed them. Finish then tells whether the script
    // ran through.
    run.Start();
    ui::PressButton(Item(id));
    EXPECT_TRUE(run.Finish(error)) << error << "\n" << script;
  }
  // The four defaults and custom entries "Own 1" ... to `total` entries.
  // The first default may be made editable.
  void StoreEntries(size_t total, BYTE firstBuiltIn = 1) {
    std::vector<WATERMARK_RECORD> records;
    for (const char16_t* n : {u"Confidential 1", u"Confidential 2", u"Sample", u"Copy"}) {
      records.push_back(wmtest::Record(n, n));
      // The size is 1 only just after the first push, so firstBuiltIn reaches the first default
      // alone.
      records.back().bPredefined = records.size() == 1 ? firstBuiltIn : 1;
    }
    // Custom entries are lettered from index 4 on: 4 gives "Own A", and 29, the last index of a
    // list of 30, gives "Own Z". A total below 4 still stores the four defaults.
    for (size_t i = records.size(); i < total; ++i) {
      const std::u16string name = u"Own " + std::u16string(1, static_cast<char16_t>(u'A' + i - 4));
      records.push_back(wmtest::Record(name.c_str(), u"mine"));
    }
    wmtest::StoreList(pd_, records);
  }
  std::vector<std::u16string> BoxTexts() {
    std::vector<std::u16string> texts;
    for (const auto& b : qv::platform::ShownMessageBoxes()) texts.push_back(b.text);
    return texts;
  }

  PanelPrinterData pd_;
  HMODULE resources_ = nullptr;
  Page* page_ = nullptr;
  std::unique_ptr<CControlSetWatermark> collection_;
};

// The name and the text boxes of the Properties dialog set to `name`, then OK.
std::string Named(const char* name) {
  // The script waits for the title "Add Watermark", so it fits only the Add button. It ends with a
  // line break, so a test can append the steps for the boxes that follow.
  return std::string("wait \"Add Watermark\"\nclick 1093\nkey Home\nkey Shift+End\nkey Delete\ntype \"") + name +
         "\"\npress 1\n";
}

TEST_F(PanelTest, ThirtyEntriesDisableAdd) {
  for (size_t total : {29u, 30u}) {
    StoreEntries(total);
    Open();
    // Count() leaves out the "[None]" line of the list box.
    EXPECT_EQ(page_->Count(), total);
    EXPECT_EQ(Enabled(Page::kAdd), total < 30) << total;
  }
}

TEST_F(PanelTest, BuiltInEntryKeepsEditButNotRemove) {
  StoreEntries(5);
  Open();
  // "[None]" first, then the list from its last entry down to the defaults.
  const std::vector<std::u16string> shown = ui::ItemTexts(Item(Page::kList));
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[0], u"[None]");
  EXPECT_EQ(shown[1], u"Own A");
  EXPECT_EQ(shown[5], u"Confidential 1");
  EXPECT_FALSE(Enabled(Page::kEdit));
  ASSERT_TRUE(Choose(u"Copy"));
  EXPECT_FALSE(Enabled(Page::kRemove));
  EXPECT_TRUE(Enabled(Page::kEdit));
  EXPECT_EQ(page_->Section().dwEnabled, 1u);
  ASSERT_TRUE(Choose(u"Own A"));
  EXPECT_TRUE(Enabled(Page::kRemove));
  EXPECT_TRUE(Enabled(Page::kEdit));
  ASSERT_TRUE(Choose(u"[None]"));
  EXPECT_EQ(page_->Section().dwEnabled, 0u);
  EXPECT_FALSE(Enabled(Page::kAll));
}

// Leaving the page demands a usable list: an empty one, a double comma or a trailing comma is
// refused with a message. The print side is more lenient and takes an empty list as every page.
TEST_F(PanelTest, PageListRefusesLettersAndLeavingChecksIt) {
  StoreEntries(4);
  Open();
  ASSERT_TRUE(Choose(u"Sample"));
  ui::PressButton(Item(Page::kListed));
  ASSERT_TRUE(Enabled(Page::kPages));
  HWND edit = Item(Page::kPages);
  ui::Focus(edit);
  ui::TypeText(edit, u"2");
  ui::TypeText(edit, u"x");
  EXPECT_EQ(ui::TextOf(edit), u"2");
  // An accepted key reaches the working copy at once, without Apply.
  EXPECT_STREQ(page_->Section().szPageList, "2");
  struct Case {
    const char16_t* typed;
    bool accepted;
  } cases[] = {{u"1,3,5-12", true}, {u"", false}, {u"1,,2", false}, {u"1,", false}};
  for (const Case& c : cases) {
    SetWindowTextW(edit, c.typed);
    qv::platform::ClearShownMessageBoxes();
    EXPECT_EQ(page_->OnKillActive(), c.accepted);
    EXPECT_EQ(BoxTexts(), c.accepted ? std::vector<std::u16string>{}
                                     : std::vector<std::u16string>{u"Please enter your specified pages."});
    // Asked only after the boxes were compared, since a refusal here may bring up a box of its
    // own.
    EXPECT_EQ(page_->CanClose(), c.accepted);
  }
}

TEST_F(PanelTest, CoverBoxFollowsTheFirstPageWhenCoversPrintIt) {
  StoreEntries(4);
  // With this pair of cover settings the box is locked and merely shows whether page 1 is among
  // the chosen pages: "2-5" leaves it out, "1,4" has it.
  Main()->coverFlags = 1;
  Main()->coverOptions = 4;
  struct Case {
    const char* pages;
    bool checked;
  } cases[] = {{"2-5", false}, {"1,4", true}};
  for (const Case& c : cases) {
    WMARK_SELECTION* s = Section();
    s->dwEnabled = 1;
    s->dwSelectedIndex = 2;
    std::u16string(u"Sample").copy(s->szName, 39);
    s->dwPageMode = WMARK_PAGES_LISTED;
    std::snprintf(s->szPageList, sizeof s->szPageList, "%s", c.pages);
    // The stored value is the opposite of the expected one, so the result can only come from the
    // page list.
    s->dwPrintOnCover = c.checked ? 0 : 1;
    Open();
    EXPECT_FALSE(Enabled(Page::kCover)) << c.pages;
    EXPECT_EQ(IsDlgButtonChecked(page_->Window(), Page::kCover) == BST_CHECKED, c.checked) << c.pages;
    EXPECT_EQ(page_->Section().dwPrintOnCover, c.checked ? 1u : 0u);
  }
}

TEST_F(PanelTest, CoverBoxClickedTogglesTheSectionAndKeepsTheFocus) {
  StoreEntries(4);
  Main()->coverFlags = 1;  // covers on, the watermark's pages free to choose
  Open();
  ASSERT_TRUE(Choose(u"Sample"));
  ASSERT_TRUE(ui::PressButton(Item(Page::kListed)));
  ui::Focus(Item(Page::kPages));
  ui::TypeText(Item(Page::kPages), u"2");
  ASSERT_TRUE(Enabled(Page::kCover));
  // The working copy starts with the cover off, so the first click gives 1 and the second 0.
  for (DWORD expected : {1u, 0u}) {
    ASSERT_TRUE(ui::PressButton(Item(Page::kCover)));
    EXPECT_EQ(page_->Section().dwPrintOnCover, expected);
    EXPECT_EQ(ui::CheckStateOf(Item(Page::kCover)), expected != 0 ? BST_CHECKED : BST_UNCHECKED);
    // The page is shown again from its working copy, which would focus the page list; the
    // focus stays on the box.
    EXPECT_EQ(GetFocus(), Item(Page::kCover));
    EXPECT_EQ(ui::TextOf(Item(Page::kList)), u"Sample");
    EXPECT_EQ(ui::TextOf(Item(Page::kPages)), u"2");
    EXPECT_TRUE(Enabled(Page::kCover));
  }
}

// The substitute colour holds only for the current mode and must not reach the entry for good:
// "Red one" has 1906 in black and white in the first row and is back at 1872 in the fourth.
TEST_F(PanelTest, ColourNamesFollowTheColourModeOfTheJob) {
  pd_.texts[1872] = u"Red";
  pd_.texts[1904] = u"50% Gray";
  std::vector<WATERMARK_RECORD> records;
  for (const char16_t* n : {u"Confidential 1", u"Confidential 2", u"Sample", u"Copy"}) {
    records.push_back(wmtest::Record(n, n));
    records.back().bPredefined = 1;
  }
  auto coloured = [&](const char16_t* name, COLORREF c, DWORD id) {
    records.push_back(wmtest::Record(name, name));
    records.back().crColor = c;
    records.back().dwColorNameId = id;
  };
  coloured(u"Red one", RGB(255, 0, 0), 1872);
  coloured(u"Grey one", RGB(128, 128, 128), 1904);
  wmtest::StoreList(pd_, records);
  struct Case {
    WORD colorMode;
    const char16_t* entry;
    DWORD nameId;
    const char16_t* colourName;
    const char* why;
  } cases[] = {
      {2, u"Red one", 1906, u"70% Gray", "black and white: a colour becomes the default grey"},
      {2, u"Sample", 1906, u"70% Gray", "and so does the colour palette's black"},
      {2, u"Grey one", 1904, u"50% Gray", "a grey keeps its grey"},
      {0, u"Red one", 1872, u"Red", "in colour the colour stays"},
      {0, u"Grey one", 1870, u"Black", "and the grey palette's entries become black"},
  };
  Open();
  for (const Case& c : cases) {
    // The page takes up the new mode when it is activated, and the entry is chosen after that, so
    // Chosen() shows it under the mode of this row.
    Main()->colorMode = c.colorMode;
    page_->OnSetActive();
    ASSERT_TRUE(Choose(c.entry)) << c.why;
    ASSERT_NE(page_->Chosen(), nullptr);
    EXPECT_EQ(page_->Chosen()->dwColorNameId, c.nameId) << c.why;
    EXPECT_EQ(std::u16string(page_->Chosen()->szColorName), c.colourName) << c.why;
  }
}

TEST_F(PanelTest, TheListFollowsTheDevModeWhenItMoves) {
  StoreEntries(5);
  Open();
  ASSERT_TRUE(Choose(u"Own A"));
  // The printer data's DEVMODE in a new place, as after a profile or a merge; the host binds
  // the collections again.
  pd_.SetDevMode(qv::testing::DevModeBuffer::FromBytes(pd_.devMode().bytes()));
  collection_->DevModeChanged(&pd_);
  page_->OnSetActive();
  EXPECT_EQ(page_->Count(), 5u);
  ASSERT_TRUE(Choose(u"Sample"));
  EXPECT_TRUE(page_->OnApply());
  EXPECT_EQ(std::u16string(Section()->szName), u"Sample");
  EXPECT_EQ(Section()->dwEnabled, 1u);
}

TEST_F(PanelTest, DefaultNamesInAnyCaseAreRefusedAndTheDialogReturns) {
  StoreEntries(4);
  Open();
  for (const char* name : {"Sample", "sample"}) {
    qv::platform::ClearShownMessageBoxes();
    // OK in the message brings the dialog back, now under the title "Edit Watermark", and Cancel
    // there ends the action with the list unchanged.
    PressUnder(Page::kAdd, Named(name) + "wait \"Watermark\"\npress 1\nwait \"Edit Watermark\"\npress 2\n");
    EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"default taken"}) << name;
    EXPECT_EQ(page_->Count(), 4u);
  }
}

TEST_F(PanelTest, CustomClashAsksAndYesReplaces) {
  StoreEntries(5);
  Open();
  struct Case {
    int answer;
    size_t count;
  } cases[] = {{IDNO, 5}, {IDYES, 5}};
  // No keeps the old record and Yes puts another in its place, so the count is 5 either way. Only
  // the name shows that the replacement took place: "own a" instead of "Own A", checked at the
  // end.
  for (const Case& c : cases) {
    qv::platform::ClearShownMessageBoxes();
    PressUnder(Page::kAdd, Named("own a") + "wait \"Watermark\"\npress " + std::to_string(c.answer) + "\n");
    EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"replace?"});
    EXPECT_EQ(page_->Count(), c.count);
  }
  // Cancel offers the dialog again with the name to be typed anew; its Cancel ends the action.
  qv::platform::ClearShownMessageBoxes();
  // By now the clash is with the "own a" that the Yes above stored, not with the original entry.
  PressUnder(Page::kAdd, Named("own a") + "wait \"Watermark\"\npress 2\nwait \"Edit Watermark\"\n"
                                          "expect 1093 text \"\"\npress 2\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"replace?"});
  EXPECT_EQ(page_->Count(), 5u);
  // Yes put the new record in the place of the old one, at the end, and chose it.
  ASSERT_NE(page_->Chosen(), nullptr);
  EXPECT_EQ(std::u16string(page_->Chosen()->szName), u"own a");
  EXPECT_EQ(std::u16string(page_->Section().szName), u"own a");
}

TEST_F(PanelTest, AddedEntryIsStoredAtOnceAndChosen) {
  StoreEntries(4);
  Open();
  PressUnder(Page::kAdd, Named("Mine"));
  EXPECT_EQ(page_->Count(), 5u);
  EXPECT_EQ(page_->Section().dwEnabled, 1u);
  EXPECT_EQ(ui::TextOf(Item(Page::kList)), u"Mine");
  const auto& stored = pd_.values()["JwWMarkData"].data;
  // The list is stored as records side by side without a header, so with 5 of them the new one
  // starts at byte 4 * sizeof(WATERMARK_RECORD).
  ASSERT_EQ(stored.size(), 5 * sizeof(WATERMARK_RECORD));
  WATERMARK_RECORD last{};
  std::memcpy(&last, stored.data() + 4 * sizeof last, sizeof last);
  EXPECT_EQ(std::u16string(last.szName), u"Mine");
  // The job's section follows only Apply.
  EXPECT_EQ(Section()->dwEnabled, 0u);
  EXPECT_TRUE(page_->OnApply());
  EXPECT_EQ(std::u16string(Section()->szName), u"Mine");
  EXPECT_EQ(Section()->dwEnabled, 1u);
}

TEST_F(PanelTest, ApplyingAWatermarkMakesThePosterOneTile) {
  StoreEntries(4);
  auto* poster = reinterpret_cast<POSTER_SETTINGS*>(pd_.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
  ASSERT_NE(poster, nullptr);
  poster->dwTileLayout = 0x00020002;
  poster->dwTileCount = 4;
  Main()->flags |= 0x10000000;
  Open();
  // With "[None]" the poster stays.
  EXPECT_TRUE(page_->OnApply());
  EXPECT_EQ(poster->dwTileCount, 4u);
  ASSERT_TRUE(Choose(u"Copy"));
  EXPECT_TRUE(page_->OnApply());
  EXPECT_EQ(poster->dwTileLayout, POSTER_LAYOUT_OFF);
  EXPECT_EQ(poster->dwTileCount, 1u);
  EXPECT_EQ(Main()->flags & 0x10000000, 0u);
}

TEST_F(PanelTest, SecurityExclusionIsReportedOnce) {
  StoreEntries(4);
  auto* security = reinterpret_cast<WMARK_SELECTION*>(pd_.GetPrivateData(PRIVATE_DATA_ID_SECURITYWMARK, 0));
  ASSERT_NE(security, nullptr);
  security->dwEnabled = 1;
  Open();
  ASSERT_TRUE(Choose(u"Sample"));
  EXPECT_TRUE(page_->OnKillActive());
  EXPECT_EQ(security->dwEnabled, 0u);
  // Switched on a second time so that Apply has to switch it off again. No further message may
  // come with that: the boxes still hold the single one from OnKillActive.
  security->dwEnabled = 1;
  EXPECT_TRUE(page_->OnApply());
  EXPECT_EQ(security->dwEnabled, 0u);
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"security off"});
}

TEST_F(PanelTest, FirstDefaultEditedUnderANewNameStaysAndACustomEntryIsAdded) {
  // The 0 lets the first default be edited. Since the name "Mine" is free, the edited record goes
  // to the end as a new entry, while the default keeps its place and name, so 4 entries become 5.
  StoreEntries(4, 0);
  Open();
  ASSERT_TRUE(Choose(u"Confidential 1"));
  PressUnder(Page::kEdit, "wait \"Edit Watermark\"\nexpect 1093 text \"Confidential 1\"\nclick 1093\nkey Home\nkey Shift+End\nkey Delete\ntype \"Mine\"\npress 1\n");
  ASSERT_EQ(page_->Count(), 5u);
  const std::vector<std::u16string> shown = ui::ItemTexts(Item(Page::kList));
  EXPECT_EQ(shown[1], u"Mine");
  EXPECT_EQ(shown[5], u"Confidential 1");
  EXPECT_EQ(std::u16string(page_->Section().szName), u"Mine");
  EXPECT_EQ(pd_.values()["JwWMarkData"].data.size(), 5 * sizeof(WATERMARK_RECORD));
}

TEST_F(PanelTest, ChangesAfterTheFirstActivationAreReportedOnClose) {
  StoreEntries(4);
  Open();
  EXPECT_TRUE(page_->CanClose());
  // Opening the page must not count as a change by itself.
  EXPECT_EQ(pd_.values().count("Qv_IsPluginChanged"), 0u);
  ASSERT_TRUE(Choose(u"Sample"));
  EXPECT_TRUE(page_->CanClose());
  ASSERT_EQ(pd_.values().count("Qv_IsPluginChanged"), 1u);
  // The value is a DWORD of 1 in little-endian bytes.
  EXPECT_EQ(pd_.values()["Qv_IsPluginChanged"].data, (std::vector<BYTE>{1, 0, 0, 0}));
}

TEST_F(PanelTest, RemoveAsksAndYesLeavesNone) {
  StoreEntries(6);
  Open();
  ASSERT_TRUE(Choose(u"Own A"));
  PressUnder(Page::kRemove, "wait \"Watermark\"\npress 7\n");
  EXPECT_EQ(page_->Count(), 6u);
  // Button 6 is Yes, the 7 pressed before was No. "Own B" is still in the list but does not
  // inherit the choice; it falls back to "[None]", which switches the working copy off.
  PressUnder(Page::kRemove, "wait \"Watermark\"\npress 6\n");
  EXPECT_EQ(page_->Count(), 5u);
  EXPECT_EQ(ui::TextOf(Item(Page::kList)), u"[None]");
  EXPECT_EQ(page_->Section().dwEnabled, 0u);
  EXPECT_EQ(pd_.values()["JwWMarkData"].data.size(), 5 * sizeof(WATERMARK_RECORD));
}

TEST_F(PanelTest, ReadOnlyPrinterDataLeavesOthersEntriesAlone) {
  StoreEntries(5);
  pd_.canWrite = false;
  Open();
  ASSERT_TRUE(Choose(u"Own A"));
  EXPECT_FALSE(Enabled(Page::kRemove));
  EXPECT_FALSE(Enabled(Page::kEdit));
  // Add stays on, because the restriction concerns existing entries that are not the user's own.
  EXPECT_TRUE(Enabled(Page::kAdd));
}

TEST_F(PanelTest, ButtonLetterPressesTheFocusedButton) {
  StoreEntries(4);
  Open();
  std::vector<ui::ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ui::ParseScript("wait \"Add Watermark\"\npress 2\n", steps, error)) << error;
  ui::ScriptRun run(steps);
  // Started before the key is sent, since the key opens a modal dialog that the script has to
  // close with Cancel. The list therefore stays at 4 entries.
  run.Start();
  ui::Focus(Item(Page::kAdd));
  ui::PressKey('A');
  ui::Pump();
  EXPECT_TRUE(run.Finish(error)) << error;
  EXPECT_EQ(page_->Count(), 4u);
}

TEST_F(PanelTest, EnglishDefaultOpenedInJapaneseIsChosenByPlace) {
  pd_.userLanguage = 0x0411;
  // The second default's name and text: the Japanese table's own text.
  CResourceModule source(resources_);
  CResourceManager japanese;
  ASSERT_TRUE(japanese.LoadStrings(&source, 184, "Strings"));
  ASSERT_TRUE(japanese.SelectLanguage(0x0411));
  std::vector<WCHAR> text(261, 0);
  ASSERT_GT(japanese.GetText(1914, text.data(), 261, nullptr), 0);
  // The table's text takes the place of the fixture's "Secret", so the second default carries a
  // Japanese name.
  pd_.texts[1914] = text.data();
  EXPECT_EQ(pd_.texts[1914], u"\u793E\u5916\u79D8");
  WMARK_SELECTION* s = Section();
  // The section holds an English name together with index 0. No entry of the new list has that
  // name, so only the position can find it, and the page then puts the entry's present name into
  // its working copy.
  s->dwEnabled = 1;
  s->dwSelectedIndex = 0;
  std::u16string(u"Confidential 1").copy(s->szName, 39);
  Open();
  RECT before{};
  GetWindowRect(Item(Page::kListLabel), &before);
  page_->ShowPage(GetDesktopWindow());  // shown again: the labels grow once
  RECT after{};
  GetWindowRect(Item(Page::kListLabel), &after);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  EXPECT_EQ(page_->TemplateId(), 236);
  EXPECT_EQ(ui::TextOf(Item(Page::kList)), u"Confidential");
  EXPECT_EQ(std::u16string(page_->Section().szName), u"Confidential");
  EXPECT_EQ(ui::ItemTexts(Item(Page::kList))[3], pd_.texts[1914]);
}

}  // namespace
