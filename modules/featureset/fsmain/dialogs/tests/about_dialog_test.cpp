// The About box: the driver's file list and its versions, the versions and legal-notices
// dialogs by script, the texts drawn into the banner, and the refresh of the sheet's page when
// the box closes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "CAboutDlg.h"
#include "CAboutLglNtcDlg.h"
#include "CAboutVerDlg.h"
#include "about_fixture.h"
#include "ui/PngPicture.h"
#include "platform/gdi.h"
#include "platform/registry.h"

namespace abouttest {
namespace {

// Sets up a printer in memory with a chosen model, driver files and flags, and checks what the
// About box makes of it. Some tests call Init and then single steps of a dialog and read the
// results through its getters; others run a dialog modally through Drive, where a script presses
// the buttons and a callback looks at the window after a step. The printer's settings and the
// files in the driver directory have to be in place before Init or the modal run. Loops over cases
// take a new dialog object each time, so no dialog state passes from one case to the next.
TEST(DriverFileNamesTest, DependentsThenTheDataAndConfigurationFilesOnce) {
  // The expected order is the dependents as given, then the data file, then the configuration
  // file, each of these two skipped if the list already holds exactly that name. In the first case
  // ZUVOR10.MDX is already the second dependent, so only DEVO31VE.DLL is added.
  struct Case {
    std::u16string data, config;
    std::vector<std::u16string> dependents;
    std::vector<std::u16string> expected;
    const char* why;
  } cases[] = {
      {u"ZUVOR10.MDX", u"DEVO31VE.DLL", {u"QWUC31RT.DLL", u"ZUVOR10.MDX"},
       {u"QWUC31RT.DLL", u"ZUVOR10.MDX", u"DEVO31VE.DLL"}, "the data file among the dependents is listed once"},
      {u"ZUVOR10.MDX", u"DEVO31VE.DLL", {u"QWUC31RT.DLL"}, {u"QWUC31RT.DLL", u"ZUVOR10.MDX", u"DEVO31VE.DLL"},
       "data and configuration file appended in that order"},
      {u"ZUVOR10.MDX", u"DEVO31VE.DLL", {}, {}, "no dependents: nothing listed, not even the data file"},
      {u"ZUVOR10.MDX", u"C:\\DRV\\DEVO31VE.DLL", {u"DEVO31VE.DLL"},
       {u"DEVO31VE.DLL", u"ZUVOR10.MDX", u"C:\\DRV\\DEVO31VE.DLL"}, "names compare whole, path included"},
      {u"zuvor10.mdx", u"", {u"ZUVOR10.MDX"}, {u"ZUVOR10.MDX", u"zuvor10.mdx"}, "case counts; an empty name is none"},
      {u"A", u"B", {std::u16string(300, u'x')}, {std::u16string(259, u'x'), u"A", u"B"}, "names cut to 259"},
  };
  for (const Case& c : cases) {
    AboutPrinter pd;
    // With no dependents the block still gets the list's closing terminator, so pDependentFiles
    // points to an empty string and is not null. The third case covers that form.
    pd.SetDriverFiles(c.data, c.config, c.dependents);
    // The buffer takes the whole block, strings included, because the call fails for a smaller
    // one. The string pointers are moved into this copy, so it has to live until the names have
    // been read.
    std::vector<BYTE> copy(pd.driverInfo.size());
    DWORD needed = 0;
    ASSERT_TRUE(pd.GetPrinterDriverInfo(3, copy.data(), static_cast<DWORD>(copy.size()), &needed));
    EXPECT_EQ(fsmain::DriverFileNames(reinterpret_cast<const DRIVER_INFO_3W*>(copy.data())), c.expected) << c.why;
  }
  EXPECT_TRUE(fsmain::DriverFileNames(nullptr).empty());
}

// gtest makes a new fixture object for each test, so the box held here starts fresh every time.
class AboutBoxTest : public AboutTest {
 protected:
  CAboutDlg about;
  // Returns only when the box is closed, so it runs inside Drive, whose script has to end by
  // closing it.
  INT_PTR OpenAbout() { return about.RunAboutDialog(nullptr, pd.GetMainPrivateData(), &collection); }
};

TEST_F(AboutBoxTest, ReadsEachFileOfTheListWithoutStoppingAtABadOne) {
  // The built libraries are .so files while the driver's list names them .DLL; the version fields
  // expected below are filled only if the one is found under the other's name.
  CopyBuilt("QWFS31RT.so", "QWFS31RT.so");
  CopyBuilt("QWRC31RT.so", "QWRC31RT.so");
  Write(driverDir_ + "/ZUVOR10.MDX", "model data, no version record");
  // Write is called for the directory it creates, since copy_file does not make missing parents.
  // The empty file it leaves is why the copy below must be allowed to overwrite.
  Write(root_ + "/c/other/QWRC31RT.so", "");
  std::filesystem::copy_file(std::string(QV_BUILT_DRIVER_DIR) + "/QWRC31RT.so", root_ + "/c/other/QWRC31RT.so",
                             std::filesystem::copy_options::overwrite_existing);
  // Four dependents come first. The data file is already among them and is skipped, while the
  // configuration file differs from the bare QWRC31RT.DLL by its path and is added, which makes
  // the five entries expected below.
  pd.SetDriverFiles(u"ZUVOR10.MDX", u"C:\\other\\QWRC31RT.DLL", {u"QWFS31RT.DLL", u"ZUVOR10.MDX", u"MISSING.DLL",
                                                                  u"QWRC31RT.DLL"});
  // The steps build on each other: Init hands over the printer data, ReadDriverInfo fetches the
  // driver's block, BuildFileList turns it into names, and ReadFileVersions fills in the details
  // of those names.
  ASSERT_TRUE(about.Init(nullptr, pd.GetMainPrivateData(), &collection));
  ASSERT_TRUE(about.ReadDriverInfo());
  about.BuildFileList();
  about.ReadFileVersions();
  const auto& files = about.Files();
  ASSERT_EQ(files.size(), 5u);
  struct Row {
    const char* name;
    bool dated;
    const char* special;
    const char* comments;
    const char* why;
  } rows[] = {
      {"QWFS31RT.DLL", true, "1", "Main Feature Set", "a bare name is looked up in the driver directory"},
      {"ZUVOR10.MDX", true, "", "", "no version record: only the date"},
      {"MISSING.DLL", false, "", "", "a missing file: nothing"},
      {"QWRC31RT.DLL", true, "1", "Resources", "the files after the bad ones are still read"},
      {"C:\\other\\QWRC31RT.DLL", true, "1", "Resources", "a name with a backslash is used as it is"},
  };
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_STREQ(files[i].szFileName, rows[i].name) << rows[i].why;
    // Only the presence of a date is compared, because the files were written during this run and
    // their date changes from day to day.
    EXPECT_EQ(files[i].szDate[0] != 0, rows[i].dated) << rows[i].why;
    EXPECT_STREQ(files[i].szSpecialBuild, rows[i].special) << rows[i].why;
    EXPECT_STREQ(files[i].szComments, rows[i].comments) << rows[i].why;
  }
  EXPECT_STREQ(files[0].szFileVersion, "3.1.0.0");
  EXPECT_STREQ(files[0].szCompanyName, "Zezuzir Adur");
  // The date is the last write in UTC, month/day/year.
  const std::string path = driverDir_ + "/ZUVOR10.MDX";
  // The first entry is the access time, which UTIME_OMIT leaves alone; the second is the last
  // write. At 22:13 UTC a zone two or more hours east is already at 11/15, so a date taken in
  // local time would show there.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 0}};  // 2023-11-14 22:13:20 UTC
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  // The Windows path leads to the same file in the test's driver directory whose time was just
  // set.
  EXPECT_EQ(fsmain::FileDateText("C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\ZUVOR10.MDX"), "11/14/2023");
}

TEST_F(AboutBoxTest, VersionsListTheDriversOwnFilesThenTheLegalNotices) {
  CopyBuilt("QWFS31RT.so", "QWFS31RT.so");
  CopyBuilt("QWRC31RT.so", "QWRC31RT.so");
  Write(driverDir_ + "/ZUVOR10.MDX", "model data");
  // The file list becomes QWFS31RT.DLL, ZUVOR10.MDX, QWRC31RT.DLL: the data file is already a
  // dependent and only the configuration file is appended.
  pd.SetDriverFiles(u"ZUVOR10.MDX", u"QWRC31RT.DLL", {u"QWFS31RT.DLL", u"ZUVOR10.MDX"});
  std::vector<std::u16string> versions;
  std::u16string notices;
  std::u16string caption;
  // Each dialog opens on top of the one before, so the three closing presses of button 1 end the
  // notices, then the versions, then the About box, whose answer is the one returned.
  const Run run = Drive([&] { return OpenAbout(); },
                        "wait About\npress 2019\nwait \"Version Information\"\npress 1193\n"
                        "wait \"Legal Notices\"\npress 1\npress 1\npress 1",
                        [&](const ui::ScriptStep& step, HWND window) {
                          // The callback also runs after presses, when the window may already be
                          // closing; after a wait the dialog is up and filled.
                          if (step.command != "wait") return;
                          HWND root = GetAncestor(window, GA_ROOT);
                          // One callback serves all three windows: the control ids tell which
                          // dialog is in front, and a dialog without them is passed over.
                          if (GetDlgItem(root, 1194) != nullptr) versions = ListRows(root, 1194, 6);
                          if (HWND box = GetDlgItem(root, 1508)) {
                            // Room for the terminator is added because GetWindowTextW writes one;
                            // the resize to the returned count then takes it off again, so that
                            // the sizes can be compared below.
                            std::u16string text(static_cast<size_t>(GetWindowTextLengthW(box)) + 1, u'\0');
                            text.resize(static_cast<size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
                            notices = text;
                          }
                        },
                        "about-versions");
  EXPECT_TRUE(run.scriptOk) << run.error;
  EXPECT_EQ(run.answer, IDOK);
  // The model file has no version record and is no file of the driver's own: not listed.
  ASSERT_EQ(versions.size(), 2u);
  // The inner find gives the first bar and the outer one the second, so the first two columns are
  // compared and the date, which varies, stays out.
  EXPECT_EQ(versions[0].substr(0, versions[0].find(u'|', versions[0].find(u'|') + 1)), u"QWFS31RT.DLL|3.1.0.0");
  EXPECT_NE(versions[0].find(u"|Zezuzir Adur|Main Feature Set"), std::u16string::npos);
  // Twelve characters of name and the bar after it make 13, so a longer name with the same start
  // would fail.
  EXPECT_EQ(versions[1].substr(0, 13), u"QWRC31RT.DLL|");
  // The notices are longer than the first buffer of 8192 characters: they are shown whole.
  EXPECT_GT(pd.texts[2050].size(), CAboutLglNtcDlg::kTextChars);
  EXPECT_EQ(notices.size(), pd.texts[2050].size());
  // A cut text would lose its end, so the last 40 characters are compared as well as the length.
  EXPECT_EQ(notices.substr(notices.size() - 40), pd.texts[2050].substr(pd.texts[2050].size() - 40));
}

TEST_F(AboutBoxTest, VersionRowsOnlyForSpecialBuildOneInFileOrder) {
  // The elements are value-initialised, so a field not set below is an empty string; PLUGIN.DLL
  // relies on this for its empty special build.
  std::vector<DRIVER_FILE_INFO> files(4);
  fsmain::CopyField(files[0].szFileName, "C:\\DRIVERS\\X\\QWFS31RT.DLL");
  fsmain::CopyField(files[0].szSpecialBuild, "1");
  fsmain::CopyField(files[1].szFileName, "QWXL31RT.DLL");
  fsmain::CopyField(files[1].szSpecialBuild, "1 ");
  fsmain::CopyField(files[2].szFileName, "PLUGIN.DLL");
  fsmain::CopyField(files[3].szFileName, "QWRC31RT.DLL");
  fsmain::CopyField(files[3].szSpecialBuild, "1");
  fsmain::CopyField(files[3].szComments, "Resources");
  CAboutVerDlg versions;
  std::vector<std::u16string> rows;
  // The file array is passed as a count and a pointer. Closing with button 1 answers 1, where
  // Escape further down answers 0.
  const Run run = Drive(
      [&] { return versions.DoModal(nullptr, pd.GetMainPrivateData(), &collection, 4, files.data()); }, "press 1",
      [&](const ui::ScriptStep&, HWND) {});
  EXPECT_TRUE(run.scriptOk) << run.error;
  EXPECT_EQ(run.answer, 1);
  // Rows keeps one entry per file, in file order, with blank texts for a file that is left out, so
  // an index here is also an index into files.
  ASSERT_EQ(versions.Rows().size(), 4u);
  EXPECT_EQ(versions.Rows()[0].texts[0], "QWFS31RT.DLL") << "the part after the last backslash";
  EXPECT_EQ(versions.Rows()[1].texts[0], "") << "\"1 \" is not \"1\"";
  EXPECT_EQ(versions.Rows()[2].texts[0], "") << "an empty SpecialBuild is no file of the driver's own";
  EXPECT_EQ(versions.Rows()[3].texts[5], "Resources");
  // A count of zero with a null array is accepted: the dialog opens without rows and can still be
  // closed.
  const Run cancelled = Drive(
      [&] {
        CAboutVerDlg again;
        return again.DoModal(nullptr, pd.GetMainPrivateData(), &collection, 0, nullptr);
      },
      "key Escape");
  EXPECT_TRUE(cancelled.scriptOk) << cancelled.error;
  EXPECT_EQ(cancelled.answer, 0);
}

// One banner layout: the first members describe the printer, the rest what has to be drawn, in
// drawing order.
struct LogoCase {
  const char* why;
  std::vector<std::pair<std::string_view, LONG>> keys;
  bool universal;
  // Either of the two pre-release sources is enough alone; the cases set one at a time to show it.
  bool iniPreRelease;
  bool registryPreRelease;
  // What is drawn: text id (0 for the title), x, y.
  std::vector<std::tuple<WORD, int, int>> expected;
  // Used only for a row with id 0. The OEM case has no such row, so null is never read there.
  const char* title;
};

TEST_F(AboutBoxTest, BannerTextsAndTheirPlaces) {
  const int W = 483, H = 310;
  // Positions from the banner's layout rules for a banner of 483 x 310 pixels.
  const LogoCase cases[] = {
      {"a standard model", {}, false, false, false,
       {{2001, 120, 164}, {2010, 120, 209}, {2011, 120, 222}, {2012, 120, 235}, {0, 120, 127}}, "QV DRIVER"},
      {"pre-release by the ini file of the driver directory only", {}, false, true, false,
       {{2000, 120, 164}, {2002, 209, 137}, {2010, 120, 209}, {2011, 120, 222}, {2012, 120, 235}, {0, 120, 127}},
       "QV DRIVER"},
      {"pre-release by the machine value", {}, false, false, true,
       {{2000, 120, 164}, {2002, 209, 137}, {2010, 120, 209}, {2011, 120, 222}, {2012, 120, 235}, {0, 120, 127}},
       "QV DRIVER"},
      {"the edition mark without pre-release", {{"Vovirozivi", 1}}, false, false, false,
       {{2001, 120, 164}, {2003, 120, 179}, {2010, 120, 209}, {2011, 120, 222}, {2012, 120, 235}, {0, 120, 127}},
       "QV DRIVER"},
      {"ZADARidiv on the universal driver", {{"ZADARidiv", 1}}, true, false, false,
       {{2001, 120, 164}, {2010, 120, 209}, {2011, 120, 222}, {2012, 120, 235}, {0, 120, 127}}, "ZB DRIVER"},
      {"the universal driver", {}, true, false, false,
       {{2001, 120, 164}, {2010, 120, 209}, {2011, 120, 222}, {2012, 120, 235}, {0, 120, 127}},
       "RE DURUDA rud Odozezera Vizudozu"},
      {"an OEM model, logo 7: lower version line, its own mark place, no title", {{"OEMID", 1}, {"OEMResID", 7}, {"Vovirozivi", 1}},
       false, false, false, {{2001, 120, 171}, {2003, 214, 152}, {2010, 120, 209}, {2011, 120, 222}, {2012, 120, 235}},
       nullptr},
  };
  for (const LogoCase& c : cases) {
    Use(StandardModel(c.keys));
    pd.SetUniversalDriver(c.universal);
    // The directory and the registry outlive a case. Left in place, the ini file of the second
    // case would make the third pass without its registry value.
    std::filesystem::remove(driverDir_ + "/ZaRE3D.ini");
    if (c.iniPreRelease) Write(driverDir_ + "/ZaRE3D.ini", "[Version Number]\r\nIsPreRelease=1\r\n");
    // Deleting a key that is not there only returns an error code, which is ignored here.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zezuzir Adur\\Shared Files");
    if (c.registryPreRelease) {
      HKEY key = nullptr;
      ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zezuzir Adur\\Shared Files", 0, nullptr, 0,
                                KEY_ALL_ACCESS, nullptr, &key, nullptr),
                ERROR_SUCCESS);
      const DWORD one = 1;
      RegSetValueExA(key, "IsPreRelease", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
      RegCloseKey(key);
    }
    CAboutDlg dlg;
    dlg.Init(nullptr, pd.GetMainPrivateData(), &collection);
    const std::vector<LOGO_TEXT> texts = dlg.LogoTexts(W, H);
    // This has to stop the test on a mismatch, because the loop below indexes the expected rows by
    // the position of the drawn texts.
    ASSERT_EQ(texts.size(), c.expected.size()) << c.why;
    for (size_t i = 0; i < texts.size(); ++i) {
      const auto [id, x, y] = c.expected[i];
      // The title is plain ASCII, so widening it character by character gives the right UTF-16
      // text.
      const std::u16string want = id != 0 ? pd.texts[id] : std::u16string(c.title, c.title + std::strlen(c.title));
      EXPECT_EQ(texts[i].text, want) << c.why << ", text " << i;
      EXPECT_EQ(texts[i].x, x) << c.why << ", text " << i;
      EXPECT_EQ(texts[i].y, y) << c.why << ", text " << i;
    }
  }
}

TEST_F(AboutBoxTest, TheMarkIsDrawnRedIntoTheBitmap) {
  Use(StandardModel({{"Vovirozivi", 1}}));
  CAboutDlg dlg;
  dlg.Init(nullptr, pd.GetMainPrivateData(), &collection);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // Made from the screen's DC, because a new memory DC holds a one-pixel monochrome bitmap and a
  // bitmap compatible with it would have no colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 483, 310);
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT all{0, 0, 483, 310};
  // A dark grey ground is neither pure red nor pure white, so the pixels counted below come from
  // the texts.
  HBRUSH grey = CreateSolidBrush(RGB(40, 40, 40));
  FillRect(memory, &all, grey);
  dlg.DrawLogoTexts(memory, 483, 310);
  // The edition mark starts at (120, 179), 12 points: somewhere in its first 60 x 20 pixels red.
  int red = 0, white = 0;
  // Smoothed edge pixels have mixed colours and are not counted, which is why the checks ask for
  // more than 10 hits and not for an exact number.
  for (int y = 179; y < 199; ++y)
    for (int x = 120; x < 180; ++x) red += GetPixel(memory, x, y) == RGB(255, 0, 0);
  for (int y = 127; y < 147; ++y)
    for (int x = 120; x < 200; ++x) white += GetPixel(memory, x, y) == RGB(255, 255, 255);
  EXPECT_GT(red, 10) << "the edition mark";
  EXPECT_GT(white, 10) << "the title";
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteObject(grey);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

// Each text of a standard model's banner stands out of the banner where it is drawn: the
// banner's pixels under the text's first line differ from the text's colour by at least 40 % of
// the grey scale (the version line is black, the title and notices white).
TEST_F(AboutBoxTest, TheBannersTextsStandOutOfIt) {
  HRSRC info = FindResourceW(resources_, MAKEINTRESOURCEW(2587), u"PNGS");
  ASSERT_NE(info, nullptr) << "the banner";
  PngPicture banner;
  ASSERT_TRUE(banner.Decode(static_cast<const BYTE*>(LockResource(LoadResource(resources_, info))), SizeofResource(resources_, info),
                            CLR_INVALID, -1, nullptr));
  Use(StandardModel({}));
  CAboutDlg dlg;
  dlg.Init(nullptr, pd.GetMainPrivateData(), &collection);
  // The weights add up to 1000, so black gives 0 and white 255, and the 40 % asked for below is
  // 102.
  const auto grey = [](int r, int g, int b) { return (299 * r + 587 * g + 114 * b) / 1000; };
  for (const LOGO_TEXT& t : dlg.LogoTexts(banner.width, banner.height)) {
    // The banner under the text's first line: 10 pixels high, 80 wide.
    long sum = 0, count = 0;
    for (int y = t.y + 2; y < t.y + 12 && y < banner.height; ++y)
      for (int x = t.x; x < t.x + 80 && x < banner.width; ++x, ++count) {
        // Pixels are four bytes each with blue first, so red is the third byte.
        const BYTE* p = &banner.pixels[(static_cast<size_t>(y) * banner.width + x) * 4];
        sum += grey(p[2], p[1], p[0]);
      }
    // Guards the division below and also fails for a text placed outside the banner.
    ASSERT_GT(count, 0);
    const int under = static_cast<int>(sum / count);
    const int text = grey(GetRValue(t.colour), GetGValue(t.colour), GetBValue(t.colour));
    EXPECT_GE(std::abs(under - text), 102) << "the text at " << t.x << "," << t.y << ": grey " << text << " on " << under;
  }
}

// Records what the box sends to the notify window. The log is static because a window procedure is
// a plain function without an object.
struct NotifyLog {
  static inline std::vector<int> codes;
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY) {
      const auto* n = reinterpret_cast<const PSHNOTIFY*>(lParam);
      // The code is unsigned in the header; the cast turns 0xFFFFFF38 back into -200, which is
      // PSN_SETACTIVE. Each notification adds two entries, so {-200, -200} stands for a single
      // one.
      codes.push_back(static_cast<int>(n->hdr.code));
      codes.push_back(static_cast<int>(n->lParam));
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
};

TEST_F(AboutBoxTest, ClosingRefreshesTheActivePageExceptDeviceSettings) {
  WNDCLASSW cls{};
  cls.lpfnWndProc = &NotifyLog::Proc;
  cls.lpszClassName = u"AboutNotifyLog";
  RegisterClassW(&cls);
  host.notifyWindow = CreateWindowExW(0, u"AboutNotifyLog", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(host.notifyWindow, nullptr);
  struct Case {
    int tab;
    std::vector<int> codes;
    const char* why;
  } cases[] = {
      {6000, {-200, -200}, "the Basic page refreshes itself"},
      {15, {}, "Device Settings is left alone"},
  };
  for (const Case& c : cases) {
    host.activeTab = c.tab;
    // The log is shared by all cases; without clearing it the second case would still see the
    // entries of the first.
    NotifyLog::codes.clear();
    CAboutDlg dlg;
    const Run run = Drive([&] { return dlg.RunAboutDialog(nullptr, pd.GetMainPrivateData(), &collection); },
                          "expect 1193 enabled 0\nexpect 1195 enabled 0\npress 1");
    EXPECT_TRUE(run.scriptOk) << c.why << ": " << run.error;
    EXPECT_EQ(run.answer, IDOK) << c.why;
    EXPECT_EQ(NotifyLog::codes, c.codes) << c.why;
  }
  DestroyWindow(host.notifyWindow);
}

TEST_F(AboutBoxTest, PlugInButtonHiddenWhereNoPlugInsAreOffered) {
  struct Case {
    std::vector<std::pair<std::string_view, LONG>> keys;
    bool universal;
    DWORD options;
    BYTE pdl;
    bool shown;
    const char* why;
  } cases[] = {
      {{}, false, 0, 0, true, "a standard printer"},
      {{}, false, 0x4000, 0, false, "the lite sheet"},
      {{}, false, 0, 11, false, "the XPS edition"},
      {{{"ZADARidiv", 1}}, false, 0, 0, false, "ZADARidiv"},
      {{}, true, 0, 0, false, "the universal driver"},
  };
  for (const Case& c : cases) {
    // Use also installs a new setup block, so the option bits and the pdl code of one case do not
    // reach the next.
    Use(StandardModel(c.keys));
    pd.SetUniversalDriver(c.universal);
    pd.GetPrinterSetup()->installedOptions |= c.options;
    pd.GetPrinterSetup()->pdlCode = c.pdl;
    // Starts as the opposite of what is expected, so the case fails if the callback never ran.
    bool visible = !c.shown;
    CAboutDlg dlg;
    const Run run = Drive([&] { return dlg.RunAboutDialog(nullptr, pd.GetMainPrivateData(), &collection); },
                          "wait About\npress 1", [&](const ui::ScriptStep& step, HWND window) {
                            // IsWindowVisible is true only if the parents are visible too, so the
                            // button has to be asked about while the box is still open.
                            if (step.command == "wait")
                              visible = IsWindowVisible(GetDlgItem(GetAncestor(window, GA_ROOT), 1191)) != 0;
                          });
    EXPECT_TRUE(run.scriptOk) << c.why << ": " << run.error;
    EXPECT_EQ(visible, c.shown) << c.why;
  }
}

}  // namespace
}  // namespace abouttest
