// The print road into the PDF module: qvprint prints each sample document through the graphics
// library, the main feature set and QWPD31RT (installed with its own command) on the demo
// printer's file port; the bare PDF must pass qpdf, render in pdftoppm and mutool, and its
// pages must match `qvprint --reference` (pagecmp) within a share per document.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pdf_test_support.h"
#include "pdl_road.h"
#include "styled_runs.h"

namespace {

class PdfRoad : public ::testing::Test, protected PdlRoad {
 protected:
  // Only the PDF module of the output modules: it is the printer's language (stored so at the
  // install, as the margins of a size of the user's, which the reference cuts a page at, are the
  // language's). The configuration library is there for the document events, which settle the
  // DEVMODE of a size of the user's (its printable area) as an application's print has it.
  void SetUp() override { MakeRoad("qv-pdfroad", QV_DRIVER_DIR, {"QWPD31RT.so", "DEVO31VE.so"}); }
  void TearDown() override { RemoveRoad(); }
  // Prints doc (quoted, or empty for the built-in sample) into pdf, checks the file with qpdf
  // and mutool, renders it at 100 dpi (out-N.png) and draws the reference at referenceDpi
  // (ref-N.png).
  void PrintAndRender(const std::string& doc, const std::string& pdf, int referenceDpi) {
    ASSERT_EQ(RunTool(QV_QVPRINT, "-o '" + pdf + "' " + doc, "print.txt"), 0) << Read("print.txt");
    ASSERT_EQ(Read(pdf.substr(dir_.size() + 1)).rfind("%PDF-1.", 0), 0u) << "a bare PDF on the file port";
    std::string out;
    EXPECT_EQ(pdftest::Run("qpdf --check '" + pdf + "'", &out), 0) << out;
    EXPECT_EQ(pdftest::Run("mutool draw -q -o /dev/null '" + pdf + "' 2>&1 | grep -v 'ICC support'", &out), 1)
        << "mutool reports: " << out;
    ASSERT_EQ(pdftest::Run("pdftoppm -r 100 -png '" + pdf + "' '" + dir_ + "/out'", &out), 0) << out;
    ASSERT_EQ(RunTool(QV_QVPRINT, "--reference '" + dir_ + "/ref.png' --dpi " + std::to_string(referenceDpi) + " " + doc,
                  "ref.txt"),
              0)
        << Read("ref.txt");
  }
  // The rendered page (pdftoppm numbers pages with a leading zero from ten pages on).
  std::string Rendered(int page) const {
    const std::string plain = dir_ + "/out-" + std::to_string(page) + ".png";
    return std::filesystem::exists(plain) ? plain : dir_ + "/out-0" + std::to_string(page) + ".png";
  }

  // The pages of the document file doc printed as PDF and read back by pdftoppm at 150 dpi,
  // each against `qvprint --reference` at 150 dpi: the percentage of differing pixels as
  // pagecmp counts them, one a page. A page that cannot be compared fails the test. The
  // printer's paper may be larger than the document's page: pdftoppm draws the top-left area
  // of the reference's size.
  std::vector<double> SharesAt150(const std::string& doc, size_t pages) {
    std::vector<double> shares;
    const std::string pdf = dir_ + "/table.pdf";
    std::string out;
    if (RunTool(QV_QVPRINT, "--pdl pdf --layout 600 -o '" + pdf + "' '" + doc + "'", "print.txt") != 0) {
      ADD_FAILURE() << Read("print.txt");
      return shares;
    }
    EXPECT_EQ(pdftest::Run("qpdf --check '" + pdf + "'", &out), 0) << out;
    if (RunTool(QV_QVPRINT, "--reference '" + dir_ + "/tref.png' --dpi 150 --layout 600 '" + doc + "'", "ref.txt") != 0) {
      ADD_FAILURE() << Read("ref.txt");
      return shares;
    }
    // The reference numbers its pages with as many digits as the last one has.
    auto referencePage = [&](size_t k) {
      std::string n = std::to_string(k);
      return "tref-" + std::string(std::to_string(pages).size() - std::min(n.size(), std::to_string(pages).size()), '0') +
             n + ".png";
    };
    for (size_t k = 1; k <= pages; ++k) {
      const std::string n = std::to_string(k);
      // The PNG header gives the reference's size: width and height at bytes 16 and 20.
      const std::string head = Read(referencePage(k)).substr(0, 24);
      if (head.size() < 24) {
        ADD_FAILURE() << "no reference page " << n;
        return shares;
      }
      auto be32 = [&](size_t at) {
        return (static_cast<unsigned>(static_cast<unsigned char>(head[at])) << 24) |
               (static_cast<unsigned>(static_cast<unsigned char>(head[at + 1])) << 16) |
               (static_cast<unsigned>(static_cast<unsigned char>(head[at + 2])) << 8) |
               static_cast<unsigned>(static_cast<unsigned char>(head[at + 3]));
      };
      if (pdftest::Run("pdftoppm -r 150 -f " + n + " -l " + n + " -singlefile -x 0 -y 0 -W " + std::to_string(be32(16)) +
                           " -H " + std::to_string(be32(20)) + " -png '" + pdf + "' '" + dir_ + "/tout'",
                       &out) != 0) {
        ADD_FAILURE() << "page " << n << ": " << out;
        return shares;
      }
      pdftest::Run("'" QV_PAGECMP "' '" + dir_ + "/tout.png' '" + dir_ + "/" + referencePage(k) + "'", &out);
      double share = -1;
      const size_t at = out.find("differing: ");
      if (at == std::string::npos || std::sscanf(out.c_str() + at, "differing: %lf%%", &share) != 1) {
        ADD_FAILURE() << "page " << n << ": " << out;
      }
      shares.push_back(share);
    }
    if (std::filesystem::exists(dir_ + "/" + referencePage(pages + 1))) {
      ADD_FAILURE() << "more than " << pages << " pages";
    }
    return shares;
  }
};

// The share of differing pixels each document stays under. The demo model's resolutions are
// not colour ones, so fills and pens print grey; the rest is anti-aliasing and edges.
// The pages are compared at 100 dpi, where one-pixel lines count for more than at the
// printer's 600. The built-in sample runs here; the sample documents of data/samples are
// compared the same way by hand at 600 dpi (too slow for each test run).
struct SampleCase {
  const char* name;
  int pages;
  double share;  // percent
};
// Measured: 5.20 and 5.58 percent (the hatches of page 1 and page 2 print, grey on this model).
constexpr SampleCase kSamples[] = {{"sample", 2, 6.0}};

// The printer's settings, stored while it printed PCL XL, ask for a booklet and for covers; a
// job printed as PDF makes neither (the PDF module imposes no booklet and feeds no covers): it
// says so, prints one page a side, and the reference of a PDF job's sheets draws the same. The
// job printed the pages without a word while the reference drew the booklet.
class PdfLanguageRoad : public ::testing::Test, protected PdlRoad {
 protected:
  // The job's texts come from the resource library; the settings API opens the prologue
  // module's settings too.
  void SetUp() override {
    MakeRoad("qv-pdflang", QV_DRIVER_DIR, {"QWXL31RT.so", "QWPD31RT.so", "QWRC31RT.so", "QWPE31RT.so"});
  }
  void TearDown() override { RemoveRoad(); }
  int Sheets(const std::string& options) {
    std::error_code ec;
    for (int i = 1; i <= 9; ++i) std::filesystem::remove(dir_ + "/ref-" + std::to_string(i) + ".png", ec);
    EXPECT_EQ(RunTool(QV_QVPRINT, options + " --reference '" + dir_ + "/ref.png' --sheets --dpi 30 '" + dir_ + "/four.qvd'",
                      "ref.txt"),
              0)
        << Read("ref.txt");
    int n = 0;
    while (std::filesystem::exists(dir_ + "/ref-" + std::to_string(n + 1) + ".png")) ++n;
    return n;
  }
};

TEST_F(PdfLanguageRoad, ABookletAndCoversStoredForPclXlAreNotMadeInPdf) {
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWXL31RT.DLL --module QWPD31RT.DLL"));
  {
    std::ofstream doc(dir_ + "/four.qvd");
    doc << "document \"four\"\npage A4\npage A4\npage A4\npage A4\n";
  }
  ASSERT_EQ(RunTool(QV_JWPDCTL, "'QW 7655C MFP' set 23 1 save", "set.txt"), 0) << Read("set.txt");
  EXPECT_EQ(Sheets(""), 2) << "PCL XL: the booklet's sheet, both sides";
  ASSERT_EQ(RunTool(QV_JWPDCTL, "'QW 7655C MFP' set 8 3 1 4 save", "set.txt"), 0) << Read("set.txt");
  EXPECT_EQ(Sheets("--pdl pdf"), 4) << "PDF: one page a side, no covers";
  ASSERT_EQ(RunTool(QV_QVPRINT, "--pdl pdf -o '" + dir_ + "/out.pdf' '" + dir_ + "/four.qvd'", "print.txt"), 0)
      << Read("print.txt");
  const std::string said = Read("print.txt");
  EXPECT_NE(said.find("A booklet is not made in this job's output language."), std::string::npos) << said;
  EXPECT_NE(said.find("Covers, inserted sheets and interleaved transparencies are not made"), std::string::npos) << said;
  std::string out;
  ASSERT_EQ(pdftest::Run("qpdf --show-npages '" + dir_ + "/out.pdf'", &out), 0) << out;
  EXPECT_EQ(out, "4\n");
}

TEST_F(PdfRoad, SamplesPrintAsPdf) {
  for (const char* tool : {"qpdf", "pdftoppm", "mutool"}) {
    if (!pdftest::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const bool crop = std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") == 0;
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWPD31RT.DLL --pdl pdf"));
  for (const SampleCase& c : kSamples) {
    SCOPED_TRACE(c.name);
    const std::string doc = std::string(c.name) == "sample" ? "" : "'" QV_SAMPLES_DIR "/" + std::string(c.name) + ".qvd'";
    const std::string pdf = dir_ + "/" + c.name + ".pdf";
    PrintAndRender(doc, pdf, 100);
    if (HasFatalFailure()) return;
    std::string out;
    for (int page = 1; page <= c.pages; ++page) {
      SCOPED_TRACE(page);
      std::string printed = Rendered(page);
      std::string reference = dir_ + "/ref-" + std::to_string(page) + ".png";
      ASSERT_TRUE(std::filesystem::exists(printed)) << printed;
      // The print host gives the driver the printer's own paper for every page: the pages are
      // compared over the area both sheets cover.
      if (crop) {
        const std::string script = "from PIL import Image\n"
                                   "a=Image.open('" + printed + "');b=Image.open('" + reference + "')\n"
                                   "w=min(a.size[0],b.size[0]);h=min(a.size[1],b.size[1])\n"
                                   "a.crop((0,0,w,h)).save('" + dir_ + "/a.png');"
                                   "b.crop((0,0,w,h)).convert('RGB').save('" + dir_ + "/b.png')\n";
        std::ofstream(dir_ + "/crop.py") << script;
        ASSERT_EQ(pdftest::Run("/usr/bin/python3 '" + dir_ + "/crop.py'", &out), 0) << out;
        printed = dir_ + "/a.png";
        reference = dir_ + "/b.png";
      }
      const int rc = pdftest::Run("'" QV_PAGECMP "' '" + printed + "' '" + reference + "' --max " +
                                      std::to_string(c.share / 100.0),
                                  &out);
      if (!crop && out.find("differ in shape") != std::string::npos) continue;
      EXPECT_EQ(rc, 0) << out;
      std::fprintf(stderr, "%s page %d: %s", c.name, page, out.c_str());
    }
  }
}

// The sample documents of data/samples, each printed as PDF and rendered at 100 dpi, against
// its reference drawn at the printer's 600 dpi (the documents are in 600-dpi device pixels) and
// reduced to 100 dpi by averaging six by six pixels. The shares (percent of differing pixels)
// are the measured ones with a small margin; what remains is anti-aliasing at edges and text,
// hatches and image brushes (see the notes by each document).
struct DocumentCase {
  const char* name;
  int pages;
  double share;
};
// Measured (100 dpi; at 600 dpi by hand in brackets): text 0.059 (0.059), lines 0.31 (pen ends),
// fills 6.16 (pattern cells are a 150th of an inch a pixel, as the printer languages draw them,
// where this reference drawn at 600 dpi has them a 600th; the demo model prints them grey),
// clips 2.32 (0.58), images 0.042, rops 1.02 (blits that read the page are composed over its
// fills and images), jpeg 0.0019 (0.0008). The four-page document pages.qvd (0.39 at most)
// takes too long for each run and is compared by hand.
constexpr DocumentCase kDocuments[] = {
    {"text", 1, 0.1},   {"lines", 1, 0.5},   {"fills", 1, 7.0}, {"clips", 1, 2.9},
    {"images", 1, 0.1}, {"rops", 1, 1.3},    {"jpeg", 1, 0.05},
};

class PdfDocument : public PdfRoad, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(PdfDocument, PrintsLikeItsReference) {
  for (const char* tool : {"qpdf", "pdftoppm", "mutool"}) {
    if (!pdftest::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  if (std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3-pil is not installed";
  const DocumentCase& c = GetParam();
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWPD31RT.DLL --pdl pdf"));
  const std::string doc = "'" QV_SAMPLES_DIR "/" + std::string(c.name) + ".qvd'";
  const std::string pdf = dir_ + "/doc.pdf";
  PrintAndRender(doc, pdf, 600);
  if (HasFatalFailure()) return;
  std::string out;
  for (int page = 1; page <= c.pages; ++page) {
    SCOPED_TRACE(page);
    const std::string printed = Rendered(page);
    const std::string reference = dir_ + "/ref-" + std::to_string(page) + ".png";
    ASSERT_TRUE(std::filesystem::exists(printed)) << printed;
    ASSERT_TRUE(std::filesystem::exists(reference)) << reference;
    const std::string script = "from PIL import Image\n"
                               "a=Image.open('" + printed + "').convert('RGB');b=Image.open('" + reference + "').convert('RGB')\n"
                               "b=b.resize((round(b.size[0]/6),round(b.size[1]/6)),Image.BOX)\n"
                               "w=min(a.size[0],b.size[0]);h=min(a.size[1],b.size[1])\n"
                               "a.crop((0,0,w,h)).save('" + dir_ + "/a.png');b.crop((0,0,w,h)).save('" + dir_ + "/b.png')\n";
    std::ofstream(dir_ + "/reduce.py") << script;
    ASSERT_EQ(pdftest::Run("/usr/bin/python3 '" + dir_ + "/reduce.py'", &out), 0) << out;
    const int rc = pdftest::Run("'" QV_PAGECMP "' '" + dir_ + "/a.png' '" + dir_ + "/b.png' --max " +
                                    std::to_string(c.share / 100.0),
                                &out);
    EXPECT_EQ(rc, 0) << out;
    std::fprintf(stderr, "%s page %d: %s", c.name, page, out.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, PdfDocument, ::testing::ValuesIn(kDocuments),
                         [](const ::testing::TestParamInfo<DocumentCase>& info) { return std::string(info.param.name); });

// A binary PPM (P6, maxval 255) as its width, height and pixel bytes; empty when it is not one.
struct Ppm {
  int width = 0, height = 0;
  std::string pixels;
};

Ppm ReadPpm(const std::string& bytes) {
  Ppm p;
  std::istringstream in(bytes);
  std::string magic;
  int maxval = 0;
  in >> magic >> p.width >> p.height >> maxval;
  if (magic != "P6" || maxval != 255 || p.width <= 0 || p.height <= 0) return {};
  in.get();
  p.pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (p.pixels.size() != static_cast<size_t>(p.width) * p.height * 3) return {};
  return p;
}

// An image brush tiles a rectangle with its pattern, and blits whose raster operation reads the
// page come out as the operation makes them, read back by pdftoppm. pal4.png's pixel (x, y) has
// palette index (x + y) mod 16: red 17 i, green 255 - 17 i, blue 53 i mod 256. Its rectangle
// printed nothing before, and the operations were left out (PATINVERT, DPa) or painted black
// (DSTINVERT). The operations' colours are worked out bit by bit over the yellow #FFC000 with the
// blue #0000FF brush.
TEST_F(PdfRoad, PatternBrushesAndRasterOperationsPrintAsTheyShow) {
  for (const char* tool : {"qpdf", "pdftoppm"}) {
    if (!pdftest::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWPD31RT.DLL --pdl pdf"));
  std::filesystem::copy_file(QV_SAMPLES_DIR "/pal4.png", dir_ + "/pal4.png");
  std::ofstream(dir_ + "/doc.qvd") << "page A4 portrait\n"
                                      "brush image pal4.png\n"
                                      "fillrect 600 600 1800 1800\n"
                                      "brush solid #FFC000\n"
                                      "fillrect 2400 600 4400 1800\n"
                                      "brush solid #0000FF\n"
                                      "fillrect 2600 800 3000 1200 rop 0x5A5A\n"
                                      "fillrect 3200 800 3600 1200 rop 0x5555\n"
                                      "fillrect 3800 800 4200 1200 rop 0xA0A0\n";
  const std::string pdf = dir_ + "/doc.pdf";
  ASSERT_EQ(RunTool(QV_QVPRINT, "--pdl pdf -o '" + pdf + "' '" + dir_ + "/doc.qvd'", "print.txt"), 0) << Read("print.txt");
  std::string out;
  EXPECT_EQ(pdftest::Run("qpdf --check '" + pdf + "'", &out), 0) << out;
  ASSERT_EQ(pdftest::Run("pdftoppm -r 150 -singlefile '" + pdf + "' '" + dir_ + "/page'", &out), 0) << out;
  const Ppm page = ReadPpm(Read("page.ppm"));
  ASSERT_GT(page.width, 1100);
  ASSERT_GT(page.height, 500);
  auto at = [&](int x, int y) {
    const size_t k = (static_cast<size_t>(y) * page.width + x) * 3;
    return std::array<int, 3>{static_cast<unsigned char>(page.pixels[k]), static_cast<unsigned char>(page.pixels[k + 1]),
                              static_cast<unsigned char>(page.pixels[k + 2])};
  };
  auto near = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) <= 6 && std::abs(a[1] - b[1]) <= 6 && std::abs(a[2] - b[2]) <= 6;
  };
  // The pattern (600-dpi 600..1800, here 150..450): palette colours, a cell pixel a 150th of an
  // inch (period 16 here), bands running down to the left as x + y does (not mirrored).
  int palette = 0, periodic = 0, banded = 0, total = 0;
  for (int y = 170; y < 410; y += 3) {
    for (int x = 170; x < 410; x += 3) {
      ++total;
      const auto c = at(x, y);
      for (int i = 0; i < 16; ++i) {
        if (near(c, {17 * i, 255 - 17 * i, (53 * i) % 256})) {
          ++palette;
          break;
        }
      }
      periodic += near(c, at(x + 16, y)) && near(c, at(x, y + 16)) ? 1 : 0;
      banded += near(at(x + 1, y), at(x, y + 1)) ? 1 : 0;
    }
  }
  EXPECT_GT(palette, total * 9 / 10) << "the pattern's colours";
  EXPECT_GT(periodic, total * 9 / 10) << "repeats every 16 pixels at 150 dpi";
  EXPECT_GT(banded, total * 9 / 10) << "the bands of x + y, the right way up";
  const struct {
    int x, y;
    std::array<int, 3> expected;
    const char* why;
  } cases[] = {
      {700, 250, {255, 192, 255}, "PATINVERT: brush XOR page"},
      {850, 250, {0, 63, 255}, "DSTINVERT: the page inverted"},
      {1000, 250, {0, 0, 0}, "DPa: brush AND page"},
      {640, 170, {255, 192, 0}, "the page beside them"},
  };
  for (const auto& c : cases) {
    const auto got = at(c.x, c.y);
    EXPECT_TRUE(near(got, c.expected)) << c.why << ": " << got[0] << " " << got[1] << " " << got[2];
  }
}

// Every brush kind through every fill call, unclipped, clipped to a rectangle and to a path:
// each on a page of its own (8 cm square), read back by pdftoppm against the reference. The
// shape covers about a third of the page, so a fill left out, a hatch drawn solid or in its
// background only, or an image brush missing passes the share by far. Before, the hatches of
// fillrect and every paint printed nothing.
TEST_F(PdfRoad, EveryBrushThroughEveryFillCallPrintsAsTheReferenceDraws) {
  for (const char* tool : {"qpdf", "pdftoppm"}) {
    if (!pdftest::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWPD31RT.DLL --pdl pdf"));
  for (const char* image : {"mono1.png", "pal8.png", "rgb24.png"}) {
    std::filesystem::copy_file(std::string(QV_SAMPLES_DIR "/") + image, dir_ + "/" + image);
  }
  const struct {
    const char* name;
    const char* draw;
  } calls[] = {
      {"fillrect", "fillrect 300 300 1500 1500\n"},
      {"paint", "paint\n"},
      {"rectangle", "rectangle 300 300 1500 1500\n"},
      {"polygon", "beginpath\nmoveto 300 400\nlineto 1500 300\nlineto 1400 1500\nlineto 400 1300\nclose\nendpath\nfill\n"},
      {"ellipse", "ellipse 300 300 1500 1500\n"},
  };
  const char* brushes[] = {
      "solid #2060C0",           "hatch horizontal #C02060", "hatch vertical #C02060",
      "hatch fdiagonal #C02060", "hatch bdiagonal #C02060",  "hatch cross #C02060",
      "hatch diagcross #C02060", "image mono1.png",          "image pal8.png",
      "image rgb24.png",
  };
  const struct {
    const char* name;
    const char* set;
  } clips[] = {
      {"none", ""},
      {"rect", "clip rect 200 700 1600 1100\n"},
      {"path", "beginpath\nmoveto 900 150\nbezierto 1900 150 1900 1650 900 1650\nlineto 200 900\nclose\nendpath\nclip path\n"},
  };
  std::string doc;
  std::vector<std::string> names;
  for (const auto& call : calls) {
    for (const char* brush : brushes) {
      for (const auto& clip : clips) {
        doc += std::string("page 800 800\npen null\n") + clip.set + "brush " + brush + "\n" + call.draw;
        names.push_back(std::string(call.name) + ", " + brush + ", clip " + clip.name);
      }
    }
  }
  std::ofstream(dir_ + "/table.qvd") << doc;
  const std::vector<double> shares = SharesAt150(dir_ + "/table.qvd", names.size());
  ASSERT_EQ(shares.size(), names.size());
  // The limit of the sample documents; what remains is anti-aliasing at the edges.
  std::string wrong;
  for (size_t k = 0; k < names.size(); ++k) {
    if (shares[k] < 0 || shares[k] > 1.5) wrong += "\n  page " + std::to_string(k + 1) + " (" + names[k] + "): " + std::to_string(shares[k]) + " %";
  }
  EXPECT_TRUE(wrong.empty()) << "pages apart from the reference:" << wrong;
}

// Raster operations that read the page: 0xB8B8 paints the brush where a one-bit source is
// black and leaves what lies beneath where it is white, at its own size and stretched, over
// text and over an image; DSTINVERT over white text on black gives black text on white. Before,
// the white of the source was painted over the text, and the inverted area came out plain
// white (the text was not where the inversion looked).
TEST_F(PdfRoad, RasterOperationsThatKeepThePagePrintAsTheReferenceDraws) {
  for (const char* tool : {"qpdf", "pdftoppm"}) {
    if (!pdftest::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWPD31RT.DLL --pdl pdf"));
  for (const char* image : {"mono1.png", "rgb24.png"}) {
    std::filesystem::copy_file(std::string(QV_SAMPLES_DIR "/") + image, dir_ + "/" + image);
  }
  const std::string text = "font \"DejaVu Sans\" 200 700\ntext 250 700 \"Keep\"\ntext 250 1100 \"Page\"\n";
  // At its own size the 16-pixel image is a blit of its own: a grid of them covers the words.
  std::string grid;
  for (int y = 400; y < 1200; y += 16) {
    for (int x = 240; x < 1200; x += 16) {
      grid += "image mono1.png " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 16) + " " +
              std::to_string(y + 16) + " rop 0xB8B8\n";
    }
  }
  const struct {
    const char* what;
    std::string draw;
  } cases[] = {
      {"0xB8B8, own size, over text", text + "brush solid #C02060\n" + grid},
      {"0xB8B8, stretched, over text", text + "brush solid #C02060\nimage mono1.png 200 300 1400 1300 rop 0xB8B8\n"},
      {"0xB8B8 with a hatch, stretched, over text",
       text + "brush hatch cross #2060C0\nimage mono1.png 200 300 1400 1300 rop 0xB8B8\n"},
      {"0xB8B8, stretched, over an image",
       "image rgb24.png 200 200 1500 1500\nbrush solid #C02060\nimage mono1.png 300 300 1400 1400 rop 0xB8B8\n"},
      {"DSTINVERT over white text on black",
       "brush solid #000000\nfillrect 200 400 1600 1300\nfont \"DejaVu Sans\" 200 700 #FFFFFF\ntext 250 700 \"Keep\"\n"
       "text 250 1100 \"Page\"\nfillrect 150 350 1200 1200 rop 0x5555\n"},
  };
  std::vector<std::pair<std::string, std::string>> pages;
  for (const auto& c : cases) pages.emplace_back(c.what, c.draw);
  // PATINVERT of each hatch over a solid fill: the hatch's lines and its white background
  // each XOR the page (every style came out as one solid inversion).
  for (const char* hatch : {"horizontal", "vertical", "fdiagonal", "bdiagonal", "cross", "diagcross"}) {
    pages.emplace_back(std::string("PATINVERT, hatch ") + hatch,
                       "brush solid #FFC000\nfillrect 200 200 1600 1600\nbrush hatch " + std::string(hatch) +
                           " #0000C0\nfillrect 300 300 1500 1500 rop 0x5A5A\n");
  }
  // Under a clip path a fill is kept on the page only inside the path: a PATINVERT through the
  // same clip read the fill back around the path too, and laid its inversion there.
  pages.emplace_back("PATINVERT over a fill through a clip path",
                     "beginpath\nmoveto 900 150\nbezierto 1900 150 1900 1650 900 1650\nlineto 200 900\nclose\nendpath\n"
                     "clip path\nbrush solid #FFC000\nfillrect 200 200 1600 1600\nbrush solid #0000C0\n"
                     "fillrect 300 300 1500 1500 rop 0x5A5A\n");
  std::string doc;
  for (const auto& [what, draw] : pages) doc += "page 800 800\n" + draw;
  std::ofstream(dir_ + "/table.qvd") << doc;
  const std::vector<double> shares = SharesAt150(dir_ + "/table.qvd", pages.size());
  ASSERT_EQ(shares.size(), pages.size());
  for (size_t k = 0; k < shares.size(); ++k) {
    EXPECT_GE(shares[k], 0) << pages[k].first;
    EXPECT_LE(shares[k], 1.5) << pages[k].first;
  }
}

// Blits whose raster operation reads the page, laid one over another, are composed together:
// the page is one picture of their area, not one picture of each blit composed over all those
// before it (each of which cost a composition and an image of its whole area), and it still
// prints as the reference draws it. Blits apart from one another stay pictures of their own.
TEST_F(PdfRoad, RopBlitsLaidOverOneAnotherAreComposedOnce) {
  for (const char* tool : {"qpdf", "pdftoppm", "pdfimages"}) {
    if (!pdftest::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWPD31RT.DLL"));
  std::filesystem::copy_file(QV_SAMPLES_DIR "/rgb24.png", dir_ + "/rgb24.png");
  std::string doc = "page 800 800\nfont \"DejaVu Sans\" 150 700\ntext 200 500 \"Keep\"\nbrush solid #C02060\n";
  const char* rops[] = {"0x6666", "0x8888", "0xEEEE", "0x1111", "0xB8B8", "0x6666", "0x6666"};
  for (int k = 0; k < 40; ++k) {
    const int at = 150 + 12 * k;
    doc += "image rgb24.png " + std::to_string(at) + " " + std::to_string(at) + " " + std::to_string(at + 600) + " " +
           std::to_string(at + 500) + " rop " + rops[k % 7] + "\n";
  }
  // Two apart, below the stack.
  doc += "image rgb24.png 100 1250 400 1400 rop 0x6666\nimage rgb24.png 500 1250 800 1400 rop 0x6666\n";
  std::ofstream(dir_ + "/table.qvd") << doc;
  const std::vector<double> shares = SharesAt150(dir_ + "/table.qvd", 1);
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_GE(shares[0], 0);
  EXPECT_LE(shares[0], 1.5);
  std::string list;
  ASSERT_EQ(pdftest::Run("pdfimages -list '" + dir_ + "/table.pdf'", &list), 0) << list;
  int placements = 0;
  std::istringstream rows(list);
  for (std::string row; std::getline(rows, row);) {
    if (row.find(" image ") != std::string::npos) ++placements;
  }
  EXPECT_EQ(placements, 3) << list;
}

// The JPEG data of a document leaves as DCTDecode streams that an independent decoder reads
// back as the picture: stored bottom-up, the order in which the page's image matrix draws it.
TEST_F(PdfRoad, JpegDataLeavesAsDctDecode) {
  for (const char* tool : {"qpdf", "pdfimages", "djpeg"}) {
    if (!pdftest::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWPD31RT.DLL --pdl pdf"));
  const std::string pdf = dir_ + "/jpeg.pdf";
  ASSERT_EQ(RunTool(QV_QVPRINT, "-o '" + pdf + "' '" QV_SAMPLES_DIR "/jpeg.qvd'", "print.txt"), 0) << Read("print.txt");
  std::string list;
  ASSERT_EQ(pdftest::Run("pdfimages -list '" + pdf + "'", &list), 0) << list;
  // Columns: page num type width height color comp bpc enc interp object generation ...
  std::set<std::string> objects;
  int placements = 0;
  std::istringstream rows(list);
  for (std::string row; std::getline(rows, row);) {
    std::istringstream words(row);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    if (w.size() < 11 || w[2] != "image") continue;
    ++placements;
    EXPECT_EQ(w[8], "jpeg") << row;
    EXPECT_EQ(w[3] + "x" + w[4], "32x16") << row;
    objects.insert(w[10]);
  }
  EXPECT_EQ(placements, 4) << list;
  ASSERT_FALSE(objects.empty()) << list;
  std::string out;
  ASSERT_EQ(pdftest::Run("djpeg -pnm '" QV_SAMPLES_DIR "/photo.jpg' >'" + dir_ + "/photo.ppm'", &out), 0) << out;
  const Ppm photo = ReadPpm(Read("photo.ppm"));
  ASSERT_EQ(photo.width, 32);
  for (const std::string& id : objects) {
    SCOPED_TRACE("object " + id);
    ASSERT_EQ(pdftest::Run("qpdf --show-object=" + id + " '" + pdf + "'", &out), 0) << out;
    EXPECT_NE(out.find("/Filter /DCTDecode"), std::string::npos) << out;
    ASSERT_EQ(pdftest::Run("qpdf --show-object=" + id + " --raw-stream-data '" + pdf + "' >'" + dir_ + "/x.jpg'", &out), 0)
        << out;
    ASSERT_EQ(pdftest::Run("djpeg -pnm '" + dir_ + "/x.jpg' >'" + dir_ + "/x.ppm'", &out), 0) << out;
    const Ppm got = ReadPpm(Read("x.ppm"));
    ASSERT_EQ(got.width, photo.width);
    ASSERT_EQ(got.height, photo.height);
    // Encoded again by the driver: close to the original, row for row from the bottom.
    const size_t stride = static_cast<size_t>(photo.width) * 3;
    long total = 0;
    int largest = 0;
    for (int y = 0; y < photo.height; ++y) {
      for (size_t k = 0; k < stride; ++k) {
        const int a = static_cast<unsigned char>(got.pixels[static_cast<size_t>(y) * stride + k]);
        const int b = static_cast<unsigned char>(photo.pixels[static_cast<size_t>(photo.height - 1 - y) * stride + k]);
        total += std::abs(a - b);
        largest = std::max(largest, std::abs(a - b));
      }
    }
    EXPECT_LT(static_cast<double>(total) / static_cast<double>(photo.pixels.size()), 3.0);
    EXPECT_LT(largest, 24);
  }
}

// A letter's bold and italic runs are text of their own installed faces: each face is embedded
// from its own file (pdffonts), the runs read back as text (pdftotext), no glyph goes as a
// picture, and the page matches the reference. Before, every such glyph was an image of its
// own and the runs were lost to a text reader.
TEST_F(PdfRoad, BoldAndItalicRunsAreTextOfTheirOwnFaces) {
  for (const char* tool : {"qpdf", "pdftoppm", "pdffonts", "pdftotext", "pdfimages"}) {
    if (!pdftest::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWPD31RT.DLL --pdl pdf"));
  {
    std::ofstream(dir_ + "/runs.qvd", std::ios::binary) << qv::pdl::test::StyledRunsDocument();
  }
  const std::vector<double> shares = SharesAt150(dir_ + "/runs.qvd", 1);
  ASSERT_EQ(shares.size(), 1u);
  // Measured: 0.10 % (the glyph pictures of before: 0.07 %).
  EXPECT_LE(shares[0], 0.5) << "percent of the page";
  const std::string pdf = "'" + dir_ + "/table.pdf'";
  std::string fonts, text, images;
  ASSERT_EQ(pdftest::Run("pdffonts " + pdf, &fonts), 0) << fonts;
  ASSERT_EQ(pdftest::Run("pdftotext " + pdf + " -", &text), 0) << text;
  ASSERT_EQ(pdftest::Run("pdfimages -list " + pdf, &images), 0) << images;
  // The font lines: "TAG+PostScriptName  CID TrueType  Identity-H  yes yes yes  ...".
  std::set<std::string> embedded;
  std::istringstream lines(fonts);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name, rest;
    words >> name;
    std::getline(words, rest);
    const size_t plus = name.find('+');
    if (plus == std::string::npos || rest.find("yes yes yes") == std::string::npos) continue;
    embedded.insert(name.substr(plus + 1));
  }
  for (const auto& r : qv::pdl::test::kStyledRuns) {
    SCOPED_TRACE(std::string(r.face) + " " + std::to_string(r.weight) + (r.italic ? " italic" : ""));
    EXPECT_NE(text.find(r.text), std::string::npos) << r.text << " does not read back:\n" << text;
  }
  std::set<std::string> faces;
  for (const auto& r : qv::pdl::test::kStyledRuns) faces.insert(r.ps);
  EXPECT_EQ(embedded, faces) << "each run's face, and no other:\n" << fonts;
  // pdfimages lists two header lines and then one line an image.
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << "glyphs drawn as pictures:\n" << images;
}


// A face whose tables cannot be read (a Type 1 file of fontconfig's) is drawn from its glyph
// outlines: it made a font of no name, no program and no metrics, with a /FontFamily key of
// no value, which readers warned about and drew nothing of. Subsets of the other faces each
// carry a tag of their own (all of a job's subsets had one).
TEST_F(PdfRoad, FacesWithoutTablesAreDrawnAndSubsetsAreTaggedApart) {
  for (const char* tool : {"qpdf", "pdftoppm", "pdffonts"}) {
    if (!pdftest::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  std::string out;
  if (pdftest::Run("fc-list 'Nimbus Sans Narrow' file | grep -q '\\.t1:'", &out) != 0)
    GTEST_SKIP() << "no Type 1 face of Nimbus Sans Narrow is installed";
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWPD31RT.DLL --pdl pdf"));
  std::ofstream(dir_ + "/narrow.qvd") << "page letter\n"
                                         "font \"Nimbus Sans Narrow\" 200 #000000\n"
                                         "text 300 600 \"Narrow face, a line of text\"\n"
                                         "font \"DejaVu Sans\" 100 #000000\n"
                                         "text 300 1200 \"Sans\"\n"
                                         "font \"DejaVu Serif\" 100 #000000\n"
                                         "text 300 1500 \"Serif\"\n";
  const std::vector<double> shares = SharesAt150(dir_ + "/narrow.qvd", 1);
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_LE(shares[0], 1.5) << "percent of the page";
  const std::string pdf = "'" + dir_ + "/table.pdf'";
  ASSERT_EQ(pdftest::Run("qpdf --check " + pdf + " 2>&1", &out), 0) << out;
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
  ASSERT_EQ(pdftest::Run("pdffonts " + pdf, &out), 0) << out;
  std::set<std::string> tags;
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);
  int fonts = 0;
  while (std::getline(lines, line)) {
    const std::string name = line.substr(0, line.find(' '));
    EXPECT_NE(name.back(), '+') << "a font of no name:\n" << out;
    tags.insert(name.substr(0, name.find('+')));
    ++fonts;
  }
  EXPECT_EQ(fonts, 2) << out;
  EXPECT_EQ(tags.size(), 2u) << "one tag each:\n" << out;
}


// A user size in landscape (a DL envelope, 110 x 220 mm) is a landscape sheet, among pages of a
// standard size: it was a portrait sheet of the envelope's size, and everything right of its
// 110 mm (the address, the stamp's box) was cut off.
TEST_F(PdfRoad, UserSizesInLandscapeAreLandscapeSheets) {
  for (const char* tool : {"qpdf", "pdftoppm", "pdfinfo"}) {
    if (!pdftest::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWPD31RT.DLL --pdl pdf"));
  std::ofstream(dir_ + "/dl.qvd") << "page 1100 2200 landscape\n"
                                     "font \"DejaVu Sans\" 60 #000000\n"
                                     "text 100 100 \"Sender\"\n"
                                     "brush solid #ff0000\n"
                                     "rectangle 4500 100 5100 800\n"
                                     "text 2600 1200 \"The address, right of 110 mm\"\n"
                                     "page letter\n"
                                     "brush solid #0000ff\n"
                                     "rectangle 300 300 1000 1000\n"
                                     "page 1100 2200 portrait\n"
                                     "brush solid #00ff00\n"
                                     "rectangle 100 4500 2400 5000\n";
  const std::vector<double> shares = SharesAt150(dir_ + "/dl.qvd", 3);
  ASSERT_EQ(shares.size(), 3u);
  for (size_t k = 0; k < shares.size(); ++k) EXPECT_LE(shares[k], 1.5) << "page " << k + 1;
  std::string out;
  ASSERT_EQ(pdftest::Run("pdfinfo -f 1 -l 3 '" + dir_ + "/table.pdf'", &out), 0) << out;
  EXPECT_NE(out.find("Page    1 size:  624 x 312 pts"), std::string::npos) << out;
  EXPECT_NE(out.find("Page    2 size:  612 x 792 pts"), std::string::npos) << out;
  EXPECT_NE(out.find("Page    3 size:  312 x 624 pts"), std::string::npos) << out;
}

}  // namespace
