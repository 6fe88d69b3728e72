// Small helpers of the tab base's rules: bits of the main section, 32-bit values of the other
// modules' sections read and written within each section's own size, and the quality codes of
// the model's default-resolution records.
#pragma once

#include <cstddef>
#include <cstring>

#include "CApiPrinterData.h"
#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
#include "main_private_data.h"
#include "platform/devmode.h"
#include "private_section.h"

namespace qv::tabs {

template <typename T>
bool Bit(T word, int bit) {
  return ((static_cast<unsigned long long>(word) >> bit) & 1u) != 0;
}

// The bits of `mask` of `word` taken from `from`.
template <typename T, typename U>
void TakeBits(T& word, U from, unsigned long long mask) {
  word = static_cast<T>((static_cast<unsigned long long>(word) & ~mask) | (static_cast<unsigned long long>(from) & mask));
}

// Covers, page inserts and transparency interleaving.
inline bool InsertsOn(const MAIN_PRIVATE_DATA* m) {
  return Bit(m->coverFlags, 0) || Bit(m->pageInsertFlags, 0) || Bit(m->transparencyFlags, 0);
}
inline void InsertsOff(MAIN_PRIVATE_DATA* m) {
  m->coverFlags &= ~1u;
  m->pageInsertFlags &= ~1u;
  m->transparencyFlags &= ~1u;
}

// A 32-bit value of a section; false when the section is missing or too short for it.
inline bool ReadSection(const PRIVATE_SECTION_HEADER* section, size_t offset, DWORD* value) {
  if (section == nullptr || section->dwSize < offset + sizeof(DWORD)) return false;
  std::memcpy(value, reinterpret_cast<const BYTE*>(section) + offset, sizeof(DWORD));
  return true;
}
inline bool WriteSection(PRIVATE_SECTION_HEADER* section, size_t offset, DWORD value) {
  if (section == nullptr || section->dwSize < offset + sizeof(DWORD)) return false;
  std::memcpy(reinterpret_cast<BYTE*>(section) + offset, &value, sizeof(DWORD));
  return true;
}
// A section's on/off value: on when present and not 0.
inline bool SectionOn(CApiPrinterData* pd, WORD id, size_t offset) {
  DWORD value = 0;
  return pd != nullptr && ReadSection(pd->GetPrivateData(id, 0), offset, &value) && value != 0;
}
inline void SwitchSectionOff(CApiPrinterData* pd, WORD id, size_t offset) {
  if (pd != nullptr) WriteSection(pd->GetPrivateData(id, 0), offset, 0);
}

// The poster's layout of one tile (one column, one row).
inline constexpr DWORD kOneTile = 0x10001;

// A resolution code of a default-resolution record: dots per inch, the fine mode and the
// model's key of its quality resolution.
struct QualityCode {
  DWORD dpi;
  bool fine;
  const char* valueKey;
};
inline constexpr QualityCode kQualityCodes[4] = {
    {1200, false, "ResQuality1200Fine"},
    {600, true, "ResQuality1200Fast"},
    {600, false, "ResQuality600"},
    {300, false, "ResQuality300"},
};

// The code of (dpi, fine), or -1 for a pair of none of the codes.
inline int QualityCodeOf(DWORD dpi, bool fine) {
  for (int c = 0; c < 4; ++c)
    if (kQualityCodes[c].dpi == dpi && kQualityCodes[c].fine == fine) return c;
  return -1;
}

// The resolution code of a quality mode: 0 high quality, 1 proof, 2 draft, 3 custom.
inline WORD CodeOfMode(const MD_DEFAULT_RESOLUTION& r, LONG mode) {
  switch (mode) {
    case 1: return r.DefResProof;
    case 2: return r.DefResDraft;
    case 3: return r.DefResCustom;
    default: return r.DefResHighQua;
  }
}

// Japanese models name their qualities in dmPrintQuality (-4 high to -1 draft); the draft test
// is made on its own and wins.
inline void JapaneseQuality(DEVMODEW* dm, SHORT value, const BYTE* base) {
  auto key = [&](const char* k) { return qv::devmode::BaseFeature(base, k); };
  if (value == key("ResQualityHigh")) {
    dm->dmPrintQuality = -4;
  } else if (value == key("ResQualityMedium")) {
    dm->dmPrintQuality = -3;
  } else if (value == key("ResQualityLow")) {
    dm->dmPrintQuality = -2;
  }
  if (value == key("ResQualityDraft")) dm->dmPrintQuality = -1;
}

}  // namespace qv::tabs
