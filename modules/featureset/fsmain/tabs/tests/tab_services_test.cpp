// The tab base's services over the platform: the port kind from the spooler's port list, the
// stored password and the settings-lock button, help through the resource library, the layout
// moves by language, the side panel's rows and the pictures drawn into controls.
#include <filesystem>
#include <string>

#include "recording_panel.h"
#include "platform/gdi.h"
#include "platform/help.h"
#include "platform/loader.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "printerdata/PasswordCipher.h"
#include "tabs_fixture.h"
#include "ui/CBitmapHelper.h"

namespace tabstest {
namespace {

// How a row's port is registered with the spooler before the question is asked, not the expected
// answer. With kNone nothing is registered.
enum class PortKind { kNone, kLocal, kTcpIp, kWsd, kOther };

struct PortCase {
  const char16_t* port;
  PortKind add;
  const char16_t* description;  // of a port of another monitor
  // Windows version of the row: 5.0 is Windows 2000, 5.1 XP and 6.1 Windows 7.
  DWORD major, minor;
  // The two answers are not opposites: a port can be neither, like a WSD port on Windows 2000 or
  // one the spooler does not list.
  bool local, network;
  const char* why;
};

TEST_F(TabTest, PortKindsFromTheSpoolersPortList) {
  // LPT1: and COM4: are recognised by name without being registered, while NOPE: shows that an
  // unknown name gets no default kind. The same "VPrint Port" description counts as a network port
  // on 5.0 and as nothing on 6.1.
  const PortCase cases[] = {
      {u"LPT1:", PortKind::kNone, nullptr, 6, 1, true, false, "a fixed local port needs no port list"},
      {u"COM4:", PortKind::kNone, nullptr, 6, 1, true, false, "so does a serial one"},
      {u"USB001", PortKind::kOther, u"Virtual printer port for USB", 6, 1, true, false, "USB by its description"},
      {u"C:\\out.prn", PortKind::kLocal, nullptr, 6, 1, true, false, "a port of the local monitor"},
      {u"IP_127.0.0.1", PortKind::kTcpIp, nullptr, 6, 1, false, true, "TCP/IP on Windows 7"},
      {u"IP_127.0.0.2", PortKind::kTcpIp, nullptr, 5, 0, false, true, "TCP/IP on Windows 2000"},
      {u"WSD-0001", PortKind::kWsd, nullptr, 5, 1, false, true, "WSD on XP"},
      {u"WSD-0002", PortKind::kWsd, nullptr, 5, 0, false, false, "WSD is no network port on Windows 2000"},
      {u"VP001", PortKind::kOther, u"VPrint Port", 5, 0, false, true, "VPrint on Windows 2000"},
      {u"VP002", PortKind::kOther, u"VPrint Port", 6, 1, false, false, "but not on Windows 7"},
      {u"PS001", PortKind::kOther, u"Port Set Up Monitor", 4, 0, false, true, "Port Set Up on NT 4"},
      {u"NOPE:", PortKind::kNone, nullptr, 6, 1, false, false, "a port the spooler does not list"},
  };
  // Registered ports are not removed between rows, so a new row needs a port name of its own.
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.why);
    switch (c.add) {
      case PortKind::kLocal: ASSERT_TRUE(qv::platform::AddLocalPort(c.port)); break;
      case PortKind::kTcpIp: {
        qv::platform::TcpIpPortSettings settings;
        settings.hostAddress = u"127.0.0.1";
        ASSERT_TRUE(qv::platform::AddTcpIpPort(c.port, settings));
        break;
      }
      case PortKind::kWsd: ASSERT_TRUE(qv::platform::AddWsdPort(c.port, u"urn:uuid:0001")); break;
      // The monitor name is the same for these rows, so only the description can tell USB, VPrint
      // and Port Set Up apart.
      case PortKind::kOther: ASSERT_TRUE(qv::platform::AddMonitorPort(c.port, u"Other Monitor", c.description)); break;
      case PortKind::kNone: break;
    }
    // Set again for each row, just before the question, so that no row inherits the version of the
    // one before.
    qv::platform::Config().version.major = c.major;
    qv::platform::Config().version.minor = c.minor;
    pd.portName = c.port;
    EXPECT_EQ(tab.IsLocalPortKind(), c.local);
    EXPECT_EQ(tab.IsNetworkPort(), c.network);
  }
}

TEST_F(TabTest, WithoutTheSheetHostEveryPortCountsAsLocal) {
  qv::platform::TcpIpPortSettings settings;
  settings.hostAddress = u"127.0.0.1";
  ASSERT_TRUE(qv::platform::AddTcpIpPort(u"IP_127.0.0.1", settings));
  pd.portName = u"IP_127.0.0.1";
  // The port is a registered TCP/IP port, which the table above counts as a network port. Only the
  // missing host turns the answer round.
  collection.host = nullptr;
  EXPECT_TRUE(tab.IsLocalPortKind());
  EXPECT_FALSE(tab.IsNetworkPort());
}

// Gives the protected form of a text, 32 bytes by default. The length is checked with EXPECT
// because ASSERT cannot be used in a function that returns a value.
std::vector<BYTE> Protected(const char* text, int n = 32) {
  std::vector<BYTE> out(n);
  PasswordCipher cipher;
  EXPECT_EQ(cipher.Protect(out.data(), text, n), n);
  return out;
}

TEST_F(TabTest, StoredPasswordCountsOnlyInItsWholeProtectedForm) {
  struct Case {
    bool stored;
    std::vector<BYTE> bytes;
    bool found;
    const char* why;
  };
  // One value of 40 bytes, the 32 protected ones followed by eight of filler, and one of 31, a
  // single byte short. Neither counts as a password.
  std::vector<BYTE> longer = Protected("secret");
  longer.resize(40, 0x55);
  std::vector<BYTE> shorter = Protected("secret");
  shorter.resize(31);
  // The row that finds a password is followed by rows that do not, so the remembered state must
  // also be cleared again, not only set.
  const Case cases[] = {
      {false, {}, false, "no value"},
      {true, std::vector<BYTE>(32, 0), false, "all zero bytes are an empty password"},
      {true, Protected("secret"), true, "a protected password"},
      {true, Protected(""), false, "a protected empty text"},
      {true, shorter, false, "a value shorter than the protected form"},
      {true, longer, false, "a longer one is not read past its form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Removes the value of the previous row, otherwise the row without a value would find an old
    // one.
    pd.values().erase("IDTPassword");
    if (c.stored) pd.values()["IDTPassword"] = {REG_BINARY, c.bytes};
    // This call must come first: it updates the state that StoredPasswordFound reports on the next
    // line.
    EXPECT_EQ(tab.HasStoredPassword("IDTPassword"), c.found);
    EXPECT_EQ(tab.StoredPasswordFound(), c.found);
  }
}

struct LockCase {
  std::vector<std::pair<std::string_view, LONG>> keys;
  BYTE pdl;
  // Bit 6 hides the button.
  DWORD guiLock;
  // colorMode counts with its lowest three bits only: 0x0A is 8 + 2 and is treated as mode 2,
  // black and white. Mode 3 needs bit 6 of the second value as well.
  WORD colorMode, colorExtra;
  bool shown;
  const char* why;
};

TEST_F(TabTest, SettingsLockButtonShownByModelOutputLanguageAndColourMode) {
  // Most rows change one thing against a neighbour. New toner saving hides the button for output
  // language 0 and shows it for 3; mode 2 shows it on a colour model, but not with colour
  // interface 4.
  const LockCase cases[] = {
      {{}, 0, 0, 0, 0, true, "a black-and-white model"},
      {{}, 7, 0, 0, 0, false, "never for PDF"},
      {{}, 0, 1u << 6, 0, 0, false, "the setup hides it"},
      {{{"NewLeanTone", 1}}, 0, 0, 0, 0, false, "new toner saving only with VPDL or language 11"},
      {{{"NewLeanTone", 1}}, 3, 0, 0, 0, true, "VPDL"},
      {{{"NewLeanTone", 1}, {"ColorPrinter", 1}}, 11, 0, 0, 0, true, "language 11 on a colour model"},
      {{{"ColorPrinter", 1}, {"ColorLeantone_OnOff", 1}}, 0, 0, 0, 0, true, "toner saving in colour"},
      {{{"ColorPrinter", 1}, {"ColorUIType", 4}}, 0, 0, 2, 0, false, "colour interface 4"},
      {{{"ColorPrinter", 1}}, 0, 0, 2, 0, true, "black and white"},
      {{{"ColorPrinter", 1}}, 0, 0, 3, 1u << 6, true, "mode 3 with its black-only flag"},
      {{{"ColorPrinter", 1}}, 0, 0, 3, 0, false, "mode 3 without it"},
      {{{"ColorPrinter", 1}}, 0, 0, 0x0A, 0, true, "only bits 0-2 are the mode"},
      {{{"ColorPrinter", 1}}, 0, 0, 1, 0, false, "colour"},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.why);
    PRINTER_SETUP_BLOCK s = SetupBlock(0, c.pdl);
    // Goes into the block before Use hands it to the tab's printer data.
    s.guiLock = c.guiLock;
    Use(StandardModel(c.keys), s);
    m()->colorMode = c.colorMode;
    m()->colorModeFlags = c.colorExtra;
    EXPECT_EQ(tab.IsLockButtonShown(), c.shown);
  }
  pd.values()["IDTPassword"] = {REG_BINARY, Protected("secret")};
  Use(StandardModel({}), SetupBlock());
  // The answer is dropped; the call is made for its side effect on the password state.
  tab.IsLockButtonShown();
  EXPECT_TRUE(tab.StoredPasswordFound()) << "the button test refreshes the password state";
  pd.ClearSetupBlock();
  EXPECT_FALSE(tab.IsLockButtonShown()) << "no setup block";
}

// ---- help and layout through the resource library ----

class TabLibraryTest : public TabTest {
 protected:
  void SetUp() override {
    TabTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so it has to be asked for here
    // before the driver directory is used.
    if (HasFatalFailure()) return;
    // The library is put into the driver directory under a lower-case .so name, and the next line
    // loads it by its Windows name.
    std::filesystem::copy_file(QV_TABS_RESOURCES, driverDir_ + "/qvtabres.so");
    library_ = LoadLibraryW(u"QVTABRES.DLL");
    ASSERT_NE(library_, nullptr);
    recorded_ = reinterpret_cast<const char* (*)()>(GetProcAddress(library_, "RecordedCalls"));
    ASSERT_NE(recorded_, nullptr);
    // The first reading is thrown away, so that the exact comparisons in the tests see only calls
    // made by the test itself.
    recorded_();
    // Parent of the controls the tests create; their positions are relative to its client area.
    page_ = CreateWindowExW(0, u"Static", u"page", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(page_, nullptr);
    tab.SetPageWindow(page_);
  }
  void TearDown() override {
    // SetUp can stop before the library is loaded, and TearDown runs all the same, hence the null
    // test.
    if (library_ != nullptr) FreeLibrary(library_);
    TabTest::TearDown();
  }
  std::string Recorded() { return recorded_(); }

  HMODULE library_ = nullptr;
  // Points into library_, so it may be called only while that is loaded.
  const char* (*recorded_)() = nullptr;
  HWND page_ = nullptr;
};

TEST_F(TabLibraryTest, BigHelpIdByControlAndActiveTab) {
  struct Case {
    int control, activeTab, page, help;
  };
  // The control is looked at first: 30000 to 30002 have topics of their own, and 1 and 2, OK and
  // Cancel, have none. Other controls go by the active tab, where 6000 to 6006 give 1071 to 1077,
  // that is the tab less 4929. A tab without an entry, 7000, falls back to the page passed in.
  const Case cases[] = {
      {30001, 6000, 0, 4287},  {30000, 6000, 0, 1143},  {30002, 6000, 0, 11080}, {1, 6000, 0, 0},
      {2, 6000, 0, 0},         {1234, 15, 0, 199},      {1234, 5999, 0, 11138},  {1234, 6000, 0, 1071},
      {1234, 6001, 0, 1072},   {1234, 6002, 0, 1073},   {1234, 6003, 0, 1074},   {1234, 6004, 0, 1075},
      {1234, 6005, 0, 1076},   {1234, 6006, 0, 1077},   {1234, 7000, 555, 555},
  };
  for (const Case& c : cases) {
    host.activeTab = c.activeTab;
    EXPECT_EQ(tab.BigHelpId(c.control, c.page), c.help) << c.control << " on " << c.activeTab;
  }
}

TEST_F(TabLibraryTest, HelpAndLayoutCallsReachTheResourceLibraryByName) {
  // The module has to be in the printer data before LoadResourceModule, which takes it from there.
  pd.resources = library_;
  tab.LoadResourceModule();
  ASSERT_EQ(tab.ResourceModule(), library_);
  // The third member is the control's id; 1 is OK, whose topic is 0, so the call is refused.
  HELPINFO ok{sizeof(HELPINFO), HELPINFO_WINDOW, 1, nullptr, 0, {}};
  EXPECT_FALSE(tab.CallBigHelp(&ok, 1071)) << "OK has no help";
  HELPINFO profile{sizeof(HELPINFO), HELPINFO_WINDOW, 30001, nullptr, 0, {}};
  EXPECT_TRUE(tab.CallBigHelp(&profile, 1071));
  // The topic follows this tab, not the 1071 passed below: tab 6003 gives 1074.
  host.activeTab = 6003;
  HELPINFO control{sizeof(HELPINFO), HELPINFO_WINDOW, 4321, nullptr, 0, {}};
  EXPECT_TRUE(tab.CallBigHelp(&control, 1071));
  EXPECT_TRUE(tab.CallSmallHelp(page_, 77));
  EXPECT_TRUE(tab.ReLayOutDlgControls(page_, 105));
  // The whole log is compared, which also proves the order and that the refused OK call left no
  // entry. The calls without a control id are logged with -1.
  EXPECT_EQ(Recorded(),
            "CallBigHelp window 4287 30001 collection\n"
            "CallBigHelp window 1074 4321 collection\n"
            "CallSmallHelp window 77 -1 collection\n"
            "ReLayOutDlg_Controls window 105 -1 collection\n");
}

TEST_F(TabLibraryTest, WithoutTheResourceLibraryHelpCallsNothingAndStillAnswers) {
  // LoadResourceModule is not called in this test. The library itself is loaded by the fixture, so
  // a call that reached it would show in the log. Only a missing HELPINFO gives a false answer.
  HELPINFO control{sizeof(HELPINFO), HELPINFO_WINDOW, 4321, nullptr, 0, {}};
  EXPECT_TRUE(tab.CallBigHelp(&control, 1071));
  EXPECT_TRUE(tab.CallSmallHelp(page_, 77));
  EXPECT_TRUE(tab.ReLayOutDlgControls(page_, 105));
  EXPECT_EQ(Recorded(), "");
  EXPECT_FALSE(tab.CallBigHelp(nullptr, 1071));
}

TEST_F(TabLibraryTest, PopupTextUnderTheControlWithTheLanguagesFont) {
  pd.userLanguage = 0x0419;
  pd.texts[900] = u"\u0422\u0435\u043a\u0441\u0442";
  // Must follow the language and come before the popup, whose font charset depends on it.
  tab.SelectCodePage();
  HWND control = CreateWindowExW(0, u"Static", u"", WS_CHILD, 20, 30, 40, 10, page_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(1500)), nullptr, nullptr);
  ASSERT_NE(control, nullptr);
  qv::platform::Config().ansiCodePage = 1251;  // the help viewer reads the narrow text in it
  // Requests recorded earlier are dropped so that exactly one is left to inspect.
  qv::platform::ClearHelpRequests();
  tab.ShowPopupText(page_, 0, 1500, 900);
  const auto requests = qv::platform::HelpRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].command, HH_DISPLAY_TEXT_POPUP);
  EXPECT_EQ(requests[0].file, u"");
  EXPECT_EQ(requests[0].topic, u"\u0422\u0435\u043a\u0441\u0442");
  EXPECT_EQ(requests[0].popupFont, u",8,RUSSIAN_CHARSET,,");
  RECT r{};
  GetWindowRect(control, &r);
  // GetWindowRect gives screen coordinates, and the popup is expected at the control's lower right
  // corner in the same coordinates.
  EXPECT_EQ(requests[0].popupAt.x, r.right);
  EXPECT_EQ(requests[0].popupAt.y, r.bottom);
}

struct MoveCase {
  // The bare primary language here; the next test passes the full id 0x0412 and gets the shift
  // listed for 18 on page 1071.
  WORD language;
  int page;
  BYTE state;
  bool setupBit13;
  // Expected shift from the control's place at 200,100.
  int dx, dy;
};

TEST_F(TabLibraryTest, AdjustLayoutForLanguageMovesTheControlByLanguageAndPage) {
  // Language 18 on page 1071 goes from 200,100 to 150,104. State 1 takes language 1 on page 11138
  // further left, 105 instead of 70, and bit 13 of the setup cancels the 100 of language 8 there.
  const MoveCase cases[] = {
      {1, 11138, 0, false, -70, 0},   {1, 11138, 1, false, -105, 0}, {13, 1071, 0, false, -350, 0},
      {13, 1072, 0, true, -100, 0},   {41, 1071, 0, false, 0, 0},    {8, 11138, 0, false, -100, 0},
      {8, 11138, 0, true, 0, 0},      {8, 1071, 0, false, 0, 0},     {10, 11138, 0, false, -10, 0},
      {24, 11138, 0, false, -20, 0},  {31, 11138, 0, false, -20, 0}, {14, 11138, 0, false, -60, 0},
      {25, 11138, 0, false, -120, 0}, {17, 11138, 1, false, 0, 4},   {17, 1071, 0, false, 0, 0},
      {18, 11138, 0, false, 0, 20},   {18, 1071, 0, false, -50, 4},  {18, 1072, 0, false, -7, 4},
      {18, 1074, 0, false, 0, 4},     {18, 1076, 0, false, -5, 4},   {192, 11138, 0, false, 0, 20},
      {193, 1076, 0, false, 0, 4},    {9, 11138, 0, false, 0, 0},
  };
  HWND control = CreateWindowExW(0, u"Static", u"", WS_CHILD, 200, 100, 40, 20, page_, nullptr, nullptr, nullptr);
  ASSERT_NE(control, nullptr);
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.language) + " on " + std::to_string(c.page));
    // Shifts are relative to where the control stands, so without this reset they would add up
    // from row to row.
    MoveWindow(control, 200, 100, 40, 20, FALSE);
    tab.SetStateFlag(c.state);
    setup()->lockFlags = c.setupBit13 ? 1u << 13 : 0;
    tab.AdjustLayoutForLanguage(c.language, page_, control, c.page);
    RECT r{};
    GetWindowRect(control, &r);
    POINT at{r.left, r.top};
    // GetWindowRect answers in screen coordinates; the shifts are in those of the page, where the
    // control was created.
    ScreenToClient(page_, &at);
    EXPECT_EQ(at.x, 200 + c.dx);
    EXPECT_EQ(at.y, 100 + c.dy);
    // The control is moved, not resized.
    EXPECT_EQ(r.right - r.left, 40);
  }
}

TEST_F(TabLibraryTest, ManualDuplexBasicPageMovesFurtherAndAModelWithoutBaseFeaturesNothing) {
  HWND control = CreateWindowExW(0, u"Static", u"", WS_CHILD, 200, 100, 40, 20, page_, nullptr, nullptr, nullptr);
  Use(StandardModel({{"ManualDuplexSupport", 1}}), SetupBlock());
  tab.SetStateFlag(1);
  tab.AdjustLayoutForLanguage(0x0412, page_, control, 1071);
  // Reads the place anew at each call, since the window moves between the checks.
  auto place = [&] {
    RECT r{};
    GetWindowRect(control, &r);
    POINT at{r.left, r.top};
    ScreenToClient(page_, &at);
    return at;
  };
  EXPECT_EQ(place().x, 150);
  // Down by 4 and by 5, from 100 to 109, and left by 50 only once, from 200 to 150.
  EXPECT_EQ(place().y, 109) << "Korean (-50, 4) and manual duplex (0, 5)";
  // With an empty model image the second call must do nothing. The control is not put back first,
  // so another move would show as 100 instead of 150.
  pd.SetModelImage({});
  tab.AdjustLayoutForLanguage(0x0412, page_, control, 1071);
  EXPECT_EQ(place().x, 150);
  EXPECT_EQ(place().y, 109);
}

TEST_F(TabLibraryTest, ShiftControlsForLanguageKeepsTheRightEdgeWhenWider) {
  struct Case {
    WORD language;
    int x, y, width;
  };
  // The control spans 100 to 140. Where it gets wider, its left edge moves out and the right one
  // stays: 90 + 50 and 80 + 60 are both 140. Japanese only goes down by 4, and English does not
  // change.
  const Case cases[] = {{0x040A, 90, 50, 50}, {0x040C, 80, 50, 60}, {0x0414, 80, 50, 60},
                        {0x0411, 100, 54, 40}, {0x0409, 100, 50, 40}};
  HWND control = CreateWindowExW(0, u"Static", u"", WS_CHILD, 100, 50, 40, 20, page_, nullptr, nullptr, nullptr);
  for (const Case& c : cases) {
    MoveWindow(control, 100, 50, 40, 20, FALSE);
    tab.ShiftControlsForLanguage(c.language, page_, control);
    RECT r{};
    GetWindowRect(control, &r);
    POINT at{r.left, r.top};
    ScreenToClient(page_, &at);
    EXPECT_EQ(at.x, c.x) << c.language;
    EXPECT_EQ(at.y, c.y) << c.language;
    EXPECT_EQ(r.right - r.left, c.width) << c.language;
  }
}

// ---- the side panel ----

TEST_F(TabTest, UpdatePanelPushesEveryRowThenRepaints) {
  // The tab is given the address, so the panel has to live through both updates.
  RecordingPanel panel;
  tab.SetPanel(&panel);
  // Text 0 names the source with value 15; text 2124 is what a value without a source shows.
  pd.texts = {{0, u"Tray 1"}, {2124, u"Invalid Data"}};
  dm()->dmDefaultSource = 15;
  dm()->dmOrientation = 2;
  m()->outputBinIndex = 2;
  m()->copies = 3;
  m()->pagesPerSheet = 4;
  SetSectionValue(PRIVATE_DATA_ID_POSTER, 28, 0x20002);
  m()->layoutScaling = 150;
  m()->duplexFlags = 0x1;
  // This and several fields below carry extra high bits, so a row pushed without its mask would
  // show: 0x4002 must arrive as 2, 0x0203 as 3, 0x0105 as 5, 0x4003 as 3 and 0x0A as 2. The poster
  // value is pushed whole.
  m()->duplexBinding = 0x4002;
  m()->finishingEdge = 0x0203;
  m()->staple = 0x0105;
  m()->punch = 0x4003;
  m()->colorMode = 0x0A;
  tab.UpdatePanel(dm(), m());
  const std::map<std::string, std::string> expected = {
      {"source", "Tray 1"}, {"destination", "2"}, {"orientation", "2"}, {"copies", "3"},
      {"n_up", "4"},        {"poster", std::to_string(0x20002)},      {"scaling", "150%"},
      {"duplex", "2"},      {"feed_edge", "3"},  {"staple", "5"},      {"punch", "3"},
      {"color", "2"}};
  // The rows are compared as a map, which sorts by name, so the order of the pushes needs the
  // separate check below. There the repaint has to come last.
  EXPECT_EQ(panel.Rows(), expected);
  const std::vector<std::string> order = {"source", "destination", "orientation", "copies", "n_up",  "poster", "scaling",
                                          "duplex", "feed_edge",   "staple",      "punch",  "color", "refresh"};
  EXPECT_EQ(panel.Order(), order);

  dm()->dmDefaultSource = 99;
  // duplexBinding still holds 0x4002, but with duplex switched off the row must show 0.
  m()->duplexFlags = 0;
  tab.UpdatePanel(dm(), m());
  EXPECT_EQ(panel.Rows().at("source"), "Invalid Data") << "no source of that value";
  EXPECT_EQ(panel.Rows().at("duplex"), "0") << "duplex off";
  EXPECT_EQ(panel.Refreshes(), 2);
}

// ---- pictures ----

// The 42 x 42 picture 900 (fixtures/resources/pngs, made with Pillow): the key colour teal
// 0,128,128 around a red square at 16,16-25,25 and a blue pixel at 0,0.
class TabPictureTest : public TabLibraryTest {
 protected:
  void SetUp() override {
    TabLibraryTest::SetUp();
    // The base SetUp may have stopped before library_ was valid.
    if (HasFatalFailure()) return;
    pd.resources = library_;
    tab.LoadResourceModule();
  }
  void TearDown() override {
    FreeCanvas();
    TabLibraryTest::TearDown();
  }
  HDC Canvas(int width, int height) {
    // Frees the previous canvas, so a loop can ask for a new one in each row.
    FreeCanvas();
    canvas_ = CBitmapHelper::CreateDIB(24, width, height);
    dc_ = CreateCompatibleDC(nullptr);
    // The bitmap the context came with is kept, because ours has to be selected out again before
    // it is deleted.
    old_ = SelectObject(dc_, canvas_);
    // White occurs nowhere in the picture, so a white pixel after drawing is untouched background.
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, white);
    DeleteObject(white);
    return dc_;
  }
  void FreeCanvas() {
    // dc_ also marks whether a canvas exists, which makes a second call, or one before the first
    // canvas, do nothing.
    if (dc_ == nullptr) return;
    // The order matters: GDI does not delete a bitmap that is still selected into a context.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(canvas_);
    dc_ = nullptr;
  }
  HWND Control(int id, int x, int y, int cx, int cy) {
    return CreateWindowExW(0, u"Static", u"", WS_CHILD, x, y, cx, cy, page_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  // The picture's corner as found: the blue pixel, with red 16 further on both axes.
  void ExpectPictureAt(int x, int y) {
    EXPECT_EQ(GetPixel(dc_, x, y), RGB(0, 0, 200)) << x << "," << y;
    EXPECT_EQ(GetPixel(dc_, x + 16, y + 16), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc_, x + 25, y + 25), RGB(255, 0, 0));
    // One pixel left of the red square, so the teal around it must not have been drawn. The next
    // check does the same at 41,41, the last pixel of the 42 x 42 picture.
    EXPECT_EQ(GetPixel(dc_, x + 15, y + 16), RGB(255, 255, 255)) << "the key colour shows the background";
    EXPECT_EQ(GetPixel(dc_, x + 41, y + 41), RGB(255, 255, 255));
  }

  HBITMAP canvas_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(TabPictureTest, DrawPngImageCentresThePictureInTheControlsOwnContext) {
  struct Case {
    int cx, cy;
    bool centred;
    int x, y;
    const char* why;
  };
  // Half the spare room on each side: (60 - 42) / 2 = 9 and (50 - 42) / 2 = 4. In the second row
  // the height would give 19 and is held to 7. In the third, 1 / 2 rounds down to 0 and becomes 1.
  const Case cases[] = {
      {60, 50, true, 9, 4, "centred"},
      {100, 80, true, 29, 7, "at most 7 from the top"},
      {43, 43, true, 1, 1, "a difference of 1 keeps 1 from the edge"},
      {60, 50, false, 0, 0, "not centred: at the corner"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    HWND control = Control(1800, 10, 10, c.cx, c.cy);
    // The context belongs to the control, so the control's place at 10,10 in the page does not
    // enter the result.
    HDC dc = Canvas(c.cx + 10, c.cy + 10);
    EXPECT_TRUE(tab.DrawPngImage(page_, control, &dc, 900, false, c.centred));
    ExpectPictureAt(c.x, c.y);
    // The next row creates a control with the same id.
    DestroyWindow(control);
  }
}

TEST_F(TabPictureTest, DrawPngButtonDrawsAtTheControlsPlaceInTheWindow) {
  Control(1801, 10, 20, 60, 50);
  HDC dc = Canvas(120, 100);
  EXPECT_TRUE(tab.DrawPngButton(page_, &dc, 900, 1801, false, true));
  // The context is the window's here, so the control's place is added to the centring: 10 + 9 = 19
  // and 20 + 4 = 24.
  ExpectPictureAt(19, 24);
  EXPECT_FALSE(tab.DrawPngButton(page_, &dc, 901, 1801, false, true)) << "no such picture";
  EXPECT_FALSE(tab.DrawPngButton(page_, &dc, 900, 1802, false, true)) << "no such control";
  // A pointer to a null context and a null pointer are separate cases, and both must be refused.
  HDC none = nullptr;
  EXPECT_FALSE(tab.DrawPngButton(page_, &none, 900, 1801, false, true));
  EXPECT_FALSE(tab.DrawPngButton(page_, nullptr, 900, 1801, false, true));
}

}  // namespace
}  // namespace tabstest
