/*
 * Exercises the chain of private sections that follows the public part of a DEVMODEW, each a
 * 16-byte header with its size and then its data. MakeDevMode packs such a chain into a buffer,
 * and the tests hand it to pd_ either as the current DEVMODE or directly as the argument of a
 * lookup. Damaged sizes and short sections check where the walk stops, and which lookup also
 * shortens dmDriverExtra. Appending and removing work on the current DEVMODE and need
 * SetVerifying(true) first.
 */
#include <cstring>
#include <vector>

#include "printerdata/CPrinterData.h"
#include "printerdata/PrivateChain.h"
#include "printerdata_fixture.h"

using printerdatatest::kPrinter;
using printerdatatest::PrinterDataTest;

namespace {

// A DEVMODEW of the current layout with the given sections packed from the area's start.
std::vector<BYTE> MakeDevMode(const std::vector<std::pair<WORD, DWORD>>& sections, WORD subId = 0) {
  // Sizes are taken as given: each must be at least the 16-byte header, or size - sizeof(h) wraps
  // around, and together they must stay inside the buffer.
  std::vector<BYTE> b(DEVMODE_DEFAULT_SIZE, 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(b.data());
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmSpecVersion = 0x401;
  dm->dmDriverVersion = DM_DRIVER_VERSION;
  // The whole area is claimed however little the sections fill, so zeros follow the last section
  // until a repairing lookup lowers dmDriverExtra.
  dm->dmDriverExtra = PRIVATE_DATA_SIZE;
  DWORD at = 0;
  for (auto [id, size] : sections) {
    // Plug-in sections get rising sub ids in list order, so three of them become 0, 1 and 2 when
    // subId starts at 0; other sections get 0.
    PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(id, id == PRIVATE_DATA_ID_USERPLUGIN ? subId++ : 0, size);
    std::memcpy(b.data() + sizeof(DEVMODEW) + at, &h, sizeof(h));
    std::memset(b.data() + sizeof(DEVMODEW) + at + sizeof(h), static_cast<int>(id & 0xFF), size - sizeof(h));
    at += size;
  }
  return b;
}

// The result points into the vector's own storage, so it is good only until the vector is resized
// or destroyed.
DEVMODEW* Dm(std::vector<BYTE>& b) { return reinterpret_cast<DEVMODEW*>(b.data()); }

class PrivateChainTest : public PrinterDataTest {
 protected:
  void SetUp() override {
    PrinterDataTest::SetUp();
    ASSERT_TRUE(pd_.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
  }
  CPrinterData pd_;
};

TEST_F(PrivateChainTest, EmptyAreaHasNoSectionAndRepairCutsToZero) {
  auto b = MakeDevMode({});
  ASSERT_TRUE(pd_.SetCurrentDevModeW(Dm(b)));
  // The size is asked for before the repairing lookup, while dmDriverExtra still claims the full
  // area; the 0 therefore comes from walking the chain and not from the field.
  EXPECT_EQ(pd_.GetPrivateDataSize(Dm(b)), 0u);
  EXPECT_EQ(pd_.FindPrivateDataW(Dm(b), PRIVATE_DATA_ID_MAIN, 0), nullptr);
  EXPECT_EQ(Dm(b)->dmDriverExtra, 0);
}

TEST_F(PrivateChainTest, GarbageAfterValidSectionsIsCutByRepairingLookupOnly) {
  auto b = MakeDevMode({{PRIVATE_DATA_ID_MAIN, 1008}, {PRIVATE_DATA_ID_WATERMARK, 196}});
  // The sections end at 1008 + 196 = 1204. Twenty bytes of 0x77 overwrite the whole 16-byte header
  // position there, so the walk meets garbage instead of zeros.
  std::memset(b.data() + sizeof(DEVMODEW) + 1204, 0x77, 20);  // a broken header behind them
  ASSERT_TRUE(pd_.SetCurrentDevModeW(Dm(b)));
  EXPECT_EQ(pd_.GetPrivateDataSize(Dm(b)), 1204u);
  EXPECT_EQ(pd_.FindPrivateDataEx(Dm(b), PRIVATE_DATA_ID_POSTER, 0), nullptr);
  EXPECT_EQ(Dm(b)->dmDriverExtra, PRIVATE_DATA_SIZE);  // plain lookup: no repair
  EXPECT_EQ(pd_.FindPrivateDataW(Dm(b), PRIVATE_DATA_ID_POSTER, 0), nullptr);
  EXPECT_EQ(Dm(b)->dmDriverExtra, 1204);
}

TEST_F(PrivateChainTest, SizeRunningPastTheDevModeIsNeverReadBeyondIt) {
  auto b = MakeDevMode({{PRIVATE_DATA_ID_MAIN, 1008}});
  // The size is positive even as a signed number, yet leads far outside the area. Searching for
  // the poster section has to step over this one, which is where an unchecked walk would leave the
  // buffer.
  PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_WATERMARK, 0, 0x7FFFFFFF);
  std::memcpy(b.data() + sizeof(DEVMODEW) + 1008, &h, sizeof(h));
  ASSERT_TRUE(pd_.SetCurrentDevModeW(Dm(b)));
  // The section itself is not answered: its layout would be read past the area.
  EXPECT_EQ(pd_.FindPrivateDataIn(Dm(b), PRIVATE_DATA_ID_WATERMARK, 0), nullptr);
  EXPECT_EQ(pd_.FindPrivateDataIn(Dm(b), PRIVATE_DATA_ID_POSTER, 0), nullptr);
  EXPECT_EQ(pd_.FindPrivateDataW(Dm(b), PRIVATE_DATA_ID_POSTER, 0), nullptr);
  // A header whose 16 bytes would cross the area's end is not a section.
  auto c = MakeDevMode({{PRIVATE_DATA_ID_MAIN, PRIVATE_DATA_SIZE - 8}});
  // Only 8 bytes remain behind the main section. The four bytes put there resemble the start of a
  // header, but reading all 16 would run 8 bytes over the end.
  std::memcpy(c.data() + sizeof(DEVMODEW) + PRIVATE_DATA_SIZE - 8, "dPwJ", 4);
  EXPECT_EQ(pd_.FindPrivateDataIn(Dm(c), PRIVATE_DATA_ID_POSTER, 0), nullptr);
}

// A section is answered only when it holds its module's whole layout and ends inside the area;
// the first section with the id decides, a whole one behind a short one is not looked for.
TEST_F(PrivateChainTest, SectionsShorterThanTheirLayoutAreNotAnswered) {
  // The boundary cases give the smallest accepted sizes: 1008 bytes for the main section and 24
  // for prologue/epilogue, while 195 for the watermark and 303 for the poster are one byte short.
  // A plug-in section is accepted with its 16-byte header alone.
  const struct {
    std::vector<std::pair<WORD, DWORD>> sections;
    WORD id;
    bool found;
    const char* why;
  } cases[] = {
      {{{PRIVATE_DATA_ID_MAIN, 16}}, PRIVATE_DATA_ID_MAIN, false, "main: header only"},
      {{{PRIVATE_DATA_ID_MAIN, 1007}}, PRIVATE_DATA_ID_MAIN, false, "main: one byte short"},
      {{{PRIVATE_DATA_ID_MAIN, 16}, {PRIVATE_DATA_ID_MAIN, 1008}}, PRIVATE_DATA_ID_MAIN, false, "short one first"},
      {{{PRIVATE_DATA_ID_MAIN, 1008}}, PRIVATE_DATA_ID_MAIN, true, "main: whole"},
      {{{PRIVATE_DATA_ID_MAIN, 1008}, {PRIVATE_DATA_ID_WATERMARK, 195}}, PRIVATE_DATA_ID_WATERMARK, false,
       "watermark: one byte short"},
      {{{PRIVATE_DATA_ID_MAIN, 1008}, {PRIVATE_DATA_ID_POSTER, 303}}, PRIVATE_DATA_ID_POSTER, false,
       "poster: one byte short"},
      {{{PRIVATE_DATA_ID_MAIN, 1008}, {PRIVATE_DATA_ID_PROLOGEPILOG, 24}}, PRIVATE_DATA_ID_PROLOGEPILOG, true,
       "prologue/epilogue: whole"},
      {{{PRIVATE_DATA_ID_MAIN, 1008}, {PRIVATE_DATA_ID_USERPLUGIN, 16}}, PRIVATE_DATA_ID_USERPLUGIN, true,
       "a plug-in section may hold no data"},
  };
  for (const auto& c : cases) {
    // Each case builds its own buffer because FindPrivateDataW may change dmDriverExtra. For the
    // same reason the two lookups without repair are asked first.
    auto b = MakeDevMode(c.sections);
    EXPECT_EQ(pd_.FindPrivateDataEx(Dm(b), c.id, 0) != nullptr, c.found) << c.why;
    EXPECT_EQ(FindPrivateSection(Dm(b), c.id, 0) != nullptr, c.found) << c.why;
    EXPECT_EQ(pd_.FindPrivateDataW(Dm(b), c.id, 0) != nullptr, c.found) << c.why;
    if (c.id == PRIVATE_DATA_ID_MAIN) {
      EXPECT_EQ(pd_.GetMainPrivateDataOf(Dm(b)) != nullptr, c.found) << c.why;
      // GetMainPrivateData takes no DEVMODE and answers from the current one, so the buffer has to
      // be made current before it can be compared with GetMainPrivateDataOf.
      ASSERT_TRUE(pd_.SetCurrentDevModeW(Dm(b)));
      EXPECT_EQ(pd_.GetMainPrivateData() != nullptr, c.found) << c.why;
    }
  }
}

TEST_F(PrivateChainTest, ZeroSizeEndsTheWalk) {
  auto b = MakeDevMode({{PRIVATE_DATA_ID_MAIN, 1008}});
  // A walk that adds a size of 0 would stay on the same header for good. The section therefore
  // counts as the end of the chain: it is not found, and the used size stays 1008.
  PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_POSTER, 0, 0);
  std::memcpy(b.data() + sizeof(DEVMODEW) + 1008, &h, sizeof(h));
  ASSERT_TRUE(pd_.SetCurrentDevModeW(Dm(b)));
  EXPECT_EQ(pd_.FindPrivateDataIn(Dm(b), PRIVATE_DATA_ID_POSTER, 0), nullptr);
  EXPECT_EQ(pd_.GetPrivateDataSize(Dm(b)), 1008u);
}

TEST_F(PrivateChainTest, PlugInSectionsById) {
  auto b = MakeDevMode({{PRIVATE_DATA_ID_MAIN, 1008}, {PRIVATE_DATA_ID_USERPLUGIN, 40},
                        {PRIVATE_DATA_ID_USERPLUGIN, 40}, {PRIVATE_DATA_ID_USERPLUGIN, 40}});
  ASSERT_TRUE(pd_.SetCurrentDevModeW(Dm(b)));
  PRIVATE_SECTION_HEADER* any = pd_.FindPrivateDataById(Dm(b), PRIVATE_DATA_ID_USERPLUGIN);
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(any->wSubId, 0);
  // Sub id 2 is the third plug-in section, at 1008 + 2 * 40 = 1088 in the area. The lookup by id
  // alone stops at the first one instead.
  PRIVATE_SECTION_HEADER* two = pd_.FindPrivateDataEx(Dm(b), PRIVATE_DATA_ID_USERPLUGIN, 2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->wSubId, 2);
}

TEST_F(PrivateChainTest, AppendAndRemoveOnlyWhileVerifying) {
  auto b = MakeDevMode({{PRIVATE_DATA_ID_MAIN, 1008}, {PRIVATE_DATA_ID_WATERMARK, 196},
                        {PRIVATE_DATA_ID_POSTER, 304}});
  ASSERT_TRUE(pd_.SetCurrentDevModeW(Dm(b)));
  std::vector<BYTE> section(24, 0);
  PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_PROLOGEPILOG, 0, 24);
  std::memcpy(section.data(), &h, sizeof(h));
  const auto* sec = reinterpret_cast<const PRIVATE_SECTION_HEADER*>(section.data());

  // Both calls are refused before verifying is switched on, and a refused call must not mark the
  // DEVMODE as changed.
  EXPECT_FALSE(pd_.AppendPrivateData(sec));
  EXPECT_FALSE(pd_.RemovePrivateData(PRIVATE_DATA_ID_MAIN, 0));
  EXPECT_FALSE(pd_.IsDevModeChanged());

  pd_.SetVerifying(true);
  ASSERT_TRUE(pd_.AppendPrivateData(sec));
  EXPECT_TRUE(pd_.IsDevModeChanged());
  EXPECT_NE(pd_.GetPrivateData(PRIVATE_DATA_ID_PROLOGEPILOG, 0), nullptr);
  // 1008 + 196 + 304 + 24 = 1532 bytes are in use, so the new section sits directly behind the
  // poster.
  EXPECT_EQ(pd_.GetPrivateDataSize(pd_.GetDevModeW()), 1008u + 196 + 304 + 24);

  // Removing the first section moves the rest to the area's start, zeros fill its end.
  ASSERT_TRUE(pd_.RemovePrivateData(PRIVATE_DATA_ID_MAIN, 0));
  DEVMODEW* dm = pd_.GetDevModeW();
  // Removal closes the gap inside the area but leaves its claimed size alone: 1532 - 1008 = 524
  // bytes stay in use, and everything from there on must be zero.
  EXPECT_EQ(dm->dmDriverExtra, PRIVATE_DATA_SIZE);
  auto* first = reinterpret_cast<PRIVATE_SECTION_HEADER*>(qv::privdata::PrivateArea(dm));
  EXPECT_EQ(first->wId, PRIVATE_DATA_ID_WATERMARK);
  const BYTE* area = qv::privdata::PrivateArea(dm);
  for (DWORD i = 196 + 304 + 24; i < PRIVATE_DATA_SIZE; ++i) ASSERT_EQ(area[i], 0) << i;
  EXPECT_FALSE(pd_.RemovePrivateData(PRIVATE_DATA_ID_MAIN, 0));
}

// A DEVMODEA handed out before a section is appended or removed shows the change: the ANSI copy
// is made again from the wide one, in the same place.
TEST_F(PrivateChainTest, AnsiCopyFollowsAppendAndRemove) {
  auto b = MakeDevMode({{PRIVATE_DATA_ID_MAIN, 1008}, {PRIVATE_DATA_ID_WATERMARK, 196}});
  ASSERT_TRUE(pd_.SetCurrentDevModeW(Dm(b)));
  const DEVMODEA* a = pd_.GetDevModeA();
  ASSERT_NE(a, nullptr);
  // The wide DEVMODE is fetched anew on each call while the ANSI pointer stays the one taken at
  // the start. Comparing the sizes first keeps memcmp from running over areas of different length.
  auto privateAreasMatch = [&] {
    DEVMODEW* w = pd_.GetDevModeW();
    return a->dmDriverExtra == w->dmDriverExtra &&
           std::memcmp(qv::privdata::PrivateArea(a), qv::privdata::PrivateArea(w), w->dmDriverExtra) == 0;
  };
  // The data is non-zero so that it differs from the zeros that lay there before; an ANSI copy
  // left as it was would show.
  std::vector<BYTE> section(24, 0x5C);
  PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_PROLOGEPILOG, 0, 24);
  std::memcpy(section.data(), &h, sizeof(h));
  pd_.SetVerifying(true);
  ASSERT_TRUE(pd_.AppendPrivateData(reinterpret_cast<const PRIVATE_SECTION_HEADER*>(section.data())));
  EXPECT_EQ(pd_.GetDevModeA(), a);
  EXPECT_TRUE(privateAreasMatch()) << "after the append";
  ASSERT_TRUE(pd_.RemovePrivateData(PRIVATE_DATA_ID_WATERMARK, 0));
  EXPECT_EQ(pd_.GetDevModeA(), a);
  EXPECT_TRUE(privateAreasMatch()) << "after the removal";
}

TEST_F(PrivateChainTest, AppendOfExactlyTheRestIsDroppedButReported) {
  auto b = MakeDevMode({{PRIVATE_DATA_ID_MAIN, 1008}});
  ASSERT_TRUE(pd_.SetCurrentDevModeW(Dm(b)));
  // The section would end exactly at the area's end. AppendPrivateData returns true and sets the
  // changed flag, but the section is not stored, so a caller that needs it must look it up
  // afterwards.
  std::vector<BYTE> section(PRIVATE_DATA_SIZE - 1008, 0);
  PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_POSTER, 0, PRIVATE_DATA_SIZE - 1008);
  std::memcpy(section.data(), &h, sizeof(h));
  pd_.SetVerifying(true);
  EXPECT_TRUE(pd_.AppendPrivateData(reinterpret_cast<const PRIVATE_SECTION_HEADER*>(section.data())));
  EXPECT_TRUE(pd_.IsDevModeChanged());
  EXPECT_EQ(pd_.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), nullptr);
}

TEST_F(PrivateChainTest, MainSectionCacheFollowsReplacement) {
  auto a = MakeDevMode({{PRIVATE_DATA_ID_MAIN, 1008}});
  ASSERT_TRUE(pd_.SetCurrentDevModeW(Dm(a)));
  MAIN_PRIVATE_DATA* first = pd_.GetMainPrivateData();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pd_.GetMainPrivateData(), first);
  // The main section now starts 196 bytes into the area instead of at its start. A pointer
  // remembered from the first DEVMODE would miss it, so the expected offset is measured from the
  // DEVMODE that pd_ returns.
  auto b = MakeDevMode({{PRIVATE_DATA_ID_WATERMARK, 196}, {PRIVATE_DATA_ID_MAIN, 1008}});
  ASSERT_TRUE(pd_.SetCurrentDevModeW(Dm(b)));
  auto* second = reinterpret_cast<BYTE*>(pd_.GetMainPrivateData());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second - reinterpret_cast<BYTE*>(pd_.GetDevModeW()), static_cast<ptrdiff_t>(sizeof(DEVMODEW) + 196));
}

TEST_F(PrivateChainTest, DevModeWithImpossibleSizesIsRefused) {
  auto b = MakeDevMode({});
  // A public part of 4 bytes could not even hold the dmSize field itself, which lies behind the
  // device name.
  Dm(b)->dmSize = 4;
  EXPECT_FALSE(pd_.SetCurrentDevModeW(Dm(b)));
}

}  // namespace
