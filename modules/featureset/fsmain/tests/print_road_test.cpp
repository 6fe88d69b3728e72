// The print road end to end: qvprint plays a document through the graphics library QWUC31RT,
// whose print job loads the main feature set QWFS31RT, the render module QWRG31RT and the
// minimal output module QWMP31RT from the demo printer's module registry (the first two
// installed by their own commands when the printer is set up, the third with --module). The
// output module writes one line per call it receives into the job's output file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FakePreviewProgram.h"
#include "main_private_data.h"
#include "platform/config.h"
#include "platform/spooler.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"

namespace {

constexpr char16_t kPrinter[] = u"QW 7655C MFP";

class FeatureSetRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-fsroad-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    std::filesystem::create_directories(dir_ + "/driver");
    // The driver's libraries from the build's driver directory, the test module from its own folder.
    for (const char* lib : {"QWUC31RT.so", "QWFS31RT.so", "QWRG31RT.so"}) {
      std::filesystem::copy_file(std::string(QV_DRIVER_DIR) + "/" + lib, dir_ + "/driver/" + lib);
    }
    std::filesystem::copy_file(std::string(QV_MINPDL_DIR) + "/QWMP31RT.so", dir_ + "/driver/QWMP31RT.so");
    ASSERT_EQ(Host("--install --module QWMP31RT.DLL"), 0) << Read("log.txt");
    // The same store in this process, for the printer's settings.
    qv::platform::ResetConfig();
    qv::platform::Config().root = dir_ + "/root";
    qv::platform::Config().driverDir = dir_ + "/driver";
  }
  void TearDown() override {
    qv::platform::ResetConfig();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  int Host(const std::string& args) {
    const std::string cmd = "QV_ROOT='" + dir_ + "/root' QV_DRIVER_DIR='" + dir_ + "/driver' '" + QV_QVPRINT +
                            "' " + args + " >'" + dir_ + "/log.txt' 2>&1";
    return std::system(cmd.c_str());
  }
  std::string Read(const std::string& name) {
    std::ifstream f(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // Changes the printer's defaults: its DEVMODE and its setup block.
  void Configure(void (*change)(MAIN_PRIVATE_DATA*, PRINTER_SETUP_BLOCK*)) {
    CPrinterData pd;
    ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
    ASSERT_NE(pd.GetMainPrivateData(), nullptr);
    ASSERT_NE(pd.GetPrinterSetup(), nullptr);
    // The paper of the imposition's reference numbers: A4 at 600 dpi, the print size the paper's.
    pd.GetDevModeW()->dmPaperSize = DMPAPER_A4;
    pd.GetDevModeW()->dmPrintQuality = 600;
    pd.GetDevModeW()->dmYResolution = 600;
    pd.GetMainPrivateData()->scaleInfo |= 0x80000000u;
    change(pd.GetMainPrivateData(), pd.GetPrinterSetup());
    ASSERT_TRUE(pd.SavePrinterSetup());
    HANDLE h = nullptr;
    std::u16string name = kPrinter;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &h, &all));
    PRINTER_INFO_2W info{};
    info.pDevMode = pd.GetDevModeW();
    EXPECT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&info), 0));
    ClosePrinter(h);
  }
  // Prints `pages` pages of `paper`, each a box and a line on the printable area (the host
  // makes no call for what lies wholly in the paper's margin); the host's exit status is
  // returned through `status` when asked for, else it must be 0.
  std::vector<std::string> Print(int pages = 5, int* status = nullptr, const std::string& paper = "A4") {
    std::string doc = "document \"Road\"\n";
    for (int i = 1; i <= pages; ++i) {
      doc += "page " + paper + "\nbrush solid #FF0000\nfillrect 300 300 600 500\npen 1 solid #000000\nline 300 200 700 200\n";
    }
    std::ofstream(dir_ + "/doc.qvd") << doc;
    const int rc = Host("-o '" + dir_ + "/out.prn' '" + dir_ + "/doc.qvd'");
    if (status != nullptr) *status = rc;
    else EXPECT_EQ(rc, 0) << Read("log.txt");
    std::vector<std::string> lines;
    std::istringstream in(Read("out.prn"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return out;
  }
  static size_t IndexOf(const std::vector<std::string>& lines, const std::string& prefix) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind(prefix, 0) == 0) return i;
    }
    return lines.size();
  }
  std::string dir_;
};

void FourUpWithLocks(MAIN_PRIVATE_DATA* m, PRINTER_SETUP_BLOCK* s) {
  m->pagesPerSheet = 4;
  m->layoutOrder = 8;
  m->layoutFlags = 0;
  m->colorMode = 0;
  m->unlocked = 1;  // a job's own byte without the proof of a typed password: the locks stand
  s->lockFlags |= SETUP_LOCK_MONOCHROME | SETUP_LOCK_SECURITY;
}

TEST_F(FeatureSetRoadTest, FourUpJobOfFivePagesWithTheLocksIntoTheOutputModule) {
  Configure(&FourUpWithLocks);
  const std::vector<std::string> lines = Print();
  ASSERT_FALSE(lines.empty()) << Read("log.txt");
  // The locks: black and white, 600 dpi, matching off; the job asked for 4 pages per sheet.
  EXPECT_EQ(lines.front().rfind("StartDoc colour=2 ", 0), 0u) << lines.front();
  EXPECT_NE(lines.front().find("quality=600,600 "), std::string::npos) << lines.front();
  EXPECT_NE(lines.front().find(" x=600 icm=1 "), std::string::npos) << lines.front();
  EXPECT_NE(lines.front().find(" nup=4"), std::string::npos) << lines.front();
  // Each page on its cell: the scale and offsets of the 4-up grid on A4 at 600 dpi.
  const std::vector<std::string> starts = Starting(lines, "StartPage");
  ASSERT_EQ(starts.size(), 5u);
  const char* offsets[] = {"dx=46 dy=67", "dx=2426 dy=67", "dx=46 dy=3474", "dx=2426 dy=3474", "dx=46 dy=67"};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NE(starts[i].find("scale=0.479742 " + std::string(offsets[i])), std::string::npos) << starts[i];
  }
  // Without GDI mode every drawing call reaches the output module.
  EXPECT_EQ(Starting(lines, "LineTo").size(), 5u);
  // The first sheet closes with its fourth page; the fifth page leaves its sheet open until the
  // end of the document.
  const std::vector<std::string> ends = Starting(lines, "EndPage");
  ASSERT_EQ(ends.size(), 5u);
  EXPECT_NE(ends[3].find("sheet complete"), std::string::npos) << ends[3];
  EXPECT_NE(ends[4].find("sheet open"), std::string::npos) << ends[4];
  EXPECT_EQ(lines.back().rfind("EndDoc", 0), 0u);
}

void GdiMode(MAIN_PRIVATE_DATA* m, PRINTER_SETUP_BLOCK* s) {
  FourUpWithLocks(m, s);
  s->pdlFlags |= SETUP_PDL_GDI_MODE;
}

TEST_F(FeatureSetRoadTest, GdiModeSendsEachSheetAsBandsOfThePageBitmap) {
  Configure(&GdiMode);
  const std::vector<std::string> lines = Print();
  ASSERT_FALSE(lines.empty()) << Read("log.txt");
  // The drawing goes to the render module: the output module sees page bitmap bands only.
  for (const char* drawing : {"LineTo", "FillRect", "PatBlt", "TextOut", "StretchBlt", "FillPath", "StrokePath"}) {
    EXPECT_TRUE(Starting(lines, drawing).empty()) << drawing;
  }
  const std::vector<std::string> bands = Starting(lines, "BitBlt");
  ASSERT_FALSE(bands.empty());
  for (const auto& b : bands) EXPECT_NE(b.find("page-bitmap"), std::string::npos) << b;
  // The full sheet is sent with its fourth page, the partly filled one at the end.
  const size_t end4 = IndexOf(lines, "EndPage 4"), end5 = IndexOf(lines, "EndPage 5"), endDoc = IndexOf(lines, "EndDoc");
  ASSERT_LT(end5, endDoc);
  EXPECT_EQ(lines[end4 - 1].rfind("BitBlt", 0), 0u) << "the first sheet's last band before its end";
  EXPECT_EQ(lines[endDoc - 1].rfind("BitBlt", 0), 0u) << "the open sheet is flushed before the end";
  EXPECT_EQ(lines[end5 + 1].rfind("BitBlt 0,0 ", 0), 0u) << "from its first band";
}

void PrintPreviewOn(MAIN_PRIVATE_DATA* m, PRINTER_SETUP_BLOCK*) { m->printPreview = 1; }

// With print preview on, the job's sheets go to the preview program (here the stand-in, serving
// the instancing pipe of the same store) and its answer decides whether the job prints.
TEST_F(FeatureSetRoadTest, PreviewProgramDecidesWhetherTheJobPrints) {
  using qv::standins::FakePreviewProgram;
  Configure(&PrintPreviewOn);
  const struct {
    int pages;
    std::vector<std::string> script;
    std::vector<DWORD> masks;
    bool prints;
    const char* why;
  } cases[] = {
      {3, {"next", "next", "print"}, {0x3C, 0x3F, 0x33}, true, "three sheets looked through, then Print"},
      {1, {"cancel"}, {0x30}, false, "one sheet (no way forward or back), then Cancel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::filesystem::remove(dir_ + "/out.prn");
    FakePreviewProgram program(FakePreviewProgram::Script(c.script));
    ASSERT_TRUE(program.Serve());
    std::thread conversation([&] { program.Run(); });
    int status = -1;
    Print(c.pages, &status, "A5");  // each sheet is drawn for the preview: a small page is quicker
    conversation.join();
    std::vector<DWORD> masks;
    for (const auto& r : program.records) {
      if (r.command == PREVIEW_CMD_VALUE && r.payload.size() == 4 && FakePreviewProgram::Word(r.payload, 0) != 0)
        masks.push_back(FakePreviewProgram::Word(r.payload, 0));
    }
    EXPECT_EQ(masks, c.masks) << Read("log.txt");
    EXPECT_EQ(std::filesystem::exists(dir_ + "/out.prn"), c.prints) << Read("log.txt");
    if (c.prints) {
      EXPECT_EQ(status, 0) << Read("log.txt");
    } else {
      EXPECT_NE(status, 0) << "the host reports the job it could not finish";
    }
  }
}

}  // namespace
