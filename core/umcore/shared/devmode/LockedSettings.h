// What the administrator's locks pin while a profile is applied: the settings in force are
// taken before the profile comes in, and the ones under a lock that is on are put back into
// what the profile brought. Used wherever a profile is applied (the Quick Print page, the
// profile panel); the caller says which locks are in force.
#pragma once

#include <vector>

#include "main_private_data.h"
#include "platform/types.h"
#include "private_section.h"

namespace qv::devmode {

// Lock bits of the setup block's lock word that pin settings here.
inline constexpr DWORD kLockBlackWhite = 0x80;
inline constexpr DWORD kLockDuplex = 0x4000;
inline constexpr DWORD kLockNup = 0x8000;
inline constexpr DWORD kLockJobTab = 0x10000;
inline constexpr DWORD kLockLeanTone = 0x80000;

// The settings in force before a profile is applied: a copy of the main section and of the
// poster section (empty when there is none).
struct PinnableSettings {
  std::vector<BYTE> main;
  std::vector<BYTE> poster;
};

PinnableSettings KeepPinnable(const MAIN_PRIVATE_DATA* main, const PRIVATE_SECTION_HEADER* poster);

// Puts back into `main` (and `poster`, when both it and the kept copy exist) what the locks in
// `locks` pin, from `kept`. Always: the unlocked mark with its proof and the duplex memory (as 0
// or 1).
// - black-and-white: the colour mode;
// - duplex: the duplex bits and binding; with duplex now off the booklet word and value, with
//   duplex now on the poster fields and the collate, collate-forced and poster bits;
// - LeanTone: the quality-mode bits and the LeanTone level;
// - N-up kept at 1 page per sheet: the N-up fields, 1 page per sheet and collate;
// - N-up kept above 1: the N-up fields and collate, the page count only when the profile brought
//   1, the scaling, print size and zoom, the cover, insert and interleave fields and the poster
//   fields;
// - Job tab: the job name, storage and options.
// Nothing happens without `main` or with a kept copy shorter than the main section.
void PutBackPinned(MAIN_PRIVATE_DATA* main, PRIVATE_SECTION_HEADER* poster, const PinnableSettings& kept, DWORD locks);

}  // namespace qv::devmode
