/*
 * Checks that private sections whose module has no record are taken out of a DEVMODE's chain, with
 * the freed space zeroed and the last byte left alone. Ids reads the chain back so that the test
 * can compare what survived.
 */
#include <gtest/gtest.h>

#include "devmode/DefaultMainSection.h"
#include "devmode/InstalledModules.h"
#include "private_section.h"

namespace {

std::vector<WORD> Ids(const std::vector<BYTE>& b) {
  const auto* dm = reinterpret_cast<const DEVMODEW*>(b.data());
  std::vector<WORD> ids;
  DWORD offset = 0;
  // Offsets count from the start of the private part, and adding each dwSize reaches the next
  // header until SectionAt returns null.
  while (const PRIVATE_SECTION_HEADER* h = qv::privdata::SectionAt(dm, offset)) {
    ids.push_back(h->wId);
    offset += h->dwSize;
  }
  return ids;
}

TEST(DevModeModules, SectionsOfGoneModulesAreDropped) {
  PRINTER_SETUP_BLOCK setup{};
  std::vector<BYTE> b = qv::devmode::BuildDefaultDevMode({}, {}, setup, {},
                                                         qv::devmode::DefaultModuleSections());
  b.back() = 1;  // marker
  auto* dm = reinterpret_cast<DEVMODEW*>(b.data());
  // Watermark (20000) and security watermark (60000) no longer registered.
  ASSERT_TRUE(qv::devmode::DropSectionsWithoutModule(
      dm, b.size(), {{PRIVATE_DATA_ID_MAIN, 0}, {PRIVATE_DATA_ID_POSTER, 0},
                     {PRIVATE_DATA_ID_PROLOGEPILOG, 0}}));
  EXPECT_EQ(Ids(b), (std::vector<WORD>{PRIVATE_DATA_ID_MAIN, PRIVATE_DATA_ID_POSTER,
                                       PRIVATE_DATA_ID_PROLOGEPILOG}));
  EXPECT_EQ(qv::privdata::UsedSize(dm), 1008u + 304u + 24u);
  // The kept sections end at 220 + 1336 = 1556; the loop stops short of the last byte, which holds
  // the marker.
  for (std::size_t i = 220 + 1336; i + 1 < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;
  EXPECT_EQ(b.back(), 1) << "marker kept";

  EXPECT_FALSE(qv::devmode::DropSectionsWithoutModule(dm, b.size(), {})) << "no records";
  EXPECT_FALSE(qv::devmode::DropSectionsWithoutModule(dm, 300, {{1, 0}})) << "short buffer";
}

}  // namespace
