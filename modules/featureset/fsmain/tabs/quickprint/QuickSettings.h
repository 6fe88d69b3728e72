// The one-click cycles of the Quick Print pictures: each click moves its setting one step along
// a fixed cycle in the job's main section (and the orientation of the public part). What the
// model, the setup block and the locks allow is worked out by the page and handed in.
#pragma once

#include "main_private_data.h"
#include "platform/types.h"

namespace quickprint {

// The main flags the cycles move.
inline constexpr DWORD kRotated = 0x4;         // portrait or landscape turned by 180 degrees
inline constexpr DWORD kReverseOrder = 0x8;
inline constexpr DWORD kCollate = 0x80;
inline constexpr DWORD kLeanToneShift = 20;    // bits 20-23: the LeanTone level
inline constexpr DWORD kLeanToneMask = 0xFu << kLeanToneShift;

// Orientation: with `swapOnly` (printer type 7, or a punch unit) portrait and landscape swap and
// the turn goes; otherwise portrait, landscape, portrait turned, landscape turned.
void CycleOrientation(short* dmOrientation, MAIN_PRIVATE_DATA* main, bool swapOnly);

// Colour mode: black and white (2) becomes colour (0), any other mode black and white; the
// other bits of the word stay.
void CycleColorMode(MAIN_PRIVATE_DATA* main);

// Collate and reverse order, with what may change now: `collateFree` for the collate bit,
// `reverseFree` for the reverse bit. True when the reverse bit changed (the caller then runs
// the collate rule).
bool CycleCollate(MAIN_PRIVATE_DATA* main, bool collateFree, bool reverseFree);

// Duplex on `onBit` (bit 1 on manual-duplex models, else bit 0): off, long edge, short edge,
// off. Under the duplex lock short edge goes on to long edge, never off.
void CycleDuplex(MAIN_PRIVATE_DATA* main, WORD onBit, bool locked);

// Pages per sheet: 1, 2, 4, 1; any other count stays. Under the N-up lock 4 goes on to 2.
// The layout-order bit follows the new count.
void CyclePagesPerSheet(MAIN_PRIVATE_DATA* main, bool locked);
// Bit 3 of the N-up flags: set for 2, 6 and 12 pages per sheet.
void ApplyLayoutOrder(MAIN_PRIVATE_DATA* main);

// LeanTone: with levels (`newLeanTone`) 0 goes to 2 and 2 or 3 to 0, 1 stays; without levels 0
// and 1 swap; on a model that hides LeanTone nothing changes. The new level; the checkbox
// state is (level != 0).
DWORD CycleLeanTone(MAIN_PRIVATE_DATA* main, bool hideLeanTone, bool newLeanTone);
// The level that follows the LeanTone checkbox (after a colour change): off gives 0; on gives 1
// on a model that hides LeanTone or has no levels, else 3 in place of 0 (a level set stays).
DWORD FollowLeanToneCheckbox(MAIN_PRIVATE_DATA* main, bool checked, bool hideLeanTone, bool newLeanTone);
inline DWORD LeanToneLevel(const MAIN_PRIVATE_DATA* main) { return (main->flags & kLeanToneMask) >> kLeanToneShift; }

}  // namespace quickprint
