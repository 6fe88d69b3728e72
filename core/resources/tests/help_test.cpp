// The help manager: help file names by family and language, the language binding, the topic
// tables, the English fall-back of a missing file and the viewer started when HTML Help shows
// nothing (a stub program that writes its arguments).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "CHelpManager.h"
#include "platform/config.h"
#include "platform/paths.h"
#include "rc_fixture.h"
#include "../../umcore/tests/root_fixture.h"

namespace {

using rctest::Collection;
using rctest::PrinterData;
using rctest::UIManager;

// One recorded call to HTML Help. FakeHtmlHelp appends it to g_requests, and the tests read back
// which file and which topic the help manager asked for.
struct Request {
  std::u16string file;
  std::u16string topic;
};
std::vector<Request> g_requests;
// Chooses the fake's answer: true gives a non-null window, as if the topic was shown, and false
// gives null, which sends the manager on to the external viewer.
bool g_htmlHelpShows = true;

// The data argument carries a pointer to the UTF-16 topic name. Both strings are copied into the
// request, so the tests can read them after the manager's buffers are gone. The returned handle 1
// only has to differ from null.
HWND FakeHtmlHelp(HWND, LPCWSTR file, UINT command, ULONG_PTR data) {
  EXPECT_EQ(command, CHelpManager::HH_DISPLAY_TOPIC);
  g_requests.push_back({file, reinterpret_cast<const char16_t*>(data)});
  return g_htmlHelpShows ? reinterpret_cast<HWND>(1) : nullptr;
}

class HelpTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    // The request list and the switch are globals that outlive a test, so each test starts by
    // putting them back.
    g_requests.clear();
    g_htmlHelpShows = true;
    // The function is set on the class, not on one manager, so it serves every CHelpManager the
    // tests create. TearDown has to take it out again or the fake would stay in place for later
    // tests.
    CHelpManager::SetHtmlHelpFunction(FakeHtmlHelp);
    pd_.directory = qv::platform::kDriverDirectory;
  }
  void TearDown() override {
    CHelpManager::SetHtmlHelpFunction(nullptr);
    DriverRootTest::TearDown();
  }
  // Returns the file name for one product family and language. The printer data is changed before
  // BindCollection, because binding is where the manager takes its language. The changes stay in
  // pd_ after the call.
  std::string FileName(bool oem, WORD language) {
    pd_.SetOem(oem);
    pd_.userLanguage = language;
    CHelpManager m;
    m.BindCollection(&collection_);
    m.GetHelpFileName();
    return m.m_szHelpFile;
  }
  // The topic the request opened, "" when none.
  std::string Topic(int dialog, int control) {
    // Clearing first makes the last request the one of this call, and makes an empty list mean
    // that no help was opened.
    g_requests.clear();
    CHelpManager m;
    // The window handle 1 is a placeholder that is only non-null. ShowHelp gets the collection
    // itself, so no BindCollection is needed before it.
    m.ShowHelp(reinterpret_cast<HWND>(1), dialog, control, &collection_);
    if (g_requests.empty()) return "";
    EXPECT_EQ(g_requests.size(), 1u) << "one topic per request";
    std::string t;
    for (char16_t c : g_requests.back().topic) t.push_back(static_cast<char>(c));
    // The suffix has five characters, so "63490.html" with its ten characters becomes "63490".
    return t.substr(0, t.size() - 5);  // without ".html"
  }
  void Touch(const std::string& name) { std::ofstream(driverDir_ + "/" + name) << "help"; }

  PrinterData pd_;
  UIManager ui_;
  // Declared after pd_ and ui_ because it is built from their addresses. It holds pointers to
  // them, so a test can change either one later and the next manager sees the change.
  Collection collection_{&pd_, &ui_};
};

TEST_F(HelpTest, FileNamesByFamilyAndLowByteOfTheLanguage) {
  struct Case {
    bool oem;
    WORD language;
    const char* name;
  };
  // Only the low byte of the language counts: 0x0409, 0x0809 and 0x0C09 all end in 09 and give EN.
  // A low byte without a file of its own, such as 1E in 0x041E, gives EN as well. The fourth
  // letter is the family, O for OEM and V otherwise.
  const Case cases[] = {
      {false, 0x0407, "QWGVDE28.CHM"}, {true, 0x0407, "QWGODE28.CHM"}, {false, 0x0409, "QWGVEN28.CHM"},
      {false, 0x0809, "QWGVEN28.CHM"}, {false, 0x0C09, "QWGVEN28.CHM"}, {false, 0x0416, "QWGVPT28.CHM"},
      {false, 0x0816, "QWGVPT28.CHM"}, {false, 0x080A, "QWGVES28.CHM"}, {false, 0x0804, "QWGVEN28.CHM"},
      {false, 192, "QWGVCS28.CHM"},    {true, 193, "QWGOCT28.CHM"},    {false, 0x0405, "QWGVCZ28.CHM"},
      {false, 0x0408, "QWGVGR28.CHM"}, {false, 0x0411, "QWGVJP28.CHM"}, {false, 0x0415, "QWGVPO28.CHM"},
      {false, 0x041D, "QWGVSW28.CHM"}, {false, 0x041F, "QWGVTU28.CHM"}, {false, 0x041E, "QWGVEN28.CHM"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileName(c.oem, c.language), c.name) << std::hex << c.language;
}

TEST_F(HelpTest, LanguageChosenInTheDriverExceptForTheUsersThatKeepTheirOwn) {
  struct Case {
    BYTE fixed;
    WORD user;
    WORD bound;
    const char* why;
  };
  // The driver's language is 0x0407 in every row, so the rows differ only in the flag and the
  // user's language. The second row shows that a stored language without the flag has no effect.
  const Case cases[] = {
      {1, 0x0409, 0x0407, "the driver's choice replaces the user's"},
      {0, 0x0409, 0x0409, "no choice: the user's"},
      {1, 0x0411, 0x0411, "Japanese users keep their own, as the tab and dialog bases do"},
      {1, 0x040D, 0x040D, "Hebrew too"},
      {1, 193, 193, "and traditional Chinese"},
  };
  for (const Case& c : cases) {
    pd_.setup.uiLanguageFixed = c.fixed;
    pd_.setup.uiLanguage = 0x0407;
    pd_.userLanguage = c.user;
    CHelpManager m;
    ASSERT_TRUE(m.BindCollection(&collection_));
    EXPECT_EQ(m.m_dwLangID, c.bound) << c.why;
  }
  // Without a setup block the flag and language left over from the loop must not be used, and the
  // manager keeps a null m_pSetup.
  pd_.hasSetup = false;
  pd_.userLanguage = 0x0411;
  CHelpManager m;
  ASSERT_TRUE(m.BindCollection(&collection_));
  EXPECT_EQ(m.m_dwLangID, 0x0411u) << "without a setup block: the user's";
  EXPECT_EQ(m.m_pSetup, nullptr);

  CHelpManager unbound;
  // 77 is a marker: finding it unchanged after the failed bind proves that the language was not
  // overwritten.
  unbound.m_dwLangID = 77;
  EXPECT_FALSE(unbound.BindCollection(nullptr));
  EXPECT_EQ(unbound.m_dwLangID, 77u) << "a null collection binds nothing";
  char out[4];
  EXPECT_STREQ(CBaseClass::ToNarrow(out, u""), "");
}

TEST_F(HelpTest, TopicsOfTheDialogTable) {
  struct Case {
    int dialog;
    int control;
    const char* topic;  // "" for no help
    const char* why;
  };
  // An empty topic and a missing entry are different things. On dialog 1071, control 1092 is
  // listed as no help and opens nothing, while the unlisted 1936 falls to the default 57577.
  // Control 9999 is listed on some dialogs, where it gives 74353, and unlisted on others, where it
  // gives the default, or nothing if the table has none, as on 1077.
  const Case cases[] = {
      {108, 0, "63490", "a fixed topic"},
      {1071, 1093, "57610", "listed control"},
      {1071, 1092, "", "listed as no help"},
      {1071, 1922, "", "listed as no help"},
      {1071, 1936, "57577", "unlisted: the table's default"},
      {1071, 9999, "74353", "the unlock button"},
      {1072, 9999, "74353", ""}, {1074, 9999, "74353", ""}, {1076, 9999, "74353", ""},
      {11138, 9999, "74353", ""}, {2500, 9999, "74353", ""}, {393, 9999, "74353", ""},
      {1073, 9999, "58350", "unlisted on the Finishing tab"},
      {1075, 9999, "56789", "unlisted on the Publishing tab"},
      {199, 9999, "58268", "unlisted on the Device Settings tab"},
      {1077, 9999, "", "the Advanced tab has no default"},
      {1077, 1921, "10852", "EMF spooling"},
      {1080, 1, "64680", "OK on Graphics Settings"},
      {1080, 3, "", "Graphics Settings has no default"},
      {393, 106, "63535", ""}, {393, 108, "63577", ""}, {393, 5, "63514", ""},
      {4287, 106, "10805", ""}, {4287, 30001, "63490", "the Profile button"},
      {1143, 30000, "66627", "the About button"}, {1143, 1191, "11793", ""},
      {11080, 30002, "57223", "the side-panel button"},
      {312, 1770, "57342", "inside a range"}, {312, 1771, "64689", "between two ranges"},
      {1073, 1871, "58497", ""}, {11152, 1873, "58497", "the newer Finishing design shares the table"},
      {0, 0, "", "dialog 0"}, {100, 1, "", "a dialog without help"},
      {164, 5, "66518", ""}, {11182, 1, "63725", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Topic(c.dialog, c.control), c.topic) << c.dialog << "/" << c.control << " " << c.why;
}

TEST_F(HelpTest, RulesByModelMainSectionAndActiveTab) {
  // Colour adjustment: colour model in colour, else the monochrome topic.
  struct Color {
    bool color;
    WORD mode;
    const char* topic;
  };
  // Both the colour flag and the mode matter: only a colour model with mode 0 gets 74456. The
  // other three combinations get 74477. Control 1979 on dialog 1074 and the whole of dialog 1081
  // must follow the same rule.
  for (const Color& c : {Color{true, 0, "74456"}, Color{true, 2, "74477"}, Color{false, 0, "74477"}, Color{false, 2, "74477"}}) {
    pd_.SetColor(c.color);
    pd_.main.colorMode = c.mode;
    EXPECT_EQ(Topic(1074, 1979), c.topic) << c.color << "/" << c.mode;
    EXPECT_EQ(Topic(1081, 0), c.topic) << c.color << "/" << c.mode;
  }
  // Duplex: manual duplex support; 1093 is a plain entry.
  for (bool manual : {true, false}) {
    // Control 1340 changes its topic with manual duplex. Control 1093 is asked under both settings
    // to show that the rule does not spill over to its neighbour.
    pd_.SetManualDuplex(manual);
    EXPECT_EQ(Topic(1071, 1340), manual ? "57631" : "57610");
    EXPECT_EQ(Topic(1071, 1093), "57610");
  }
  // Gutter: the active tab.
  ui_.activeTab = 6001;
  // The same dialog and control give different topics here, since only the active tab changes
  // between the two requests.
  EXPECT_EQ(Topic(989, 0), "10833");
  ui_.activeTab = 6000;
  EXPECT_EQ(Topic(989, 0), "58391");
  // Access code: the kind of job storage (bits 0-19).
  struct Job {
    DWORD storage;
    const char* topic;
  };
  // The last row sets bit 20 above a storage kind of 3. Masked to bits 0-19, 0x100003 is 3 again,
  // so the topic is still 58933.
  for (const Job& j : {Job{3, "58933"}, Job{8, "21826"}, Job{1, "10691"}, Job{2, "10691"}, Job{(1u << 20) | 3, "58933"}}) {
    pd_.main.jobStorage = j.storage;
    EXPECT_EQ(Topic(1076, 3011), j.topic) << j.storage;
  }
}

TEST_F(HelpTest, LocalisedFileOrTheEnglishFileOfTheSameFamily) {
  pd_.setup.uiLanguageFixed = 1;
  pd_.setup.uiLanguage = 0x0407;
  pd_.SetOem(true);
  Touch("QWGOEN28.CHM");
  // The German file of the other family is present as a lure. The wanted QWGODE28.CHM is missing,
  // so the choice is between the right family in English and the right language in the wrong
  // family.
  Touch("QWGVDE28.CHM");
  const std::u16string dir = qv::platform::kDriverDirectory;
  EXPECT_EQ(Topic(108, 0), "63490");
  ASSERT_EQ(g_requests.size(), 1u);
  EXPECT_EQ(g_requests[0].file, dir + u"QWGOEN28.CHM") << "never the other family";
  Touch("QWGODE28.CHM");
  // Topic uses a new manager each time, so the file is looked up again and the German one, now
  // present, replaces the English one.
  Topic(108, 0);
  EXPECT_EQ(g_requests[0].file, dir + u"QWGODE28.CHM");

  CHelpManager m;
  m.BindCollection(&collection_);
  g_requests.clear();
  EXPECT_FALSE(m.OpenTopic(nullptr, nullptr)) << "a null topic opens nothing";
  EXPECT_TRUE(g_requests.empty());
}

// Here HTML Help reports failure, so OpenTopic has to start the viewer. The tests check what
// reaches the viewer's command line.
class ViewerTest : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    // Must follow HelpTest::SetUp, which sets the switch to true.
    g_htmlHelpShows = false;
    out_ = root_ + "/viewer-args";
  }
  // The stub viewer writes one line per argument.
  void InstallViewer() {
    const std::string path = qv::platform::MapPath(CHelpManager::kViewer);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The script writes to a temporary name and renames it when done, so the result file is
    // complete as soon as it exists. The stream is a temporary that closes at the end of this
    // statement, before the file is made executable and run.
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out_ << ".tmp'\nmv '"
                        << out_ << ".tmp' '" << out_ << "'\n";
    ::chmod(path.c_str(), 0755);
  }
  std::string Arguments() {
    // The viewer runs as a separate process, so its output is polled for up to 500 times 10 ms, or
    // five seconds. If it never appears, the result is an empty string and the comparison fails.
    for (int i = 0; i < 500 && !std::filesystem::exists(out_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string out_;
};

TEST_F(ViewerTest, ViewerTakesPathAndTopicAsOneArgument) {
  InstallViewer();
  CHelpManager m;
  m.BindCollection(&collection_);
  EXPECT_TRUE(m.OpenTopic(nullptr, "57577.html"));
  ASSERT_EQ(g_requests.size(), 1u) << "HTML Help was asked first";
  EXPECT_EQ(Arguments(), "C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\QWGVEN28.CHM::57577.html\n");
}

TEST_F(ViewerTest, ADirectoryWithBlanksStaysOneArgument) {
  InstallViewer();
  // If the command line split at blanks, the stub would write three lines: "C:\Program",
  // "Files\Print" and "Help\QWGVEN28.CHM::10833.html".
  pd_.directory = u"C:\\Program Files\\Print Help\\";
  CHelpManager m;
  m.BindCollection(&collection_);
  EXPECT_TRUE(m.OpenTopic(nullptr, "10833.html"));
  EXPECT_EQ(Arguments(), "C:\\Program Files\\Print Help\\QWGVEN28.CHM::10833.html\n");
}

TEST_F(ViewerTest, AbsentViewerAnswersFalse) {
  // InstallViewer is not called, so HTML Help and the viewer both fail and OpenTopic has nothing
  // left to try.
  CHelpManager m;
  m.BindCollection(&collection_);
  EXPECT_FALSE(m.OpenTopic(nullptr, "57577.html"));
}

}  // namespace
