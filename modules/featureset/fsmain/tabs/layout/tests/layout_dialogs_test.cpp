// The gutter and poster settings dialogs, driven while they wait: what they show for the
// stored values, what typing and leaving a field do, and what OK and Cancel store.
#include <cmath>

#include "AdvLayoutDlg2.h"
#include "CAdvPosterDlg.h"
#include "layout_fixture.h"

using namespace layouttest;
using namespace layout_id;

namespace {

// Most of the work here goes through the two Run methods, which queue an action with
// ui::WhenModal, construct the dialog over the test's settings and return DoModal's answer, 1 for
// OK and 0 for Cancel. Settings have to be in place before Run, because the dialog reads them when
// it opens. The action copies what the fields show into locals, and the stored values are checked
// after the close. Gutter fields show the minimum plus the stored gutter, which is kept in inches;
// the poster overlap is kept in thousandths of an inch.
constexpr int kTopField = 1509, kLeftField = 1876;
// An inch field shows this with two decimals, as 0.20.
constexpr double kInchMinimum = 0.20185039370078742;

std::string TextIn(HWND d, int id) {
  const std::u16string t = ui::TextOf(GetDlgItem(d, id));
  return std::string(t.begin(), t.end());
}

// Types into a field, then moves the focus on (the field is left).
void TypeAndLeave(HWND d, int id, const std::u16string& text, std::string* whileTyping, std::string* afterLeaving) {
  // Clearing first makes the typed characters the whole text. The field is read once before the
  // focus moves, for limits applied at each keystroke, and once after, for the reformatting done
  // on leaving. Either result pointer may be null.
  HWND field = GetDlgItem(d, id);
  SetWindowTextW(field, u"");
  ui::TypeText(field, text);
  if (whileTyping != nullptr) *whileTyping = TextIn(d, id);
  ui::Focus(GetDlgItem(d, IDCANCEL));
  if (afterLeaving != nullptr) *afterLeaving = TextIn(d, id);
}

}  // namespace

class GutterDialogTest : public LayoutTest {
 protected:
  INT_PTR Run(bool millimetres, const ui::ModalAction& action) {
    // An inch run leaves the unit in the setup data as it is, so it must not follow a millimetre
    // run without a fresh Model().
    if (millimetres) UseUnit(2);
    ui::WhenModal(action);
    // The first argument is the number of units in an inch, the second the smallest width in that
    // same unit.
    AdvLayoutDlg2 dialog(millimetres ? 25.4 : 1.0, millimetres ? 5.0 : kInchMinimum);
    return dialog.DoModal(nullptr, m(), &collection, nullptr);
  }
};

TEST_F(GutterDialogTest, TypedWidthsInInchesAndMillimetres) {
  // Limits act at two moments. "12" inches becomes 1.00 while it is typed, and ".1" becomes 0.20;
  // "3" mm stays until the field is left and then rises to 5.0. ".255" keeps its third decimal
  // while typing and is rounded to 0.26 on leaving.
  const struct {
    bool mm;
    const char16_t* typed;
    const char* typing;   // the field while typing ends
    const char* leaving;  // and once the field is left
    // Rows that give no language use this default, English.
    WORD language = 0x0409;
  } cases[] = {
      {false, u"0.5", "0.5", "0.50"},   {false, u".255", ".255", "0.26"}, {false, u"12", "1.00", "1.00"},
      {false, u".1", "0.20", "0.20"},   {true, u"12.5", "12.5", "12.5"},  {true, u"3", "3", "5.0"},
      {true, u"25.4", "25.4", "25.4"},  {true, u"99", "25.4", "25.4"},
      // German reads the comma and writes millimetres with it; French reads it and writes the
      // point; inches are written with the point in every language.
      {true, u"7,5", "7,5", "7,5", 0x0407}, {true, u"7.5", "7.5", "7,5", 0x0407}, {true, u"7,5", "7,5", "7.5", 0x040C},
      {false, u"0,5", "0,5", "0.50", 0x0407},
  };
  for (const auto& c : cases) {
    Model(basictest::BasicModel());
    pd.userLanguage = c.language;
    std::string typing, leaving, shownFirst;
    const INT_PTR answer = Run(c.mm, [&](HWND d) {
      shownFirst = TextIn(d, kLeftField);
      TypeAndLeave(d, kLeftField, c.typed, &typing, &leaving);
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    EXPECT_EQ(answer, 0);
    // No gutter is stored yet, so the field opens at the bare minimum in the unit and separator of
    // the row.
    EXPECT_EQ(shownFirst, c.mm ? (c.language == 0x0407 ? "5,0" : "5.0") : "0.20");
    const std::u16string typed(c.typed);
    EXPECT_EQ(typing, c.typing) << std::string(typed.begin(), typed.end());
    EXPECT_EQ(leaving, c.leaving) << std::string(typed.begin(), typed.end());
  }
}

TEST_F(GutterDialogTest, APastedRefusedTextGoesBack) {
  std::string after;
  Run(true, [&](HWND d) {
    // The whole text arrives in one change, as a paste does. A refused text brings back the one
    // before it, 5.0, rather than being cut down to an acceptable part.
    SetWindowTextW(GetDlgItem(d, kLeftField), u"1.25");
    after = TextIn(d, kLeftField);
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(after, "5.0");
}

TEST_F(GutterDialogTest, OkStoresInchesAboveTheMinimumAndCancelNothing) {
  // With duplex on, only the binding side could be edited; switching it off keeps the left field
  // open.
  m()->duplexFlags = 0;
  INT_PTR answer = Run(true, [&](HWND d) {
    TypeAndLeave(d, kLeftField, u"10", nullptr, nullptr);
    ui::PressButton(GetDlgItem(d, 1825));  // reduce image to fit: off
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(answer, 1);
  // Only the part above the minimum is stored, in inches: (10 - 5) / 25.4 = 0.19685. The untouched
  // top field stays at the minimum and so stores 0.
  EXPECT_NEAR(double(m()->leftGutter), 0.19685, 1e-5);
  EXPECT_EQ(double(m()->topGutter), 0.0);
  EXPECT_NE(m()->flags & (1u << 17), 0u);
  // Opening again shows 10.0 mm; Cancel keeps what is stored.
  std::string shown;
  // The way back adds the minimum again: 0.19685 x 25.4 + 5 = 10.0.
  answer = Run(true, [&](HWND d) {
    shown = TextIn(d, kLeftField);
    TypeAndLeave(d, kLeftField, u"20", nullptr, nullptr);
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(shown, "10.0");
  EXPECT_NEAR(double(m()->leftGutter), 0.19685, 1e-5);
}

TEST_F(GutterDialogTest, OnlyTheBindingSideCanBeEdited) {
  const struct {
    // 2 binds on the long edge, 3 on the short one. The long edge is at the left of a portrait
    // sheet and at the top of a landscape one.
    WORD binding;
    SHORT orientation;
    WORD pages;
    bool top, left;
  } cases[] = {
      {2, DMORIENT_PORTRAIT, 1, false, true},  {3, DMORIENT_PORTRAIT, 1, true, false},
      {2, DMORIENT_LANDSCAPE, 1, true, false}, {2, DMORIENT_PORTRAIT, 2, true, false},  // two pages turn the sheet
  };
  for (const auto& c : cases) {
    // Bit 0 switches duplex on; bit 3 says that it is available.
    m()->duplexFlags = 0x9;
    m()->duplexBinding = c.binding;
    m()->pagesPerSheet = c.pages;
    // This counts in the first row, where the top is the closed side: it has to show 0.20 and not
    // the minimum plus the stored 0.3.
    m()->topGutter = 0.3;
    dm()->dmOrientation = c.orientation;
    bool top = false, left = false;
    std::string held;
    Run(false, [&](HWND d) {
      top = IsWindowEnabled(GetDlgItem(d, kTopField)) != FALSE;
      left = IsWindowEnabled(GetDlgItem(d, kLeftField)) != FALSE;
      held = TextIn(d, c.top ? kLeftField : kTopField);
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    EXPECT_EQ(top, c.top) << c.binding << " " << c.orientation;
    EXPECT_EQ(left, c.left) << c.binding << " " << c.orientation;
    EXPECT_EQ(held, "0.20") << "the other side is held at the minimum";
  }
  // Without duplex both sides are open.
  m()->duplexFlags = 0;
  bool both = false;
  Run(false, [&](HWND d) {
    both = IsWindowEnabled(GetDlgItem(d, kTopField)) && IsWindowEnabled(GetDlgItem(d, kLeftField));
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_TRUE(both);
}

TEST_F(GutterDialogTest, AStoredWidthNoGutterCanHaveOpensAtTheMinimum) {
  m()->leftGutter = std::nan("");
  // NaN makes every ordered comparison false, so a plain check for too small or too large would
  // let it through. The huge value has to open at the minimum as well, not at the maximum.
  m()->topGutter = 1e300;
  std::string left, top;
  Run(false, [&](HWND d) {
    left = TextIn(d, kLeftField);
    top = TextIn(d, kTopField);
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(left, "0.20");
  EXPECT_EQ(top, "0.20");
}

TEST_F(GutterDialogTest, ThePagesGutterButtonMarksTheSettingsChanged) {
  // Order 12, shown as Auto, goes into both the settings and their defaults, so Reset starts
  // disabled and is enabled by the gutter alone.
  m()->layoutOrder = 12;
  StoreDefaults();
  OpenLayout();
  ASSERT_TRUE(Enabled(kGutter));
  EXPECT_FALSE(Enabled(kReset));
  ui::WhenModal([&](HWND d) {
    TypeAndLeave(d, kLeftField, u"0.5", nullptr, nullptr);
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  Press(kGutter);
  // 0.5 less a minimum of 0.20 gives 0.30. The tolerance is too tight for kInchMinimum, which
  // would leave about 0.298.
  EXPECT_NEAR(double(m()->leftGutter), 0.30, 1e-9);
  EXPECT_TRUE(Enabled(kReset));
}

class PosterDialogTest : public LayoutTest {
 protected:
  INT_PTR Run(const ui::ModalAction& action) {
    // Making the page binds the printer data, which appends the poster section that Poster()
    // returns. Tests that fill the section first call MakeLayout themselves, and their values
    // survive this second call.
    MakeLayout();
    ui::WhenModal(action);
    CAdvPosterDlg dialog(Poster());
    return dialog.DoModal(nullptr, m(), &collection, nullptr);
  }
};

TEST_F(PosterDialogTest, StoredWidthShownAndStoredBack) {
  const struct {
    DWORD stored;
    int unit;
    WORD language;
    const char* shown;
    // Opening and pressing OK must not make a width drift: 492 thousandths is 12.4968 mm, shown as
    // 12,5, and 12.5 / 25.4 gives 492 again. 1250 lies above the maximum and comes back as 1200.
    DWORD afterOk;
  } cases[] = {
      {1000, 0, 0x0409, "1.00", 1000}, {1000, 2, 0x0409, "25.4", 1000}, {1250, 0, 0x0409, "1.20", 1200},
      {492, 2, 0x0407, "12,5", 492},   {0, 0, 0x0409, "0.00", 0},
      // Millimetres with a comma in Romanian too, with the point in Russian; inches always with
      // the point.
      {492, 2, 0x0418, "12,5", 492},   {492, 2, 0x0419, "12.5", 492},   {1000, 0, 0x0407, "1.00", 1000},
  };
  for (const auto& c : cases) {
    Model(basictest::BasicModel());
    pd.userLanguage = c.language;
    UseUnit(c.unit);
    MakeLayout();
    Poster()->dwOverlapWidth = c.stored;
    // The width field is disabled while overlapping is off.
    Poster()->bOverlapEdges = 1;
    std::string shown;
    const INT_PTR answer = Run([&](HWND d) {
      shown = TextIn(d, 1508);
      ui::PressButton(GetDlgItem(d, IDOK));
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(shown, c.shown) << c.stored;
    EXPECT_EQ(Poster()->dwOverlapWidth, c.afterOk) << c.stored;
  }
}

// A typed comma is a decimal separator only in the languages that read it: Romanian writes
// millimetres with a comma but refuses one typed.
TEST_F(PosterDialogTest, ATypedCommaIsReadOnlyInItsLanguages) {
  const struct {
    WORD language;
    const char* leaving;
    // 2.5 mm is 98.4 thousandths of an inch, stored as 98. Where the comma is refused, the field
    // returns to zero in that language's own notation.
    DWORD stored;
  } cases[] = {{0x0407, "2,5", 98}, {0x0419, "2.5", 98}, {0x0418, "0,0", 0}, {0x0409, "0.0", 0}};
  for (const auto& c : cases) {
    Model(basictest::BasicModel());
    pd.userLanguage = c.language;
    UseUnit(2);
    MakeLayout();
    Poster()->dwOverlapWidth = 0;
    Poster()->bOverlapEdges = 1;
    std::string leaving;
    Run([&](HWND d) {
      HWND field = GetDlgItem(d, 1508);
      // The field needs the focus first, so that moving to Cancel really leaves it.
      ui::Focus(field);
      SetWindowTextW(field, u"2,5");
      ui::Focus(GetDlgItem(d, IDCANCEL));
      leaving = TextIn(d, 1508);
      ui::PressButton(GetDlgItem(d, IDOK));
    });
    EXPECT_EQ(leaving, c.leaving) << c.language;
    EXPECT_EQ(Poster()->dwOverlapWidth, c.stored) << c.language;
  }
}

TEST_F(PosterDialogTest, TypingAboveTheMaximumShowsTheMaximum) {
  MakeLayout();
  Poster()->bOverlapEdges = 1;
  std::string typing;
  Run([&](HWND d) {
    TypeAndLeave(d, 1508, u"1.5", &typing, nullptr);
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(typing, "1.20");
  EXPECT_EQ(Poster()->dwOverlapWidth, 1200u);
  // Millimetres: 30.4 is stored as 1196 thousandths.
  UseUnit(2);
  Run([&](HWND d) {
    // 30.4 mm is just under the maximum of 1.20 inches, 30.48 mm, so it is kept. 30.4 / 25.4 is
    // 1.19685 inches, and the fraction of a thousandth is dropped: 1196, not 1197.
    TypeAndLeave(d, 1508, u"30.4", nullptr, nullptr);
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(Poster()->dwOverlapWidth, 1196u);
}

TEST_F(PosterDialogTest, ProofSheetFixesTheMarks) {
  MakeLayout();
  Poster()->wPrintFormat = POSTER_FORMAT_PROOF;
  // Both marks start as the opposite of what a proof sheet needs, so the dialog has to change each
  // of them, and OK has to store them although their boxes are disabled.
  Poster()->bCropMarks = 0;
  Poster()->bAssemblyMarks = 1;
  bool cropOn = false, cropEnabled = true, assemblyOn = true, assemblyEnabled = true, widthEnabled = true;
  const INT_PTR answer = Run([&](HWND d) {
    cropOn = ui::CheckStateOf(GetDlgItem(d, 1826)) == BST_CHECKED;
    cropEnabled = IsWindowEnabled(GetDlgItem(d, 1826)) != FALSE;
    assemblyOn = ui::CheckStateOf(GetDlgItem(d, 1827)) == BST_CHECKED;
    assemblyEnabled = IsWindowEnabled(GetDlgItem(d, 1827)) != FALSE;
    widthEnabled = IsWindowEnabled(GetDlgItem(d, 1508)) != FALSE;  // overlap off
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(cropOn);
  EXPECT_FALSE(cropEnabled);
  EXPECT_FALSE(assemblyOn);
  EXPECT_FALSE(assemblyEnabled);
  EXPECT_FALSE(widthEnabled);
  EXPECT_EQ(Poster()->bCropMarks, 1);
  EXPECT_EQ(Poster()->bAssemblyMarks, 0);
}

TEST_F(PosterDialogTest, CancelStoresNothing) {
  MakeLayout();
  Poster()->dwOverlapWidth = 500;
  Poster()->bOverlapEdges = 1;
  const INT_PTR answer = Run([&](HWND d) {
    // Three edits wait for OK. Had one been written at once, the crop marks would read 1 or the
    // width 1000 after Cancel.
    ui::PressButton(GetDlgItem(d, 1825));
    ui::PressButton(GetDlgItem(d, 1826));
    TypeAndLeave(d, 1508, u"1", nullptr, nullptr);
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(Poster()->dwOverlapWidth, 500u);
  EXPECT_EQ(Poster()->bOverlapEdges, 1);
  EXPECT_EQ(Poster()->bCropMarks, 0);
}
