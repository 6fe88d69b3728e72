// The quick settings' click cycles, as tables of (state before, what is allowed, state after).
#include <gtest/gtest.h>

#include <cstring>

#include "QuickSettings.h"

namespace {

using namespace quickprint;

// Zeroed settings, so a row sets just the fields it is about and everything else starts at 0.
MAIN_PRIVATE_DATA Blank() {
  MAIN_PRIVATE_DATA m;
  std::memset(&m, 0, sizeof m);
  return m;
}

TEST(QuickSettingsTest, OrientationTurnsThroughFourStatesUnlessItMayOnlySwap) {
  struct Case {
    short before;
    bool rotated;
    bool swapOnly;
    short after;
    bool rotatedAfter;
  };
  // The full cycle is 1, 2, 1 rotated, 2 rotated and back to plain 1. With swapOnly the value just
  // flips between 1 and 2, and a rotation left from before is cleared.
  const Case cases[] = {
      {1, false, false, 2, false}, {2, false, false, 1, true}, {1, true, false, 2, true},
      {2, true, false, 1, false},  {1, false, true, 2, false}, {2, true, true, 1, false},
      {1, true, true, 2, false},
  };
  for (const Case& c : cases) {
    MAIN_PRIVATE_DATA m = Blank();
    m.flags = c.rotated ? kRotated : 0;
    short o = c.before;
    CycleOrientation(&o, &m, c.swapOnly);
    EXPECT_EQ(o, c.after) << c.before << c.rotated << c.swapOnly;
    EXPECT_EQ((m.flags & kRotated) != 0, c.rotatedAfter) << c.before << c.rotated << c.swapOnly;
  }
}

TEST(QuickSettingsTest, ColourModeGoesToBlackAndWhiteFromAnyOtherMode) {
  const struct {
    // The bit 0x100 is carried through and the rest is the mode: 0x103 becomes 0x102 as 3 becomes
    // 2. Leaving mode 2 goes to 0 whatever came before it, so 1 turns to 2 and then to 0.
    WORD before, after;
  } cases[] = {{0, 2}, {1, 2}, {3, 2}, {2, 0}, {0x102, 0x100}, {0x103, 0x102}};
  for (const auto& c : cases) {
    MAIN_PRIVATE_DATA m = Blank();
    m.colorMode = c.before;
    CycleColorMode(&m);
    EXPECT_EQ(m.colorMode, c.after) << c.before;
  }
}

TEST(QuickSettingsTest, CollateTakesItsFirstChoiceThenItsFallback) {
  constexpr DWORD C = kCollate, R = kReverseOrder;
  struct Case {
    DWORD before;
    bool collateFree, reverseFree;
    DWORD after;
  };
  // With one choice free, its bit toggles and the other stays: R with collate free becomes R | C,
  // and C | R becomes R. With neither free the flags do not change.
  const Case cases[] = {
      {0, true, true, R},  {R, true, true, 0},  // both free: reverse only and neither alternate
      {0, true, false, C}, {R, true, false, R | C}, {C, true, false, 0}, {C | R, true, false, R},
      {0, false, true, R}, {C, false, true, C | R}, {C | R, false, true, C}, {R, false, true, 0},
      {0, false, false, 0}, {C | R, false, false, C | R},
  };
  for (const Case& c : cases) {
    MAIN_PRIVATE_DATA m = Blank();
    // 0x10000 lies outside the two collate bits and must survive every row.
    m.flags = c.before | 0x10000;
    const bool reverseChanged = CycleCollate(&m, c.collateFree, c.reverseFree);
    EXPECT_EQ(m.flags, c.after | 0x10000) << c.before << c.collateFree << c.reverseFree;
    // The return value reports a change of the reverse bit alone: C to 0 gives false, R to 0 gives
    // true.
    EXPECT_EQ(reverseChanged, ((c.before ^ c.after) & R) != 0) << c.before;
  }
}

TEST(QuickSettingsTest, DuplexCyclesAndStaysOnUnderItsLock) {
  struct Case {
    WORD onBit;
    bool on;
    WORD binding;
    bool locked;
    bool onAfter;
    WORD bindingAfter;
  };
  // A click goes from off to binding 2, then to 3, then off. Under the lock the off step is
  // skipped, so 3 returns to 2. The on bit is a parameter, 1 or 2, and both follow the same cycle.
  const Case cases[] = {
      {1, false, 0, false, true, 2},      {1, true, 2, false, true, 3},
      {1, true, 3, false, false, 3},      {1, true, 3, true, true, 2},  // locked: short edge to long edge
      {1, false, 0x4000, false, true, 0x4002},                          // the kept bits stay
      {2, false, 0, false, true, 2},      {2, true, 3, false, false, 3},
  };
  for (const Case& c : cases) {
    MAIN_PRIVATE_DATA m = Blank();
    m.duplexFlags = static_cast<WORD>(0x8 | (c.on ? c.onBit : 0));
    m.duplexBinding = c.binding;
    CycleDuplex(&m, c.onBit, c.locked);
    EXPECT_EQ((m.duplexFlags & c.onBit) != 0, c.onAfter) << c.binding << c.locked;
    EXPECT_EQ(m.duplexFlags & 0x8, 0x8);
    // The binding is compared just for rows that end with duplex on; when it ends off,
    // bindingAfter is not looked at.
    if (c.onAfter) {
      EXPECT_EQ(m.duplexBinding, c.bindingAfter) << c.binding << c.locked;
    }
  }
}

TEST(QuickSettingsTest, PagesPerSheetCyclesWithItsLayoutOrder) {
  struct Case {
    WORD before;
    bool locked;
    WORD after;
    bool orderBit;
  };
  // Unlocked the cycle is 1, 2, 4, 1; locked, 4 goes to 2 and so skips 1. Counts outside the
  // cycle, here 3 and 6, stay as they are, but their order bit is still set anew.
  const Case cases[] = {{1, false, 2, true},  {2, false, 4, false}, {4, false, 1, false},
                        {4, true, 2, true},   {3, false, 3, false}, {6, false, 6, true}};
  for (const Case& c : cases) {
    MAIN_PRIVATE_DATA m = Blank();
    m.pagesPerSheet = c.before;
    // The order bit 0x8 starts as the opposite of what is expected, so a row passes only if the
    // call writes it. Bit 0x1 is set in both starts and must stay.
    m.layoutFlags = c.orderBit ? 0x1 : 0x9;
    CyclePagesPerSheet(&m, c.locked);
    EXPECT_EQ(m.pagesPerSheet, c.after) << c.before << c.locked;
    EXPECT_EQ((m.layoutFlags & 0x8) != 0, c.orderBit) << c.before;
    EXPECT_EQ(m.layoutFlags & 0x1, 0x1u);
  }
}

TEST(QuickSettingsTest, LeanToneLevelsByModel) {
  struct Case {
    DWORD before;
    bool hide, levels;
    DWORD after;
  };
  // With levels a click switches between 0 and 2; 3 also goes to 0, and 1 is left alone. Without
  // levels it switches between 0 and 1 and leaves 2 alone. When hide is set nothing changes.
  const Case cases[] = {{0, false, true, 2}, {2, false, true, 0}, {3, false, true, 0}, {1, false, true, 1},
                        {0, false, false, 1}, {1, false, false, 0}, {2, false, false, 2},
                        {0, true, true, 0},  {3, true, false, 3}};
  for (const Case& c : cases) {
    MAIN_PRIVATE_DATA m = Blank();
    m.flags = (c.before << kLeanToneShift) | kCollate;
    EXPECT_EQ(CycleLeanTone(&m, c.hide, c.levels), c.after) << c.before << c.hide << c.levels;
    // Reads the level back from the flags, so the returned value and the stored one must agree.
    EXPECT_EQ(LeanToneLevel(&m), c.after);
    EXPECT_EQ(m.flags & ~kLeanToneMask, kCollate) << "other flags stay";
  }
}

TEST(QuickSettingsTest, LeanToneLevelFollowsItsCheckbox) {
  struct Case {
    DWORD before;
    bool checked, hide, levels;
    DWORD after;
  };
  // Unchecking gives 0. Checking from 0 gives 3 with levels, unlike the 2 of a click, and 1
  // without them; a level of 2 already set is kept. With hide set, a checked box gives 1 even
  // where levels exist, so 3 drops to 1.
  const Case cases[] = {{2, false, false, true, 0}, {0, true, false, true, 3}, {2, true, false, true, 2},
                        {0, true, false, false, 1}, {3, true, true, true, 1}, {1, false, true, false, 0}};
  for (const Case& c : cases) {
    MAIN_PRIVATE_DATA m = Blank();
    m.flags = (c.before << kLeanToneShift) | kRotated;
    EXPECT_EQ(FollowLeanToneCheckbox(&m, c.checked, c.hide, c.levels), c.after) << c.before << c.checked;
    EXPECT_EQ(LeanToneLevel(&m), c.after);
    EXPECT_EQ(m.flags & ~kLeanToneMask, kRotated);
  }
}

}  // namespace
