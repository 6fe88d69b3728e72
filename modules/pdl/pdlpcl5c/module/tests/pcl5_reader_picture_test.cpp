// Pictures, picture brushes and hatches printed as PCL5c and PCL5e and read by an independent
// PCL interpreter, set beside the reference page cell by cell (means of 6 x 6 pixels at 150 dpi,
// so that halftone dots and a pixel of placement do not count): a picture that begins left of
// or above the page prints only its part on the page, brushes too large for one printer
// pattern fill every shape, and hatches paint their background over colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pcl5_reader_fixture.h"

namespace {

using namespace pcl5reader;

// A box of the page given in 600-dpi device pixels, at the comparison's resolution.
qv::pagecmp::Box At(int left, int top, int right, int bottom) {
  const auto f = static_cast<uint32_t>(kFactor);
  return {static_cast<uint32_t>(left) / f, static_cast<uint32_t>(top) / f, static_cast<uint32_t>(right) / f,
          static_cast<uint32_t>(bottom) / f};
}

// The part of a Letter page the printer can mark: its logical page, 8 inches wide from the
// device pixels' origin.
qv::pagecmp::Box LogicalPage(const PageImage& page) { return {0, 0, std::min<uint32_t>(page.width, 8 * kCompareDpi), page.height}; }

std::string Samples(const char* file) { return std::string("\"") + QV_SAMPLES_DIR + "/" + file + "\""; }
std::string Corpus(const char* file) { return std::string("\"") + QV_CORPUS_DIR + "/" + file + "\""; }

class Pcl5PictureReader : public Pcl5Reader {};

struct BoxCase {
  const char* what;
  qv::pagecmp::Box box;
};

// Each box's cells against the reference's; the page's too. The boxes of shapes hold their
// edges, where an outline or a hatch line a pixel away counts: their limits are higher.
void ExpectBoxes(const PageImage& printed, const PageImage& reference, const std::vector<BoxCase>& boxes, double limit,
                 double pageLimit) {
  for (const BoxCase& b : boxes) {
    const double share = CellShare(printed, reference, b.box);
    std::printf("%s: %.4f of the cells differ\n", b.what, share);
    EXPECT_LE(share, limit) << b.what;
  }
  const double page = CellShare(printed, reference, LogicalPage(reference));
  std::printf("the page: %.4f of the cells differ\n", page);
  EXPECT_LE(page, pageLimit);
}

// Over a tinted page: pictures stretched past the left and the top edge, mirrored, through
// SRCAND, as JPEG, at their own size, and one wholly above the page, which must leave the tint
// beneath it (it was moved onto the page and printed over it); and JPEGs past the top edge,
// and past the left and the top, through clip paths that reach past the edges too, whose rows
// in black and white began above the page and went out moved down or not at all.
TEST_P(Pcl5PictureReader, PicturesPastTheEdgesPrintOnlyTheirPartOnThePage) {
  const std::string d = "document \"edges\"\npage letter portrait\npen null\nbrush solid #C8E0FF\nrectangle 0 0 5100 6600\n"
                        "image " + Samples("rgb24.png") + " -400 1000 400 1600\n"
                        "image " + Samples("rgb24.png") + " 1000 -3000 3000 -100\n"
                        "image " + Samples("rgb24.png") + " 1600 -300 2400 300\n"
                        "image " + Samples("pal8.png") + " -300 2000 500 1400\n"
                        "image " + Samples("rgb24.png") + " 3800 -500 3000 500\n"
                        "image " + Samples("rgb24.png") + " -200 3800 600 4200 rop 0x8888\n"
                        "jpeg " + Samples("photo.jpg") + " -300 3000 500 3400\n"
                        "image " + Samples("pal4.png") + " -8 4600\n"
                        "beginpath\nmoveto 4700 -1500\nlineto 3900 1200\nlineto 4700 1200\nclose\nendpath\nclip path\n"
                        "jpeg " + Samples("photo.jpg") + " 3900 -600 4700 1200\n"
                        "beginpath\nmoveto -800 -800\nlineto 900 -100\nlineto 200 900\nclose\nendpath\nclip path\n"
                        "jpeg " + Samples("photo.jpg") + " -300 -400 900 900\nclip none\n";
  std::vector<PageImage> references, printed;
  PrintAndRead(d, 1, references, printed);
  if (HasFatalFailure()) return;
  ExpectBoxes(printed[0], references[0],
              {{"beneath the picture above the page", At(1000, 0, 3000, 2900)},
               {"the part of a stretched picture past the left edge", At(0, 1000, 400, 1600)},
               {"the part of a stretched picture past the top edge", At(1600, 0, 2400, 300)},
               {"a picture mirrored in y past the left edge", At(0, 1400, 500, 2000)},
               {"a picture mirrored in x past the top edge", At(3000, 0, 3800, 500)},
               {"SRCAND past the left edge", At(0, 3800, 600, 4200)},
               {"JPEG past the left edge", At(0, 3000, 500, 3400)},
               {"JPEG past the top edge through a clip path past it", At(3900, 0, 4700, 1200)},
               {"JPEG past the left and top edges through a clip path past them", At(0, 0, 900, 900)}},
              0.02, 0.01);
}

// Brushes of 200 x 200 pixels at 24 bits (400 x 400 cells at 300 dpi, more than a pattern
// command holds) through fillrect, paint, rectangle, ellipse, fill and stroke and fill, and
// paint under a clip of two rectangles; and a fillrect of the brush OR the page (0xFAFA) over
// white paper and a black bar, which must leave the paper white and put the brush on the bar
// (its tiles went as plain copies and covered the bar).
TEST_P(Pcl5PictureReader, LargePictureBrushesFillEveryShape) {
  const std::string d = "document \"brushes\"\npage letter portrait\npen 3 solid #000000\nbrush image " + Corpus("tiles24.png") +
                        "\nfillrect 300 400 1400 1800\nclip rect 1600 400 2700 1800\npaint\nclip none\n"
                        "rectangle 2900 400 4000 1800\nellipse 300 2200 1400 3600\n"
                        "beginpath\nmoveto 1600 3600\nlineto 2150 2200\nlineto 2700 3600\nclose\nendpath\nfill\n"
                        "beginpath\nmoveto 2900 3600\nlineto 3450 2200\nlineto 4000 3600\nclose\nendpath\nstrokefill\n"
                        "clip rect 300 4000 1400 4500 300 4800 1400 5300\npaint\nclip none\n"
                        "brush solid #000000\nfillrect 1600 5800 4000 6000\nbrush image " + Corpus("tiles24.png") +
                        "\nfillrect 1600 4000 4000 6300 rop 0xFAFA\n";
  std::vector<PageImage> references, printed;
  PrintAndRead(d, 1, references, printed);
  if (HasFatalFailure()) return;
  ExpectBoxes(printed[0], references[0],
              {{"fillrect", At(300, 400, 1400, 1800)},
               {"paint", At(1600, 400, 2700, 1800)},
               {"rectangle", At(2900, 400, 4000, 1800)},
               {"ellipse", At(300, 2200, 1400, 3600)},
               {"fill", At(1600, 2200, 2700, 3600)},
               {"strokefill", At(2900, 2200, 4000, 3600)},
               {"paint under two rectangles, the gap between them white", At(300, 4000, 1400, 5300)},
               {"the brush OR the page: the paper stays white", At(1600, 4000, 4000, 5800)},
               {"the brush OR the page: the bar takes the brush", At(1600, 5800, 4000, 6000)}},
              0.06, 0.02);
}

// Hatches over coloured areas: GDI paints the hatch's background white in every fill call.
// The printer's hatch lines are thinner than the reference's (one dot at 600 dpi against one
// pixel at 150), which moves a cell's mean a little; a hatch over its colour moves it far.
TEST_P(Pcl5PictureReader, HatchesPaintTheirBackgroundOverColour) {
  const std::string d = "document \"hatches\"\npage letter portrait\npen null\nbrush solid #E0A020\n"
                        "rectangle 200 200 4700 3800\npen 3 solid #000000\nbrush hatch cross #0000C0\n"
                        "rectangle 400 400 1400 1600\nellipse 1600 400 2600 1600\n"
                        "beginpath\nmoveto 2800 1600\nlineto 3300 400\nlineto 3800 1600\nclose\nendpath\nfill\n"
                        "brush hatch fdiagonal #000000\n"
                        "beginpath\nmoveto 400 3400\nlineto 900 2000\nlineto 1400 3400\nclose\nendpath\nstrokefill\n"
                        "fillrect 1600 2000 2600 3400\n";
  std::vector<PageImage> references, printed;
  PrintAndRead(d, 1, references, printed);
  if (HasFatalFailure()) return;
  ExpectBoxes(printed[0], references[0],
              {{"rectangle", At(400, 400, 1400, 1600)},
               {"ellipse", At(1600, 400, 2600, 1600)},
               {"fill", At(2800, 400, 3800, 1600)},
               {"strokefill", At(400, 2000, 1400, 3400)},
               {"fillrect", At(1600, 2000, 2600, 3400)}},
              0.15, 0.02);
}

INSTANTIATE_TEST_SUITE_P(, Pcl5PictureReader, ::testing::Values("QW5C31RT", "QW5E31RT"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
