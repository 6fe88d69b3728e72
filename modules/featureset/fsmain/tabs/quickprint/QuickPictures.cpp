/*
 * Maps each setting's state to a picture id and an enabled mark, without changing the state. Ids
 * come in pairs, the greyed picture one above the enabled one. Conditions that rule a setting out
 * are tested first and return a fixed greyed picture; the rest choose a base id and let the page
 * state pick from the pair.
 */
#include "QuickPictures.h"

#include "QuickSettings.h"

namespace quickprint {

namespace {
// The enabled picture, or the greyed one that follows it.
QuickPicture Pair(WORD id, bool enabled) { return {static_cast<WORD>(enabled ? id : id + 1), enabled}; }
// Takes the greyed picture's own id; nothing is added.
QuickPicture Greyed(WORD id) { return {id, false}; }
}  // namespace

QuickPicture OrientationPicture(short dmOrientation, const MAIN_PRIVATE_DATA& main, bool pageEnabled) {
  const bool rotated = (main.flags & kRotated) != 0;
  if (dmOrientation == 1) return Pair(rotated ? 50104 : 50100, pageEnabled);
  if (dmOrientation == 2) return Pair(rotated ? 50106 : 50102, pageEnabled);
  return {0, pageEnabled};
}

QuickPicture ColourPicture(const MAIN_PRIVATE_DATA& main, const ColourPictureState& s) {
  if (s.printerType7) return Greyed(50175);
  if (s.monochromeOnlyModel || (s.monoLock && !s.guiUnlocked) || s.lockCoversColour) return Greyed(50177);
  const WORD base = (main.colorMode & 0x7) == 2 ? 50176 : 50174;
  // Unlike the locks above, this still shows the chosen mode, greyed: base 50176 gives 50177.
  if (s.monoLock && s.guiUnlocked) return Pair(base, false);
  return Pair(base, s.pageEnabled);
}

// Collate with reverse order, not enabled, gives 50168 + 1 = 50169.
QuickPicture CollatePicture(bool collate, bool shownReverse, bool enabled) {
  WORD id = 50170;
  if (collate && shownReverse) {
    id = 50168;
  } else if (collate) {
    id = 50166;
  } else if (shownReverse) {
    id = 50172;
  }
  return Pair(id, enabled);
}

QuickPicture DuplexPicture(const MAIN_PRIVATE_DATA& main, const DuplexPictureState& s) {
  if (!s.modelHasDuplex) return {};
  if (s.unitNotInstalled) return Greyed(50161);
  const bool available = (main.duplexFlags & 0x8) != 0;
  const bool on = (main.duplexFlags & s.onBit) != 0;
  // A locked duplex that is on passes, so its binding still shows.
  if (!available || s.manualReadOnly || (s.locked && !on)) return Greyed(50160);
  const bool enabled = s.pageEnabled && !s.booklet;
  if (!on) return Pair(50159, enabled);
  switch (main.duplexBinding & 0x3FFF) {
    case 3: return Pair(50162, enabled);
    case 2: return Pair(50164, enabled);
    // Any other binding draws nothing.
    default: return {0, enabled};
  }
}

QuickPicture PagesPerSheetPicture(const MAIN_PRIVATE_DATA& main, bool pageEnabled, bool booklet, bool locked) {
  const WORD n = main.pagesPerSheet;
  if (n > 4 || (n == 1 && locked)) return Greyed(50154);
  const bool enabled = pageEnabled && !booklet;
  if (n == 2) return Pair(50155, enabled);
  if (n == 4) return Pair(50157, enabled);
  // Reached by 0 and 3 as well as an unlocked 1.
  return Pair(50153, enabled);
}

QuickPicture LeanTonePicture(const MAIN_PRIVATE_DATA& main, bool pageEnabled, bool available, bool locked) {
  if (!available || locked) return Greyed(50181);
  return Pair(LeanToneLevel(&main) != 0 ? 50178 : 50180, pageEnabled);
}

}  // namespace quickprint
