// CDMConstraint: duplex, booklet, paper and source rules, and the scaling limits.
#include <gtest/gtest.h>

#include "constraint_fixture.h"

namespace constrainttest {
namespace {

using Keys = std::initializer_list<std::pair<std::string_view, LONG>>;

// The fixture's WithoutMain job carries only a watermark section, so there are no size, source or
// type indexes to look up. The model keys and the hard disk option turn on duplex, booklet, punch
// and feeding edge beforehand, so the refusals come from the missing section and not from a device
// that lacks the feature.
TEST(ConstraintPaper, WithoutMainSectionEveryDevModeRuleRefuses) {
  Printer p(StandardModel({{"DuplexStandard", 1}, {"BookletSupport", 1}, {"PunchSupport", 1},
                           {"FeedingEdgeSupport", 1}, {"HardDiskStandard", 1}}),
            SetupBlock(SETUP_OPTION_HARDDISK));
  // Set and Read of this job must not be used here, because both go through main(), which has no
  // section to point at.
  Job j = Job::WithoutMain();
  CDMConstraint c(&p.pd);
  EXPECT_FALSE(c.CanDuplex(j.dm(), true));
  EXPECT_FALSE(c.CanBooklet(j.dm(), true));
  EXPECT_FALSE(c.IsDuplexPaper(j.dm()));
  EXPECT_FALSE(c.IsBookletPaper(j.dm()));
  EXPECT_FALSE(c.CheckMediaSizeRule(j.dm()));
  EXPECT_FALSE(c.CanStaple(j.dm()));
  EXPECT_FALSE(c.CanPunch(j.dm(), true));
  EXPECT_FALSE(c.CanRotateCollate(j.dm(), true));
  EXPECT_FALSE(c.IsRotateCollatePaper(j.dm()));
  EXPECT_FALSE(c.CanUseFeedingEdge(j.dm(), true));
  EXPECT_EQ(c.CanReverseOrder(j.dm(), true), 0);
  EXPECT_FALSE(c.IsPaperAllowedForSource(j.dm()));
  // Both start at 7 so that the zeros below prove the call writes its outputs even when it has no
  // limits to give.
  DWORD x = 7, y = 7;
  EXPECT_EQ(c.GetScalingLimits(j.dm(), 0, &x, &y, false), 0u);
  EXPECT_EQ(x, 0u);
  EXPECT_EQ(y, 0u);
}

// The print-capabilities question: no DEVMODE, the model and installed options alone.
TEST(ConstraintPaper, DeviceOnlyDuplexAndBooklet) {
  // Keys is an initializer_list and does not own its pairs. The braced table keeps them alive as
  // long as the array itself, so a row must not be copied to a place that outlives it.
  struct Case {
    Keys keys;
    DWORD options;
    BYTE pdl;
    bool duplex, booklet;
    const char* why;
  };
  // DuplexSupport alone is enough while SoftBookletSupport is off. With SoftBookletSupport on, the
  // same key counts only when SETUP_OPTION_DUPLEX is among the installed options, while
  // DuplexStandard needs no option. The language code can still refuse: 4 takes away both answers,
  // 7 only the booklet.
  const Case cases[] = {
      {{{"DuplexStandard", 1}, {"BookletSupport", 1}}, 0, 0, true, true, "standard duplex, booklet"},
      {{{"DuplexSupport", 1}}, 0, 0, true, false, "optional duplex without soft booklet"},
      {{}, 0, 0, false, false, "no duplex at all"},
      {{{"DuplexStandard", 1}, {"BookletSupport", 1}}, 0, 4, false, false, "language kind 4"},
      {{{"DuplexStandard", 1}, {"BookletSupport", 1}}, 0, 7, true, false, "PDF: no booklet"},
      {{{"SoftBookletSupport", 1}, {"DuplexSupport", 1}}, 0, 0, false, false, "duplex unit missing"},
      {{{"SoftBookletSupport", 1}, {"DuplexSupport", 1}}, SETUP_OPTION_DUPLEX, 0, true, true,
       "duplex unit installed"},
      {{{"SoftBookletSupport", 1}, {"DuplexStandard", 1}}, 0, 0, true, true, "duplex built in"},
      {{{"ManualDuplexSupport", 1}}, 0, 0, false, false, "manual duplex on a port not known as local"},
      {{{"ManualDuplexSupport", 1}}, 1u << 13, 0, true, false, "manual duplex allowed on any port"},
  };
  for (const Case& k : cases) {
    // The constraint object is built on the address of p.pd, so the printer is declared first and
    // outlives it.
    Printer p(StandardModel(k.keys), SetupBlock(k.options, k.pdl));
    CDMConstraint c(&p.pd);
    EXPECT_EQ(c.CanDuplex(nullptr, true), k.duplex) << k.why;
    EXPECT_EQ(c.CanBooklet(nullptr, true), k.booklet) << k.why;
    // Without a DEVMODE a yes needs the second argument set. With it clear the answer is no even
    // in the rows that allow both.
    EXPECT_FALSE(c.CanDuplex(nullptr, false)) << k.why << ": check flag clear";
    EXPECT_FALSE(c.CanBooklet(nullptr, false)) << k.why << ": check flag clear";
  }
  // Without a setup block or base features nothing is allowed.
  Printer none(StandardModel({{"DuplexStandard", 1}}), SetupBlock());
  // The model keeps DuplexStandard, so this refusal comes from the missing block alone.
  none.pd.ClearSetupBlock();
  EXPECT_FALSE(CDMConstraint(&none.pd).CanDuplex(nullptr, true));
}

// Here a DEVMODE is passed, so the answer can be yes although the check flag is clear. The main
// section's indexes pick the size, source and type records, and their duplex switches decide along
// with the model keys.
TEST(ConstraintPaper, DuplexAndBookletForTheJob) {
  struct Case {
    Keys keys;
    // An index into the model's size records, not a DMPAPER value: 0 is Letter, 1 A4, 2 A5 and 3
    // the size of value 13.
    WORD paper;
    WORD source;  // dmDefaultSource value and MediaSourceIndex
    WORD type;
    DWORD finishingOff;
    // The value 8 is bit 3, the mark that duplex is available, which soft booklet depends on.
    WORD duplexFlags;
    bool duplex, booklet;
    const char* why;
  };
  // Rows that use this list copy only a reference to its pairs, so it has to be declared ahead of
  // the table and live as long.
  const Keys soft = {{"SoftBookletSupport", 1}, {"DuplexStandard", 1}};
  // With BookletSupport the two answers are independent: A5 has no duplex switch, so it loses
  // duplex but keeps booklet, while size 3 has the switch but also attribute bit 0, so it keeps
  // duplex and loses booklet. Soft booklet is stricter and also wants duplex paper, so there A5
  // loses both.
  const Case cases[] = {
      {{{"DuplexStandard", 1}, {"BookletSupport", 1}}, 0, 0, 0, 0, 0, true, true, "Letter, duplex source"},
      {{{"DuplexStandard", 1}, {"BookletSupport", 1}}, 2, 0, 0, 0, 0, false, true, "A5 has no duplex"},
      {{{"DuplexStandard", 1}, {"BookletSupport", 1}}, 0, 1, 0, 0, 0, false, true, "source without duplex"},
      {{{"DuplexStandard", 1}, {"BookletSupport", 1}}, 0, 0, 0, 1, 0, false, false, "finishing refused"},
      {{{"DuplexStandard", 1}, {"MediaTypeSupport", 1}}, 0, 0, 1, 0, 0, false, false, "transparency"},
      {{{"DuplexStandard", 1}, {"BookletSupport", 1}}, 3, 0, 0, 0, 0, true, false, "size not booklet"},
      {soft, 0, 0, 0, 0, 0, true, false, "soft booklet needs duplex available"},
      {soft, 0, 0, 0, 0, 8, true, true, "duplex available"},
      {soft, 3, 0, 0, 0, 8, true, false, "attribute bit 0 is not booklet paper"},
      {soft, 2, 0, 0, 0, 8, false, false, "A5 without duplex is not booklet paper"},
  };
  for (const Case& k : cases) {
    Printer p(StandardModel(k.keys), SetupBlock());
    Job j;
    j.Set<WORD>(field::PaperSizeIndex, k.paper)
        .Set<WORD>(field::MediaSourceIndex, k.source)
        .Set<WORD>(field::MediaTypeIndex, k.type)
        .Set<DWORD>(field::FinishingOff, k.finishingOff)
        .Set<WORD>(field::DuplexFlags, k.duplexFlags);
    CDMConstraint c(&p.pd);
    EXPECT_EQ(c.CanDuplex(j.dm(), false), k.duplex) << k.why;
    EXPECT_EQ(c.CanBooklet(j.dm(), false), k.booklet) << k.why;
  }
}

TEST(ConstraintPaper, ReverseOrderConflictRefusesSoftBooklet) {
  Printer p(StandardModel({{"SoftBookletSupport", 1}, {"DuplexStandard", 1}}), SetupBlock());
  Job j;
  // Flags value 8 allowed soft booklet in the table above, so the added JOB_REVERSE is what causes
  // the refusal.
  j.Set<WORD>(field::DuplexFlags, 8).Set<DWORD>(field::JobFlags, qv::constraint::JOB_REVERSE);
  CDMConstraint c(&p.pd);
  EXPECT_FALSE(c.CanBooklet(j.dm(), false)) << "reverse order on a face-down bin";
  // Set replaces the whole DWORD, so JOB_REVERSE has to be repeated to stay on beside
  // JOB_MAIN_TRAY.
  j.Set<DWORD>(field::JobFlags, qv::constraint::JOB_REVERSE | qv::constraint::JOB_MAIN_TRAY);
  EXPECT_TRUE(c.CanBooklet(j.dm(), false)) << "the main tray has no conflict";
}

// Custom papers: the user size is kept in its unit, thousandths of an inch (0) or tenths of a
// millimetre (2); the limits are tenths of a millimetre.
TEST(ConstraintPaper, CustomPaper) {
  const Keys limits = {{"SoftBookletSupport", 1}, {"DuplexStandard", 1}, {"MinCustomDuplexMmX", 1000},
                       {"MinCustomDuplexMmY", 1480}, {"MaxCustomDuplexMmX", 2159}, {"MaxCustomDuplexMmY", 3556}};
  struct Case {
    Keys keys;
    DWORD width, length, unit;
    bool duplex;
    const char* why;
  };
  // Thousandths of an inch convert by 254 / 1000: 8500 gives 2159, which equals the maximum and
  // passes, while 8504 gives 2160 and fails. In unit 2 the width is compared as it stands. The
  // last row sets just one of the four limits, and a limit left at zero refuses the paper instead
  // of leaving that side open.
  const Case cases[] = {
      {limits, 8500, 11000, 0, true, "8.5 x 11 in is 2159 x 2794: inside, width on the bound"},
      {limits, 8504, 11000, 0, false, "2160 wide: past the bound"},
      {limits, 3900, 5800, 0, false, "991 wide: below the minimum"},
      {limits, 2100, 2970, 2, true, "210 x 297 mm in tenths of a millimetre: inside"},
      {limits, 2160, 2970, 2, false, "216 mm wide: past the bound"},
      {{{"DuplexStandard", 1}}, 8500, 11000, 0, false, "no custom duplex without soft booklet"},
      {{{"SoftBookletSupport", 1}, {"MinCustomDuplexMmX", 1000}}, 8500, 11000, 0, false, "a limit is zero"},
  };
  for (const Case& k : cases) {
    Printer p(StandardModel(k.keys), SetupBlock());
    Job j;
    // Index 4 is one past the four size records (0 to 3), which marks the paper as a user size, so
    // the rule reads the width, length and unit from the main section.
    j.Set<WORD>(field::PaperSizeIndex, 4).Set<DWORD>(field::UserWidth, k.width).Set<DWORD>(field::UserLength, k.length);
    j.Set<DWORD>(field::UserUnit, k.unit);
    CDMConstraint c(&p.pd);
    EXPECT_EQ(c.IsDuplexPaper(j.dm()), k.duplex) << k.why;
    // A user size is not booklet paper, even in the rows where it passes for duplex.
    EXPECT_FALSE(c.IsBookletPaper(j.dm())) << k.why;
  }
}

// This rule takes the source index and the size directly and needs no DEVMODE. With metric 0 it is
// the source's limits that are converted, not the paper.
TEST(ConstraintPaper, PaperSizeInRangeUnits) {
  Printer p(StandardModel({}), SetupBlock());
  CDMConstraint c(&p.pd);
  struct Case {
    WORD source;
    DWORD width, length, metric;
    bool in;
    const char* why;
  };
  // The converted limits match a cut down to a multiple of ten: 2100 x 1000 / 254 is 8267.7 and
  // becomes 8260, 2970 becomes 11690 and 900 becomes 3540. Both ends of the range belong to it.
  const Case cases[] = {
      {0, 2100, 2970, 1, true, "tenths of a millimetre compared unchanged"},
      {0, 2160, 2970, 1, false, "one past the metric maximum"},
      {0, 2159, 3556, 1, true, "both maxima included"},
      {0, 8500, 11000, 0, true, "2159 becomes 8500: in range"},
      {1, 8500, 11000, 0, false, "2100 becomes 8260: out of range"},
      {1, 8260, 11690, 0, true, "8260 and 11690 are the converted maxima"},
      {0, 3530, 11000, 0, false, "the minimum 900 becomes 3540"},
      {5, 2100, 2970, 1, false, "no such source"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c.IsPaperSizeInRange(k.source, k.width, k.length, k.metric), k.in) << k.why;
  }
}

TEST(ConstraintPaper, PaperAllowedForSource) {
  struct Case {
    Keys keys;
    // A dmDefaultSource value that is matched against the source records' ValueID, not an index:
    // 15 finds record 0 and 4 finds record 1.
    SHORT source;
    WORD paper;
    DWORD customWidth, customLength = 11000, unit = 0;
    bool allowed;
    const char* why;
  };
  // The manual feed's mask 0x5 has bits 0 and 2 set. Size 1 falls on the clear bit between them
  // and is refused, but size 3 lies above the highest set bit and is allowed. Index 4 is a custom
  // paper, which is checked against the width and length limits instead of the mask.
  const Case cases[] = {
      {{}, 15, 2, 0, 11000, 0, true, "bit 2 of the first source"},
      {{}, 4, 0, 0, 11000, 0, true, "bit 0 of the manual feed"},
      {{}, 4, 1, 0, 11000, 0, false, "bit 1 of the manual feed is clear"},
      {{}, 4, 2, 0, 11000, 0, true, "bit 2 of the manual feed"},
      {{}, 4, 3, 0, 11000, 0, true, "the mask ends before size 3"},
      {{}, 99, 1, 0, 11000, 0, true, "an unknown source value uses the first source"},
      {{}, 15, 4, 8500, 11000, 0, true, "custom 8.5 in wide fits the first source"},
      {{}, 4, 4, 8500, 11000, 0, false, "custom 8.5 in wide is past the manual feed's 8260"},
      // A metric custom paper (unit 2, as a DEVMODE's own width and length give it) is
      // compared in tenths of a millimetre, not read as thousandths of an inch.
      {{}, 15, 4, 2100, 2970, 2, true, "custom 210 x 297 mm fits the first source"},
      {{}, 4, 4, 2100, 2970, 2, true, "and the manual feed's 2100"},
      {{}, 4, 4, 2159, 2794, 1, false, "215.9 mm is past the manual feed's 2100"},
  };
  for (const Case& k : cases) {
    Printer p(StandardModel(k.keys), SetupBlock());
    Job j;
    j.dm()->dmDefaultSource = k.source;
    // This rule takes the custom size from CustomWidth, CustomLength and CustomUnit, whereas the
    // duplex paper rule reads UserWidth, UserLength and UserUnit.
    j.Set<WORD>(field::PaperSizeIndex, k.paper)
        .Set<DWORD>(field::CustomWidth, k.customWidth)
        .Set<DWORD>(field::CustomLength, k.customLength)
        .Set<DWORD>(field::CustomUnit, k.unit);
    CDMConstraint c(&p.pd);
    EXPECT_EQ(c.IsPaperAllowedForSource(j.dm()), k.allowed) << k.why;
  }
}

TEST(ConstraintPaper, ScalingLimits) {
  struct Case {
    BYTE pdl;
    SHORT orientation;
    // Both are size indexes. Values from 4 up mean user size records: 4 is the first and 5 the
    // second.
    WORD page, paper;
    bool ignore;
    DWORD x, y;
    const char* why;
  };
  // Each limit is paper over page in whole percent, cut and not rounded: 2800 / 2600 is 107.7 and
  // gives 107. A user size is compared by sheet size even with the ignore flag clear, so a Letter
  // sheet against 3300 gives 2794 / 3300, or 84. A page width of zero gives 100 instead of a
  // division.
  const Case cases[] = {
      {0, 1, 0, 1, false, 95, 107, "printable areas: 1900 / 2000 and 2800 / 2600"},
      {0, 1, 0, 1, true, 97, 106, "sheet sizes: 2100 / 2159 and 2970 / 2794"},
      {0, 2, 0, 1, true, 106, 97, "landscape swaps the axes"},
      {1, 1, 0, 1, false, 100, 100, "no area for the language: the first record for both"},
      {0, 1, 1, 1, false, 100, 100, "page and paper alike"},
      {0, 1, 4, 0, false, 100, 100, "user size 8500 x 11000 mils is 2159 x 2794"},
      {0, 1, 5, 0, false, 100, 84, "user size 0 wide: 100 % across"},
  };
  for (const Case& k : cases) {
    Printer p(StandardModel({}), SetupBlock(0, k.pdl));
    // Two user sizes: 8.5 x 11 in (unit 0) and 0 x 3300 tenths of a millimetre.
    std::vector<BYTE> sizes(96, 0);
    // A record takes 48 bytes, with the width at 32, the length at 36 and the unit at 40. The
    // second record's width is left at zero on purpose.
    Put<DWORD>(sizes.data(), 32, 8500);
    Put<DWORD>(sizes.data(), 36, 11000);
    Put<DWORD>(sizes.data(), 48 + 36, 3300);
    Put<DWORD>(sizes.data(), 48 + 40, 1);
    // The count is stored lowest byte first, so this is 2, which agrees with the 96 bytes of data.
    p.pd.values()["JwCPSCount"] = {4, {2, 0, 0, 0}};
    p.pd.values()["JwCPSData"] = {3, sizes};
    Job j;
    j.dm()->dmOrientation = k.orientation;
    j.Set<WORD>(field::PageSizeIndex, k.page);
    CDMConstraint c(&p.pd);
    DWORD x = 0, y = 0;
    const DWORD least = c.GetScalingLimits(j.dm(), k.paper, &x, &y, k.ignore);
    EXPECT_EQ(x, k.x) << k.why;
    EXPECT_EQ(y, k.y) << k.why;
    // The return value is the smaller of the two axes, the scale at which the page fits both ways.
    EXPECT_EQ(least, std::min(k.x, k.y)) << k.why;
  }
}

TEST(ConstraintPaper, UserSizeRecordsAreReadWithinTheStoredData) {
  Printer p(StandardModel({}), SetupBlock());
  CDMConstraint c(&p.pd);
  // The buffer starts uninitialised, so its contents may be compared only after a successful read.
  // That is why those reads use ASSERT_TRUE.
  BYTE rec[48];
  EXPECT_FALSE(c.ReadUserSize(0, rec)) << "no count";
  // The count says three records while the data below holds one, so records 1 and 2 lie wholly
  // behind the stored bytes.
  p.pd.values()["JwCPSCount"] = {4, {3, 0, 0, 0}};
  std::vector<BYTE> one(48, 0);
  Put<DWORD>(one.data(), 32, 1234);
  p.pd.values()["JwCPSData"] = {3, one};
  ASSERT_TRUE(c.ReadUserSize(0, rec));
  EXPECT_EQ(Get<DWORD>(rec, 32), 1234u);
  // The buffer still holds 1234 from the read before, so the zero proves that the call overwrites
  // it.
  ASSERT_TRUE(c.ReadUserSize(2, rec)) << "a short list reads as zeros behind its data";
  EXPECT_EQ(Get<DWORD>(rec, 32), 0u);
  EXPECT_FALSE(c.ReadUserSize(3, rec)) << "at the count";
  EXPECT_FALSE(c.ReadUserSize(0, nullptr));
}

}  // namespace
}  // namespace constrainttest
