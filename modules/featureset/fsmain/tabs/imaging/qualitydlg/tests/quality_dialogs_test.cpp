// The Imaging tab's quality and colour dialogs from the built templates, driven while they wait:
// what they show for the stored settings, how their rows close up, what clicks and typing do,
// and what OK and Cancel leave in the job.
#include <functional>
#include <string>

#include "CColorCorrectSettingDlg.h"
#include "ColorReproduceDlg.h"
#include "CorrectionDlg.h"
#include "DialogLayout.h"
#include "ICMSetting.h"
#include "LeanToneDlg.h"
#include "QUALITYCUSTOMDLG.h"
#include "imaging_fixture.h"
#include "platform/msgbox.h"
#include "platform/ui_driver.h"

using namespace imagingtest;
using qv::quality::TopOf;
using qv::platform::ClearShownMessageBoxes;
using qv::platform::ShownMessageBoxes;
namespace ui = qv::platform::ui;

namespace {

// An indeterminate button counts as unchecked here, because the comparison is with BST_CHECKED
// alone.
bool IsChecked(HWND d, int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; }
// IsWindowVisible also looks at the parents, so this answer means something only while the dialog
// itself is on screen. That is why the tests ask from inside the modal action.
bool Shown(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != 0; }
bool On(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != 0; }
// A failed ASSERT leaves Press but not its caller. The test is marked failed and the action runs
// on, so the dialog can still be ended by a later button.
void Press(HWND d, int id) { ASSERT_TRUE(ui::PressButton(GetDlgItem(d, id))) << "button " << id; }
// The height includes the window frame. The tests compare heights of the same dialog with each
// other, so the frame cancels out.
int HeightOf(HWND d) {
  RECT r{};
  GetWindowRect(d, &r);
  return r.bottom - r.top;
}
// Each UTF-16 unit is cut down to a char, which keeps plain ASCII intact. Use it for number boxes,
// not for translated text.
std::string TextIn(HWND d, int id) {
  const std::u16string t = ui::TextOf(GetDlgItem(d, id));
  return std::string(t.begin(), t.end());
}
// Types `text` into a box that was emptied first.
void TypeInto(HWND d, int id, const std::u16string& text) {
  // Clearing is a step of its own, so typing an empty string still tests something: what the
  // dialog does with an empty box.
  SetDlgItemTextW(d, id, u"");
  ui::TypeText(GetDlgItem(d, id), text);
}

// Builds an entry of mode 3, the number CustomQualityStoresWhatItShows expects in
// defaultResolutionSelector after OK. Fields that are not set here stay zero.
QUALITY_MODE_ENTRY Custom(LONG dpi, BYTE fast, BYTE refinement = 0, BYTE toner = 0) {
  QUALITY_MODE_ENTRY e{};
  e.mode = 3;
  e.resolution = dpi;
  e.fast = fast;
  e.refinement = refinement;
  e.tonerSaving = toner;
  return e;
}

// Takes the constraint tests' setup block and changes nothing but the output language code, so a
// difference between two runs comes from that code.
PRINTER_SETUP_BLOCK SetupFor(BYTE pdl) {
  PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
  s.pdlCode = pdl;
  return s;
}

}  // namespace

// Runs a dialog modally against the fixture's job. The action is queued first, and DoModal then
// blocks until that action presses a button that closes the dialog.
class QualityDialogTest : public ImagingTest {
 protected:
  void SetUp() override {
    ImagingTest::SetUp();
    // The list of shown boxes outlives a single dialog. Without this, a test that counts boxes
    // would also count those of an earlier test.
    ClearShownMessageBoxes();
  }
  void TearDown() override {
    // An action still waiting means its dialog never came up and the checks inside it never ran,
    // so the test would otherwise pass without testing. Count before the reset below, which would
    // hide the leftover from this check.
    EXPECT_EQ(ui::PendingModalActions(), 0) << "a dialog did not open";
    ui::ResetModalScript();
    ImagingTest::TearDown();
  }
  template <class Dlg>
  INT_PTR Run(Dlg& dialog, const ui::ModalAction& action) {
    // This must come before DoModal, which does not return until the dialog has ended.
    ui::WhenModal(action);
    // The monitor dialog's DoModal takes three arguments and the others take four. With if
    // constexpr the branch that does not fit the type is never compiled.
    if constexpr (std::is_same_v<Dlg, CColorCorrectSettingDlg>) {
      return dialog.DoModal(nullptr, m(), &collection);
    } else {
      return dialog.DoModal(nullptr, m(), &collection, nullptr);
    }
  }
  // Custom quality with these offered codes and enabled mask; `look` sees the waiting dialog,
  // which then ends with `button`.
  INT_PTR RunQuality(const QUALITY_MODE_ENTRY& e, std::vector<WORD> codes, WORD enabled,
                     const std::function<void(HWND)>& look, int button = IDOK) {
    // `codes` is a by-value parameter, so the array behind data() lives until the dialog has
    // closed.
    QUALITYCUSTOMDLG dialog(e, codes.data(), enabled, static_cast<int>(codes.size()));
    // Capturing by reference is sound because the action runs inside DoModal, before this function
    // returns.
    return Run(dialog, [&](HWND d) {
      look(d);
      Press(d, button);
    });
  }
};

// ---- custom quality ----

TEST_F(QualityDialogTest, CustomQualityRowsFollowTheOfferedCodes) {
  // The first run shows all four rows and supplies the reference measures. The later runs are
  // judged against them, so no pixel value is fixed in the test.
  int pitch = 0, okTop = 0, height = 0;
  RunQuality(Custom(600, 0), {0, 1, 2, 3}, 15, [&](HWND d) {
    pitch = TopOf(d, 1696) - TopOf(d, 1694);
    okTop = TopOf(d, IDOK);
    height = HeightOf(d);
    for (int id : {1694, 1696, 1695, 1704}) EXPECT_TRUE(Shown(d, id)) << id;
  });
  // With a pitch of zero the comparisons below could hold even if no row had moved.
  ASSERT_GT(pitch, 0);
  // Fine 1200 stays in the first row, 600 dpi comes up into the second, the rest closes up.
  RunQuality(Custom(600, 0), {0, 2}, 5, [&](HWND d) {
    // Codes 0 and 2 go with mask 5 (1 + 4). Button 1695 normally sits in the third row and must
    // now sit one pitch under 1694.
    EXPECT_EQ(TopOf(d, 1695), TopOf(d, 1694) + pitch);
    for (int id : {1696, 1704}) {
      EXPECT_FALSE(Shown(d, id)) << id;
      // Hidden rows must be disabled as well as invisible.
      EXPECT_FALSE(On(d, id)) << id;
    }
    // Two of the four rows are gone, so the OK button and the lower edge both rise by two pitches.
    EXPECT_EQ(TopOf(d, IDOK), okTop - 2 * pitch);
    EXPECT_EQ(HeightOf(d), height - 2 * pitch);
    EXPECT_TRUE(IsChecked(d, 1695));
  });
  RunQuality(Custom(600, 0), {0, 2, 3}, 13, [&](HWND d) {
    // Mask 13 is 1 + 4 + 8, so code 1 alone is missing. Button 1704 moves from the fourth row to
    // the third, two pitches below the first.
    EXPECT_EQ(TopOf(d, 1704), TopOf(d, 1694) + 2 * pitch);
    EXPECT_EQ(HeightOf(d), height - pitch);
  });
  // One code: the whole section goes and the dialog is shorter by it.
  RunQuality(Custom(600, 0), {2}, 4, [&](HWND d) {
    for (int id : {1701, 1714, 4123, 1694, 1696, 1695, 1704}) EXPECT_FALSE(Shown(d, id)) << id;
    // Hiding 1701 does not move it, so its position still marks where the resolution section
    // began.
    EXPECT_EQ(TopOf(d, 1702), TopOf(d, 1701)) << "the refinement section takes the resolution's place";
    // The section's heading and frame space go too, so the loss is more than the three row steps
    // between its four buttons.
    EXPECT_LT(HeightOf(d), height - 3 * pitch);
  });
}

TEST_F(QualityDialogTest, CustomQualityStoresWhatItShows) {
  // The bits of the mask follow the codes: bit 0 is 1694 (1200), bit 1 is 1696 (Fast), bit 2 is
  // 1695 (600) and bit 3 is 1704 (300). Mask 6 therefore disables 1200 and leaves Fast and 600,
  // while mask 9 leaves 1200 and 300.
  const struct {
    const char* what;
    QUALITY_MODE_ENTRY entry;
    WORD enabled;
    int click;  // 0: none
    // 0 means that none of the four buttons is checked, as with 720 dpi, which no button stands
    // for.
    int checked;
    DWORD dpi;
    BYTE fast;
  } cases[] = {
      {"600 dpi stands in for Fine under mask 6", Custom(1200, 0), 6, 0, 1695, 600, 0},
      {"Fine kept under mask 15", Custom(1200, 0), 15, 0, 1694, 1200, 0},
      {"Fast chosen", Custom(600, 0), 15, 1696, 1696, 600, 1},
      {"300 chosen", Custom(1200, 0), 15, 1704, 1704, 300, 0},
      {"mask 9 checks the enabled choice itself", Custom(300, 0), 9, 0, 1704, 300, 0},
      {"an unknown resolution is written back", Custom(720, 0), 15, 0, 0, 720, 0},
  };
  for (const auto& c : cases) {
    // These starting values match no case, so a field that OK fails to write shows up. Bit 0x100
    // has the opposite task: it must survive, so choosing Fast gives 0x101.
    m()->xResolution = m()->yResolution = 1;
    m()->qualityFlags = 0x100;
    m()->byte548 = 9;
    // -1 is neither a button nor CheckedOf's 0 for "none", so an action that did not run cannot
    // pass for the 720 dpi case.
    int checked = -1;
    EXPECT_EQ(RunQuality(c.entry, {0, 1, 2, 3}, c.enabled, [&](HWND d) {
                if (c.click != 0) Press(d, c.click);
                checked = qv::quality::CheckedOf(d, {1694, 1696, 1695, 1704});
              }), 1) << c.what;
    EXPECT_EQ(checked, c.checked) << c.what;
    EXPECT_EQ(m()->xResolution, c.dpi) << c.what;
    EXPECT_EQ(m()->yResolution, c.dpi) << c.what;
    EXPECT_EQ(m()->byte548, c.fast) << c.what;
    EXPECT_EQ(m()->qualityFlags, 0x100u | c.fast) << c.what;
    EXPECT_EQ(m()->defaultResolutionSelector, 3u) << c.what;
  }
}

TEST_F(QualityDialogTest, CustomQualityRefinement) {
  // A colour model printing in black and white offers the refinement.
  Use(ImagingModel());
  m()->colorMode = 2;
  // Starting from zero makes sure that bit 4, checked below, was set by this dialog.
  m()->flags = 0;
  RunQuality(Custom(600, 0, 0), {0, 2}, 5, [&](HWND d) {
    EXPECT_TRUE(On(d, 1697));
    EXPECT_TRUE(IsChecked(d, 1698));
    Press(d, 1697);
  });
  // The refinement is stored twice, as a byte and as bit 4 of the flags, and the two have to
  // agree.
  EXPECT_EQ(m()->byte549, 1);
  EXPECT_EQ(m()->flags & (1u << 4), 1u << 4);
  // ColorUIType 4 disables it; the stored choice shows and stays.
  Use(ImagingModel({{"ColorUIType", 4}}));
  m()->colorMode = 2;
  // The job says 0 and the entry says 1, so the 1 expected after OK can only have come from the
  // entry.
  m()->byte549 = 0;
  RunQuality(Custom(600, 0, 1), {0, 2}, 5, [&](HWND d) {
    EXPECT_FALSE(On(d, 1697));
    EXPECT_TRUE(IsChecked(d, 1697));
  });
  EXPECT_EQ(m()->byte549, 1);
  // XPS: the section is gone and the dialog closes over it.
  int height = 0;
  // Measures the height with the refinement section present, as the reference for the run under
  // output language 11.
  RunQuality(Custom(600, 0), {0, 2}, 5, [&](HWND d) { height = HeightOf(d); });
  Use(ImagingModel(), SetupFor(11));
  RunQuality(Custom(600, 0), {0, 2}, 5, [&](HWND d) {
    for (int id : {1702, 4124, 1697, 1698, 1713}) EXPECT_FALSE(Shown(d, id)) << id;
    EXPECT_LT(HeightOf(d), height);
  });
}

// The hidden toner rows carry the entry's level (0 Off, 1 On, 2 75 %, 3 50 %), Off on a
// ColorUIType 4 model of two levels; OK writes none of it.
TEST_F(QualityDialogTest, CustomQualityTonerRowsCarryTheEntrysLevel) {
  // The last two cases belong together. ColorUIType 4 turns level 1 into Off while there are two
  // levels, but with NewLeanTone level 3 still checks 1705.
  const struct {
    std::vector<std::pair<std::string_view, LONG>> keys;
    BYTE level;
    int checked;
  } cases[] = {
      {{{"NewLeanTone", 1}}, 2, 1706}, {{{"NewLeanTone", 1}}, 3, 1705},          {{}, 1, 1700},
      {{}, 0, 1699},                   {{{"ColorUIType", 4}}, 1, 1699}, {{{"ColorUIType", 4}, {"NewLeanTone", 1}}, 3, 1705},
  };
  for (const auto& c : cases) {
    Use(ImagingModel(c.keys), SetupFor(3));
    m()->colorMode = 2;
    const DWORD flags = m()->flags;
    const BYTE mode = m()->printModeByte;
    int checked = 0;
    RunQuality(Custom(600, 0, 0, c.level), {0, 2}, 5, [&](HWND d) {
      checked = qv::quality::CheckedOf(d, {1700, 1699, 1706, 1705});
      for (int id : {1700, 1699, 1706, 1705}) EXPECT_FALSE(Shown(d, id)) << id;
    });
    EXPECT_EQ(checked, c.checked) << int(c.level);
    // Bits 20 to 23 hold the toner level. They are compared alone because OK may change other
    // flags, such as refinement bit 4.
    EXPECT_EQ((m()->flags >> 20) & 0xF, (flags >> 20) & 0xF);
    EXPECT_EQ(m()->printModeByte, mode);
  }
}

TEST_F(QualityDialogTest, CustomQualityCancelWritesNothing) {
  m()->xResolution = m()->yResolution = 600;
  m()->byte549 = 0;
  // A copy of the whole block, compared byte by byte, catches a write to any field and not just to
  // those of this dialog.
  const MAIN_PRIVATE_DATA before = *m();
  // The click moves the choice from 600 to 1200 first, so Cancel has a change to throw away.
  EXPECT_EQ(RunQuality(Custom(600, 0, 0), {0, 1, 2, 3}, 15, [&](HWND d) { Press(d, 1694); }, IDCANCEL), 0);
  EXPECT_EQ(std::memcmp(&before, m(), sizeof before), 0);
  // A record claiming more codes than it can hold reads the eight it has.
  const WORD codes[8] = {0, 1, 2, 3, 0, 0, 0, 0};
  // The array must have eight elements, since that many are read when the count is too large. The
  // four trailing zeros repeat code 0 and add no bit, so the mask stays 1 + 2 + 4 + 8 = 15.
  QUALITYCUSTOMDLG dialog(Custom(600, 0), codes, 15, 40000);
  EXPECT_EQ(dialog.OfferedMask(), 15);
  // A null list offers nothing, whatever the count says.
  QUALITYCUSTOMDLG none(Custom(600, 0), nullptr, 15, 4);
  EXPECT_EQ(none.OfferedMask(), 0);
}

// ---- toner saving ----

TEST_F(QualityDialogTest, TonerSavingFourLevels) {
  Use(ImagingModel({{"NewLeanTone", 1}}), SetupFor(3));
  LeanToneDlg dialog(Custom(600, 0, 0, 3));
  Run(dialog, [&](HWND d) {
    // With four levels the On button 1700 gives way to 1706 and 1705, and the order from the top
    // is Off, 75 %, 50 %.
    EXPECT_FALSE(Shown(d, 1700));
    EXPECT_TRUE(Shown(d, 1706));
    EXPECT_TRUE(Shown(d, 1705));
    EXPECT_LT(TopOf(d, 1699), TopOf(d, 1706));
    EXPECT_LT(TopOf(d, 1706), TopOf(d, 1705));
    EXPECT_TRUE(IsChecked(d, 1705));
    EXPECT_TRUE(On(d, 1705));
    EXPECT_EQ(dialog.Picture(), 50124);
    Press(d, 1706);
    // Levels 2 and 3 share one picture, so the number stays the same here although the choice has
    // changed.
    EXPECT_EQ(dialog.Picture(), 50124);
    Press(d, 1699);
    EXPECT_EQ(dialog.Picture(), 50191);
    // Goes back to 50 % before OK, so the 3 expected below is the last click and not the one
    // before it.
    Press(d, 1705);
    Press(d, IDOK);
  });
  // The level lands both in bits 20 to 23 of the flags and in printModeByte.
  EXPECT_EQ((m()->flags >> 20) & 0xF, 3u);
  EXPECT_EQ(m()->printModeByte, 3);
  // Any other output language than 3 and 11 shows them disabled.
  Use(ImagingModel({{"NewLeanTone", 1}}), SetupFor(1));
  LeanToneDlg other(Custom(600, 0, 0, 2));
  Run(other, [&](HWND d) {
    // Disabled buttons still show the stored level, and OK writes it back unchanged.
    for (int id : {1699, 1706, 1705}) EXPECT_FALSE(On(d, id)) << id;
    EXPECT_TRUE(IsChecked(d, 1706));
    EXPECT_EQ(other.Picture(), 50109);
    Press(d, IDOK);
  });
  EXPECT_EQ(m()->printModeByte, 2);
  // Level 1 has no button among the four levels: none shows checked and OK keeps it.
  Use(ImagingModel({{"NewLeanTone", 1}}), SetupFor(3));
  LeanToneDlg on(Custom(600, 0, 0, 1));
  Run(on, [&](HWND d) {
    EXPECT_EQ(qv::quality::CheckedOf(d, {1699, 1706, 1705}), 0);
    Press(d, IDOK);
  });
  EXPECT_EQ(m()->printModeByte, 1);
}

TEST_F(QualityDialogTest, TonerSavingPicturesAndAvailability) {
  // A monochrome model can always use the setting in these cases. A colour model needs a
  // black-and-white job, colorMode 2. Where the setting is unavailable the picture is 50109
  // whatever the level.
  const struct {
    const char* what;
    bool colour;
    WORD colorMode;
    LONG colorUi;
    BYTE level;
    bool available;
    int checked;
    WORD picture;
  } cases[] = {
      {"monochrome, on", false, 0, 3, 1, true, 1700, 50121},
      {"monochrome, off", false, 0, 3, 0, true, 1699, 50122},
      {"colour job on a two-level colour model", true, 0, 3, 1, false, 1700, 50109},
      {"black-and-white job", true, 2, 3, 1, true, 1700, 50121},
      {"ColorUIType 4 keeps the stored level", true, 0, 4, 1, false, 1700, 50109},
      {"level 2 on two levels checks neither", true, 2, 3, 2, true, 0, 50121},
  };
  for (const auto& c : cases) {
    Use(ImagingModel({{"ColorPrinter", c.colour ? 1 : 0}, {"ColorUIType", c.colorUi}}));
    m()->colorMode = c.colorMode;
    // 7 is no level, so finding the entry's level afterwards proves that OK wrote it, including
    // level 0.
    m()->printModeByte = 7;
    LeanToneDlg dialog(Custom(600, 0, 0, c.level));
    Run(dialog, [&](HWND d) {
      EXPECT_EQ(On(d, 1700), c.available) << c.what;
      EXPECT_EQ(qv::quality::CheckedOf(d, {1700, 1699}), c.checked) << c.what;
      EXPECT_EQ(dialog.Picture(), c.picture) << c.what;
      Press(d, IDOK);
    });
    EXPECT_EQ(m()->printModeByte, c.level) << c.what;
  }
  // A monochrome model's level pictures are grey, the unavailable one too.
  Use(ImagingModel({{"ColorPrinter", 0}, {"NewLeanTone", 1}}), SetupFor(1));
  LeanToneDlg mono(Custom(600, 0, 0, 3));
  Run(mono, [&](HWND d) {
    EXPECT_EQ(mono.Picture(), 50123);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(m()->printModeByte, 0) << "Cancel wrote nothing";
}

// ---- colour correction ----

class CorrectionTest : public QualityDialogTest {
 protected:
  void Model(LONG colorUi, BYTE pdl = 0) { Use(ImagingModel({{"ColorUIType", colorUi}}), SetupFor(pdl)); }
  // Each call makes a new dialog, which reads its state from the job as the test has left it.
  INT_PTR RunCorrection(const std::function<void(HWND)>& look, int button = IDOK) {
    CorrectionDlg dialog;
    return Run(dialog, [&](HWND d) {
      look(d);
      Press(d, button);
    });
  }
};

TEST_F(CorrectionTest, AutomaticOpensAsNone) {
  Model(1);
  // The low four bits of colorCorrection hold the choice: 1 automatic, 2 none, 4 ink, 8 ICM.
  // Monitor is 0 together with colorAdjustOptions 1.
  m()->colorCorrection = 1;
  dm()->dmICMMethod = 2;
  RunCorrection([&](HWND d) {
    EXPECT_TRUE(IsChecked(d, 1687));
    // Checked while the dialog is still waiting: opening it is enough to turn 1 into 2 and to set
    // the ICM method to 1.
    EXPECT_EQ(m()->colorCorrection & 0xF, 2u);
    EXPECT_EQ(dm()->dmICMMethod, 1u);
    // 1826 opens the ICM settings, so it is of use only while ICM is the choice.
    EXPECT_FALSE(On(d, 1826));
    for (int id : {1686, 1006, 1828, 1829, 1830}) EXPECT_FALSE(Shown(d, id)) << id;
    // The rows from the top: None, ICM, Monitor, Ink.
    EXPECT_LT(TopOf(d, 1687), TopOf(d, 1691));
    EXPECT_LT(TopOf(d, 1691), TopOf(d, 1683));
    EXPECT_LT(TopOf(d, 1683), TopOf(d, 1682));
  });
  EXPECT_EQ(m()->colorCorrection & 0xF, 2u);
  EXPECT_EQ(dm()->dmICMIntent, 3u);
}

TEST_F(CorrectionTest, MonitorListByColorUiType) {
  // ColorUIType 2 offers sRGB only: a stored 3 becomes 1, "..." goes and the list widens.
  Model(2);
  m()->colorCorrection = 0;
  m()->colorAdjustOptions = 1;
  // word424 holds the profile. The values seen in this test are 1 for sRGB and 5 for NTSC, and 6
  // is "Custom...".
  m()->word424 = 3;
  RunCorrection([&](HWND d) {
    EXPECT_EQ(ui::ItemTexts(GetDlgItem(d, 1685)), std::vector<std::u16string>{u"sRGB (HDTV)"});
    EXPECT_TRUE(IsChecked(d, 1683));
    EXPECT_FALSE(Shown(d, 1693));
    EXPECT_FALSE(Shown(d, 1682));
  });
  EXPECT_EQ(m()->word424, 1);
  // ColorUIType 1: all six, "Custom..." enables "..." and another profile disables it again.
  Model(1);
  m()->colorCorrection = 0;
  m()->colorAdjustOptions = 1;
  m()->word424 = 1;
  RunCorrection([&](HWND d) {
    HWND list = GetDlgItem(d, 1685);
    EXPECT_EQ(ui::ItemTexts(list).size(), 6u);
    EXPECT_FALSE(On(d, 1693));
    EXPECT_TRUE(ui::SelectText(list, u"Custom..."));
    EXPECT_TRUE(On(d, 1693));
    EXPECT_TRUE(ui::SelectText(list, u"NTSC"));
    EXPECT_FALSE(On(d, 1693));
    // The ink row shows but PCL XL cannot use it.
    EXPECT_TRUE(Shown(d, 1682));
    EXPECT_FALSE(On(d, 1682));
  });
  // The last selection counts. "Custom..." was chosen in between and leaves no trace.
  EXPECT_EQ(m()->word424, 5);
  // Russian drops the list wider than the field.
  pd.userLanguage = 0x0419;
  RunCorrection([&](HWND d) { EXPECT_EQ(SendDlgItemMessageW(d, 1685, CB_GETDROPPEDWIDTH, 0, 0), 135); });
}

TEST_F(CorrectionTest, ReproductionFollowsTheChoiceOnColorUiType5) {
  // None stores reproduction 100 with ICM method 1, and ICM stores 21 with method 2.
  const struct {
    int click;
    WORD reproduction;
    DWORD method;
  } cases[] = {{1687, 100, 1}, {1691, 21, 2}};
  for (const auto& c : cases) {
    Model(5);
    // None is already the stored choice, so the first case presses a checked button, and the
    // reproduction must still go from 3 to 100.
    m()->colorCorrection = 2;
    m()->colorReproduction = 3;
    RunCorrection([&](HWND d) {
      for (int id : {1683, 1685, 1693, 1682, 1689}) EXPECT_FALSE(Shown(d, id)) << id;
      EXPECT_TRUE(Shown(d, 1687));
      EXPECT_TRUE(Shown(d, 1691));
      Press(d, c.click);
    });
    EXPECT_EQ(m()->colorReproduction, c.reproduction) << c.click;
    EXPECT_EQ(dm()->dmICMMethod, c.method) << c.click;
  }
}

TEST_F(CorrectionTest, BlackAndWhiteIcmJobBecomesAutomatic) {
  Model(1);
  m()->colorCorrection = 8;
  m()->colorMode = 2;
  dm()->dmICMMethod = 2;
  dm()->dmICMIntent = 1;
  RunCorrection([&](HWND d) {
    // Automatic has no visible row, so an ICM job in black and white ends with no button checked
    // instead of falling back to None.
    EXPECT_EQ(qv::quality::CheckedOf(d, {1686, 1691, 1687, 1683, 1682}), 0);
    EXPECT_FALSE(On(d, 1826)) << "nothing depends on an automatic choice";
    EXPECT_FALSE(On(d, 1685));
  });
  EXPECT_EQ(m()->colorCorrection & 0xF, 1u);
  // Leaving ICM also resets what belongs to it: the method goes from 2 to 1 and the intent from 1
  // to 3.
  EXPECT_EQ(dm()->dmICMMethod, 1u);
  EXPECT_EQ(dm()->dmICMIntent, 3u);
}

TEST_F(CorrectionTest, CancelPutsEverythingBack) {
  Model(5);
  // Opening alone already turns automatic into None, so Cancel must restore the values from before
  // the dialog opened, not those from before the first click.
  m()->colorCorrection = 1;
  m()->colorReproduction = 0;
  dm()->dmICMMethod = 2;
  dm()->dmICMIntent = 2;
  RunCorrection([&](HWND d) {
    Press(d, 1691);
    EXPECT_EQ(m()->colorReproduction, 21) << "clicks change the job at once";
    // The ICM settings opened from here are undone with the rest.
    ui::WhenModal([&](HWND icm) {
      Press(icm, 1830);
      Press(icm, IDOK);
    });
    Press(d, 1826);
    // The inner OK has really changed the job at this point. Without this check the restored 2
    // below would prove nothing about undoing it.
    EXPECT_EQ(dm()->dmICMIntent, 1u);
  }, IDCANCEL);
  EXPECT_EQ(m()->colorCorrection, 1u);
  EXPECT_EQ(m()->colorReproduction, 0);
  EXPECT_EQ(dm()->dmICMMethod, 2u);
  EXPECT_EQ(dm()->dmICMIntent, 2u);
}

TEST_F(CorrectionTest, SecurityLockDisablesTheChoices) {
  // Output language 3 can use the ink row, as InkRowOnOutputLanguage3 shows, so it is the lock
  // that disables that row here.
  Model(1, 3);
  setup()->lockFlags |= 1u << 18;
  m()->colorCorrection = 8;
  RunCorrection([&](HWND d) {
    for (int id : {1691, 1826, 1687, 1683, 1685, 1693, 1682, 1689}) EXPECT_FALSE(On(d, id)) << id;
    // The lock takes away the choice but not the display: the stored ICM row stays checked.
    EXPECT_TRUE(IsChecked(d, 1691));
  });
  EXPECT_EQ(dm()->dmICMMethod, 2u);
}

TEST_F(CorrectionTest, MoreOpensTheMonitorSettings) {
  Model(1);
  m()->colorCorrection = 0;
  m()->colorAdjustOptions = 1;
  m()->word424 = 6;
  RunCorrection([&](HWND d) {
    // Asserting before the inner action is queued keeps a failure tidy. Nothing is left waiting,
    // and RunCorrection still presses its button and ends the dialog.
    ASSERT_TRUE(On(d, 1693));
    ui::WhenModal([&](HWND monitor) {
      // Button 3 loads built-in set 1, so the job ends with known values instead of what it held
      // before.
      Press(monitor, 3);
      Press(monitor, IDOK);
    });
    Press(d, 1693);
  });
  // The low byte 0x31 is temperature index 3 in bits 4 to 7 and preset 1 in bits 0 to 3.
  EXPECT_EQ(m()->word616 & 0xFF, 0x31);
  EXPECT_EQ(m()->dword620[0], 640u);
}

TEST_F(CorrectionTest, InkRowOnOutputLanguage3) {
  const struct {
    LONG colorUi;
    size_t inks;
  } cases[] = {{1, 4}, {2, 2}};
  for (const auto& c : cases) {
    Model(c.colorUi, 3);
    m()->colorCorrection = 4;
    m()->word416 = 0x10;  // no ink set in bits 0-2: the first item is stored, the rest kept
    RunCorrection([&](HWND d) {
      EXPECT_TRUE(IsChecked(d, 1682)) << c.colorUi;
      EXPECT_TRUE(On(d, 1689)) << c.colorUi;
      EXPECT_EQ(ui::ItemTexts(GetDlgItem(d, 1689)).size(), c.inks) << c.colorUi;
      EXPECT_TRUE(ui::SelectText(GetDlgItem(d, 1689), u"SWOP Press"));
    });
    // "SWOP Press" is 2 in bits 0 to 2, and 0x10 lies outside them, so the result is 0x10 | 2 =
    // 0x12.
    EXPECT_EQ(m()->word416, 0x12) << c.colorUi;
  }
}

TEST_F(CorrectionTest, RightToLeftLanguagesGetTheMirroredTemplate) {
  Model(1);
  pd.userLanguage = 0x040D;
  CorrectionDlg hebrew;
  Run(hebrew, [&](HWND d) {
    // Finding a known control shows that the template was loaded with the same control numbers,
    // apart from the layout direction tested next.
    EXPECT_NE(GetDlgItem(d, 1691), nullptr);
    EXPECT_NE(GetWindowLongW(d, GWL_EXSTYLE) & WS_EX_LAYOUTRTL, 0);
    Press(d, IDCANCEL);
  });
  pd.userLanguage = 0x0412;
  CorrectionDlg korean;
  Run(korean, [&](HWND d) {
    EXPECT_NE(GetDlgItem(d, 1691), nullptr);
    EXPECT_EQ(GetWindowLongW(d, GWL_EXSTYLE) & WS_EX_LAYOUTRTL, 0);
    Press(d, IDCANCEL);
  });
}

// ---- monitor simulation ----

class MonitorTest : public QualityDialogTest {
 protected:
  // Puts a built-in set into the job in its stored form. Coordinates are thousandths in the order
  // red, green, blue with X before Y, and gamma is in tenths, so 22 is 2.2.
  void StoreSet(int preset) {
    const qv::quality::MonitorValues& v = qv::quality::BuiltInSet(preset);
    // 0x42 in the high byte is a marker that the dialog has to preserve. Set 1 with temperature
    // index 3 gives 0x4200 | 0x30 | 1 = 0x4231.
    m()->word616 = static_cast<WORD>(0x4200 | (v.temperature << 4) | preset);
    for (size_t i = 0; i < 6; ++i) m()->dword620[i] = static_cast<DWORD>(v.xy[i]);
    m()->dword620[6] = static_cast<DWORD>(v.gamma);
  }
  INT_PTR RunMonitor(const std::function<void(HWND, CColorCorrectSettingDlg&)>& look, int button = IDOK) {
    CColorCorrectSettingDlg dialog;
    return Run(dialog, [&](HWND d) {
      look(d, dialog);
      // With button 0 the caller's `look` has to close the dialog itself.
      if (button != 0) Press(d, button);
    });
  }
};

TEST_F(MonitorTest, TypedCoordinates) {
  // Point and comma are both taken as the decimal sign. Text that is fine so far, such as "1.", is
  // left as typed. "7" is cut to the limit of 1.000, and a stray letter makes the box be rewritten
  // with the language's own sign. An empty box keeps the stored 330.
  const struct {
    DWORD language;
    const char16_t* typed;
    const char* shown;  // the box afterwards
    int value;
  } cases[] = {
      {0x0409, u"0.33", "0.33", 330},  {0x0409, u".5", ".5", 500},     {0x0409, u"1.", "1.", 1000},
      {0x0407, u"0,33", "0,33", 330},  {0x0409, u"0,33", "0,33", 330}, {0x0409, u"7", "1.000", 1000},
      {0x0409, u"1", "1", 1000},       {0x0409, u"0.3x", "0.300", 300}, {0x0407, u"0.3x", "0,300", 300},
      {0x0409, u"", "", 330},
  };
  for (const auto& c : cases) {
    // Stored again for each case, so every one starts from red Y = 330.
    StoreSet(1);
    pd.userLanguage = c.language;
    std::string shown;
    RunMonitor([&](HWND d, CColorCorrectSettingDlg& dialog) {
      TypeInto(d, 1509, c.typed);
      shown = TextIn(d, 1509);
      EXPECT_EQ(dialog.Values().xy[1], c.value) << std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
      // The slider works in thousandths as well and has to follow the typed value.
      EXPECT_EQ(SendDlgItemMessageW(d, 1063, TBM_GETPOS, 0, 0), c.value);
    }, IDCANCEL);
    EXPECT_EQ(shown, c.shown);
  }
  EXPECT_EQ(m()->dword620[1], 330u) << "Cancel stored nothing";
}

TEST_F(MonitorTest, ResetThenOk) {
  StoreSet(2);
  m()->dword620[6] = 99;  // outside the slider: the box stays empty
  RunMonitor([&](HWND d, CColorCorrectSettingDlg& dialog) {
    EXPECT_EQ(TextIn(d, 1514), "");
    EXPECT_TRUE(IsChecked(d, 1599));
    EXPECT_EQ(TextIn(d, 1508), "0.620");
    Press(d, 3);
    EXPECT_TRUE(IsChecked(d, 1597));
    EXPECT_EQ(TextIn(d, 1510), "0.300");
    EXPECT_EQ(TextIn(d, 1514), "2.2");
    EXPECT_EQ(dialog.Preset(), 1);
  });
  // Set 2 became 0x31 in the low byte through the reset, while the high byte 0x42 was left alone.
  EXPECT_EQ(m()->word616, 0x4231);
  const DWORD expected[7] = {640, 330, 300, 600, 150, 60, 22};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(m()->dword620[i], expected[i]) << i;
}

TEST_F(MonitorTest, PresetFollowsTheValues) {
  StoreSet(2);
  RunMonitor([&](HWND d, CColorCorrectSettingDlg& dialog) {
    EXPECT_EQ(dialog.Preset(), 2);
    Press(d, 1597);
    // The coordinates still match set 2, but 1597 selects temperature index 3. That fits no
    // built-in set, and the preset becomes 5.
    EXPECT_EQ(dialog.Preset(), 5) << "the temperature is part of the match";
  });
  EXPECT_EQ(m()->word616 & 0xFF, 0x35);
  StoreSet(1);
  RunMonitor([&](HWND d, CColorCorrectSettingDlg& dialog) {
    // One thousandth away from the set's 0.640 is enough to lose the match, and typing the old
    // value back restores preset 1.
    TypeInto(d, 1508, u"0.641");
    EXPECT_EQ(dialog.Preset(), 5);
    TypeInto(d, 1508, u"0.640");
    EXPECT_EQ(dialog.Preset(), 1);
    // A slider writes its box.
    HWND slider = GetDlgItem(d, 1068);
    // TBM_SETPOS does not notify the parent, so the scroll message is sent by hand, with the
    // slider's handle in lParam as a real drag would have it.
    SendMessageW(slider, TBM_SETPOS, TRUE, 18);
    SendMessageW(d, WM_HSCROLL, SB_THUMBPOSITION, reinterpret_cast<LPARAM>(slider));
    EXPECT_EQ(TextIn(d, 1514), "1.8");
    EXPECT_EQ(dialog.Values().gamma, 18);
  });
  EXPECT_EQ(m()->dword620[6], 18u);
  EXPECT_EQ(m()->word616 & 0xF, 5u);
}

TEST_F(MonitorTest, PairOverTheLimitKeepsTheDialogOpen) {
  StoreSet(1);
  // The mask 0xFF0F clears bits 4 to 7 and keeps the preset and the high byte, then 7 goes into
  // the gap.
  m()->word616 = static_cast<WORD>((m()->word616 & 0xFF0F) | (7 << 4));  // a stored index no button has
  RunMonitor([&](HWND d, CColorCorrectSettingDlg&) {
    // Red becomes 0.700 + 0.330 = 1.030, over the limit of 1.000.
    TypeInto(d, 1508, u"0.700");
    TypeInto(d, 1511, u"0.9");  // green too, reported only once red fits
    Press(d, IDOK);
    // Two pairs are wrong but one box appears, as checking stops at the first bad pair. ASSERT is
    // used because the next lines index into the list.
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, u"Sum of XXX Point (X) and XXX Point (Y) may not exceed 1.000.");
    EXPECT_EQ(ShownMessageBoxes()[0].caption, u"Monitor Simulation (RGB) Settings");
    // The focus goes to the X box of the reported pair, ready for the correction.
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 1508));
    EXPECT_TRUE(IsWindow(d));
    // Red now fits with 0.640 + 0.330 = 0.970, so the next OK gets as far as green, at 0.300 +
    // 0.900 = 1.200.
    TypeInto(d, 1508, u"0.640");
    Press(d, IDOK);
    EXPECT_EQ(ShownMessageBoxes().size(), 2u);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 1510));
    // Green comes down to 0.900, and the OK that RunMonitor presses afterwards closes the dialog.
    TypeInto(d, 1511, u"0.6");
  });
  EXPECT_EQ(m()->dword620[3], 600u);
  EXPECT_EQ((m()->word616 >> 4) & 0xF, 7u) << "an index no button has is kept";
  EXPECT_EQ(m()->word616 >> 8, 0x42u);
}

// ---- colour reproduction ----

TEST_F(QualityDialogTest, ReproductionModes) {
  // 21 and 100 have no button of their own. They show as the first mode and are kept by OK. 12 is
  // the chart: with the newer modes its button is gone, so it opens on the first mode and is
  // stored as 0.
  const struct {
    const char* what;
    bool newModes;
    WORD stored;
    int click;
    int button;  // checked when the dialog opened
    // nullptr skips the check of the description.
    const char16_t* description;
    WORD afterOk;
  } cases[] = {
      {"21 shows the first mode and stays", false, 21, 0, 1518,
       u"Choose this mode in almost all cases for printing generic documents.", 21},
      {"100 with the newer modes", true, 100, 0, 1518, u"Mode to use the printer settings only.", 100},
      {"the chart is gone from the newer modes", true, 12, 0, 1518, u"Mode to use the printer settings only.", 0},
      {"line art chosen", true, 0, 1522, 1518, u"Mode to use the printer settings only.", 11},
      {"chart kept", false, 12, 0, 1523, nullptr, 12},
  };
  for (const auto& c : cases) {
    Use(ImagingModel({{"NewColorReproduct", c.newModes ? 1 : 0}}));
    m()->colorReproduction = c.stored;
    ColorReproduceDlg dialog;
    Run(dialog, [&](HWND d) {
      EXPECT_TRUE(IsChecked(d, c.button)) << c.what;
      EXPECT_EQ(Shown(d, 1523), !c.newModes) << c.what;
      if (c.description != nullptr) {
        EXPECT_EQ(ui::TextOf(GetDlgItem(d, 1850)), c.description) << c.what;
      }
      if (c.click != 0) Press(d, c.click);
      Press(d, IDOK);
    });
    EXPECT_EQ(m()->colorReproduction, c.afterOk) << c.what;
  }
  m()->colorReproduction = 3;
  ColorReproduceDlg cancelled;
  Run(cancelled, [&](HWND d) {
    Press(d, 1520);
    // The description follows the click at once, before OK.
    EXPECT_EQ(ui::TextOf(GetDlgItem(d, 1850)), u"Choose this mode to print black text and graphs in 4 color toner (CMYK).");
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(m()->colorReproduction, 3);
}

// ---- ICM ----

TEST_F(QualityDialogTest, IcmIntent) {
  // The stored intents are 1 for 1830, 2 for 1829 and 3 for 1828. Values without a button, here 0
  // and 4, open on 1828 and are stored as 3.
  const struct {
    DWORD stored;
    int checked, click;
    DWORD afterOk;
  } cases[] = {{4, 1828, 0, 3}, {0, 1828, 0, 3}, {2, 1829, 0, 2}, {3, 1828, 1830, 1}};
  for (const auto& c : cases) {
    dm()->dmICMIntent = c.stored;
    ICMSetting dialog;
    Run(dialog, [&](HWND d) {
      EXPECT_TRUE(IsChecked(d, c.checked)) << c.stored;
      if (c.click != 0) Press(d, c.click);
      Press(d, IDOK);
    });
    EXPECT_EQ(dm()->dmICMIntent, c.afterOk) << c.stored;
  }
  dm()->dmICMIntent = 2;
  ICMSetting cancelled;
  Run(cancelled, [&](HWND d) {
    Press(d, 1828);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(dm()->dmICMIntent, 2u);
}

TEST_F(QualityDialogTest, IcmRowsTwoLinesTallInRussian) {
  // Measured in English first, where both rows are one line tall.
  int height = 0, contrast = 0, saturation = 0;
  ICMSetting english;
  Run(english, [&](HWND d) {
    height = HeightOf(d);
    contrast = qv::quality::BottomOf(d, 1829) - TopOf(d, 1829);
    saturation = qv::quality::BottomOf(d, 1830) - TopOf(d, 1830);
    Press(d, IDCANCEL);
  });
  pd.userLanguage = 0x0419;
  ICMSetting russian;
  Run(russian, [&](HWND d) {
    // Contrast and saturation each gain one more line, so the dialog grows by exactly one old
    // height of each.
    EXPECT_EQ(HeightOf(d), height + contrast + saturation);
    EXPECT_EQ(qv::quality::BottomOf(d, 1829) - TopOf(d, 1829), 2 * contrast);
    // Row 1830 has to move down by the growth of 1829, or the two would overlap.
    EXPECT_GE(TopOf(d, 1830), qv::quality::BottomOf(d, 1829));
    Press(d, IDCANCEL);
  });
}

// ---- from the Imaging tab ----

TEST_F(QualityDialogTest, TheTabOpensItsDialogs) {
  Use(ImagingModel());
  // Selector 3 makes the custom entry the current one, and colour mode 2 is what makes toner
  // saving available on this colour model.
  m()->defaultResolutionSelector = 3;
  m()->colorMode = 2;
  StoreDefaults();
  Open();
  ui::WhenModal([&](HWND d) {
    EXPECT_TRUE(Shown(d, 1694));
    EXPECT_FALSE(Shown(d, 1696)) << "the record offers 1200 fine and 600";
    Press(d, 1694);
    Press(d, IDOK);
  });
  Click(kCustomQuality);
  EXPECT_EQ(m()->yResolution, 1200u);
  // The dialog's result has to reach the page's own entry as well as the job, since the next
  // dialog is opened from that entry.
  EXPECT_EQ(page->Mode(3).resolution, 1200);
  // Asserted before the action is queued, so a disabled button does not also leave an action
  // waiting for TearDown to report.
  ASSERT_TRUE(Enabled(kLeanTone));
  ui::WhenModal([&](HWND d) {
    Press(d, 1700);
    Press(d, IDOK);
  });
  Click(kLeanTone);
  EXPECT_EQ(m()->printModeByte, 1);
  EXPECT_EQ(page->Mode(3).tonerSaving, 1);
}
