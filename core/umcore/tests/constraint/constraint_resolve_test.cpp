// CDMConstraint's reconciliation passes over whole jobs.
#include <gtest/gtest.h>

#include <functional>

#include "constraint_fixture.h"

namespace constrainttest {
namespace {

using Keys = std::initializer_list<std::pair<std::string_view, LONG>>;
using namespace qv::constraint;

// One whole-job scenario: prepare changes the fixture's default job, ResolveDevMode runs against a
// model built from keys and the given setup block, and check looks at the result of that first
// run.
struct ResolveCase {
  const char* why;
  // The rows are returned from a function, so the pairs are owned by a vector. An initializer_list
  // would refer to an array that is gone by then. The string_views are fine because they point at
  // string literals.
  std::vector<std::pair<std::string_view, LONG>> keys;
  PRINTER_SETUP_BLOCK setup;
  std::function<void(Job&)> prepare;
  std::function<void(Job&)> check;
};

// Makes a setup block for an output language with a set user interface language. The rows pass 17
// for Japanese and 9 for English, the Windows primary language numbers.
PRINTER_SETUP_BLOCK Language(BYTE pdl, DWORD ui) {
  PRINTER_SETUP_BLOCK s = SetupBlock(0, pdl);
  s.uiLanguageFixed = 1;
  s.uiLanguage = ui;
  return s;
}

// A row states only what differs from the default job, which is Letter from source 0 at 100 %
// zoom, one page per sheet, with bit 31 of SizeFlags on. The lambdas capture nothing, so they stay
// valid after this function returns.
std::vector<ResolveCase> Cases() {
  std::vector<ResolveCase> cases;
  cases.push_back({"a user size 296 + k: the page is the model's size count + k",
                   {},
                   SetupBlock(),
                   [](Job& j) {
                     // 297 is 296 + 1 and the model has four sizes, so the page index becomes 4 +
                     // 1 = 5.
                     j.dm()->dmPaperSize = 297;
                     // The default job has bit 31 on, the mark for page and paper alike. It is
                     // cleared here so that dmPaperSize decides the page; in the next case, where
                     // it stays on, the page index takes the paper's.
                     j.Set<DWORD>(field::SizeFlags, 0);
                   },
                   [](Job& j) {
                     EXPECT_EQ(j.Read<WORD>(field::PageSizeIndex), 5);
                     EXPECT_FALSE(Bit<DWORD>(j.main(), field::SizeFlags, 31));
                   }});
  cases.push_back({"page and paper alike: no scaling, the zoom alone",
                   {},
                   SetupBlock(),
                   [](Job& j) {
                     j.Set<WORD>(field::PaperSizeIndex, 1).Set<WORD>(field::Zoom, 80);
                     // Both offsets start at a value other than zero so that the check can tell a
                     // reset from a field that was not touched.
                     j.Set<float>(field::CenterOffsetX, 7.0f).Set<float>(field::CenterOffsetY, 7.0f);
                   },
                   [](Job& j) {
                     EXPECT_EQ(j.Read<WORD>(field::PageSizeIndex), 1);
                     // SizeFlags packs three things: bits 7 to 18 and bits 19 to 30 each hold a
                     // percentage of twelve bits, and bit 31 says that page and paper are alike.
                     const DWORD flags = j.Read<DWORD>(field::SizeFlags);
                     EXPECT_TRUE(flags & (1u << 31));
                     EXPECT_EQ((flags >> 7) & 0xFFF, 100u);
                     EXPECT_EQ((flags >> 19) & 0xFFF, 100u);
                     // The fit is 100 %, so the factor is the zoom alone: 80 / 100 = 0.8.
                     EXPECT_FLOAT_EQ(j.Read<float>(field::ScaleFactor), 0.8f);
                     EXPECT_EQ(j.Read<float>(field::CenterOffsetX), 0.0f);
                     EXPECT_EQ(j.Read<float>(field::CenterOffsetY), 0.0f);
                   }});
  cases.push_back({"Letter on A4: the smaller scale and the centring offset of the other axis",
                   {},
                   SetupBlock(),
                   [](Job& j) {
                     // Bit 31 has to be off here, or the page would follow the paper and nothing
                     // would be scaled.
                     j.Set<WORD>(field::PaperSizeIndex, 1).Set<DWORD>(field::SizeFlags, 0);
                     j.Set<WORD>(field::PageSizeIndex, 0);
                   },
                   [](Job& j) {
                     // Printable areas 1900 / 2000 = 95 % across, 2800 / 2600 = 107 % down.
                     EXPECT_FLOAT_EQ(j.Read<float>(field::ScaleFactor), 0.95f);
                     EXPECT_EQ(j.Read<float>(field::CenterOffsetX), 0.0f);
                     // The axis with the smaller limit fills the paper and gets no offset. The
                     // other one gets half of the share left over, in percent: 1 - 95 / 107 is
                     // 0.112, and times 50 that is about 5.6.
                     EXPECT_FLOAT_EQ(j.Read<float>(field::CenterOffsetY), (1.0f - 95.0f / 107.0f) * 50.0f);
                   }});
  // Language code 7 is PDF. The keys and the hard disk option support much of what the job
  // switches on, so the losses checked below are down to the output language.
  cases.push_back({"PDF output drops booklet N-up, finishing, inserts, storage and the add-on sections",
                   {{"BookletSupport", 1}, {"DuplexStandard", 1}, {"PunchSupport", 1}, {"RotateCollate", 1}},
                   SetupBlock(SETUP_OPTION_HARDDISK, 7, 1),
                   [](Job& j) {
                     j.Set<WORD>(field::BookletFlags, 3).Set<WORD>(field::NupPages, 4);
                     j.Set<WORD>(field::OutputBinIndex, 1).Set<WORD>(field::StapleFlags, 0x301);
                     j.Set<WORD>(field::PunchFlags, 0xC001);
                     j.Set<DWORD>(field::JobFlags, JOB_SEPARATE_OFFSET | JOB_SEPARATE_ROTATE | JOB_ROTATE180);
                     j.Set<DWORD>(field::CoverFlags, 1).Set<DWORD>(field::PageInsertFlags, 1);
                     j.Set<DWORD>(field::OhpInsertFlags, 1);
                     j.Set<DWORD>(field::JobStorageMode, 1u << 20).Set<DWORD>(field::JobStorageFlags, 1u << 30);
                     // For each added section the u32 at the given offset is the switch that the
                     // pass has to clear.
                     j.Section(PRIVATE_DATA_ID_PROLOGEPILOG, PRIVATE_DATA_SIZE_PROLOGEPILOG, 16, 1);
                     j.Section(PRIVATE_DATA_ID_SECURITYWMARK, PRIVATE_DATA_SIZE_SECURITYWMARK, 20, 1);
                     j.Section(PRIVATE_DATA_ID_SECURITYPKG, 200, 20, 1);
                   },
                   [](Job& j) {
                     EXPECT_EQ(j.Read<WORD>(field::NupPages), 1);
                     EXPECT_EQ(j.Read<WORD>(field::BookletFlags) & 3, 0);
                     // Staple and punch flags are compared as whole words: 0x301 and 0xC001 both
                     // end as 2, so bit 0 and the high bits are gone and only bit 1 is left.
                     EXPECT_EQ(j.Read<WORD>(field::StapleFlags), 2);
                     EXPECT_EQ(j.Read<WORD>(field::PunchFlags), 2);
                     // JOB_BIN_CAPABILITY1 was not set by the job. It is in the mask to show that
                     // the pass does not add it for bin 1, although that bin has a finisher.
                     EXPECT_EQ(j.Read<DWORD>(field::JobFlags) & (JOB_SEPARATE_OFFSET | JOB_SEPARATE_ROTATE |
                                                                 JOB_ROTATE180 | JOB_BIN_CAPABILITY1), 0u);
                     EXPECT_EQ(j.Read<DWORD>(field::CoverFlags) & 1, 0u);
                     EXPECT_EQ(j.Read<DWORD>(field::PageInsertFlags) & 1, 0u);
                     EXPECT_EQ(j.Read<DWORD>(field::OhpInsertFlags) & 1, 0u);
                     EXPECT_EQ(j.Read<DWORD>(field::JobStorageMode), 0u);
                     EXPECT_EQ(j.Read<DWORD>(field::JobStorageFlags), 0u);
                     // SectionValue gives 0xFFFFFFFF when a section is absent, so a zero shows
                     // that the section is still there and just its value was cleared.
                     EXPECT_EQ(j.SectionValue(PRIVATE_DATA_ID_PROLOGEPILOG, 16), 0u);
                     EXPECT_EQ(j.SectionValue(PRIVATE_DATA_ID_SECURITYWMARK, 20), 0u);
                     EXPECT_EQ(j.SectionValue(PRIVATE_DATA_ID_SECURITYPKG, 20), 0u);
                   }});
  // Without a hard disk in the installed options JOB_BUFFERED has to be added, and the collate
  // request must also show in the public dmCollate field.
  cases.push_back({"collate without any storage: the host buffers the job",
                   {},
                   SetupBlock(),
                   [](Job& j) { j.Set<DWORD>(field::JobFlags, JOB_COLLATE | JOB_MAIN_TRAY); },
                   [](Job& j) {
                     EXPECT_TRUE(j.Read<DWORD>(field::JobFlags) & JOB_BUFFERED);
                     EXPECT_EQ(j.dm()->dmCollate, 1);
                   }});
  cases.push_back({"collate with a hard disk: the device collates",
                   {},
                   SetupBlock(SETUP_OPTION_HARDDISK),
                   [](Job& j) { j.Set<DWORD>(field::JobFlags, JOB_COLLATE | JOB_MAIN_TRAY | JOB_BUFFERED); },
                   [](Job& j) { EXPECT_FALSE(j.Read<DWORD>(field::JobFlags) & JOB_BUFFERED); }});
  cases.push_back({"soft booklet, kind 0, duplex on: covers stay, interleaving goes",
                   {{"SoftBookletSupport", 1}, {"DuplexStandard", 1}},
                   SetupBlock(),
                   [](Job& j) {
                     j.Set<DWORD>(field::JobFlags, JOB_MAIN_TRAY).Set<WORD>(field::DuplexFlags, 1);
                     j.Set<DWORD>(field::CoverFlags, 1).Set<DWORD>(field::PageInsertFlags, 1);
                     j.Set<DWORD>(field::OhpInsertFlags, 3);
                   },
                   [](Job& j) {
                     // The job came in with bit 0 alone, duplex on. Bit 3, duplex available, is
                     // added by the pass, which gives 9.
                     EXPECT_EQ(j.Read<WORD>(field::DuplexFlags) & 9, 9);
                     EXPECT_EQ(j.Read<DWORD>(field::CoverFlags) & 1, 1u);
                     EXPECT_EQ(j.Read<DWORD>(field::PageInsertFlags) & 1, 1u);
                     EXPECT_EQ(j.Read<DWORD>(field::OhpInsertFlags) & 3, 0u);
                   }});
  cases.push_back({"soft booklet with booklet on: covers kept, page inserts go",
                   {{"SoftBookletSupport", 1}, {"DuplexStandard", 1}},
                   SetupBlock(),
                   [](Job& j) {
                     // 9 is duplex on (1) together with duplex available (8).
                     j.Set<DWORD>(field::JobFlags, JOB_MAIN_TRAY).Set<WORD>(field::DuplexFlags, 9);
                     j.Set<WORD>(field::BookletFlags, 1);
                     j.Set<DWORD>(field::CoverFlags, 3).Set<DWORD>(field::PageInsertFlags, 7);
                   },
                   [](Job& j) {
                     EXPECT_EQ(j.Read<WORD>(field::BookletFlags) & 3, 3) << "booklet available and on";
                     // The flags go in as 3 and come out as 5: bit 0 keeps the cover on, bit 1 is
                     // cleared and bit 2 is set.
                     EXPECT_EQ(j.Read<DWORD>(field::CoverFlags) & 7, 5u);
                     EXPECT_EQ(j.Read<DWORD>(field::PageInsertFlags) & 7, 0u);
                   }});
  // Codes 1 and 2 have to behave alike. With the same model keys, code 0 above keeps the covers
  // and page inserts that are dropped here.
  for (BYTE pdl : {1, 2}) {
    cases.push_back({"PCL5 without device inserts: covers, inserts and interleaving go",
                     {{"SoftBookletSupport", 1}, {"DuplexStandard", 1}},
                     SetupBlock(0, pdl),
                     [](Job& j) {
                       j.Set<DWORD>(field::JobFlags, JOB_MAIN_TRAY).Set<WORD>(field::DuplexFlags, 1);
                       // This mode is expected back in dmDuplex, where Windows reads 2 as
                       // DMDUP_VERTICAL. It gets there because the covers and inserts that would
                       // need the host to buffer the job are gone.
                       j.Set<WORD>(field::DuplexMode, 2);
                       j.Set<DWORD>(field::CoverFlags, 1).Set<DWORD>(field::PageInsertFlags, 1);
                       j.Set<DWORD>(field::OhpInsertFlags, 1);
                     },
                     [](Job& j) {
                       EXPECT_EQ(j.dm()->dmDuplex, 2) << "nothing left to buffer: the device duplexes";
                       EXPECT_EQ(j.Read<DWORD>(field::CoverFlags) & 1, 0u);
                       EXPECT_EQ(j.Read<DWORD>(field::PageInsertFlags) & 1, 0u);
                       EXPECT_EQ(j.Read<DWORD>(field::OhpInsertFlags) & 1, 0u);
                     }});
  }
  // In Windows terms 3 is DMTT_SUBDEV, which replaces TrueType fonts by device fonts. For PDF it
  // turns into DMTT_BITMAP (1) here and into DMTT_DOWNLOAD (2) in the English case.
  cases.push_back({"TrueType option 3 on PDF for a Japanese user interface becomes 1",
                   {},
                   Language(7, 17),
                   [](Job& j) { j.dm()->dmTTOption = 3; },
                   [](Job& j) { EXPECT_EQ(j.dm()->dmTTOption, 1); }});
  cases.push_back({"TrueType option 3 on PDF for an English user interface becomes 2",
                   {},
                   Language(7, 9),
                   [](Job& j) { j.dm()->dmTTOption = 3; },
                   [](Job& j) { EXPECT_EQ(j.dm()->dmTTOption, 2); }});
  cases.push_back({"a paper the source cannot feed falls back to the first size",
                   {},
                   SetupBlock(),
                   [](Job& j) {
                     // Source value 4 is the manual feed with mask 0x5. Paper index 1, A4, falls
                     // on its clear bit, so the index goes back to 0, Letter.
                     j.dm()->dmDefaultSource = 4;
                     j.Set<WORD>(field::PaperSizeIndex, 1);
                   },
                   [](Job& j) { EXPECT_EQ(j.Read<WORD>(field::PaperSizeIndex), 0); }});
  cases.push_back({"staple on with a finisher that cannot staple is switched off",
                   {},
                   SetupBlock(0, 0, 1),
                   [](Job& j) { j.Set<WORD>(field::OutputBinIndex, 2).Set<WORD>(field::StapleFlags, 0x301); },
                   [](Job& j) { EXPECT_EQ(j.Read<WORD>(field::StapleFlags) & 0x300, 0); }});
  // Bit 0 of JobNameOptions is valid input by itself. It is the custom name, switched on in
  // JobNameFlags, that forces it to zero.
  cases.push_back({"a custom job name drops the application name",
                   {},
                   SetupBlock(),
                   [](Job& j) { j.Set<DWORD>(field::JobNameFlags, 1).Set<WORD>(field::JobNameOptions, 1); },
                   [](Job& j) { EXPECT_EQ(j.Read<WORD>(field::JobNameOptions), 0); }});
  cases.push_back({"the poster goes with two pages per sheet",
                   {},
                   SetupBlock(),
                   [](Job& j) {
                     // The section value 0x20002 holds a 2 in each half. Dropping the poster sets
                     // both halves to 1, giving 0x10001, and clears JOB_POSTER as well.
                     j.Set<WORD>(field::NupPages, 2).Set<DWORD>(field::JobFlags, JOB_POSTER | JOB_MAIN_TRAY);
                     j.Section(PRIVATE_DATA_ID_POSTER, PRIVATE_DATA_SIZE_POSTER, 28, 0x20002);
                   },
                   [](Job& j) {
                     EXPECT_EQ(j.SectionValue(PRIVATE_DATA_ID_POSTER, 28), 0x10001u);
                     EXPECT_FALSE(j.Read<DWORD>(field::JobFlags) & JOB_POSTER);
                   }});
  // The counterpart of the case above: the same flag and section value, but the default of one
  // page per sheet, so the value must survive unchanged.
  cases.push_back({"the poster stays on a plain page",
                   {},
                   SetupBlock(),
                   [](Job& j) {
                     j.Set<DWORD>(field::JobFlags, JOB_POSTER | JOB_MAIN_TRAY);
                     j.Section(PRIVATE_DATA_ID_POSTER, PRIVATE_DATA_SIZE_POSTER, 28, 0x20002);
                   },
                   [](Job& j) { EXPECT_EQ(j.SectionValue(PRIVATE_DATA_ID_POSTER, 28), 0x20002u); }});
  return cases;
}

TEST(ConstraintResolve, Cases) {
  for (const ResolveCase& k : Cases()) {
    // All rows run in one test, so the trace is what names the failing row in the output.
    SCOPED_TRACE(k.why);
    Model model = StandardModel(k.keys);
    Printer p(model, k.setup);
    Job j;
    k.prepare(j);
    // A copy is taken before the run because the constraint object works on the printer behind
    // this pointer, and the two blocks are compared afterwards.
    const PRINTER_SETUP_BLOCK before = *p.pd.GetPrinterSetup();
    CDMConstraint c(&p.pd);
    // Zero means the job was reconciled; a run that has nothing to work on returns 1.
    ASSERT_EQ(c.ResolveDevMode(j.dm()), 0);
    k.check(j);
    EXPECT_EQ(std::memcmp(&before, p.pd.GetPrinterSetup(), sizeof before), 0) << "the printer's block is untouched";

    // A second run over its own output changes nothing.
    const std::vector<BYTE> once = j.bytes();
    // The first object keeps a working copy of the setup block with bits from its run, so a fresh
    // one is used. That way the second run depends on nothing but the job's bytes and the printer.
    CDMConstraint again(&p.pd);
    ASSERT_EQ(again.ResolveDevMode(j.dm()), 0);
    for (size_t i = 0; i < once.size(); ++i) {
      if (j.bytes()[i] != once[i]) {
        // The first difference is enough, as later ones often follow from it. The casts to long
        // keep the offset signed, so a byte in front of the main section shows as a negative
        // number.
        ADD_FAILURE() << "second run changed byte " << i << " (main section offset "
                      << long(i) - long(j.main() - j.bytes().data()) << ")";
        break;
      }
    }
  }
}


// Two inputs that cannot be resolved, a job without a main section and a printer without a model.
// Both must return 1 and leave every byte of the job as it was.
TEST(ConstraintResolve, NothingToWorkOn) {
  Printer p(StandardModel({}), SetupBlock());
  Job j = Job::WithoutMain();
  const std::vector<BYTE> before = j.bytes();
  CDMConstraint c(&p.pd);
  EXPECT_EQ(c.ResolveDevMode(j.dm()), 1);
  // PreResolve gives no result to test here, so the byte comparison below covers it together with
  // the call before.
  c.PreResolve(j.dm());
  EXPECT_EQ(j.bytes(), before) << "no main section";

  // This printer has a setup block but no model image, so the missing base features alone stop the
  // run.
  qv::testing::FakePrinterData noModel;
  noModel.SetSetupBlock(SetupBlock());
  Job k;
  const std::vector<BYTE> job = k.bytes();
  EXPECT_EQ(CDMConstraint(&noModel).ResolveDevMode(k.dm()), 1);
  EXPECT_EQ(k.bytes(), job) << "no base features";
}

// The per-job setup bits go to the working copy only.
TEST(ConstraintResolve, SetupBitsStayWithTheJob) {
  // Two jobs on one printer, each setting a different bit in its own working copy. The printer's
  // block must show neither.
  Printer p(StandardModel({{"SoftBookletSupport", 1}, {"DuplexStandard", 1}}), SetupBlock());
  Job j;
  j.Set<DWORD>(field::JobFlags, JOB_MAIN_TRAY).Set<WORD>(field::DuplexFlags, 9).Set<WORD>(field::BookletFlags, 1);
  Job covers;
  covers.Set<DWORD>(field::JobFlags, JOB_MAIN_TRAY).Set<DWORD>(field::CoverFlags, 1).Set<WORD>(field::NupPages, 4);
  CDMConstraint c(&p.pd);
  ASSERT_EQ(c.ResolveDevMode(j.dm()), 0);
  EXPECT_TRUE(c.WorkingSetup()->installedOptions & SETUP_OPTION_NO_FACEDOWN_REVERSE) << "booklet on";
  EXPECT_FALSE(p.pd.GetPrinterSetup()->installedOptions & SETUP_OPTION_NO_FACEDOWN_REVERSE);
  // A second object keeps the bits of the booklet job out of the covers job.
  CDMConstraint d(&p.pd);
  ASSERT_EQ(d.ResolveDevMode(covers.dm()), 0);
  EXPECT_EQ(covers.Read<WORD>(field::NupPages), 1) << "covers without booklet end N-up";
  EXPECT_TRUE(d.WorkingSetup()->vpdlOptions & 0x8000u);
  EXPECT_FALSE(p.pd.GetPrinterSetup()->vpdlOptions & 0x8000u);
  // The block must not be saved back either, not even with unchanged contents.
  EXPECT_EQ(p.pd.setupSaves(), 0);
}

// Secure printing and the security watermark need the plain quality; the watermark also a
// plain page.
TEST(ConstraintResolve, SecurePrintAgainstSecurityWatermark) {
  // The columns secure and watermark are the values expected in the two sections after the run;
  // both sections start at 1.
  struct Case {
    WORD nup, zoom;
    bool plain;
    DWORD secure, watermark;
    const char* why;
  };
  const Case cases[] = {
      {1, 100, true, 1, 1, "plain page, plain quality: both stay"},
      {2, 100, true, 1, 0, "N-up: the watermark goes, secure print stays"},
      {1, 90, true, 1, 0, "zoom: the watermark goes, secure print stays"},
      {1, 100, false, 0, 0, "quality not plain: both go"},
  };
  for (const Case& k : cases) {
    Printer p(StandardModel({}), SetupBlock());
    Job j;
    j.Set<DWORD>(field::JobFlags, JOB_MAIN_TRAY | JOB_BIT17);
    j.Section(PRIVATE_DATA_ID_SECURITYWMARK, PRIVATE_DATA_SIZE_SECURITYWMARK, 20, 1);
    j.Section(PRIVATE_DATA_ID_SECURITYPKG, 200, 20, 1);
    CDMConstraint c(&p.pd);
    // PreResolve puts the job into the plain quality state, and without it the default job does
    // not count as plain. It runs before N-up and zoom are set, so the row's own values are what
    // ResolveDevMode sees.
    if (k.plain) c.PreResolve(j.dm());
    j.Set<WORD>(field::NupPages, k.nup).Set<WORD>(field::Zoom, k.zoom);
    ASSERT_EQ(c.ResolveDevMode(j.dm()), 0) << k.why;
    EXPECT_EQ(j.SectionValue(PRIVATE_DATA_ID_SECURITYPKG, 20), k.secure) << k.why;
    EXPECT_EQ(j.SectionValue(PRIVATE_DATA_ID_SECURITYWMARK, 20), k.watermark) << k.why;
  }
}

TEST(ConstraintResolve, PreResolveWritesThePlainState) {
  // ResQuality600 is the value expected in ResolutionValue once the resolution is 600.
  Printer p(StandardModel({{"ResQuality600", 6}, {"ColorUIType", 4}}), SetupBlock());
  Job j;
  j.Section(PRIVATE_DATA_ID_WATERMARK, PRIVATE_DATA_SIZE_WATERMARK, 20, 1);
  // The fields are filled with values other than the plain ones, such as 1200 for the resolution,
  // so that each check below sees a real change.
  j.Set<DWORD>(field::JobFlags, JOB_QUALITY_OPTION | (3u << 20)).Set<DWORD>(field::Resolution, 1200);
  // The offset counts bytes, so adding 8 reaches the third float of the adjustment values. In the
  // same way ScreenValues + 24 below is the seventh DWORD.
  j.Set<WORD>(field::ColorReproduction, 21).Set<float>(field::ColorAdjustValues + 8, 0.5f);
  CDMConstraint c(&p.pd);
  c.PreResolve(j.dm());
  EXPECT_EQ(j.SectionValue(PRIVATE_DATA_ID_WATERMARK, 20), 0u) << "the watermark is not printed";
  EXPECT_EQ(j.Read<DWORD>(field::JobFlags) & (JOB_QUALITY_OPTION | JOB_PRINT_MODE), 0u);
  EXPECT_EQ(j.Read<DWORD>(field::Resolution), 600u);
  EXPECT_EQ(j.Read<WORD>(field::ResolutionCode), 2);
  EXPECT_EQ(j.Read<WORD>(field::ResolutionValue), 6);
  EXPECT_EQ(LONG(j.Read<DWORD>(field::QualityMode)), 3) << "custom quality allowed";
  EXPECT_EQ(j.Read<DWORD>(field::CustomResolution), 600u);
  // The public DEVMODE fields have to repeat the resolution of the main section, across and down.
  EXPECT_EQ(j.dm()->dmPrintQuality, 600);
  EXPECT_EQ(j.dm()->dmYResolution, 600);
  EXPECT_EQ(j.Read<WORD>(field::ColorReproduction), 0);
  EXPECT_EQ(j.Read<float>(field::ColorAdjustValues + 8), 0.0f);
  EXPECT_EQ(j.Read<DWORD>(field::ColorAdjustFlags), 3u);
  EXPECT_EQ(j.Read<DWORD>(field::ColorAdjustMode), 2u);
  EXPECT_EQ(j.Read<DWORD>(field::ScreenValues + 24), 22u);
  EXPECT_EQ(j.Read<DWORD>(field::ImageFlags) & 0xF, 1u);
  // Method 1 is DMICMMETHOD_NONE in Windows, which turns colour matching off.
  EXPECT_EQ(j.dm()->dmICMMethod, 1u);
}

TEST(ConstraintResolve, GutterOfTheBindingSide) {
  struct Case {
    SHORT orientation;
    WORD nup, duplexMode;
    // Bits 0 and up hold the feeding edge, bit 9 switches it on, and the details start at bit 12.
    // Bits 10 and 11 are zero on input and receive the binding side.
    WORD edgeFlags;  // feeding edge and its details; bit 9 on
    bool keepA, keepB;
    WORD side;
    const char* why;
  };
  // One page on portrait binds on side 1; 2-up or landscape gives side 2. Mode 2 clears B on side
  // 1 and A on side 2, and mode 3 on side 2 clears B. When bit 9 is on the feeding edge decides
  // instead: mode 2 on side 1 would clear B, yet edge 2 clears A.
  const Case cases[] = {
      {1, 1, 2, 0, true, false, 1, "portrait, mode 2 on side 1: clears B"},
      {1, 2, 2, 0, false, true, 2, "portrait 2-up binds on side 2, mode 2: clears A"},
      {2, 1, 3, 0, true, false, 2, "landscape side 2, mode 3: clears B"},
      {1, 1, 2, (1u << 9) | 0, true, false, 1, "feeding edge 0 on side 1 clears B"},
      {1, 1, 2, (1u << 9) | 2, false, true, 1, "feeding edge 2 on side 1 clears A"},
      {2, 1, 2, (1u << 9) | 0, false, true, 2, "side 2 mirrors: edge 0 clears A"},
      {1, 1, 2, (1u << 9) | 4 | (2u << 12), false, true, 1, "edge 4 with details 2 on side 1 clears A"},
  };
  for (const Case& k : cases) {
    Printer p(StandardModel({{"FeedingEdgeSupport", 1}}), SetupBlock());
    Job j;
    j.dm()->dmOrientation = k.orientation;
    j.Set<WORD>(field::NupPages, k.nup).Set<WORD>(field::DuplexMode, k.duplexMode).Set<WORD>(field::DuplexFlags, 1);
    // Both gutters start at 5.0, so the two checks show that exactly one was cleared and the other
    // kept.
    j.Set<WORD>(field::EdgeFlags, k.edgeFlags).Set<double>(field::GutterA, 5.0).Set<double>(field::GutterB, 5.0);
    // The gutter pass is called alone, so no other pass can change the job and blur the result.
    CDMConstraint(&p.pd).ResolveGutter(j.dm());
    EXPECT_EQ(j.Read<double>(field::GutterA) != 0.0, k.keepA) << k.why;
    EXPECT_EQ(j.Read<double>(field::GutterB) != 0.0, k.keepB) << k.why;
    EXPECT_EQ((j.Read<WORD>(field::EdgeFlags) >> 10) & 3, k.side) << k.why;
  }
}

}  // namespace
}  // namespace constrainttest
