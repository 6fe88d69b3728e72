// The Watermark Properties dialog's value rules: number boxes, arrows, units, dragging, the
// checks at OK and the palettes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "WMDialogRules.h"

namespace wd = qv::wm::dialog;
using F = wd::NumberField;
using K = wd::BoxOutcome;

// Each row gives a box's text, whether the focus is leaving it, and the stored value. Store takes
// the typed number, Rewrite puts a limit in its place, Restore brings the stored value back and
// Nothing leaves things as they are. So "400" for a size becomes 300, while "1x" returns to 150.
TEST(WatermarkDialogRules, NumberBoxTexts) {
  struct Case {
    F field;
    std::wstring text;
    bool leaving;
    LONG stored;
    K::Kind kind;
    LONG value;
  } cases[] = {
      {F::Size, L"0", false, 150, K::Rewrite, 1},
      {F::Size, L"400", false, 150, K::Rewrite, 300},
      {F::Size, L"", true, 150, K::Restore, 150},       // emptied and left: the stored size back
      {F::Size, L"", false, 150, K::Nothing, 0},        // emptied while typing: accepted for now
      {F::Size, L"12", true, 150, K::Nothing, 0},
      {F::Size, L"12", false, 150, K::Store, 12},
      {F::Size, L"150", false, 150, K::Nothing, 150},
      {F::Size, L"1x", false, 150, K::Restore, 150},    // number-only box
      {F::Size, L"-5", false, 150, K::Restore, 150},
      {F::Count, L"25", false, 3, K::Rewrite, 20},
      {F::PosX, L"-160", false, 0, K::Rewrite, -150},
      {F::PosX, L"-12", false, 0, K::Store, -12},
      {F::PosY, L"1-2", false, 7, K::Restore, 7},
      {F::PosY, L"12.5", false, 7, K::Store, 12},       // the integer part
      {F::PosY, L"12,5", false, 7, K::Store, 12},       // either decimal sign
      {F::Angle, L"1.2.3", false, 30, K::Restore, 30},
      {F::Angle, L"99999999999", false, 30, K::Rewrite, 360},
      {F::Spacing, L"300", false, 0, K::Rewrite, 200},  // tenths of an inch
  };
  for (const auto& c : cases) {
    const K o = wd::CheckNumberBox(c.field, c.text, c.leaving, c.stored, false);
    EXPECT_EQ(o.kind, c.kind) << static_cast<int>(c.field) << " '" << std::string(c.text.begin(), c.text.end()) << "'";
    // The value has no meaning for Nothing, so the rows of that kind may carry 0 or the stored
    // number.
    if (c.kind != K::Nothing) {
      EXPECT_EQ(o.value, c.value) << std::string(c.text.begin(), c.text.end());
    }
  }
  // The last argument selects millimetres. The same "300" that was cut to 200 tenths of an inch is
  // accepted as it stands.
  EXPECT_EQ(wd::CheckNumberBox(F::Spacing, L"300", false, 0, true).kind, K::Store);
}

// Spacing is kept in millimetres, and one tenth of an inch is 2.54 of them. Truncating on the way
// in and rounding on the way out lets a typed 20 survive: 20 becomes 50, and 50 is shown as 20
// again. With the flag true both directions pass the number through.
TEST(WatermarkDialogRules, SpacingUnits) {
  EXPECT_EQ(wd::SpacingFromDisplay(20, false), 50);  // 50.8 truncated
  EXPECT_EQ(wd::SpacingToDisplay(50, false), 20);    // 19.7 + 0.5 truncated
  EXPECT_EQ(wd::SpacingToDisplay(50, true), 50);
  EXPECT_EQ(wd::SpacingFromDisplay(50, true), 50);
  EXPECT_EQ(wd::SpacingToDisplay(508, false), 200);
}

// A negative delta raises the value and a positive one lowers it. Steps of five bring uneven
// values onto multiples of five, so a size of 152 goes to 160 while 150 goes to 155. Results stop
// at the field's limits: an angle of 358 ends at 360 and does not wrap.
TEST(WatermarkDialogRules, ArrowSteps) {
  struct Case {
    F field;
    LONG stored, delta, result;
  } cases[] = {
      {F::Size, 150, -1, 151},   {F::Size, 152, -5, 160}, {F::Size, 150, -5, 155},  {F::Size, 150, 1, 149},
      {F::Size, 300, -1, 300},   {F::Size, 1, 5, 1},      {F::Size, 143, -20, 160},  // other steps: nearest ten
      {F::PosX, -10, 5, -15},    {F::PosX, -12, 5, -20},  {F::PosX, 150, -1, 150},
      {F::Angle, 358, -5, 360},  {F::Count, 3, -5, 8},    {F::Count, 20, -1, 20},
      {F::Spacing, 23, -5, 25},  // 23 snaps to 20 first, then the step
  };
  for (const auto& c : cases)
    EXPECT_EQ(wd::StepValue(c.field, c.stored, c.delta, true), c.result)
        << static_cast<int>(c.field) << " " << c.stored << " " << c.delta;
}

TEST(WatermarkDialogRules, DraggingStopsAtTheLastAcceptedPlace) {
  LONG x = 0, y = 0;
  // The mouse distance counts as a percentage of the cell: 40 of 80 pixels adds 50 to 100, and -20
  // of 100 gives -20.
  EXPECT_TRUE(wd::DragMove(100, 0, 40, -20, 80, 100, &x, &y));
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, -20);
  // 41 pixels would be 51 percent and give 151, so the call answers false and leaves both outputs
  // at the last accepted place.
  EXPECT_FALSE(wd::DragMove(100, 0, 41, -20, 80, 100, &x, &y));  // past 150: refused, kept
  EXPECT_EQ(x, 150);
  EXPECT_TRUE(wd::DragMove(10, 20, 30, 30, 0, 0, &x, &y));        // no cell size yet
  EXPECT_EQ(x, 10);

  // All drags but the last two start or end beside this point, where the angle is the arctangent
  // of height over width, truncated. From (150,100), at 0 degrees, to (101,150) is 50 over 1, or
  // 88.8, hence 88; to (101,0) it is 100 over 1, or 89.4, hence 89.
  const POINT centre{100, 100};
  // A quarter turn clockwise on screen (right of the centre to below it) is -90 degrees.
  EXPECT_EQ(wd::DragAngle(90, centre, POINT{150, 100}, POINT{101, 150}), 90 - 88);
  // Up to just right of straight above: -89 on screen, so the text turns 89 more.
  EXPECT_EQ(wd::DragAngle(10, centre, POINT{150, 100}, POINT{101, 0}), 99);
  // 350 plus 89 is 439, less 360 leaves 79.
  EXPECT_EQ(wd::DragAngle(350, centre, POINT{150, 100}, POINT{101, 0}), 79);    // wraps past 360
  EXPECT_EQ(wd::DragAngle(10, centre, POINT{150, 100}, POINT{50, 100}), 190);   // to the left: 180 - a
  // The pointer does move 30 pixels down here, but with an unchanged x the angle is left as it
  // was.
  EXPECT_EQ(wd::DragAngle(45, centre, POINT{150, 100}, POINT{150, 130}), 45);   // no sideways move
  EXPECT_EQ(wd::DragAngle(45, centre, POINT{150, 100}, POINT{100, 100}), 45);   // on the centre
}

// The name is checked before the text, so with both blank the name's message 1816 is the one
// returned. Spaces alone count as blank, but spaces around other characters do not.
TEST(WatermarkDialogRules, OkRefusesBlankNamesAndTexts) {
  EXPECT_EQ(wd::RefuseOk(L"   ", L"Text"), 1816u);
  EXPECT_EQ(wd::RefuseOk(L"", L""), 1816u);
  EXPECT_EQ(wd::RefuseOk(L"Mine", L""), 1817u);
  EXPECT_EQ(wd::RefuseOk(L"Mine", L"  "), 1817u);
  EXPECT_EQ(wd::RefuseOk(L"Mine", L" x "), 0u);
}

TEST(WatermarkDialogRules, Palettes) {
  const auto colour = wd::Palette(true, 0x123456);
  ASSERT_EQ(colour.size(), 9u);
  // A COLORREF holds red in its lowest byte, so this value is pure red.
  EXPECT_EQ(colour[2].color, 0x0000FFu);
  EXPECT_EQ(colour.back().nameId, wd::kCustomColorName);
  EXPECT_EQ(colour.back().color, 0x123456u);
  const auto grey = wd::Palette(false, 0);
  ASSERT_EQ(grey.size(), 10u);
  struct Case {
    UINT id;
    COLORREF color;
  } greys[] = {{1900, 0xE6E6E6}, {1901, 0xCCCCCC}, {1904, 0x808080}, {wd::kDefaultGreyName, 0x4D4D4D}, {1909, 0}};
  // Looked up by name id, so the test does not depend on the order of the greys.
  for (const auto& g : greys) {
    const auto it = std::find_if(grey.begin(), grey.end(), [&](const wd::PaletteEntry& e) { return e.nameId == g.id; });
    ASSERT_NE(it, grey.end()) << g.id;
    EXPECT_EQ(it->color, g.color) << g.id;
  }
  EXPECT_EQ(wd::Styles()[3].value, 6u);
  // The hidden effect list: "None" first, for the value new records carry.
  std::vector<std::pair<UINT, DWORD>> effects;
  // Copied into pairs so that one comparison covers ids, values and order together.
  for (const auto& e : wd::Effects()) effects.emplace_back(e.nameId, e.value);
  EXPECT_EQ(effects, (std::vector<std::pair<UINT, DWORD>>{{1891, 2}, {1892, 0}, {1893, 1}}));
}

TEST(WatermarkDialogRules, MonochromeUnderTheLock) {
  struct Case {
    DWORD type;
    DWORD correction;
    WORD reproduction;
    WORD flags;
    DWORD correctionAfter;
    DWORD adjustAfter;
    WORD reproductionAfter;
    WORD flagsAfter;
    const char* why;
  } cases[] = {
      {4, 0x8 | 0x4, 21, 0x1818, 0x1, 0, 0, 0, "the colour correction falls back and 21 goes with it"},
      {6, 0x8, 100, 0xFFFF, 0x1, 0, 0, 0xE7E7, "100 goes too"},
      {3, 0x8, 21, 0, 0x1, 0, 21, 0, "other types keep the reproduction"},
      {5, 0x8, 21, 0x1818, 0x1, 0, 0, 0x1010, "type 5 keeps 0x10 and 0x1000"},
      {4, 0x2, 21, 0x0808, 0x2, 1, 21, 0, "no colour correction: nothing of it changes"},
  };
  // Every row starts from mode 0xF1 and must reach 0xF2, with the upper bits kept. The flag rows
  // show which bits go: 0xFFFF becomes 0xE7E7 for type 6, losing 0x1818, while type 5 loses only
  // 0x0808. The last row shows that the flags are cleared even when the correction, its options
  // and the reproduction stay.
  for (const Case& c : cases) {
    MAIN_PRIVATE_DATA m{};
    m.colorMode = 0xF1;
    m.colorCorrection = c.correction;
    m.colorAdjustOptions = 1;
    m.colorReproduction = c.reproduction;
    m.colorModeFlags = c.flags;
    wd::ForceMonochrome(&m, c.type);
    EXPECT_EQ(m.colorMode, 0xF2) << c.why;
    EXPECT_EQ(m.colorCorrection, c.correctionAfter) << c.why;
    EXPECT_EQ(m.colorAdjustOptions, c.adjustAfter) << c.why;
    EXPECT_EQ(m.colorReproduction, c.reproductionAfter) << c.why;
    EXPECT_EQ(m.colorModeFlags, c.flagsAfter) << std::hex << c.why;
  }
  wd::ForceMonochrome(nullptr, 4);  // no section: nothing, no fault
}
