// The Custom Finishing Edge Settings and Punch Position Settings dialogs, driven while they
// wait: what they show for the stored codes, what a click changes, and what OK and Cancel
// store.
#include "FINISHINGEDGEDLG.h"
#include "StaplePosDlg.h"
#include "finishing_fixture.h"

using namespace finishingtest;

namespace {

using finishing_edge::Codes;

// The codes the dialog's radio buttons show.
Codes Shown(HWND d) {
  int codes[4] = {-1, -1, -1, -1};
  for (int id = 1011; id <= 1022; ++id) {
    if (IsDlgButtonChecked(d, id) == BST_CHECKED) codes[finishing_edge::GroupOf(id)] = finishing_edge::CodeOf(id);
  }
  return {codes[0], codes[1], codes[2], codes[3]};
}

WORD EdgeWord(const Codes& c, WORD low = 0x0204) {
  WORD edge = low, large = 0;
  finishing_edge::Write(c, &edge, &large);
  return edge;
}

WORD LargeWord(const Codes& c, WORD high = 0xA0) {
  WORD edge = 0, large = high;
  finishing_edge::Write(c, &edge, &large);
  return large;
}

std::string Describe(const Codes& c) {
  return "A" + std::to_string(c.a) + " B" + std::to_string(c.b) + " C" + std::to_string(c.c) + " D" + std::to_string(c.d);
}

}  // namespace

class FinishingEdgeDialogTest : public FinishingTest {
 protected:
  // Runs the dialog over the stored codes; `act` works on the waiting dialog and ends it.
  INT_PTR Run(const Codes& stored, const ui::ModalAction& act, WORD* chosenTemplate = nullptr) {
    m()->finishingEdge = EdgeWord(stored);
    m()->word904 = LargeWord(stored);
    ui::WhenModal(act);
    FINISHINGEDGEDLG dialog;
    const INT_PTR answer = dialog.DoModal(nullptr, m(), &collection, nullptr);
    if (chosenTemplate != nullptr) *chosenTemplate = dialog.ChooseTemplate();
    return answer;
  }
};

TEST_F(FinishingEdgeDialogTest, OpensWithConsistentCodesAndOkStoresThem) {
  const struct {
    Codes stored, opened;
  } cases[] = {
      {{2, 0, 2, 0}, {2, 2, 2, 2}},  // top with top: the landscape choice moves to a short edge
      {{0, 1, 0, 1}, {0, 1, 2, 2}},  // large-paper codes 0 and 1 open as 2
      {{1, 0, 1, 0}, {1, 0, 2, 3}},  // the large landscape choice mirrors the small portrait one
      {{3, 3, 3, 0}, {3, 3, 3, 3}},  // and the small landscape one in short-edge mode
      {{0, 3, 3, 3}, {0, 0, 3, 2}},
  };
  for (const auto& c : cases) {
    Codes shown;
    const INT_PTR answer = Run(c.stored, [&](HWND d) {
      shown = Shown(d);
      ui::PressButton(GetDlgItem(d, IDOK));
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(Describe(shown), Describe(c.opened)) << "stored " << Describe(c.stored);
    EXPECT_EQ(m()->finishingEdge, EdgeWord(c.opened)) << "the low byte and bit 9 are kept";
    EXPECT_EQ(m()->word904, LargeWord(c.opened)) << "bits above 3 are kept";
  }
}

TEST_F(FinishingEdgeDialogTest, AClickKeepsTheOtherChoicesConsistent) {
  const struct {
    Codes stored;
    int click;
    Codes after;
  } cases[] = {
      {{0, 0, 2, 2}, 1022, {1, 0, 2, 3}},  // large landscape right in long-edge mode: portrait right
      {{2, 2, 2, 2}, 1022, {2, 3, 2, 3}},  // in short-edge mode: landscape right
      {{0, 0, 2, 2}, 1012, {2, 2, 2, 2}},  // small portrait top: landscape from top to left
      {{2, 3, 3, 3}, 1011, {0, 0, 3, 2}},  // back to long edges
      {{1, 1, 2, 3}, 1020, {1, 1, 3, 3}},  // the large portrait choice is free
      {{2, 2, 2, 2}, 1017, {2, 3, 2, 3}},
  };
  for (const auto& c : cases) {
    Codes after;
    const INT_PTR answer = Run(c.stored, [&](HWND d) {
      ui::PressButton(GetDlgItem(d, c.click));
      after = Shown(d);
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Describe(after), Describe(c.after)) << Describe(c.stored) << " clicking " << c.click;
    EXPECT_EQ(m()->finishingEdge, EdgeWord(c.stored)) << "Cancel stores nothing";
    EXPECT_EQ(m()->word904, LargeWord(c.stored));
  }
}

TEST_F(FinishingEdgeDialogTest, TextsAndTheRightToLeftTemplate) {
  for (const WORD language : {WORD{0x0409}, WORD{0x040D}}) {
    pd.userLanguage = language;
    std::string title, heading;
    WORD chosen = 0;
    Run({0, 0, 2, 2}, [&](HWND d) {
      title = Text(d);
      heading = Text(GetDlgItem(d, 1070));
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    }, &chosen);
    EXPECT_EQ(chosen, language == 0x040D ? 384 : 269);
    EXPECT_EQ(title, "Custom Finishing Edge Settings");
    EXPECT_EQ(heading, "Select finishing edge (eg. A4/Letter)");
  }
}

TEST(FinishingEdgePictures, ResultPicturesFollowAllFourChoices) {
  const struct {
    Codes codes;
    std::array<WORD, 8> pictures;
  } cases[] = {
      {{0, 0, 2, 2}, {325, 333, 377, 357, 325, 334, 379, 357}},
      {{1, 1, 3, 3}, {329, 326, 342, 369, 329, 328, 364, 369}},
      {{2, 3, 3, 3}, {381, 372, 359, 368, 383, 372, 361, 368}},
      {{3, 2, 2, 2}, {365, 358, 373, 355, 366, 358, 375, 355}},
  };
  for (const auto& c : cases) EXPECT_EQ(finishing_edge::Pictures(c.codes), c.pictures) << Describe(c.codes);
}

class PunchPositionDialogTest : public FinishingTest {
 protected:
  INT_PTR Run(WORD word, const ui::ModalAction& act, WORD* chosenTemplate = nullptr) {
    m()->punch = word;
    ui::WhenModal(act);
    StaplePosDlg dialog(word & 0x3FFF);
    const INT_PTR answer = dialog.DoModal(nullptr, m(), &collection, nullptr);
    if (chosenTemplate != nullptr) *chosenTemplate = dialog.ChooseTemplate();
    return answer;
  }
};

TEST_F(PunchPositionDialogTest, OpensOnTheStoredEdgeAndOkStoresTheNewOne) {
  constexpr int kLeft = 1809, kRight = 1810, kUpper = 1811;
  const struct {
    WORD word;
    int opens, click;
    bool ok;
    WORD stored;
  } cases[] = {
      {0x8002, kLeft, kUpper, true, 0x8007},   // two holes: upper is 7, bit 15 kept
      {0x400C, kRight, kLeft, true, 0x400B},   // four holes on the right: left is 11
      {0x0009, kRight, kUpper, true, 0x000A},
      {0xC003, kLeft, kRight, true, 0xC009},
      {0x8000, kLeft, kUpper, true, 0x8000},   // automatic: nothing to place
      {0x0001, kLeft, kRight, true, 0x0001},
      {0x000E, kLeft, kUpper, true, 0x000E},   // beyond the counts
      {0x8005, kLeft, kUpper, false, 0x8005},  // Cancel stores nothing
  };
  for (const auto& c : cases) {
    int opened = 0;
    const INT_PTR answer = Run(c.word, [&](HWND d) {
      for (int id : {kLeft, kRight, kUpper}) {
        if (IsDlgButtonChecked(d, id) == BST_CHECKED) opened = opened == 0 ? id : -1;
      }
      ui::PressButton(GetDlgItem(d, c.click));
      ui::PressButton(GetDlgItem(d, c.ok ? IDOK : IDCANCEL));
    });
    EXPECT_EQ(answer, c.ok ? 1 : 0);
    EXPECT_EQ(opened, c.opens) << std::hex << c.word;
    EXPECT_EQ(m()->punch, c.stored) << std::hex << c.word;
  }
}

TEST_F(PunchPositionDialogTest, TextsAndTheRightToLeftTemplate) {
  for (const WORD language : {WORD{0x0409}, WORD{0x0401}}) {
    pd.userLanguage = language;
    std::string title, group, upper;
    WORD chosen = 0;
    Run(0x8002, [&](HWND d) {
      title = Text(d);
      group = Text(GetDlgItem(d, 1808));
      upper = Text(GetDlgItem(d, 1811));
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    }, &chosen);
    EXPECT_EQ(chosen, language == 0x0401 ? 833 : 832);
    EXPECT_EQ(title, "Punch Position Settings");
    EXPECT_EQ(group, "Punch position");
    EXPECT_EQ(upper, "&Upper");
  }
}
