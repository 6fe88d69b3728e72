// The Graphics Settings and Halftone Screen Settings dialogs from the built templates, driven
// while they wait: what each output language shows, what OK and Cancel store, the halftone
// screens' arrows and typed texts.
#include <cstring>

#include "GraphicsSettingsDlg.h"
#include "HalfToneDlg.h"
#include "imaging_fixture.h"
#include "platform/commctrl.h"
#include "platform/ui_driver.h"

namespace ui = qv::platform::ui;
using imagingtest::ImagingModel;

namespace {

constexpr int kPattern = 1002, kReverse = 1488, kCie = 1489, kSmaller = 1018, kPortable = 1518, kFast = 1011,
              kCmyk = 1021, kHalftone = 1016, kOptimisationHeading = 1007;
// These ids belong to the halftone dialog. The number 1011 is also kFast in the graphics dialog,
// so an id means something only together with the window it is looked up in.
constexpr int kPrinterScreens = 1012, kAccuracy = 1011, kInk = 1015, kFrequency = 1020, kAngle = 1028,
              kAngleArrows = 1875, kShape = 1023;

// Narrows each UTF-16 unit to one char, which is enough for the digits, point and minus sign
// compared here but would garble other text.
std::string TextIn(HWND d, int id) {
  const std::u16string t = ui::TextOf(GetDlgItem(d, id));
  return std::string(t.begin(), t.end());
}
bool On(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
bool Shown(HWND d, int id) { return ui::IsShown(GetDlgItem(d, id)); }
bool IsChecked(HWND d, int id) { return ui::CheckStateOf(GetDlgItem(d, id)) == BST_CHECKED; }
// Returns the item data of the selected entry, not its position in the list. No selection makes
// CB_GETCURSEL answer a negative value, which becomes -1 here without asking for item data.
LONG Selected(HWND d, int id) {
  const LRESULT at = SendDlgItemMessageW(d, id, CB_GETCURSEL, 0, 0);
  return at < 0 ? -1 : static_cast<LONG>(SendDlgItemMessageW(d, id, CB_GETITEMDATA, WPARAM(at), 0));
}
int Height(HWND d) {
  RECT r{};
  GetWindowRect(d, &r);
  return r.bottom - r.top;
}
// Sends the notification an up-down control gives its parent before it moves, so the dialog's own
// handler works out the new value. SendMessageW returns after that handler has run, so the field
// can be read straight away.
void Arrow(HWND d, int id, int delta) {
  NMUPDOWN change{};
  change.hdr.hwndFrom = GetDlgItem(d, id);
  change.hdr.idFrom = static_cast<UINT_PTR>(id);
  change.hdr.code = UDN_DELTAPOS;
  change.iDelta = delta;
  SendMessageW(d, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&change));
}
// Types into a field and leaves it.
void TypeAndLeave(HWND d, int id, const std::u16string& text) {
  // The field is emptied first so that the typed text replaces the old one. Moving the focus to
  // Cancel makes the field lose it without pressing the button.
  SetWindowTextW(GetDlgItem(d, id), u"");
  ui::TypeText(GetDlgItem(d, id), text);
  ui::Focus(GetDlgItem(d, IDCANCEL));
}

// A monochrome PostScript level 3 model with every graphics option.
constrainttest::Model GraphicsModel(std::vector<std::pair<std::string_view, LONG>> keys = {}) {
  std::vector<std::pair<std::string_view, LONG>> all = {{"ColorPrinter", 0},          {"PSLanguageLevel", 3},
                                                        {"CIEOptSupport", 1},         {"SupportImageCompMode", 1},
                                                        {"CMYKProcSupport", 1}};
  // Extra keys go in after the defaults, so a test that passes ColorPrinter again counts on the
  // later entry taking effect.
  for (const auto& k : keys) all.push_back(k);
  return ImagingModel(all);
}

}  // namespace

class GraphicsDialogTest : public imagingtest::ImagingTest {
 protected:
  void Printer(BYTE pdl, std::vector<std::pair<std::string_view, LONG>> keys = {}) {
    Use(GraphicsModel(std::move(keys)), constrainttest::SetupBlock(0, pdl));
  }
  INT_PTR Run(const ui::ModalAction& action) {
    // The action has to be registered before DoModal, which does not return until the dialog ends.
    // The action must therefore press a button that closes it, or the test hangs.
    ui::WhenModal(action);
    GraphicsSettingsDlg dialog;
    return dialog.DoModal(nullptr, m(), &collection, nullptr);
  }
};

TEST_F(GraphicsDialogTest, EachOutputLanguageOffersItsOwnOptions) {
  const struct {
    const char* what;
    BYTE pdl;
    bool inversion, cieShown, cieEnabled, compressionShown, compressionEnabled, cmykShown, halftoneShown;
  } cases[] = {
      {"PCL XL", 0, false, true, false, true, true, true, true},
      {"VPDL", 3, true, true, true, true, true, true, true},
      {"XPS", 11, true, false, false, false, false, false, false},
  };
  int fullHeight = 0;
  for (const auto& c : cases) {
    Printer(c.pdl);
    // Reverse (2) and mirror (4) are on, optimisation is 0 and pattern scaling is 1. The same word
    // is used for each language, so differences in what is shown come from the language alone.
    m()->imageOptions = static_cast<WORD>(2 | 4 | (0 << 6) | (1 << 11));
    // Results are copied out while the dialog is open and compared after Run, because the controls
    // no longer exist by then.
    bool inversion = false, cieShown = false, cieEnabled = false, compressionShown = false, compression = false;
    bool cmyk = false, halftone = false, reverseChecked = false, portable = false;
    int height = 0;
    Run([&](HWND d) {
      inversion = On(d, kReverse);
      reverseChecked = IsChecked(d, kReverse);
      portable = IsChecked(d, kPortable);
      cieShown = Shown(d, kCie);
      cieEnabled = On(d, kCie);
      compressionShown = Shown(d, kSmaller);
      compression = On(d, kSmaller);
      cmyk = Shown(d, kCmyk);
      halftone = Shown(d, kHalftone);
      height = Height(d);
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    EXPECT_EQ(inversion, c.inversion) << c.what;
    EXPECT_EQ(reverseChecked, c.pdl != 0) << c.what << ": PCL XL shows reverse off";
    EXPECT_EQ(portable, c.pdl == 0) << c.what << ": PCL XL shows document portability";
    EXPECT_EQ(cieShown, c.cieShown) << c.what;
    EXPECT_EQ(cieEnabled, c.cieEnabled) << c.what;
    EXPECT_EQ(compressionShown, c.compressionShown) << c.what;
    EXPECT_EQ(compression, c.compressionEnabled) << c.what;
    EXPECT_EQ(cmyk, c.cmykShown) << c.what;
    EXPECT_EQ(halftone, c.halftoneShown) << c.what;
    // The height comparison depends on the order of the table: VPDL has to run before XPS, or XPS
    // would be compared with 0.
    if (c.pdl == 3) fullHeight = height;
    if (c.pdl == 11) {
      EXPECT_LT(height, fullHeight) << "the removed rows make the dialog shorter";
    }
  }
}

TEST_F(GraphicsDialogTest, OkStoresTheLanguagesFieldsAndCancelNothing) {
  // PCL XL: pattern scaling and the compression mode change; reverse, mirror, optimisation and
  // CIE stay as they were.
  Printer(0);
  m()->imageOptions = static_cast<WORD>(2 | 4 | (0 << 6) | (5 << 11));  // pattern 5: no such item
  m()->word848 = 1;
  m()->byte996 = 0;
  LONG pattern = -1;
  // Run answers 1 for OK and 0 for Cancel. The pattern is read before OK, while the list still
  // exists.
  EXPECT_EQ(Run([&](HWND d) {
              pattern = Selected(d, kPattern);
              ui::PressButton(GetDlgItem(d, kSmaller));
              ui::PressButton(GetDlgItem(d, IDOK));
            }),
            1);
  EXPECT_EQ(pattern, 0) << "Auto";
  // Pattern 5 had no item, so the list opened at 0 and OK stored that 0: bits 11 to 13 are cleared
  // while reverse and mirror remain, giving 6.
  EXPECT_EQ(m()->imageOptions, 2 | 4);
  EXPECT_EQ(m()->word848, 1);
  EXPECT_EQ(m()->byte996, 1);

  // VPDL: every choice reaches the section on OK, none on Cancel.
  Printer(3);
  // A copy of the whole section, compared byte by byte after Cancel, so a write to a field this
  // test does not name is noticed too.
  const MAIN_PRIVATE_DATA before = *m();
  auto choose = [&](HWND d) {
    ui::PressButton(GetDlgItem(d, kReverse));
    ui::PressButton(GetDlgItem(d, kPortable));
    ui::PressButton(GetDlgItem(d, kCie));
    ui::Select(GetDlgItem(d, kPattern), 3);
    ui::Select(GetDlgItem(d, kCmyk), 2);
  };
  EXPECT_EQ(Run([&](HWND d) {
              choose(d);
              ui::PressButton(GetDlgItem(d, IDCANCEL));
            }),
            0);
  EXPECT_EQ(std::memcmp(&before, m(), sizeof before), 0);
  EXPECT_EQ(Run([&](HWND d) {
              choose(d);
              ui::PressButton(GetDlgItem(d, IDOK));
            }),
            1);
  // Reverse gives 2, portability 1 << 6 = 64, pattern 3 << 11 = 6144 and CMYK 2 << 14 = 32768,
  // together 38978.
  EXPECT_EQ(m()->imageOptions, 2 | (1 << 6) | (3 << 11) | (2 << 14));
  EXPECT_EQ(m()->word848 & 1, 1);
}

TEST_F(GraphicsDialogTest, LegacyVpdlHasNoOptimisationRowAndStoresPortability) {
  Printer(3, {{"LegacyModel", 1}});
  bool shown = true;
  Run([&](HWND d) {
    shown = Shown(d, kFast) || Shown(d, kOptimisationHeading);
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_FALSE(shown);
  // With no radio buttons to choose from, OK still writes optimisation 1 into bits 6 to 9.
  EXPECT_EQ((m()->imageOptions >> 6) & 0xF, 1);
}

TEST_F(GraphicsDialogTest, TheHalftoneScreensReachTheSectionOnlyWithGraphicsOk) {
  Printer(3);
  m()->halftone = 1;  // the printer's screens
  // The inner action is queued before the Halftone button is pressed, because that press opens a
  // second modal dialog which needs something to close it. Its button toggles the printer's
  // screens from on to off and confirms with OK.
  auto screens = [&](HWND d) {
    ui::WhenModal([](HWND h) {
      ui::PressButton(GetDlgItem(h, kPrinterScreens));
      ui::PressButton(GetDlgItem(h, IDOK));
    });
    ui::PressButton(GetDlgItem(d, kHalftone));
  };
  Run([&](HWND d) {
    screens(d);
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  // The inner OK hands its values to the Graphics dialog, not to the section, so cancelling the
  // outer dialog drops them.
  EXPECT_EQ(m()->halftone & 1, 1u) << "Graphics cancelled: the section is as it was";
  Run([&](HWND d) {
    screens(d);
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(m()->halftone & 1, 0u);
}

class HalftoneDialogTest : public GraphicsDialogTest {
 protected:
  // Opens the screens dialog directly on the section, with no Graphics dialog in between, so its
  // OK is visible in m() at once.
  INT_PTR RunScreens(const ui::ModalAction& action) {
    ui::WhenModal(action);
    HalfToneDlg dialog;
    return dialog.DoModal(nullptr, m(), &collection, nullptr);
  }
  void SetUp() override {
    GraphicsDialogTest::SetUp();
    // A fatal assertion in the base SetUp leaves just that function. Without this check the lines
    // below would go on and use a section that may not have been set up.
    if (HasFatalFailure()) return;
    Printer(3);
    // Zero means own screens rather than the printer's, so the fields can be edited, with accuracy
    // and same shape off and frequencies in lines/cm.
    m()->halftone = 0;
    m()->screens[0] = 600;   // black: 60.0 lines/cm
    m()->screens[1] = 3150;  // 315.0 degrees
  }
};

TEST_F(HalftoneDialogTest, AStoredAngleOpensBetweenMinusAndPlus180AndIsStoredBack) {
  std::string angle;
  EXPECT_EQ(RunScreens([&](HWND d) {
              angle = TextIn(d, kAngle);
              ui::PressButton(GetDlgItem(d, IDOK));
            }),
            1);
  // 315.0 is above 180, so it is shown as 315.0 - 360 = -45.0. Storing adds the 360 back and gives
  // 3150 again.
  EXPECT_EQ(angle, "-45.0");
  EXPECT_EQ(m()->screens[1], 3150);
}

TEST_F(HalftoneDialogTest, ArrowsAndTypedValues) {
  m()->screens[1] = 450;
  std::string steps[3], typed[4];
  RunScreens([&](HWND d) {
    // One step adds a tenth, 45.0 to 45.1. A step of 5 from a value with a fraction goes to the
    // next whole number, so 45.1 becomes 46.0 and not 45.6.
    Arrow(d, kAngleArrows, 1);
    steps[0] = TextIn(d, kAngle);
    Arrow(d, kAngleArrows, 5);
    steps[1] = TextIn(d, kAngle);
    // Enough large steps to run into the upper limit, where the angle has to stay at 180.0 and not
    // wrap round to negative values.
    for (int i = 0; i < 30; ++i) Arrow(d, kAngleArrows, 100);
    steps[2] = TextIn(d, kAngle);
    TypeAndLeave(d, kFrequency, u"1000");
    typed[0] = TextIn(d, kFrequency);
    TypeAndLeave(d, kAngle, u"12.34");
    typed[1] = TextIn(d, kAngle);
    SetWindowTextW(GetDlgItem(d, kAngle), u"");
    // The 1 is a valid text for a moment, then the minus after it makes the whole text invalid.
    // The field returns to 12.3, the value from before the typing, and not to 1.0.
    ui::TypeText(GetDlgItem(d, kAngle), u"1-");  // refused at once
    typed[2] = TextIn(d, kAngle);
    // Both start at values other than the expected 0 and 4, so a message that fills in nothing
    // fails the test.
    DWORD from = 1, to = 0;
    SendDlgItemMessageW(d, kAngle, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 4u) << "the text put back is selected";
    TypeAndLeave(d, kAngle, u"45.5");
    typed[3] = TextIn(d, kAngle);
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(steps[0], "45.1");
  EXPECT_EQ(steps[1], "46.0");
  EXPECT_EQ(steps[2], "180.0");
  EXPECT_EQ(typed[0], "999.9");
  EXPECT_EQ(typed[1], "12.3");
  EXPECT_EQ(typed[2], "12.3");
  EXPECT_EQ(typed[3], "45.5");
  // Screens are stored in tenths: 999.9 becomes 9999, and the last angle typed, 45.5, becomes 455.
  EXPECT_EQ(m()->screens[0], 9999);
  EXPECT_EQ(m()->screens[1], 455);
}

// The screens are written and read with the point also where the language writes decimals with
// a comma: a typed comma is refused and the field goes back to its last value.
TEST_F(HalftoneDialogTest, ACommaLanguageShowsAndReadsThePoint) {
  pd.userLanguage = 0x0407;
  m()->screens[1] = 455;
  std::string angle, retyped;
  RunScreens([&](HWND d) {
    angle = TextIn(d, kAngle);
    // Sets the complete text in one go, as pasting would, so the comma has to be found inside a
    // text and not just as a single key. The 30 before it must not be taken over.
    SetDlgItemTextW(d, kAngle, u"30,5");
    retyped = TextIn(d, kAngle);
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(angle, "45.5");
  EXPECT_EQ(retyped, "45.5");
}

TEST_F(HalftoneDialogTest, DefaultScreensGreyTheGroupAndClearTheAccuracy) {
  m()->halftone = 0;
  EXPECT_EQ(RunScreens([&](HWND d) {
              // Accuracy is switched on first, so that its being off afterwards can only come from
              // choosing the printer's screens.
              ui::PressButton(GetDlgItem(d, kAccuracy));
              ui::PressButton(GetDlgItem(d, kPrinterScreens));
              EXPECT_FALSE(IsChecked(d, kAccuracy));
              EXPECT_FALSE(On(d, kFrequency));
              EXPECT_FALSE(On(d, kShape));
              ui::PressButton(GetDlgItem(d, IDOK));
            }),
            1);
  // Bit 0 is the printer's screens and bit 1 the accuracy. The result 1 shows the first stored as
  // set and the second as clear.
  EXPECT_EQ(m()->halftone & 3, 1u);
}

TEST_F(HalftoneDialogTest, OnlyBlackWithoutColourAndTheSameShapeForAll) {
  const struct {
    LONG colour;
    WORD mode;  // colour mode of the job
    bool inks;
  } cases[] = {{0, 0, false}, {1, 2, false}, {1, 0, true}};
  for (const auto& c : cases) {
    Printer(3, {{"ColorPrinter", c.colour}});
    m()->halftone = 0;  // same shape off
    m()->colorMode = c.mode;
    bool inks = false;
    RunScreens([&](HWND d) {
      inks = On(d, kInk);
      ui::PressButton(GetDlgItem(d, IDOK));
    });
    EXPECT_EQ(inks, c.inks) << c.colour << " " << c.mode;
    EXPECT_EQ((m()->halftone & 4) != 0, !c.inks) << "same shape is stored as on without colour inks";
  }
}

TEST_F(HalftoneDialogTest, EachInkKeepsItsOwnValues) {
  Printer(3, {{"ColorPrinter", 1}});
  m()->halftone = 0;
  m()->colorMode = 0;
  m()->screens[2] = 300;  // cyan 30.0
  std::string cyan, refused;
  RunScreens([&](HWND d) {
    TypeAndLeave(d, kFrequency, u"75");
    ui::Select(GetDlgItem(d, kInk), 1);
    // Each ink owns two neighbouring words, frequency then angle, so ink 1 reads screens[2]: 300
    // shows as 30.0 and not as the 75 just typed for black.
    cyan = TextIn(d, kFrequency);
    ui::Select(GetDlgItem(d, kShape), 2);
    // The text to go back to has to change with the ink. If it did not, the refused letter would
    // bring back black's 75.0.
    ui::TypeText(GetDlgItem(d, kFrequency), u"x");  // refused: back to cyan's text
    refused = TextIn(d, kFrequency);
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(cyan, "30.0");
  EXPECT_EQ(refused, "30.0");
  EXPECT_EQ(m()->screens[0], 750);
  EXPECT_EQ(m()->screens[2], 300);
  // The shapes take four bits per ink, black from bit 4 and cyan from bit 8. With same shape off,
  // cyan's 2 leaves black at 0.
  EXPECT_EQ((m()->halftone >> 8) & 0xF, 2u);
  EXPECT_EQ((m()->halftone >> 4) & 0xF, 0u);
}

TEST_F(HalftoneDialogTest, WithoutTheModelsRecordOkKeepsTheScreens) {
  // An empty model supplies no record. OK still answers 1, but both stored values have to come
  // through unchanged.
  Use(constrainttest::Model{}, constrainttest::SetupBlock(0, 3));
  m()->halftone = 0x16;
  m()->screens[1] = 450;
  EXPECT_EQ(RunScreens([](HWND d) { ui::PressButton(GetDlgItem(d, IDOK)); }), 1);
  EXPECT_EQ(m()->halftone, 0x16u);
  EXPECT_EQ(m()->screens[1], 450);
}

TEST_F(GraphicsDialogTest, ThePagesGraphicsButtonOpensTheDialog) {
  Printer(3);
  Open();
  // A fatal check, so the test ends before an action is queued for a dialog that could not be
  // opened.
  ASSERT_TRUE(Visible(imagingtest::kGraphics));
  ui::WhenModal([](HWND d) {
    ui::Select(GetDlgItem(d, kPattern), 2);
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  Click(imagingtest::kGraphics);
  EXPECT_EQ((m()->imageOptions >> 11) & 7, 2);
  // No action left over proves that the click really opened a dialog. One still waiting could run
  // in the dialog of a later test.
  EXPECT_EQ(ui::PendingModalActions(), 0);
}
