// The private-section chain behind the public DEVMODE, walked through the shared helpers and
// the printer-data double's section operations. Cases follow the chain rules of the DEVMODE
// format: a broken tag or a zero size ends the walk, repairing lookups cut the chain there,
// and sections are appended and removed only while the private data is being verified.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "main_private_data.h"
#include "private_section.h"
#include "testing/devmode_builder.h"
#include "testing/fake_printer_data.h"

namespace {

using qv::testing::DevModeBuffer;
using qv::testing::FakePrinterData;
using qv::testing::MakeDefaultDevMode;

// Holds copies of the header fields, so a result of Walk stays valid when the DEVMODE changes or
// goes away.
struct Section {
  WORD id;
  WORD subId;
  DWORD size;
};

// Lists the chain in order, up to the first offset where SectionAt returns null. The loop needs
// SectionAt to refuse a size of 0, since offset would otherwise stop advancing and the loop would
// never end.
std::vector<Section> Walk(const DEVMODEW* dm) {
  std::vector<Section> out;
  DWORD offset = 0;
  while (const PRIVATE_SECTION_HEADER* h = qv::privdata::SectionAt(dm, offset)) {
    PRIVATE_SECTION_HEADER c;
    // Copied out because a section may start at an address that does not suit its DWORD fields.
    std::memcpy(&c, h, sizeof c);
    out.push_back({c.wId, c.wSubId, c.dwSize});
    offset += c.dwSize;
  }
  return out;
}

TEST(PrivateChain, DefaultDevModeWalksItsFiveSections) {
  DevModeBuffer dm = MakeDefaultDevMode();
  // 220 bytes of public part plus 2048 bytes of private area.
  ASSERT_EQ(dm.size(), 2268u);
  EXPECT_EQ(dm->dmSize, 220);
  EXPECT_EQ(dm->dmDriverExtra, 2048);
  EXPECT_EQ(dm->dmSpecVersion, 0x401);
  EXPECT_EQ(dm->dmDriverVersion, 0x103);

  const std::vector<Section> sections = Walk(dm.get());
  const std::vector<std::pair<WORD, DWORD>> expected = {
      {PRIVATE_DATA_ID_MAIN, 1008},        {PRIVATE_DATA_ID_PROLOGEPILOG, 24},
      {PRIVATE_DATA_ID_WATERMARK, 196},    {PRIVATE_DATA_ID_POSTER, 304},
      {PRIVATE_DATA_ID_SECURITYWMARK, 196}};
  // Stops the test on a wrong count, since the loop below indexes both lists up to the expected
  // length.
  ASSERT_EQ(sections.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sections[i].id, expected[i].first) << "section " << i;
    EXPECT_EQ(sections[i].subId, 0) << "section " << i;
    EXPECT_EQ(sections[i].size, expected[i].second) << "section " << i;
  }
  // The sum is 1728, which leaves 320 of the 2048 bytes unused; later cases build on that room.
  EXPECT_EQ(qv::privdata::UsedSize(dm.get()), 1008u + 24 + 196 + 304 + 196);

  // The main section is first, right behind the public part, and reads by field name.
  auto* main = reinterpret_cast<MAIN_PRIVATE_DATA*>(FindMainPrivateSection(dm.get()));
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(reinterpret_cast<BYTE*>(main), dm.privateArea());
  EXPECT_EQ(main->header.wVersion, 321);
  EXPECT_EQ(main->pagesPerSheet, 1);
  // The tag reads "dPwJ" in memory.
  EXPECT_EQ(std::memcmp(dm.privateArea(), "dPwJ", 4), 0);
  // The last byte of the DEVMODE belongs to no section.
  EXPECT_EQ(dm.bytes().back(), 0);
}

// A zeroed area has no valid tag at offset 0. The plain lookup leaves the DEVMODE as it is, while
// the repairing one cuts it at the offset where the walk broke, here 0.
TEST(PrivateChain, ZeroAreaHasNoSectionAndRepairCutsItToNothing) {
  FakePrinterData pd;
  DevModeBuffer caller;  // 2048 zero bytes of private area
  EXPECT_EQ(qv::privdata::UsedSize(caller.get()), 0u);
  EXPECT_EQ(pd.FindPrivateDataEx(caller.get(), PRIVATE_DATA_ID_MAIN, 0), nullptr);
  EXPECT_EQ(caller->dmDriverExtra, 2048) << "a plain lookup repairs nothing";
  EXPECT_EQ(pd.FindPrivateDataW(caller.get(), PRIVATE_DATA_ID_MAIN, 0), nullptr);
  EXPECT_EQ(caller->dmDriverExtra, 0);
}

// The sections end at 1008 + 196 = 1204, where the text stands in place of a header.
TEST(PrivateChain, GarbageAfterTwoSectionsEndsTheWalkThere) {
  FakePrinterData pd;
  DevModeBuffer dm;
  ASSERT_TRUE(dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, 1008));
  ASSERT_TRUE(dm.AppendSection(PRIVATE_DATA_ID_WATERMARK, 0, 196));
  const char garbage[] = "not a section header";
  dm.WritePrivate(1008 + 196, garbage, sizeof garbage);

  EXPECT_EQ(pd.GetPrivateDataSize(dm.get()), 1204u);
  // Asking for a section that is not there makes the walk run into the garbage, and that is what
  // triggers the cut.
  EXPECT_EQ(pd.FindPrivateDataW(dm.get(), PRIVATE_DATA_ID_POSTER, 0), nullptr);
  EXPECT_EQ(dm->dmDriverExtra, 1204);
  // The valid sections are still found after the cut.
  EXPECT_NE(pd.FindPrivateDataW(dm.get(), PRIVATE_DATA_ID_WATERMARK, 0), nullptr);
}

TEST(PrivateChain, ZeroSizeEndsEveryWalkEvenWithTheRightTag) {
  DevModeBuffer dm;
  ASSERT_TRUE(dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, 1008));
  // The tag is right and only the size is 0. A walk that trusted the tag alone would stay at
  // offset 1008 forever.
  const PRIVATE_SECTION_HEADER zero = qv::privdata::MakeHeader(PRIVATE_DATA_ID_POSTER, 0, 0);
  dm.WritePrivate(1008, &zero, sizeof zero);
  EXPECT_EQ(qv::privdata::UsedSize(dm.get()), 1008u);
  EXPECT_EQ(FindPrivateSection(dm.get(), PRIVATE_DATA_ID_POSTER, 0), nullptr);
  EXPECT_EQ(qv::privdata::BrokenOffset(dm.get()), 1008u);
}

TEST(PrivateChain, HeaderThatWouldRunPastTheAreaIsNotRead) {
  // A 12-byte area cannot hold a 16-byte header: the walk must not read past dmDriverExtra.
  DevModeBuffer dm(12);
  const PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_MAIN, 0, 16);
  // Copies only as much as the area holds. The tag lies at the front and is complete, so nothing
  // but the length check can refuse this header.
  std::memcpy(dm.privateArea(), &h, 12);
  EXPECT_EQ(FindMainPrivateSection(dm.get()), nullptr);
  EXPECT_EQ(qv::privdata::UsedSize(dm.get()), 0u);
}

// Sub ids tell apart the sections that share the plug-in id. Without a sub id the first in the
// chain is returned, here number 1; with sub id 2 the size of 48 proves that the first was passed
// over.
TEST(PrivateChain, PlugInSectionsByIdOrByIdAndSubId) {
  FakePrinterData pd;
  DevModeBuffer dm;
  ASSERT_TRUE(dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, 1008));
  ASSERT_TRUE(dm.AppendSection(PRIVATE_DATA_ID_USERPLUGIN, 1, 32));
  ASSERT_TRUE(dm.AppendSection(PRIVATE_DATA_ID_USERPLUGIN, 2, 48));
  PRIVATE_SECTION_HEADER* any = pd.FindPrivateDataById(dm.get(), PRIVATE_DATA_ID_USERPLUGIN);
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(any->wSubId, 1);
  PRIVATE_SECTION_HEADER* two = pd.FindPrivateDataEx(dm.get(), PRIVATE_DATA_ID_USERPLUGIN, 2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->dwSize, 48u);
  EXPECT_EQ(pd.FindPrivateDataEx(dm.get(), PRIVATE_DATA_ID_USERPLUGIN, 3), nullptr);
}

TEST(PrivateChain, AppendOfExactlyTheRoomLeftIsDroppedButReported) {
  FakePrinterData pd;
  pd.SetVerifying(true);
  const DWORD used = pd.GetPrivateDataSize(pd.GetDevModeW());
  // Just as long as the free room: 2048 - 1728 = 320 bytes.
  std::vector<BYTE> section(2048 - used, 0);
  const PRIVATE_SECTION_HEADER h =
      qv::privdata::MakeHeader(PRIVATE_DATA_ID_USERPLUGIN, 7, static_cast<DWORD>(section.size()));
  std::memcpy(section.data(), &h, sizeof h);
  // Cleared so that the change flag checked below can only come from this append, which raises it
  // although no section was stored.
  pd.ClearChanged();
  EXPECT_TRUE(pd.AppendPrivateData(reinterpret_cast<PRIVATE_SECTION_HEADER*>(section.data())));
  EXPECT_TRUE(pd.IsDevModeChanged());
  EXPECT_EQ(pd.GetPrivateData(PRIVATE_DATA_ID_USERPLUGIN, 7), nullptr);
  EXPECT_EQ(pd.GetPrivateDataSize(pd.GetDevModeW()), used);

  // One byte less fits.
  const PRIVATE_SECTION_HEADER smaller = qv::privdata::MakeHeader(
      PRIVATE_DATA_ID_USERPLUGIN, 7, static_cast<DWORD>(section.size() - 1));
  // Only the header changes. The append copies as many bytes as dwSize says, now 319, so the last
  // byte of the vector is left out and 2047 bytes of the area are used.
  std::memcpy(section.data(), &smaller, sizeof smaller);
  EXPECT_TRUE(pd.AppendPrivateData(reinterpret_cast<PRIVATE_SECTION_HEADER*>(section.data())));
  EXPECT_NE(pd.GetPrivateData(PRIVATE_DATA_ID_USERPLUGIN, 7), nullptr);
}

// Removal shifts the later sections down in their order and leaves dmDriverExtra at 2048, so the
// area keeps its size and only the chain shrinks.
TEST(PrivateChain, RemovingTheFirstOfThreeMovesTheOthersToTheStart) {
  FakePrinterData pd;
  DevModeBuffer dm;
  ASSERT_TRUE(dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, 1008));
  ASSERT_TRUE(dm.AppendSection(PRIVATE_DATA_ID_WATERMARK, 0, 196));
  ASSERT_TRUE(dm.AppendSection(PRIVATE_DATA_ID_POSTER, 0, 304));
  pd.SetDevMode(std::move(dm));
  pd.SetVerifying(true);
  ASSERT_TRUE(pd.RemovePrivateData(PRIVATE_DATA_ID_MAIN, 0));

  DEVMODEW* cur = pd.GetDevModeW();
  EXPECT_EQ(cur->dmDriverExtra, 2048);
  const std::vector<Section> left = Walk(cur);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].id, PRIVATE_DATA_ID_WATERMARK);
  EXPECT_EQ(left[1].id, PRIVATE_DATA_ID_POSTER);
  const BYTE* area = qv::privdata::PrivateArea(cur);
  // The remaining sections take 196 + 304 = 500 bytes. Any nonzero byte from there on would be a
  // remnant that a later walk could take for a header.
  for (DWORD i = 500; i < 2048; ++i) {
    ASSERT_EQ(area[i], 0) << "byte " << i << " behind the moved sections";
  }
}

TEST(PrivateChain, SectionsChangeOnlyWhileVerifying) {
  FakePrinterData pd;
  // A copy of all the bytes, so that a change anywhere in the DEVMODE would show, not just one in
  // the chain.
  const std::vector<BYTE> before(pd.devMode().bytes());
  const PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_PROFIL, 0, 16);
  EXPECT_FALSE(pd.AppendPrivateData(&h));
  // The default DEVMODE does contain a watermark section, so the refusal comes from the missing
  // verification and not from a failed lookup.
  EXPECT_FALSE(pd.RemovePrivateData(PRIVATE_DATA_ID_WATERMARK, 0));
  EXPECT_EQ(pd.devMode().bytes(), before);
  EXPECT_FALSE(pd.IsDevModeChanged());
}

// An area of 1100 bytes differs from the current 2048, so the append first moves the DEVMODE into
// a full buffer. It grows from 220 + 1100 = 1320 to 2268 bytes, the main section is carried over,
// and the new section of 16 bytes goes in behind it at offset 1008.
TEST(PrivateChain, AppendRegrowsAShortAreaToTheCurrentLayout) {
  FakePrinterData pd;
  DevModeBuffer small(1100);
  ASSERT_TRUE(small.AppendSection(PRIVATE_DATA_ID_MAIN, 0, 1008));
  pd.SetDevMode(std::move(small));
  pd.SetVerifying(true);
  const PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_PROFIL, 0, 16, 256);
  ASSERT_TRUE(pd.AppendPrivateData(&h));
  EXPECT_EQ(pd.GetDevModeSizeW(), 2268u);
  EXPECT_NE(pd.GetPrivateData(PRIVATE_DATA_ID_MAIN, 0), nullptr);
  EXPECT_NE(pd.GetPrivateData(PRIVATE_DATA_ID_PROFIL, 0), nullptr);
}

}  // namespace

namespace {

// Both lookups use the same buffer, and the successful one comes first so that its check sees the
// area still uncut. The second passes all five sections and cuts at their end, 1008 + 24 + 196 +
// 304 + 196 = 1728.
TEST(PrivateChain, RepairingLookupStopsAtTheSectionItFinds) {
  qv::testing::FakePrinterData pd;
  qv::testing::DevModeBuffer dm = qv::testing::MakeDefaultDevMode();
  // Found before the zeros behind the last section: nothing is cut.
  EXPECT_NE(pd.FindPrivateDataW(dm.get(), PRIVATE_DATA_ID_POSTER, 0), nullptr);
  EXPECT_EQ(dm->dmDriverExtra, 2048);
  // Not found: the walk meets the zeros and the chain is cut to the used size.
  EXPECT_EQ(pd.FindPrivateDataW(dm.get(), PRIVATE_DATA_ID_PROFIL, 0), nullptr);
  EXPECT_EQ(dm->dmDriverExtra, 1728);
}

}  // namespace
