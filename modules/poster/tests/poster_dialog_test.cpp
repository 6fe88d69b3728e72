// The Advanced Poster Settings dialog from the built module's templates, driven while it waits:
// what it shows for a stored width in both units and languages, what typing, leaving and the
// spinner do, and what OK and Cancel store.
#include "CAdvPosterDlg.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "poster_dialog_fixture.h"

using namespace postertest;
using qv::poster::CAdvPosterDlg;

namespace {

constexpr int kWidth = CAdvPosterDlg::kWidth;

class AdvancedDialogTest : public PosterDialogTest {
 protected:
  INT_PTR Run(const ui::ModalAction& action) {
    ui::WhenModal(action);
    CAdvPosterDlg dialog(Settings());
    return dialog.DoModal(nullptr, Main(), collection.get(), module_);
  }
  // Types one character after the other; the field's text after each.
  static std::vector<std::string> TypeEach(HWND d, const std::u16string& text) {
    HWND field = GetDlgItem(d, kWidth);
    ui::Focus(field);
    SetWindowTextW(field, u"");
    std::vector<std::string> seen;
    for (char16_t c : text) {
      ui::TypeText(nullptr, std::u16string(1, c));
      seen.push_back(TextIn(d, kWidth));
    }
    return seen;
  }
  static void Leave(HWND d) { ui::Focus(GetDlgItem(d, CAdvPosterDlg::kCrop)); }
};

}  // namespace

TEST_F(AdvancedDialogTest, OpensInTheUnitAndSeparatorOfTheUser) {
  struct Case {
    DWORD stored;
    int unit;  // -1: by language
    WORD language;
    const char* shown;
    const char* label;
  } cases[] = {
      {1200, 0, 0x0409, "01.20", "in. (0.00 to 1.20)"},
      {1200, 2, 0x0409, "030.4", "mm. (0.0 to 30.4)"},
      {500, -1, 0x0409, "0.50", "in. (0.00 to 1.20)"},
      {500, -1, 0x0407, "012.7", "mm. (0.0 to 30.4)"},  // a full stop also where a comma is read
      {500, 0, 0x0407, "0.50", "in. (0.00 to 1.20)"},
      {20, -1, 0x0809, "000.5", "mm. (0.0 to 30.4)"},
  };
  for (const Case& c : cases) {
    pd.language = c.language;
    if (c.unit >= 0) UseUnit(static_cast<WORD>(c.unit));
    Settings()->dwOverlapWidth = c.stored;
    Settings()->bOverlapEdges = 1;
    std::string shown, label, title;
    const INT_PTR answer = Run([&](HWND d) {
      shown = TextIn(d, kWidth);
      label = TextIn(d, CAdvPosterDlg::kUnitLabel);
      const std::u16string t = ui::TextOf(d);
      title.assign(t.begin(), t.end());
      SaveSnapshotIfAsked(d, "QV_POSTER_DIALOG_SNAPSHOT");
      ui::PressButton(GetDlgItem(d, IDOK));
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(shown, c.shown) << c.stored << " " << std::hex << c.language;
    EXPECT_EQ(label, c.label) << c.stored << " " << std::hex << c.language;
    EXPECT_EQ(title, "Poster Settings");
    // OK without touching the width keeps the stored value, also where it cannot be shown.
    EXPECT_EQ(Settings()->dwOverlapWidth, c.stored);
    pd.values().clear();
  }
}

TEST_F(AdvancedDialogTest, EveryKeystrokeIsReadAndTooMuchTurnsIntoTheLimit) {
  Settings()->bOverlapEdges = 1;
  Settings()->dwOverlapWidth = 0;
  std::vector<std::string> seen, two;
  Run([&](HWND d) {
    seen = TypeEach(d, u"1.23");
    two = TypeEach(d, u"2");
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "1.", "1.2", "01.20"}));
  EXPECT_EQ(two, std::vector<std::string>{"01.20"});
  EXPECT_EQ(Settings()->dwOverlapWidth, 1200u);
}

// The full stop is read in every language and the comma where the language writes decimals so;
// the width always shows with a full stop.
TEST_F(AdvancedDialogTest, TheCommaIsReadWhereTheLanguageWritesIt) {
  struct Case {
    WORD language;
    WORD unit;
    const char16_t* typed;
    const char* shown;
    DWORD stored;
  } cases[] = {
      {0x0409, 0, u"0,5", "01.20", 1200},  // the comma refused: "5" lands after the "0" of "0.00"
      {0x0409, 0, u"0.5", "0.50", 500},
      {0x0407, 0, u"0.5", "0.50", 500},
      {0x0407, 0, u"0,5", "0.50", 500},
      {0x0407, 2, u"0,5", "000.5", 19},
      {0x0409, 2, u"30.4", "030.4", 1196},
  };
  for (const Case& c : cases) {
    pd.language = c.language;
    UseUnit(c.unit);
    Settings()->bOverlapEdges = 1;
    Settings()->dwOverlapWidth = 0;
    std::string shown;
    Run([&](HWND d) {
      TypeEach(d, c.typed);
      Leave(d);
      shown = TextIn(d, kWidth);
      ui::PressButton(GetDlgItem(d, IDOK));
    });
    const std::u16string typed(c.typed);
    EXPECT_EQ(shown, c.shown) << std::string(typed.begin(), typed.end()) << " " << std::hex << c.language;
    EXPECT_EQ(Settings()->dwOverlapWidth, c.stored) << std::string(typed.begin(), typed.end());
  }
}

TEST_F(AdvancedDialogTest, AnEmptiedFieldLeftShowsTheWidthAgain) {
  Settings()->bOverlapEdges = 1;
  Settings()->dwOverlapWidth = 500;
  std::string emptied, left;
  Run([&](HWND d) {
    HWND field = GetDlgItem(d, kWidth);
    ui::Focus(field);
    SetWindowTextW(field, u"");
    emptied = TextIn(d, kWidth);
    Leave(d);
    left = TextIn(d, kWidth);
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(emptied, "");
  EXPECT_EQ(left, "0.50");
  EXPECT_EQ(Settings()->dwOverlapWidth, 500u);
}

TEST_F(AdvancedDialogTest, TheSpinnerStepsWithinTheLimits) {
  Settings()->bOverlapEdges = 1;
  Settings()->dwOverlapWidth = 1190;
  std::vector<std::string> seen;
  Run([&](HWND d) {
    NMUPDOWN change{};
    change.hdr.hwndFrom = GetDlgItem(d, CAdvPosterDlg::kSpin);
    change.hdr.idFrom = CAdvPosterDlg::kSpin;
    change.hdr.code = UDN_DELTAPOS;
    for (int delta : {1, 1, -120, -5}) {
      change.iDelta = delta;
      SendMessageW(d, WM_NOTIFY, CAdvPosterDlg::kSpin, reinterpret_cast<LPARAM>(&change));
      seen.push_back(TextIn(d, kWidth));
    }
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"01.20", "01.20", "0.00", "0.00"}));
  EXPECT_EQ(Settings()->dwOverlapWidth, 0u);
}

TEST_F(AdvancedDialogTest, CheckBoxesToggleAndOkStoresThemCancelNothing) {
  for (bool ok : {true, false}) {
    POSTER_SETTINGS* s = Settings();
    s->bOverlapEdges = 1;
    s->bCropMarks = 0;
    s->bAssemblyMarks = 1;
    s->dwOverlapWidth = 500;
    bool widthEnabled = true;
    const INT_PTR answer = Run([&](HWND d) {
      // The width is typed while its field takes the keyboard, before overlapping goes off.
      TypeEach(d, u"1");
      ui::PressButton(GetDlgItem(d, CAdvPosterDlg::kOverlap));
      widthEnabled = IsWindowEnabled(GetDlgItem(d, kWidth)) != FALSE;
      ui::PressButton(GetDlgItem(d, CAdvPosterDlg::kCrop));
      ui::PressButton(GetDlgItem(d, CAdvPosterDlg::kAssembly));
      ui::PressButton(GetDlgItem(d, ok ? IDOK : IDCANCEL));
    });
    EXPECT_EQ(answer, ok ? 1 : 0);
    EXPECT_FALSE(widthEnabled);
    EXPECT_EQ(s->bOverlapEdges, ok ? 0 : 1);
    EXPECT_EQ(s->bCropMarks, ok ? 1 : 0);
    EXPECT_EQ(s->bAssemblyMarks, ok ? 0 : 1);
    // With overlapping off at OK, the width typed is still stored.
    EXPECT_EQ(s->dwOverlapWidth, ok ? 1000u : 500u);
  }
}

TEST_F(AdvancedDialogTest, TemplateFollowsTheLanguage) {
  const struct {
    WORD language;
    WORD templateId;
  } cases[] = {{0x0409, 955}, {0x0401, 115}, {0x040D, 115}, {0x0429, 115}, {0x0411, 113},
               {0x0412, 114}, {0x00C0, 116}, {0x00C1, 117}, {0x0407, 955}};
  for (const auto& c : cases) {
    pd.language = c.language;
    bool shown = false;
    ui::WhenModal([&](HWND d) {
      shown = true;
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    CAdvPosterDlg dialog(Settings());
    EXPECT_EQ(dialog.DoModal(nullptr, Main(), collection.get(), module_), 0) << std::hex << c.language;
    EXPECT_EQ(dialog.SelectTemplate(), c.templateId) << std::hex << c.language;
    EXPECT_TRUE(shown);
  }
}
