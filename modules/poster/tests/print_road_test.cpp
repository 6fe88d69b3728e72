// The two modules on the print road: qvprint plays a document through the graphics library,
// whose print job loads the poster and prologue/epilogue modules from the demo printer's
// module registry (installed with the printer) beside the main feature set and the output
// module. The pages are read back by independent tools: qpdf checks the PDF, pdftoppm renders
// it, ImageMagick compares each tile with the 1-up reference page that qvprint draws straight
// through the platform's GDI, and cmp finds each command file's bytes in the PCL5e job.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/config.h"
#include "testing/demo_print_road.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "prolog_epilog.h"

namespace {

using qvtest::HasTool;

constexpr char kPrinter[] = "QW 7655C MFP";
constexpr char16_t kPrinterW[] = u"QW 7655C MFP";

class PrintRoadTest : public qvtest::DemoPrintRoad {
 protected:
  static void SetUpTestSuite() { InstallDemoPrinters("qv-poster", QV_QVPRINT, QV_DRIVER_DIR); }
  int Settings(const std::string& args) { return Run(Env() + "'" + QV_JWPDCTL + "' '" + kPrinter + "' " + args); }
  int Print(const std::string& doc, const std::string& args) {
    Write("doc.qvd", doc);
    return Run(Env() + "'" + QV_QVPRINT + "' " + args + " -o '" + dir_ + "/out' '" + dir_ + "/doc.qvd'");
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(dir_ + "/" + name).parent_path());
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }
  // One row of a rendered page as grey bytes.
  std::vector<unsigned char> Row(const std::string& png, int y, int width) {
    const std::string raw = Output("convert '" + dir_ + "/" + png + "' -crop " + std::to_string(width) + "x1+0+" +
                                   std::to_string(y) + " -colorspace Gray -depth 8 gray:-");
    return std::vector<unsigned char>(raw.begin(), raw.end());
  }
};

// A page of shapes without text, so that the comparison does not weigh glyph hinting.
constexpr char kShapes[] =
    "document \"poster road\"\n"
    "page A4\n"
    "pen 8 solid #000000\n"
    "brush solid #3366CC\n"
    "rectangle 600 600 4300 6400\n"
    "brush solid #CC3333\n"
    "ellipse 1200 1200 3600 3000\n"
    "brush solid #33AA33\n"
    "rectangle 900 3800 2400 6000\n"
    "pen 30 solid #FFCC00\n"
    "line 700 3500 4200 6300\n";

TEST_F(PrintRoadTest, TwoByTwoPosterInPdfMatchesTheEnlargedPage) {
  for (const char* tool : {"qpdf", "pdftoppm", "convert", "compare"}) {
    if (!HasTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  // 2 x 2, crop and assembly marks, poster sheets and the proof sheet, no overlap.
  ASSERT_EQ(Settings("set 25 0x20002 3 2 0 save"), 0) << Read("log.txt");
  ASSERT_EQ(Print(kShapes, "--module QWPD31RT.DLL --pdl pdf"), 0) << Read("log.txt");
  EXPECT_EQ(Run("qpdf --check '" + dir_ + "/out'"), 0) << Read("log.txt");
  EXPECT_EQ(Output("qpdf --show-npages '" + dir_ + "/out'"), "5\n");

  // Both pictures at 75 dpi, an eighth of the printer's 600.
  ASSERT_EQ(Run(Env() + "'" + QV_QVPRINT + "' --reference '" + dir_ + "/ref.png' --layout 600 --dpi 75 '" + dir_ +
                "/doc.qvd'"),
            0);
  ASSERT_EQ(Run("pdftoppm -r 75 -png '" + dir_ + "/out' '" + dir_ + "/sheet'"), 0);
  constexpr double kStep = 8.0;  // sheet pixels per picture pixel
  const int width = 620, height = 877;
  // The proof sheet comes first, then the tiles row by row. The crop line on the left of the
  // first tile gives the band the marks take (two glyph heights).
  const std::vector<unsigned char> row = Row("sheet-2.png", height / 2, width / 4);
  int line = -1;
  for (int x = 0; x < static_cast<int>(row.size()); ++x) {
    if (row[static_cast<std::size_t>(x)] < 128) {
      line = x;
      break;
    }
  }
  ASSERT_GT(line, 0) << "no crop line in the left quarter of the first tile";
  ASSERT_LT(line, width / 20) << "the crop line lies in a narrow band by the edge";
  // The mapping the tiles were printed with, in device pixels at 600 dpi: counted from the
  // printable area's corner, 99 pixels (4.2 mm) into the paper on the sheet and on the page
  // alike. A tile's page is the printable area, 4760 x 6814.
  const double off = 99;
  const double band = line * kStep - off;
  const double pageW = 4760, pageH = 6814;
  const double areaW = pageW - 2 * band, areaH = pageH - 2 * band;
  const double s = std::min(areaW / pageW, areaH / pageH);
  const double cx = (2 * areaW - 2 * pageW * s) / 2, cy = (2 * areaH - 2 * pageH * s) / 2;
  auto geometry = [](double w, double h, double x, double y) {
    char g[96];
    std::snprintf(g, sizeof g, "%dx%d+%d+%d", static_cast<int>(w), static_cast<int>(h), static_cast<int>(x),
                  static_cast<int>(y));
    return std::string(g);
  };
  for (int tile = 0; tile < 4; ++tile) {
    SCOPED_TRACE(tile);
    const int c = tile % 2, r = tile / 2;
    const double dx = band - c * areaW + cx, dy = band - r * areaH + cy;
    // The tile's area on the sheet's paper less a margin that keeps the crop line and the cut
    // edge out, and the part of the page's paper that the enlargement 2s puts there.
    const double margin = 6 * kStep;
    const double ax = off + band + margin, ay = off + band + margin, aw = areaW - 2 * margin, ah = areaH - 2 * margin;
    const double px = (ax - off - dx) / (2 * s) + off, py = (ay - off - dy) / (2 * s) + off;
    const double pw = aw / (2 * s), ph = ah / (2 * s);
    const std::string size = std::to_string(static_cast<int>(aw / kStep)) + "x" + std::to_string(static_cast<int>(ah / kStep));
    const std::string metric =
        Output("convert '" + dir_ + "/sheet-" + std::to_string(tile + 2) + ".png' -crop " +
               geometry(aw / kStep, ah / kStep, ax / kStep, ay / kStep) + " +repage \\( '" + dir_ + "/ref-1.png' -crop " +
               geometry(pw / kStep, ph / kStep, px / kStep, py / kStep) + " +repage -resize " + size +
               "! \\) -metric RMSE -compare -format '%[distortion]' info: 2>&1");
    // Edges of the reference enlarged from 75 dpi blur; a tile placed wrongly differs by 0.3 and more.
    const double rmse = std::atof(metric.c_str());
    EXPECT_GT(metric.size(), 0u);
    EXPECT_LT(rmse, 0.12) << metric;
  }
}

TEST_F(PrintRoadTest, TextCrossingATileEdgeStopsAtTheTilesMarks) {
  for (const char* tool : {"pdftoppm", "convert"}) {
    if (!HasTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  // A word that runs from the first tile into the second, low on the page, marks on.
  const char* doc =
      "document \"poster text\"\n"
      "page A4\n"
      "font \"DejaVu Sans\" 300 700 #000000\n"
      "text 1200 3400 \"SEAMSEAMSEAM\"\n";
  ASSERT_EQ(Settings("set 25 0x20002 3 2 0 save"), 0) << Read("log.txt");
  ASSERT_EQ(Print(doc, "--module QWPD31RT.DLL --pdl pdf"), 0) << Read("log.txt");
  ASSERT_EQ(Run("pdftoppm -r 75 -f 2 -l 2 -png '" + dir_ + "/out' '" + dir_ + "/tile'"), 0);
  const int width = 620, height = 877;
  // The crop line on the left of the first tile gives the band the marks take.
  const std::vector<unsigned char> middle = Row("tile-2.png", height / 2, width / 4);
  int band = -1;
  for (int x = 0; x < static_cast<int>(middle.size()); ++x) {
    if (middle[static_cast<std::size_t>(x)] < 128) {
      band = x;
      break;
    }
  }
  ASSERT_GT(band, 0) << "no crop line on the first tile";
  // The rows of the word: ink up to the tile's right crop line, none in the band beyond it.
  int inked = 0;
  for (int y = height * 7 / 8; y < height - band - 2; ++y) {
    const std::vector<unsigned char> row = Row("tile-2.png", y, width);
    ASSERT_EQ(static_cast<int>(row.size()), width);
    for (int x = width / 2; x < width - band - 1; ++x) inked += row[static_cast<std::size_t>(x)] < 128 ? 1 : 0;
    for (int x = width - band + 2; x < width; ++x) {
      EXPECT_GE(row[static_cast<std::size_t>(x)], 128) << "ink in the mark band at " << x << "," << y;
    }
  }
  EXPECT_GT(inked, 0) << "the word is not on the first tile";
}

// The proof sheet shows a page as its tiles print it, upright in the cells. A landscape page
// after a portrait one lies across the job's portrait sheet: pages per sheet would turn it
// into its cells, and it kept that turn under the poster's own scale and origin, so the proof
// showed the cells' frames and a strip of the page. Compared with the reference sheet that
// qvprint draws from the same stored settings.
TEST_F(PrintRoadTest, TheProofSheetOfALandscapePageShowsItUpright) {
  for (const char* tool : {"qpdf", "pdftoppm"}) {
    if (!HasTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const std::string doc = std::string(kShapes) +
                          "page A4 landscape\n"
                          "brush solid #3366CC\n"
                          "rectangle 600 600 6400 4300\n"
                          "brush solid #CC3333\n"
                          "ellipse 1200 1200 5600 3600\n";
  ASSERT_EQ(Settings("set 25 0x20002 3 2 0 save"), 0) << Read("log.txt");
  ASSERT_EQ(Print(doc, "--module QWPD31RT.DLL --pdl pdf"), 0) << Read("log.txt");
  ASSERT_EQ(Output("qpdf --show-npages '" + dir_ + "/out'"), "10\n") << "a proof sheet and four tiles a page";
  ASSERT_EQ(Run("pdftoppm -r 75 -f 6 -l 6 -png '" + dir_ + "/out' '" + dir_ + "/proof'"), 0);
  ASSERT_EQ(Run(Env() + "'" + QV_QVPRINT + "' --reference '" + dir_ + "/ref.png' --sheets --layout 600 --dpi 75 '" +
                dir_ + "/doc.qvd'"),
            0)
      << Read("log.txt");
  const std::string compared =
      Output("'" + std::string(QV_PAGECMP) + "' '" + dir_ + "/ref-06.png' '" + dir_ + "/proof-06.png' 2>&1");
  const std::size_t at = compared.find("differing: ");
  ASSERT_NE(at, std::string::npos) << compared;
  EXPECT_LT(std::atof(compared.c_str() + at + 11), 1.5) << compared;
}

TEST_F(PrintRoadTest, CommandFilesLandInThePcl5eJobUnchanged) {
  if (!HasTool("cmp")) GTEST_SKIP() << "cmp is not installed";
  const std::string files[3][2] = {{"start.txt", "@PJL COMMENT job start file\r\n"},
                                   {"page.txt", "\x1b&l1H\x1b*c0F<page start>"},
                                   {"end.txt", "<end of the job>\r\n"}};
  for (const auto& f : files) Write("root/c/cmd/" + f[0], f[1]);
  // The list in the printer's data, and the feature switched on in its defaults.
  std::vector<PROLOG_EPILOG_ENTRY> entries(3);
  std::memset(entries.data(), 0, entries.size() * sizeof(PROLOG_EPILOG_ENTRY));
  const LONG points[3] = {PROLOG_POINT_JOB_START, PROLOG_POINT_PAGE_START, PROLOG_POINT_JOB_END};
  for (int i = 0; i < 3; ++i) {
    std::snprintf(entries[static_cast<std::size_t>(i)].szFilePath, PROLOG_EPILOG_PATH_SIZE, "C:\\cmd\\%s",
                  files[i][0].c_str());
    entries[static_cast<std::size_t>(i)].nInsertPoint = points[i];
    entries[static_cast<std::size_t>(i)].nPageChoice = PAGE_CHOICE_LIST;
  }
  qv::platform::ResetConfig();
  qv::platform::Config().root = dir_ + "/root";
  qv::platform::Config().driverDir = QV_DRIVER_DIR;
  HANDLE h = nullptr;
  std::u16string name = kPrinterW;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(name.data(), &h, &all));
  DWORD count = 3;
  std::u16string countName = u"JwPrologEpilogCount", dataName = u"JwPrologEpilogData";
  EXPECT_EQ(SetPrinterDataW(h, countName.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&count), sizeof count), 0u);
  EXPECT_EQ(SetPrinterDataW(h, dataName.data(), REG_BINARY, reinterpret_cast<LPBYTE>(entries.data()),
                            static_cast<DWORD>(entries.size() * sizeof(PROLOG_EPILOG_ENTRY))),
            0u);
  ClosePrinter(h);
  ASSERT_EQ(Settings("set 100 1 save"), 0) << Read("log.txt");

  const std::string doc = "document \"macros\"\npage A4\nrectangle 100 100 900 900\npage A4\nrectangle 200 200 800 800\n";
  ASSERT_EQ(Print(doc, "--module QW5E31RT.DLL --pdl pcl5e"), 0) << Read("log.txt");
  const std::string job = Read("out");
  ASSERT_FALSE(job.empty());
  std::vector<std::size_t> at[3];
  for (int i = 0; i < 3; ++i) {
    for (std::size_t p = job.find(files[i][1]); p != std::string::npos; p = job.find(files[i][1], p + 1)) {
      at[i].push_back(p);
      // cmp reads the job's bytes at that offset against the file itself.
      EXPECT_EQ(Run("cmp -n " + std::to_string(files[i][1].size()) + " -i " + std::to_string(p) + ":0 '" + dir_ +
                    "/out' '" + dir_ + "/root/c/cmd/" + files[i][0] + "'"),
                0);
    }
  }
  ASSERT_EQ(at[0].size(), 1u) << "the job start file once";
  ASSERT_EQ(at[1].size(), 2u) << "the page start file on each of the two pages";
  ASSERT_EQ(at[2].size(), 1u) << "the job end file once";
  EXPECT_LT(at[0][0], at[1][0]);
  EXPECT_LT(at[1][1], at[2][0]);
  // The job start file comes before the first page's reset, the end file after the last page's.
  const std::size_t firstReset = job.find("\x1b" "E");
  ASSERT_NE(firstReset, std::string::npos);
  EXPECT_LT(at[0][0], job.find("\x1b&l", firstReset));
  EXPECT_GT(at[2][0], at[1][1] + files[1][1].size());
}

}  // namespace
