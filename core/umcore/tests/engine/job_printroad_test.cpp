// The print road end to end: qvprint plays a document through QWUC31RT, whose print job loads
// the recording feature set and output module from the printer's module registry; the job's
// output file holds exactly what the output module wrote, page by page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "module_registry.h"
#include "platform/config.h"
#include "platform/errors.h"
#include "platform/spooler.h"

namespace {

class PrintRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-road-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    // A private driver directory: the demo install writes its model files there.
    std::filesystem::create_directories(dir_ + "/driver");
    for (const char* lib : {"QWUC31RT.so", "QWRP31RT.so"}) CopyLibrary(lib);
  }
  // The test modules (the recording and the minimal output module) from their own folders, the
  // driver's libraries from the build's driver directory.
  void CopyLibrary(const char* lib) {
    const std::string name = lib;
    const std::string from = name == "QWRP31RT.so"   ? QV_RECPDL_DIR
                             : name == "QWMP31RT.so" ? QV_MINPDL_DIR
                                                     : QV_BUILT_DRIVER_DIR;
    std::filesystem::copy_file(from + "/" + lib, dir_ + "/driver/" + lib);
  }
  std::string Env() const {
    return "QV_ROOT='" + dir_ + "/root' QV_DRIVER_DIR='" + dir_ + "/driver' ";
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  int Print(const std::string& document, const std::string& extra = "") {
    std::ofstream(dir_ + "/doc.qvd") << document;
    const std::string cmd = Env() + "'" + QV_QVPRINT + "' --module QWRP31RT.DLL " + extra + " -o '" + dir_ +
                            "/out.prn' '" + dir_ + "/doc.qvd' >'" + dir_ + "/log.txt' 2>&1";
    return std::system(cmd.c_str());
  }
  std::string Read(const std::string& name) {
    std::ifstream f(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // Sets the file version of "FeatureSet1" of the demo printer to 0, through the store.
  void MakeMainFeatureSetRecordOlder() {
    qv::platform::ResetConfig();
    qv::platform::Config().root = dir_ + "/root";
    std::u16string name = u"QW 7655C MFP";
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    std::u16string value = u"FeatureSet1";
    MODULE_REGISTRY_ENTRY entry{};
    DWORD type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(printer, value.data(), &type, reinterpret_cast<BYTE*>(&entry), sizeof entry, &needed),
              DWORD{ERROR_SUCCESS});
    ASSERT_NE(entry.qwFileVersion, 0u);
    entry.qwFileVersion = 0;
    ASSERT_EQ(SetPrinterDataW(printer, value.data(), type, reinterpret_cast<BYTE*>(&entry), sizeof entry),
              DWORD{ERROR_SUCCESS});
    ClosePrinter(printer);
    qv::platform::ResetConfig();
  }
  std::string dir_;
};

TEST_F(PrintRoadTest, OutputFileHoldsWhatTheOutputModuleWrote) {
  ASSERT_EQ(Print("document \"Road\"\n"
                  "page A4\nbrush solid #FF0000\nfillrect 100 100 400 300\n"
                  "page A4\n"
                  "page A4\nbrush solid #0000FF\nfillrect 10 20 30 40\n"),
            0)
      << Read("log.txt");
  const std::string out = Read("out.prn");
  EXPECT_EQ(out.rfind("<REC doc>\n", 0), 0u) << out;
  // The pages in order, each opened and closed once.
  const size_t p1 = out.find("<REC page 1 "), e1 = out.find("</REC page 1>");
  const size_t p2 = out.find("<REC page 2 "), e2 = out.find("</REC page 2>");
  const size_t p3 = out.find("<REC page 3 "), e3 = out.find("</REC page 3>");
  ASSERT_NE(e3, std::string::npos) << out;
  EXPECT_LT(p1, e1);
  EXPECT_LT(e1, p2);
  EXPECT_LT(p2, e2);
  EXPECT_LT(e2, p3);
  EXPECT_LT(p3, e3);
  EXPECT_EQ(out.find("<REC page 4"), std::string::npos);
  // The first page's rectangle reached the module inside its page; the empty page has none.
  const size_t blt = out.find("blt", p1);
  EXPECT_LT(blt, e1) << out;
  EXPECT_EQ(out.find("blt", e1), out.find("blt", p3)) << out;
  EXPECT_EQ(out.substr(out.size() - 11), "</REC doc>\n") << out;
}

// Jobs on one printer at once are independent: each output is the one a job alone writes. The
// jobs go through the main feature set into the minimal output module, which logs every call.
// The main feature set's record is made older than its file before they start, so every job
// finds the printer in need of an upgrade and they rebuild the module records over one
// another's reads, as they do whenever a driver is updated while it prints.
TEST_F(PrintRoadTest, JobsAtOnceOnOnePrinterEachWriteTheWholeDocument) {
  for (const char* lib : {"QWFS31RT.so", "QWRG31RT.so", "QWMP31RT.so"}) CopyLibrary(lib);
  const std::string qvprint = Env() + "'" + QV_QVPRINT + "'";
  ASSERT_EQ(std::system((qvprint + " --install --module QWMP31RT.DLL >/dev/null 2>&1").c_str()), 0);
  // A first upgrade settles what an upgrade changes in the printer's settings, so that every later
  // job, upgrading or not, writes what the job alone writes.
  MakeMainFeatureSetRecordOlder();
  ASSERT_EQ(std::system((qvprint + " -o '" + dir_ + "/first.prn' 2>'" + dir_ + "/first.txt'").c_str()), 0)
      << Read("first.txt");
  ASSERT_EQ(std::system((qvprint + " -o '" + dir_ + "/alone.prn' 2>'" + dir_ + "/alone.txt'").c_str()), 0)
      << Read("alone.txt");
  const std::string alone = Read("alone.prn");
  ASSERT_EQ(alone.rfind("StartDoc ", 0), 0u) << alone;

  MakeMainFeatureSetRecordOlder();

  constexpr int kJobs = 8;
  std::string together = "fail=0; ";
  for (int i = 0; i < kJobs; ++i) {
    together += "( " + qvprint + " -o '" + dir_ + "/job" + std::to_string(i) + ".prn' 2>'" + dir_ + "/job" +
                std::to_string(i) + ".txt' || echo " + std::to_string(i) + " >>'" + dir_ + "/failed.txt' ) & ";
  }
  together += "wait";
  ASSERT_EQ(std::system(together.c_str()), 0);
  EXPECT_EQ(Read("failed.txt"), "") << "jobs that exited with an error";
  for (int i = 0; i < kJobs; ++i) {
    const std::string name = "job" + std::to_string(i);
    const std::string out = Read(name + ".prn");
    std::size_t at = 0;
    while (at < out.size() && at < alone.size() && out[at] == alone[at]) ++at;
    const std::size_t from = at > 60 ? at - 60 : 0;
    EXPECT_TRUE(out == alone) << name << " wrote " << out.size() << " bytes, not " << alone.size()
                              << "; they part at byte " << at << ": \"" << out.substr(from, 120) << "\" against \""
                              << alone.substr(from, 120) << "\"; " << Read(name + ".txt");
  }
}

// A font and its text go through the journal and the real job's object store: the text record
// finds the font the journal named and reaches the output module's text call, in its page.
TEST_F(PrintRoadTest, TextWithItsFontReachesTheOutputModule) {
  ASSERT_EQ(Print("document \"Text\"\n"
                  "page A4\nfont \"DejaVu Sans\" 60 #000000\ntext 300 300 \"Hello\"\n"
                  "font \"DejaVu Serif\" 40 #000000\ntext 300 500 \"Road\"\n"),
            0)
      << Read("log.txt");
  const std::string out = Read("out.prn");
  const size_t page = out.find("<REC page 1 "), end = out.find("</REC page 1>");
  ASSERT_NE(end, std::string::npos) << out;
  const size_t first = out.find("text 5 chars\n", page), second = out.find("text 4 chars\n", page);
  EXPECT_LT(first, end) << out;
  EXPECT_LT(second, end) << out;
  EXPECT_LT(first, second) << out;
}

TEST_F(PrintRoadTest, ModuleNamesArePlainFileNames) {
  const std::string cmd = Env() + "'" + QV_QVPRINT + "' --install --module ../QWRP31RT.DLL >/dev/null 2>&1";
  EXPECT_NE(std::system(cmd.c_str()), 0);
}

}  // namespace
