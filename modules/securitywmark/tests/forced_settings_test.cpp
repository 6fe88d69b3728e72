// The settings a selected security watermark forces, and their return when it is switched off.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SwmForcedSettings.h"
#include "main_private_data.h"
#include "sw_test_support.h"

namespace {

using namespace qv::swm;

// A BASE_FEATURES-free model: the rules read keys by name, so a null record means all off.
struct Job {
  DEVMODEW dm{};
  MAIN_PRIVATE_DATA main{};
  BYTE text[196]{};
  BYTE poster[64]{};
  // The returned pointers lead into this Job, so it has to outlive them, and whatever the callee
  // changes shows up in the Job's own members. Copying a Job and calling Parts() on the copy gives
  // a second, independent set of sections.
  FORCED_JOB Parts() { return FORCED_JOB{&dm, &main, text, poster}; }
  // The copy avoids reading a DWORD through a byte pointer of unknown alignment. Tests set only
  // text[20], the low byte, so 1 there reads back as 1 while the three bytes above it stay zero.
  DWORD TextFlag() const {
    DWORD v;
    std::memcpy(&v, text + 20, 4);
    return v;
  }
  // Reads the DWORD at byte 28 in the same way, so poster[28] = 2 comes back as 2 and a layout of
  // 0x10001 fills two separate bytes.
  DWORD PosterLayout() const {
    DWORD v;
    std::memcpy(&v, poster + 28, 4);
    return v;
  }
};

// A BASE_FEATURES record with the given keys set.
std::vector<BYTE> Features(const std::vector<std::pair<std::string_view, LONG>>& keys) {
  // Starts from the shared test image and overwrites just the fields whose key is listed. A key
  // that matches no field is passed over silently, so a misspelt one leaves the image unchanged.
  std::vector<BYTE> bytes = swtest::Model(false);
  for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
    for (const auto& [key, value] : keys) {
      if (f.key == key) MdStoreNumber(bytes.data(), f, value);
    }
  }
  return bytes;
}

// Packs the across value from bit 7 and the down value from bit 19, so across has to stay below
// 4096 or it runs into down. Zoom(100, 100) is 0x3200 | 0x3200000 = 0x3203200.
DWORD Zoom(DWORD across, DWORD down) { return (across << 7) | (down << 19); }

// Gives each scaling field a value that differs from its reset value, so a field the reset misses
// is noticed. Bit 6 of scaleInfo is set for the same reason: the expected result after a reset has
// bit 31 and no bit 6.
Job Scaled(WORD scaling, DWORD zoom) {
  Job j;
  j.main.layoutScaling = scaling;
  j.main.scaleInfo = zoom | (1u << 6);
  j.main.scalePercent = 150;
  j.main.paperIndex = 3;
  j.main.printSizeIndex = 7;
  j.main.scaleFactor = 2.25f;
  j.main.offsetX = 4.0f;
  return j;
}

TEST(SwmForcedSettings, ScalingIsReset_OnlyWhenNotAlreadyHundred) {
  struct Case {
    const char* why;
    WORD scaling;
    DWORD zoom;
    bool reset;
  } const cases[] = {
      {"150 % scaling", 150, Zoom(100, 100), true},
      {"zoom down smaller than 100", 100, Zoom(100, 80), true},
      {"zoom across smaller", 100, Zoom(50, 100), true},
      {"all at 100", 100, Zoom(100, 100), false},
  };
  for (const Case& c : cases) {
    Job j = Scaled(c.scaling, c.zoom);
    ForceSecuritySettings(j.Parts(), FORCE_MODEL{});
    if (c.reset) {
      EXPECT_EQ(j.main.layoutScaling, 100) << c.why;
      EXPECT_EQ(j.main.scalePercent, 100) << c.why;
      EXPECT_EQ(j.main.scaleInfo, Zoom(100, 100) | (1u << 31)) << c.why;
      // The print size takes over paperIndex: Scaled() sets 3 for the paper and 7 for the print
      // size, and 3 is left.
      EXPECT_EQ(j.main.printSizeIndex, 3) << c.why;
      EXPECT_FLOAT_EQ(j.main.scaleFactor, 1.0f) << c.why;
      EXPECT_FLOAT_EQ(j.main.offsetX, 0.0f) << c.why;
    } else {
      // With layoutScaling and both zooms at 100 the remaining fields keep their odd values, so a
      // scalePercent of 150 does not cause a reset by itself.
      EXPECT_EQ(j.main.scalePercent, 150) << c.why;
      EXPECT_EQ(j.main.printSizeIndex, 7) << c.why;
      EXPECT_FLOAT_EQ(j.main.scaleFactor, 2.25f) << c.why;
    }
  }
}

TEST(SwmForcedSettings, BookletTakesDuplexWithIt_TextWatermarkAndPosterOff) {
  for (const bool booklet : {true, false}) {
    Job j;
    j.main.bookletFlags = booklet ? 1 : 0;
    // Bit 3 is set beside bit 0 to show that a booklet takes away bit 0 alone: 9 becomes 8.
    // Without a booklet the value stays 9.
    j.main.duplexFlags = 1 | 8;
    j.text[20] = 1;
    ForceSecuritySettings(j.Parts(), FORCE_MODEL{});
    EXPECT_EQ(j.main.bookletFlags & 1, 0);
    EXPECT_EQ(j.main.duplexFlags, booklet ? 8 : 9) << booklet;
    EXPECT_EQ(j.TextFlag(), 0u);
    // The poster bytes start at zero, so this layout value was written by the call and was not
    // there before.
    EXPECT_EQ(j.PosterLayout(), 0x10001u);
    EXPECT_EQ(j.main.pagesPerSheet, 1);
    EXPECT_EQ(j.main.dword620[6], 22u);
    EXPECT_EQ(j.dm.dmPrintQuality, 600);
    EXPECT_EQ(j.main.xResolution, 600u);
    EXPECT_EQ(j.main.defaultResolutionSelector, 3u);  // plain 600 dpi without a record
  }
}

TEST(SwmForcedSettings, MissingSectionsAreSkipped) {
  Job j;
  // Only the main section is passed, and it still has to be processed. The restore call below gets
  // no main section on either side, so the 1 checked at the end comes from this call,
  // pagesPerSheet having started at 0.
  ForceSecuritySettings(FORCED_JOB{nullptr, &j.main, nullptr, nullptr}, FORCE_MODEL{});
  RestoreSecuritySettings(FORCED_JOB{&j.dm, nullptr, nullptr, nullptr}, FORCED_JOB{}, FORCE_MODEL{});
  EXPECT_EQ(j.main.pagesPerSheet, 1);
}

// The values in force at selection are what comes back, unless the user changed the resolution.
TEST(SwmForcedSettings, RestoreBringsBackKeptValues_ResolutionOnlyWhileForced) {
  // Serves both as the state each job starts from and as the source for the restore, so it must
  // not be forced itself.
  Job kept = Scaled(150, Zoom(150, 150));
  kept.main.defaultResolutionSelector = 0;  // 1200 dpi fine
  kept.main.xResolution = 1200;
  kept.main.bookletFlags = 1;
  kept.main.duplexFlags = 1;
  kept.text[20] = 1;
  kept.poster[28] = 2;
  kept.main.pagesPerSheet = 4;
  struct Case {
    const char* why;
    DWORD userDpi;  // 0: left as forced
    DWORD dpi;
  } const cases[] = {{"left forced: 1200 fine again", 0, 1200}, {"changed to 300 in between: kept", 300, 300}};
  for (const Case& c : cases) {
    // Forcing works on a fresh copy, which leaves kept with the values from before. The order
    // matters: copy, force, let the user change something, then restore.
    Job j = kept;
    ForceSecuritySettings(j.Parts(), FORCE_MODEL{});
    // Forcing sets 600 dpi. If that is still there, the restore goes 1200, 600, 1200; if the user
    // has moved on to 300, it goes 1200, 600, 300, 300, while all the other checked settings
    // return either way.
    if (c.userDpi != 0) {
      j.main.xResolution = c.userDpi;
      j.dm.dmPrintQuality = static_cast<SHORT>(c.userDpi);
    }
    RestoreSecuritySettings(j.Parts(), kept.Parts(), FORCE_MODEL{});
    EXPECT_EQ(j.main.xResolution, c.dpi) << c.why;
    EXPECT_EQ(j.main.layoutScaling, 150) << c.why;
    EXPECT_FLOAT_EQ(j.main.scaleFactor, 2.25f) << c.why;
    EXPECT_EQ(j.main.pagesPerSheet, 4) << c.why;
    EXPECT_EQ(j.main.bookletFlags & 1, 1) << c.why;
    EXPECT_EQ(j.main.duplexFlags & 1, 1) << c.why;
    EXPECT_EQ(j.TextFlag(), 1u) << c.why;
    EXPECT_EQ(j.PosterLayout(), 2u) << c.why;
  }
  Job j = kept;
  ForceSecuritySettings(j.Parts(), FORCE_MODEL{});
  RestoreSecuritySettings(j.Parts(), kept.Parts(), FORCE_MODEL{});
  // kept.dm has dmPrintQuality 0, so the 1200 is no copy of the kept DEVMODE but follows from the
  // resolution kept in the main section.
  EXPECT_EQ(j.dm.dmPrintQuality, 1200);
  EXPECT_EQ(j.main.flags & (1u << 4), 1u << 4);  // edge smoothing back on
}

TEST(SwmForcedSettings, QualityModeFollowsRecordClasses) {
  MD_DEFAULT_RESOLUTION r{};
  r.PDLID = 4;
  r.NumRes = 1;
  r.DefResHighQua = 1, r.DefResProof = 3, r.DefResDraft = 2, r.DefResCustom = 2;
  const MD_DEFAULT_RESOLUTION* records[] = {&r};
  // The record is looked up by its PDLID, here 4, and the result points to the caller's own
  // record. An empty list gives null, so a caller has to allow for that.
  EXPECT_EQ(DefaultResolutionFor(records, 1, 4), &r);
  EXPECT_EQ(DefaultResolutionFor(records, 1, 9), &r);  // none names it: the first
  EXPECT_EQ(DefaultResolutionFor(nullptr, 0, 4), nullptr);
  // Plain 600 dpi is left only when the model hides the modes; the null model keeps it plain.
  Job j;
  j.main.defaultResolutionSelector = 1;
  ForceSecuritySettings(j.Parts(), FORCE_MODEL{4, nullptr, &r});
  EXPECT_EQ(j.main.defaultResolutionSelector, 3u);
}

TEST(SwmForcedSettings, JapaneseSystemsNameTheQualityClass) {
  const std::vector<BYTE> features = Features({{"SysJapanese", 1}, {"ResQualityHigh", 3}, {"ResQualityMedium", 5},
                                               {"ResQuality600", 5}, {"ResQualityLow", 6}});
  Job j;
  j.dm.dmPrintQuality = 1200;
  j.dm.dmYResolution = 1200;
  ForceSecuritySettings(j.Parts(), FORCE_MODEL{0, features.data(), nullptr});
  // ResQualityMedium and ResQuality600 both hold 5, so the forced 600 dpi lands on index 5 and the
  // print quality becomes the medium class constant instead of a number of dots.
  EXPECT_EQ(j.main.resolutionIndex, 5);
  EXPECT_EQ(j.dm.dmPrintQuality, DMRES_MEDIUM);
  EXPECT_EQ(j.dm.dmYResolution, 1200);  // left to the Japanese quality class
}

TEST(SwmForcedSettings, PaperRule) {
  const std::vector<BYTE> a3 = Features({{"A3Machine", 1}});
  struct Case {
    WORD paper;
    bool a3Machine;
    bool excluded;
  } const cases[] = {{266, true, true}, {8, false, true}, {12, false, true}, {8, true, false},
                     {12, true, false}, {9, false, false}, {0, false, false}};
  // Papers 8 and 12 are excluded only while A3Machine is off, which a null record also means.
  // Paper 266 is excluded even with the key on.
  for (const Case& c : cases) {
    EXPECT_EQ(IsPaperExcluded(c.paper, c.a3Machine ? a3.data() : nullptr), c.excluded) << c.paper << c.a3Machine;
  }
}

}  // namespace
