// The pictures of the quick settings for the states of their settings, as tables.
#include <gtest/gtest.h>

#include <cstring>

#include "QuickPictures.h"
#include "QuickSettings.h"

namespace {

using namespace quickprint;

// The memset clears every field, padding included, so a case starts from zero and its table row
// names only the values that matter.
MAIN_PRIVATE_DATA Blank() {
  MAIN_PRIVATE_DATA m;
  std::memset(&m, 0, sizeof m);
  return m;
}

// `line` is the `__LINE__` stored in a table row, so a failure inside a loop names the row that
// failed. Both checks are EXPECT, so a wrong id does not hide a wrong enabled state.
void ExpectPicture(QuickPicture got, WORD id, bool enabled, int line) {
  EXPECT_EQ(got.id, id) << "case at line " << line;
  EXPECT_EQ(got.enabled, enabled) << "case at line " << line;
}

TEST(QuickPicturesTest, OrientationByTurnAndPage) {
  struct Case {
    short orientation;
    bool rotated, page;
    WORD id;
    int line;
  };
  // Orientation 3 is neither portrait nor landscape and gets id 0, yet it still counts as enabled
  // because `page` is true. `page` doubles as the expected enabled state in the loop.
  const Case cases[] = {{1, false, true, 50100, __LINE__}, {2, false, true, 50102, __LINE__},
                        {1, true, true, 50104, __LINE__},  {2, true, false, 50107, __LINE__},
                        {3, false, true, 0, __LINE__}};
  for (const Case& c : cases) {
    MAIN_PRIVATE_DATA m = Blank();
    m.flags = c.rotated ? kRotated : 0;
    ExpectPicture(OrientationPicture(c.orientation, m, c.page), c.id, c.page, c.line);
  }
}

TEST(QuickPicturesTest, ColourByModeAndLocks) {
  struct Case {
    WORD mode;
    ColourPictureState s;
    WORD id;
    bool enabled;
    int line;
  };
  // Each state keeps its defaults except for the fields set below, so a row tests one cause at a
  // time.
  ColourPictureState plain, type7, monoModel, lockedMono, unlockedMono, covered;
  type7.printerType7 = true;
  monoModel.monochromeOnlyModel = true;
  lockedMono.monoLock = true;
  unlockedMono.monoLock = unlockedMono.guiUnlocked = true;
  covered.lockCoversColour = true;
  // With `monoLock` alone, mode 0 already shows 50177. Once `guiUnlocked` joins it the picture
  // follows the mode again, 50175 for 0 and 50177 for 2, but stays disabled.
  const Case cases[] = {
      {0, plain, 50174, true, __LINE__},        {2, plain, 50176, true, __LINE__},
      {3, plain, 50174, true, __LINE__},        {2, type7, 50175, false, __LINE__},
      {0, monoModel, 50177, false, __LINE__},   {0, lockedMono, 50177, false, __LINE__},
      {0, unlockedMono, 50175, false, __LINE__}, {2, unlockedMono, 50177, false, __LINE__},
      {0, covered, 50177, false, __LINE__},
  };
  for (const Case& c : cases) {
    MAIN_PRIVATE_DATA m = Blank();
    m.colorMode = c.mode;
    ExpectPicture(ColourPicture(m, c.s), c.id, c.enabled, c.line);
  }
}

TEST(QuickPicturesTest, CollateByItsTwoBits) {
  ExpectPicture(CollatePicture(true, true, true), 50168, true, __LINE__);
  ExpectPicture(CollatePicture(true, false, true), 50166, true, __LINE__);
  ExpectPicture(CollatePicture(false, true, true), 50172, true, __LINE__);
  ExpectPicture(CollatePicture(false, false, false), 50171, false, __LINE__);
}

TEST(QuickPicturesTest, DuplexByUnitAvailabilityLockAndBinding) {
  struct Case {
    WORD flags, binding;
    DuplexPictureState s;
    WORD id;
    bool enabled;
    int line;
  };
  DuplexPictureState plain, none, missing, locked, booklet, manualRo;
  // `modelHasDuplex` is the one field here that is switched off; the plain state counts on its
  // default being true.
  none.modelHasDuplex = false;
  missing.unitNotInstalled = true;
  locked.locked = true;
  booklet.booklet = true;
  manualRo.manualReadOnly = true;
  // The lock disables the picture only while duplex is off: 0x8 gives the disabled 50160, but 0x9
  // with binding 2 keeps the enabled 50164 of the plain state. Without bit 0x8 the picture is
  // disabled even when bit 0x1 is set. Binding 1 has no picture, so its id is 0.
  const Case cases[] = {
      {0x8, 0, plain, 50159, true, __LINE__},    {0x9, 3, plain, 50162, true, __LINE__},
      {0x9, 2, plain, 50164, true, __LINE__},    {0x9, 1, plain, 0, true, __LINE__},
      {0x9, 2, none, 0, false, __LINE__},        {0x9, 2, missing, 50161, false, __LINE__},
      {0x1, 2, plain, 50160, false, __LINE__},   {0x8, 0, locked, 50160, false, __LINE__},
      {0x9, 2, locked, 50164, true, __LINE__},   {0x9, 2, booklet, 50165, false, __LINE__},
      {0x9, 2, manualRo, 50160, false, __LINE__},
  };
  for (const Case& c : cases) {
    MAIN_PRIVATE_DATA m = Blank();
    m.duplexFlags = c.flags;
    m.duplexBinding = c.binding;
    ExpectPicture(DuplexPicture(m, c.s), c.id, c.enabled, c.line);
  }
}

TEST(QuickPicturesTest, PagesPerSheetAndLeanTone) {
  struct NupCase {
    WORD pages;
    bool booklet, locked;
    WORD id;
    bool enabled;
    int line;
  };
  // 3 pages falls back to the enabled picture of 1 page, 50153, while 6 pages gives the disabled
  // 50154. Under the lock 4 pages stays enabled and 1 page does not.
  const NupCase nup[] = {{1, false, false, 50153, true, __LINE__}, {2, false, false, 50155, true, __LINE__},
                         {4, false, true, 50157, true, __LINE__},  {3, false, false, 50153, true, __LINE__},
                         {6, false, false, 50154, false, __LINE__}, {1, false, true, 50154, false, __LINE__},
                         {2, true, false, 50156, false, __LINE__}};
  for (const NupCase& c : nup) {
    MAIN_PRIVATE_DATA m = Blank();
    m.pagesPerSheet = c.pages;
    ExpectPicture(PagesPerSheetPicture(m, true, c.booklet, c.locked), c.id, c.enabled, c.line);
  }
  struct LeanCase {
    DWORD level;
    bool available, locked;
    WORD id;
    bool enabled;
    int line;
  };
  const LeanCase lean[] = {{2, true, false, 50178, true, __LINE__}, {0, true, false, 50180, true, __LINE__},
                           {2, false, false, 50181, false, __LINE__}, {2, true, true, 50181, false, __LINE__}};
  for (const LeanCase& c : lean) {
    MAIN_PRIVATE_DATA m = Blank();
    // The level sits in `flags` from bit `kLeanToneShift` upwards. It is a DWORD, so the shift is
    // unsigned.
    m.flags = c.level << kLeanToneShift;
    ExpectPicture(LeanTonePicture(m, true, c.available, c.locked), c.id, c.enabled, c.line);
  }
}

}  // namespace
