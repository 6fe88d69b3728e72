// What the selector's windows share: the text code page, the per-language layout corrections,
// the item pictures and their key-colour masks, and the help file and topic choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CSelectorHelp.h"
#include "CSelectorReLayOut.h"
#include "SelectorToolkit.h"
#include "selector_fixture.h"
#include "platform/config.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/thread.h"
#include "platform/dialog.h"
#include "platform/input.h"

namespace selectortest {
namespace {

// Calls the selector's shared helpers directly, without opening the selector, and compares their
// answers with tables of expected values. The code page tests need no fixture; the others use
// SelectorTest for the printer data, the resource library or the driver directory. Layout, key and
// mask tests build small windows or bitmaps of their own and measure them after the call. The help
// tests go from the choice of topic and file name, through the recorded help request, to the
// arguments a started viewer program receives. Process-wide settings, files and logs carry over
// between rows, so the order of clearing, setting and calling matters.
TEST(SelectorCodePage, OnlyTheListedCodePagesConvert) {
  struct Case {
    UINT acp;
    UINT want;
  } cases[] = {{1252, 0}, {1250, 1250}, {1251, 1251}, {1253, 1253}, {1256, 1256}, {932, 932},
               {874, 874}, {950, 950},  {1257, 0},    {1258, 0},    {437, 0},    {65001, 0}};
  for (const Case& c : cases) {
    qv::platform::Config().ansiCodePage = c.acp;
    EXPECT_EQ(selector::SelectorTextCodePage(), c.want) << c.acp;
  }
  qv::platform::ResetConfig();
}

// The languages with a code page of their own; every other one keeps the code page it had,
// those of other tables (Bulgarian, Polish, Turkish) among them.
TEST(SelectorCodePage, TheLanguagesOwnCodePages) {
  struct Case {
    WORD language;
    UINT want;
  } cases[] = {{0x0401, 1256}, {0x0429, 1256}, {0x0408, 1253}, {0x040D, 1255}, {0x0411, 932},
               {0x0412, 949},  {0x0419, 1251}, {0x041E, 874},  {0x04C0, 936},  {0x04C1, 950},
               {0x0409, 7},    {0x0402, 7},    {0x0415, 7},    {0x041F, 7}};
  // The 7 is the code page passed in as the current one. No listed language answers 7, so getting
  // it back shows that the value was passed through untouched, as for 0x0415.
  for (const Case& c : cases) EXPECT_EQ(selector::LanguageCodePage(c.language, 7), c.want) << std::hex << c.language;
}

class ReLayOutTest : public SelectorTest {};

TEST_F(ReLayOutTest, CorrectionsByWindowAndLanguage) {
  struct Case {
    int layoutId;
    WORD language;
    // Control ids are reused between windows: 3 is About in layout 829 and the search button in
    // 830. A correction therefore depends on layout, language and control together.
    int control;
    // Changes against a control placed at 300 and 80 wide. With -37 and 20 it ends at left 263 and
    // width 100, so its right edge goes from 380 to 363, which is 17 to the left.
    int dLeft, dWidth;
    const char* why;
  } cases[] = {
      {829, 0x0411, 1, -37, 20, "selector OK: its right edge 17 to the left"},
      {829, 0x0411, 3, 0, 20, "selector About: wider only"},
      {830, 0x0411, 1019, 0, -18, "search list narrower"},
      {830, 0x0411, 3, -18, 18, "search button grows to the left"},
      {831, 0x0411, 1061, 0, -18, "recent combo box narrower"},
      {831, 0x0415, 1046, -30, 30, "Polish: Clear All of the recent page"},
      {830, 0x0415, 1042, 0, 0, "Polish: nothing on the search page"},
      {832, 0x0C0A, 1017, 0, 20, "Spanish (any region): SNMP Settings"},
      {831, 0x040A, 1046, 0, 0, "Spanish: nothing on the recent page"},
      {833, 0x0411, 1077, 0, -20, "favourites tree narrower"},
      {834, 0x0411, 1, -37, 20, "save dialog OK"},
      {829, 0x0409, 1, 0, 0, "English keeps the template"},
      {835, 0x0411, 1, 0, 0, "a template id is no layout id"},
  };
  for (const Case& c : cases) {
    // A fresh parent for each row, since corrections move the child and would add up. It holds a
    // single control, so ReLayOut also has to cope with the layout's other controls not being
    // there.
    HWND parent = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 10, 10, 600, 400, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    HWND child = CreateWindowExW(0, u"Button", u"x", WS_CHILD | WS_VISIBLE, 300, 50, 80, 20, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.control)), nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    // Set before the call, because ReLayOut gets the language through the printer data.
    pd_->language = c.language;
    CSelectorReLayOut().ReLayOut(parent, c.layoutId, pd_.get());
    RECT r{};
    GetWindowRect(child, &r);
    POINT topLeft{r.left, r.top};
    // GetWindowRect answers in screen coordinates; converting to the parent's client area takes
    // out the parent's own position of 10, 10.
    ScreenToClient(parent, &topLeft);
    EXPECT_EQ(topLeft.x - 300, c.dLeft) << c.why;
    EXPECT_EQ((r.right - r.left) - 80, c.dWidth) << c.why;
    // Corrections are horizontal: no row may move the control up or down.
    EXPECT_EQ(topLeft.y, 50) << c.why;
    // Takes the child with it.
    DestroyWindow(parent);
  }
}

class PictureTest : public SelectorTest {};

TEST_F(PictureTest, ItemPicturesLoadAsTheyAreStored) {
  for (WORD id : CPrinterSelectDlg::kItemPictures) {
    HBITMAP bitmap = selector::LoadPngBitmap(devo_, id);
    // Stops here on null, as the calls below need a real bitmap.
    ASSERT_NE(bitmap, nullptr) << id;
    BITMAP b{};
    ASSERT_NE(GetObjectW(bitmap, sizeof b, &b), 0);
    EXPECT_EQ(b.bmWidth, 74) << id;
    // The sign of a bitmap's height can stand for its row order, so only the size is compared.
    EXPECT_EQ(std::abs(b.bmHeight), 60) << id;
    EXPECT_EQ(b.bmBitsPixel, 24) << id;
    // The caller owns the bitmap that LoadPngBitmap returns.
    DeleteObject(bitmap);
  }
  EXPECT_EQ(selector::LoadPngBitmap(devo_, 4242), nullptr) << "a missing picture";
}

TEST_F(PictureTest, TheMaskFollowsTheBottomLeftPixel) {
  // A 4 x 2 picture: the bottom row white, then red, white, blue; the top row all green.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 4;
  // A positive height puts the bottom row first in memory, so p[0] belongs to the bottom-left
  // pixel, the one that sets the key colour.
  info.bmiHeader.biHeight = 2;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  // Four pixels of three bytes make 12 bytes a row, already a multiple of four. There is no
  // padding, and the top row starts at p[12].
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  auto* p = static_cast<BYTE*>(bits);
  const BYTE bottom[4][3] = {{255, 255, 255}, {0, 0, 255}, {255, 255, 255}, {255, 0, 0}};  // BGR
  for (int x = 0; x < 4; ++x) {
    for (int k = 0; k < 3; ++k) p[x * 3 + k] = bottom[x][k];
    p[12 + x * 3 + 0] = 0;
    p[12 + x * 3 + 1] = 255;
    p[12 + x * 3 + 2] = 0;
  }
  // Does two things: it returns the mask and also changes the picture passed in, which is why both
  // are read below.
  HBITMAP mask = selector::MakeKeyColourMask(bitmap);
  ASSERT_NE(mask, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  // The previous object is kept so that it can be put back before the DC is deleted.
  HGDIOBJ old = SelectObject(dc, mask);
  std::vector<bool> masked;
  // GetPixel counts rows from the top, so y = 1 is the bottom row. White in the mask marks a pixel
  // of the key colour.
  for (int x = 0; x < 4; ++x) masked.push_back(GetPixel(dc, x, 1) == RGB(255, 255, 255));
  masked.push_back(GetPixel(dc, 0, 0) == RGB(255, 255, 255));
  // A bitmap can be selected into one DC at a time, so this works only if MakeKeyColourMask has
  // let go of the picture.
  SelectObject(dc, bitmap);
  // Pixel 2 was white like the key and must now be black; pixel 1 was red and must stay red.
  const COLORREF keyPixel = GetPixel(dc, 2, 1), keptPixel = GetPixel(dc, 1, 1);
  // Puts the old object back, since neither bitmap may be deleted while selected into a DC.
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_EQ(masked, (std::vector<bool>{true, false, true, false, false})) << "every white pixel, nothing else";
  EXPECT_EQ(keyPixel, RGB(0, 0, 0)) << "the key colour turns black in the picture";
  EXPECT_EQ(keptPixel, RGB(255, 0, 0));
  DeleteObject(mask);
  DeleteObject(bitmap);
}

class HelpTest : public SelectorTest {};

TEST_F(HelpTest, TopicsByKindAndControl) {
  struct Case {
    int kind;
    int control;
    // An empty string is a different answer from null: kind 4 still gets help but names no topic,
    // while kinds 6 and 9999 get none.
    const char* topic;  // null: no help
  } cases[] = {
      {0, 1050, "74424.html"}, {0, 1083, "74323.html"}, {0, 1020, "74073.html"}, {0, 1030, "74073.html"},
      {1, 1019, "74499.html"}, {1, 1083, "74485.html"}, {1, 1021, "74073.html"}, {1, 1025, "74499.html"},
      {1, 1023, "74499.html"}, {2, 1077, "74496.html"}, {2, 1083, "74461.html"}, {2, 1029, "74073.html"},
      {3, 1017, "74293.html"}, {3, 1061, "74293.html"}, {3, 1083, "74078.html"}, {3, 1057, "74083.html"},
      {4, 1057, ""},           {5, 0, "66627.html"},    {6, 1057, nullptr},      {9999, 1083, nullptr},
  };
  for (const Case& c : cases) {
    // TopicFor takes the control first and the kind second, the reverse of the table. The kind
    // matters as much: control 1083 has a different topic in each of kinds 0 to 3.
    const char* got = CSelectorHelp::TopicFor(c.control, c.kind);
    if (c.topic == nullptr) {
      EXPECT_EQ(got, nullptr) << c.kind << "/" << c.control;
    } else {
      ASSERT_NE(got, nullptr) << c.kind << "/" << c.control;
      EXPECT_STREQ(got, c.topic) << c.kind << "/" << c.control;
    }
  }
}

TEST_F(HelpTest, FileNamesByFamilyAndLanguage) {
  struct Case {
    bool oem;
    // Mostly Windows language ids, but 192 and 193 are accepted too and choose CS and CT. A
    // language without a file of its own, such as 0x041E, gets EN.
    int language;
    const char* name;
  } cases[] = {
      {false, 0x0407, "QWGKDE28.CHM"}, {true, 0x0409, "QWGOEN28.CHM"}, {false, 0x0C0C, "QWGKFR28.CHM"},
      {false, 0x041E, "QWGKEN28.CHM"}, {true, 0x0411, "QWGOJP28.CHM"}, {false, 192, "QWGKCS28.CHM"},
      {false, 193, "QWGKCT28.CHM"},    {false, 0x0415, "QWGKPO28.CHM"}, {false, 0x0416, "QWGKPT28.CHM"},
  };
  for (const Case& c : cases) {
    CSelectorHelp help(pd_.get(), c.oem, c.language);
    // Has to run before HelpFileName is read. The fourth letter follows the family, O for oem and
    // K otherwise, and the two letters after it follow the language: true with 0x0411 gives
    // QWGOJP28.CHM.
    help.SelectHelpFile();
    EXPECT_STREQ(help.HelpFileName(), c.name) << std::hex << c.language;
  }
}

TEST_F(HelpTest, MissingLanguageFileFallsBackToEnglishOfTheSameFamily) {
  struct Case {
    bool oem;
    bool present;
    const char* file;
  } cases[] = {{true, true, "QWGOJP28.CHM"}, {true, false, "QWGOEN28.CHM"}, {false, false, "QWGKEN28.CHM"}};
  for (const Case& c : cases) {
    // The driver directory is shared by the rows, and the first row leaves QWGOJP28.CHM behind,
    // which the second needs to be missing.
    std::filesystem::remove(driverDir_ + "/QWGOJP28.CHM");
    std::filesystem::remove(driverDir_ + "/QWGKJP28.CHM");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // ShowHelp looks for it.
    if (c.present) std::ofstream(driverDir_ + "/" + std::string(c.oem ? "QWGOJP28.CHM" : "QWGKJP28.CHM")) << "help";
    qv::platform::ClearHelpRequests();
    CSelectorHelp help(pd_.get(), c.oem, 0x0411);
    help.ShowHelp(nullptr, 1057, kHelpOptionsPage);
    const auto requests = qv::platform::HelpRequests();
    // Stops on any other count, because requests[0] is read next.
    ASSERT_EQ(requests.size(), 1u) << c.file;
    EXPECT_TRUE(qv::Utf8FromU16(requests[0].file).ends_with(c.file)) << qv::Utf8FromU16(requests[0].file);
    EXPECT_EQ(requests[0].topic, u"74083.html");
  }
}

TEST_F(HelpTest, OkAndCancelGetNoHelp) {
  for (int control : {1, 2}) {
    qv::platform::ClearHelpRequests();
    // Controls 1 and 2 are IDOK and IDCANCEL; for them no request may be made even though a valid
    // page kind is given.
    CSelectorHelp(pd_.get(), false, 0x0409).ShowHelp(nullptr, control, kHelpRecentPage);
    EXPECT_TRUE(qv::platform::HelpRequests().empty()) << control;
  }
}

TEST_F(HelpTest, TheViewerGetsFileAndTopicAsOneArgument) {
  // The system's help viewer: a program that writes down its arguments.
  const std::string viewer = qv::platform::MapPath(u"C:\\WINDOWS\\hh.exe");
  std::filesystem::create_directories(std::filesystem::path(viewer).parent_path());
  // Overwrites, because a viewer may already be there from an earlier run.
  std::filesystem::copy_file(QV_ARGV_LOG_PROGRAM, viewer, std::filesystem::copy_options::overwrite_existing);
  const std::string log = root_ + "/argv.log";
  // The started viewer inherits the environment and learns from it where to write.
  setenv("QV_ARGV_LOG", log.c_str(), 1);
  unsetenv("QV_HELP_VIEWER");  // HTML Help answers no window: the viewer is started
  struct Case {
    int kind;
    const char* ending;
  } cases[] = {{kHelpNoPage, "QWGKEN28.CHM::"}, {kHelpAbout, "QWGKEN28.CHM::66627.html"}};
  for (const Case& c : cases) {
    // Without this the wait below could accept the finished log of the previous row.
    std::filesystem::remove(log);
    CSelectorHelp help(pd_.get(), false, 0x0409);
    help.ShowHelp(nullptr, 1000, c.kind);
    // WinExec hands back no process: wait for the program's end mark.
    std::vector<std::string> args;
    // Waits up to 500 times 10 ms, about five seconds, and then lets the size check below fail.
    for (int i = 0; i < 500; ++i) {
      // The log is read from its start on each pass, so lines from an unfinished read must be
      // dropped first.
      args.clear();
      std::ifstream in(log);
      for (std::string line; std::getline(in, line);) args.push_back(line);
      if (!args.empty() && args.back() == "--") break;
      Sleep(10);
    }
    // An argument split at a blank in the path would give more than three lines.
    ASSERT_EQ(args.size(), 3u) << "program, one argument, end mark";
    // Without a topic the argument ends right after "::"; with one, the topic follows directly.
    EXPECT_TRUE(args[1].ends_with(c.ending)) << args[1];
    EXPECT_TRUE(args[1].starts_with("C:\\")) << "the Windows path of the driver directory: " << args[1];
  }
  // Keeps programs started by later tests from writing to this log.
  unsetenv("QV_ARGV_LOG");
}

}  // namespace
}  // namespace selectortest

namespace selectortest {
namespace {

class KeySubclassTest : public SelectorTest {};

TEST_F(KeySubclassTest, TheControlClaimsItsKeyOnlyWhileFocused) {
  HWND parent = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 10, 10, 300, 100, nullptr, nullptr, nullptr,
                                nullptr);
  HWND edit = CreateWindowExW(0, u"Edit", u"abc", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 100, 20, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(1077)), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  // The edit's own answer, taken before the subclass is installed, is the baseline for the
  // comparisons below.
  const LRESULT own = SendMessageW(edit, WM_GETDLGCODE, 0, 0);
  int actions = 0;
  {
    // The inner scope ends the subclass while the window still exists, so the key can be tried
    // again without it.
    selector::KeySubclass keys;
    ASSERT_TRUE(keys.Install(edit, VK_DELETE, [&] { ++actions; }));
    // The refused second Install must leave the first action in place; the count of 1 below
    // confirms that.
    EXPECT_FALSE(keys.Install(edit, VK_DELETE, [] {})) << "one subclass a control";
    // WM_GETDLGCODE passes the pending message through lParam, and these two differ just in the
    // key.
    MSG del{edit, WM_KEYDOWN, VK_DELETE, 0, 0, {}};
    MSG other{edit, WM_KEYDOWN, 'A', 0, 0, {}};
    EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, VK_DELETE, reinterpret_cast<LPARAM>(&del)), own)
        << "not focused yet: the control's own answer";
    ui::Focus(edit);
    EXPECT_TRUE(keys.HasFocusFlag());
    // Exact equality: the claim replaces the control's own flags and is not added to them.
    EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, VK_DELETE, reinterpret_cast<LPARAM>(&del)), DLGC_WANTMESSAGE);
    EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, 'A', reinterpret_cast<LPARAM>(&other)), own)
        << "another key: the control's own answer";
    ui::PressKey(VK_DELETE);
    EXPECT_EQ(actions, 1);
    ui::PressKey(VK_TAB);
    EXPECT_FALSE(keys.HasFocusFlag()) << "Tab moves on and clears the flag";
    EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, VK_DELETE, reinterpret_cast<LPARAM>(&del)), own);
  }
  // Removed with its owner: the key is the control's again.
  SetFocus(edit);
  // The edit has the focus again, but the count must stay at 1 now that the subclass is gone.
  ui::PressKey(VK_DELETE);
  EXPECT_EQ(actions, 1);
  DestroyWindow(parent);
}

}  // namespace
}  // namespace selectortest
