// The setting rules of the tab base over the small model of the constraint tests (Letter, A4,
// A5 and a size of kind 13 with attribute bit 0; source 15 with duplex and staple, source 4
// without; bin 1 of kind 34 with the stapling and folding finisher 1).
#include <functional>
#include <string>

#include "tabs_fixture.h"

namespace tabstest {
namespace {

using Keys = std::vector<std::pair<std::string_view, LONG>>;


// A test calls Printer first, changes single fields of the section, DEVMODE or setup through m(),
// dm() and setup(), and then runs the rules. Changes made before Printer are lost, since it
// installs a new DEVMODE and setup block.
class SettingRulesTest : public TabTest {
 protected:
  // The printer with the model keys and setup, a job of Letter from source 15.
  void Printer(const Keys& keys, const PRINTER_SETUP_BLOCK& s, const std::function<void(Model&)>& more = {}) {
    // `more` adds its records before Use hands the model's bytes to the printer data.
    Model model = StandardModel(keys);
    if (more) more(model);
    // A new default DEVMODE keeps the rows of a table independent. The port name and user language
    // are members of pd and are not reset here, so a test that varies them sets them for each row.
    pd.SetDevMode(qv::testing::MakeDefaultDevMode());
    Use(model, s);
    // GetCurrentMediaSource looks the record up by this value, so the job starts on the source
    // that can duplex and staple. A row that wants the refusals of source 4 overrides it.
    dm()->dmDefaultSource = 15;
    dm()->dmOrientation = 1;
    m()->printSizeIndex = 0;
    // Section and setup agree on the output language, so no language change is pending. Tests of
    // that change set the section's pdlCode to another value after this call.
    m()->pdlCode = s.pdlCode;
  }
  // The port is registered under the same name that pd then reports through GetPrinterInfo level
  // 2; the two must match for the printer to count as a network printer. The assertion leaves only
  // this helper on failure, with portName still unchanged.
  void NetworkPort() {
    qv::platform::TcpIpPortSettings settings;
    settings.hostAddress = u"127.0.0.1";
    ASSERT_TRUE(qv::platform::AddTcpIpPort(u"IP_127.0.0.1", settings));
    pd.portName = u"IP_127.0.0.1";
  }
};

// One row of the step table: keys, setupOptions and pdl build the printer, `before` edits the job
// and `check` looks at the result of one ApplySettingRules call. `before` may be null; `check` is
// called without a test and must be set.
struct RuleCase {
  const char* why;
  Keys keys;
  DWORD setupOptions;
  BYTE pdl;
  bool networkPort;
  std::function<void(MAIN_PRIVATE_DATA*, DEVMODEW*)> before;
  std::function<void(MAIN_PRIVATE_DATA*, DEVMODEW*, PRINTER_SETUP_BLOCK*)> check;
};

TEST_F(SettingRulesTest, ApplySettingRulesStepByStep) {
  const Keys manual = {{"ManualDuplexSupport", 1}, {"DuplexStandard", 1}};
  // The limits are in tenths of a millimetre: each side may run from 100.0 to 300.0 mm.
  const Keys customDuplex = {{"SoftBookletSupport", 1},  {"DuplexStandard", 1},     {"MinCustomDuplexMmX", 1000},
                             {"MinCustomDuplexMmY", 1000}, {"MaxCustomDuplexMmX", 3000}, {"MaxCustomDuplexMmY", 3000}};
  const RuleCase cases[] = {
      {"manual duplex on a network port without setup bit 13 loses both duplex bits", manual, 0, 0, true,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*) { m->duplexFlags = 0xB; },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW* dm, PRINTER_SETUP_BLOCK* s) {
         // Mask 0xB covers three bits: bit 0 is duplex by the printer, bit 1 duplex by hand and
         // bit 3 says duplex is available. So 0x9 means printer duplex, 0xA manual duplex and 0
         // none at all.
         EXPECT_EQ(m->duplexFlags & 0xBu, 0u);
         // 1 is DMDUP_SIMPLEX: the public DEVMODE field has to follow the private bits.
         EXPECT_EQ(dm->dmDuplex, 1);
         EXPECT_FALSE(s->installedOptions & (1u << 11));
       }},
      {"setup bit 13 lets a network printer duplex by hand", manual, 1u << 13, 0, true,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*) { m->duplexFlags = 0x3; },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*, PRINTER_SETUP_BLOCK* s) {
         // Both kinds were requested with 0x3. The rules clear bit 0, keep bit 1 and add bit 3,
         // which gives 0xA.
         EXPECT_EQ(m->duplexFlags & 0xBu, 0xAu) << "manual duplex stays, printer duplex goes";
         EXPECT_TRUE(s->installedOptions & (1u << 11)) << "manual duplex needs the page buffer";
       }},
      {"manual duplex on a local port", manual, 0, 0, false,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*) { m->duplexFlags = 0x2; },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*, PRINTER_SETUP_BLOCK*) { EXPECT_EQ(m->duplexFlags & 0xBu, 0xAu); }},
      {"manual duplex from the manual feed is refused", manual, 0, 0, false,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW* dm) {
         m->duplexFlags = 0x2;
         // Source 4 has no duplex in the model, so the same keys and flags that pass on source 15
         // end with all three bits clear.
         dm->dmDefaultSource = 4;
       },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*, PRINTER_SETUP_BLOCK*) { EXPECT_EQ(m->duplexFlags & 0xBu, 0u); }},
      {"printer duplex on Letter goes into the DEVMODE", {{"DuplexStandard", 1}}, 0, 0, false,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*) {
         m->duplexFlags = 0x3;
         m->duplexBinding = 0x4002;
       },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW* dm, PRINTER_SETUP_BLOCK*) {
         EXPECT_EQ(m->duplexFlags & 0xBu, 0x9u);
         // 2 is DMDUP_VERTICAL, reached here from binding 0x4002. Bit 3 was not in the input 0x3;
         // the rules add it.
         EXPECT_EQ(dm->dmDuplex, 2);
       }},
      {"black and white goes into the DEVMODE's colour", {}, 0, 0, false,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW* dm) {
         // The DEVMODE starts with the opposite colour, so a rule that wrote nothing would fail
         // the check. The next row does the same the other way round.
         m->colorMode = 2;
         dm->dmColor = DMCOLOR_COLOR;
       },
       [](MAIN_PRIVATE_DATA*, DEVMODEW* dm, PRINTER_SETUP_BLOCK*) { EXPECT_EQ(dm->dmColor, DMCOLOR_MONOCHROME); }},
      {"and colour too", {}, 0, 0, false,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW* dm) {
         m->colorMode = 0;
         dm->dmColor = DMCOLOR_MONOCHROME;
       },
       [](MAIN_PRIVATE_DATA*, DEVMODEW* dm, PRINTER_SETUP_BLOCK*) { EXPECT_EQ(dm->dmColor, DMCOLOR_COLOR); }},
      {"A5 does not duplex", {{"DuplexStandard", 1}}, 0, 0, false,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*) {
         m->duplexFlags = 0x1;
         m->printSizeIndex = 2;
       },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW* dm, PRINTER_SETUP_BLOCK*) {
         EXPECT_EQ(m->duplexFlags & 0x9u, 0u);
         EXPECT_EQ(dm->dmDuplex, 1);
       }},
      {"a custom paper at index = count duplexes within the model's limits", customDuplex, 0, 0, false,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*) {
         m->duplexFlags = 0x1;
         // The model lists four papers, 0 to 3. Index 4, equal to the count, stands for the custom
         // paper, whose size comes from customWidth and customLength instead of a record.
         m->printSizeIndex = 4;
         m->customWidth = 8500;   // 215.9 mm
         m->customLength = 11000; // 279.4 mm
       },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*, PRINTER_SETUP_BLOCK*) { EXPECT_EQ(m->duplexFlags & 0x9u, 0x9u); }},
      {"and not outside them", customDuplex, 0, 0, false,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*) {
         m->duplexFlags = 0x1;
         m->printSizeIndex = 4;
         // 13000 thousandths of an inch are 330.2 mm, over the 300.0 mm limit. The length of 279.4
         // mm fits, so one side out of range is enough to refuse duplex.
         m->customWidth = 13000;  // 330.2 mm
         m->customLength = 11000;
       },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*, PRINTER_SETUP_BLOCK*) { EXPECT_EQ(m->duplexFlags & 0x9u, 0u); }},
      {"a custom paper in tenths of a millimetre is read in its unit", customDuplex, 0, 0, false,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*) {
         m->duplexFlags = 0x1;
         m->printSizeIndex = 4;
         // With unit 2 the sheet is 210.0 by 297.0 mm and fits. Read as thousandths of an inch it
         // would be 53.3 by 75.4 mm, under the 100.0 mm minimum, and duplex would be refused.
         m->customUnit = 2;
         m->customWidth = 2100;   // 210 mm: 533 mm if it were thousandths of an inch
         m->customLength = 2970;
       },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*, PRINTER_SETUP_BLOCK*) { EXPECT_EQ(m->duplexFlags & 0x9u, 0x9u); }},
      {"the custom paper is outside the list for stapling", {{"DuplexStandard", 1}}, 0, 0, false,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*) {
         m->printSizeIndex = 4;
         m->outputBinIndex = 1;
         // Bits 8 and 9 start set, as if left from an earlier paper. With no paper record behind
         // index 4 the rules have to take both away, although bin 1 has a stapling finisher.
         m->staple = 0x0301;
       },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*, PRINTER_SETUP_BLOCK*) { EXPECT_EQ(m->staple & 0x300u, 0u); }},
      {"stapling into the folding bin 34 is forced by the bin", {{"QWStapleType", 3}}, 0, 0, false,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*) {
         m->outputBinIndex = 1;
         // The input carries choice 3 and neither state bit. The result 0x0301 shows all three
         // parts rewritten: bit 8 available, bit 9 forced, and the low byte from 3 to 1.
         m->staple = 0x0003;
       },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*, PRINTER_SETUP_BLOCK*) {
         EXPECT_EQ(m->staple, 0x0301) << "available, forced, choice 1";
       }},
      {"PDF switches staple and punch off", {{"PunchSupport", 1}}, 0, 7, false,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW* dm) {
         // Undoes Printer's copy of the setup language, so that the check can see the rules bring
         // 7 back from the setup block.
         m->pdlCode = 0;
         m->outputBinIndex = 1;
         // The state bits are set as well as the choice, so the comparison of the whole word with
         // 2 proves that they are cleared and the choice moves from 1 to 2. The punch word is
         // treated the same way.
         m->staple = 0xFF01;
         m->punch = 0xC001;
         m->finishingEdge = 0x0302;
         // Only bit 20 has to go; the low value 5 must survive the switch to PDF.
         m->jobStorage = (1u << 20) | 5;
         m->coverFlags = 1;
         m->flags |= (1u << 6) | (1u << 10) | (1u << 11) | (1u << 2) | (1u << 18);
         dm->dmTTOption = 3;
       },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW* dm, PRINTER_SETUP_BLOCK*) {
         EXPECT_EQ(m->staple, 2);
         EXPECT_EQ(m->punch, 2);
         // 0x0302 becomes 0x0402: bits 8 and 9 are cleared, bit 10 is set and the low byte 2
         // stays.
         EXPECT_EQ(m->finishingEdge, 0x0402) << "edge bits off; the punch position of portrait";
         EXPECT_EQ(m->jobStorage, 5u);
         EXPECT_EQ(m->coverFlags & 1u, 0u);
         EXPECT_EQ(m->flags & ((1u << 6) | (1u << 10) | (1u << 11) | (1u << 2) | (1u << 18)), 0u);
         // 2 is DMTT_DOWNLOAD. The user language is the fixture's 0x0409; the East Asian languages
         // have their own test below.
         EXPECT_EQ(dm->dmTTOption, 2) << "TrueType as outlines for a western user";
         EXPECT_EQ(m->pdlCode, 7);
       }},
      {"setup bit 11 once set stays set", {}, 1u << 11, 0, false, nullptr,
       [](MAIN_PRIVATE_DATA*, DEVMODEW*, PRINTER_SETUP_BLOCK* s) { EXPECT_TRUE(s->installedOptions & (1u << 11)); }},
      {"booklet on a soft-booklet model sets bit 11", {{"SoftBookletSupport", 1}, {"DuplexStandard", 1}}, 0, 0, false,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*) { m->bookletFlags = 1; },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*, PRINTER_SETUP_BLOCK* s) {
         EXPECT_TRUE(s->installedOptions & (1u << 11));
         EXPECT_EQ(m->bookletFlags & 0x3u, 0x3u) << "booklet available and on";
       }},
      {"a soft-booklet model that cannot duplex drops the booklet first", {{"SoftBookletSupport", 1}}, 0, 0, false,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*) { m->bookletFlags = 1; },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*, PRINTER_SETUP_BLOCK* s) {
         // Without DuplexStandard the booklet is refused. It must be dropped before bit 11 is
         // derived from it, or the setup would keep a bit for a booklet that no longer exists.
         EXPECT_EQ(m->bookletFlags & 0x3u, 0u);
         EXPECT_FALSE(s->installedOptions & (1u << 11));
       }},
      {"a refused booklet takes n-up back to one page", {{"BookletSupport", 1}}, 0, 0, false,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*) {
         // Paper 3 is the size with attribute bit 0, which refuses booklets even where
         // BookletSupport is set.
         m->printSizeIndex = 3;
         m->bookletFlags = 0x3;
         m->pagesPerSheet = 4;
         m->layoutOrder = 2;
         m->layoutFlags = 0x9;
       },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*, PRINTER_SETUP_BLOCK*) {
         EXPECT_EQ(m->bookletFlags & 0x3u, 0u);
         EXPECT_EQ(m->pagesPerSheet, 1);
         // Page count, order and both layout bits are reset together: 4 pages in order 2 become 1
         // page in order 12, with bits 0 and 3 clear.
         EXPECT_EQ(m->layoutOrder, 12);
         EXPECT_EQ(m->layoutFlags & 0x9u, 0u);
       }},
      {"EMF spooling stays for PCL XL on a printer that may save", {}, 0, 0, false,
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*) { m->flags |= 1u << 27; },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*, PRINTER_SETUP_BLOCK*) { EXPECT_TRUE(m->flags & (1u << 27)); }},
      {"and goes for language 4", {}, 0, 4, false, [](MAIN_PRIVATE_DATA* m, DEVMODEW*) { m->flags |= 1u << 27; },
       [](MAIN_PRIVATE_DATA* m, DEVMODEW*, PRINTER_SETUP_BLOCK*) { EXPECT_FALSE(m->flags & (1u << 27)); }},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.why);
    Printer(c.keys, SetupBlock(c.setupOptions, c.pdl));
    if (c.networkPort) {
      NetworkPort();
    } else {
      // pd outlives the row, so the network port of an earlier row has to be replaced by a local
      // one.
      pd.portName = u"FILE:";
    }
    // The row's edits come after Printer, which would overwrite them, and directly before the
    // rules.
    if (c.before) c.before(m(), dm());
    tab.ApplySettingRules();
    c.check(m(), dm(), setup());
  }
}

TEST_F(SettingRulesTest, StapleAndPunchAvailability) {
  // bin and paper are record indexes. optionMask goes to the setup block: 1 installs bin 1 and 0
  // leaves it out. `staple` and `punch` are the expected availability, not the user's choice.
  struct Case {
    const char* why;
    Keys keys;
    WORD bin, paper;
    DWORD optionMask;
    std::function<void(MAIN_PRIVATE_DATA*, DEVMODEW*)> before;
    bool staple, punch;
  };
  const Keys punching = {{"PunchSupport", 1}};
  // The first row is the one in which stapling is allowed. The refusals that follow mostly change
  // one condition of it, so a failing row points to the rule behind it.
  const Case cases[] = {
      {"the stapling finisher of bin 1", {}, 1, 0, 1, nullptr, true, false},
      {"the main tray has no finisher", {}, 0, 0, 1, nullptr, false, false},
      {"bin 1 is not installed: the bin falls back to the main tray", {}, 1, 0, 0, nullptr, false, false},
      {"A5 cannot be stapled", {}, 1, 2, 1, nullptr, false, false},
      {"the manual feed cannot staple", {}, 1, 0, 1, [](auto*, auto* dm) { dm->dmDefaultSource = 4; }, false, false},
      {"rotation separation excludes it", {}, 1, 0, 1, [](auto* m, auto*) { m->flags |= 1u << 6; }, false, false},
      {"offset and bin offsets together exclude it", {}, 1, 0, 1,
       [](auto* m, auto*) { m->flags |= (1u << 10) | (1u << 11); }, false, false},
      {"a folding finisher refuses staples in a booklet", {{"SoftBookletSupport", 1}, {"DuplexStandard", 1}}, 1, 0, 1,
       [](auto* m, auto*) { m->bookletFlags = 1; }, false, false},
      {"staple type 6 refuses kind 13 whenever the finisher folds", {{"QWStapleType", 6}}, 1, 3, 1, nullptr, false,
       false},
      {"punching by model", punching, 0, 0, 1, nullptr, false, true},
      {"punching refused on transparencies", {{"PunchSupport", 1}, {"MediaTypeSupport", 1}}, 0, 0, 1,
       [](auto* m, auto*) { m->mediaTypeIndex = 1; }, false, false},
      {"punching on plain paper", {{"PunchSupport", 1}, {"MediaTypeSupport", 1}}, 0, 0, 1, nullptr, false, true},
      {"the finishing edge needs a punchable paper", {{"PunchSupport", 1}, {"FeedingEdgeSupport", 1}}, 0, 2, 1,
       nullptr, false, false},
      {"finishing off in the section", punching, 1, 0, 1, [](auto* m, auto*) { m->dword108 = 1; }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    PRINTER_SETUP_BLOCK s = SetupBlock(0, 0, c.optionMask);
    Printer(c.keys, s);
    // Bin and paper follow Printer, which sets the paper back to Letter, and precede `before`, so
    // a row's function can still override them.
    m()->outputBinIndex = c.bin;
    m()->printSizeIndex = c.paper;
    // The start values lack the availability bits, bit 8 for staple and bit 14 for punch, so
    // finding them afterwards proves that the rules set them. Bit 9 and bit 15 are set to look
    // like leftovers.
    m()->staple = 0x0201;
    m()->punch = 0x8001;
    if (c.before) c.before(m(), dm());
    tab.ApplySettingRules();
    EXPECT_EQ((m()->staple & (1u << 8)) != 0, c.staple);
    EXPECT_EQ((m()->punch & (1u << 14)) != 0, c.punch);
    // A refusal must also clear bit 15, which the start value 0x8001 had set; checking bit 14
    // alone would miss it.
    if (!c.punch) {
      EXPECT_EQ(m()->punch & 0xC000u, 0u);
    }
  }
}

TEST_F(SettingRulesTest, PdfForcesTrueTypeToBitmapsForEastAsianInterfaces) {
  // With `fixed` 0 the user's language decides; with 1 the setup's language replaces it. The last
  // row shows the priority: a Japanese user (0x0411) with the interface fixed to 0x0409 gets
  // option 2, DMTT_DOWNLOAD, and not 1, DMTT_BITMAP.
  struct Case {
    WORD user;
    BYTE fixed;
    DWORD setupLanguage;
    SHORT option;
  };
  const Case cases[] = {{0x0411, 0, 0, 1}, {0x0412, 0, 0, 1}, {0x0409, 1, 0x00C0, 1},
                        {0x0409, 1, 0x00C1, 1}, {0x0409, 0, 0, 2}, {0x0411, 1, 0x0409, 2}};
  for (const Case& c : cases) {
    PRINTER_SETUP_BLOCK s = SetupBlock(0, 7);
    s.uiLanguageFixed = c.fixed;
    s.uiLanguage = c.setupLanguage;
    // Printer also writes language 7 into the section, so this rule has to work without a pending
    // language change.
    Printer({}, s);
    pd.userLanguage = c.user;
    // 3 is neither of the expected results, so the rule must write the field in every row.
    dm()->dmTTOption = 3;
    tab.ApplySettingRules();
    EXPECT_EQ(dm()->dmTTOption, c.option) << std::hex << c.user << " " << c.setupLanguage;
  }
}

TEST_F(SettingRulesTest, ChangedOutputLanguageRunsTheQualityRulesOnceAndARerunNothing) {
  Printer({{"ResQuality1200Fast", 41}}, SetupBlock(0, 3), [](Model& model) {
    // The record of language 0 comes first and has default mode 2, that of language 3 has 1. The
    // selector value 1 checked below therefore proves that the record was chosen by language and
    // not by position.
    AddDefaultResolution(model, 0, 2, 0, 1, 2, 3);
    AddDefaultResolution(model, 3, 1, 0, 1, 2, 3);
  });
  m()->pdlCode = 0;
  // Mode 0 is high quality, whose code in language 3 is 0. The quality index 2 does not match it,
  // and this mismatch makes the quality rules run after the language change.
  m()->defaultResolutionSelector = 0;
  m()->qualityIndex = 2;  // 600 dpi, not the high-quality code 0 of language 3
  m()->xResolution = 600;
  dm()->dmYResolution = 600;
  tab.ApplySettingRules();
  EXPECT_EQ(m()->pdlCode, 3);
  EXPECT_EQ(m()->defaultResolutionSelector, 1u) << "the record's default mode";
  EXPECT_EQ(m()->xResolution, 600u);
  EXPECT_EQ(m()->qualityFlags & 1u, 1u) << "proof is fine 600";
  // Mode 1 is proof, and the language 3 record gives proof the code 1. The resolution index 41 is
  // the value of the ResQuality1200Fast key.
  EXPECT_EQ(m()->qualityIndex, 1);
  EXPECT_EQ(m()->resolutionIndex, 41);
  EXPECT_EQ(m()->dword544, 3u);
  EXPECT_EQ(m()->byte548, 1);
  EXPECT_EQ(dm()->dmPrintQuality, 600);

  m()->xResolution = 1200;  // a change the rules must not touch again
  // The section now holds language 3 like the setup, so there is no change left to react to and
  // 1200 stays.
  tab.ApplySettingRules();
  EXPECT_EQ(m()->xResolution, 1200u);
  EXPECT_EQ(m()->qualityIndex, 1);
}

TEST_F(SettingRulesTest, QualityMatchingTheNewLanguageIsKept) {
  // `mode` is the selected quality mode, `quality` the code in the section, and `rerun` tells
  // whether the quality rules must run because the two do not fit in the new language.
  struct Case {
    LONG mode;
    WORD quality;
    bool rerun;
  };
  // Language 3: high 0, proof 1, draft 2, custom mask bits 2 and 3.
  const Case cases[] = {{0, 0, false}, {0, 2, true}, {1, 1, false}, {1, 0, true},
                        {2, 2, false}, {2, 1, true}, {3, 3, false}, {3, 1, true}};
  for (const Case& c : cases) {
    // The custom mode is checked against mask 0xC: code 3 has its bit there and is kept, code 1
    // has not and triggers the rules.
    Printer({}, SetupBlock(0, 3), [](Model& model) { AddDefaultResolution(model, 3, 2, 0, 1, 2, 3, 2, 0xC); });
    m()->pdlCode = 0;
    m()->defaultResolutionSelector = static_cast<DWORD>(c.mode);
    m()->qualityIndex = c.quality;
    // 777 serves as a marker: it is still there only if the quality rules did not write a
    // resolution.
    m()->xResolution = 777;
    tab.ApplySettingRules();
    EXPECT_EQ(m()->xResolution != 777, c.rerun) << c.mode << " " << c.quality;
  }
  // A language without its own record keeps the quality (the first record is no match).
  Printer({}, SetupBlock(0, 3), [](Model& model) { AddDefaultResolution(model, 0, 2, 0, 1, 2, 3); });
  // The language still moves from 0 to 3 here, but without a record for 3 there is nothing to
  // compare the quality with, so the marker stays.
  m()->pdlCode = 0;
  m()->qualityIndex = 3;
  m()->xResolution = 777;
  tab.ApplySettingRules();
  EXPECT_EQ(m()->xResolution, 777u);
  EXPECT_EQ(m()->pdlCode, 3);
}

TEST_F(SettingRulesTest, QualityModeRulesOnAJapaneseModelNameTheQualityInTheDevMode) {
  // Three keys share the value 5 on purpose: the 600 dpi resolution index then equals both the low
  // and the draft setting, and the order of the two tests decides.
  Printer({{"SysJapanese", 1}, {"ResQuality600", 5}, {"ResQualityLow", 5}, {"ResQualityDraft", 5}}, SetupBlock(0, 0),
          [](Model& model) { AddDefaultResolution(model, 0, 2, 0, 1, 2, 3); });
  m()->xResolution = 600;
  dm()->dmYResolution = 600;
  dm()->dmPrintQuality = 600;
  tab.ApplyQualityModeRules();
  EXPECT_EQ(m()->resolutionIndex, 5);
  // -1 is DMRES_DRAFT; had low won, the field would hold DMRES_LOW, -2.
  EXPECT_EQ(dm()->dmPrintQuality, -1) << "equal to both low and draft: draft wins";
  EXPECT_EQ(m()->flags & (1u << 4), 1u << 4);
}

TEST_F(SettingRulesTest, BookletPaperBySoftBookletSupport) {
  // Soft booklets need a listed paper that can duplex, so A5 fails. BookletSupport accepts A5, but
  // paper 3 is refused by both kinds of model.
  struct Case {
    Keys keys;
    WORD paper;
    bool booklet;
  };
  const Keys soft = {{"SoftBookletSupport", 1}, {"DuplexStandard", 1}};
  const Case cases[] = {
      {soft, 0, true},  {soft, 1, true},  {soft, 2, false} /* no duplex */, {soft, 3, false} /* attribute bit 0 */,
      {soft, 4, false} /* a custom paper */, {{{"BookletSupport", 1}}, 0, true}, {{{"BookletSupport", 1}}, 2, true},
      {{{"BookletSupport", 1}}, 3, false}, {{}, 0, false},
  };
  for (const Case& c : cases) {
    Printer(c.keys, SetupBlock());
    m()->printSizeIndex = c.paper;
    // Bit 3, duplex available, is set by hand because ApplySettingRules, which normally derives
    // it, does not run in this test.
    m()->duplexFlags = 0x8;
    // The paper record has to be loaded after printSizeIndex changes and before the question is
    // asked, since CanUseBooklet is called on its own here.
    tab.LoadPaperRecord();
    EXPECT_EQ(tab.CanUseBooklet(), c.booklet) << "paper " << c.paper;
  }
}

TEST_F(SettingRulesTest, SingleRulesOfTheSection) {
  Printer({}, SetupBlock(0, 0));
  EXPECT_EQ(tab.RulePrivateFlag08(), 1) << "no conflict";
  m()->bookletFlags = 1;
  m()->flags |= 1u << 12;
  EXPECT_EQ(tab.RulePrivateFlag08(), 0) << "booklet against face-up stacking";
  // The conflict of booklet and face-up stacking is still present, so the answer 2 shows that
  // setup bit 9 takes precedence over it.
  setup()->installedOptions |= 1u << 9;
  EXPECT_EQ(tab.RulePrivateFlag08(), 2);

  Printer({{"QWPageInsertSupport", 1}}, SetupBlock(0, 1));
  m()->coverFlags = 1;
  tab.ApplyCoverRules();
  EXPECT_EQ(m()->coverFlags, 1u) << "page-insert models keep covers for PCL";
  Printer({}, SetupBlock(0, 1));
  m()->coverFlags = 1;
  // Only bit 0 goes with the covers: 3 becomes 2.
  m()->pageInsertFlags = 3;
  tab.ApplyCoverRules();
  EXPECT_EQ(m()->coverFlags, 0u);
  EXPECT_EQ(m()->pageInsertFlags, 2u);

  Printer({{"FeedingEdgeSupport", 1}}, SetupBlock());
  // The low byte changes from 1 to 2 while bit 9 stays, which gives 0x0202.
  m()->finishingEdge = 0x0201;
  m()->printSizeIndex = 2;  // A5: no punching by the storage rule
  tab.LoadPaperRecord();
  tab.ApplyFeedEdgeRules();
  EXPECT_EQ(m()->finishingEdge, 0x0202);
}

TEST_F(SettingRulesTest, PrintModeRules) {
  struct Case {
    Keys keys;
    BYTE pdl;
    WORD colorMode, colorExtra;
    bool clear;
    const char* why;
  };
  const Case cases[] = {
      {{{"HideLeanTone", 1}}, 0, 2, 0, true, "the model hides toner saving"},
      {{}, 7, 2, 0, true, "PDF"},
      {{{"ColorPrinter", 1}, {"ColorUIType", 4}}, 0, 2, 0, true, "colour interface 4"},
      {{{"ColorPrinter", 1}}, 0, 1, 0, true, "colour printing"},
      {{{"ColorPrinter", 1}}, 0, 2, 0, false, "black and white"},
      {{{"ColorPrinter", 1}}, 0, 3, 1u << 6, false, "mode 3 in black only"},
      {{{"NewLeanTone", 1}}, 0, 2, 0, true, "new toner saving only for VPDL"},
      {{{"NewLeanTone", 1}}, 3, 2, 0, false, "VPDL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Printer(c.keys, SetupBlock(0, c.pdl));
    // The print mode is the four-bit field in bits 20 to 23, here 2. The assignment replaces the
    // whole word, so no other flag can influence the row.
    m()->flags = 2u << 20;
    m()->colorMode = c.colorMode;
    m()->colorModeFlags = c.colorExtra | (1u << 5);
    m()->defaultResolutionSelector = 0;
    // The watermark starts switched on, so both outcomes can be seen: a cleared print mode leaves
    // it alone, a kept one turns it off.
    SetSectionValue(PRIVATE_DATA_ID_SECURITYWMARK, 20, 1);
    // The question is asked before ApplyPrintModeRules, which changes the fields the answer
    // depends on.
    EXPECT_EQ(tab.PrintModeMustClear(&pd, m()), c.clear);
    tab.ApplyPrintModeRules(&pd, m());
    if (c.clear) {
      EXPECT_EQ(m()->flags & (0xFu << 20), 0u);
      EXPECT_EQ(m()->defaultResolutionSelector, 0u);
      EXPECT_EQ(SectionValue(PRIVATE_DATA_ID_SECURITYWMARK, 20), 1u);
    } else {
      EXPECT_EQ(m()->defaultResolutionSelector, 3u) << "toner saving takes the custom quality";
      EXPECT_EQ(m()->colorModeFlags & (1u << 5), 0u);
      EXPECT_EQ(SectionValue(PRIVATE_DATA_ID_SECURITYWMARK, 20), 0u) << "and the security watermark off";
    }
  }
  Printer({}, SetupBlock());
  // The lock bits are set after Printer, which installs a new setup block.
  setup()->lockFlags = (1u << 18) | (1u << 20);
  EXPECT_TRUE(tab.PrintModeMustClear(&pd, m())) << "the setup clears it even without a print mode";
}

TEST_F(SettingRulesTest, PosterResetWhenTheJobIsNoLongerPlain) {
  Printer({}, SetupBlock());
  // Both 16-bit halves start at 2; a reset sets both to 1, which gives 0x10001.
  SetSectionValue(PRIVATE_DATA_ID_POSTER, 28, 0x20002);
  m()->pagesPerSheet = 1;
  m()->layoutScaling = 100;
  m()->flags |= 1u << 28;
  tab.ResetPosterOnConflict(setup(), m());
  EXPECT_EQ(SectionValue(PRIVATE_DATA_ID_POSTER, 28), 0x20002u) << "a plain job keeps its poster";
  // Two pages per sheet is the only change since the first call, so it alone makes the job lose
  // its poster.
  m()->pagesPerSheet = 2;
  tab.ResetPosterOnConflict(setup(), m());
  EXPECT_EQ(SectionValue(PRIVATE_DATA_ID_POSTER, 28), 0x10001u);
  EXPECT_EQ(m()->flags & (1u << 28), 0u);
}

TEST_F(SettingRulesTest, CoversAgainstNup) {
  Printer({}, SetupBlock());
  m()->pagesPerSheet = 4;
  m()->coverFlags = 1;
  m()->layoutFlags = 0x9;
  // The third argument decides which side yields. With false n-up goes from 4 to 1 page and bit 3
  // of layoutFlags is cleared, with bit 0 kept; with true the cover bit goes.
  tab.ResolveCoverVsNup(setup(), m(), false);
  EXPECT_EQ(m()->pagesPerSheet, 1);
  EXPECT_EQ(m()->layoutFlags, 0x1u);
  EXPECT_TRUE(setup()->vpdlOptions & (1u << 15));

  m()->pagesPerSheet = 4;
  tab.ResolveCoverVsNup(setup(), m(), true);
  EXPECT_EQ(m()->coverFlags & 1u, 0u) << "booklet chosen with n-up: inserts off";

  m()->pagesPerSheet = 1;
  m()->coverOptions = 1u << 4;
  // Bit 6 is worked out anew on each call: bit 4 sets it while booklet is off, and the next call
  // removes it once booklet is on.
  tab.ResolveCoverVsNup(setup(), m(), true);
  EXPECT_TRUE(m()->coverOptions & (1u << 6));
  m()->bookletFlags = 1;
  tab.ResolveCoverVsNup(setup(), m(), true);
  EXPECT_FALSE(m()->coverOptions & (1u << 6)) << "with booklet on, bit 4 does not count";
}

TEST_F(SettingRulesTest, RulesDoNothingWithoutTheirInputs) {
  Printer({{"DuplexStandard", 1}}, SetupBlock());
  m()->duplexFlags = 0x1;
  // Section and DEVMODE remain. With a setup block this job, Letter from source 15, would gain bit
  // 3 and end at 0x9, so the unchanged 0x1 shows that the rules stopped early.
  pd.ClearSetupBlock();
  tab.ApplySettingRules();
  EXPECT_EQ(m()->duplexFlags, 0x1) << "no setup block: nothing changes";
  EXPECT_FALSE(tab.CanUseDuplex());
  EXPECT_FALSE(tab.CanUseBooklet());
  EXPECT_EQ(tab.RulePrivateFlag08(), 0);
  EXPECT_FALSE(tab.RulePrivateFlag80(nullptr, m(), nullptr));
  // A tab without a collection has no way to its printer data. Its rules must return quietly, and
  // its loaders and getters must answer false or null.
  Tab alone;
  alone.ApplySettingRules();
  alone.ApplyQualityModeRules();
  EXPECT_FALSE(alone.LoadPaperRecord());
  EXPECT_FALSE(alone.LoadOutputBinRecord());
  EXPECT_EQ(alone.GetOptionTable(), nullptr);
  EXPECT_FALSE(alone.GetOptionList());
}

}  // namespace
}  // namespace tabstest
