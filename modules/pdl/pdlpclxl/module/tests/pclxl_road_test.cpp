// The print road into the PCL XL module: qvprint prints the built-in sample through the graphics
// library, the main feature set and QWXL31RT (installed with its own command), and pcldump
// reads the job's stream back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

#include "xl_road_fixture.h"

namespace {

class PclXlRoad : public ::testing::Test, protected XlRoadFixture {
 protected:
  void SetUp() override { MakeRoad(); }
  void TearDown() override { RemoveRoad(); }
  static int Count(const std::string& text, const std::string& line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
      if (at == 0 || text[at - 1] == '\n') ++n;
    }
    return n;
  }
};

TEST_F(PclXlRoad, SamplePrintsAsPclXl) {
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWXL31RT.DLL"));
  // The printer's output-language setting, stored before the job.
  ASSERT_EQ(RunTool(QV_QVPRINT, "--pdl pclxl -o '" + dir_ + "/out.pxl'", "print.txt"), 0) << Read("print.txt");
  ASSERT_EQ(RunTool(QV_PCLDUMP, "--xl '" + dir_ + "/out.pxl'", "dump.txt"), 0) << Read("dump.txt");
  const std::string dump = Read("dump.txt");
  EXPECT_EQ(dump.rfind("prefix ", 0), 0u) << dump;
  EXPECT_NE(dump.find("\nheader ) HP-PCL XL;"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\ntrailer "), std::string::npos) << dump;
  // The stream sits in its PJL frame: the job header ends by entering PCL XL, the trailer
  // closes the job with the same name.
  const std::string job = Read("out.pxl");
  EXPECT_NE(job.find("\x1B%-12345X@PJL JOB NAME=\""), std::string::npos);
  // Between entering the language and the stream header only the BRAXOL job set-up.
  const size_t enter = job.find("@PJL ENTER LANGUAGE=PCLXL \r\n");
  ASSERT_NE(enter, std::string::npos);
  const std::string between = job.substr(enter + 28, job.find(") HP-PCL XL;") - enter - 28);
  EXPECT_TRUE(between.empty() || (between.rfind("!R!", 0) == 0 && between.ends_with("EXIT;"))) << between;
  const size_t name = job.find("@PJL JOB NAME=\"");
  const size_t eoj = job.find("@PJL EOJ NAME=\"");
  ASSERT_NE(name, std::string::npos);
  ASSERT_NE(eoj, std::string::npos);
  EXPECT_GT(eoj, job.find(") HP-PCL XL;"));
  EXPECT_EQ(job.substr(name + 15, job.find('"', name + 15) - name - 15), job.substr(eoj + 15, job.find('"', eoj + 15) - eoj - 15));
  EXPECT_EQ(Count(dump, "BeginSession "), 1) << dump;
  EXPECT_EQ(Count(dump, "OpenDataSource "), 1) << dump;
  const int pages = Count(dump, "BeginPage ");
  EXPECT_GE(pages, 1) << dump;
  EXPECT_EQ(Count(dump, "EndPage "), pages) << dump;
  EXPECT_EQ(Count(dump, "CloseDataSource"), 1) << dump;
  EXPECT_EQ(Count(dump, "EndSession"), 1) << dump;
  // The session closes the stream: nothing of PCL XL follows it.
  EXPECT_LT(dump.find("BeginSession"), dump.find("EndSession"));
}

// Each page is declared on its own paper and turned its own way: the print host resets the
// device for a page whose DEVMODE differs, and the module reads each page's settings. The
// demo model speaks PCL XL 3, whose media sizes are A4 2 and letter 0.
TEST_F(PclXlRoad, EachPageIsDeclaredOnItsOwnPaper) {
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWXL31RT.DLL"));
  ASSERT_EQ(RunTool(QV_QVPRINT, "--pdl pclxl -o '" + dir_ + "/out.pxl' '" + QV_SAMPLES_DIR + "/pages.qvd'", "print.txt"), 0)
      << Read("print.txt");
  ASSERT_EQ(RunTool(QV_PCLDUMP, "--xl '" + dir_ + "/out.pxl'", "dump.txt"), 0) << Read("dump.txt");
  const std::string dump = Read("dump.txt");
  struct Sheet {
    const char* orientation;
    const char* size;
  };
  const Sheet expected[] = {{"Orientation:ubyte=0", "MediaSize:ubyte=2"},   // A4 portrait
                            {"Orientation:ubyte=1", "MediaSize:ubyte=2"},   // A4 landscape
                            {"Orientation:ubyte=0", "MediaSize:ubyte=0"},   // letter portrait
                            {"Orientation:ubyte=1", "MediaSize:ubyte=0"}};  // letter landscape
  size_t at = 0;
  for (const Sheet& sheet : expected) {
    SCOPED_TRACE(std::string(sheet.orientation) + " " + sheet.size);
    at = dump.find("\nBeginPage ", at);
    ASSERT_NE(at, std::string::npos) << dump;
    const std::string line = dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find(std::string(" ") + sheet.orientation + " "), std::string::npos) << line;
    EXPECT_NE(line.find(std::string(" ") + sheet.size + " "), std::string::npos) << line;
    ++at;
  }
  EXPECT_EQ(dump.find("\nBeginPage ", at), std::string::npos) << "four pages, four sheets";
  EXPECT_EQ(Count(dump, "BeginSession "), 1) << "the reset carries on the one job: " << dump;
}

// A model with the output-control pair: the job header opens with F_OF, and the job's last
// bytes are the F_ON that closes it, after the trailer; no SEM6 follows the trailer.
TEST_F(PclXlRoad, OutputControlPairBracketsTheJob) {
  const std::string models = ModelsWith(QV_MODELS_DIR, u"OutputAPICmd=1");
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--models '" + models + "' --module QWXL31RT.DLL"));
  ASSERT_EQ(RunTool(QV_QVPRINT, "--pdl pclxl -o '" + dir_ + "/out.pxl'", "print.txt"), 0) << Read("print.txt");
  const std::string job = Read("out.pxl");
  EXPECT_EQ(job.rfind("!R!F_OF;EXIT;", 0), 0u) << job.substr(0, 40);
  ASSERT_GE(job.size(), 13u);
  EXPECT_EQ(job.substr(job.size() - 13), "!R!F_ON;EXIT;");
  const size_t eoj = job.find("@PJL EOJ NAME=");
  ASSERT_NE(eoj, std::string::npos);
  EXPECT_EQ(job.find("!R!SEM6;EXIT;", eoj), std::string::npos);
}

TEST_F(PclXlRoad, ALanguageWithoutItsModuleIsRefusedBeforeTheJob) {
  const int rc = RunTool(QV_QVPRINT, "--pdl pcl5c -o '" + dir_ + "/out.prn'", "print.txt");
  EXPECT_EQ(WEXITSTATUS(rc), 1) << Read("print.txt");
  EXPECT_NE(Read("print.txt").find("no pcl5c module installed"), std::string::npos) << Read("print.txt");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/out.prn"));
}

}  // namespace
