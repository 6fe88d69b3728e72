// Text printed as PCL5c and PCL5e and drawn by an independent PCL interpreter (GhostPCL's gpcl6,
// at 600 dpi and box-filtered to 150 dpi), set beside the page the platform's GDI draws straight
// from the document: turned text of every weight reads as the reference reads, text through a
// clip path stays inside the path, downloaded fonts print at their own size, and shapes print
// down to the sheet's foot. Skipped when gpcl6 is not there.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "pcl5_reader_fixture.h"
#include "two_up_sheet.h"

namespace {

using namespace pcl5reader;

// The share allowed in a turned line's own box. Measured (gpcl6 9.x, FreeType glyphs): turned
// lines whose glyphs turn 0.03 % to 3.9 % (DejaVu Sans 180 degrees: the glyphs' thin strokes a
// pixel apart); lines of upright glyphs 5.8 % (30 degrees) to 25 % (90 degrees).
constexpr double kLineLimit = 0.045;

// ---- turned text ----

struct TurnCase {
  int tenths;  // the escapement
  int column, row;
};

// Each line starts at the middle of its own cell of 2200 x 2000 device pixels (600 dpi) on a
// Letter page, so that it stays in the cell whichever way it turns.
constexpr TurnCase kTurns[] = {{0, 0, 0}, {300, 1, 0}, {900, 0, 1}, {1800, 1, 1}, {2700, 0, 2}, {3300, 1, 2}};
constexpr int kCellWidth = 2200, kCellHeight = 2000, kCellLeft = 350, kCellTop = 300;

std::string TurnedPage(const char* face, int weight) {
  std::string d = "page letter portrait\n";
  for (const TurnCase& t : kTurns) {
    const int x = kCellLeft + kCellWidth * t.column + kCellWidth / 2, y = kCellTop + kCellHeight * t.row + kCellHeight / 2;
    d += "font \"" + std::string(face) + "\" 100 " + std::to_string(weight) + " #000000 escapement=" +
         std::to_string(t.tenths) + "\n";
    d += "text " + std::to_string(x) + " " + std::to_string(y) + " \"Turned " + std::to_string(t.tenths / 10) + " Rgjy\"\n";
  }
  return d;
}

TEST_P(Pcl5Reader, TurnedTextTurnsEveryGlyph) {
  struct Face {
    const char* face;
    int weight;
  };
  const Face faces[] = {{"DejaVu Sans", 400}, {"DejaVu Sans", 700}, {"Liberation Serif", 400}, {"DejaVu Sans Mono", 700}};
  std::string description = "document \"turned text\"\n";
  for (const Face& f : faces) description += TurnedPage(f.face, f.weight);
  std::vector<PageImage> references, printed;
  PrintAndRead(description, static_cast<int>(std::size(faces)), references, printed);
  if (HasFatalFailure()) return;
  for (size_t page = 0; page < printed.size(); ++page) {
    for (const TurnCase& t : kTurns) {
      SCOPED_TRACE(std::string(faces[page].face) + " " + std::to_string(faces[page].weight) + " at " +
                   std::to_string(t.tenths / 10) + " degrees");
      const uint32_t s = kCompareDpi, r = 600;
      const qv::pagecmp::Box cell{(kCellLeft + kCellWidth * t.column) * s / r, (kCellTop + kCellHeight * t.row) * s / r,
                                  (kCellLeft + kCellWidth * (t.column + 1)) * s / r,
                                  (kCellTop + kCellHeight * (t.row + 1)) * s / r};
      // The line's own box: a page of white around it would hide any fault in it.
      const qv::pagecmp::Box box = InkBox(references[page], cell);
      qv::pagecmp::Comparison cmp;
      std::string error;
      ASSERT_TRUE(qv::pagecmp::Compare(Crop(printed[page], box), Crop(references[page], box), {}, cmp, nullptr, error)) << error;
      std::printf("%s %s %d at %d degrees: share %.4f in the line's box\n", GetParam(), faces[page].face, faces[page].weight,
                  t.tenths / 10, cmp.Share());
      EXPECT_LE(cmp.Share(), kLineLimit) << cmp.differing << " of " << cmp.total << " pixels differ";
    }
    qv::pagecmp::Comparison whole;
    std::string error;
    ASSERT_TRUE(qv::pagecmp::Compare(printed[page], references[page], {}, whole, nullptr, error)) << error;
    EXPECT_LE(whole.Share(), kPcl5Limit) << faces[page].face << " " << faces[page].weight;
  }
}

// ---- text through a clip path ----

// A five-pointed star drawn as one figure (its edges cross: under the alternate rule its
// middle is outside), in 600-dpi device pixels.
struct Star {
  double x[5], y[5];
};

Star StarAt(double cx, double cy, double radius) {
  Star s{};
  for (int i = 0; i < 5; ++i) {
    const double a = (-90 + 144 * i) * 3.14159265358979323846 / 180;
    s.x[i] = cx + radius * std::cos(a), s.y[i] = cy + radius * std::sin(a);
  }
  return s;
}

// Crossings of the star's edges by a ray to the right of (x, y): their count and winding.
void Crossings(const Star& s, double x, double y, int& count, int& winding) {
  count = winding = 0;
  for (int i = 0; i < 5; ++i) {
    const double x0 = s.x[i], y0 = s.y[i], x1 = s.x[(i + 1) % 5], y1 = s.y[(i + 1) % 5];
    if ((y0 <= y) == (y1 <= y)) continue;
    const double cx = x0 + (y - y0) * (x1 - x0) / (y1 - y0);
    if (cx <= x) continue;
    ++count;
    winding += y1 > y0 ? 1 : -1;
  }
}

double EdgeDistance(const Star& s, double x, double y) {
  double best = 1e300;
  for (int i = 0; i < 5; ++i) {
    const double x0 = s.x[i], y0 = s.y[i], dx = s.x[(i + 1) % 5] - x0, dy = s.y[(i + 1) % 5] - y0;
    const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    best = std::min(best, std::hypot(x - x0 - t * dx, y - y0 - t * dy));
  }
  return best;
}

TEST_P(Pcl5Reader, TextThroughAClipPathStaysInThePath) {
  struct ClipCase {
    const char* mode;
    bool alternate;
    Star star;
  };
  const ClipCase cases[] = {{"alternate", true, StarAt(1400, 1900, 1100)}, {"winding", false, StarAt(3700, 4700, 1100)}};
  std::string d = "document \"text through a star\"\npage letter portrait\n";
  for (const ClipCase& c : cases) {
    d += std::string("fillmode ") + c.mode + "\nbeginpath\n";
    for (int i = 0; i < 5; ++i) {
      d += std::string(i == 0 ? "moveto " : "lineto ") + std::to_string(std::lround(c.star.x[i])) + " " +
           std::to_string(std::lround(c.star.y[i])) + "\n";
    }
    d += "close\nendpath\nclip path\n";
    const long top = std::lround(c.star.y[0]), left = std::lround(c.star.x[0]) - 1200;
    // Lines of text across the whole star and past it on both sides, regular and bold.
    for (int line = 0; line < 9; ++line) {
      d += std::string("font \"DejaVu Sans\" 200 ") + (line % 2 != 0 ? "700" : "400") + " #000000\n";
      d += "text " + std::to_string(left) + " " + std::to_string(top + 150 + 230 * line) + " \"WMWMWMWMWMWMWM\"\n";
    }
    d += "clip none\n";
  }
  std::vector<PageImage> references, printed;
  PrintAndRead(d, 1, references, printed);
  if (HasFatalFailure()) return;
  const PageImage& page = printed[0];
  const double scale = 600.0 / kCompareDpi;
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " fill mode");
    uint64_t outside = 0, inside = 0;
    for (uint32_t y = 0; y < page.height; ++y) {
      for (uint32_t x = 0; x < page.width; ++x) {
        if (!Ink(page, x, y)) continue;
        // The pixel's middle in device pixels; within two pixels of an edge it may lie either side.
        const double dx = (x + 0.5) * scale, dy = (y + 0.5) * scale;
        if (EdgeDistance(c.star, dx, dy) < 2 * scale) continue;
        int count = 0, winding = 0;
        Crossings(c.star, dx, dy, count, winding);
        const bool in = c.alternate ? count % 2 == 1 : winding != 0;
        const bool near = dx > c.star.x[0] - 1300 && dx < c.star.x[0] + 1300 && dy > c.star.y[0] - 100 &&
                          dy < c.star.y[0] + 2300;
        if (!near) continue;
        (in ? inside : outside) += 1;
      }
    }
    EXPECT_EQ(outside, 0u) << "ink outside the star (" << inside << " pixels inside)";
    EXPECT_GT(inside, 0u);
    // Inside, the text is the reference's.
    const uint32_t x0 = static_cast<uint32_t>((c.star.x[0] - 1100) / scale), y0 = static_cast<uint32_t>(c.star.y[0] / scale);
    const qv::pagecmp::Box box{x0, y0, x0 + static_cast<uint32_t>(2200 / scale), y0 + static_cast<uint32_t>(2000 / scale)};
    qv::pagecmp::Comparison cmp;
    std::string error;
    ASSERT_TRUE(qv::pagecmp::Compare(Crop(page, box), Crop(references[0], box), {}, cmp, nullptr, error)) << error;
    EXPECT_LE(cmp.Share(), kPcl5Limit) << cmp.differing << " of " << cmp.total << " pixels differ";
  }
}

// ---- downloaded fonts at their own size ----

// Lines of DejaVu Sans whose sizes lie far from a whole point (38, 46 and 54 pixels at 600 dpi are
// 4.56, 5.52 and 6.48 points), regular and bold, 300 pixels apart on an A5 page. A downloaded TrueType font is
// scaled by the printer to the height it is selected with: the lines must be as tall as the
// reference's. Measured (gpcl6 9.x): 0.0 % apart; selected at the whole point nearest, 6.7 % to
// 10.8 % apart.
TEST_P(Pcl5Reader, DownloadedFontsPrintAtTheirOwnSize) {
  const int sizes[] = {38, 46, 54};
  std::string d = "document \"sizes\"\npage A5 portrait\n";
  int y = 400;
  for (const int px : sizes) {
    for (const int weight : {400, 700}) {
      d += "font \"DejaVu Sans\" " + std::to_string(px) + " " + std::to_string(weight) + " #000000\n";
      d += "text 400 " + std::to_string(y) + " \"Hlgjy Hlgjy Hlgjy\"\n";
      y += 300;
    }
  }
  std::vector<PageImage> references, printed;
  PrintAndRead(d, 1, references, printed, kReadDpi);
  if (HasFatalFailure()) return;
  // The height of the ink of the line whose baseline is at `baseline`.
  const auto lineHeight = [](const PageImage& page, int baseline) {
    const uint32_t top = static_cast<uint32_t>(baseline - 200), bottom = std::min<uint32_t>(page.height, baseline + 100);
    uint32_t first = bottom, last = 0;
    for (uint32_t row = top; row < bottom; ++row) {
      for (uint32_t x = 300; x < std::min<uint32_t>(page.width, 1800); ++x) {
        if (!Ink(page, x, row)) continue;
        first = std::min(first, row), last = row;
        break;
      }
    }
    return first <= last ? static_cast<double>(last - first + 1) : 0.0;
  };
  y = 400;
  for (const int px : sizes) {
    for (const int weight : {400, 700}) {
      SCOPED_TRACE(std::to_string(px) + " pixels, weight " + std::to_string(weight));
      const double want = lineHeight(references[0], y), got = lineHeight(printed[0], y);
      ASSERT_GT(want, 0);
      EXPECT_LE(std::fabs(got - want) / want, 0.04) << got << " pixels tall, the reference " << want;
      y += 300;
    }
  }
}

// ---- shapes at the sheet's foot ----

// A rectangle and a triangle filled down to a sixth of an inch above the foot of a Letter sheet
// (6600 pixels at 600 dpi), below the printable area's length from the top: HP-GL/2 draws them
// only when its picture frame reaches there.
TEST_P(Pcl5Reader, ShapesPrintDownToTheSheetsFoot) {
  const std::string d =
      "document \"foot\"\npage letter portrait\npen null\nbrush solid #000000\n"
      "rectangle 600 6200 2000 6490\nbeginpath\nmoveto 2600 6490\nlineto 3300 6200\nlineto 4000 6490\nclose\nendpath\n"
      "fill\n";
  std::vector<PageImage> references, printed;
  PrintAndRead(d, 1, references, printed);
  if (HasFatalFailure()) return;
  // The shapes' last 12 rows (150 dpi), each shape's ink against the reference's.
  const struct {
    const char* shape;
    uint32_t left, right;
  } shapes[] = {{"rectangle", 600 / kFactor, 2000 / kFactor}, {"triangle", 2600 / kFactor, 4000 / kFactor}};
  for (const auto& s : shapes) {
    uint64_t want = 0, got = 0;
    for (uint32_t row = 6440 / kFactor; row < 6488 / kFactor; ++row) {
      for (uint32_t x = s.left; x < s.right; ++x) {
        if (!Ink(references[0], x, row)) continue;
        ++want;
        if (Ink(printed[0], x, row)) ++got;
      }
    }
    ASSERT_GT(want, 0u) << s.shape;
    EXPECT_GE(static_cast<double>(got), 0.95 * static_cast<double>(want)) << s.shape << ": " << got << " of " << want;
  }
}

// A portrait and a landscape page two to a side: the landscape page's text, which was left out
// (its box cut to the portrait extents of the page's own orientation), prints turned with the
// page into its half, and the first page's bar ends at its paper's edge instead of running on
// into the second page's half.
TEST_P(Pcl5Reader, TwoPagesOfBothOrientationsShareASheetEachInItsOwnHalf) {
  // The settings tool opens a printer whose settings hold the prologue module's section too.
  RemoveRoad();
  MakeRoad("qv-pcl5-2up", QV_DRIVER_DIR, {std::string(GetParam()) + ".so", "QWPE31RT.so"});
  ASSERT_TRUE(InstallPrinterWith(QV_QVPRINT, std::string("--module ") + GetParam() + ".DLL"));
  ASSERT_EQ(RunTool(QV_JWPDCTL, "'QW 7655C MFP' set 20 2 0 0 save", "set.txt"), 0) << Read("set.txt");
  {
    std::ofstream(dir_ + "/doc.qvd", std::ios::binary) << qv::pdl::test::kTwoUpDocument;
  }
  ASSERT_EQ(RunTool(QV_QVPRINT, "--layout 600 -o '" + dir_ + "/out.pcl' '" + dir_ + "/doc.qvd'", "print.txt"), 0)
      << Read("print.txt");
  {
    std::ofstream(dir_ + "/in.pcl", std::ios::binary) << qv::pdl::test::WithoutBraxolBlocks(Read("out.pcl"));
  }
  qv::pdl::test::ExpectEachPageInItsHalf(dir_, dir_ + "/in.pcl");
}

INSTANTIATE_TEST_SUITE_P(, Pcl5Reader, ::testing::Values("QW5C31RT", "QW5E31RT"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
