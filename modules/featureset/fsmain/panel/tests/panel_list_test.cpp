// The side panel's settings list: the rows of the first fill, the row operations the tabs call
// with their change marks, and the profile row with its printer-data values.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "panel_fixture.h"
#include "platform/loader.h"
#include "platform/registry.h"

namespace paneltest {
namespace {

// Layout is a packed DWORD at byte 28 of the poster section, with one count in each 16-bit half:
// 0x30003 is 3 x 3 and 0x10001 is a single page. A failed ASSERT_NE returns from this helper only,
// so the calling test records the failure and carries on.
void SetPoster(PanelPrinter& pd, DWORD layout) {
  PRIVATE_SECTION_HEADER* poster = pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0);
  ASSERT_NE(poster, nullptr);
  std::memcpy(reinterpret_cast<BYTE*>(poster) + 28, &layout, 4);
}

std::u16string StoredText(std::map<std::string, qv::testing::StoredValue>& values, const char* name) {
  auto it = values.find(name);
  if (it == values.end()) return u"<none>";
  std::u16string text(it->second.data.size() / 2, u'\0');
  std::memcpy(text.data(), it->second.data.data(), text.size() * 2);
  // The writers count the terminator in the size, so "Off" is 8 bytes or four units here; dropping
  // the last one lets the result compare equal to a plain literal.
  if (!text.empty() && text.back() == 0) text.pop_back();
  return text;
}

// ---- the first fill ----

struct FillCase {
  const char* reason;
  // Runs after ResetPrinter and before Open, so the change is already in place when the panel
  // fills its list.
  std::function<void(PanelTest&)> set;
  // The text id of the row's label, by which FindRow looks the row up; it is not a row number,
  // since the row order depends on the model.
  WORD label;
  std::u16string value;
};

TEST_F(PanelTest, FirstFillRows) {
  const FillCase cases[] = {
      {"one page per sheet", [](PanelTest&) {}, 6211, u"Off"},
      {"four pages per sheet", [](PanelTest& t) { t.m()->pagesPerSheet = 4; }, 6211, u"4"},
      {"the source by its value", [](PanelTest&) {}, 114, u"Tray 1"},
      {"an automatic source with its media type when the set-up asks",
       [](PanelTest& t) {
         // Source 7 is the fixture's automatic tray and media type 5 is its "Thick". With option
         // bit 15 set, the row shows the first five letters of "Automatically Select" and then the
         // media name in brackets.
         t.dm()->dmDefaultSource = 7;
         t.dm()->dmMediaType = 5;
         t.setup()->installedOptions |= 1u << 15;
       },
       114, u"Autom (Thick)"},
      {"an automatic source alone", [](PanelTest& t) { t.dm()->dmDefaultSource = 7; }, 114, u"Automatically Select"},
      {"the destination", [](PanelTest& t) { t.m()->outputBinIndex = 1; }, 6103, u"Finisher"},
      {"colour", [](PanelTest&) {}, 6410, u"Color (CMYK)"},
      {"black and white", [](PanelTest& t) { t.m()->colorMode = 2; }, 6410, u"Black & White"},
      {"the administrator's lock forces black and white", [](PanelTest& t) { t.setup()->lockFlags |= 0x80; }, 6410,
       u"Black & White"},
      {"portrait", [](PanelTest&) {}, 6110, u"Portrait"},
      {"landscape", [](PanelTest& t) { t.dm()->dmOrientation = 2; }, 6110, u"Landscape"},
      {"copies", [](PanelTest& t) { t.dm()->dmCopies = 12; }, 6120, u"12"},
      {"no poster", [](PanelTest&) {}, 6220, u"Off"},
      {"a 3 x 3 poster on A4 in millimetres",
       [](PanelTest& t) {
         // The model keeps A4 as 2100 x 2970 tenths of a millimetre, so three sheets each way give
         // 3 x 210.00 = 630.00 and 3 x 297.00 = 891.00. In inches that is 630 / 25.4 = 24.80 and
         // 891 / 25.4 = 35.08.
         SetPoster(t.pd, 0x30003);
         t.setup()->measurementUnits = 2;
       },
       6220, u"3 x 3 (630.00 x 891.00 mm.)"},
      {"the same poster in inches", [](PanelTest& t) { SetPoster(t.pd, 0x30003); }, 6220, u"3 x 3 (24.80 x 35.08 in.)"},
      {"a German interface keeps the point in the first fill",
       [](PanelTest& t) {
         // The first fill and UpdatePoster format differently: for this same language and layout
         // UpdatePoster writes "630,00 x 891,00", as its own test below expects.
         SetPoster(t.pd, 0x30003);
         t.setup()->measurementUnits = 2;
         t.pd.userLanguage = 0x0407;
       },
       6220, u"3 x 3 (630.00 x 891.00 mm.)"},
      {"a 2 x 2 poster on A4 in landscape",
       [](PanelTest& t) {
         // Landscape swaps the sheet's sides before they are multiplied: 2 x 297.00 = 594.00 wide
         // and 2 x 210.00 = 420.00 high.
         SetPoster(t.pd, 0x20002);
         t.setup()->measurementUnits = 2;
         t.dm()->dmOrientation = 2;
       },
       6220, u"2 x 2 (594.00 x 420.00 mm.)"},
      {"scaling", [](PanelTest& t) { t.m()->layoutScaling = 150; }, 4316, u"150%"},
      {"simplex", [](PanelTest& t) { t.m()->duplexBinding = 2; }, 6130, u"Off"},
      {"long edge",
       [](PanelTest& t) {
         // The low bits of duplexBinding are 2 for the long edge and 3 for the short one. The
         // simplex case above also holds 2 there and shows "Off", so those bits alone do not make
         // the row name an edge.
         t.m()->duplexFlags = 1;
         t.m()->duplexBinding = 0x4002;
       },
       6130, u"Flip on long edge"},
      {"short edge",
       [](PanelTest& t) {
         t.m()->duplexFlags = 1;
         t.m()->duplexBinding = 3;
       },
       6130, u"Flip on short edge"},
      {"a finishing edge with bit 9 clear", [](PanelTest& t) { t.m()->finishingEdge = 0x0401; }, 6340, u"Off"},
      {"the right long edge in portrait", [](PanelTest& t) { t.m()->finishingEdge = 0x0601; }, 6340,
       u"Long edge (right)"},
      {"the right short edge in landscape", [](PanelTest& t) { t.m()->finishingEdge = 0x0A03; }, 6340,
       u"Short edge (right)"},
      {"a custom finishing edge", [](PanelTest& t) { t.m()->finishingEdge = 0x0604; }, 6340, u"Custom..."},
      {"staple off", [](PanelTest& t) { t.m()->staple = 0x0002; }, 455, u"Off"},
      {"staple upper left", [](PanelTest& t) { t.m()->staple = 0x0202; }, 455, u"Upper left"},
      {"punch off", [](PanelTest& t) { t.setup()->punchUnitKind = 1; }, 2813, u"Off"},
      {"two holes",
       [](PanelTest& t) {
         // Bit 15 of punch turns punching on and the low bits pick the pattern: 0 is two holes and
         // 0x0B is four.
         t.setup()->punchUnitKind = 1;
         t.m()->punch = 0x8000;
       },
       2813, u"2 hole"},
      {"automatic punching on a two- or three-hole unit",
       [](PanelTest& t) {
         // The punch value is the same 0x8000 as in the two-hole case; the unit kind alone turns
         // the text into "Auto".
         t.setup()->punchUnitKind = 2;
         t.m()->punch = 0x8000;
       },
       2813, u"Auto"},
      {"four holes",
       [](PanelTest& t) {
         t.setup()->punchUnitKind = 3;
         t.m()->punch = 0x800B;
       },
       2813, u"4 hole"},
  };
  for (const FillCase& c : cases) {
    // Comes before the case's own change: it puts back the model, set-up block, DEVMODE and
    // language, so a lock or poster from one case cannot reach the next.
    ResetPrinter();
    c.set(*this);
    Open();
    EXPECT_EQ(Value(c.label), c.value) << c.reason;
    // The panel was built on the private data of the current DEVMODE, which the next ResetPrinter
    // replaces, so it has to go first.
    panel_.reset();
  }
}

// The full model gives 13 named rows and five blank ones, 18 in all. The plain model loses six
// named rows and keeps the five blanks, which makes 12.
TEST_F(PanelTest, FirstFillOrderAndTheRowsTheModelLacks) {
  CPanelDlg& panel = Open();
  std::vector<std::u16string> labels;
  for (int i = 0; i < panel.RowCount(); ++i) labels.push_back(panel.RowText(i, 0));
  const std::vector<std::u16string> expected = {u"Source", u"Destination", u"Color", u"Orientation", u"Copies",
                                                u"Pages per sheet", u"Poster", u"Scaling", u"Print on both sides",
                                                u"Finishing edge", u"Staple", u"Punch", u"Profile", u"", u"", u"",
                                                u"", u""};
  EXPECT_EQ(labels, expected);
  EXPECT_EQ(Value(11), u"Off") << "no profile in effect";
  // Ends the life of the object behind the reference "panel"; the second half works through the
  // new reference "plain".
  panel_.reset();

  // A plain model: no colour, finishing-edge, staple or punch rows; a source of no record, no row.
  pd.SetModelImage(SmallModel(false).bytes());
  // 99 matches neither source record (15 and 7), and bin index 9 lies past the two bins, so the
  // Source and Destination rows are left out instead of being shown empty.
  dm()->dmDefaultSource = 99;
  m()->outputBinIndex = 9;
  CPanelDlg& plain = Open();
  labels.clear();
  for (int i = 0; i < plain.RowCount(); ++i) labels.push_back(plain.RowText(i, 0));
  const std::vector<std::u16string> fewer = {u"Orientation", u"Copies", u"Pages per sheet", u"Poster", u"Scaling",
                                             u"Print on both sides", u"Profile", u"", u"", u"", u"", u""};
  EXPECT_EQ(labels, fewer);
  plain.UpdateStaple(2);
  plain.UpdateDestination(1);
  EXPECT_EQ(plain.FindRow(455), -1) << "updates of a missing row change nothing";
}

// Opening the panel can change the DEVMODE, not just display it: with lock bit 0x80 set, the fill
// turns 0x08 into 0x08 | 0x02 = 0x0A.
TEST_F(PanelTest, TheColourLockIsWrittenBackUnlessUnlocked) {
  setup()->lockFlags |= 0x80;
  m()->colorMode = 0x08;
  Open();
  EXPECT_EQ(m()->colorMode, 0x0A) << "black and white, the other bits kept";
  panel_.reset();
  // The first Open has already written 0x0A, so the starting value is put back. The lock stays
  // set, which leaves "unlocked" as the only difference between the two halves.
  m()->colorMode = 0x08;
  m()->unlocked = 1;
  Open();
  EXPECT_EQ(m()->colorMode, 0x08) << "opened by the user";
  EXPECT_EQ(Value(6410), u"Color (CMYK)");
}

// The panel must create the section it needs. The new one is 304 bytes long, so the tile count
// read at offset 300 is its last DWORD, and the layout 0x10001 means 1 x 1, shown as "Off".
TEST_F(PanelTest, AMissingPosterSectionIsMadeWithItsDefaults) {
  pd.SetVerifying(true);
  pd.RemovePrivateData(PRIVATE_DATA_ID_POSTER, 0);
  ASSERT_EQ(pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), nullptr);
  CPanelDlg& panel = Open();
  const PRIVATE_SECTION_HEADER* poster = pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0);
  ASSERT_NE(poster, nullptr);
  EXPECT_EQ(poster->dwSize, 304u);
  EXPECT_EQ(poster->wVersion, 321);
  DWORD layout = 0, tiles = 0;
  std::memcpy(&layout, reinterpret_cast<const BYTE*>(poster) + 28, 4);
  std::memcpy(&tiles, reinterpret_cast<const BYTE*>(poster) + 300, 4);
  EXPECT_EQ(layout, 0x10001u);
  EXPECT_EQ(tiles, 1u);
  EXPECT_EQ(Value(6220), u"Off");
  // The panel's section pointer follows the DEVMODE that grew.
  panel.UpdateProfile(0);
  // m() asks the printer for the private data afresh, so a panel still writing through its old
  // pointer would leave this name unchanged and fail here.
  EXPECT_STREQ(m()->profileName, "Off");
}

// For these three languages, Arabic, Hebrew and Persian, the label comes from text 123 instead of
// 114, and its trailing colon is dropped. The row is therefore read by its index, 0, and not
// through label id 114.
TEST_F(PanelTest, RightToLeftLabelsTheSourceRowWithItsOwnText) {
  pd.texts[123] = u"Source (rtl):";
  for (WORD language : {WORD(0x0401), WORD(0x040D), WORD(0x0429)}) {
    pd.userLanguage = language;
    CPanelDlg& panel = Open();
    EXPECT_EQ(panel.RowText(0, 0), u"Source (rtl)") << language;
    panel.UpdatePaperSource("Tray 2");
    EXPECT_EQ(panel.RowText(0, 1), u"Tray 2") << language;
    panel_.reset();
  }
  pd.userLanguage = 0x0409;
  CPanelDlg& english = Open();
  EXPECT_EQ(english.RowText(0, 0), u"Source");
}

// ---- the row operations ----

TEST_F(PanelTest, UpdatePosterWritesTheUnitAndTheDecimalComma) {
  // Unit 2 is millimetres and 0 is inches. The German and French cases expect a decimal comma, and
  // the Thai case expects "mm" without the full stop.
  struct Case {
    WORD language;
    WORD unit;
    DWORD layout;
    std::u16string text;
  };
  const Case cases[] = {
      {0x0409, 2, 0x30003, u"3 x 3 (630.00 x 891.00 mm.)"},
      {0x0407, 2, 0x30003, u"3 x 3 (630,00 x 891,00 mm.)"},
      {0x040C, 0, 0x30003, u"3 x 3 (24,80 x 35,08 in.)"},
      {0x0409, 0, 0x30003, u"3 x 3 (24.80 x 35.08 in.)"},
      {0x041E, 2, 0x20002, u"2 x 2 (420.00 x 594.00 mm)"},
      {0x0409, 2, 0x10001, u"Off"},
  };
  for (const Case& c : cases) {
    pd.userLanguage = c.language;
    setup()->measurementUnits = c.unit;
    CPanelDlg& panel = Open();
    panel.UpdatePoster(c.layout);
    EXPECT_EQ(Value(6220), c.text) << c.language;
    EXPECT_EQ(panel.PosterLayout(), c.layout);
    panel_.reset();
  }
}

TEST_F(PanelTest, PosterSizeOfACustomPaper) {
  struct Case {
    // The unit in which the custom size is stored, put into paperFlags: 0 is thousandths of an
    // inch and 2 is tenths of a millimetre. It is independent of setupUnit, the unit shown. For
    // example 2540 in unit 2 is 254.0 mm or 10 in, so two sheets show 20.00 in.
    DWORD customUnit;
    WORD setupUnit;
    DWORD width, length;
    std::u16string text;
  };
  const Case cases[] = {
      {0, 0, 8500, 11000, u"2 x 2 (17.00 x 22.00 in.)"},
      {2, 2, 2000, 3000, u"2 x 2 (400.00 x 600.00 mm.)"},
      {2, 0, 2540, 5080, u"2 x 2 (20.00 x 40.00 in.)"},
      {0, 2, 10000, 5000, u"2 x 2 (508.00 x 254.00 mm.)"},
  };
  for (const Case& c : cases) {
    m()->paperIndex = 3;  // past the model's sizes
    m()->paperCustomWidth = c.width;
    m()->paperCustomLength = c.length;
    m()->paperFlags = c.customUnit;
    setup()->measurementUnits = c.setupUnit;
    CPanelDlg& panel = Open();
    panel.UpdatePoster(0x20002);
    EXPECT_EQ(Value(6220), c.text) << c.customUnit << " " << c.setupUnit;
    panel_.reset();
  }
}

// In an edge word, bit 9 turns the edge on, bit 10 marks portrait, bit 11 landscape, and the low
// byte is the choice. In 0x3604 the low byte 4 means custom, and bits 12 and 13 hold the portrait
// choice 3. The side found this way, together with the finisher class, turns staple positions 2
// and 4 into a corner.
TEST_F(PanelTest, StapleTextsFollowTheFinishingEdgeAndTheFinisher) {
  struct Case {
    int position;
    WORD edge;
    short finisher;
    std::u16string text;
  };
  const Case cases[] = {
      {2, 0x0601, 1, u"Lower right"},  // right long edge in portrait
      {2, 0x0601, 3, u"Upper right"},
      {4, 0x0601, 3, u"Lower right"},
      {4, 0x0600, 3, u"Lower left"},   // left long edge in portrait
      {2, 0x0600, 3, u"Upper left"},
      {2, 0x0A00, 1, u"Upper right"},  // top: the long edge in landscape
      {2, 0x0A01, 2, u"Lower left"},   // bottom
      {4, 0x0A01, 2, u"Lower right"},
      {2, 0x0A01, 0, u"Upper left"},   // bottom without a finisher
      {2, 0x0201, 1, u"Upper left"},   // no orientation bits: no side
      {2, 0x0401, 1, u"Upper left"},   // edge off
      {2, 0x3604, 1, u"Lower left"},   // a custom edge whose portrait choice 3 is the bottom
      {1, 0x0601, 1, u"Booklet (fold)"},
      {3, 0x0601, 1, u"Booklet"},
      {5, 0x0601, 1, u"Booklet left"},
      {6, 0x0601, 1, u"Booklet right"},
      {7, 0x0601, 1, u"Booklet upper"},
      {9, 0x0601, 1, u"Off"},
  };
  CPanelDlg& panel = Open();
  // Bit 9 is the staple switch. Without it UpdateStaple shows "Off" whatever position it is given,
  // as the end of the test checks.
  m()->staple = 0x0200;
  for (const Case& c : cases) {
    // The edge and the finisher class go in before UpdateStaple, which builds the text from both;
    // one open panel serves the whole table.
    m()->finishingEdge = c.edge;
    panel.SetFinisherClass(c.finisher);
    panel.UpdateStaple(c.position);
    EXPECT_EQ(Value(455), c.text) << c.position << " 0x" << std::hex << c.edge << " F" << c.finisher;
  }
  m()->staple = 0;
  panel.UpdateStaple(2);
  EXPECT_EQ(Value(455), u"Off") << "stapling off";
}

TEST_F(PanelTest, RowOperationsAndTheirMarks) {
  CPanelDlg& panel = Open();
  // Marks are read as the list's hot item. Index -1 clears it, so the first mark seen below must
  // come from an update.
  SendDlgItemMessageW(panel.Window(), PANEL_ID_LIST, LVM_SETHOTITEM, WPARAM(-1), 0);
  const int nup = panel.FindRow(6211), copies = panel.FindRow(6120), orientation = panel.FindRow(6110);

  panel.UpdateN_Up(4);
  EXPECT_EQ(Value(6211), u"4");
  EXPECT_EQ(Hot(), nup) << "a changed value is marked";
  panel.UpdateOrientation(2, false);
  EXPECT_EQ(Value(6110), u"Landscape");
  EXPECT_EQ(Hot(), nup) << "pushed without a mark";
  // The row stands at "Landscape" from the unmarked push, so this is a real change and takes the
  // mark; the N_Up(4) after it repeats the shown value and does not.
  panel.UpdateOrientation(1, true);
  EXPECT_EQ(Hot(), orientation);
  panel.UpdateN_Up(4);
  EXPECT_EQ(Hot(), orientation) << "the same value changes nothing";
  panel.UpdateCopies(3, true);
  EXPECT_EQ(Hot(), copies);

  struct Case {
    const char* reason;
    std::function<void()> update;
    WORD label;
    std::u16string value;
  };
  // Shared starting point for the table: the edge is on in portrait (bits 9 and 10), and punching
  // is on with pattern 0 on a unit of kind 2. On these settings UpdatePunch(0) gives "Auto", while
  // UpdatePunchInfoFromDevmode gives "2 hole".
  m()->finishingEdge = 0x0600;
  m()->punch = 0x8000;
  setup()->punchUnitKind = 2;
  const Case cases[] = {
      {"source", [&] { panel.UpdatePaperSource("Manual feed"); }, 114, u"Manual feed"},
      {"destination", [&] { panel.UpdateDestination(1); }, 6103, u"Finisher"},
      {"a destination of no record", [&] { panel.UpdateDestination(7); }, 6103, u"Finisher"},
      {"colour", [&] { panel.UpdateColor(2); }, 6410, u"Black & White"},
      {"scaling", [&] { panel.UpdateScaling("75%"); }, 4316, u"75%"},
      {"duplex", [&] { panel.UpdateDuplex(3, false); }, 6130, u"Flip on short edge"},
      {"duplex off", [&] { panel.UpdateDuplex(0, false); }, 6130, u"Off"},
      {"finishing edge on", [&] { panel.UpdateFeedEdge(2); }, 6340, u"Short edge (top)"},
      {"finishing edge row in landscape", [&] { panel.UpdateFeedEdgeRow(2, 2); }, 6340, u"Short edge (left)"},
      {"finishing edge row off", [&] { panel.UpdateFeedEdgeRow(-1, 1); }, 6340, u"Off"},
      {"punch with the automatic case", [&] { panel.UpdatePunch(0); }, 2813, u"Auto"},
      {"punch three holes", [&] { panel.UpdatePunch(9); }, 2813, u"3 hole"},
      {"punch by name", [&] { panel.UpdatePunch("Special"); }, 2813, u"Special"},
      {"punch from the section, no automatic case", [&] { panel.UpdatePunchInfoFromDevmode(); }, 2813, u"2 hole"},
      {"punch row off", [&] { panel.UpdatePunchRow(-1); }, 2813, u"Off"},
      {"punch row", [&] { panel.UpdatePunchRow(4); }, 2813, u"2 hole"},
  };
  // The cases run in order on one panel with no reset. Bin 7 has no record and must leave the
  // "Finisher" written by the case before it, so reordering the table can break it.
  for (const Case& c : cases) {
    c.update();
    EXPECT_EQ(Value(c.label), c.value) << c.reason;
  }
  m()->finishingEdge = 0x0400;
  panel.UpdateFeedEdge(2);
  EXPECT_EQ(Value(6340), u"Off") << "edge bit 9 clear";
  m()->punch = 0x0000;
  panel.UpdatePunch(9);
  EXPECT_EQ(Value(2813), u"Off") << "punch bit 15 clear";

  // UpdateScaling changes the row's text only; layoutScaling is still 100, and that is what the
  // refill shows.
  panel.UpdateScaling("75%");
  panel.ClearSettingsList();
  EXPECT_EQ(Value(4316), u"100%") << "the list refilled from the settings";
  EXPECT_EQ(panel.RowCount(), 18);
}

TEST_F(PanelTest, RowTextsAreCutAtACharacterBoundary) {
  pd.userLanguage = 0x0411;  // Japanese: code page 932, two bytes a kana
  // 100 kana take 200 bytes in this code page. 63 of them fill 126 bytes, and a cut at exactly 127
  // would leave half of the 64th.
  pd.texts[kTray1] = std::u16string(100, u'\u30A2');
  Open();
  const std::u16string value = Value(114);
  EXPECT_EQ(value, std::u16string(63, u'\u30A2')) << "63 characters of two bytes fit in 127";
}

// ---- the profile row ----

TEST_F(PanelTest, ProfileRowOfAStoredProfile) {
  InstallProfilesModule({"Office"});
  struct Case {
    const char* reason;
    const char* section;
    const char16_t* saved;  // "Qv_SaveProfileName", null when absent
    bool explorer;
    const char16_t* shown;
    const char* sectionAfter;
    const char16_t* current;  // "Qv_CurrProfileName" after the fill
  };
  const Case cases[] = {
      {"factory settings", "Factory Default", nullptr, false, u"Factory Default", "Factory Default", u"Factory Default"},
      {"factory settings saved by hand", "Factory Default", u"Off", false, u"Off", "Off", u"Off"},
      {"a stored profile", "Office", nullptr, false, u"Office", "Office", u"Office"},
      {"an unknown name", "Travel", nullptr, false, u"Off", "Off", u"Off"},
      {"an empty name", "", nullptr, false, u"Off", "Off", u"Off"},
      {"explorer writes no current name", "Factory Default", u"Off", true, u"Factory Default", "Factory Default",
       u"<none>"},
  };
  for (const Case& c : cases) {
    pd.values().erase("Qv_CurrProfileName");
    pd.values().erase("Qv_SaveProfileName");
    std::snprintf(m()->profileName, sizeof m()->profileName, "%s", c.section);
    if (c.saved != nullptr) {
      const std::u16string saved(c.saved);
      pd.SetPrinterRegData("Qv_SaveProfileName", REG_SZ, saved.c_str(), DWORD((saved.size() + 1) * 2));
    }
    // The panel takes its host from the program path, so the path is set before Open. It outlives
    // the panel, hence the reset to empty after the loop.
    qv::platform::SetProgramPath(c.explorer ? u"C:\\WINDOWS\\Explorer.EXE" : u"C:\\Program Files\\app.exe");
    CPanelDlg& panel = Open();
    EXPECT_EQ(panel.IsExplorerHost(), c.explorer) << c.reason;
    EXPECT_EQ(Value(11), c.shown) << c.reason;
    EXPECT_STREQ(m()->profileName, c.sectionAfter) << c.reason;
    EXPECT_EQ(StoredText(pd.values(), "Qv_CurrProfileName"), c.current) << c.reason;
    panel_.reset();
  }
  qv::platform::SetProgramPath(u"");
}

// A name the profiles module does not list is kept only where the printer data is read-only and
// its stored DEVMODE had to be repaired.
TEST_F(PanelTest, AnUnlistedNameIsKeptOnReadOnlyDataWithARepairedDevMode) {
  InstallProfilesModule({"Office"});
  const struct {
    bool readOnly, repaired;
    const char16_t* shown;
  } cases[] = {{true, true, u"Travel"}, {true, false, u"Off"}, {false, true, u"Off"}};
  for (const auto& c : cases) {
    pd.readOnly = c.readOnly;
    pd.repaired = c.repaired;
    // Written again for each case, because a fill that falls back to "Off" can replace the name in
    // the section as well.
    std::snprintf(m()->profileName, sizeof m()->profileName, "%s", "Travel");
    Open();
    EXPECT_EQ(Value(11), c.shown) << c.readOnly << c.repaired;
    panel_.reset();
  }
  pd.readOnly = pd.repaired = false;
}

// The row shows text 1940 in the user's language, while the section keeps the fixed English name,
// so the stored profile name does not depend on the language.
TEST_F(PanelTest, FactoryDefaultShowsItsLocalisedTextAndStaysInTheSection) {
  pd.texts[1940] = u"Werkseinstellung";
  CPanelDlg& panel = Open();
  StoreText("Qv_CurrProfileNameApp", u"Factory Default");
  panel.UpdateProfile(1);
  EXPECT_EQ(Value(11), u"Werkseinstellung");
  EXPECT_STREQ(m()->profileName, "Factory Default");
  EXPECT_TRUE(panel.ProfileApplied());
}

// The reload reads the name where the profile's writers put it for the host: an application's
// document in an application, the printer's defaults in the printers folder.
TEST_F(PanelTest, ReloadReadsTheNameTheHostsWritersStore) {
  struct Case {
    const char* reason;
    const char16_t* program;
    const char16_t* plain;  // "Qv_CurrProfileName"
    const char16_t* app;    // "Qv_CurrProfileNameApp"
    const char16_t* shown;
  };
  const Case cases[] = {
      {"an application", u"C:\\Program Files\\app.exe", u"Defaults", u"Office", u"Office"},
      {"the printers folder", u"C:\\WINDOWS\\Explorer.EXE", u"Defaults", u"Office", u"Defaults"},
  };
  for (const Case& c : cases) {
    qv::platform::SetProgramPath(c.program);
    CPanelDlg& panel = Open();
    // Stored after Open, since the first fill can write "Qv_CurrProfileName" itself. The two names
    // differ so that the shown text tells which value was read.
    StoreText("Qv_CurrProfileName", c.plain);
    StoreText("Qv_CurrProfileNameApp", c.app);
    panel.UpdateProfile(1);
    EXPECT_EQ(Value(11), c.shown) << c.reason;
    panel_.reset();
  }
  qv::platform::SetProgramPath(u"");
}

// UpdateProfile(1) reloads the stored name and sets the applied state. While it holds,
// UpdateCopies changes its text but does not take the mark, even when asked to; UpdateProfile(0)
// ends it, and the next copies update is marked again.
TEST_F(PanelTest, CopiesAfterAnAppliedProfileLeaveItsMark) {
  CPanelDlg& panel = Open();
  StoreText("Qv_CurrProfileNameApp", u"Office");
  panel.UpdateProfile(1);
  EXPECT_EQ(Value(11), u"Office");
  const int profile = panel.FindRow(11);
  EXPECT_EQ(Hot(), profile);
  panel.UpdateCopies(5, true);
  EXPECT_EQ(Value(6120), u"5") << "the text changes";
  EXPECT_EQ(Hot(), profile) << "the mark stays on the profile";

  panel.UpdateProfile(0);
  EXPECT_EQ(Value(11), u"Off");
  EXPECT_STREQ(m()->profileName, "Off");
  EXPECT_EQ(StoredText(pd.values(), "Qv_CurrProfileName"), u"Off");
  EXPECT_FALSE(panel.ProfileApplied());
  panel.UpdateCopies(6, true);
  EXPECT_EQ(Hot(), panel.FindRow(6120));
}

TEST_F(PanelTest, ReadOnlyPrinterDataWritesTheUsersCopy) {
  pd.readOnly = true;
  const DWORD one = 1;
  // With read-only printer data the panel works on the user's values, so the flag and names are
  // planted there. The fill then replaces "Night" with "Off" in that copy and leaves the printer's
  // values untouched.
  pd.SetUserReg("Qv_UpdateProfile", &one, REG_DWORD, 4);
  const std::u16string name = u"Night";
  pd.SetUserReg("Qv_CurrProfileName", name.c_str(), REG_SZ, DWORD((name.size() + 1) * 2));
  CPanelDlg& panel = Open();
  EXPECT_EQ(StoredText(pd.userValues(), "Qv_CurrProfileName"), u"Off") << "the fill wrote the user's copy";
  EXPECT_EQ(StoredText(pd.values(), "Qv_CurrProfileName"), u"<none>") << "not the printer's";
  EXPECT_EQ(pd.values().count("Qv_UpdateProfile"), 0u);
  // The flag is raised again so this step does not depend on what the first fill did with it.
  // UpdateDocumentView then takes the name from the "App" value and lowers the flag to 0.
  pd.SetUserReg("Qv_UpdateProfile", &one, REG_DWORD, 4);
  pd.SetUserReg("Qv_CurrProfileNameApp", name.c_str(), REG_SZ, DWORD((name.size() + 1) * 2));
  panel.UpdateDocumentView();
  EXPECT_EQ(Value(11), u"Night");
  // Starts at 9, so a read that filled in nothing could not pass for the expected 0.
  DWORD update = 9, cb = 4;
  ASSERT_TRUE(pd.GetUserReg("Qv_UpdateProfile", &update, &cb));
  EXPECT_EQ(update, 0u);
}

TEST_F(PanelTest, ALongProfileNameIsCutToTheSection) {
  const std::u16string name(40, u'p');
  CPanelDlg& panel = Open();
  StoreText("Qv_CurrProfileNameApp", name);
  // Puts a non-zero byte where the terminator belongs, so the check below passes only if the
  // update writes the zero itself.
  std::memset(m()->profileName + 31, 'z', 1);
  panel.UpdateProfile(1);
  // Compares all 32 bytes of the field, terminator included: 31 letters of the 40 and then a zero.
  EXPECT_EQ(std::string(m()->profileName, 32), std::string(31, 'p') + '\0');
  EXPECT_EQ(Value(11), name) << "the row shows the whole name";
}

}  // namespace
}  // namespace paneltest
