/*
 * Moves packed print settings one step per click, working straight on the caller's main section.
 * The cycle functions read the current value out of its word, choose the next step and write back
 * the bits of that setting, so neighbouring bits in the same word survive. A lock is handled by
 * taking a second step past the forbidden state, which is why the state before the click is read
 * first. Nothing is remembered between calls: the next step follows from the stored bits and the
 * arguments alone.
 */
#include "QuickSettings.h"

namespace quickprint {

namespace {
constexpr short kPortrait = 1;
constexpr short kLandscape = 2;
constexpr WORD kModeBits = 0x7;
constexpr WORD kBlackWhite = 2;
constexpr WORD kBindingBits = 0x3FFF;
constexpr WORD kLongEdge = 2;
constexpr WORD kShortEdge = 3;
constexpr DWORD kLayoutOrder = 0x8;

void SetLevel(MAIN_PRIVATE_DATA* main, DWORD level) {
  // The second mask cuts a level above 15, so it can't spill into the flags above bit 23. Level 3
  // is stored as 0x300000.
  main->flags = (main->flags & ~kLeanToneMask) | ((level << kLeanToneShift) & kLeanToneMask);
}

// The top two bits of the binding word are carried over: 0x4002 becomes 0x4003. Switching off
// leaves the binding as it was, but the next switch-on starts at long edge again.
void DuplexStep(MAIN_PRIVATE_DATA* main, WORD onBit) {
  const WORD binding = main->duplexBinding & kBindingBits;
  const WORD kept = main->duplexBinding & static_cast<WORD>(~kBindingBits);
  if ((main->duplexFlags & onBit) == 0) {
    main->duplexFlags |= onBit;
    main->duplexBinding = kept | kLongEdge;
  } else if (binding == kLongEdge) {
    main->duplexBinding = kept | kShortEdge;
  } else {
    main->duplexFlags &= static_cast<WORD>(~onBit);
  }
}

void PagesStep(MAIN_PRIVATE_DATA* main) {
  switch (main->pagesPerSheet) {
    case 1: main->pagesPerSheet = 2; break;
    case 2: main->pagesPerSheet = 4; break;
    case 4: main->pagesPerSheet = 1; break;
    default: break;
  }
}
}  // namespace

void CycleOrientation(short* dmOrientation, MAIN_PRIVATE_DATA* main, bool swapOnly) {
  const bool rotated = (main->flags & kRotated) != 0;
  if (swapOnly) {
    main->flags &= ~kRotated;
    *dmOrientation = *dmOrientation == kPortrait ? kLandscape : kPortrait;
    return;
  }
  // Leaving portrait keeps the turn; it flips only on the way back from landscape, which gives
  // four states from two fields.
  if (*dmOrientation == kPortrait) {
    *dmOrientation = kLandscape;
  } else if (!rotated) {
    *dmOrientation = kPortrait;
    main->flags |= kRotated;
  } else {
    *dmOrientation = kPortrait;
    main->flags &= ~kRotated;
  }
}

void CycleColorMode(MAIN_PRIVATE_DATA* main) {
  // Only the low three bits decide: 0x12 counts as black and white and becomes 0x10.
  const WORD mode = (main->colorMode & kModeBits) == kBlackWhite ? 0 : kBlackWhite;
  main->colorMode = static_cast<WORD>((main->colorMode & ~kModeBits) | mode);
}

bool CycleCollate(MAIN_PRIVATE_DATA* main, bool collateFree, bool reverseFree) {
  // With collate off the reverse bit is tried first, with collate on the collate bit; the
  // other one is the fallback, and when neither may change the click changes nothing.
  const bool reverseFirst = (main->flags & kCollate) == 0;
  // At most one of the two results is true, so a click flips one bit or none.
  const bool takeReverse = reverseFirst ? reverseFree : !collateFree && reverseFree;
  const bool takeCollate = reverseFirst ? !reverseFree && collateFree : collateFree;
  if (takeReverse) main->flags ^= kReverseOrder;
  if (takeCollate) main->flags ^= kCollate;
  return takeReverse;
}

void CycleDuplex(MAIN_PRIVATE_DATA* main, WORD onBit, bool locked) {
  const bool shortEdgeOn = (main->duplexFlags & onBit) != 0 && (main->duplexBinding & kBindingBits) == kShortEdge;
  DuplexStep(main, onBit);
  // From short edge the first step lands on off and the second on long edge.
  if (locked && shortEdgeOn) DuplexStep(main, onBit);
}

void ApplyLayoutOrder(MAIN_PRIVATE_DATA* main) {
  const WORD n = main->pagesPerSheet;
  if (n == 2 || n == 6 || n == 12) {
    main->layoutFlags |= kLayoutOrder;
  } else {
    main->layoutFlags &= ~kLayoutOrder;
  }
}

void CyclePagesPerSheet(MAIN_PRIVATE_DATA* main, bool locked) {
  const bool four = main->pagesPerSheet == 4;
  PagesStep(main);
  // 4 goes to 1 and then to 2. The order bit is set afterwards, from the final count.
  if (locked && four) PagesStep(main);
  ApplyLayoutOrder(main);
}

DWORD CycleLeanTone(MAIN_PRIVATE_DATA* main, bool hideLeanTone, bool newLeanTone) {
  DWORD level = LeanToneLevel(main);
  if (!hideLeanTone) {
    if (newLeanTone) {
      if (level == 0) {
        level = 2;
      } else if (level == 2 || level == 3) {
        level = 0;
      }
    } else if (level <= 1) {
      // Without levels, a stored level of 2 or more stays as it is.
      level = level == 0 ? 1 : 0;
    }
  }
  SetLevel(main, level);
  return level;
}

DWORD FollowLeanToneCheckbox(MAIN_PRIVATE_DATA* main, bool checked, bool hideLeanTone, bool newLeanTone) {
  DWORD level = LeanToneLevel(main);
  if (!checked) {
    level = 0;
  } else if (hideLeanTone || !newLeanTone) {
    // This also replaces a stored 2 or 3 by 1.
    level = 1;
  } else if (level == 0) {
    level = 3;
  }
  SetLevel(main, level);
  return level;
}

}  // namespace quickprint
