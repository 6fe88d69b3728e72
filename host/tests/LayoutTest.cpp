// A document laid out for 600 dpi drawn at 150 dpi: what scales and what stays device pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Document.h"
#include "Layout.h"
#include "Reference.h"

namespace qv::host {
namespace {

Document Parse(const std::string& text) {
  Document doc;
  ParseError err;
  EXPECT_TRUE(ParseDocument(text, doc, err)) << err.Message();
  return doc;
}

TEST(Layout, CoordinatesAndLogicalLengthsScale) {
  const Document doc = LayOut(Parse("page A4 landscape\n"
                                    "pen 8 dash #000000\n"
                                    "line 0 0 401 -3\n"
                                    "pen 1 #000000\n"
                                    "rectangle 100 200 302 398\n"
                                    "font \"DejaVu Sans\" 96 #000000\n"
                                    "text 10 20 \"ab\" advances 40 42\n"
                                    "pen 2 user=20,10 #000000\n"
                                    "polyline 0 0 4 4 8 0\n"
                                    "clip rect 0 0 400 400\n"
                                    "image rgb24.png 100 100\n"
                                    "image rgb24.png 0 0 -40 20\n"),
                              600, 150, QV_SAMPLES_DIR);
  ASSERT_EQ(doc.pages.size(), 1u);
  const Page& page = doc.pages[0];
  EXPECT_EQ(page.width, 2100) << "paper stays in tenths of a millimetre";
  EXPECT_EQ(page.orientation, Orientation::Landscape);
  ASSERT_EQ(page.commands.size(), 6u);
  const Command& line = page.commands[0];
  // 401 / 4 = 100.25 and -3 / 4 = -0.75: to the nearest pixel.
  EXPECT_EQ(line.points[1].x, 100);
  EXPECT_EQ(line.points[1].y, -1);
  EXPECT_EQ(line.state->pen.width, 2) << "a geometric pen's width is a logical length";
  const Command& rect = page.commands[1];
  EXPECT_EQ(rect.state->pen.width, 1) << "a cosmetic pen stays one pixel";
  // 302 / 4 = 75.5 rounds up, 398 / 4 = 99.5 too: edges that meet still meet.
  EXPECT_EQ(rect.rect.left, 25);
  EXPECT_EQ(rect.rect.top, 50);
  EXPECT_EQ(rect.rect.right, 76);
  EXPECT_EQ(rect.rect.bottom, 100);
  const Command& text = page.commands[2];
  EXPECT_EQ(text.state->font.size, 24);
  EXPECT_EQ(text.points[0].x, 3);
  EXPECT_EQ(text.points[0].y, 5);
  EXPECT_EQ(text.More().advances, (std::vector<std::int32_t>{10, 11}));
  const Command& poly = page.commands[3];
  EXPECT_EQ(poly.state->pen.width, 2) << "a thin geometric pen stays geometric";
  // 20 and 10 at a quarter are 5 and 2.5 pixels: 80 and 40 sixteenths.
  EXPECT_EQ(poly.state->pen.dashes, (std::vector<std::uint32_t>{80, 40})) << "its dashes are logical lengths";
  EXPECT_EQ(poly.state->pen.dashUnit, 16u);
  // rgb24.png is 32 x 16: at its own size it covers 8 x 4 pixels, handed on as a stretch.
  const Command& own = page.commands[4];
  EXPECT_TRUE(own.More().stretch);
  EXPECT_EQ(own.rect.left, 25);
  EXPECT_EQ(own.rect.top, 25);
  EXPECT_EQ(own.rect.right, 33);
  EXPECT_EQ(own.rect.bottom, 29);
  ASSERT_NE(own.state->clip, nullptr);
  ASSERT_EQ(own.state->clip->rects.size(), 1u);
  EXPECT_EQ(own.state->clip->rects[0].right, 100);
  const Command& mirrored = page.commands[5];
  EXPECT_EQ(mirrored.rect.right, -10) << "a mirrored destination stays mirrored";
  EXPECT_EQ(mirrored.state, own.state) << "commands that shared a state still share one";
}

// A box a pixel or two across at 600 dpi prints there (a wide pen strokes a one-pixel-high
// rectangle as a band), so at 150 dpi it keeps a pixel each way instead of rounding to nothing.
TEST(Layout, ThinBoxesStayOpen) {
  const Document doc = LayOut(Parse("page A4\n"
                                    "pen 28 solid #000000\n"
                                    "rectangle 6906 2420 10432 2421\n"
                                    "fillrect 10 10 11 200\n"
                                    "ellipse 100 100 101 102\n"
                                    "image rgb24.png 0 0 -2 20\n"),
                              600, 150, QV_SAMPLES_DIR);
  ASSERT_EQ(doc.pages.size(), 1u);
  const auto& cmds = doc.pages[0].commands;
  ASSERT_EQ(cmds.size(), 4u);
  struct Want {
    std::int32_t l, t, r, b;
  };
  const Want want[] = {
      {1727, 605, 2608, 606},  // 605.25 rounds to 605: the band's row kept
      {3, 3, 4, 50},           // 2.5 and 2.75 both round to 3
      {25, 25, 26, 26},        // 25.25 and 25.5: the rounding upwards opens it already
      {0, 0, -1, 5},           // mirrored: -0.5 rounds to 0, kept one pixel to the left
  };
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    const Rect& r = cmds[i].rect;
    EXPECT_EQ((std::vector<std::int32_t>{r.left, r.top, r.right, r.bottom}),
              (std::vector<std::int32_t>{want[i].l, want[i].t, want[i].r, want[i].b}))
        << "command " << i;
  }
}

// A geometric pen's standard styles are lengths of its logical width, so they scale with it
// exactly, not from the width rounded to pixels (23 dots at 150 dpi: 5.75, not 6), and every
// length is kept to a sixteenth of a pixel: in whole pixels a pattern of many lengths, with no
// room to repeat in a pen's 16, ran up to half a pixel long or short every round (a 7-length
// pen on a poster tile: 15 pixels off after 80 rounds at 150 dpi).
TEST(Layout, GeometricDashesKeepTheirLengthAlongTheLine) {
  const struct {
    const char* pen;
    std::vector<std::uint32_t> dashes;  // sixteenths of a pixel
  } cases[] = {
      {"pen 23 dashdot flatcap #000000", {276, 92, 92, 92}},  // 17.25, 5.75 ...
      {"pen 8 dash #000000", {96, 32}},
      {"pen 6 dot #000000", {24, 24}},  // 1.5 each
      {"pen 4 dashdotdot #000000", {48, 16, 16, 16, 16, 16}},
      {"pen 2 user=7,3 #000000", {28, 16}},  // 1.75 and 0.75, raised to a pixel
      {"pen 60 user=24,80,96,4,4,20,80 #000000", {96, 320, 384, 16, 16, 80, 320}},  // 6, 20, 24, 1 ...
      {"pen 43 user=27,5 #000000", {108, 20}},  // 6.75 and 1.25
  };
  for (const auto& c : cases) {
    const Document doc = LayOut(Parse(std::string("page A4\n") + c.pen + "\nline 0 0 400 0\n"), 600, 150, QV_SAMPLES_DIR);
    const Pen& pen = doc.pages.at(0).commands.at(0).state->pen;
    EXPECT_EQ(pen.style, PenStyle::User) << c.pen;
    EXPECT_EQ(pen.dashes, c.dashes) << c.pen;
    EXPECT_EQ(pen.dashUnit, 16u) << c.pen;
  }
  // Not scaled, a pen keeps its own lengths in pixels.
  const Document same = LayOut(Parse("page A4\npen 8 user=30,10 #000000\nline 0 0 400 0\n"), 600, 600, QV_SAMPLES_DIR);
  EXPECT_EQ(same.pages.at(0).commands.at(0).state->pen.dashes, (std::vector<std::uint32_t>{30, 10}));
  EXPECT_EQ(same.pages.at(0).commands.at(0).state->pen.dashUnit, 1u);
  EXPECT_EQ(PixelDashes({2.5, 2.5}), (std::vector<std::uint32_t>{3, 2})) << "a whole period stays one pattern";
  const auto tiny = PixelDashes({0.2, 0.2});
  EXPECT_TRUE(!tiny.empty() && std::all_of(tiny.begin(), tiny.end(), [](std::uint32_t d) { return d >= 1; }))
      << "every length at least a pixel";
}

TEST(Layout, DevicePixelsStay) {
  const std::string text = "page A4\nbrush hatch cross #FF0000\nfillrect 0 0 80 80\njpeg photo.jpg 0 0 64 32\n";
  const Document same = LayOut(Parse(text), 600, 600, QV_SAMPLES_DIR);
  ASSERT_EQ(same.pages.size(), 1u);
  EXPECT_EQ(same.pages[0].commands[1].rect.right, 64) << "the same resolution changes nothing";
  const Document small = LayOut(Parse(text), 600, 300, QV_SAMPLES_DIR);
  EXPECT_EQ(small.pages[0].commands[0].state->brush.kind, BrushKind::Hatch) << "hatches stay device patterns";
  EXPECT_EQ(small.pages[0].commands[1].rect.right, 32);
  // An image that cannot be read is left as it is, for the drawing to report.
  const Document missing = LayOut(Parse("page A4\nimage no-such.png 40 40\n"), 600, 300, QV_SAMPLES_DIR);
  EXPECT_FALSE(missing.pages[0].commands[0].More().stretch);
  EXPECT_EQ(missing.pages[0].commands[0].rect.left, 20);
}

// Given advances are places on the layout's page: each glyph goes where its place scales to, so
// that the advances' rounding does not add up along the run.
TEST(Layout, GivenAdvancesKeepTheirPlaces) {
  const Document doc = LayOut(Parse("page A4\n"
                                    "font \"DejaVu Sans\" 48 #000000\n"
                                    "text 0 0 \"abcd\" advances 50 50 50 50\n"
                                    "text 0 100 \"abc\" advances 6 -2 6\n"),
                              600, 150, QV_SAMPLES_DIR);
  ASSERT_EQ(doc.pages[0].commands.size(), 2u);
  // 12.5, 25, 37.5 and 50 pixels from the start: not four times 13.
  EXPECT_EQ(doc.pages[0].commands[0].More().advances, (std::vector<std::int32_t>{13, 12, 13, 12}));
  // 1.5, 1 and 2.5 from the start.
  EXPECT_EQ(doc.pages[0].commands[1].More().advances, (std::vector<std::int32_t>{2, -1, 2}));
}

// A pair of surrogates is one glyph: the second half adds nothing to the run, and the glyphs
// after it stand where they would after any other glyph.
TEST(Layout, SurrogatePairsAreOneGlyph) {
  const Document doc = LayOut(Parse("page A4\n"
                                    "font \"DejaVu Sans Mono\" 48 #000000\n"
                                    "text 0 0 \"a\xF0\x9D\x90\x80" "b\"\n"
                                    "text 0 100 \"aXb\"\n"),
                              600, 150, QV_SAMPLES_DIR);
  ASSERT_EQ(doc.pages[0].commands.size(), 2u);
  const std::vector<std::int32_t>& paired = doc.pages[0].commands[0].More().advances;
  const std::vector<std::int32_t>& plain = doc.pages[0].commands[1].More().advances;
  ASSERT_EQ(paired.size(), 4u);
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(paired[0], plain[0]);
  EXPECT_EQ(paired[2], 0);
  EXPECT_GT(paired[1], 0);
}

// The right-most column of a page with a dark pixel; -1 on a blank page.
int InkRight(const PageBitmap& b) {
  int right = -1;
  for (std::uint32_t y = 0; y < b.height; ++y) {
    const std::uint8_t* row = b.bits + y * b.stride;
    for (std::uint32_t x = b.width; x-- > static_cast<std::uint32_t>(right + 1);) {
      if (row[3 * x] < 128 && row[3 * x + 1] < 128 && row[3 * x + 2] < 128) {
        right = static_cast<int>(x);
        break;
      }
    }
  }
  return right;
}

int InkRightOf(const std::string& text, int dpi, int layoutDpi) {
  ReferenceOptions opt;
  opt.dpi = dpi;
  opt.layoutDpi = layoutDpi;
  opt.documentDir = QV_SAMPLES_DIR;
  int right = -2;
  std::string error;
  EXPECT_TRUE(RenderReference(
      Parse(text), opt,
      [&](int, const PageBitmap& b, std::string&) {
        right = InkRight(b);
        return true;
      },
      error))
      << error;
  return right;
}

// A line laid out for 600 dpi and drawn at 150 ends where the 600-dpi page has it end, whatever
// size the device's font rounds to: its glyphs stand where the layout put them.
TEST(Layout, TextEndsWhereItsPageHasIt) {
  const char* const lines[] = {
      "font \"DejaVu Serif\" 50 #000000\n"
      "text 300 600 \"Line 10 of page 1: the quick brown fox jumps over the lazy dog, again and again.\"\n",
      "font \"DejaVu Sans\" 38 700 #000000\n"
      "text 300 600 \"Weight 700: a line of bold text, bolder than the face draws it.\"\n",
      "font \"Liberation Serif\" 66 400 italic #000000\n"
      "text 100 600 \"Sphinx of black quartz, judge my vow; pack my box with five dozen jugs.\"\n",
      "font \"DejaVu Sans Mono\" 42 #000000\n"
      "text 300 600 \"Mono 42: 0123456789 ()[]{} 0123456789 ()[]{} ...\"\n",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const std::string doc = std::string("page 2100 400\n") + line;
    const int onItsPage = InkRightOf(doc, 600, 0);
    const int drawn = InkRightOf(doc, 150, 600);
    ASSERT_GT(onItsPage, 0);
    EXPECT_NEAR(drawn + 1, (onItsPage + 1) / 4.0, 1.5);
  }
}

}  // namespace
}  // namespace qv::host
