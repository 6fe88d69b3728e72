// The print road into the PCL5 modules: qvprint prints the built-in sample through the graphics
// library, the main feature set and QW5C31RT or QW5E31RT (installed with its own command, the
// only output module of the driver directory), and pcldump reads the job's stream back.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "pdl_road.h"

namespace {

struct RoadCase {
  const char* module;
  bool colourModule;
};

class Pcl5Road : public ::testing::TestWithParam<RoadCase>, protected PdlRoad {
 protected:
  void SetUp() override { MakeRoad("qv-pcl5road", QV_DRIVER_DIR, {std::string(GetParam().module) + ".so"}); }
  void TearDown() override { RemoveRoad(); }
  static int CountLines(const std::string& text, const std::string& line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
      if ((at == 0 || text[at - 1] == '\n') && (at + line.size() == text.size() || text[at + line.size()] == '\n')) ++n;
    }
    return n;
  }
};

TEST_P(Pcl5Road, SamplePrints) {
  const RoadCase c = GetParam();
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, std::string("--module ") + c.module + ".DLL"));
  ASSERT_EQ(RunTool(QV_QVPRINT, "-o '" + dir_ + "/out.pcl'", "print.txt"), 0) << Read("print.txt");
  ASSERT_EQ(RunTool(QV_PCLDUMP, "--pcl5 '" + dir_ + "/out.pcl'", "dump.txt"), 0) << Read("dump.txt");
  const std::string dump = Read("dump.txt");
  const std::string raw = Read("out.pcl");
  // One PJL job: header, one printer reset, the pages, the trailer.
  EXPECT_EQ(CountLines(dump, "E"), 1) << dump;
  EXPECT_NE(raw.find("@PJL ENTER LANGUAGE=PCL"), std::string::npos);
  EXPECT_NE(raw.find("@PJL EOJ"), std::string::npos);
  const int pages = CountLines(dump, "FF");
  EXPECT_GE(pages, 1) << dump;
  // A picture frame for each page setup: the sample's second page is on other paper, so the
  // device is reset and declares its paper and frame again.
  EXPECT_EQ(CountLines(dump, "*c 0 T"), 2) << dump;
  // The Basic page binds every merged DEVMODE to the model: the media type is the model's plain
  // paper (1) on both pages.
  EXPECT_EQ(CountLines(dump, "text \"!R!MTYP1;PSRC100;SPSZ8;EXIT;\""), 1) << dump;
  EXPECT_EQ(CountLines(dump, "text \"!R!MTYP1;PSRC100;SPSZ6;EXIT;\""), 1) << dump;
  EXPECT_GE(CountLines(dump, "HPGL IN;"), 1) << dump;
  // The demo printer has a colour user interface: the colour module's job header says colour,
  // and neither module writes the colour group or the page reset of an older colour model.
  EXPECT_EQ(raw.find("SCG;"), std::string::npos);
  EXPECT_EQ(raw.find("RPG;"), std::string::npos);
  if (c.colourModule) {
    EXPECT_NE(raw.find("@PJL SET VCOLORMODE=COLOR"), std::string::npos);
  } else {
    EXPECT_NE(raw.find("AC0,0"), std::string::npos);
  }
  EXPECT_EQ(raw.rfind("\033%-12345X"), raw.size() - 9);
}

// A user paper size: PCL5 names it custom (ESC&l101A, SPSZ19) and nothing more, so the demo
// models have `CustomPCL5e` and the page block gives its measures; without them a printer takes
// its own paper and cuts the page.
TEST_P(Pcl5Road, AUserSizeGivesItsMeasures) {
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, std::string("--module ") + GetParam().module + ".DLL"));
  {
    std::ofstream doc(dir_ + "/user.qvd");
    doc << "document \"user size\"\npage 1500 2000 portrait\n";
  }
  ASSERT_EQ(RunTool(QV_QVPRINT, "-o '" + dir_ + "/out.pcl' '" + dir_ + "/user.qvd'", "print.txt"), 0) << Read("print.txt");
  ASSERT_EQ(RunTool(QV_PCLDUMP, "--pcl5 '" + dir_ + "/out.pcl'", "dump.txt"), 0) << Read("dump.txt");
  const std::string dump = Read("dump.txt");
  EXPECT_EQ(CountLines(dump, "&l 101 A"), 1) << dump;
  EXPECT_EQ(CountLines(dump, "text \"!R!SCSZ 150.00,200.00,m;MTYP1;PSRC100;SPSZ19;EXIT;\""), 1) << dump;
}

// A model with the output-control pair: F_OF opens the job, F_ON is its last bytes.
TEST_P(Pcl5Road, OutputControlPairBracketsTheJob) {
  const std::string models = ModelsWith(QV_MODELS_DIR, u"OutputAPICmd=1");
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--models '" + models + "' --module " + GetParam().module + ".DLL"));
  ASSERT_EQ(RunTool(QV_QVPRINT, "-o '" + dir_ + "/out.pcl'", "print.txt"), 0) << Read("print.txt");
  const std::string job = Read("out.pcl");
  EXPECT_EQ(job.rfind("!R!F_OF;EXIT;", 0), 0u) << job.substr(0, 40);
  ASSERT_GE(job.size(), 13u);
  EXPECT_EQ(job.substr(job.size() - 13), "!R!F_ON;EXIT;");
}

INSTANTIATE_TEST_SUITE_P(, Pcl5Road, ::testing::Values(RoadCase{"QW5C31RT", true}, RoadCase{"QW5E31RT", false}),
                         [](const auto& info) { return std::string(info.param.module); });

}  // namespace
