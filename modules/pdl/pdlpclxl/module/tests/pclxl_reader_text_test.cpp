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

  // Prints a one-page document (text of a description); the reader's page and the reference
  // come back at kDpi.
  void PrintAndRead(const std::string& description, PageImage& reference, PageImage& printed) {
    {
      std::ofstream(dir_ + "/doc.qvd", std::ios::binary) << description;
    }
    const std::string doc = "'" + dir_ + "/doc.qvd'";
    ASSERT_EQ(RunTool(QV_QVPRINT, "--layout 600 -o '" + dir_ + "/out.pxl' " + doc, "print.txt"), 0) << Read("print.txt");
    ASSERT_EQ(RunTool(QV_QVPRINT, "--reference '" + dir_ + "/ref.png' --dpi " + std::to_string(kDpi) + " --layout 600 " + doc,
                      "ref.txt"),
              0)
        << Read("ref.txt");
    {
      // The maker's blocks before the stream go; those inside it are data of the stream's own
      // pass-through operators, which the reader skips.
      const std::string job = Read("out.pxl");
      const size_t header = job.find(" HP-PCL XL;");
      ASSERT_NE(header, std::string::npos) << "no PCL XL stream";
      std::ofstream(dir_ + "/in.pxl", std::ios::binary)
          << qv::pdl::test::WithoutBraxolBlocks(job.substr(0, header - 1)) << job.substr(header - 1);
    }
    const std::string read = "'" + qv::pdl::test::Gpcl6Path() + "' -dNOPAUSE -dBATCH -sDEVICE=png16m -r" + std::to_string(kDpi) +
                             " -o '" + dir_ + "/read-%d.png' '" + dir_ + "/in.pxl' >'" + dir_ + "/read.txt' 2>&1";
    ASSERT_EQ(std::system(read.c_str()), 0) << Read("read.txt");
    const std::string messages = Read("read.txt");
    EXPECT_EQ(messages.find("rror"), std::string::npos) << messages;
    std::string error;
    ASSERT_TRUE(qv::pagecmp::ReadPageImage(dir_ + "/ref-1.png", reference, error)) << error;
    ASSERT_TRUE(qv::pagecmp::ReadPageImage(dir_ + "/read-1.png", printed, error)) << error;
    EXPECT_FALSE(std::ifstream(dir_ + "/read-2.png").good()) << "the reader made more pages than the document has";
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
  {
    std::ofstream(dir_ + "/doc.qvd", std::ios::binary) << qv::pdl::test::kTwoUpDocument;
  }
  ASSERT_EQ(RunTool(QV_QVPRINT, "--layout 600 -o '" + dir_ + "/out.pxl' '" + dir_ + "/doc.qvd'", "print.txt"), 0)
      << Read("print.txt");
  const std::string job = Read("out.pxl");
  const size_t header = job.find(" HP-PCL XL;");
  ASSERT_NE(header, std::string::npos) << "no PCL XL stream";
  {
    std::ofstream(dir_ + "/in.pxl", std::ios::binary)
        << qv::pdl::test::WithoutBraxolBlocks(job.substr(0, header - 1)) << job.substr(header - 1);
  }
  qv::pdl::test::ExpectEachPageInItsHalf(dir_, dir_ + "/in.pxl");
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
