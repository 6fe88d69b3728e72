// Each sample document printed as PCL5c and as PCL5e through the whole road, its pages drawn by
// the tests' PCL5 renderer and set beside the pages the platform's GDI draws straight from the
// document: the share of differing pixels stays under what each document is known to reach. The
// stream is drawn at 120 dpi and compared at 60 dpi (averaged down) to keep the test fast; the
// monochrome printer's pages are set beside the reference in grey.
#include <gtest/gtest.h>

#include <algorithm>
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
  const char* module;  // QW5C31RT (colour) or QW5E31RT (monochrome)
  const char* file;
  int pages;
  double maxShare;  // of differing pixels, over the document's pages together
  // A document of pictures: the monochrome printer prints them as a one-bit screen, compared as
  // the eye sees a halftone (below).
  bool pictures = false;
};

void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.module << " " << c.file; }

bool Monochrome(const DocumentCase& c) { return std::string(c.module) == "QW5E31RT"; }

// The picture in grey, by the rule the monochrome driver turns colours into grey with.
void ToGrey(qv::pagecmp::PageImage& image) {
  for (size_t i = 0; i + 2 < image.bgr.size(); i += 3) {
    const int grey = (5 * image.bgr[i + 2] + 9 * image.bgr[i + 1] + 2 * image.bgr[i]) >> 4;
    image.bgr[i] = image.bgr[i + 1] = image.bgr[i + 2] = static_cast<uint8_t>(grey);
  }
}

// Each pixel the mean of the 3 x 3 around it (the edges repeated). A one-bit screen of 16-pixel
// cells reduced to the comparison's pixels of 10 device pixels alone gives greys that depend on
// where the cells fall on those pixels, so that the share measured the screen's phase against
// the paper (which moves with the printable area's corner, where the device pixels and their
// screen start) more than the picture; blurred on both sides over 30 device pixels, about two
// cells, as the eye sees a halftone, the greys are the picture's whatever the phase.
qv::pagecmp::PageImage Blurred(const qv::pagecmp::PageImage& in) {
  qv::pagecmp::PageImage out = in;
  const int w = static_cast<int>(in.width), h = static_cast<int>(in.height);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int k = 0; k < 3; ++k) {
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int at = std::clamp(y + dy, 0, h - 1) * w + std::clamp(x + dx, 0, w - 1);
            sum += in.bgr[static_cast<size_t>(at) * 3 + k];
          }
        }
        out.bgr[(static_cast<size_t>(y) * w + x) * 3 + k] = static_cast<uint8_t>((sum + 4) / 9);
      }
    }
  }
  return out;
}

class Pcl5Pages : public ::testing::TestWithParam<DocumentCase>, protected PdlRoad {
 protected:
  void SetUp() override { MakeRoad("qv-pcl5pages", QV_DRIVER_DIR, {std::string(GetParam().module) + ".so"}); }
  void TearDown() override { RemoveRoad(); }
  // Installs the demo printer with the case's PCL5 module as its only output module.
  void InstallPrinter() {
    ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, std::string("--module ") + GetParam().module + ".DLL"));
  }
};

// The paper of the job goes in the maker's command language, which the renderer does not read:
// each page is drawn on the reference page's sheet, at the printer's resolution, as a printer
// places it (x from the logical page's edge as its offset registration moves it, y from the top
// margin), and compared as it lies: the job's device pixels start at the printable area's corner,
// where the reference, its paper as printed, has them too.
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
  ASSERT_EQ(printed.logicalLeft.size(), printed.pages.size());
  for (const std::string& note : printed.notes) std::printf("%s: %s\n", c.file, note.c_str());

  uint64_t differing = 0, total = 0;
  for (int i = 0; i < c.pages; ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    qv::pagecmp::PageImage reference = references[static_cast<size_t>(i)];
    const size_t at = static_cast<size_t>(i);
    const qv::pagecmp::PageImage page = ToImage(printed.pages[at]);
    qv::pagecmp::PageImage small = qv::pagecmp::ScaleBox(page, reference.width, reference.height);
    if (Monochrome(c)) {
      ToGrey(reference);
      ToGrey(small);
      if (c.pictures) {
        reference = Blurred(reference);
        small = Blurred(small);
      }
    }
    qv::pagecmp::Comparison cmp;
    std::string error;
    ASSERT_TRUE(qv::pagecmp::Compare(small, reference, {}, cmp, nullptr, error)) << error;
    std::printf("%s %s page %d: share %.4f\n", c.module, c.file, i + 1, cmp.Share());
    differing += cmp.differing;
    total += cmp.total;
  }
  const double share = total ? static_cast<double>(differing) / static_cast<double>(total) : 0.0;
  std::printf("%s %s: share %.4f\n", c.module, c.file, share);
  EXPECT_LE(share, c.maxShare);
}

// Shares measured (PCL5c / PCL5e), the limits a quarter more: sample 0.012 / 0.012, text 0.0094 /
// 0.0089, lines 0.015 / 0.017, fills 0.055 / 0.042 (the reference draws brush patterns and thin
// outlines at its own 60 dpi), images 0.0014 / 0.0007 (dithered, seen as a halftone), rops 0.008
// / 0.043, jpeg 0.0001 / 0.016 (seen as a halftone), pages 0.013 / 0.013, clips 0.011 / 0.013.
constexpr DocumentCase kCases[] = {
    {"QW5C31RT", "sample.qvd", 2, 0.016}, {"QW5C31RT", "text.qvd", 1, 0.012},   {"QW5C31RT", "lines.qvd", 1, 0.019},
    {"QW5C31RT", "fills.qvd", 1, 0.069},   {"QW5C31RT", "images.qvd", 1, 0.002},  {"QW5C31RT", "rops.qvd", 1, 0.01},
    {"QW5C31RT", "jpeg.qvd", 1, 0.001},   {"QW5C31RT", "pages.qvd", 4, 0.016},  {"QW5C31RT", "clips.qvd", 1, 0.014},
    {"QW5E31RT", "sample.qvd", 2, 0.015},   {"QW5E31RT", "text.qvd", 1, 0.012},     {"QW5E31RT", "lines.qvd", 1, 0.021},
    {"QW5E31RT", "fills.qvd", 1, 0.053},    {"QW5E31RT", "images.qvd", 1, 0.001, true}, {"QW5E31RT", "rops.qvd", 1, 0.054},
    {"QW5E31RT", "jpeg.qvd", 1, 0.02, true}, {"QW5E31RT", "pages.qvd", 4, 0.016},  {"QW5E31RT", "clips.qvd", 1, 0.017},
};

INSTANTIATE_TEST_SUITE_P(Samples, Pcl5Pages, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DocumentCase>& info) {
                           std::string name = info.param.file;
                           return std::string(Monochrome(info.param) ? "mono_" : "colour_") + name.substr(0, name.find('.'));
                         });

}  // namespace
