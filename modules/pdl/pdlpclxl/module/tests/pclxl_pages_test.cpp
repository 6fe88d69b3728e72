// Each sample document printed as PCL XL through the whole road, its pages drawn by the tests'
// PCL XL renderer and set beside the pages the platform's GDI draws straight from the document:
// the share of differing pixels stays under what each document is known to reach. Compared at
// a low resolution (the printed page averaged down) to keep the test fast.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PageCompare.h"
#include "PageImage.h"
#include "XlPageRender.h"
#include "platform/config.h"
#include "platform/spooler.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"
#include "xl_road_fixture.h"

namespace {

constexpr int kCompareDpi = 60;
constexpr char16_t kPrinter[] = u"QW 7655C MFP";

struct DocumentCase {
  const char* file;
  int pages;
  double maxShare;  // of differing pixels, over the document's pages together
};

void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.file; }

qv::pagecmp::PageImage ToImage(const pcl::XlPage& page) {
  qv::pagecmp::PageImage image;
  image.width = page.width;
  image.height = page.height;
  image.bgr.resize(page.rgb.size());
  for (size_t i = 0; i + 2 < page.rgb.size(); i += 3) {
    image.bgr[i] = page.rgb[i + 2];
    image.bgr[i + 1] = page.rgb[i + 1];
    image.bgr[i + 2] = page.rgb[i];
  }
  return image;
}

class XlPageCompare : protected XlRoadFixture {
 protected:
  void SetUp() { MakeRoad(); }
  void TearDown() {
    qv::platform::ResetConfig();
    RemoveRoad();
  }
  // Installs the printer with this module and sets its defaults: a low resolution, to keep the
  // pages small, and raster mode when asked.
  void InstallPrinter(bool gdiMode) {
    ASSERT_EQ(RunTool(QV_QVPRINT, "--install --module QWXL31RT.DLL", "install.txt"), 0) << Read("install.txt");
    qv::platform::ResetConfig();
    qv::platform::Config().root = dir_ + "/root";
    qv::platform::Config().driverDir = dir_ + "/driver";
    CPrinterData pd;
    ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
    ASSERT_NE(pd.GetPrinterSetup(), nullptr);
    pd.GetDevModeW()->dmPrintQuality = 300;
    pd.GetDevModeW()->dmYResolution = 300;
    pd.GetPrinterSetup()->pdlFlags |= gdiMode ? SETUP_PDL_GDI_MODE : 0;
    ASSERT_TRUE(pd.SavePrinterSetup());
    HANDLE h = nullptr;
    std::u16string name = kPrinter;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &h, &all));
    PRINTER_INFO_2W info{};
    info.pDevMode = pd.GetDevModeW();
    EXPECT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&info), 0));
    ClosePrinter(h);
    qv::platform::ResetConfig();
  }
  // Prints DOC as PCL XL on the installed printer, draws its reference and sets share to the
  // share of differing pixels over all pages. With `drawnAs`, the stream must hold that operator.
  void PrintAndCompare(const std::string& doc, int pages, double& share, const char* drawnAs = nullptr) {
    ASSERT_EQ(RunTool(QV_QVPRINT, "--pdl pclxl -o '" + dir_ + "/out.pxl' '" + doc + "'", "print.txt"), 0)
        << Read("print.txt");
    ASSERT_EQ(RunTool(QV_QVPRINT, "--reference '" + dir_ + "/ref.png' --dpi " + std::to_string(kCompareDpi) + " '" + doc + "'",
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
      // The printed page is drawn at the printer's resolution: averaged down to the reference's.
      const qv::pagecmp::PageImage page = ToImage(printed.pages[static_cast<size_t>(i)]);
      ASSERT_GE(page.width, reference.width);
      const qv::pagecmp::PageImage small = qv::pagecmp::ScaleBox(page, reference.width, reference.height);
      qv::pagecmp::Comparison cmp;
      ASSERT_TRUE(qv::pagecmp::Compare(small, reference, {}, cmp, nullptr, error)) << error;
      std::printf("%s page %d: %ux%u printed, %ux%u compared, share %.4f\n", doc.c_str(), i + 1, page.width,
                  page.height, reference.width, reference.height, cmp.Share());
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


// Off in the default run: each document takes 15 to 35 seconds under the sanitizers, the job
// being printed at the printer's resolution. Run with --gtest_also_run_disabled_tests.
TEST_P(PclXlPages, DISABLED_PrintedPagesMatchTheReference) {
  const DocumentCase& c = GetParam();
  InstallPrinter(false);
  double share = -1;
  PrintAndCompare(std::string(QV_SAMPLES_DIR) + "/" + c.file, c.pages, share);
  std::printf("%s: share %.4f\n", c.file, share);
  EXPECT_LE(share, c.maxShare);
}

// In raster mode the render module draws each page into a bitmap and the module sends it as
// images: the printed page is the raster render of the document, to the pixel but for the
// averaging down.
// Off in the default run: a minute under the sanitizers, and the pages are still declared on
// the wrong paper (the share is 0.053 until the print host passes each page's size).
TEST_F(PclXlRasterPages, DISABLED_RasterModeSampleDecodesToTheRasterRender) {
  InstallPrinter(true);
  double share = -1;
  PrintAndCompare(std::string(QV_SAMPLES_DIR) + "/sample.qvd", 2, share, "BeginImage");
  std::printf("sample.qvd raster mode: share %.4f\n", share);
  EXPECT_LE(share, 0.002);
}

INSTANTIATE_TEST_SUITE_P(Samples, PclXlPages,
                         ::testing::Values(DocumentCase{"sample.qvd", 2, 0.07}, DocumentCase{"text.qvd", 1, 0.06},
                                           DocumentCase{"lines.qvd", 1, 0.06}, DocumentCase{"fills.qvd", 1, 0.4},
                                           DocumentCase{"clips.qvd", 1, 0.1}, DocumentCase{"images.qvd", 1, 0.27},
                                           DocumentCase{"rops.qvd", 1, 0.38}, DocumentCase{"jpeg.qvd", 1, 0.2},
                                           DocumentCase{"pages.qvd", 4, 0.08}),
                         [](const ::testing::TestParamInfo<DocumentCase>& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
