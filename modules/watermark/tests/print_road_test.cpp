// The watermark on the print road: qvprint plays a document through the graphics library, whose
// print job loads the watermark module from the demo printer's registry (it installs itself with
// the printer) beside the main feature set and the output module. The pages are read back by
// independent tools: qpdf checks the PDF, pdftotext finds the text on the chosen pages, pdftoppm
// renders it beside the reference page that qvprint draws straight through the platform's GDI,
// and the PCL XL decoder lists the text run with its raster operation.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "module_registry.h"
#include "platform/config.h"
#include "testing/demo_print_road.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "watermark_record.h"
#include "wmark_selection.h"

namespace {

using qvtest::HasTool;

constexpr char kPrinter[] = "QW 7655C MFP";
constexpr char16_t kPrinterW[] = u"QW 7655C MFP";

class WatermarkRoadTest : public qvtest::DemoPrintRoad {
 protected:
  static void SetUpTestSuite() { InstallDemoPrinters("qv-wm", QV_QVPRINT, QV_DRIVER_DIR); }
  // The watermark chosen through the settings API: on, the page choice, covers, the page list.
  int Choose(DWORD pages, const std::string& list = "", bool covers = false) {
    std::string args = "set 110 " + std::to_string(covers ? 3 : 1) + " " + std::to_string(pages) + " s:x";
    for (int i = 2; i < 80; ++i) args += " b:0";  // the name field (unused: the first entry is chosen)
    args += " 's:" + list + "' save";
    return Run(Env() + "'" + QV_JWPDCTL + "' '" + kPrinter + "' " + args);
  }
  // The printer's watermark list: four entries, the first (the one the selection picks) with
  // the given layer, upright, 72 points.
  void StoreList(WORD layer) {
    std::vector<WATERMARK_RECORD> list(4);
    for (WATERMARK_RECORD& r : list) {
      std::memset(&r, 0, sizeof r);
      const std::u16string name = u"Road " + std::u16string(1, static_cast<char16_t>(u'1' + (&r - list.data())));
      std::copy(name.begin(), name.end(), r.szName);
      r.dwTextId = 1910;  // "Confidential"
      std::strcpy(r.szFaceName, "Arial");
      r.crColor = RGB(0, 0, 0);
      r.dwColorNameId = 1870;
      r.dwSize = 72;
      r.dwDecoration = 2;
      r.dwCount = 1;
      r.wLayer = layer;
    }
    qv::platform::ResetConfig();
    qv::platform::Config().root = dir_ + "/root";
    qv::platform::Config().driverDir = QV_DRIVER_DIR;
    HANDLE h = nullptr;
    std::u16string name = kPrinterW;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &h, &all));
    DWORD count = 4;
    std::u16string countName = u"JwWMarkCount", dataName = u"JwWMarkData";
    EXPECT_EQ(SetPrinterDataW(h, countName.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&count), sizeof count), 0u);
    EXPECT_EQ(SetPrinterDataW(h, dataName.data(), REG_BINARY, reinterpret_cast<LPBYTE>(list.data()),
                              static_cast<DWORD>(list.size() * sizeof(WATERMARK_RECORD))),
              0u);
    ClosePrinter(h);
    qv::platform::ResetConfig();
  }
  int Print(const std::string& doc, const std::string& args) {
    std::ofstream(dir_ + "/doc.qvd") << doc;
    return Run(Env() + "'" + QV_QVPRINT + "' " + args + " -o '" + dir_ + "/out' '" + dir_ + "/doc.qvd'");
  }
  // Which pages of the PDF carry the watermark's text.
  std::string MarkedPages(int pages) {
    std::string marked;
    for (int p = 1; p <= pages; ++p) {
      const std::string text = Output("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" + dir_ +
                                      "/out' - 2>/dev/null");
      marked += text.find("Confidential") != std::string::npos ? "x" : ".";
    }
    return marked;
  }
};

constexpr char kThreePages[] =
    "document \"watermark road\"\n"
    "page A4\nbrush solid #3366CC\nrectangle 200 200 900 900\n"
    "page A4\nrectangle 200 200 900 900\n"
    "page A4\nrectangle 200 200 900 900\n";

TEST_F(WatermarkRoadTest, PdfCarriesTheTextOnTheChosenPagesOnly) {
  for (const char* tool : {"qpdf", "pdftotext"}) {
    if (!HasTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  StoreList(1);
  const struct {
    DWORD pages;
    const char* list;
    const char* marked;
  } cases[] = {{WMARK_PAGES_FIRST, "", "x.."}, {WMARK_PAGES_ALL_BUT_FIRST, "", ".xx"}, {WMARK_PAGES_LISTED, "1,3", "x.x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marked);
    ASSERT_EQ(Choose(c.pages, c.list), 0) << Read("log.txt");
    ASSERT_EQ(Print(kThreePages, "--module QWPD31RT.DLL --pdl pdf"), 0) << Read("log.txt");
    EXPECT_EQ(Run("qpdf --check '" + dir_ + "/out'"), 0) << Read("log.txt");
    EXPECT_EQ(MarkedPages(3), c.marked);
  }
}

TEST_F(WatermarkRoadTest, BehindThePageItIsHiddenOverThePageItShows) {
  for (const char* tool : {"pdftoppm", "qpdf"}) {
    if (!HasTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  // A page covered by one opaque rectangle: the watermark behind it leaves the page as the
  // reference draws it; over it, the text shows.
  const std::string doc = "document \"covered\"\npage A4\npen 1 solid #3366CC\nbrush solid #3366CC\n"
                          "rectangle 0 0 4960 7016\n";
  ASSERT_EQ(Choose(WMARK_PAGES_ALL), 0) << Read("log.txt");
  std::ofstream(dir_ + "/doc.qvd") << doc;
  ASSERT_EQ(Run(Env() + "'" + QV_QVPRINT + "' --reference '" + dir_ + "/ref.png' --dpi 50 '" + dir_ + "/doc.qvd'"), 0)
      << Read("log.txt");
  const struct {
    WORD layer;
    bool matches;
  } cases[] = {{2, true}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layer);
    StoreList(c.layer);
    ASSERT_EQ(Print(doc, "--module QWPD31RT.DLL --pdl pdf"), 0) << Read("log.txt");
    EXPECT_EQ(Run("qpdf --check '" + dir_ + "/out'"), 0);
    ASSERT_EQ(Run("pdftoppm -r 50 -png -singlefile '" + dir_ + "/out' '" + dir_ + "/page'"), 0);
    const int rc = Run("'" + std::string(QV_PAGECMP) + "' '" + dir_ + "/page.png' '" + dir_ + "/ref-1.png' --max 0.01");
    EXPECT_EQ(rc, c.matches ? 0 : 1) << Read("log.txt");
  }
}

TEST_F(WatermarkRoadTest, PclXlDrawsTheTextRunWithItsRasterOperation) {
  // The demo printer's own language; the default entry blends with the page (ROP 0xA8).
  ASSERT_EQ(Choose(WMARK_PAGES_FIRST), 0) << Read("log.txt");
  ASSERT_EQ(Print(kThreePages, ""), 0) << Read("log.txt");
  const std::string dump = Output("'" + std::string(QV_PCLDUMP) + "' '" + dir_ + "/out'");
  ASSERT_NE(dump.find("EndSession"), std::string::npos) << dump.substr(0, 400);
  size_t text = dump.find("TextData:ubyte_array=\"Confidential\"");
  ASSERT_NE(text, std::string::npos) << "no watermark text run";
  EXPECT_EQ(dump.find("TextData:ubyte_array=\"Confidential\"", text + 1), std::string::npos) << "first page only";
  const size_t rop = dump.rfind("SetROP ROP3:ubyte=168", text);
  ASSERT_NE(rop, std::string::npos);
  EXPECT_NE(dump.rfind("SetCharAngle CharAngle:real32=55", text), std::string::npos) << "the diagonal of A4";
  // The stream draws back page by page.
  std::filesystem::create_directories(dir_ + "/xl");
  ASSERT_EQ(Run("'" + std::string(QV_PCLDUMP) + "' --render '" + dir_ + "/xl' '" + dir_ + "/out'"), 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/xl/page-1.png"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/xl/page-3.png"));
}

}  // namespace
