// Each sample document printed as PCL XL through the whole road, its pages drawn by the tests'
// PCL XL renderer and set beside the pages the platform's GDI draws straight from the document:
// the share of differing pixels stays under what each document is known to reach. The samples
// are laid out for 600 dpi; both sides draw them at a low resolution (a printer whose model
// offers 150 dpi besides its own), as an application laying out in 600-dpi units draws them,
// to keep the test fast.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PageCompare.h"
#include "PageImage.h"
#include "XlPageRender.h"
#include "pdl_page_image.h"
#include "platform/config.h"
#include "platform/spooler.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"
#include "xl_road_fixture.h"

namespace {

constexpr int kCompareDpi = 150;
constexpr int kLayoutDpi = 600;
constexpr char16_t kPrinter[] = u"QW 7655C MFP";

struct DocumentCase {
  const char* file;
  int pages;
  double maxShare;  // of differing pixels, over the document's pages together
  const char* drawnAs = nullptr;  // an operator the stream must hold (the text of a page of fills)
};

void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.file; }

class XlPageCompare : protected XlRoadFixture {
 protected:
  void SetUp() { MakeRoad(); }
  void TearDown() {
    qv::platform::ResetConfig();
    RemoveRoad();
  }
  // The demo models with one more resolution for the colour printer: 150 dpi.
  void MakeModels() {
    const std::filesystem::path models = dir_ + "/models";
    std::filesystem::create_directories(models);
    for (const auto& e : std::filesystem::directory_iterator(QV_MODELS_DIR)) {
      if (e.is_regular_file()) std::filesystem::copy_file(e.path(), models / e.path().filename());
    }
    std::ifstream in(models / "qw7655c.mds", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ASSERT_GE(bytes.size(), 2u);
    ASSERT_EQ(bytes.size() % 2, 0u);
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), bytes.size());
    const size_t at = text.find(u"[DEFAULT_RESOLUTION 0]");
    ASSERT_NE(at, std::u16string::npos);
    text.insert(at, u"[RESOLUTION 2]\r\nStringID=1600\r\nResolution=150, 150\r\nColorFormat=2\r\n"
                    u"DitherCOThresh=-1\r\nDitherDOThresh=-1\r\nDitherCOTransfer=-1\r\nDitherDOTransfer=-1\r\n"
                    u"ErrorDiffTransfer=-1\r\n");
    std::ofstream out(models / "qw7655c.mds", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * 2));
    ASSERT_TRUE(out.good());
  }
  // Installs the printer with this module and sets its defaults: the low resolution, to keep the
  // pages small, and raster mode when asked.
  void InstallPrinter(bool gdiMode) {
    MakeModels();
    ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--models '" + dir_ + "/models' --module QWXL31RT.DLL"));
    ChangePrinter(kPrinter, [&](CPrinterData& pd) {
      ASSERT_NE(pd.GetPrinterSetup(), nullptr);
      pd.GetDevModeW()->dmPrintQuality = kCompareDpi;
      pd.GetDevModeW()->dmYResolution = kCompareDpi;
      pd.GetPrinterSetup()->pdlFlags |= gdiMode ? SETUP_PDL_GDI_MODE : 0;
      ASSERT_TRUE(pd.SavePrinterSetup());
    });
  }
  // Prints DOC as PCL XL on the installed printer, draws its reference and sets share to the
  // share of differing pixels over all pages. With `drawnAs`, the stream must hold that operator.
  void PrintAndCompare(const std::string& doc, int pages, double& share, const char* drawnAs = nullptr) {
    const std::string layout = " --layout " + std::to_string(kLayoutDpi);
    ASSERT_EQ(RunTool(QV_QVPRINT, "--pdl pclxl" + layout + " -o '" + dir_ + "/out.pxl' '" + doc + "'", "print.txt"), 0)
        << Read("print.txt");
    ASSERT_EQ(RunTool(QV_QVPRINT, "--reference '" + dir_ + "/ref.png' --dpi " + std::to_string(kCompareDpi) + layout + " '" +
                                      doc + "'",
                      "ref.txt"),
              0)
        << Read("ref.txt");

    const std::string job = Read("out.pxl");
    const size_t header = job.find(") HP-PCL XL;");
    ASSERT_NE(header, std::string::npos);
    const std::vector<uint8_t> stream(job.begin() + static_cast<std::ptrdiff_t>(header), job.end());
    if (drawnAs != nullptr) {
      ASSERT_EQ(RunTool(QV_PCLDUMP, "--xl '" + dir_ + "/out.pxl'", "dump.txt"), 0) << Read("dump.txt");
      ASSERT_NE(Read("dump.txt").find(std::string("\n") + drawnAs + " "), std::string::npos) << Read("dump.txt");
    }
    const pcl::XlRenderResult printed = pcl::RenderXl(stream);
    EXPECT_EQ(printed.error, "");
    ASSERT_EQ(printed.pages.size(), static_cast<size_t>(pages));

    uint64_t differing = 0, total = 0;
    for (int i = 0; i < pages; ++i) {
      SCOPED_TRACE("page " + std::to_string(i + 1));
      qv::pagecmp::PageImage reference;
      std::string error;
      ASSERT_TRUE(qv::pagecmp::ReadPageImage(dir_ + "/ref-" + std::to_string(i + 1) + ".png", reference, error)) << error;
      // The printer draws at the reference's resolution, on the page's own paper.
      const qv::pagecmp::PageImage page = ToImage(printed.pages[static_cast<size_t>(i)]);
      ASSERT_EQ(page.width, reference.width);
      ASSERT_EQ(page.height, reference.height);
      qv::pagecmp::Comparison cmp;
      ASSERT_TRUE(qv::pagecmp::Compare(page, reference, {}, cmp, nullptr, error)) << error;
      std::printf("%s page %d: %ux%u, share %.6f\n", doc.c_str(), i + 1, page.width, page.height, cmp.Share());
      // QV_XL_PAGES_KEEP=DIR keeps both pictures of each page there, to look at.
      if (const char* keep = std::getenv("QV_XL_PAGES_KEEP")) {
        std::string ignored;
        qv::pagecmp::WritePageImage(std::string(keep) + "/" + std::to_string(i + 1) + "-printed.png", page, ignored);
        std::filesystem::copy_file(dir_ + "/ref-" + std::to_string(i + 1) + ".png",
                                   std::string(keep) + "/" + std::to_string(i + 1) + "-reference.png",
                                   std::filesystem::copy_options::overwrite_existing);
      }
      differing += cmp.differing;
      total += cmp.total;
    }
    share = total ? static_cast<double>(differing) / static_cast<double>(total) : 0.0;
  }
};

class PclXlPages : public ::testing::TestWithParam<DocumentCase>, protected XlPageCompare {
 protected:
  void SetUp() override { XlPageCompare::SetUp(); }
  void TearDown() override { XlPageCompare::TearDown(); }
};

class PclXlRasterPages : public ::testing::Test, protected XlPageCompare {
 protected:
  void SetUp() override { XlPageCompare::SetUp(); }
  void TearDown() override { XlPageCompare::TearDown(); }
};


TEST_P(PclXlPages, PrintedPagesMatchTheReference) {
  const DocumentCase& c = GetParam();
  InstallPrinter(false);
  double share = -1;
  PrintAndCompare(std::string(QV_SAMPLES_DIR) + "/" + c.file, c.pages, share, c.drawnAs);
  std::printf("%s: share %.6f\n", c.file, share);
  EXPECT_LE(share, c.maxShare);
}

// In raster mode the render module draws each page into a bitmap and the module sends it as
// images: the printed page is the raster render of the document, which differs from GDI's own
// drawing in a few pixels only.
TEST_F(PclXlRasterPages, RasterModeSampleDecodesToTheRasterRender) {
  InstallPrinter(true);
  double share = -1;
  PrintAndCompare(std::string(QV_SAMPLES_DIR) + "/sample.qvd", 2, share, "BeginImage");
  std::printf("sample.qvd raster mode: share %.6f\n", share);
  EXPECT_LE(share, 0.003);  // 0.0014 at 150 dpi
}

// The limits: about twice what each document gives at 150 dpi (sample 0.00008, text 0.00004,
// lines 0.0005, fills 0.00008, clips 0.00009, images 0.00001, rops 0.0022, jpeg 0.000002,
// pages 0), with a floor of 0.001 for a few pixels of text or an edge.
INSTANTIATE_TEST_SUITE_P(Samples, PclXlPages,
                         ::testing::Values(DocumentCase{"sample.qvd", 2, 0.001, "Text"}, DocumentCase{"text.qvd", 1, 0.001, "Text"},
                                           DocumentCase{"lines.qvd", 1, 0.002}, DocumentCase{"fills.qvd", 1, 0.001, "Text"},
                                           DocumentCase{"clips.qvd", 1, 0.001}, DocumentCase{"images.qvd", 1, 0.001, "BeginImage"},
                                           DocumentCase{"rops.qvd", 1, 0.005}, DocumentCase{"jpeg.qvd", 1, 0.001, "BeginImage"},
                                           DocumentCase{"pages.qvd", 4, 0.001}),
                         [](const ::testing::TestParamInfo<DocumentCase>& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
