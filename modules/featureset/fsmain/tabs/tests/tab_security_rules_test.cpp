// The secure features' rules: a plain job keeps the security watermark and the secure-print
// package on, anything else switches them off and gives the stored quality back; the
// secure-print defaults write a plain job; and the job-storage kind follows quality and disks.
#include <cstddef>
#include <functional>
#include <string>

#include "tabs_fixture.h"

namespace tabstest {
namespace {

using Keys = std::vector<std::pair<std::string_view, LONG>>;
// Position of the on/off value within a section. The tests use the same one for the security
// watermark, the secure-print package and the ordinary watermark.
constexpr size_t kOnOff = 20;


class SecurityRulesTest : public TabTest {
 public:
  // A printer whose output language 0 offers high 0, proof 1, draft 2 and custom 3; the job
  // carries both secure features switched on and has been made plain by the defaults.
  void Printer(const Keys& keys, const std::function<void(Model&)>& records = {}) {
    // A test may call this again in a loop: the job is built from a new default DEVMODE, so edits
    // made to the previous job are gone. Pointers from m() or dm() taken before the call must not
    // be used after it.
    Model model = StandardModel(keys);
    if (records) {
      records(model);
    } else {
      // The 2 is the language's default mode; the last four numbers are the resolution codes of
      // high, proof, draft and custom, in that order. A caller that passes its own records gets
      // only those, without this one.
      AddDefaultResolution(model, 0, 2, 0, 1, 2, 3);
    }
    qv::testing::DevModeBuffer job = qv::testing::MakeDefaultDevMode();
    // 196 bytes is just enough for a four-byte value at position 192, where the strict-mode tests
    // write the package mode. ASSERT_TRUE returns without a value, so this helper has to stay
    // void.
    ASSERT_TRUE(job.AppendSection(PRIVATE_DATA_ID_SECURITYPKG, 0, 196));
    pd.SetDevMode(job);
    Use(model, SetupBlock());
    SetSectionValue(PRIVATE_DATA_ID_SECURITYWMARK, kOnOff, 1);
    SetSectionValue(PRIVATE_DATA_ID_SECURITYPKG, kOnOff, 1);
    // One page, 100 % scaling, bit 31 of scaleInfo and bit 17 of flags are the layout a plain job
    // needs for the watermark. The table of not-plain jobs breaks them one at a time.
    m()->pagesPerSheet = 1;
    m()->layoutScaling = 100;
    m()->scaleInfo = 1u << 31;
    m()->flags |= 1u << 17;
    // Runs last and supplies the quality and colour half of a plain job. With the codes 0, 1, 2, 3
    // it leaves mode 3 at 600 dpi, which later tests expect as their starting point.
    tab.ApplySecurePrintDefaults();
  }
  bool WatermarkOn() { return SectionValue(PRIVATE_DATA_ID_SECURITYWMARK, kOnOff) != 0; }
  bool PackageOn() { return SectionValue(PRIVATE_DATA_ID_SECURITYPKG, kOnOff) != 0; }
  // Both features are judged on the same job, the watermark first. Where a case costs only the
  // watermark, the package therefore also has to survive whatever that switch-off did to the job.
  void Rules() {
    tab.ApplySecurityWatermarkRules();
    tab.ApplySecurityPackageRules();
  }
  // The printer's stored DEVMODE, its main section as given.
  void Stored(const std::function<void(MAIN_PRIVATE_DATA*)>& fill) {
    // The buffer is replaced before the main section is looked up, because the pointer handed to
    // fill points into it and fill writes there in place.
    pd.spooler = qv::testing::MakeDefaultDevMode();
    pd.hasSpooler = true;
    auto* stored = reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(pd.spooler.get(), PRIVATE_DATA_ID_MAIN, 0));
    ASSERT_NE(stored, nullptr);
    fill(stored);
  }
};

// The baseline for the tables below: a switched-off feature there proves something only because
// the unchanged job keeps both.
TEST_F(SecurityRulesTest, APlainJobKeepsBothSecureFeaturesOn) {
  Printer({});
  Rules();
  EXPECT_TRUE(WatermarkOn());
  EXPECT_TRUE(PackageOn());
}

struct NotPlainCase {
  const char* why;
  // Gets the fixture, the main section and the DEVMODE, so a case can alter a section value, a
  // private field or a public field with the same signature.
  std::function<void(SecurityRulesTest*, MAIN_PRIVATE_DATA*, DEVMODEW*)> change;
  bool watermarkStays, packageStays;
};

// Layout changes cost only the watermark, while an ordinary watermark and the changes of quality
// or colour cost both features.
TEST_F(SecurityRulesTest, WhatMakesAJobNotPlainForEachFeature) {
  // scaleInfo packs two percentages, one from bit 7 and one from bit 19. With 100 and 90 the
  // watermark goes; with 100 and 120 it stays. Both rows overwrite the whole field, so bit 31 from
  // the plain job is cleared in them too and the percentages decide.
  const NotPlainCase cases[] = {
      {"two pages per sheet: only the watermark needs one", [](auto*, auto* m, auto*) { m->pagesPerSheet = 2; }, false, true},
      {"scaling", [](auto*, auto* m, auto*) { m->layoutScaling = 150; }, false, true},
      {"print size smaller than the paper",
       [](auto*, auto* m, auto*) { m->scaleInfo = (100u << 7) | (90u << 19); }, false, true},
      {"print size at 100 % both ways", [](auto*, auto* m, auto*) { m->scaleInfo = (100u << 7) | (120u << 19); }, true, true},
      {"booklet", [](auto*, auto* m, auto*) { m->bookletFlags = 1; }, false, true},
      {"the gutter flag", [](auto*, auto* m, auto*) { m->flags &= ~(1u << 17); }, false, true},
      {"a poster", [](auto* t, auto*, auto*) { t->SetSectionValue(PRIVATE_DATA_ID_POSTER, 28, 0x20002); }, false, true},
      {"an ordinary watermark", [](auto* t, auto*, auto*) { t->SetSectionValue(PRIVATE_DATA_ID_WATERMARK, kOnOff, 1); },
       false, false},
      {"1200 dpi", [](auto*, auto* m, auto*) { m->xResolution = 1200; }, false, false},
      {"the fine mode", [](auto*, auto* m, auto*) { m->qualityFlags |= 1; }, false, false},
      {"toner saving", [](auto*, auto* m, auto*) { m->flags |= 1u << 20; }, false, false},
      {"the quality flag", [](auto*, auto* m, auto*) { m->flags |= 1u << 4; }, false, false},
      {"custom quality at 300 dpi", [](auto*, auto* m, auto*) { m->yResolution = 300; }, false, false},
      {"a DEVMODE at 300 dpi", [](auto*, auto*, auto* dm) { dm->dmYResolution = 300; }, false, false},
      {"a grey adjustment", [](auto*, auto* m, auto*) { m->grayscaleAdjust2 = -5; }, false, false},
      {"a colour adjustment value",
       [](auto*, auto* m, auto*) {
         const float half = 0.5f;
         // The value is a float at byte 28 of the block, the eighth four-byte slot. Copying its
         // bytes avoids depending on the declared type of the field.
         std::memcpy(reinterpret_cast<BYTE*>(m) + offsetof(MAIN_PRIVATE_DATA, colorAdjustParams) + 28, &half, sizeof half);
       },
       false, false},
      {"a screen value", [](auto*, auto* m, auto*) { m->dword620[3] = 601; }, false, false},
      {"colour management", [](auto*, auto* m, auto*) { m->colorCorrection |= 1u << 2; }, false, false},
      {"a colour option", [](auto*, auto* m, auto*) { m->word424 = 2; }, false, false},
  };
  for (const NotPlainCase& c : cases) {
    SCOPED_TRACE(c.why);
    // The plain job is rebuilt for each row, otherwise the first change would keep the features
    // off for the rows after it. m() and dm() are read afterwards so that they point into the new
    // job.
    Printer({});
    c.change(this, m(), dm());
    Rules();
    EXPECT_EQ(WatermarkOn(), c.watermarkStays);
    EXPECT_EQ(PackageOn(), c.packageStays);
  }
}

TEST_F(SecurityRulesTest, StrictPackageModeRefusesRetentionStorageAndOtherColourMatching) {
  struct Case {
    Keys keys;
    // Written at position 192 of the package section. Mode 1 is the strict one; the rows with 0
    // repeat a change to show that the mode makes the difference.
    DWORD packageMode;
    std::function<void(MAIN_PRIVATE_DATA*)> change;
    bool stays;
    const char* why;
  };
  // In jobStorage bit 20 switches storage on and the bits below hold the kind. Kind 10 with the
  // bit set is refused in mode 1, but the same kind with the bit clear passes.
  const Keys retention = {{"JOBRetentionSupport", 1}};
  // On this model a colorReproduction of 0 fails in mode 1 and passes in mode 0, where 100 is what
  // fails. In black and white, colorMode 2, the 0 passes in mode 1 as well.
  const Keys reproduction = {{"ColorUIType", 4}, {"NewColorReproduct", 1}};
  const Case cases[] = {
      {retention, 1, [](MAIN_PRIVATE_DATA* m) { m->jobStorage = (1u << 20) | 10; }, false, "stored for retention"},
      {retention, 0, [](MAIN_PRIVATE_DATA* m) { m->jobStorage = (1u << 20) | 10; }, true, "another mode allows it"},
      {retention, 1, [](MAIN_PRIVATE_DATA* m) { m->jobStorage = 10; }, true, "storage off"},
      {reproduction, 1, [](MAIN_PRIVATE_DATA* m) { m->colorReproduction = 0; }, false, "not the model's own matching"},
      {reproduction, 1, [](MAIN_PRIVATE_DATA* m) { m->colorReproduction = 0, m->colorMode = 2; }, true,
       "black and white needs none"},
      {reproduction, 1, [](MAIN_PRIVATE_DATA* m) { m->colorReproduction = 21; }, false, "21 is refused either way"},
      {reproduction, 0, [](MAIN_PRIVATE_DATA* m) { m->colorReproduction = 0; }, true, "the general test in mode 0"},
      {reproduction, 0, [](MAIN_PRIVATE_DATA* m) { m->colorReproduction = 100; }, false, "which refuses 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Printer(c.keys);
    // The mode and the change must follow Printer. It creates the package section anew, and the
    // defaults it runs rewrite the very fields tested here: they turn a retention jobStorage into
    // a plain 1, for example.
    SetSectionValue(PRIVATE_DATA_ID_SECURITYPKG, 192, c.packageMode);
    c.change(m());
    tab.ApplySecurityPackageRules();
    EXPECT_EQ(PackageOn(), c.stays);
  }
}

// The job is made not plain by its page count alone, so a changed quality field afterwards can
// only come from the restore.
TEST_F(SecurityRulesTest, SwitchOffGivesBackTheStoredQuality) {
  struct Case {
    const char* why;
    // The mode kept in the stored DEVMODE: 0 high, 1 proof, 2 draft, 3 custom. With -1 the mode
    // comes from defaultMode instead, so the third row ends exactly like the second.
    LONG storedMode;
    // Decides the resolution only for mode 3: 300 there gives quality 3 and value 14. In the draft
    // row it stays 600 in yResolution although the job goes to 300 dpi, because the draft code 3
    // decides that.
    DWORD storedY;
    WORD defaultMode;  // of the output language's record
    WORD draftCode;
    DWORD dpi;
    bool fine;
    WORD quality, value;
    SHORT devmodeDpi;
    LONG mode;
  };
  // Quality resolutions: 1200 fine 11, 1200 fast 12, 600 13, 300 14.
  const Case cases[] = {
      {"stored high quality", 0, 600, 2, 2, 1200, false, 0, 11, 1200, 0},
      {"stored proof", 1, 600, 2, 2, 600, true, 1, 12, 600, 1},
      {"no stored mode: the language's default", -1, 600, 1, 2, 600, true, 1, 12, 600, 1},
      {"draft coded 300 dpi also sets the DEVMODE to 300", 2, 600, 2, 3, 300, false, 3, 14, 300, 2},
      {"custom quality at the stored 300 dpi", 3, 300, 2, 2, 300, false, 3, 14, 300, 3},
  };
  // Four different numbers, so resolutionIndex tells which setting was read.
  const Keys values = {{"ResQuality1200Fine", 11}, {"ResQuality1200Fast", 12}, {"ResQuality600", 13},
                       {"ResQuality300", 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Printer(values, [&](Model& model) { AddDefaultResolution(model, 0, c.defaultMode, 0, 1, c.draftCode, 3); });
    Stored([&](MAIN_PRIVATE_DATA* s) {
      // The field is unsigned, so -1 is stored as 0xFFFFFFFF; the comparison below casts back to
      // LONG to match it.
      s->defaultResolutionSelector = static_cast<DWORD>(c.storedMode);
      s->yResolution = c.storedY;
      s->flags = 0;
    });
    // Two pages per sheet break the watermark's rule and leave the quality untouched.
    m()->pagesPerSheet = 2;
    tab.ApplySecurityWatermarkRules();
    EXPECT_FALSE(WatermarkOn());
    EXPECT_EQ(static_cast<LONG>(m()->defaultResolutionSelector), c.mode);
    EXPECT_EQ(m()->xResolution, c.dpi);
    EXPECT_EQ((m()->qualityFlags & 1u) != 0, c.fine);
    EXPECT_EQ(m()->qualityIndex, c.quality);
    EXPECT_EQ(m()->resolutionIndex, c.value);
    // Both DEVMODE fields must carry the same resolution, here checked against one expected
    // number.
    EXPECT_EQ(dm()->dmPrintQuality, c.devmodeDpi);
    EXPECT_EQ(dm()->dmYResolution, c.devmodeDpi);
    EXPECT_EQ(m()->yResolution, c.storedY);
  }
}

// Two ways in which the watermark goes off without a restore: the quality is no longer the one the
// defaults wrote, or there is no stored DEVMODE to read.
TEST_F(SecurityRulesTest, TheUsersOwnQualityStaysAndAMissingStoredDevModeStopsTheRestore) {
  Printer({});
  // Stored mode 0 differs from the job's mode 3, so a restore that happened by mistake would show
  // in the selector.
  Stored([](MAIN_PRIVATE_DATA* s) { s->defaultResolutionSelector = 0; });
  m()->xResolution = 1200;  // changed by the user before the page was left
  tab.ApplySecurityWatermarkRules();
  EXPECT_FALSE(WatermarkOn()) << "the switch-off happens";
  EXPECT_EQ(m()->xResolution, 1200u);
  EXPECT_EQ(m()->defaultResolutionSelector, 3u) << "the user's choice stays";

  Printer({});
  // Stored set this flag in the first half. Clearing it leaves the restore without a source,
  // although the cause of the switch-off is again only the page count and the job still has 600
  // dpi in mode 3.
  pd.hasSpooler = false;
  m()->pagesPerSheet = 2;
  tab.ApplySecurityWatermarkRules();
  EXPECT_FALSE(WatermarkOn());
  EXPECT_EQ(m()->xResolution, 600u);
  EXPECT_EQ(m()->defaultResolutionSelector, 3u);
}

TEST_F(SecurityRulesTest, SecurePrintDefaultsGiveAJobThePackageKeeps) {
  // One resolution for the output language and the custom quality hidden: the first quality
  // mode coded 600 dpi is taken.
  struct Case {
    // Code 2 is the one looked for, in the order high, proof, draft. Codes 0, 2, 2 give mode 1,
    // codes 2, 1, 1 give mode 0 and codes 0, 1, 2 give mode 2. Code 1 does not count, and in the
    // last row, without a 2, mode 1 stays.
    WORD high, proof, draft, custom;
    LONG before, after;
    bool packageStays;
  };
  const Case cases[] = {{0, 2, 2, 3, 0, 1, true}, {2, 1, 1, 3, 3, 0, true}, {0, 1, 2, 3, 2, 2, true},
                        {0, 1, 0, 1, 1, 1, true} /* no mode at 600 dpi: the mode stays */};
  for (const Case& c : cases) {
    // Printer already runs the defaults once. The lines after it spoil the job again, so what is
    // checked is the second run. The last argument, 1, is the language's number of resolutions.
    Printer({{"HideVXRMode", 1}, {"HideLeanTone", 1}}, [&](Model& model) {
      AddDefaultResolution(model, 0, 2, c.high, c.proof, c.draft, c.custom, 1);
    });
    SetSectionValue(PRIVATE_DATA_ID_WATERMARK, kOnOff, 1);
    SetSectionValue(PRIVATE_DATA_ID_SECURITYPKG, 192, 1);
    m()->defaultResolutionSelector = static_cast<DWORD>(c.before);
    // 1200 dpi and a grey adjustment would each make the package go off, so both have to be reset
    // by the defaults.
    m()->xResolution = 1200;
    m()->grayscaleAdjust1 = 20;
    tab.ApplySecurePrintDefaults();
    EXPECT_EQ(SectionValue(PRIVATE_DATA_ID_WATERMARK, kOnOff), 0u) << "the package switches the watermark off";
    EXPECT_EQ(static_cast<LONG>(m()->defaultResolutionSelector), c.after);
    EXPECT_EQ(m()->xResolution, 600u);
    EXPECT_EQ(m()->grayscaleAdjust1, 0);
    EXPECT_EQ(dm()->dmICMMethod, 1u);
    // Ties the two methods together: what the defaults write must pass the rule's own test, here
    // with the strict mode 1.
    tab.ApplySecurityPackageRules();
    EXPECT_EQ(PackageOn(), c.packageStays) << "mode " << c.after;
  }
}

// Interface type 5 turns 21 into 11 and type 4 turns 100 into 0. Bit 20 of jobStorage is cleared
// and kind 10 becomes 1, which leaves the whole field at 1.
TEST_F(SecurityRulesTest, SecurePrintDefaultsSetTheColourMatchingAndTheRetentionStorage) {
  Printer({{"ColorUIType", 5}, {"NewColorReproduct", 1}, {"JOBRetentionSupport", 1}});
  m()->colorReproduction = 21;
  m()->jobStorage = (1u << 20) | 10;
  tab.ApplySecurePrintDefaults();
  EXPECT_EQ(m()->colorReproduction, 11);
  EXPECT_EQ(m()->jobStorage, 1u) << "kind 1, storage off";
  EXPECT_EQ(m()->dword556, 2u);
  EXPECT_EQ(m()->dword620[0], 640u);
  EXPECT_EQ(m()->dword620[6], 22u);

  Printer({{"ColorUIType", 4}});
  m()->colorReproduction = 100;
  tab.ApplySecurePrintDefaults();
  EXPECT_EQ(m()->colorReproduction, 0);
}

// Printer runs the defaults, so no further call is needed. The negative values are the Windows
// DMRES constants: -1 is draft and -4 is high. The 7 of the 600 dpi setting matches both low and
// draft in the first job, and draft wins.
TEST_F(SecurityRulesTest, JapaneseQualityEqualToLowAndDraftGivesDraft) {
  Printer({{"SysJapanese", 1}, {"ResQuality600", 7}, {"ResQualityLow", 7}, {"ResQualityDraft", 7}});
  EXPECT_EQ(dm()->dmPrintQuality, -1);
  Printer({{"SysJapanese", 1}, {"ResQuality600", 7}, {"ResQualityHigh", 7}});
  EXPECT_EQ(dm()->dmPrintQuality, -4);
}

TEST_F(SecurityRulesTest, RulesWithoutTheirSectionsChangeNothing) {
  Printer({});
  SetSectionValue(PRIVATE_DATA_ID_SECURITYWMARK, kOnOff, 0);
  // Two pages and 1200 dpi would both count as not plain, yet with the feature already off the
  // rule must not reach the quality.
  m()->pagesPerSheet = 2;
  m()->xResolution = 1200;
  tab.ApplySecurityWatermarkRules();
  EXPECT_EQ(m()->xResolution, 1200u) << "the watermark is off: nothing to do";
  // An empty buffer leaves no job and no sections. From here on the calls only have to return; m()
  // must not be used any more.
  pd.SetDevMode(qv::testing::DevModeBuffer());
  tab.ApplySecurityWatermarkRules();
  tab.ApplySecurityPackageRules();
  tab.ApplySecurePrintDefaults();
  tab.ApplyJobStorageQualityRules();
  // A tab that was never attached to a collection or a printer has to get through the same four
  // calls.
  Tab alone;
  alone.ApplySecurityWatermarkRules();
  alone.ApplySecurityPackageRules();
  alone.ApplySecurePrintDefaults();
  alone.ApplyJobStorageQualityRules();
}

struct StorageCase {
  LONG stapleType;
  // group stands for two settings together, Vendor 2 and ExtGroupIDValue 20. It matters at quality
  // 3: with a hard disk, kind 8 stays 8 with it and becomes 5 without it.
  bool hardDiskStandard, newXjrt, group;
  bool hardDisk, ramDisk;
  WORD quality;
  DWORD kindBefore, kindAfter;
  const char* accessCode;  // null: unchanged ("1234")
  // Expected state of bit 20 afterwards. It can go off while the kind stays, as for kind 9 at
  // quality 3 with staple type 3 and no hard disk.
  bool storageOn;
};

TEST_F(SecurityRulesTest, JobStorageKindByQualityAndDisks) {
  // The access code follows the change of kind: a job moved to kind 8 gets "001", one that already
  // was kind 8 keeps its code, and one moved to kind 4 takes the default setting and has its
  // storage switched off.
  const StorageCase cases[] = {
      // staple type 3 with a standard hard disk
      {3, true, false, false, true, false, 2, 9, 5, nullptr, true},
      {3, true, false, false, true, false, 2, 8, 8, nullptr, true},
      {3, true, false, true, true, false, 3, 9, 5, nullptr, true},
      {3, true, false, true, true, false, 3, 8, 8, nullptr, true},
      {3, true, false, false, true, false, 3, 8, 5, nullptr, true},
      {3, true, false, false, true, false, 0, 9, 9, nullptr, true},
      {5, true, true, false, false, true, 0, 5, 8, "001", true},
      {5, true, true, false, false, true, 0, 9, 9, nullptr, true},
      {5, true, true, false, false, true, 2, 9, 8, "001", true},
      {5, true, true, false, false, true, 2, 3, 3, nullptr, true},
      {5, true, true, true, false, true, 3, 9, 8, "001", true},
      {5, true, true, false, false, true, 3, 9, 1, nullptr, true},
      {3, true, false, false, false, true, 1, 4, 8, "001", true},
      {3, true, false, false, false, true, 2, 9, 8, "001", true},
      {3, true, false, false, false, true, 3, 9, 9, nullptr, false},
      {3, true, false, false, false, false, 0, 5, 8, "001", true},
      {3, true, false, false, false, false, 2, 8, 8, nullptr, true},
      {3, true, false, true, false, false, 3, 9, 8, "001", true},
      {3, true, false, false, false, false, 3, 9, 9, nullptr, false},
      // other models
      {0, false, true, false, false, true, 0, 5, 1, nullptr, true},
      {0, false, true, false, false, true, 0, 3, 3, nullptr, true},
      {0, false, false, false, false, false, 0, 8, 4, "7193", false},
      {0, false, false, false, false, false, 0, 9, 4, "7193", false},
      {0, false, false, false, true, false, 0, 5, 5, nullptr, true},
      {3, false, false, false, false, false, 0, 8, 4, "7193", false},
  };
  for (const StorageCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.stapleType << " quality " << c.quality << " kind " << c.kindBefore
                                    << (c.hardDisk ? " hard disk" : "") << (c.ramDisk ? " RAM disk" : ""));
    Keys keys = {{"QWStapleType", c.stapleType}};
    // A feature that is off is left out of the keys, not written as 0.
    if (c.hardDiskStandard) keys.push_back({"HardDiskStandard", 1});
    if (c.newXjrt) keys.push_back({"NewXJRT", 1});
    if (c.group) keys.insert(keys.end(), {{"Vendor", 2}, {"ExtGroupIDValue", 20}});
    Printer(keys);
    // Bit 1 is the hard disk and bit 2 the RAM disk, so a row with only the RAM disk gives 4.
    setup()->installedOptions = (c.hardDisk ? 1u << 1 : 0) | (c.ramDisk ? 1u << 2 : 0);
    m()->qualityIndex = c.quality;
    // Storage starts switched on in all rows, so a cleared bit 20 is the rule's work.
    m()->jobStorage = (1u << 20) | c.kindBefore;
    // Five bytes: four digits and the terminating zero.
    std::memcpy(m()->accessCode, "1234", 5);
    tab.ApplyJobStorageQualityRules();
    // The mask keeps the 20 bits below the on/off bit, which is checked on its own.
    EXPECT_EQ(m()->jobStorage & 0xFFFFFu, c.kindAfter);
    EXPECT_EQ((m()->jobStorage & (1u << 20)) != 0, c.storageOn);
    EXPECT_EQ(std::string(m()->accessCode), c.accessCode != nullptr ? c.accessCode : "1234");
  }
}

TEST_F(SecurityRulesTest, AccessCodesComeFromTheirSettings) {
  Printer({});
  // The setting is returned by reference and outlives the test, so the change is seen by whatever
  // runs later until it is put back.
  CAPIMainControlSet::DefaultAccessCodeSetting() = "5555";
  m()->jobStorage = (1u << 20) | 8;
  tab.ApplyJobStorageQualityRules();
  EXPECT_EQ(std::string(m()->accessCode), "5555");
  CAPIMainControlSet::DefaultAccessCodeSetting() = "123456789";
  // Bit 20 is clear here, and the access code is still written. Nine digits are cut to the four
  // that fit before the terminating zero.
  m()->jobStorage = 9;
  tab.ApplyJobStorageQualityRules();
  EXPECT_EQ(std::string(m()->accessCode), "1234") << "cut to the field";
  // Puts back the value that the storage table above expects. The checks before it are EXPECTs,
  // which do not leave the test, so this line is reached even when one fails.
  CAPIMainControlSet::DefaultAccessCodeSetting() = "7193";
}

}  // namespace
}  // namespace tabstest
