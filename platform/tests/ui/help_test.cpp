// The help log and the viewer hand-over.
#include "platform/help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/loader.h"

namespace {

// Gives each test an empty request log, a scratch directory and no configured viewer, so a call
// into the help functions is logged and starts no process unless the test sets QV_HELP_VIEWER
// itself.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::platform::ClearHelpRequests();
    // The process id in the name keeps two runs of the tests at the same time out of each other's
    // files.
    dir_ = std::filesystem::temp_directory_path() / ("qv_help_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    ::unsetenv("QV_HELP_VIEWER");
  }
  void TearDown() override {
    ::unsetenv("QV_HELP_VIEWER");
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

TEST_F(HelpTest, RequestsAreLoggedWithTheirData) {
  // Pairs of control id and help id, ended by a pair of zeros: 1047 goes with 878 and 1049 with
  // 879, so the log must show two pairs and not three.
  const DWORD ids[] = {1047, 878, 1049, 879, 0, 0};
  struct {
    const char* name;
    std::function<void()> call;
    bool html;
    UINT command;
    std::u16string topic;
    size_t pairs;
  } const cases[] = {
      {"context menu", [&] { WinHelpA(nullptr, "C:\\drv\\QWWTEN28.HLP", HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(ids)); }, false,
       HELP_CONTEXTMENU, u"", 2},
      {"a context number", [] { WinHelpW(nullptr, u"x.hlp", HELP_CONTEXT, 628); }, false, HELP_CONTEXT, u"628", 0},
      {"an HTML topic", [] { EXPECT_EQ(HtmlHelpA(nullptr, "C:\\drv\\guide.chm", HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>("intro.htm")), nullptr); },
       true, HH_DISPLAY_TOPIC, u"intro.htm", 0},
      {"HTML context menu", [&] { HtmlHelpW(nullptr, u"a.chm::/context.txt", HH_TP_HELP_CONTEXTMENU, reinterpret_cast<DWORD_PTR>(ids)); },
       true, HH_TP_HELP_CONTEXTMENU, u"", 2},
  };
  // Each call is made before the log is read, and each adds one entry, so entry i belongs to case
  // i in the loop below.
  for (const auto& c : cases) c.call();
  const auto log = qv::platform::HelpRequests();
  ASSERT_EQ(log.size(), std::size(cases));
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(log[i].html, cases[i].html);
    EXPECT_EQ(log[i].command, cases[i].command);
    EXPECT_EQ(log[i].topic, cases[i].topic);
    EXPECT_EQ(log[i].contextIds.size(), cases[i].pairs);
  }
  EXPECT_EQ(log[0].file, u"C:\\drv\\QWWTEN28.HLP");
  EXPECT_EQ(log[0].contextIds[1], (std::pair<DWORD, DWORD>{1049, 879}));
}

TEST_F(HelpTest, TextPopupsAreLoggedWithTextPlaceAndFont) {
  HH_POPUP narrow{};
  narrow.cbStruct = 52;
  // Byte E9 in the ANSI code page is the letter the log must hold as U+00E9.
  narrow.pszText = "caf\xE9";
  narrow.pt = {120, 80};
  narrow.pszFont = ",8,EASTEUROPE_CHARSET,,";
  EXPECT_EQ(HtmlHelpA(nullptr, nullptr, HH_DISPLAY_TEXT_POPUP, reinterpret_cast<DWORD_PTR>(&narrow)), nullptr);
  HH_POPUP wide{};
  // Font and place stay zero here; the null font has to come out as an empty string.
  wide.pszText = u"\u0416";
  EXPECT_EQ(HtmlHelpW(nullptr, nullptr, HH_DISPLAY_TEXT_POPUP, reinterpret_cast<DWORD_PTR>(&wide)), nullptr);
  HtmlHelpW(nullptr, nullptr, HH_DISPLAY_TEXT_POPUP, 0);
  const auto log = qv::platform::HelpRequests();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].topic, u"caf\u00E9") << "narrow text in the ANSI code page";
  EXPECT_EQ(log[0].popupFont, u",8,EASTEUROPE_CHARSET,,");
  EXPECT_EQ(log[0].popupAt.x, 120);
  EXPECT_EQ(log[0].popupAt.y, 80);
  EXPECT_EQ(log[1].topic, u"\u0416");
  EXPECT_EQ(log[1].popupFont, u"");
  EXPECT_EQ(log[2].topic, u"") << "no popup record";
}

TEST_F(HelpTest, TheViewerGetsFileAndTopicAsSeparateArguments) {
  const std::string script = dir_ + "/viewer.sh", out = dir_ + "/args.txt";
  // The script appends one line for each argument it gets, so the number of lines in args.txt
  // tells how the command line was split.
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << out << "'; done\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  ::setenv("QV_HELP_VIEWER", script.c_str(), 1);
  // A topic that a shell would split and run.
  HWND w = HtmlHelpA(nullptr, "C:\\help\\my guide.chm", HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>("a b; touch pwned"));
  EXPECT_NE(w, nullptr);
  // The viewer is a process of its own, so its exit has to be awaited before args.txt is read. The
  // list holds one exit status, 0, for the one viewer started.
  EXPECT_EQ(qv::platform::WaitForHelpViewers(), (std::vector<int>{0}));
  std::ifstream in(out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Both the path and the topic contain spaces; splitting either would give more than two lines.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("my guide.chm"), std::string::npos);
  EXPECT_EQ(lines[1], "a b; touch pwned");
  // A relative name, looked up in the test's working directory, where a shell running the topic's
  // second half would have left the file.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  DestroyWindow(w);
  // Commands that show nothing start nothing.
  EXPECT_EQ(HtmlHelpA(nullptr, "C:\\help\\my guide.chm", HH_CLOSE_ALL, 0), nullptr);
  // Empty also because the wait above already took the first viewer's status off the list.
  EXPECT_TRUE(qv::platform::WaitForHelpViewers().empty());
}

TEST_F(HelpTest, HhctrlIsABuiltInModuleWithOrdinal14) {
  HMODULE h = LoadLibraryW(u"hhctrl.ocx");
  ASSERT_NE(h, nullptr);
  // The ordinal leads to the narrow entry point, the name below to the wide one.
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(h, MAKEINTRESOURCEA(14))), reinterpret_cast<void*>(&HtmlHelpA));
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(h, "HtmlHelpW")), reinterpret_cast<void*>(&HtmlHelpW));
  // A full path in another case still gives the handle of the module already loaded.
  EXPECT_EQ(LoadLibraryW(u"C:\\Windows\\System32\\HHCTRL.OCX"), h);
  FreeLibrary(h);
}

}  // namespace
