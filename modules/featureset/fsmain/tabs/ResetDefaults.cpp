/*
 * Copies groups of settings from the stored defaults into the live section, mostly bit by bit so
 * that neighbouring flags survive. The staple and separation steps test the live collate bit, so
 * collation has to be taken back before they run.
 */
#include "ResetDefaults.h"

#include <cstring>

#include "TabSections.h"

namespace qv::tabs {
void TakeDefaultBooklet(MAIN_PRIVATE_DATA& m, PRINTER_SETUP_BLOCK& setup, const MAIN_PRIVATE_DATA& def) {
  TakeBits(m.bookletFlags, def.bookletFlags, 0xD);
  TakeBits(m.duplexFlags, def.duplexFlags, 0x1);
  m.duplexBinding = def.duplexBinding;
  TakeBits(m.layoutFlags, def.layoutFlags, 0x9);
  m.pagesPerSheet = def.pagesPerSheet;
  // Derived from the page count just taken: 4 pages set bit 15, 1 page clears it.
  setup.vpdlOptions = static_cast<WORD>(m.pagesPerSheet != 1 ? (setup.vpdlOptions | 0x8000u) : (setup.vpdlOptions & ~0x8000u));
  m.layoutOrder = def.layoutOrder;
  TakeBits(m.staple, def.staple, 0x200);
}

void TakeDefaultStaple(MAIN_PRIVATE_DATA& m, const MAIN_PRIVATE_DATA& def) {
  // Bit 9 only decides whether to act; the whole staple value is then replaced.
  if (!Bit(m.flags, 7) && Bit(m.staple, 9)) m.staple = def.staple;
}

void TakeDefaultSeparation(MAIN_PRIVATE_DATA& m, const MAIN_PRIVATE_DATA& def) {
  if (!Bit(m.flags, 7) && (Bit(m.flags, 6) || Bit(m.flags, 10))) TakeBits(m.flags, def.flags, (1u << 6) | (1u << 10) | (1u << 11));
}

void TakeDefaultPrintMode(MAIN_PRIVATE_DATA& m, const MAIN_PRIVATE_DATA& def) {
  TakeBits(m.flags, def.flags, 0xFu << 20);
  m.printModeByte = def.printModeByte;
  m.defaultResolutionSelector = def.defaultResolutionSelector;
  const bool printMode = ((m.flags >> 20) & 0xFu) != 0;
  const DWORD quality = m.defaultResolutionSelector;
  // Tested on the values just copied: print mode 0 with quality 2 becomes 3, while print mode 0
  // with quality 1 stays.
  if ((printMode && (quality == 0 || quality == 1)) || (!printMode && quality == 2)) m.defaultResolutionSelector = 3;
}

void PosterToOneTile(PRIVATE_SECTION_HEADER* poster) {
  WriteSection(poster, 28, kOneTile);
  for (size_t offset : {16u, 20u, 24u, 296u}) WriteSection(poster, offset, 0);
  // The print format is the word at 32.
  if (poster != nullptr && poster->dwSize >= 34) std::memset(reinterpret_cast<BYTE*>(poster) + 32, 0, 2);
  WriteSection(poster, 300, 1);
}

}  // namespace qv::tabs
