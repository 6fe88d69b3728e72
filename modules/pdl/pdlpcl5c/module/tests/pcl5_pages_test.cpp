// Each sample document printed as PCL5c through the whole road, its pages drawn by the tests'
// PCL5 renderer and set beside the pages the platform's GDI draws straight from the document:
// the share of differing pixels stays under what each document is known to reach. The stream
// is drawn at 120 dpi and compared at 60 dpi (averaged down) to keep the test fast.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PageCompare.h"
#include "PageImage.h"
#include "Pcl5PageRender.h"
#include "pdl_page_image.h"
#include "pdl_road.h"

namespace {

// Pages are drawn at twice the comparison's resolution and averaged down.
constexpr int kRenderDpi = 120;
constexpr int kCompareDpi = 60;

struct DocumentCase {
  const char* file;
  int pages;
  double maxShare;  // of differing pixels, over the document's pages together
};

void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.file; }

class Pcl5Pages : public ::testing::TestWithParam<DocumentCase>, protected PdlRoad {
 protected:
  void SetUp() override { MakeRoad("qv-pcl5pages", QV_DRIVER_DIR, {"QW5C31RT.so"}); }
  void TearDown() override { RemoveRoad(); }
  // Installs the demo printer with the colour PCL5 module as its only output module.
  void InstallPrinter() { ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, "--module QW5C31RT.DLL")); }
};

// The paper of the job goes in the maker's command language, which the renderer does not read:
// each page is drawn on the reference page's sheet, at the printer's resolution, with its PCL
// origin at the sheet's corner where the job's device pixels start.
TEST_P(Pcl5Pages, PrintedPagesMatchTheReference) {
  const DocumentCase& c = GetParam();
  InstallPrinter();
  const std::string doc = std::string(QV_SAMPLES_DIR) + "/" + c.file;
  ASSERT_EQ(RunTool(QV_QVPRINT, "-o '" + dir_ + "/out.pcl' '" + doc + "'", "print.txt"), 0) << Read("print.txt");
  // The samples are laid out in 600-dpi device pixels: the reference draws them so at its own
  // resolution, as the printer does at 600 dpi.
  ASSERT_EQ(RunTool(QV_QVPRINT, "--reference '" + dir_ + "/ref.png' --dpi " + std::to_string(kCompareDpi) +
                                    " --layout 600 '" + doc + "'",
                "ref.txt"),
            0)
      << Read("ref.txt");
  std::vector<qv::pagecmp::PageImage> references(static_cast<size_t>(c.pages));
  pcl::Pcl5RenderOptions options;
  options.sheetOrigin = true;
  options.dpi = kRenderDpi;
  for (int i = 0; i < c.pages; ++i) {
    std::string error;
    ASSERT_TRUE(qv::pagecmp::ReadPageImage(dir_ + "/ref-" + std::to_string(i + 1) + ".png", references[static_cast<size_t>(i)], error))
        << error;
    const auto& r = references[static_cast<size_t>(i)];
    options.canvas.emplace_back(r.width * kRenderDpi / kCompareDpi, r.height * kRenderDpi / kCompareDpi);
  }
  const std::string job = Read("out.pcl");
  const pcl::Pcl5RenderResult printed = pcl::RenderPcl5(std::vector<uint8_t>(job.begin(), job.end()), options);
  EXPECT_EQ(printed.error, "");
  ASSERT_EQ(printed.pages.size(), static_cast<size_t>(c.pages));
  for (const std::string& note : printed.notes) std::printf("%s: %s\n", c.file, note.c_str());

  uint64_t differing = 0, total = 0;
  for (int i = 0; i < c.pages; ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const qv::pagecmp::PageImage& reference = references[static_cast<size_t>(i)];
    const qv::pagecmp::PageImage page = ToImage(printed.pages[static_cast<size_t>(i)]);
    const qv::pagecmp::PageImage small = qv::pagecmp::ScaleBox(page, reference.width, reference.height);
    qv::pagecmp::Comparison cmp;
    std::string error;
    ASSERT_TRUE(qv::pagecmp::Compare(small, reference, {}, cmp, nullptr, error)) << error;
    std::printf("%s page %d: share %.4f\n", c.file, i + 1, cmp.Share());
    differing += cmp.differing;
    total += cmp.total;
  }
  const double share = total ? static_cast<double>(differing) / static_cast<double>(total) : 0.0;
  std::printf("%s: share %.4f\n", c.file, share);
  EXPECT_LE(share, c.maxShare);
}

// Shares measured, with a quarter more as margin: sample 0.053, text 0.053, lines 0.050, fills
// 0.337 (hatched brushes of the vector paths go solid), images 0.222, rops 0.322, jpeg 0.197,
// pages 0.061. The same pages drawn and compared at 600 dpi differ far less (sample 0.013, text
// 0.0018, images 0.000017): at 60 dpi the reference's own small text, thin lines and scaled
// images count, whatever resolution the stream is drawn at. clips 0.083: under a complex clip
// the module declines the combined stroke and fill, which then come as a fill and a stroke.
INSTANTIATE_TEST_SUITE_P(Samples, Pcl5Pages,
                         ::testing::Values(DocumentCase{"sample.qvd", 2, 0.067}, DocumentCase{"text.qvd", 1, 0.067},
                                           DocumentCase{"lines.qvd", 1, 0.063}, DocumentCase{"fills.qvd", 1, 0.42},
                                           DocumentCase{"images.qvd", 1, 0.28}, DocumentCase{"rops.qvd", 1, 0.4},
                                           DocumentCase{"jpeg.qvd", 1, 0.245}, DocumentCase{"pages.qvd", 4, 0.076},
                                           DocumentCase{"clips.qvd", 1, 0.105}),
                         [](const ::testing::TestParamInfo<DocumentCase>& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
