// The PCL5 modules' pages as an independent PCL interpreter reads them (GhostPCL's gpcl6, at
// 600 dpi, box-filtered to 150 dpi), beside the page the platform's GDI draws straight from the
// same document: a private store with the demo printer and one PCL5 module, and the helpers
// that set the two pictures side by side. Tests skip when gpcl6 is not there.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "PageCompare.h"
#include "PageImage.h"
#include "gpcl6_reader.h"
#include "pdl_road.h"

namespace pcl5reader {

using qv::pagecmp::PageImage;

inline constexpr int kReadDpi = 600;
inline constexpr int kCompareDpi = 150;
inline constexpr int kFactor = kReadDpi / kCompareDpi;
// The share of differing pixels a PCL5 page may have against the reference.
inline constexpr double kPcl5Limit = 0.03;

// The reader's page at its resolution, on a sheet of the reference's size, box-filtered to the
// comparison's: the page as the printer puts it on its paper, which the reference is too.
inline PageImage ToComparison(const PageImage& read, uint32_t width, uint32_t height, uint32_t factor) {
  PageImage sheet;
  sheet.width = width * factor;
  sheet.height = height * factor;
  sheet.bgr.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 255);
  for (uint32_t y = 0; y < std::min(sheet.height, read.height); ++y) {
    const uint32_t n = std::min(sheet.width, read.width);
    std::copy(read.Pixel(0, y), read.Pixel(0, y) + 3 * n, sheet.Pixel(0, y));
  }
  return qv::pagecmp::ScaleBox(sheet, width, height);
}

inline void ToGrey(PageImage& image) {
  for (size_t i = 0; i + 2 < image.bgr.size(); i += 3) {
    const int grey = (5 * image.bgr[i + 2] + 9 * image.bgr[i + 1] + 2 * image.bgr[i]) >> 4;
    image.bgr[i] = image.bgr[i + 1] = image.bgr[i + 2] = static_cast<uint8_t>(grey);
  }
}

inline bool Ink(const PageImage& image, uint32_t x, uint32_t y) {
  const uint8_t* p = image.Pixel(x, y);
  return p[0] < 160 || p[1] < 160 || p[2] < 160;
}

// The part of a picture inside a box.
inline PageImage Crop(const PageImage& image, const qv::pagecmp::Box& b) {
  PageImage out;
  out.width = b.right - b.left;
  out.height = b.bottom - b.top;
  out.bgr.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (uint32_t y = 0; y < out.height; ++y) {
    const uint8_t* from = image.Pixel(b.left, b.top + y);
    std::copy(from, from + 3 * out.width, out.Pixel(0, y));
  }
  return out;
}

// The box of the reference's ink inside `area`, widened by a few pixels.
inline qv::pagecmp::Box InkBox(const PageImage& image, const qv::pagecmp::Box& area) {
  qv::pagecmp::Box box{area.right, area.bottom, area.left, area.top};
  for (uint32_t y = area.top; y < area.bottom; ++y) {
    for (uint32_t x = area.left; x < area.right; ++x) {
      if (!Ink(image, x, y)) continue;
      box.left = std::min(box.left, x), box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1), box.bottom = std::max(box.bottom, y + 1);
    }
  }
  if (box.right <= box.left) return area;
  constexpr uint32_t kMargin = 4;
  box.left = std::max(area.left, box.left - std::min(box.left, kMargin));
  box.top = std::max(area.top, box.top - std::min(box.top, kMargin));
  box.right = std::min(area.right, box.right + kMargin);
  box.bottom = std::min(area.bottom, box.bottom + kMargin);
  return box;
}

// The share of cells of `cell` x `cell` pixels inside `area` whose mean colours differ by more
// than `tolerance` in a channel: a measure that a halftone's dots and a stretched picture's
// placement within a pixel or two do not move.
inline double CellShare(const PageImage& a, const PageImage& b, const qv::pagecmp::Box& area, uint32_t cell = 6,
                        int tolerance = 48) {
  uint64_t cells = 0, differing = 0;
  for (uint32_t y0 = area.top; y0 + cell <= area.bottom; y0 += cell) {
    for (uint32_t x0 = area.left; x0 + cell <= area.right; x0 += cell) {
      int sa[3] = {0, 0, 0}, sb[3] = {0, 0, 0};
      for (uint32_t y = y0; y < y0 + cell; ++y) {
        for (uint32_t x = x0; x < x0 + cell; ++x) {
          for (int c = 0; c < 3; ++c) sa[c] += a.Pixel(x, y)[c], sb[c] += b.Pixel(x, y)[c];
        }
      }
      const int n = static_cast<int>(cell * cell);
      bool differs = false;
      for (int c = 0; c < 3; ++c) differs = differs || std::abs(sa[c] - sb[c]) > tolerance * n;
      ++cells;
      differing += differs ? 1 : 0;
    }
  }
  return cells != 0 ? static_cast<double>(differing) / static_cast<double>(cells) : 0.0;
}

class Pcl5Reader : public ::testing::TestWithParam<const char*>, protected PdlRoad {
 protected:
  void SetUp() override {
    if (!qv::pdl::test::HaveGpcl6()) GTEST_SKIP() << "no PCL interpreter at " << qv::pdl::test::Gpcl6Path();
    MakeRoad("qv-pcl5reader", QV_DRIVER_DIR, {std::string(GetParam()) + ".so"});
    ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, std::string("--module ") + GetParam() + ".DLL"));
  }
  void TearDown() override { RemoveRoad(); }
  bool Monochrome() const { return std::string(GetParam()) == "QW5E31RT"; }

  // Prints the document (text of a description) and has the reference and the reader draw it;
  // the pages come back at the comparison's resolution, the reader's set on the reference's.
  void PrintAndRead(const std::string& description, int pages, std::vector<PageImage>& references,
                    std::vector<PageImage>& printed, int compareDpi = kCompareDpi) {
    {
      std::ofstream(dir_ + "/doc.qvd", std::ios::binary) << description;
    }
    const std::string doc = "'" + dir_ + "/doc.qvd'";
    ASSERT_EQ(RunTool(QV_QVPRINT, "--layout 600 -o '" + dir_ + "/out.pcl' " + doc, "print.txt"), 0) << Read("print.txt");
    ASSERT_EQ(RunTool(QV_QVPRINT, "--reference '" + dir_ + "/ref.png' --dpi " + std::to_string(compareDpi) + " --layout 600 " + doc,
                      "ref.txt"),
              0)
        << Read("ref.txt");
    {
      std::ofstream(dir_ + "/in.pcl", std::ios::binary) << qv::pdl::test::WithoutBraxolBlocks(Read("out.pcl"));
    }
    const std::string read = "'" + qv::pdl::test::Gpcl6Path() + "' -dNOPAUSE -dBATCH -sDEVICE=png16m -r" +
                             std::to_string(kReadDpi) + " -o '" + dir_ + "/read-%d.png' '" + dir_ + "/in.pcl' >'" + dir_ +
                             "/read.txt' 2>&1";
    ASSERT_EQ(std::system(read.c_str()), 0) << Read("read.txt");
    const std::string messages = Read("read.txt");
    EXPECT_EQ(messages.find("rror"), std::string::npos) << messages;
    for (int i = 1; i <= pages; ++i) {
      std::string error;
      PageImage reference, page;
      ASSERT_TRUE(qv::pagecmp::ReadPageImage(dir_ + "/ref-" + std::to_string(i) + ".png", reference, error)) << error;
      ASSERT_TRUE(qv::pagecmp::ReadPageImage(dir_ + "/read-" + std::to_string(i) + ".png", page, error)) << error;
      page = ToComparison(page, reference.width, reference.height, static_cast<uint32_t>(kReadDpi / compareDpi));
      if (Monochrome()) ToGrey(reference), ToGrey(page);
      references.push_back(std::move(reference));
      printed.push_back(std::move(page));
    }
    std::ifstream more(dir_ + "/read-" + std::to_string(pages + 1) + ".png");
    EXPECT_FALSE(more.good()) << "the reader made more pages than the document has";
  }
};

}  // namespace pcl5reader
