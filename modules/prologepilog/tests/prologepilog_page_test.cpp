// The Prologue/Epilogue page from the resource library's templates over a small printer in
// memory, driven through the platform's dialog manager: the "[None]" switch, the list limit of
// Add, the PCL XL restrictions, the page-list checks, Remove and Edit with a fake editor.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ApiControlSetPrologEpilog.h"
#include "ModelFields.h"
#include "ModelRecords.h"
#include "CControlSetPrologEpilog.h"
#include "platform/commdlg.h"
#include "platform/config.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "platform/input.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/ui_driver.h"
#include "model_record.h"
#include "printer_setup.h"
#include "prologepilog_fixture.h"
#include "testing/stubs.h"

using namespace prologtest;
namespace ui = qv::platform::ui;
using Page = ApiControlSetPrologEpilog;

namespace {

// Each test stores a list of command files in the in-memory printer, opens the page through
// Open(), and then acts on its controls as a user would: selecting, typing, pressing buttons.
// Results are read in two places. The page's own state changes at once, while the printer's values
// and the DEVMODE section are checked after OnApply or OnKillActive has carried them over.
// Anything that shapes the page, such as the output language, the stored list and the nEnabled
// switch, is therefore set before Open(). Message boxes, modal dialogs and editors are scripted or
// recorded, so no test waits for a person.
class PrologEpilogPageTest : public PrologEpilogTest {
 protected:
  void SetUp() override {
    PrologEpilogTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function; without this check the
    // set-up would go on with a half-built fixture.
    if (HasFatalFailure()) return;
    qv::platform::Config().driverDir = QV_DRIVER_DIR;
    resources_ = LoadLibraryW(u"QWRC31RT.dll");
    ASSERT_NE(resources_, nullptr);
    UseLanguage(1);  // PCL5c
    // Texts are keyed by string id. The short markers let a test tell which message came up by
    // comparing the box's text.
    pd_.texts = {{1728, u"[None]"}, {520, u"Please enter your specified pages."}, {8, u"Prologue/Epilogue"},
                 {Page::kLimitText, u"limit"}, {Page::kNoEditorText, u"no editor"}, {1726, u"delete?"}};
    collection_ = std::make_unique<CControlSetPrologEpilog>(nullptr);
    collection_->SetPrinterData(&pd_);
    qv::platform::ClearShownMessageBoxes();
    // The editor is taken from these two variables, so a value inherited from the shell running
    // the tests would start a real program.
    unsetenv("VISUAL");
    unsetenv("EDITOR");
  }
  void TearDown() override {
    // Waiting comes first, so that no started editor is still running while the fixture is taken
    // down.
    qv::platform::WaitForStartedPrograms();
    qv::platform::SetMessageBoxResponder({});
    qv::platform::ClearShownMessageBoxes();
    ui::ResetModalScript();
    // The page was created from the library's instance, so the collection goes before the library
    // is freed.
    collection_.reset();
    if (resources_ != nullptr) FreeLibrary(resources_);
    unsetenv("VISUAL");
    unsetenv("EDITOR");
    PrologEpilogTest::TearDown();
  }
  // Replaces the whole setup block; every field but pdlCode is zero.
  void UseLanguage(BYTE pdl) {
    PRINTER_SETUP_BLOCK setup{};
    setup.pdlCode = pdl;
    pd_.SetSetupBlock(setup);
  }
  // The page as the host shows it: the resource library's instance, shown and entered.
  HWND Open() {
    Page* page = collection_->Page();
    // EXPECT instead of ASSERT, because a fatal assertion can't be used in a function that returns
    // a value.
    EXPECT_EQ(page->SetDataById(0, resources_, 4), 4);
    EXPECT_TRUE(page->ShowPage(GetDesktopWindow()));
    page->OnSetActive();
    return page->Window();
  }
  Page* P() { return collection_->Page(); }
  HWND Item(int id) { return GetDlgItem(P()->Window(), id); }
  bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
  // The two-digit numbers make path order equal index order: f02 comes before f10, where f2 would
  // come after it.
  std::vector<PROLOG_EPILOG_ENTRY> Files(int n, LONG point = PROLOG_POINT_JOB_START) {
    std::vector<PROLOG_EPILOG_ENTRY> out;
    for (int i = 0; i < n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "C:\\cmd\\f%02d.txt", i);
      out.push_back(Entry(name, point, PAGE_CHOICE_ODD));
    }
    return out;
  }
  // A value that isn't exactly four bytes reads as 0, so a result of 0 doesn't prove that a count
  // was written.
  DWORD StoredCount() {
    const auto& v = pd_.values()[PROLOG_EPILOG_COUNT_VALUE].data;
    DWORD n = 0;
    if (v.size() == 4) std::memcpy(&n, v.data(), 4);
    return n;
  }

  HMODULE resources_ = nullptr;
  std::unique_ptr<CControlSetPrologEpilog> collection_;
};

}  // namespace

// "[None]" is row 0, so two files give three rows and file i sits at row i + 1. Selecting a row
// changes the page's copy of the section; the DEVMODE's copy is checked after OnApply, once for
// each direction of the switch.
TEST_F(PrologEpilogPageTest, NoneSwitchesInsertionOffAndAFileOn) {
  StoreList(Files(2));
  Section()->nEnabled = 0;
  Open();
  const auto items = ui::ItemTexts(Item(Page::kList));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], u"[None]");
  EXPECT_EQ(ui::SelectionOf(Item(Page::kList)), 0);
  EXPECT_EQ(P()->Section().nEnabled, 0);
  for (int id : {Page::kRemove, Page::kEdit, Page::kPointNone, Page::kJobStart}) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(Page::kAdd));
  ASSERT_TRUE(ui::Select(Item(Page::kList), 2));
  EXPECT_EQ(P()->Section().nEnabled, 1);
  EXPECT_TRUE(Enabled(Page::kRemove));
  EXPECT_EQ(ui::CheckStateOf(Item(Page::kJobStart)), static_cast<UINT>(BST_CHECKED));
  // Apply carries the switch into the DEVMODE's section.
  EXPECT_TRUE(P()->OnApply());
  EXPECT_EQ(Section()->nEnabled, 1);
  ASSERT_TRUE(ui::Select(Item(Page::kList), 0));
  EXPECT_TRUE(P()->OnApply());
  EXPECT_EQ(Section()->nEnabled, 0);
}

// The sheet hears of a change through the collection's UI manager, so that Apply is enabled;
// opening the page is no change.
TEST_F(PrologEpilogPageTest, AChoiceTellsTheSheet) {
  struct CountingManager : qv::testing::UIManagerStubs {
    int posted = 0;
    void PostPageChanged() override { ++posted; }
  } manager;
  collection_->SetUIManager(&manager);
  StoreList(Files(2));
  Section()->nEnabled = 0;
  Open();
  EXPECT_EQ(manager.posted, 0) << "opening the page";
  ASSERT_TRUE(ui::Select(Item(Page::kList), 2));
  // Asks only that a notice came, not how many: one choice may post several.
  EXPECT_GT(manager.posted, 0) << "a file chosen";
  // The manager is a local of this test and the collection lives until TearDown, so the pointer is
  // taken back here.
  collection_->SetUIManager(nullptr);
}

// With 39 files stored and three chosen there is one free place: the first file is taken, the
// other two are dropped, and a single box reports the limit.
TEST_F(PrologEpilogPageTest, AddStopsAtFortyFilesAndSaysWhy) {
  for (const char* name : {"n1.txt", "n2.txt", "n3.txt"}) CommandFile(name, "x");
  StoreList(Files(39));
  Open();
  EXPECT_TRUE(Enabled(Page::kAdd));
  // Registered before the press, because pressing Add returns only after the modal dialog has
  // closed.
  ui::WhenModal([](HWND d) {
    // Several names in the open dialog's edit field are each quoted and separated by spaces.
    SetDlgItemTextW(d, kFileNameEditId, u"\"C:\\cmd\\n1.txt\" \"C:\\cmd\\n2.txt\" \"C:\\cmd\\n3.txt\"");
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  ASSERT_TRUE(ui::PressButton(Item(Page::kAdd)));
  EXPECT_EQ(P()->Count(), 40);
  const auto boxes = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"limit");
  EXPECT_FALSE(Enabled(Page::kAdd));
  ASSERT_NE(P()->Current(), nullptr);
  EXPECT_STREQ(P()->Current()->szFilePath, "C:\\cmd\\n1.txt");
  EXPECT_EQ(P()->Current()->nPageChoice, PAGE_CHOICE_LIST);
  // Leaving the page stores the list, which takes the stored count from 39 to 40.
  EXPECT_TRUE(P()->OnKillActive());
  EXPECT_EQ(StoredCount(), 40u);
}

TEST_F(PrologEpilogPageTest, FortyListedFilesDisableAdd) {
  StoreList(Files(40));
  Open();
  EXPECT_FALSE(Enabled(Page::kAdd));
}

// The stored entry has a page point, which PCL XL doesn't take. The page shows it as unassigned,
// and leaving the page stores it that way, although the user has only selected the row.
TEST_F(PrologEpilogPageTest, PclXlShowsAndSavesPagePointsAsUnassigned) {
  UseLanguage(0);
  StoreList({Entry("C:\\cmd\\a.txt", PROLOG_POINT_PAGE_START, PAGE_CHOICE_LIST, "1-3")});
  Open();
  ASSERT_TRUE(ui::Select(Item(Page::kList), 1));
  EXPECT_EQ(ui::CheckStateOf(Item(Page::kPointNone)), static_cast<UINT>(BST_CHECKED));
  for (int id : {Page::kPageStart, Page::kPageEnd, Page::kOdd, Page::kEven, Page::kListed, Page::kPages}) {
    EXPECT_FALSE(Enabled(id)) << id;
  }
  EXPECT_TRUE(Enabled(Page::kJobStart));
  EXPECT_TRUE(P()->OnKillActive());
  const auto& data = pd_.values()[PROLOG_EPILOG_DATA_VALUE].data;
  // Fatal, since the copy below would read past a shorter value.
  ASSERT_GE(data.size(), sizeof(PROLOG_EPILOG_ENTRY));
  PROLOG_EPILOG_ENTRY saved{};
  std::memcpy(&saved, data.data(), sizeof saved);
  EXPECT_EQ(saved.nInsertPoint, PROLOG_POINT_NONE);
}

TEST_F(PrologEpilogPageTest, PageListTypingAndLeavingChecks) {
  StoreList({Entry("C:\\cmd\\a.txt", PROLOG_POINT_PAGE_START, PAGE_CHOICE_LIST, "1")});
  Open();
  ASSERT_TRUE(ui::Select(Item(Page::kList), 1));
  ASSERT_TRUE(Enabled(Page::kPages));
  HWND edit = Item(Page::kPages);
  ui::Focus(edit);
  // Puts the caret behind the "1", so a refused character must leave both the text and position 1
  // as they were.
  SendMessageW(edit, EM_SETSEL, 1, 1);
  ui::TypeText(nullptr, u"x");
  EXPECT_EQ(ui::TextOf(edit), u"1");
  // Starts at a value the caret can't have here, so an unanswered message doesn't pass for a right
  // one.
  DWORD start = 9;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  EXPECT_EQ(start, 1u);  // where the refused character was typed
  // The page is stricter than the job. "-3", "1,,2" and "3-5-7" are refused here, while
  // IsPageSelected gives a meaning to lists of these forms when printing.
  struct Case {
    const char16_t* typed;
    bool accepted;
  } cases[] = {{u"1,3,5-12", true}, {u"5-", true}, {u"", false}, {u",1", false}, {u"1,", false},
               {u"1,,2", false},    {u"0", false}, {u"-3", false}, {u"3--5", false}, {u"3-5-7", false}};
  for (const Case& c : cases) {
    // Setting the text directly goes round the check on typed characters, so only the check on
    // leaving is tested.
    SetWindowTextW(edit, c.typed);
    qv::platform::ClearShownMessageBoxes();
    EXPECT_EQ(P()->OnKillActive(), c.accepted) << std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
    EXPECT_EQ(qv::platform::ShownMessageBoxes().size(), c.accepted ? 0u : 1u);
    // Asked after the boxes are counted, so a box shown by CanClose can't disturb the count; the
    // next round clears it.
    EXPECT_EQ(P()->CanClose(), c.accepted);
  }
}

TEST_F(PrologEpilogPageTest, RemovingTheOnlyEntryLeavesNone) {
  StoreList(Files(1));
  Section()->nEnabled = 1;
  Open();
  ASSERT_NE(P()->Current(), nullptr);
  qv::platform::SetMessageBoxResponder([](const qv::platform::MessageBoxRecord&) { return IDYES; });
  ASSERT_TRUE(ui::PressButton(Item(Page::kRemove)));
  EXPECT_EQ(P()->Count(), 0);
  EXPECT_EQ(ui::ItemTexts(Item(Page::kList)), std::vector<std::u16string>{u"[None]"});
  EXPECT_EQ(ui::SelectionOf(Item(Page::kList)), 0);
  for (int id : {Page::kRemove, Page::kEdit, Page::kPointNone, Page::kJobStart, Page::kJobEnd}) EXPECT_FALSE(Enabled(id));
  EXPECT_EQ(P()->Section().nEnabled, 0);
  // Leaving succeeds with an empty list too, although SaveList itself returns false for one.
  EXPECT_TRUE(P()->OnKillActive());
  EXPECT_EQ(StoredCount(), 0u);
}

// The space and the semicolon would split the path, or start a second command, if it went through
// a shell.
TEST_F(PrologEpilogPageTest, EditHandsTheEditorThePathAsOneArgument) {
  const std::string path = CommandFile("my start; rm x.txt", "x");
  const std::string record = root_ + "/argv.txt";
  const std::string editor = root_ + "/fake-editor";
  {
    std::ofstream script(editor);
    // Writes each argument on a line of its own, so a split path would show up as several lines.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record << "'\n";
  }
  chmod(editor.c_str(), 0755);
  StoreList({Entry(path.c_str(), PROLOG_POINT_JOB_START, PAGE_CHOICE_ODD)});
  Open();
  ASSERT_NE(P()->Current(), nullptr);
  // No editor set: Edit says so.
  ASSERT_TRUE(ui::PressButton(Item(Page::kEdit)));
  ASSERT_EQ(qv::platform::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(qv::platform::ShownMessageBoxes()[0].text, u"no editor");
  // VISUAL goes before EDITOR; the useless EDITOR makes a wrong choice fail.
  setenv("EDITOR", "/nonexistent-editor", 1);
  setenv("VISUAL", editor.c_str(), 1);
  ASSERT_TRUE(ui::PressButton(Item(Page::kEdit)));
  EXPECT_EQ(qv::platform::WaitForStartedPrograms(), std::vector<int>{0});
  std::ifstream in(record);
  std::stringstream got;
  got << in.rdbuf();
  // The editor gets the host's path, with drive C: mapped to the folder c below the root.
  EXPECT_EQ(got.str(), root_ + "/c/cmd/my start; rm x.txt\n");
}

// 3 + 252 + 4 = 259 characters still fit an entry's path field, but EditorArguments takes at most
// 258 and returns an empty vector here.
TEST_F(PrologEpilogPageTest, EditOnAPathOfTwoHundredFiftyNineCharactersDoesNothing) {
  const std::string path = "C:\\" + std::string(252, 'p') + ".txt";  // 259 characters
  ASSERT_EQ(path.size(), 259u);
  // With an editor set, a missing one can't be the reason that nothing starts.
  setenv("VISUAL", "/bin/true", 1);
  StoreList({Entry(path.c_str(), PROLOG_POINT_JOB_START, PAGE_CHOICE_ODD)});
  Open();
  ASSERT_NE(P()->Current(), nullptr);
  ASSERT_TRUE(ui::PressButton(Item(Page::kEdit)));
  EXPECT_TRUE(qv::platform::WaitForStartedPrograms().empty());
  EXPECT_TRUE(qv::platform::ShownMessageBoxes().empty());
}

TEST_F(PrologEpilogPageTest, KeysPressTheButtons) {
  StoreList(Files(2));
  Section()->nEnabled = 1;
  pd_.texts[1726] = u"delete?";
  Open();
  int asked = 0;
  // Answering No keeps both entries, so the same row can be asked about again and again.
  qv::platform::SetMessageBoxResponder([&](const qv::platform::MessageBoxRecord& box) {
    if (box.text == u"delete?") ++asked;
    return IDNO;
  });
  // Delivers what is queued and returns once the queue is empty, where GetMessage would wait.
  auto pump = [] {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  };
  // Delete in the list presses Remove; on Remove its letter (D in English) presses it once,
  // another letter does nothing, Return presses it.
  ui::Focus(Item(Page::kList));
  ui::PressKey(VK_DELETE);
  pump();
  EXPECT_EQ(asked, 1);
  // The keys that follow depend on this: they go to the Remove button, not to the list.
  EXPECT_EQ(GetFocus(), Item(Page::kRemove));
  ui::PressKey('D');
  pump();
  EXPECT_EQ(asked, 2);
  ui::PressKey('Q');
  pump();
  EXPECT_EQ(asked, 2);
  ui::PressKey(VK_RETURN);
  pump();
  EXPECT_EQ(asked, 3);
  // Insert in the list presses Add: the open dialog comes up and is cancelled.
  bool opened = false;
  ui::WhenModal([&](HWND d) {
    opened = true;
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  ui::Focus(Item(Page::kList));
  ui::PressKey(VK_INSERT);
  pump();
  EXPECT_TRUE(opened);
  EXPECT_EQ(P()->Count(), 2);
}

TEST_F(PrologEpilogPageTest, HelpGoesThroughTheResourceLibrary) {
  pd_.resources = resources_;
  Open();
  qv::platform::ClearHelpRequests();
  HELPINFO info{};
  info.cbSize = sizeof info;
  info.iCtrlId = Page::kList;
  info.hItemHandle = Item(Page::kList);
  SendMessageW(P()->Window(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_FALSE(qv::platform::HelpRequests().empty());
}

TEST_F(PrologEpilogPageTest, PaintsTheMakersPictureUnlessTheModelIsSoldUnderAnotherName) {
  const std::uint32_t kMark = 0x2850C8, kKey = 0xFF00FF;  // the picture's blue corner, its ground
  MD_BASE base{};
  base.hdr.dwSize = sizeof base;
  for (const bool oem : {false, true}) {
    // The field is found by its key in the record's field table, so the test doesn't depend on its
    // offset.
    for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
      if (f.key == "OEMID") MdStoreNumber(reinterpret_cast<BYTE*>(&base), f, oem ? 1 : 0);
    }
    pd_.baseFeatures = reinterpret_cast<BYTE*>(&base);
    Open();
    ShowWindow(P()->Window(), SW_SHOW);
    InvalidateRect(P()->Window(), nullptr, TRUE);
    const ui::Snapshot page = ui::TakeSnapshot(P()->Window());
    ASSERT_GT(page.width, 0);
    RECT place{}, window{};
    GetWindowRect(Item(30003), &place);
    GetWindowRect(P()->Window(), &window);
    long inPlace = 0, elsewhere = 0;
    for (int y = 0; y < page.height; ++y) {
      for (int x = 0; x < page.width; ++x) {
        if (page.pixels[static_cast<size_t>(y * page.width + x)] != kMark) continue;
        // Snapshot pixels count from the window's corner, the rectangles are in screen
        // coordinates. With the window at (100, 50), pixel (10, 20) becomes (110, 70).
        const POINT at{x + window.left, y + window.top};
        ++(PtInRect(&place, at) ? inPlace : elsewhere);
      }
    }
    EXPECT_EQ(inPlace > 0, !oem) << oem;
    EXPECT_EQ(elsewhere, 0) << oem;
    // The picture's ground colour must not reach the page, whether the picture is painted or not.
    EXPECT_EQ(std::count(page.pixels.begin(), page.pixels.end(), kKey), 0) << oem;
    ShowWindow(P()->Window(), SW_HIDE);
  }
}
