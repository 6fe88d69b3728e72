// The poster collection: the section it keeps in the current DEVMODE and the section it carries
// from one DEVMODE to another.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CControlSetPoster.h"
#include "poster_settings.h"
#include "testing/devmode_builder.h"
#include "testing/fake_printer_data.h"

namespace {

using qv::testing::DevModeBuffer;

// A DEVMODE with the main section and a poster section of the given header and fields.
DevModeBuffer WithPoster(const POSTER_SETTINGS& s, WORD driverExtra = PRIVATE_DATA_SIZE) {
  // A smaller driverExtra declares a shorter private area, which the short-area test relies on.
  DevModeBuffer dm(driverExtra);
  dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN);
  // Size and version are taken from the header in s, so a test can declare false ones, while the
  // bytes passed always cover all the fields after the header.
  dm.AppendSection(PRIVATE_DATA_ID_POSTER, 0, s.header.dwSize, s.header.wVersion,
                   reinterpret_cast<const BYTE*>(&s) + sizeof(PRIVATE_SECTION_HEADER),
                   sizeof s - sizeof(PRIVATE_SECTION_HEADER));
  return dm;
}

// Differs from the defaults in layout (0x20002 against 0x10001) and count (4 against 1), so the
// tests can tell a carried or kept section from a default one.
POSTER_SETTINGS TwoByTwo() {
  POSTER_SETTINGS s = CControlSetPoster::DefaultSettings();
  s.dwTileLayout = 0x20002;
  s.dwTileCount = 4;
  s.bCropMarks = 1;
  s.wPrintFormat = POSTER_FORMAT_TILES_AND_PROOF;
  std::strcpy(s.szTileRange, "1,4");
  return s;
}

// Points into the buffer itself, so the tests see repairs made in place; the pointer is good only
// while dm lives.
POSTER_SETTINGS* PosterOf(DevModeBuffer& dm) {
  return reinterpret_cast<POSTER_SETTINGS*>(qv::privdata::Find(dm.get(), PRIVATE_DATA_ID_POSTER, 0));
}

// The collection is given a pointer to pd_; declared second, it is destroyed first and never
// outlives the printer data.
class PosterCollectionTest : public ::testing::Test {
 protected:
  qv::testing::FakePrinterData pd_;
  CControlSetPoster collection_{nullptr};
};

TEST_F(PosterCollectionTest, SheetCountsAndPage) {
  EXPECT_EQ(collection_.GetControlSetCount(CONTROLSET_SHEET_ALL), 1);
  EXPECT_EQ(collection_.GetControlSetCount(CONTROLSET_SHEET_DEVICE), 0);
  EXPECT_EQ(collection_.GetControlSetCount(CONTROLSET_SHEET_DOCUMENT), 1);
  // A sheet value of 0 answers -1, which is distinct from the 0 of a known sheet without a page.
  EXPECT_EQ(collection_.GetControlSetCount(0), -1);
  // With one page the only index is 0, so 1 lies just past the end and gives null.
  EXPECT_EQ(collection_.GetControlSet(1, CONTROLSET_SHEET_ALL), nullptr);
}

TEST_F(PosterCollectionTest, AValidSourceIsCarriedOverTheTargetSection) {
  POSTER_SETTINGS old = TwoByTwo();
  old.header.wVersion = 300;  // an older layout passes the carrying check
  DevModeBuffer source = WithPoster(old);
  DevModeBuffer target = WithPoster(CControlSetPoster::DefaultSettings());
  // The check accepts version 300, while the validation test further down expects the same version
  // to be replaced: carrying is more lenient than keeping.
  EXPECT_TRUE(CControlSetPoster::CheckPosterBlock(&pd_, source.get()));
  collection_.ConvertPrivateData(&pd_, source.get(), target.get());
  const POSTER_SETTINGS* t = PosterOf(target);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->header.wVersion, PRIVATE_DATA_VERSION);  // the target keeps its header
  EXPECT_EQ(t->dwTileLayout, 0x20002u);
  EXPECT_EQ(t->dwTileCount, 4u);
  EXPECT_STREQ(t->szTileRange, "1,4");
}

// Each case damages a good 2 x 2 section, converts it and then looks at both ends: the source for
// the repair, the target for whether anything was carried. Negative switches are the one damage
// that is repaired and still carried. The section with too old a version is refused with its
// fields left alone.
TEST_F(PosterCollectionTest, DamagedFieldsAreRepairedInPlaceAndNotCarried) {
  struct Case {
    // Lambdas without captures convert to these plain function pointers; a case therefore cannot
    // refer to local variables of the test.
    void (*damage)(POSTER_SETTINGS&);
    void (*check)(const POSTER_SETTINGS&);
    bool carried;
    const char* why;
  } cases[] = {
      {[](POSTER_SETTINGS& s) { s.dwTileLayout = 0x60006; }, [](const POSTER_SETTINGS& s) { EXPECT_EQ(s.dwTileLayout, 0x10001u); },
       false, "6 x 6 becomes 1 x 1"},
      {[](POSTER_SETTINGS& s) { s.wPrintFormat = 3; }, [](const POSTER_SETTINGS& s) { EXPECT_EQ(s.wPrintFormat, 0); },
       false, "unknown print format"},
      {[](POSTER_SETTINGS& s) { s.wTileRangeMode = 2; }, [](const POSTER_SETTINGS& s) { EXPECT_EQ(s.wTileRangeMode, 0); },
       false, "unknown range mode"},
      {[](POSTER_SETTINGS& s) { s.dwOverlapWidth = 1201; }, [](const POSTER_SETTINGS& s) { EXPECT_EQ(s.dwOverlapWidth, 0u); },
       false, "overlap above 1200"},
      {[](POSTER_SETTINGS& s) { s.dwTileCount = 26; }, [](const POSTER_SETTINGS& s) { EXPECT_EQ(s.dwTileCount, 1u); },
       false, "tile count above 25"},
      {[](POSTER_SETTINGS& s) { std::memset(s.szTileRange, '1', sizeof s.szTileRange); },
       [](const POSTER_SETTINGS& s) { EXPECT_EQ(s.szTileRange[0], 0); }, false, "range text without terminator"},
      {[](POSTER_SETTINGS& s) { s.bCropMarks = -1; s.bAssemblyMarks = -5; s.bOverlapEdges = -2; },
       [](const POSTER_SETTINGS& s) {
         EXPECT_EQ(s.bCropMarks, 0);
         EXPECT_EQ(s.bAssemblyMarks, 0);
         EXPECT_EQ(s.bOverlapEdges, 0);
       },
       true, "negative switches become 0 and the section still goes"},
      {[](POSTER_SETTINGS& s) { s.header.wVersion = 283; }, [](const POSTER_SETTINGS& s) { EXPECT_EQ(s.dwTileLayout, 0x20002u); },
       false, "a version older than the oldest accepted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    POSTER_SETTINGS s = TwoByTwo();
    c.damage(s);
    DevModeBuffer source = WithPoster(s);
    // A fresh default target for each case keeps a section carried earlier from hiding a failure.
    DevModeBuffer target = WithPoster(CControlSetPoster::DefaultSettings());
    collection_.ConvertPrivateData(&pd_, source.get(), target.get());
    ASSERT_NE(PosterOf(source), nullptr);
    // The check reads the source, because the conversion repairs that section and not a copy of
    // it.
    c.check(*PosterOf(source));
    // 0x20002 in the target means that the section was carried; 0x10001 is the default it started
    // with.
    EXPECT_EQ(PosterOf(target)->dwTileLayout, c.carried ? 0x20002u : 0x10001u);
  }
}

TEST_F(PosterCollectionTest, AShortPrivateAreaIsNeitherRepairedNorCarried) {
  POSTER_SETTINGS s = TwoByTwo();
  s.dwTileLayout = 0x60006;
  // The area is declared as 1000 bytes. The invalid 6 x 6 must still be there afterwards, which
  // shows that the refusal comes before any repair.
  DevModeBuffer source = WithPoster(s, 1000);
  DevModeBuffer target = WithPoster(CControlSetPoster::DefaultSettings());
  EXPECT_FALSE(CControlSetPoster::CheckPosterBlock(&pd_, source.get()));
  collection_.ConvertPrivateData(&pd_, source.get(), target.get());
  EXPECT_EQ(PosterOf(source)->dwTileLayout, 0x60006u);
  EXPECT_EQ(PosterOf(target)->dwTileLayout, 0x10001u);
}

// A section stays only if both version and size match the current layout exactly; older, newer,
// shorter and longer ones all give way to the defaults.
TEST_F(PosterCollectionTest, ValidationKeepsTheCurrentSectionAndReplacesOthers) {
  struct Case {
    WORD version;
    DWORD size;
    bool kept;
    const char* why;
  } cases[] = {
      {321, 304, true, "the current layout stays"},
      {300, 304, false, "an older version is replaced by the default"},
      {400, 304, false, "a newer version"},
      {321, 20, false, "a section too short for its fields"},
      {321, 400, false, "a longer section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    POSTER_SETTINGS s = TwoByTwo();
    s.header.wVersion = c.version;
    s.header.dwSize = c.size;
    pd_.SetDevMode(WithPoster(s));
    pd_.SetVerifying(true);
    collection_.SetPrinterData(&pd_);
    collection_.CheckPrivateData(&pd_);
    // Fetched after the check, since a replaced section need not be at its former address.
    const auto* now = reinterpret_cast<const POSTER_SETTINGS*>(pd_.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
    ASSERT_NE(now, nullptr);
    // The header must be current in each case, whether the section was kept or replaced.
    EXPECT_EQ(now->header.wVersion, PRIVATE_DATA_VERSION);
    EXPECT_EQ(now->header.dwSize, PRIVATE_DATA_SIZE_POSTER);
    EXPECT_EQ(now->dwTileLayout, c.kept ? 0x20002u : 0x10001u);
    EXPECT_EQ(now->dwTileCount, c.kept ? 4u : 1u);
    EXPECT_NE(pd_.GetMainPrivateData(), nullptr);  // the rest of the chain is intact
    // Replacing a section also binds the collection to the new one; a kept section leaves it
    // unbound, as DevModeChanged is not called here.
    EXPECT_EQ(collection_.Bound(), c.kept ? nullptr : now);
  }
}

TEST_F(PosterCollectionTest, ValidationAddsAMissingSection) {
  DevModeBuffer dm;
  dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN);
  pd_.SetDevMode(dm);
  pd_.SetVerifying(true);
  collection_.CheckPrivateData(&pd_);
  const auto* now = reinterpret_cast<const POSTER_SETTINGS*>(pd_.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
  ASSERT_NE(now, nullptr);
  const POSTER_SETTINGS expected = CControlSetPoster::DefaultSettings();
  // The byte comparison covers the header as well as the fields.
  EXPECT_EQ(std::memcmp(now, &expected, sizeof expected), 0);
}

TEST_F(PosterCollectionTest, BindingCopiesTheSectionWithTheCurrentHeader) {
  POSTER_SETTINGS s = TwoByTwo();
  // CheckPrivateData is not called in this test, so the older section stays in the DEVMODE and is
  // bound as it is; only the copy gets the current version.
  s.header.wVersion = 300;
  pd_.SetDevMode(WithPoster(s));
  collection_.SetPrinterData(&pd_);
  collection_.DevModeChanged(&pd_);
  EXPECT_EQ(collection_.Copy().header.wVersion, PRIVATE_DATA_VERSION);
  EXPECT_EQ(collection_.Copy().dwTileLayout, 0x20002u);
  EXPECT_NE(collection_.Bound(), nullptr);
  collection_.InvalidateDevMode();
  // Invalidating the DEVMODE must not drop the binding.
  EXPECT_NE(collection_.Bound(), nullptr);
}

}  // namespace
