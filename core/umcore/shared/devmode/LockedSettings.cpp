/*
 * Restores locked settings after a profile has overwritten them. KeepPinnable must run before the
 * profile is written, as it copies the bytes; PutBackPinned runs afterwards and picks field tables
 * by the lock bits. Each table entry restores masked bits or a whole byte run, so what the profile
 * brought outside the masks stays. The duplex and N-up locks also choose by the state of the
 * settings, and both can restore the poster section.
 */
#include "devmode/LockedSettings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace qv::devmode {

namespace {

constexpr size_t kMainSize = sizeof(MAIN_PRIVATE_DATA);
// The poster section's settings after its header.
constexpr size_t kPosterFrom = sizeof(PRIVATE_SECTION_HEADER), kPosterTo = PRIVATE_DATA_SIZE_POSTER;

// One field put back: its offset in the main section, its width (2 or 4 with the bits taken,
// any other width a byte run taken whole).
struct Pinned {
  size_t at;
  size_t width;
  // Bits taken from the kept copy; not used for a byte run.
  DWORD mask;
};

template <typename T>
T Read(const BYTE* p, size_t at) {
  T v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}
template <typename T>
void Write(BYTE* p, size_t at, T v) {
  std::memcpy(p + at, &v, sizeof v);
}

// With mask 0xF, a live word of 0x0125 and a kept word of 0x004A give 0x012A: the low four bits
// come from the kept copy, the rest from the live section.
void PutBack(BYTE* to, const BYTE* from, const Pinned& k) {
  switch (k.width) {
    case 2: {
      const auto mask = static_cast<WORD>(k.mask);
      Write<WORD>(to, k.at, static_cast<WORD>((Read<WORD>(to, k.at) & ~mask) | (Read<WORD>(from, k.at) & mask)));
      break;
    }
    case 4: Write<DWORD>(to, k.at, (Read<DWORD>(to, k.at) & ~k.mask) | (Read<DWORD>(from, k.at) & k.mask)); break;
    default: std::memcpy(to + k.at, from + k.at, k.width); break;
  }
}

template <size_t N>
void PutBack(BYTE* to, const BYTE* from, const Pinned (&fields)[N]) {
  for (const Pinned& k : fields) PutBack(to, from, k);
}

#define QV_AT(field) offsetof(MAIN_PRIVATE_DATA, field)
// The second and third double words of pageInsertPages, addressed by byte offset so that each can
// have its own mask.
constexpr size_t kPageInsert2 = QV_AT(pageInsertPages) + 4;
constexpr size_t kPageInsert3 = QV_AT(pageInsertPages) + 8;

constexpr Pinned kDuplex[] = {{QV_AT(duplexFlags), 2, 0xF}, {QV_AT(duplexBinding), 2, 0x3FFF}};
constexpr Pinned kSimplex[] = {{QV_AT(bookletFlags), 2, 0xFFF}, {QV_AT(dword72), 4, 0xFFFFFFFF}};
constexpr Pinned kDuplexOn[] = {{QV_AT(flags), 4, MAIN_FLAG_COLLATE | (1u << 15) | MAIN_FLAG_POSTER}};
constexpr Pinned kLeanTone[] = {{QV_AT(flags), 4, 0x00F00000}, {QV_AT(printModeByte), 1, 0}};
// The page count is missing here on purpose of its rule: PutBackPinned sets it by comparing the
// kept and the live value.
constexpr Pinned kNup[] = {{QV_AT(layoutFlags), 4, 0xF},
                           {QV_AT(nupMargin), 2, 0xFFFF},
                           {QV_AT(layoutOrder), 2, 0xFFFF},
                           {QV_AT(flags), 4, MAIN_FLAG_COLLATE}};
constexpr Pinned kNupLayout[] = {
    {QV_AT(scaleFactor), 4, 0xFFFFFFFF},     {QV_AT(offsetX), 4, 0xFFFFFFFF},
    {QV_AT(offsetY), 4, 0xFFFFFFFF},         {QV_AT(printSizeIndex), 2, 0xFFFF},
    {QV_AT(scaleInfo), 4, 0xFFFFFFFF},       {QV_AT(scalePercent), 2, 0xFFFF},
    {QV_AT(layoutScaling), 2, 0xFFFF},       {QV_AT(transparencyFlags), 4, 0x3},
    {QV_AT(interleaveSourceA), 2, 0xFFFF},   {QV_AT(interleaveSourceB), 2, 0xFFFF},
    {QV_AT(coverFlags), 4, 0xF},             {QV_AT(coverSourceA), 2, 0xFFFF},
    {QV_AT(coverSourceB), 2, 0xFFFF},        {QV_AT(coverOptions), 4, 0x7F},
    {QV_AT(pageInsertFlags), 4, 0x3FFFFFFF}, {QV_AT(pageInsertPages), 4, 0x07FFFFFF},
    {kPageInsert2, 4, 0x07FFFFFF},           {kPageInsert3, 4, 0x1FF},
    {QV_AT(insertSourceA), 2, 0xFFFF},       {QV_AT(insertSourceB), 2, 0xFFFF}};
constexpr Pinned kJob[] = {{QV_AT(jobOptions), 4, 0x7FFFFFFF},
                           {QV_AT(jobNameFlags), 4, 1},
                           {QV_AT(customJobName), sizeof(MAIN_PRIVATE_DATA::customJobName), 0},
                           {QV_AT(jobNameAppFlags), 2, 1},
                           {QV_AT(jobNameOverwrite), 1, 0},
                           {QV_AT(jobStorage), 4, (1u << 20) | (1u << 22) | 0xFFFFFu},
                           {QV_AT(dword268), 4, 1},
                           {QV_AT(word848), 2, 1u << 1}};
#undef QV_AT

}  // namespace

// A non-null poster must have dwSize readable bytes, as that field alone sets the length copied. A
// null argument leaves its vector empty, which PutBackPinned takes as nothing kept.
PinnableSettings KeepPinnable(const MAIN_PRIVATE_DATA* main, const PRIVATE_SECTION_HEADER* poster) {
  PinnableSettings kept;
  if (main != nullptr) {
    const auto* b = reinterpret_cast<const BYTE*>(main);
    kept.main.assign(b, b + kMainSize);
  }
  if (poster != nullptr) {
    const auto* b = reinterpret_cast<const BYTE*>(poster);
    kept.poster.assign(b, b + poster->dwSize);
  }
  return kept;
}

void PutBackPinned(MAIN_PRIVATE_DATA* main, PRIVATE_SECTION_HEADER* poster, const PinnableSettings& kept, DWORD locks) {
  if (main == nullptr || kept.main.size() < kMainSize) return;
  auto* to = reinterpret_cast<BYTE*>(main);
  const BYTE* from = kept.main.data();
  MAIN_PRIVATE_DATA before;
  std::memcpy(&before, from, kMainSize);
  auto putBackPoster = [&] {
    if (poster == nullptr || kept.poster.empty()) return;
    // Bounded by the known layout, the live section and the kept copy, so sections of different
    // sizes share only what all three hold. The live header is never overwritten.
    const size_t end = std::min<size_t>({kPosterTo, poster->dwSize, kept.poster.size()});
    if (end > kPosterFrom) std::memcpy(reinterpret_cast<BYTE*>(poster) + kPosterFrom, kept.poster.data() + kPosterFrom, end - kPosterFrom);
  };

  main->unlocked = before.unlocked;
  main->unlockProof = before.unlockProof;
  main->duplexChosen = before.duplexChosen != 0 ? 1 : 0;
  // Only the low three bits are pinned: a profile's 0x0012 with a kept 0x0001 becomes 0x0011.
  if ((locks & kLockBlackWhite) != 0) main->colorMode = static_cast<WORD>((main->colorMode & ~7u) | (before.colorMode & 7u));
  if ((locks & kLockDuplex) != 0) {
    PutBack(to, from, kDuplex);
    // Read after kDuplex was put back, so this tests the kept duplex state and not the profile's.
    // Testing earlier would choose the wrong set of fields.
    if ((main->duplexFlags & 1u) == 0) {
      PutBack(to, from, kSimplex);
    } else {
      putBackPoster();
      PutBack(to, from, kDuplexOn);
    }
  }
  if ((locks & kLockLeanTone) != 0) PutBack(to, from, kLeanTone);
  if ((locks & kLockNup) != 0) {
    PutBack(to, from, kNup);
    // Decided by the kept page count, since main still holds the profile's.
    if (before.pagesPerSheet == 1) {
      main->pagesPerSheet = 1;
    } else {
      // The lock holds N-up on, not the exact count: with 4 kept, a profile's 2 stays, while a
      // profile's 1 goes back to 4.
      if (main->pagesPerSheet == 1) main->pagesPerSheet = before.pagesPerSheet;
      PutBack(to, from, kNupLayout);
      // The duplex lock may already have done this; a second copy writes the same bytes.
      putBackPoster();
    }
  }
  // Independent of the other locks, and it replaces the custom job name as a whole.
  if ((locks & kLockJobTab) != 0) PutBack(to, from, kJob);
}

}  // namespace qv::devmode
