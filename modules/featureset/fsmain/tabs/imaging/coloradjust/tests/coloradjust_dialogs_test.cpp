// Both colour adjustment dialogs over the Imaging tab's small printer, driven while they wait:
// typing into their fields, moving and dragging, switching entries, and what OK and Cancel
// leave in the main private section and the printer data.
#include <algorithm>
#include <set>

#include "AdjustmentDlg.h"
#include "CCOLORADVDLG2.h"
#include "imaging_fixture.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/ui_driver.h"

using namespace imagingtest;
using namespace coloradv_id;
namespace ui = qv::platform::ui;

namespace {

// Narrows each UTF-16 unit to one char, which is lossless for the digits, signs, points and ASCII
// letters these tests put into the fields. It reads the live control, so call it before the dialog
// closes.
std::string TextIn(HWND d, int id) {
  const std::u16string t = ui::TextOf(GetDlgItem(d, id));
  return std::string(t.begin(), t.end());
}

// Replaces a field's text by typing, as the user does.
void Retype(HWND d, int id, const std::u16string& text) {
  // The field is emptied first and then typed into, so the dialog sees the empty text and every
  // stage of the number. "150" passes through "1" and "15" before the last key takes it out of
  // range. Setting the whole text at once gives other results for some inputs; see Enter.
  HWND field = GetDlgItem(d, id);
  SetWindowTextW(field, u"");
  ui::TypeText(field, text);
}

// The position comes back as an LRESULT; the cast to int keeps the sign of sliders whose range
// goes below zero.
int SliderPos(HWND d, int id) { return static_cast<int>(SendDlgItemMessageW(d, id, TBM_GETPOS, 0, 0)); }

// TBM_SETPOS moves the thumb without telling the parent, so the WM_HSCROLL of a drag is sent by
// hand afterwards. The slider is set first so that its own position and the one in the message
// agree when the dialog handles it. The message has only 16 bits for the position: -250 travels as
// 0xFF06 and has to be read as signed.
void MoveSlider(HWND d, int id, int pos) {
  SendDlgItemMessageW(d, id, TBM_SETPOS, TRUE, pos);
  SendMessageW(d, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, pos), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
}

// Picks an entry by its item data, not by its place in the list. The meaning of the data differs
// between the dialogs: in AdjustmentDlg it is the entry number with 0 for None, in the advanced
// dialog it is one less, so 2 there means Custom 3.
void ChooseData(HWND d, int id, int data) {
  HWND list = GetDlgItem(d, id);
  const LRESULT n = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i)
    if (SendMessageW(list, CB_GETITEMDATA, WPARAM(i), 0) == data) {
      // CB_SETCURSEL sends no CBN_SELCHANGE. Without the WM_COMMAND that follows, the list would
      // show the new entry while the dialog went on with the old one.
      SendMessageW(list, CB_SETCURSEL, WPARAM(i), 0);
      SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      return;
    }
  // Reached when no item carries the data. The test fails but goes on, with the selection
  // unchanged.
  ADD_FAILURE() << "no item " << data << " in " << id;
}

// The colours inside a frame control, its border left out.
std::set<std::uint32_t> Colours(HWND control) {
  // Three pixels are skipped at each edge. The result is a set, so it tells which colours occur
  // but not where or how often; two pictures with the same colours in other places compare equal.
  // The pixels are stored row by row, s.width to a row.
  const ui::Snapshot s = ui::TakeSnapshot(control);
  std::set<std::uint32_t> out;
  for (int y = 3; y < s.height - 3; ++y)
    for (int x = 3; x < s.width - 3; ++x) out.insert(s.pixels[static_cast<size_t>(y) * s.width + x]);
  return out;
}

// Typed character by character, or pasted whole.
void Enter(HWND d, int id, const std::u16string& text, bool paste) {
  // The two ways can end differently for the same text. Typing "5-" first makes 5 valid, and then
  // only the sign is refused; pasting "5-" is one change that is refused whole, which brings back
  // the value from before.
  if (paste)
    SetWindowTextW(GetDlgItem(d, id), text.c_str());
  else
    Retype(d, id, text);
}

}  // namespace

// The grayscale form: a black-and-white job of the colour model.
class AdjustmentDialogTest : public ImagingTest {
 protected:
  // The colour mode is set after the base fixture has prepared the section, so that the base
  // cannot overwrite it.
  void Prepare() override {
    ImagingTest::Prepare();
    m()->colorMode = 2;
  }
  // The action has to be registered before DoModal, which does not return until the dialog has
  // ended. The action must therefore close the dialog itself, by OK, Cancel or the close box. It
  // may capture the test's locals by reference, since they outlive the call. The result is 1 for
  // OK and 0 for Cancel.
  INT_PTR Run(const ui::ModalAction& action) {
    ui::WhenModal(action);
    AdjustmentDlg dialog;
    return dialog.DoModal(nullptr, m(), &collection, nullptr);
  }
};

// Every row opens a new dialog and cancels it, so no row starts from the value of the one before.
// A lone "-" is left standing as the start of a number and counts as 0 for the slider. A refused
// character disappears: "1a" goes back to "1", and the caret from 2 to 1.
TEST_F(AdjustmentDialogTest, TypedValues) {
  const struct {
    const char16_t* typed;
    const char* shown;
    int slider;
    int caret;  // -1: not checked
  } cases[] = {
      {u"150", "100", 100, -1}, {u"-150", "-100", -100, -1}, {u"-", "-", 0, -1},
      {u"1a", "1", 1, 1},      {u"12 ", "12", 12, -1},      {u"42", "42", 42, -1},
  };
  for (const auto& c : cases) {
    std::string shown;
    int slider = 99, caret = -1;
    Run([&](HWND d) {
      Retype(d, AdjustmentDlg::kBrightnessField, c.typed);
      shown = TextIn(d, AdjustmentDlg::kBrightnessField);
      slider = SliderPos(d, AdjustmentDlg::kBrightnessSlider);
      // EM_GETSEL writes the start of the selection through the pointer in wParam; the end is not
      // asked for. With nothing selected the start is the caret.
      DWORD start = 0;
      SendDlgItemMessageW(d, AdjustmentDlg::kBrightnessField, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
      caret = static_cast<int>(start);
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    const std::u16string typed(c.typed);
    EXPECT_EQ(shown, c.shown) << std::string(typed.begin(), typed.end());
    EXPECT_EQ(slider, c.slider) << std::string(typed.begin(), typed.end());
    if (c.caret >= 0) {
      EXPECT_EQ(caret, c.caret) << "one position before where it was";
    }
  }
}

// Two different rules are checked on a field that opens with 30. Text that is no number is put
// back at once, even when it arrives in one piece. Empty text is allowed while the user is in the
// field, and the value returns when the focus leaves; that is why the field gets the focus before
// it is emptied.
TEST_F(AdjustmentDialogTest, RefusedAndEmptyTextComesBack) {
  m()->grayscaleAdjust2 = 30;
  std::string pasted, left;
  Run([&](HWND d) {
    SetWindowTextW(GetDlgItem(d, AdjustmentDlg::kContrastField), u"1 2");
    pasted = TextIn(d, AdjustmentDlg::kContrastField);
    ui::Focus(GetDlgItem(d, AdjustmentDlg::kContrastField));
    SetWindowTextW(GetDlgItem(d, AdjustmentDlg::kContrastField), u"");
    ui::Focus(GetDlgItem(d, IDCANCEL));
    left = TextIn(d, AdjustmentDlg::kContrastField);
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(pasted, "30");
  EXPECT_EQ(left, "30");
}

// The first run moves brightness from 10 to 55 and cancels, so the second run opens on the stored
// 10 and -20 again. There Reset brings both to 0, and contrast is then typed to 77. OK stores 0
// and 77, which shows that the reset counts for a field not touched afterwards.
TEST_F(AdjustmentDialogTest, SlidersResetOkAndCancel) {
  m()->grayscaleAdjust1 = 10;
  m()->grayscaleAdjust2 = -20;
  std::string brightness, contrast;
  INT_PTR answer = Run([&](HWND d) {
    EXPECT_EQ(TextIn(d, AdjustmentDlg::kBrightnessField), "10");
    EXPECT_EQ(SliderPos(d, AdjustmentDlg::kContrastSlider), -20);
    MoveSlider(d, AdjustmentDlg::kBrightnessSlider, 55);
    brightness = TextIn(d, AdjustmentDlg::kBrightnessField);
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(brightness, "55");
  EXPECT_EQ(m()->grayscaleAdjust1, 10) << "Cancel stores nothing";
  EXPECT_EQ(m()->grayscaleAdjust2, -20);

  answer = Run([&](HWND d) {
    ui::PressButton(GetDlgItem(d, AdjustmentDlg::kReset));
    brightness = TextIn(d, AdjustmentDlg::kBrightnessField);
    contrast = TextIn(d, AdjustmentDlg::kContrastField);
    EXPECT_EQ(SliderPos(d, AdjustmentDlg::kContrastSlider), 0);
    Retype(d, AdjustmentDlg::kContrastField, u"77");
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(brightness, "0");
  EXPECT_EQ(contrast, "0");
  EXPECT_EQ(m()->grayscaleAdjust1, 0);
  EXPECT_EQ(m()->grayscaleAdjust2, 77);
}

// Both sets are taken in one dialog, before and after the contrast is typed, so the preview has to
// be redrawn while the dialog is open.
TEST_F(AdjustmentDialogTest, PreviewShowsTheGreyPictureAndFollowsContrast) {
  std::set<std::uint32_t> plain, steep;
  Run([&](HWND d) {
    plain = Colours(GetDlgItem(d, AdjustmentDlg::kPreview));
    Retype(d, AdjustmentDlg::kContrastField, u"100");
    steep = Colours(GetDlgItem(d, AdjustmentDlg::kPreview));
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  // A pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; equal channels make a
  // grey. An empty set would pass this loop, which is why the number of colours is checked as
  // well.
  for (std::uint32_t c : plain) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    ASSERT_TRUE(r == g && g == b) << std::hex << c << ": the grey picture";
  }
  EXPECT_GT(plain.size(), 8u) << "the picture is drawn";
  EXPECT_TRUE(steep.count(0x000000) && steep.count(0xFFFFFF)) << "contrast 100 clips both ends";
  // Fails only if the plain picture already had both black and white and also as many colours as
  // the steep one, in which case the clipping check above would prove nothing about the contrast.
  EXPECT_FALSE(plain.count(0xFFFFFF) && plain.count(0x000000) && plain.size() == steep.size());
}

// 0x0409 is US English and 0x040D Hebrew. The extended style is read inside the action because the
// window is gone once Run returns.
TEST_F(AdjustmentDialogTest, RightToLeftTemplate) {
  for (WORD language : {WORD(0x0409), WORD(0x040D)}) {
    pd.userLanguage = language;
    LONG_PTR ex = 0;
    Run([&](HWND d) {
      ex = GetWindowLongPtrW(d, GWL_EXSTYLE);
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    EXPECT_EQ((ex & WS_EX_LAYOUTRTL) != 0, language == 0x040D) << std::hex << language;
  }
}

// The colour form: a colour job of the colour model, with the custom list (ColorUIType 4) and
// three stored custom entries told apart by their master hue (entry n has n * 10).
class AdjustmentColourTest : public ImagingTest {
 protected:
  // The order matters. The model is set first, then the colour mode, then the list is saved, and
  // Select(1) comes last because it applies an entry of the saved list. The same entry structure
  // serves for all four insertions with only the master hue changed, so nothing else can make two
  // entries differ.
  void Prepare() override {
    Use(ImagingModel({{"ColorUIType", 4}}));
    m()->colorMode = 0;
    CColorAdjustList list;
    COLOR_ADJUST_ENTRY e;
    InitColorAdjustEntry(&e);
    for (LONG n = 0; n < 4; ++n) {
      e.values.masterHue = static_cast<LONG>(n * 10);
      list.InsertAfterCurrent(n, e.values, 3, 0, 2, e.bands);
    }
    ASSERT_TRUE(SaveColorAdjustList(&pd, &list));
    Select(1);
  }
  // The section as the Imaging tab leaves it with entry n applied.
  void Select(LONG n) {
    // The number alone does not change the colour values of the section; the call after it brings
    // in those of the entry. Both have to be set together, or the selection would name values that
    // the section does not hold.
    m()->colorAdjustSelection = static_cast<DWORD>(n);
    ApplySelectedColorAdjustment(&pd, m());
  }
  INT_PTR Run(const ui::ModalAction& action) {
    ui::WhenModal(action);
    AdjustmentDlg dialog;
    return dialog.DoModal(nullptr, m(), &collection, nullptr);
  }
  // False for a control that is missing as well as for one that is hidden, since IsWindowVisible
  // answers 0 for a null window. Where the difference matters, GetDlgItem has to be compared with
  // null.
  static bool Shown(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != 0; }
  // The rectangle starts out empty, and a control that cannot be found is reported with its id, so
  // a failed lookup is not mistaken for a wrong position.
  static RECT Rect(HWND d, int id) {
    RECT r{};
    EXPECT_TRUE(DialogUtil::GetControlRect(d, id, &r)) << id;
    return r;
  }
  // Reads the values in the main section, not the stored list. After Select(2) it gives 20; an
  // edit that reached only the list would not show here.
  LONG Hue() {
    COLOR_ADJUST_VALUES v{};
    ReadColorAdjustValues(m(), &v);
    return v.masterHue;
  }
};

// What the dialog shows is collected while it is open and compared after it has closed, when its
// controls no longer exist.
TEST_F(AdjustmentColourTest, OpensWithTheCustomListInPlaceOfTheGreyGroup) {
  std::vector<std::string> items;
  std::vector<LRESULT> data;
  LRESULT chosen = -1;
  std::vector<int> shownGrey;
  bool colourShown = false;
  RECT grey{}, colour{}, ok{}, client{};
  Run([&](HWND d) {
    for (int id : {3014, 1588, 1023, 1022, 1102, 1817, 1589, 1025, 1024, 1061, 1818, 1593, 1594})
      if (Shown(d, id)) shownGrey.push_back(id);
    colourShown = Shown(d, 2035) && Shown(d, 1017) && Shown(d, 1690) && Shown(d, 1016) && Shown(d, 1213);
    // Texts and item data are read in pairs because the entry number is carried by the data. The
    // chosen entry is likewise found in two steps, the selected index first and then its data.
    HWND list = GetDlgItem(d, AdjustmentDlg::kCustom);
    for (LRESULT i = 0; i < SendMessageW(list, CB_GETCOUNT, 0, 0); ++i) {
      WCHAR text[64] = {};
      SendMessageW(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      const std::u16string t(text);
      items.emplace_back(t.begin(), t.end());
      data.push_back(SendMessageW(list, CB_GETITEMDATA, WPARAM(i), 0));
    }
    chosen = SendMessageW(list, CB_GETITEMDATA, WPARAM(SendMessageW(list, CB_GETCURSEL, 0, 0)), 0);
    grey = Rect(d, 3014);
    colour = Rect(d, 2035);
    ok = Rect(d, IDOK);
    GetClientRect(d, &client);
    for (const ui::CutText& cut : ui::FindCutTexts(d))
      ADD_FAILURE() << "text of " << cut.id << " cut: " << std::string(cut.text.begin(), cut.text.end());
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty vector.
  EXPECT_TRUE(shownGrey.empty()) << "first grey control left shown: " << shownGrey.front();
  EXPECT_TRUE(colourShown);
  EXPECT_EQ(items, (std::vector<std::string>{"None", "Custom 1...", "Custom 2...", "Custom 3..."}));
  EXPECT_EQ(data, (std::vector<LRESULT>{0, 1, 2, 3}));
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(colour.top, grey.top) << "the colour group moved up into the grey group's place";
  // Together the two checks leave a gap of 1 to 29 between the bottom of OK and the end of the
  // client area. A dialog that was not shortened would break the second, one shortened too far the
  // first.
  EXPECT_GT(client.bottom, ok.bottom) << "OK stays inside the shortened dialog";
  EXPECT_LT(client.bottom - ok.bottom, 30) << "and the dialog ends just below it";
}

// ColorUIType 3 replaces the 4 of Prepare, and as there the colour mode is set after Use. The ids
// come from both the colour group and the grey group, so neither may take the place of the other.
TEST_F(AdjustmentColourTest, WithoutTheCustomListOnlyThePreviewStays) {
  Use(ImagingModel({{"ColorUIType", 3}}));
  m()->colorMode = 0;
  std::vector<int> shown;
  Run([&](HWND d) {
    for (int id : {2035, 1017, 1690, 1016, 3014, 1022})
      if (Shown(d, id)) shown.push_back(id);
    EXPECT_TRUE(Shown(d, AdjustmentDlg::kPreview));
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_TRUE(shown.empty()) << "first shown: " << shown.front();
}

// A choice is written to the section while the dialog is still open, so Cancel has to undo
// something. In the row {2, 3} the section goes from 1 to 2 to 3 and must return to entry 1 with
// hue 10, so what is kept for Cancel has to date from the opening and not from the last change.
TEST_F(AdjustmentColourTest, ChoiceAppliesAtOnceOkKeepsItCancelPutsTheOpeningBack) {
  enum Close { kByOk, kByCancel, kByClose };
  const struct {
    std::vector<int> choices;
    Close close;
    DWORD selection;
    LONG hue;
    const char* why;
  } cases[] = {
      {{2}, kByOk, 2, 20, "OK keeps the choice"},
      {{3, 0}, kByOk, 0, 0, "the last choice counts"},
      {{2}, kByCancel, 1, 10, "Cancel restores the entry of the opening"},
      {{2, 3}, kByCancel, 1, 10, "Cancel after two choices restores the opening, not the middle one"},
      {{3}, kByClose, 1, 10, "the close box restores it too"},
  };
  for (const auto& c : cases) {
    // Back to entry 1 for each row, because the rows closed by OK leave another entry selected.
    // The 40 on the next line is a mark that would show whether the hidden grey fields were
    // stored.
    Select(1);
    m()->grayscaleAdjust1 = 40;
    std::vector<std::pair<DWORD, LONG>> live;
    const INT_PTR answer = Run([&](HWND d) {
      for (int n : c.choices) {
        ChooseData(d, AdjustmentDlg::kCustom, n);
        // Read right after each choice, inside the action; after the close only the final state
        // would be left to look at.
        live.emplace_back(m()->colorAdjustSelection, Hue());
      }
      if (c.close == kByClose)
        SendMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0);
      else
        ui::PressButton(GetDlgItem(d, c.close == kByOk ? IDOK : IDCANCEL));
    });
    EXPECT_EQ(answer, c.close == kByOk ? 1 : 0) << c.why;
    for (size_t i = 0; i < live.size(); ++i) {
      EXPECT_EQ(live[i].first, DWORD(c.choices[i])) << c.why << ": +612 follows the list";
      EXPECT_EQ(live[i].second, c.choices[i] * 10) << c.why << ": the entry is applied for the preview";
    }
    EXPECT_EQ(m()->colorAdjustSelection, c.selection) << c.why;
    EXPECT_EQ(Hue(), c.hue) << c.why;
    EXPECT_EQ(m()->grayscaleAdjust1, 40) << c.why << ": the hidden grey values are not stored";
  }
}

// In these rows the button is enabled when the mode is 0 or 3 and the entry is not None. Mode 1
// disables it even with entry 3 chosen. The flag 0x40 changes nothing in mode 0; with mode 3 it
// leads to another form, checked further down.
TEST_F(AdjustmentColourTest, SettingsFollowsTheColourModeAndTheChoice) {
  const struct {
    WORD mode, flags;
    DWORD selection;
    bool enabled;
  } cases[] = {
      {0, 0, 1, true}, {0, 0, 0, false}, {3, 0, 2, true}, {1, 0, 3, false}, {0, 0x40, 3, true},
  };
  for (const auto& c : cases) {
    Select(static_cast<LONG>(c.selection));
    m()->colorMode = c.mode;
    m()->colorModeFlags = c.flags;
    // Starts as the opposite of what is expected, so the row fails if the action never runs.
    bool enabled = !c.enabled;
    Run([&](HWND d) {
      enabled = IsWindowEnabled(GetDlgItem(d, AdjustmentDlg::kSettings)) != 0;
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    EXPECT_EQ(enabled, c.enabled) << "mode " << c.mode << " flags " << c.flags << " entry " << c.selection;
  }
  // Mode 3 with +428 bit 6 is black and white: the grayscale form, without the list.
  m()->colorMode = 3;
  m()->colorModeFlags = 0x40;
  bool grey = false;
  Run([&](HWND d) {
    // The list must not exist at all here; a hidden list would not do. The visible brightness
    // field shows that the form that opened is the grayscale one.
    grey = GetDlgItem(d, AdjustmentDlg::kCustom) == nullptr && Shown(d, AdjustmentDlg::kBrightnessField);
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_TRUE(grey);

  m()->colorMode = 0;
  m()->colorModeFlags = 0;
  // Opens on None, so the button starts disabled. The choices 2, 0 and 3 then switch it on, off
  // and on again within one dialog.
  Select(0);
  std::vector<bool> states;
  Run([&](HWND d) {
    for (int n : {2, 0, 3}) {
      ChooseData(d, AdjustmentDlg::kCustom, n);
      states.push_back(IsWindowEnabled(GetDlgItem(d, AdjustmentDlg::kSettings)) != 0);
    }
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
}

// The outer list is first moved from entry 1 to 2 without OK, and the advanced dialog must open on
// that choice. The 90 typed there has to arrive in two places, the section and the stored entry 2.
TEST_F(AdjustmentColourTest, SettingsEditsTheChosenEntryInTheAdvancedDialog) {
  Select(1);
  LONG opened = -1;
  std::string shown;
  const INT_PTR answer = Run([&](HWND d) {
    ChooseData(d, AdjustmentDlg::kCustom, 2);
    // The inner action is registered inside the outer one and before Settings is pressed, since
    // the press does not return until the advanced dialog has closed. That dialog's list has no
    // None, so its index 1 is Custom 2.
    ui::WhenModal([&](HWND advanced) {
      shown = TextIn(advanced, kHueField);
      opened = static_cast<LONG>(SendDlgItemMessageW(advanced, kCustom, CB_GETCURSEL, 0, 0));
      Retype(advanced, kHueField, u"90");
      ui::PressButton(GetDlgItem(advanced, IDOK));
    });
    ui::PressButton(GetDlgItem(d, AdjustmentDlg::kSettings));
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(shown, "20") << "the advanced dialog opens on the chosen entry";
  EXPECT_EQ(opened, 1) << "Custom 2";
  EXPECT_EQ(m()->colorAdjustSelection, 2u);
  EXPECT_EQ(Hue(), 90);
  COLOR_ADJUST_ENTRY e{};
  ReadColorAdjustEntry(&pd, 2, &e);
  EXPECT_EQ(e.values.masterHue, 90);
}

// The outer dialog opens on entry 1, but the inner one is left by OK on entry 3. The outer list
// has to follow to 3 before its own OK; if it stayed on 1, the section would name entry 1 and hold
// the hue 30 of entry 3.
TEST_F(AdjustmentColourTest, AnEntryChosenInTheAdvancedDialogIsTheOneStored) {
  Select(1);
  LONG listed = -1;
  Run([&](HWND d) {
    ui::WhenModal([&](HWND advanced) {
      ChooseData(advanced, kCustom, 2);  // Custom 3
      ui::PressButton(GetDlgItem(advanced, IDOK));
    });
    ui::PressButton(GetDlgItem(d, AdjustmentDlg::kSettings));
    HWND list = GetDlgItem(d, AdjustmentDlg::kCustom);
    listed = static_cast<LONG>(SendMessageW(list, CB_GETITEMDATA, WPARAM(SendMessageW(list, CB_GETCURSEL, 0, 0)), 0));
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(listed, 3);
  EXPECT_EQ(m()->colorAdjustSelection, 3u) << "the choice names the values the section holds";
  EXPECT_EQ(Hue(), 30);
}

TEST_F(AdjustmentColourTest, PreviewShowsTheColourPictureWithTheChosenEntry) {
  std::set<std::uint32_t> opening, chosen;
  Run([&](HWND d) {
    opening = Colours(GetDlgItem(d, AdjustmentDlg::kPreview));
    ChooseData(d, AdjustmentDlg::kCustom, 3);
    chosen = Colours(GetDlgItem(d, AdjustmentDlg::kPreview));
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  // One pixel with unequal channels is enough, because frame and background may well be grey.
  const bool coloured = std::any_of(opening.begin(), opening.end(), [](std::uint32_t c) {
    return ((c >> 16) & 0xFF) != ((c >> 8) & 0xFF) || ((c >> 8) & 0xFF) != (c & 0xFF);
  });
  EXPECT_TRUE(coloured) << "the colour picture, not the grey one";
  EXPECT_NE(opening, chosen) << "a master hue of 30 instead of 10 turns the colours";
}

// The rows follow one pattern. A step of 1 is exact, and so is a step from a multiple of ten: 10 -
// 5 gives 5. From other values the sum goes to the nearest ten, halves away from zero: 3 + 10 = 13
// gives 10, 5 + 10 = 15 gives 20, -15 gives -20. The range is not applied here: 95 + 10 = 105
// gives 110.
TEST(AdjustmentSpin, StepsRoundToTens) {
  const struct {
    int value, delta, result;
  } cases[] = {
      {0, 1, 1},     {7, -1, 6},     {3, 10, 10},    {10, 10, 20},  {5, 10, 20},   {-5, -10, -20},
      {-3, -10, -10}, {0, 5, 5},     {10, -5, 5},    {-10, -5, -15}, {3, 5, 10},    {2, -5, 0},
      {95, 10, 110},  {-14, 20, 10},
  };
  for (const auto& c : cases)
    EXPECT_EQ(coloradj::SpinStep(c.value, c.delta), c.result) << c.value << " + " << c.delta;
}

// Brightness goes from 0 to 1 and then to 10. Nine of the eleven steps of 10 bring it to 100 and
// the last two must leave it there. With the three single calls that makes 14 recorded texts.
TEST_F(AdjustmentColourTest, SpinStepsReachTheFieldHeldToTheRange) {
  std::vector<std::string> shown;
  Run([&](HWND d) {
    // Sends the UDN_DELTAPOS notification that an up-down control gives its parent before it
    // moves, with the step in iDelta. A larger step stands for itself here and needs no held
    // button. The text recorded is that of the field belonging to the spin control.
    auto spin = [&](int id, int delta) {
      NMUPDOWN nm{};
      nm.hdr.hwndFrom = GetDlgItem(d, id);
      nm.hdr.idFrom = UINT_PTR(id);
      nm.hdr.code = UDN_DELTAPOS;
      nm.iDelta = delta;
      SendMessageW(d, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&nm));
      shown.push_back(TextIn(d, id == AdjustmentDlg::kBrightnessSpin ? AdjustmentDlg::kBrightnessField
                                                                      : AdjustmentDlg::kContrastField));
    };
    spin(AdjustmentDlg::kBrightnessSpin, 1);
    spin(AdjustmentDlg::kBrightnessSpin, 5);
    spin(AdjustmentDlg::kContrastSpin, -10);
    for (int i = 0; i < 11; ++i) spin(AdjustmentDlg::kBrightnessSpin, 10);
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  ASSERT_EQ(shown.size(), 14u);
  EXPECT_EQ(shown[0], "1");
  EXPECT_EQ(shown[1], "10") << "1 + 5 rounds to 10";
  EXPECT_EQ(shown[2], "-10");
  EXPECT_EQ(shown.back(), "100") << "held to the range";
}

// Opens the advanced dialog on a given entry and lets the action look into the dialog object as
// well as its controls, so a test can compare the shown text with the value behind it. Run keeps
// the pointer to the object for as long as the dialog is open, and Stored reads the saved list
// independently of both.
class AdvancedDialogTest : public ImagingTest {
 protected:
  INT_PTR Run(LONG entry, const ui::ModalAction& action) {
    ui::WhenModal([&, action](HWND d) {
      dialog_ = d;
      action(d);
    });
    // The object lives on this stack frame, so current_ is set before DoModal and cleared after
    // it.
    CCOLORADVDLG2 dialog(entry, 2);
    current_ = &dialog;
    const INT_PTR answer = dialog.DoModal(nullptr, m(), &collection, nullptr);
    current_ = nullptr;
    return answer;
  }
  // Valid only inside an action passed to Run; before and after it the pointer is null. Whatever a
  // test needs later has to be copied out.
  CCOLORADVDLG2& Dialog() { return *current_; }
  // The stored entry `number`, or an entry numbered -1 when none is stored.
  COLOR_ADJUST_ENTRY Stored(LONG number) {
    COLOR_ADJUST_ENTRY e{};
    e.number = -1;
    ReadColorAdjustEntry(&pd, number, &e);
    return e;
  }
  CCOLORADVDLG2* current_ = nullptr;
  HWND dialog_ = nullptr;
};

// Nothing is stored, so the hue opens at 0, and that is what a refused paste returns to. "-500" is
// held to -180 when the last key arrives, as "-50" is still in range. "1.5" is refused because
// this field takes whole degrees. Slider and value share one scale.
TEST_F(AdvancedDialogTest, MasterHueText) {
  const struct {
    const char16_t* typed;
    bool paste;
    const char* shown;
    int value;
  } cases[] = {
      {u"200", false, "180", 180}, {u"-500", false, "-180", -180}, {u"45", false, "45", 45},
      {u"-", false, "-", 0},       {u"5-", false, "5", 5},         {u"5-", true, "0", 0},
      {u"1.5", true, "0", 0},
  };
  for (const auto& c : cases) {
    std::string shown;
    int value = 99, slider = 99;
    Run(1, [&](HWND d) {
      Enter(d, kHueField, c.typed, c.paste);
      shown = TextIn(d, kHueField);
      value = Dialog().Values().masterHue;
      slider = SliderPos(d, kHueSlider);
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    const std::u16string typed(c.typed);
    EXPECT_EQ(shown, c.shown) << std::string(typed.begin(), typed.end());
    EXPECT_EQ(value, c.value) << std::string(typed.begin(), typed.end());
    EXPECT_EQ(slider, c.value);
  }
}

// Text that is valid so far stays as typed: "2.5" is not turned into "2.50". When the dialog has
// to correct it, by the range or by a refused character, it writes the value with two decimals:
// "12" becomes "10.00" and "3x" becomes "3.00". A lone point and an empty field wait and count as
// 0.
TEST_F(AdvancedDialogTest, DecimalFieldsRestoreOrWait) {
  const struct {
    int field;
    const char16_t* typed;
    bool paste;
    const char* shown;
    float value;
  } cases[] = {
      {kLightnessField, u"1.2.3", true, "0.00", 0}, {kLightnessField, u"2.5", false, "2.5", 2.5f},
      {kLightnessField, u"12", false, "10.00", 10}, {kContrastField, u".", false, ".", 0},
      {kRowField[0], u"-11", false, "-10.00", -10}, {kRowField[2], u"3x", false, "3.00", 3},
      {kSaturationField, u"", true, "", 0},
  };
  for (const auto& c : cases) {
    std::string shown;
    COLOR_ADJUST_VALUES v{};
    Run(1, [&](HWND d) {
      // The row fields belong to the colour balance page, which has to be opened first. The
      // comparison relies on their ids being larger than those of the three other fields used
      // here.
      if (c.field >= kRowField[0]) ui::PressButton(GetDlgItem(d, kBalance));
      Enter(d, c.field, c.typed, c.paste);
      shown = TextIn(d, c.field);
      v = Dialog().Values();
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    const std::u16string typed(c.typed);
    EXPECT_EQ(shown, c.shown) << std::string(typed.begin(), typed.end());
    // Places in the value array: 6 lightness, 7 contrast, 8 saturation, and from 9 on the three
    // balance rows, so kRowField[2] is 11.
    const int index = c.field == kLightnessField ? 6 : c.field == kContrastField ? 7 : c.field == kSaturationField ? 8 : c.field == kRowField[0] ? 9 : 11;
    EXPECT_FLOAT_EQ(v.values[index], c.value) << std::string(typed.begin(), typed.end());
  }
}

// The limits are in hundredths of what the field shows and are indexed by channel, while the value
// array starts with red at 0. Red at -3.00 lowers magenta's upper limit from 1000 to 700, so a
// typed 9 is held to 7.00. Red at 4.00 frees magenta again and raises yellow's lower limit from
// -1000 to -600.
TEST_F(AdvancedDialogTest, NeighbourLimitsWithoutColorSynk) {
  coloradj::HueLimits limits;
  float red = 0;
  std::string magenta;
  Run(1, [&](HWND d) {
    ChooseData(d, kModify, 1);  // red
    Retype(d, kHueField, u"-3");
    limits = Dialog().Limits();
    red = Dialog().Values().values[0];
    ChooseData(d, kModify, 6);  // magenta can go up to 7.00
    Retype(d, kHueField, u"9");
    magenta = TextIn(d, kHueField);
    ChooseData(d, kModify, 1);
    Retype(d, kHueField, u"4");
    EXPECT_EQ(Dialog().Limits().lower[2], -600) << "yellow's lower limit";
    EXPECT_EQ(Dialog().Limits().upper[6], 1000) << "magenta freed";
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(limits.upper[6], 700);
  EXPECT_FLOAT_EQ(red, 3.0f) << "stored with the opposite sign";
  EXPECT_EQ(magenta, "7.00");
}

// The same -3 on red as in the test without ColorSynk, with both effects gone: the value is stored
// as typed, and magenta's upper limit remains 1000.
TEST_F(AdvancedDialogTest, ColorSynkKeepsTheSignAndSetsNoLimits) {
  Use(ImagingModel({{"ColorSynk", 1}}));
  coloradj::HueLimits limits;
  float red = 0;
  Run(1, [&](HWND d) {
    ChooseData(d, kModify, 1);
    Retype(d, kHueField, u"-3");
    limits = Dialog().Limits();
    red = Dialog().Values().values[0];
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_FLOAT_EQ(red, -3.0f);
  EXPECT_EQ(limits.upper[6], 1000);
}

TEST_F(AdvancedDialogTest, CustomEntriesSwitchOkStoresCancelDoesNot) {
  Use(ImagingModel({{"ColorUIType", 4}}));
  // A copy of the whole section, compared byte by byte after Cancel, so a change to any field is
  // noticed and not just one to the hue.
  const MAIN_PRIVATE_DATA before = *m();
  std::string custom2, back;
  INT_PTR answer = Run(1, [&](HWND d) {
    Retype(d, kHueField, u"90");
    ChooseData(d, kCustom, 1);
    custom2 = TextIn(d, kHueField);
    ChooseData(d, kCustom, 0);
    back = TextIn(d, kHueField);
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(custom2, "0");
  EXPECT_EQ(back, "90") << "Custom 1's edit survives the switch";
  EXPECT_EQ(std::memcmp(&before, m(), sizeof before), 0) << "Cancel leaves the section as it was";
  EXPECT_EQ(Stored(1).number, -1) << "and stores no list";

  // The second run starts afresh, since the first stored nothing. It edits two entries before one
  // OK: hue 90 in Custom 1, then the balance in Custom 3. Both must be stored, while the selection
  // and the section's values come from the one shown last. Slider position -250 is -2.50, and the
  // second row is values[10].
  answer = Run(1, [&](HWND d) {
    Retype(d, kHueField, u"90");
    ChooseData(d, kCustom, 2);
    ui::PressButton(GetDlgItem(d, kBalance));
    MoveSlider(d, kRowSlider[1], -250);
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(m()->colorAdjustSelection, 3u);
  EXPECT_EQ(m()->colorAdjustment & 0x1Fu, 1u) << "colour balance, master channel";
  COLOR_ADJUST_VALUES v{};
  ReadColorAdjustValues(m(), &v);
  EXPECT_FLOAT_EQ(v.values[10], -2.5f);
  EXPECT_EQ(Stored(1).values.masterHue, 90) << "Custom 1 stored with the list";
  EXPECT_FLOAT_EQ(Stored(3).values.values[10], -2.5f);
  EXPECT_EQ(Stored(3).mode, 1);
  EXPECT_EQ(Stored(0).number, 0) << "None kept";
}

TEST_F(AdvancedDialogTest, HiddenCustomListEditsTheCallersEntryAndKeepsTheOthers) {
  // ColorUIType 3 hides the Custom list.
  CColorAdjustList list;
  COLOR_ADJUST_ENTRY e;
  InitColorAdjustEntry(&e);
  // Only entry 2 gets the bad channel, and it is the one opened below. The different hues make it
  // visible if OK writes to the wrong entry.
  for (LONG n = 0; n < 4; ++n) {
    e.values.masterHue = static_cast<LONG>(n * 10);
    e.hueChannel = n == 2 ? 7 : 0;  // a channel out of range
    list.InsertAfterCurrent(n, e.values, 3, e.hueChannel, 2, e.bands);
  }
  ASSERT_TRUE(SaveColorAdjustList(&pd, &list));
  bool listShown = true;
  int channel = -1;
  std::string shown;
  // With the list hidden, the entry number passed by the caller is the only thing that tells which
  // entry is edited. OK must change entry 2 from 20 to -33 and write entries 1 and 3 back with 10
  // and 30.
  Run(2, [&](HWND d) {
    listShown = IsWindowVisible(GetDlgItem(d, kCustom)) != 0;
    channel = Dialog().Channel();
    shown = TextIn(d, kHueField);
    Retype(d, kHueField, u"-33");
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  EXPECT_FALSE(listShown);
  EXPECT_EQ(channel, 0) << "channel 7 opens as Master";
  EXPECT_EQ(shown, "20");
  EXPECT_EQ(m()->colorAdjustSelection, 2u);
  EXPECT_EQ(Stored(2).values.masterHue, -33);
  EXPECT_EQ(Stored(1).values.masterHue, 10) << "the other entries stay";
  EXPECT_EQ(Stored(3).values.masterHue, 30);
}

TEST_F(AdvancedDialogTest, BalanceMarkerDragAndHotKeyReset) {
  float dragged = 0, afterReset = 1;
  int activeAfterRelease = 0;
  Run(1, [&](HWND d) {
    ui::PressButton(GetDlgItem(d, kBalance));
    // Carries out the pending painting of the newly opened page before the marker's position is
    // read.
    UpdateWindow(d);
    const POINT apex = Dialog().BalanceMarker(0);
    const BandGeometry& g = Dialog().Geometry();
    // Two pixels below the apex, so that the press falls inside the marker and not on its very
    // tip. It starts the drag that the moves after it depend on.
    SendMessageW(d, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(apex.x, apex.y + 2));
    // A move without the button changes nothing.
    SendMessageW(d, WM_MOUSEMOVE, 0, MAKELPARAM(apex.x + 20, apex.y + 2));
    EXPECT_FLOAT_EQ(Dialog().Values().values[9], 0.0f);
    // The target lies 40 pixels beyond the right end of the band. The value has to stop at 10.00
    // there, and the field of the row must already show it during the drag, before the button is
    // released.
    SendMessageW(d, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<int>(g.balBandRight) + 40, apex.y + 2));
    dragged = Dialog().Values().values[9];
    EXPECT_EQ(TextIn(d, kRowField[0]), "10.00");
    SendMessageW(d, WM_LBUTTONUP, 0, MAKELPARAM(apex.x, apex.y));
    activeAfterRelease = Dialog().ActiveRow();
    // Alt+S resets the page.
    ui::PressKey('S', ui::kAlt);
    // Lets the dialog handle the key before the value is read. afterReset starts at 1, so the 0
    // expected below can only come from the dialog.
    ui::Pump();
    afterReset = Dialog().Values().values[9];
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_FLOAT_EQ(dragged, 10.0f) << "stopped at the band's end";
  EXPECT_EQ(activeAfterRelease, -1);
  EXPECT_FLOAT_EQ(afterReset, 0.0f);
}

// The first click gives picture 0 and must change the preview, so the dialog opens on a picture
// other than 0. Three clicks give 0, 1 and 2. After WM_HELP the next button release is taken as
// the end of the help click and leaves the picture at 2.
TEST_F(AdvancedDialogTest, PreviewAndPicturesFollowThePage) {
  Use(ImagingModel({{"ColorSynk", 1}}));
  std::set<std::uint32_t> hsl, red, next;
  std::vector<int> pictures;
  Run(1, [&](HWND d) {
    hsl = Colours(GetDlgItem(d, kPreview));
    // The picture button steps through the three sample pictures; a help click does not count.
    HWND button = GetDlgItem(d, kPicture);
    for (int i = 0; i < 3; ++i) {
      SendMessageW(button, WM_LBUTTONUP, 0, 0);
      pictures.push_back(Dialog().Picture());
      if (i == 0) next = Colours(GetDlgItem(d, kPreview));
    }
    SendMessageW(button, WM_HELP, 0, 0);
    SendMessageW(button, WM_LBUTTONUP, 0, 0);
    pictures.push_back(Dialog().Picture());
    ui::PressButton(GetDlgItem(d, kBalance));
    // Position 1000 is 10.00, the end of the range. At this setting red is at 255 in the whole
    // picture, so a pixel with less that is not black would mean that the preview missed the
    // change.
    MoveSlider(d, kRowSlider[0], 1000);  // cyan-red: red full
    red = Colours(GetDlgItem(d, kPreview));
    ui::PressButton(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_GT(hsl.size(), 8u) << "the swatches are drawn";
  EXPECT_EQ(pictures, (std::vector<int>{0, 1, 2, 2}));
  EXPECT_NE(hsl, next) << "the pie chart after the swatches";
  EXPECT_TRUE(red.count(0)) << "black around the picture";
  for (std::uint32_t c : red)
    if (c != 0) {
      ASSERT_EQ((c >> 16) & 0xFF, 0xFFu) << std::hex << c << ": every colour of the picture with full red";
    }
}

// Goes the way a user does: the entry chosen in the tab's list opens the dialog, and the values
// arrive in the section. The action has to be registered before Choose, which returns only after
// the dialog has closed. A control that only one of the dialogs has tells which one opened.
TEST_F(AdvancedDialogTest, TheImagingTabOpensBothDialogs) {
  Use(ImagingModel({{"ColorUIType", 4}}));
  Open();
  bool advanced = false;
  ui::WhenModal([&](HWND d) {
    advanced = GetDlgItem(d, kHueField) != nullptr;
    Retype(d, kHueField, u"90");
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  Choose(kAdjust, 4);
  EXPECT_TRUE(advanced);
  COLOR_ADJUST_VALUES v{};
  ReadColorAdjustValues(m(), &v);
  EXPECT_EQ(v.masterHue, 90);

  // The second half changes to the grayscale mode first, then opens the simple dialog by entry 5.
  // The typed 150 is held to 100, and that is what gets stored.
  Choose(kColorMode, 2);
  bool simple = false;
  ui::WhenModal([&](HWND d) {
    simple = GetDlgItem(d, AdjustmentDlg::kBrightnessField) != nullptr;
    Retype(d, AdjustmentDlg::kBrightnessField, u"150");
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  Choose(kAdjust, 5);
  EXPECT_TRUE(simple);
  EXPECT_EQ(m()->grayscaleAdjust1, 100);
}

// Stored modes and channels are brought into a usable state on opening: modes 0 and 2 become 3,
// channel -1 becomes 0, and mode 1 with channel 3 is kept. A red hue of 5 survives with channel 1
// but is cleared with channel 0, where the master hue applies.
TEST_F(AdvancedDialogTest, StoredEntriesAsTheyOpen) {
  const struct {
    LONG mode, channel;
    float red;
    int openMode, openChannel;
    float openRed;
    bool hslShown;
    const char* why;
  } cases[] = {
      {3, 0, 5, 3, 0, 0, true, "the master channel clears the colour hues"},
      {3, 1, 5, 3, 1, 5, true, "a colour channel keeps them"},
      {2, 0, 0, 3, 0, 0, true, "mode 2 opens the HSL page"},
      {0, -1, 0, 3, 0, 0, true, "mode 0 and channel -1"},
      {1, 3, 0, 1, 3, 0, false, "colour balance"},
  };
  for (const auto& c : cases) {
    CColorAdjustList list;
    COLOR_ADJUST_ENTRY e;
    InitColorAdjustEntry(&e);
    e.values.masterHue = 30;
    e.values.values[0] = c.red;
    // All four entries get the same content, so entry 1, opened below, carries the row's mode,
    // channel and red hue.
    for (LONG n = 0; n < 4; ++n) list.InsertAfterCurrent(n, e.values, c.mode, c.channel, 2, e.bands);
    ASSERT_TRUE(SaveColorAdjustList(&pd, &list));
    // None of these starting values is expected in any row, apart from hsl in the balance row, so
    // a dialog that never opened would not pass.
    int mode = -1, channel = -1;
    float red = -1;
    bool hsl = false;
    Run(1, [&](HWND d) {
      mode = Dialog().Mode();
      channel = Dialog().Channel();
      red = Dialog().Values().values[0];
      hsl = IsWindowVisible(GetDlgItem(d, kHueSlider)) != 0;
      EXPECT_EQ(IsWindowVisible(GetDlgItem(d, kRowSlider[0])) != 0, !hsl) << "one page at a time";
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    EXPECT_EQ(mode, c.openMode) << c.why;
    EXPECT_EQ(channel, c.openChannel) << c.why;
    EXPECT_FLOAT_EQ(red, c.openRed) << c.why;
    EXPECT_EQ(hsl, c.hslShown) << c.why;
  }
}

// 0x0401 is Arabic, the right-to-left case for this dialog's own template.
TEST_F(AdvancedDialogTest, RightToLeftTemplate) {
  for (WORD language : {WORD(0x0409), WORD(0x0401)}) {
    pd.userLanguage = language;
    LONG_PTR ex = 0;
    Run(1, [&](HWND d) {
      ex = GetWindowLongPtrW(d, GWL_EXSTYLE);
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    EXPECT_EQ((ex & WS_EX_LAYOUTRTL) != 0, language == 0x0401) << std::hex << language;
  }
}
