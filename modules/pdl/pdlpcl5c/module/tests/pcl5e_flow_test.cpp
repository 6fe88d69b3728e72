// The monochrome PCL5 output object: where its flow departs from the colour one, and the
// manual-duplex job split into two PJL jobs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pcl5_module_fixture.h"

namespace {

using qv::pdl::test::Pcl5ObjectFixture;
using Pcl5eFlow = Pcl5ObjectFixture<CPdlPcl5e>;

constexpr WORD kManualDuplex = 0x2;
constexpr WORD kInstructionPage = 0x4;

// The first page: no duplex command, the anchor corner always, and the set-up left open (the
// instruction that follows ends it; here the page end's mode switch).
const char* const kFirstPage =
    "E\n"
    "text \"!R!SIR0;EXIT;\"\n"
    "*t 600 R\n"
    "&u 600 D\n"
    "*r 0 F\n"
    "text \"!R!PSRC100;SPSZ19;EXIT;\"\n"
    "&l 1 X\n"
    "&l 101 A\n"  // the fixture's paper is a custom size
    "&l 0 O\n"
    "&l -180 U\n"  // the logical page moved onto the printable area's corner
    "&l 0 Z\n"
    "text \"!R!STM0;EXIT;\"\n"
    "&a 0 P\n"
    "*p 0 X\n"
    "*p 0 Y\n"
    "*p 0 R\n"
    "*c 0 T\n"
    "*c 5952 X\n"
    "*c 8416 Y\n"
    "% 1 B\n"
    "HPGL IN;\n"
    "HPGL SP 1\n"
    "HPGL SC 0,1.693333,0,-1.693333,2\n"
    "HPGL IR 0,100,0,100\n"
    "HPGL AC 0,0;\n"
    "% 1 A\n"
    "FF\n";

TEST_F(Pcl5eFlow, BlankPageGivesTheSetUpSequence) {
  Print(1);
  EXPECT_EQ(Dump(), kFirstPage);
  EXPECT_EQ(pdl.GetLanguageCode(), 2);
  EXPECT_FALSE(pdl.IsColorPage());
}

// A manual-duplex document of four sides: 1 and 3 on the first pass, then the turned stack.
struct DuplexCase {
  bool splitModel;      // the model's manual-duplex PJL flag
  WORD duplexFlags;
  int jobs;             // PJL jobs
  int sheets;           // instruction sheets
};

class Pcl5eDuplex : public Pcl5eFlow, public ::testing::WithParamInterface<DuplexCase> {};

TEST_P(Pcl5eDuplex, JobsAndInstructionSheets) {
  const DuplexCase c = GetParam();
  Model({{"ManualDuplexPJL", c.splitModel ? 1 : 0}});
  Main().duplexFlags = c.duplexFlags;
  PAGE_INFO_PAIR list[] = {{1, 0}, {3, 0}, {4, PAGE_FLAG_SECOND_PASS}, {2, PAGE_FLAG_LAST_PAGE}};
  job.SetPageList(list);
  pdl.SetPrintJob(&job);
  pdl.EmitStartDoc(1);
  for (const auto& e : list) {
    pdl.EmitStartPage(1, static_cast<int>(e.page), e.flags | PAGE_START_FLAG_NUMBERED);
    pdl.EmitEndPage(1, 0);
  }
  pdl.EmitEndDoc(1);
  const std::string out = Out();
  EXPECT_EQ(Count(out, "@PJL JOB NAME"), c.jobs) << out;
  EXPECT_EQ(Count(out, "@PJL EOJ"), c.jobs);
  EXPECT_EQ(Count(out, "\033E"), c.jobs);
  EXPECT_EQ(Count(out, "!R! RES; UNIT C;"), c.sheets);
  EXPECT_EQ(Count(out, "\f"), 4);
  EXPECT_EQ(pdl.PageListIndex(), 4u);
  // Each job is whole: its reset before its pages, its trailer after them.
  const size_t firstEnd = out.find("@PJL EOJ");
  EXPECT_LT(out.find("\033E"), out.find('\f'));
  if (c.jobs == 2) {
    EXPECT_EQ(Count(out.substr(0, firstEnd), "\f"), 2);
    EXPECT_GT(out.rfind("\033E"), firstEnd);
  }
  if (c.sheets == 1) {
    // The sheet comes before the first page's own set-up.
    EXPECT_LT(out.find("!R! RES; UNIT C;"), out.find("\033*c0t"));
    EXPECT_NE(out.find("PAGE; EXIT; "), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(, Pcl5eDuplex,
                         ::testing::Values(DuplexCase{true, kManualDuplex | kInstructionPage, 2, 1},
                                           DuplexCase{false, kManualDuplex | kInstructionPage, 1, 1},
                                           DuplexCase{true, kManualDuplex, 2, 0},
                                           DuplexCase{true, 0, 1, 0}));

TEST_F(Pcl5eFlow, NoInstructionSheetForAJobOnOneSheet) {
  Main().duplexFlags = kManualDuplex | kInstructionPage;
  pdl.SetPrintJob(&job);
  pdl.EmitStartDoc(1);
  pdl.EmitStartPage(1, 1, PAGE_FLAG_LAST_GROUP);
  pdl.EmitEndPage(1, 0);
  pdl.EmitEndDoc(1);
  EXPECT_EQ(Out().find("!R! RES; UNIT C;"), std::string::npos);
  // The sheet is still owed to a later document of the same object.
  EXPECT_TRUE(pdl.InstructionPagePending());
  Print(2);
  EXPECT_EQ(Count(Out(), "!R! RES; UNIT C;"), 1);
  EXPECT_FALSE(pdl.InstructionPagePending());
  Print(2);
  EXPECT_EQ(Count(Out(), "!R! RES; UNIT C;"), 1);
}

TEST_F(Pcl5eFlow, InstructionSheetTexts) {
  const struct {
    WORD binding;
    const char* arrow;   // first arrow
    const char* font;    // title font
  } cases[] = {{2, "PMZP 10.5, 12.5;", "SFNT 'Arial', 30;"}, {3, "PMZP 10.5, 9;", "SFNT 'Arial', 30;"},
               {0, "PMZP 10.5, 12.5;", "SFNT 'Arial', 30;"}};
  for (const auto& c : cases) {
    Main().duplexBinding = c.binding;
    qv::pdl::test::PdlJob j(&pd);
    EXPECT_TRUE(pdl.SendBraxolInstructionSheet(&j));
    const std::string out(j.output().begin(), j.output().end());
    EXPECT_EQ(out.rfind("!R! RES; UNIT C;CSET  9U;MZP 3.5, 3;", 0), 0u) << out;
    EXPECT_NE(out.find(std::string("NEWP;") + c.arrow), std::string::npos) << c.binding;
    EXPECT_NE(out.find(c.font), std::string::npos);
    EXPECT_EQ(Count(out, "NEWP;"), 6);
    EXPECT_EQ(out.substr(out.size() - 12), "PAGE; EXIT; ");
  }
}

TEST_F(Pcl5eFlow, ReplayedManualDuplexPageKeepsItsDot) {
  const struct {
    WORD duplexFlags;
    bool dot;
  } cases[] = {{kManualDuplex, true}, {0, false}};
  for (const auto& c : cases) {
    Main().duplexFlags = c.duplexFlags;
    qv::pdl::test::PdlJob j(&pd);
    CPdlPcl5e object;
    object.SetPrintJob(&j);
    object.EmitStartDoc(1);
    object.EmitStartPage(1, 1, 0);
    object.EmitEndPage(1, 1);
    const std::string out(j.output().begin(), j.output().end());
    const size_t dot = out.find(std::string("\033*p500x500Y\033*r1s1T\033*r1A\033*b1W") + '\0' + "\033*rC");
    EXPECT_EQ(dot != std::string::npos, c.dot);
    if (c.dot) {
      EXPECT_LT(dot, out.find('\f'));
    }
  }
}

TEST_F(Pcl5eFlow, CountingCommentEvenWithoutPages) {
  Model({{"COLOR_PAGE_COUNTER", 1}});
  Print(0);
  EXPECT_EQ(Out(), "!R! CMNT Color=0, Mono=0; EXIT;");
}

TEST_F(Pcl5eFlow, CountedPagesAreMonochrome) {
  Model({{"COLOR_PAGE_COUNTER", 1}});
  pdl.SetPrintJob(&job);
  pdl.EmitStartDoc(1);
  pdl.EmitStartPage(1, 1, 0);
  pdl.MarkColorUsed(255, 0, 0);
  EXPECT_FALSE(pdl.IsColorPage());
  pdl.EmitEndPage(1, 0);
  // An open sheet at the end is closed without counting.
  *job.GetJobOptions() = 0x10;
  pdl.EmitStartPage(1, 2, 0);
  pdl.EmitEndPage(1, 0);
  pdl.EmitEndDoc(1);
  const std::string out = Out();
  EXPECT_NE(out.find("!R! CMNT Color=0, Mono=1; EXIT;"), std::string::npos) << out;
  EXPECT_EQ(Count(out, "CMNT PaperSize"), 1);
  EXPECT_EQ(Count(out, "\f"), 2);
  // No page reset of the colour module.
  EXPECT_EQ(out.find("RPG;"), std::string::npos);
}

TEST_F(Pcl5eFlow, PassThroughClosesTheOpenInstruction) {
  pdl.SetPrintJob(&job);
  pdl.EmitStartDoc(1);
  pdl.EmitStartPage(1, 1, 0);
  const std::string data = "!R!RES;EXIT;";
  std::vector<BYTE> record(sizeof(DRAW_PASSTHROUGH) + data.size());
  auto* p = reinterpret_cast<DRAW_PASSTHROUGH*>(record.data());
  p->cbChunk = static_cast<DWORD>(data.size());
  std::memcpy(record.data() + sizeof(DRAW_PASSTHROUGH), data.data(), data.size());
  pdl.EmitPassThrough(1, p);
  const std::string out = Out();
  EXPECT_NE(out.find("AC0,0;!R!RES;EXIT;"), std::string::npos) << out;
}

TEST_F(Pcl5eFlow, PageListWalkStopsAtTheLastEntry) {
  // A list whose only entry is the last page: nothing is read past it.
  PAGE_INFO_PAIR list[] = {{1, PAGE_FLAG_LAST_PAGE}};
  job.SetPageList(list);
  Print(1);
  EXPECT_EQ(pdl.PageListIndex(), 1u);
}

}  // namespace
