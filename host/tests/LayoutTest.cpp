// A document laid out for 600 dpi drawn at 150 dpi: what scales and what stays device pixels.
#include <gtest/gtest.h>

#include <string>

#include "Document.h"
#include "Layout.h"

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
  EXPECT_EQ(poly.state->pen.dashes, (std::vector<std::uint32_t>{5, 3})) << "its dashes are logical lengths";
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

}  // namespace
}  // namespace qv::host
