// Text printed as PCL XL and drawn by an independent PCL interpreter (GhostPCL's gpcl6, at
// 150 dpi), set beside the page the platform's GDI draws straight from the document. Skipped
// when gpcl6 is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "PageCompare.h"
#include "PageImage.h"
#include "gpcl6_reader.h"
#include "platform/config.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "styled_runs.h"
#include "two_up_sheet.h"
#include "xl_road_fixture.h"

namespace {

using qv::pagecmp::PageImage;

constexpr int kDpi = 150;

// The rows of a picture from top to bottom, the whole width.
PageImage Rows(const PageImage& image, uint32_t top, uint32_t bottom) {
  PageImage out;
  out.width = image.width;
  out.height = std::min(bottom, image.height) - std::min(top, image.height);
  out.bgr.assign(image.bgr.begin() + static_cast<long>(size_t{top} * image.width * 3),
                 image.bgr.begin() + static_cast<long>((size_t{top} + out.height) * image.width * 3));
  return out;
}

class PclXlReader : public ::testing::Test, protected XlRoadFixture {
 protected:
  void SetUp() override {
    if (!qv::pdl::test::HaveGpcl6()) GTEST_SKIP() << "no PCL interpreter at " << qv::pdl::test::Gpcl6Path();
    MakeRoad();
    ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWXL31RT.DLL"));
  }
  void TearDown() override { RemoveRoad(); }

  // Prints a description through qvprint at 600 dpi and leaves the PCL XL stream as the reader
  // takes it in in.pxl: the maker's blocks before the stream go; those inside it are data of the
  // stream's own pass-through operators, which the reader skips.
  void PrintForTheReader(const std::string& description) {
    {
      std::ofstream(dir_ + "/doc.qvd", std::ios::binary) << description;
    }
    ASSERT_EQ(RunTool(QV_QVPRINT, "--layout 600 -o '" + dir_ + "/out.pxl' '" + dir_ + "/doc.qvd'", "print.txt"), 0)
        << Read("print.txt");
    const std::string job = Read("out.pxl");
    const size_t header = job.find(" HP-PCL XL;");
    ASSERT_NE(header, std::string::npos) << "no PCL XL stream";
    std::ofstream(dir_ + "/in.pxl", std::ios::binary)
        << qv::pdl::test::WithoutBraxolBlocks(job.substr(0, header - 1)) << job.substr(header - 1);
  }

  // The reader draws in.pxl at `dpi` into NAME-1.png, NAME-2.png ...
  void DrawWithTheReader(const std::string& name, int dpi) {
    const std::string read = "'" + qv::pdl::test::Gpcl6Path() + "' -dNOPAUSE -dBATCH -sDEVICE=png16m -r" + std::to_string(dpi) +
                             " -o '" + dir_ + "/" + name + "-%d.png' '" + dir_ + "/in.pxl' >'" + dir_ + "/read.txt' 2>&1";
    ASSERT_EQ(std::system(read.c_str()), 0) << Read("read.txt");
  }

  // Prints a one-page document (text of a description); the reader's page and the reference
  // come back at kDpi.
  void PrintAndRead(const std::string& description, PageImage& reference, PageImage& printed) {
    PrintForTheReader(description);
    if (HasFatalFailure()) return;
    const std::string doc = "'" + dir_ + "/doc.qvd'";
    ASSERT_EQ(RunTool(QV_QVPRINT, "--reference '" + dir_ + "/ref.png' --dpi " + std::to_string(kDpi) + " --layout 600 " + doc,
                      "ref.txt"),
              0)
        << Read("ref.txt");
    DrawWithTheReader("read", kDpi);
    if (HasFatalFailure()) return;
    const std::string messages = Read("read.txt");
    EXPECT_EQ(messages.find("rror"), std::string::npos) << messages;
    std::string error;
    ASSERT_TRUE(qv::pagecmp::ReadPageImage(dir_ + "/ref-1.png", reference, error)) << error;
    ASSERT_TRUE(qv::pagecmp::ReadPageImage(dir_ + "/read-1.png", printed, error)) << error;
    EXPECT_FALSE(std::ifstream(dir_ + "/read-2.png").good()) << "the reader made more pages than the document has";
  }

  // Two landscape pages two to a side, each a black box over nearly all of its page (`pages`:
  // their descriptions), printed and read back at 100 dpi: the sheet stands upright, and each
  // half's ink box has its page's aspect and at least its share of the sheet's width (a page
  // of another shape than the sheet's paper is fitted to that paper first, then into its half).
  void PrintTwoUpAndExpectHalvesAcross(const std::string& name, const std::string (&pages)[2], const double (&aspects)[2],
                                       const double (&widths)[2] = {0.85, 0.85}) {
    RemoveRoad();
    PdlRoad::MakeRoad(name, QV_DRIVER_DIR, {"QWXL31RT.so", "QWPE31RT.so"});
    ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWXL31RT.DLL"));
    ASSERT_EQ(RunTool(QV_JWPDCTL, "'QW 7655C MFP' set 20 2 0 0 save", "set.txt"), 0) << Read("set.txt");
    PrintForTheReader("document \"two up\"\n" + pages[0] + pages[1]);
    if (HasFatalFailure()) return;
    DrawWithTheReader("sheet", 100);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(std::ifstream(dir_ + "/sheet-2.png").good()) << "the two pages make one sheet";
    PageImage sheet;
    std::string error;
    ASSERT_TRUE(qv::pagecmp::ReadPageImage(dir_ + "/sheet-1.png", sheet, error)) << error;
    ASSERT_LT(sheet.width, sheet.height) << "an upright sheet";
    for (uint32_t half = 0; half < 2; ++half) {
      SCOPED_TRACE("half " + std::to_string(half + 1));
      uint32_t left = sheet.width, top = sheet.height, right = 0, bottom = 0;
      for (uint32_t y = half * sheet.height / 2; y < (half + 1) * sheet.height / 2; ++y) {
        for (uint32_t x = 0; x < sheet.width; ++x) {
          const uint8_t* p = sheet.Pixel(x, y);
          if (std::min({p[0], p[1], p[2]}) >= 128) continue;
          left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
        }
      }
      ASSERT_GT(right, left) << "no ink";
      const double width = right - left, height = bottom - top;
      EXPECT_NEAR(width / height, aspects[half], 0.1) << width << " x " << height;
      EXPECT_GT(width, widths[half] * sheet.width) << width << " of " << sheet.width;
    }
  }
};

// A letter's bold and italic runs print as their own faces draw them. Their face names are the
// faces' full names ("Liberation Serif Bold"); when those named no installed face, the job's
// fonts fell back to another family and such lines printed wider and heavier.
TEST_F(PclXlReader, BoldAndItalicRunsPrintAsTheirFaces) {
  PageImage reference, printed;
  PrintAndRead(qv::pdl::test::StyledRunsDocument(), reference, printed);
  if (HasFatalFailure()) return;
  for (const auto& r : qv::pdl::test::kStyledRuns) {
    SCOPED_TRACE(std::string(r.face) + " " + std::to_string(r.weight) + (r.italic ? " italic" : "") + ": " + r.text);
    const qv::pdl::test::RunBand band = qv::pdl::test::BandOf(r, kDpi);
    qv::pagecmp::Comparison cmp;
    std::string error;
    ASSERT_TRUE(qv::pagecmp::Compare(Rows(printed, band.top, band.bottom), Rows(reference, band.top, band.bottom), {}, cmp,
                                     nullptr, error))
        << error;
    std::printf("%s: share %.4f of its line\n", r.text, cmp.Share());
    // Measured: at most 0.12 % of a line's band; another family's text (the face's full name
    // not found) 0.34 % to 2.4 % on the Liberation lines.
    EXPECT_LE(cmp.Share(), 0.003) << cmp.differing << " of " << cmp.total << " pixels differ";
  }
  qv::pagecmp::Comparison whole;
  std::string error;
  ASSERT_TRUE(qv::pagecmp::Compare(printed, reference, {}, whole, nullptr, error)) << error;
  EXPECT_LE(whole.Share(), 0.015);
}

// A portrait and a landscape page two to a side: the landscape page's text turns with the
// page into its half (it was drawn upright), and the first page's bar ends at its paper's
// edge instead of running on into the second page's half.
TEST_F(PclXlReader, TwoPagesOfBothOrientationsShareASheetEachInItsOwnHalf) {
  // The settings tool opens a printer whose settings hold the prologue module's section too.
  RemoveRoad();
  PdlRoad::MakeRoad("qv-xl2up", QV_DRIVER_DIR, {"QWXL31RT.so", "QWPE31RT.so"});
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWXL31RT.DLL"));
  ASSERT_EQ(RunTool(QV_JWPDCTL, "'QW 7655C MFP' set 20 2 0 0 save", "set.txt"), 0) << Read("set.txt");
  PrintForTheReader(qv::pdl::test::kTwoUpDocument);
  if (HasFatalFailure()) return;
  qv::pdl::test::ExpectEachPageInItsHalf(dir_, dir_ + "/in.pxl");
}

// Two DL envelopes in landscape (a user size) two to a side: each fills its half of the DL
// sheet across, as a standard size in landscape does. The sheet took the user size as entered
// (portrait) for a landscape page, so each page was scaled as if it stood upright: 289 of 433
// pixels across, and the first one off to the right.
TEST_F(PclXlReader, LandscapeUserSizesTwoToASideFillTheirHalvesAcross) {
  const std::string dl = "page 1100 2200 landscape\npen null\nbrush solid #000000\nrectangle 100 100 5097 2498\n";
  // 4997 x 2398 device pixels.
  PrintTwoUpAndExpectHalvesAcross("qv-xl2updl", {dl, dl}, {4997.0 / 2398.0, 4997.0 / 2398.0});
}

// A DL envelope in landscape after an A4 page in landscape, two to a side: the envelope is
// scaled into its half of the A4 sheet, as an A5 page would be. A user size was its own paper
// whatever the sheet's, so it was laid out on a sheet of its own size, over the first page.
TEST_F(PclXlReader, UserSizeOnTheSheetOfAStandardPageFillsItsHalf) {
  const std::string a4 = "page A4 landscape\npen null\nbrush solid #000000\nrectangle 100 100 6916 4861\n";
  const std::string dl = "page 1100 2200 landscape\npen null\nbrush solid #000000\nrectangle 100 100 5097 2498\n";
  PrintTwoUpAndExpectHalvesAcross("qv-xl2upmixed", {a4, dl}, {6816.0 / 4761.0, 4997.0 / 2398.0});
}

// A Letter page in landscape after a DL envelope in landscape, two to a side: the letter is
// fitted to the envelope's paper (by its height: 49 %, 137 of its 220 mm across) and that into
// its half, whole, as onto the sheet of a standard size. A free size had no print size for the
// later page, which was laid out on a Letter sheet of its own, over and off the envelope's.
TEST_F(PclXlReader, StandardPageOnTheSheetOfAUserSizeFitsItsHalf) {
  const std::string dl = "page 1100 2200 landscape\npen null\nbrush solid #000000\nrectangle 100 100 5097 2498\n";
  const std::string letter = "page letter landscape\npen null\nbrush solid #000000\nrectangle 100 100 6500 5000\n";
  PrintTwoUpAndExpectHalvesAcross("qv-xl2upletter", {dl, letter}, {4997.0 / 2398.0, 6400.0 / 4900.0}, {0.85, 0.5});
}

// A page of the second size the user stored in the driver (paper code 297: a No. 10 envelope
// kept in inches, after a DL one in millimetres) prints on a sheet of that size, turned for
// landscape. PCL XL 1.x named it by the unknown size code 108, and the reader printed it on its
// default Letter.
TEST_F(PclXlReader, SecondStoredSizePrintsOnItsOwnSheet) {
  RemoveRoad();
  PdlRoad::MakeRoad("qv-xlstored", QV_DRIVER_DIR, {"QWXL31RT.so", "DEVO31VE.so", "QWRC31RT.so"});
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QWXL31RT.DLL"));
  {
    struct Record {
      char name[32];
      DWORD width, length, unit, more;
    } records[2] = {{"DL", 1100, 2200, 2, 0}, {"No. 10", 4120, 9500, 0, 0}};
    static_assert(sizeof(Record) == 48);
    DWORD count = 2;
    qv::platform::ResetConfig();
    qv::platform::Config().root = dir_ + "/root";
    qv::platform::Config().driverDir = dir_ + "/driver";
    std::u16string printer = u"QW 7655C MFP", countName = u"JwCPSCount", dataName = u"JwCPSData";
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(printer.data(), &h, &all));
    EXPECT_EQ(SetPrinterDataW(h, countName.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&count), sizeof count), 0u);
    EXPECT_EQ(SetPrinterDataW(h, dataName.data(), REG_BINARY, reinterpret_cast<LPBYTE>(records), sizeof records), 0u);
    ClosePrinter(h);
    qv::platform::ResetConfig();
  }
  // 4.12 x 9.50 in is 104.6 x 241.3 mm as the driver lists it.
  PrintForTheReader("page 1046 2413 landscape\npen null\nbrush solid #000000\nrectangle 100 100 5600 2400\n");
  if (HasFatalFailure()) return;
  DrawWithTheReader("sheet", 100);
  if (HasFatalFailure()) return;
  PageImage sheet;
  std::string error;
  ASSERT_TRUE(qv::pagecmp::ReadPageImage(dir_ + "/sheet-1.png", sheet, error)) << error;
  // 104.6 x 241.3 mm at 100 dpi, either way round: 412 x 950 pixels.
  const uint32_t across = std::min(sheet.width, sheet.height), along = std::max(sheet.width, sheet.height);
  EXPECT_NEAR(across, 412, 2) << sheet.width << " x " << sheet.height;
  EXPECT_NEAR(along, 950, 2) << sheet.width << " x " << sheet.height;
}

// Faces of every technology the machine holds print: TrueType ones as downloaded outlines, the
// others (Nimbus Sans Narrow is a Type 1 face here, C059 an OpenType CFF one), which give no
// outlines to download, as bitmaps or glyph images as the other languages print them. Before,
// a Type 1 face the platform reports as TrueType printed nothing.
TEST_F(PclXlReader, EveryInstalledFacePrints) {
  const struct {
    const char* face;
    int size, weight;
  } lines[] = {{"Nimbus Sans Narrow", 100, 400}, {"Nimbus Sans Narrow", 100, 700}, {"Nimbus Sans Narrow", 700, 400},
               {"C059", 100, 400},               {"DejaVu Sans", 100, 400},        {"Liberation Serif", 100, 700}};
  std::string d = "document \"faces\"\npage A4 portrait\n";
  int y = 500;
  for (const auto& l : lines) {
    d += "font \"" + std::string(l.face) + "\" " + std::to_string(l.size) + " " + std::to_string(l.weight) + " #000000\n";
    d += "text 300 " + std::to_string(y) + " \"Hamburgefonts 0123\"\n";
    y += l.size + 300;
  }
  PageImage reference, printed;
  PrintAndRead(d, reference, printed);
  if (HasFatalFailure()) return;
  y = 500;
  for (const auto& l : lines) {
    SCOPED_TRACE(std::string(l.face) + " " + std::to_string(l.size) + " " + std::to_string(l.weight));
    // The text's cell hangs from its y (the top alignment GDI starts with).
    const uint32_t top = static_cast<uint32_t>((y - 40) * kDpi / 600), bottom = static_cast<uint32_t>((y + l.size * 5 / 4) * kDpi / 600);
    y += l.size + 300;
    qv::pagecmp::Comparison cmp;
    std::string error;
    ASSERT_TRUE(qv::pagecmp::Compare(Rows(printed, top, bottom), Rows(reference, top, bottom), {}, cmp, nullptr, error)) << error;
    std::printf("share %.4f of its line\n", cmp.Share());
    EXPECT_LE(cmp.Share(), 0.01) << cmp.differing << " of " << cmp.total << " pixels differ";
  }
}

}  // namespace
