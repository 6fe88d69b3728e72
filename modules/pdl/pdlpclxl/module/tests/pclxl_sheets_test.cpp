// Covers, backing sheets of transparency interleaving, the blank pages of smart duplex and the
// two printer jobs of manual duplex, as sheets read back from the job's stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "xl_job_fixture.h"

namespace {

using xltest::PagesOnly;
using xltest::XlBench;
using Lines = std::vector<std::string>;

// A page begin as the bench's sheet reader writes it: B(1, "Bond", "simplex") gives "Begin src=1
// type=Bond simplex". A type of "-" stands for a page without a MediaType, and the mode may carry
// a side after the duplex text.
std::string B(int source, const std::string& type, const std::string& mode) {
  return "Begin src=" + std::to_string(source) + " type=" + type + " " + mode;
}

// One job in the table: the flags give one page each, in print order. Both functions take the
// bench, because the sources and the binding side are asked of it and not written down as numbers.
struct SHEET_CASE {
  const char* why;
  std::vector<UINT> flags;
  // Runs on a fresh bench before the job is attached, so a case starts from the defaults and
  // changes only what it names.
  std::function<void(XlBench&)> set;
  // The expected page begins and ends, made once the settings are in place.
  std::function<Lines(XlBench&)> expected;
};

// The order of the steps matters. The settings come first, then the probe gets the job, and the
// expected lines are made before printing, since D and its like ask the probe about the finished
// settings. A new bench for each case keeps settings from leaking into the next. With pagesOnly
// false, the session and comment lines are compared too.
void RunCases(const std::vector<SHEET_CASE>& cases, bool pagesOnly = true) {
  for (const auto& c : cases) {
    XlBench b;
    c.set(b);
    b.probe.SetPrintJob(&b.job);
    const Lines want = c.expected(b);
    const Lines got = b.Print(c.flags);
    EXPECT_EQ(pagesOnly ? PagesOnly(got) : got, want) << c.why;
  }
}

TEST(PclXlSheets, Covers) {
  RunCases({
      {"front cover with a chosen type fed from source 1, simplex; the next page is ordinary",
       {PAGE_FLAG_COVER, 0},
       [](XlBench& t) {
         // Bit 0 is set and the type number starts at bit 1: 1 | 514 = 515. Type 257 is expected
         // back as "Bond".
         t.Main().coverSourceA = static_cast<WORD>(1 | (257 << 1));
         // This bit decides the source: the next case leaves it clear and gets source 0 with a
         // chosen type.
         t.pd.Bit32(206, 20);
       },
       [](XlBench& t) {
         return Lines{B(1, "Bond", "simplex"), "End copies=1", B(t.Paper(), "Auto", "simplex"), "End copies=1"};
       }},
      {"front cover with a chosen type and no 206 bit 20: source 0",
       {PAGE_FLAG_COVER},
       [](XlBench& t) { t.Main().coverSourceA = static_cast<WORD>(1 | (258 << 1)); },
       [](XlBench&) { return Lines{B(0, "Recycled", "simplex"), "End copies=1"}; }},
      {"front cover without a type on a model whose default name is None",
       {PAGE_FLAG_COVER},
       [](XlBench& t) { t.pd.Bit32(210, 27); },
       [](XlBench& t) { return Lines{B(t.Cover(false), "None", "simplex"), "End copies=1"}; }},
      {"front cover without a type, automatic switching off: no MediaType at all",
       {PAGE_FLAG_COVER},
       [](XlBench& t) { t.Setup().pclxlOptions |= 1u << 2; },
       [](XlBench& t) { return Lines{B(t.Cover(false), "-", "simplex"), "End copies=1"}; }},
      {"printing onto the cover: the cover and the page after it on the cover source, then ordinary",
       {PAGE_FLAG_COVER, 0, 0},
       [](XlBench& t) {
         // Bit 6 carries the cover's source and type over to one more page. The third page is
         // there to show that the effect ends after that one.
         t.Main().coverOptions |= 1u << 6;
         t.Main().coverSourceA = static_cast<WORD>(1 | (288 << 1));
       },
       [](XlBench& t) {
         return Lines{B(0, "Thick", "simplex"), "End copies=1", B(0, "Thick", "simplex"), "End copies=1",
                      B(t.Paper(), "Auto", "simplex"), "End copies=1"};
       }},
      {"level 11: covers never carry a MediaType",
       {PAGE_FLAG_COVER},
       [](XlBench& t) {
         // The type is still chosen below, so the "-" shows that the level outranks the setting.
         // The source is then the ordinary cover source and not the one of a chosen type.
         t.pd.Word(178, 11);
         t.Main().coverSourceA = static_cast<WORD>(1 | (257 << 1));
       },
       [](XlBench& t) { return Lines{B(t.Cover(false), "-", "simplex"), "End copies=1"}; }},
  });
}

// Only adds bits to duplexFlags, so a case may combine it with other settings. It must run before
// D, which reads the binding back from these settings.
void Duplex(XlBench& t) {
  t.Main().duplexFlags |= 1 | 8;
  t.Main().duplexBinding = 2;
}

// The binding side comes from the output object's own answer, so the expected text follows the
// rule and not a copied number. It needs the job attached to the probe, and the value is compared
// as a signed 16-bit one.
std::string D(XlBench& t) { return "duplex=" + std::to_string(static_cast<SHORT>(t.probe.GetDuplexBindingSide(&t.job))); }

TEST(PclXlSheets, BackCoverInADuplexJob) {
  RunCases({
      {"printed onto: DuplexPageMode with DuplexPageSide 0, and the page after it on the cover source",
       {0, PAGE_FLAG_INSERT, 0},
       [](XlBench& t) {
         Duplex(t);
         // Here two low bits are set and the type starts at bit 2, one bit higher than in
         // coverSourceA: 3 + 1144 = 1147 for type 286.
         t.Main().insertSourceA = static_cast<WORD>(1 | 2 | (286 << 2));
       },
       [](XlBench& t) {
         // The side is expected on the back cover alone. The page after it shares source and type
         // but carries the plain duplex mode.
         return Lines{B(t.Paper(), "Auto", D(t)), "End copies=1", B(0, "Coated", D(t) + " side=0"), "End copies=1",
                      B(0, "Coated", D(t)), "End copies=1"};
       }},
      {"only covering: simplex on the back-cover source",
       {0, PAGE_FLAG_INSERT},
       [](XlBench& t) { Duplex(t); },
       [](XlBench& t) {
         return Lines{B(t.Paper(), "Auto", D(t)), "End copies=1", B(t.Cover(true), "Auto", "simplex"), "End copies=1"};
       }},
  });
}

TEST(PclXlSheets, TransparencyInterleaving) {
  // A backing sheet is two lines, a begin and an end, so callers append both or start their list
  // with them.
  const auto backing = [](XlBench& t, const std::string& type = "Auto") {
    return Lines{B(t.Cover(false), type, "simplex"), "End copies=1"};
  };
  const auto transparency = [](XlBench& t) { return B(t.Paper(), "Transparency", "simplex"); };
  RunCases({
      {"normal order: every transparency followed by a backing sheet",
       {0, 0},
       [](XlBench& t) { t.Main().transparencyFlags = 1; },
       [=](XlBench& t) {
         // Two pages give four sheets: each transparency is followed by a backing sheet that the
         // job adds by itself.
         Lines l{transparency(t), "End copies=1"};
         for (const auto& s : backing(t)) l.push_back(s);
         l.push_back(transparency(t));
         l.push_back("End copies=1");
         for (const auto& s : backing(t)) l.push_back(s);
         return l;
       }},
      {"reverse order: the backing sheet first, on its chosen type",
       {0},
       [](XlBench& t) {
         t.Main().transparencyFlags = 1;
         // Bit 12 is the reverse page order, which puts the backing sheet in front of its
         // transparency.
         t.Main().flags |= 1u << 12;
         // Packed like coverSourceA: 1 | 2 = 3 means type 1, expected as "Plain".
         t.Main().interleaveSourceA = static_cast<WORD>(1 | (1 << 1));
       },
       [=](XlBench& t) {
         Lines l = backing(t, "Plain");
         l.push_back(transparency(t));
         l.push_back("End copies=1");
         return l;
       }},
      {"printing onto the backing: odd pages on transparencies, even ones on the backing media",
       {0, 0, 0},
       [](XlBench& t) { t.Main().transparencyFlags = 3; },
       [=](XlBench& t) {
         // No sheets are added in this mode: three pages give three sheets, with page 2 on the
         // backing media.
         return Lines{transparency(t), "End copies=1", B(t.Cover(false), "Auto", "simplex"), "End copies=1",
                      transparency(t), "End copies=1"};
       }},
      {"printing onto the backing in reverse order: the parity is inverted; level 11 backs on Plain",
       {0, 0},
       [](XlBench& t) {
         t.Main().transparencyFlags = 3;
         t.Main().flags |= 1u << 12;
         t.pd.Word(178, 11);
       },
       [=](XlBench& t) {
         // Page 1 now takes the backing and page 2 the transparency. No type was chosen, yet level
         // 11 names "Plain" where the other cases expect "Auto".
         return Lines{B(t.Cover(false), "Plain", "simplex"), "End copies=1", transparency(t), "End copies=1"};
       }},
  });
}

// Plain parity would put pages 1 to 3 on transparency, backing, transparency. The expected
// backing, transparency, transparency can therefore only come from the flags in the list.
TEST(PclXlSheets, SpreadsheetInterleavingFollowsThePageList) {
  XlBench t;
  t.Main().transparencyFlags = 3;
  t.job.documentName = u"Budget.xlsx";
  *t.job.GetJobOptions() = 1 | 0x100;
  // Transparencies are the entries with flag 0x1000: here the second and the third.
  PAGE_INFO_PAIR list[4] = {{1, 0x80}, {2, 0x80 | PAGE_FLAG_TRANSPARENCY}, {3, 0x80 | PAGE_FLAG_TRANSPARENCY},
                            {4, 0x80 | PAGE_FLAG_LAST_PAGE}};
  t.job.SetPageList(list);
  // Attached by hand in the same order as in RunCases: settings and page list first, then the
  // probe, then the questions about sources.
  t.probe.SetPrintJob(&t.job);
  const std::string backing = B(t.Cover(false), "Auto", "simplex");
  const std::string transparency = B(t.Paper(), "Transparency", "simplex");
  EXPECT_EQ(PagesOnly(t.Print({0x80, 0x80, 0x80})),
            (Lines{backing, "End copies=1", transparency, "End copies=1", transparency, "End copies=1"}));
}

// The full list is compared, because the comments sit inside the sheets and after the last one.
// Both sheets name page 1, and the closing count is Mono=2 for a single printed page, since the
// backing sheet counts as a page of its own.
TEST(PclXlSheets, CountedBackingSheetsCarryTheirComments) {
  XlBench t;
  t.Main().transparencyFlags = 1;
  // Bit 6 asks for the counting comments. The manual duplex test compares its full list without
  // this bit and expects none.
  t.Setup().lockFlags |= 1u << 6;
  const Lines sheets = t.Print({0});
  const Lines want{"Session", "Begin src=" + std::to_string(t.Paper()) + " type=Transparency simplex",
                   "Comment !R! CMNT PaperSize=A4; EXIT;", "Comment !R! CMNT Page=0,1; EXIT;", "End copies=1",
                   "Begin src=" + std::to_string(t.Cover(false)) + " type=Auto simplex",
                   "Comment !R! CMNT PaperSize=A4; EXIT;", "Comment !R! CMNT Page=0,1; EXIT;", "End copies=1",
                   "Comment !R! CMNT Color=0, Mono=2; EXIT;"};
  EXPECT_EQ(sheets, want);
}

TEST(PclXlSheets, SmartDuplexBlankPages) {
  // Smart duplex needs both duplex printing and bit 19 of the installed options. The last case of
  // the table sets duplex alone to show the difference.
  const auto smart = [](XlBench& t) {
    Duplex(t);
    t.Setup().installedOptions |= 1u << 19;
  };
  RunCases({
      {"a job on one sheet: printed simplex, the blank pages the job inserts are not begun",
       {PAGE_FLAG_LAST_GROUP, PAGE_FLAG_BLANK_SKIPPED},
       smart,
       [](XlBench& t) { return Lines{B(t.Paper(), "Auto", "simplex"), "End copies=1"}; }},
      {"the marker not on the first counted page: smart duplex stays off",
       {0, PAGE_FLAG_LAST_GROUP, PAGE_FLAG_BLANK_SKIPPED},
       smart,
       [](XlBench& t) {
         // The marker comes on page 2, too late to count, so all three pages, the inserted blank
         // one included, are begun in duplex mode.
         return Lines{B(t.Paper(), "Auto", D(t)), "End copies=1", B(t.Paper(), "Auto", D(t)), "End copies=1",
                      B(t.Paper(), "Auto", D(t)), "End copies=1"};
       }},
      {"raster mode keeps the blank page; on the last page it is printed with no copies",
       {PAGE_FLAG_LAST_GROUP, PAGE_FLAG_BLANK_SKIPPED | PAGE_FLAG_LAST_PAGE},
       [=](XlBench& t) {
         smart(t);
         // Bit 0 selects raster mode, in which the blank page is begun although smart duplex is
         // on.
         t.Setup().pdlFlags |= 1;
       },
       [](XlBench& t) {
         return Lines{B(t.Paper(), "Auto", "simplex"), "End copies=1", B(t.Paper(), "Auto", "simplex"),
                      "End copies=0"};
       }},
      {"smart duplex off: inserted blank pages print like any page",
       {0, PAGE_FLAG_BLANK_SKIPPED},
       [](XlBench& t) { Duplex(t); },
       [](XlBench& t) {
         return Lines{B(t.Paper(), "Auto", D(t)), "End copies=1", B(t.Paper(), "Auto", D(t)), "End copies=1"};
       }},
  });
}

// Drives the output object call by call, so that the job's size can be taken around the blank page
// alone. The first page must carry the marker, or smart duplex would stay off and the blank page
// would be printed.
TEST(PclXlSheets, InsertedBlankPageEndsWithoutASheetUnderSmartDuplex) {
  XlBench t;
  Duplex(t);
  t.Setup().installedOptions |= 1u << 19;
  CPdlPclXL o;
  o.SetPrintJob(&t.job);
  o.EmitStartDoc(1);
  o.EmitStartPage(1, 1, PAGE_FLAG_LAST_GROUP);
  o.EmitEndPage(1, 0);
  // Taken after the first page has ended. The document is closed only after the comparison, so
  // what closing writes is not counted.
  const size_t before = t.job.output().size();
  o.EmitStartPage(1, 0, PAGE_FLAG_BLANK_SKIPPED);
  o.EmitEndPage(1, 1);
  EXPECT_EQ(t.job.output().size(), before) << "the inserted page writes nothing";
  o.EmitEndDoc(1);
}

// Records the bitmap copies the page flow sends through the drawing slot.
class BltRecorder : public CPdlPclXL {
 public:
  // Records are stored by value so that their fields can be read after printing. The call then
  // goes on to the base class, so the job's stream is the same as without the recorder.
  int EmitBitBlt(int phase, DRAW_BITBLT* p) override {
    blts.push_back(*p);
    phases.push_back(phase);
    return CPdlPclXL::EmitBitBlt(phase, p);
  }
  std::vector<DRAW_BITBLT> blts;
  std::vector<int> phases;
};

// The full list shows "Session" twice, once for each printer job. The instruction page is the one
// sheet of type "-", before the first pass.
TEST(PclXlSheets, ManualDuplexIsTwoPrinterJobs) {
  XlBench t;
  t.Main().duplexFlags = 2 | 4;  // manual duplex with the instruction page
  t.pd.Bit32(206, 17);
  // The second-pass flag stands on entry 2 and again in the flags given to Print for that page.
  PAGE_INFO_PAIR list[3] = {{1, 0x80}, {2, 0x80 | PAGE_FLAG_SECOND_PASS}, {3, 0x80 | PAGE_FLAG_LAST_PAGE}};
  t.job.SetPageList(list);
  BltRecorder o;
  const Lines sheets = t.Print({0x80, 0x80 | PAGE_FLAG_SECOND_PASS}, o);
  const int paper = t.Paper();
  // The instruction page is a sheet of its own, before the first page of the first pass: the
  // drawn bitmap copied unscaled to the page origin.
  ASSERT_EQ(o.blts.size(), 1u);
  EXPECT_EQ(o.phases[0], 0);
  EXPECT_EQ(o.blts[0].dwRop, 0xCC0020u);
  EXPECT_EQ(o.blts[0].dwRopBack, 0xCC0020u);
  EXPECT_EQ(o.blts[0].xDst, 0);
  EXPECT_EQ(o.blts[0].yDst, 0);
  const Lines want{"Session", "Begin src=" + std::to_string(paper) + " type=- simplex", "End copies=1",
                   "Begin src=" + std::to_string(paper) + " type=Auto simplex", "End copies=1", "Session",
                   "Begin src=" + std::to_string(paper) + " type=Auto simplex", "End copies=1"};
  EXPECT_EQ(sheets, want);
  const std::string out = t.Out();
  // Starts one character past the first header, so the search cannot find the same one again. The
  // assertion below guards the substr that uses this position.
  const size_t second = out.find(") HP-PCL XL", out.find(") HP-PCL XL") + 1);
  ASSERT_NE(second, std::string::npos);
  // The first session is closed before the second job's header, which has no end of job before it.
  const std::string between = out.substr(out.find(") HP-PCL XL"), second - out.find(") HP-PCL XL"));
  EXPECT_EQ(between.find("@PJL EOJ"), std::string::npos);
  EXPECT_NE(between.find("\x1B%-12345X@PJL JOB NAME="), std::string::npos);
  EXPECT_NE(between.find("@PJL ENTER LANGUAGE=PCLXL"), std::string::npos);
}

// With everything on one sheet there is no second pass to explain, so the marker on page 1
// suppresses the page even when it is asked for.
TEST(PclXlSheets, InstructionPageOnlyWhenAsked) {
  const struct {
    const char* why;
    WORD duplex;
    UINT firstFlags;
    bool page;
  } cases[] = {
      {"manual duplex with the instruction page", 2 | 4, 0x80, true},
      {"manual duplex without it", 2, 0x80, false},
      {"all pages on one sheet (marker on page 1)", 2 | 4, 0x80 | PAGE_FLAG_LAST_GROUP, false},
  };
  for (const auto& c : cases) {
    XlBench t;
    t.Main().duplexFlags = c.duplex;
    BltRecorder o;
    const Lines sheets = t.Print({c.firstFlags}, o);
    EXPECT_EQ(o.blts.size(), c.page ? 1u : 0u) << c.why;
    // The instruction page is a sheet with its own end, so one printed page gives two ends with it
    // and one without.
    EXPECT_EQ(std::count(sheets.begin(), sheets.end(), "End copies=1"), c.page ? 2 : 1) << c.why;
  }
}

}  // namespace
