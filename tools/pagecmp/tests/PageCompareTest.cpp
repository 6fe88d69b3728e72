#include <gtest/gtest.h>

#include <string>

#include "Document.h"
#include "PageCompare.h"
#include "PageImage.h"
#include "Reference.h"

namespace qv::pagecmp {
namespace {

// A page drawn by the platform GDI from a description (150 dpi: a 1000 x 1000 page is 591
// pixels square).
PageImage Render(const std::string& text, int dpi = 150) {
  qv::host::Document doc;
  qv::host::ParseError perr;
  EXPECT_TRUE(qv::host::ParseDocument(text, doc, perr)) << perr.Message();
  PageImage out;
  std::string error;
  qv::host::ReferenceOptions opt{dpi, QV_SAMPLES_DIR, "test"};
  EXPECT_TRUE(qv::host::RenderReference(
      doc, opt,
      [&](int, const qv::host::PageBitmap& b, std::string&) {
        out.width = b.width;
        out.height = b.height;
        out.bgr.resize(std::size_t(b.width) * b.height * 3);
        for (std::uint32_t y = 0; y < b.height; ++y)
          std::copy_n(b.bits + y * b.stride, std::size_t(b.width) * 3, &out.bgr[std::size_t(y) * b.width * 3]);
        return true;
      },
      error))
      << error;
  return out;
}

struct Page {
  int dx = 0;                           // everything moved right by this many pixels
  bool secondLine = true;
  const char* colour = "#0000FF";       // of the filled rectangle
  bool image = true;
};

std::string Describe(const Page& p) {
  auto at = [&](int v) { return std::to_string(v + p.dx); };
  std::string s = "page 1000 1000\nfont \"DejaVu Sans\" 24 #000000\n";
  s += "text " + at(40) + " 60 \"Heading line of the page\"\n";
  if (p.secondLine) s += "text " + at(40) + " 130 \"A second line of text\"\n";
  s += std::string("brush solid ") + p.colour + "\nfillrect " + at(300) + " 200 " + at(450) + " 300\n";
  if (p.image) s += "image rgb24.png " + at(60) + " 300 " + at(220) + " 380\n";
  return s;
}

TEST(PageCompare, FindsWhatDiffersAndWhere) {
  struct Case {
    const char* why;
    Page b;
    bool same;
    Box inside;  // the largest area lies inside this box ...
    Box covers;  // ... and covers this one
  };
  const Case cases[] = {
      {"equal pages", {}, true, {}, {}},
      {"one pixel to the right: edges one pixel off", {1}, true, {}, {}},
      {"the second line of text missing", {0, false}, false, {35, 105, 330, 140}, {45, 115, 275, 129}},
      {"the rectangle red, not blue", {0, true, "#FF0000"}, false, {299, 199, 451, 301}, {300, 200, 450, 300}},
      {"the picture missing", {0, true, "#0000FF", false}, false, {59, 299, 221, 381}, {62, 302, 218, 378}},
  };
  const PageImage a = Render(Describe({}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Comparison r;
    std::string error;
    ASSERT_TRUE(Compare(a, Render(Describe(c.b)), {}, r, nullptr, error)) << error;
    EXPECT_TRUE(r.scaled.empty());
    if (c.same) {
      EXPECT_EQ(r.differing, 0u);
      EXPECT_FALSE(r.largest);
      continue;
    }
    ASSERT_TRUE(r.largest);
    const Box& b = *r.largest;
    EXPECT_GT(r.Share(), 0.0);
    EXPECT_TRUE(b.left >= c.inside.left && b.top >= c.inside.top && b.right <= c.inside.right && b.bottom <= c.inside.bottom)
        << b.left << "," << b.top << "-" << b.right << "," << b.bottom;
    EXPECT_TRUE(b.left <= c.covers.left && b.top <= c.covers.top && b.right >= c.covers.right && b.bottom >= c.covers.bottom)
        << b.left << "," << b.top << "-" << b.right << "," << b.bottom;
  }
}

// Stripes of two colours, `width` pixels each, across (vertical stripes) or down, over the box.
void Stripes(PageImage& p, const Box& box, std::uint32_t width, bool down, const std::uint8_t first[3],
             const std::uint8_t second[3]) {
  for (std::uint32_t y = box.top; y < box.bottom; ++y)
    for (std::uint32_t x = box.left; x < box.right; ++x)
      std::copy_n(((down ? y : x) / width) % 2 ? second : first, 3, p.Pixel(x, y));
}

// A halftone as PCL5e's reading gives it: each pixel the mean of 16 printer dots, each dot set
// with the chance of the grey's darkness (a stochastic screen), so the greys of neighbouring
// pixels scatter by some 30 levels either way; then blurred over 3 x 3, as the reading and its
// reference both are.
void Halftoned(PageImage& p, const Box& box, unsigned seed) {
  std::uint32_t state = seed;
  auto next = [&] { return (state = state * 1103515245u + 12345u) >> 8 & 0xFFFF; };
  PageImage copy = p;
  for (std::uint32_t y = box.top; y < box.bottom; ++y)
    for (std::uint32_t x = box.left; x < box.right; ++x) {
      std::uint8_t* px = copy.Pixel(x, y);
      for (int c = 0; c < 3; ++c) {
        int dots = 0;
        for (int i = 0; i < 16; ++i) dots += int(next() % 255) >= px[c];
        px[c] = static_cast<std::uint8_t>(255 - dots * 255 / 16);
      }
    }
  for (std::uint32_t y = box.top; y < box.bottom; ++y)
    for (std::uint32_t x = box.left; x < box.right; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0, n = 0;
        for (std::uint32_t yy = y - 1; yy <= y + 1; ++yy)
          for (std::uint32_t xx = x - 1; xx <= x + 1; ++xx) sum += copy.Pixel(xx, yy)[c], ++n;
        p.Pixel(x, y)[c] = static_cast<std::uint8_t>((sum + n / 2) / n);
      }
}

void Blurred(PageImage& p, const Box& box) {
  const PageImage copy = p;
  for (std::uint32_t y = box.top; y < box.bottom; ++y)
    for (std::uint32_t x = box.left; x < box.right; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (std::uint32_t yy = y - 1; yy <= y + 1; ++yy)
          for (std::uint32_t xx = x - 1; xx <= x + 1; ++xx) sum += copy.Pixel(xx, yy)[c];
        p.Pixel(x, y)[c] = static_cast<std::uint8_t>((sum + 4) / 9);
      }
}

// The local figure: the share of differing pixels in the worst 30-pixel square. A lost letter
// is a few hundredths of a percent of a page and a third of its square; two colours exchanged
// in stripes of two or more pixels pass the whole page's figure (each colour is found beside
// it) but not the square's (every edge between them runs the other way); a page one pixel off,
// drawn a pixel bolder or a grey read through a halftone's grain stays low.
TEST(PageCompare, WorstSquareSeesWhatTheWholePageHides) {
  const std::string text = "page 1000 1000\nfont \"DejaVu Sans\" 40 #000000\n";
  const std::string line = "text 40 60 \"Heading line\"\ntext 40 140 \"Second line WR\"\n";
  const std::string grey = "brush solid #A0A0A0\nfillrect 40 400 500 560\ntext 60 420 \"On grey\"\n";
  const PageImage a = Render(text + line + grey);
  const std::uint8_t red[3] = {20, 20, 200}, blue[3] = {200, 20, 20};  // BGR
  const Box across{300, 250, 420, 310}, down{440, 250, 560, 310};
  PageImage striped = a;
  Stripes(striped, across, 2, false, red, blue);
  Stripes(striped, down, 3, true, red, blue);
  const Box greyBox{26, 239, 293, 329};  // the grey rectangle at 150 dpi, text and edges inside it
  struct Case {
    const char* why;
    PageImage b;
    PageImage a;
    double wholeBelow;   // the whole page's share stays below this ...
    double squareAbove;  // ... and the worst square's lies above this
    double squareBelow;  // and below this
  };
  PageImage lostLetter = Render(text + "text 40 60 \"Heading line\"\ntext 40 140 \"Second line W\"\n" + grey);
  PageImage lostLine = Render(text + "text 40 60 \"Heading line\"\n" + grey);
  PageImage moved = a;  // a pixel to the right and a pixel down
  for (std::uint32_t y = 1; y < a.height; ++y) std::copy_n(a.Pixel(0, y - 1), std::size_t(a.width - 1) * 3, moved.Pixel(1, y));
  PageImage swapAcross = striped, swapDown = striped, stripesMoved = striped;
  Stripes(swapAcross, across, 2, false, blue, red);
  Stripes(swapDown, down, 3, true, blue, red);
  Stripes(stripesMoved, across, 2, false, red, blue);
  for (std::uint32_t y = across.top; y < across.bottom; ++y)  // one pixel to the right
    for (std::uint32_t x = across.left + 1; x < across.right; ++x)
      std::copy_n(((x - 1) / 2) % 2 ? blue : red, 3, stripesMoved.Pixel(x, y));
  PageImage bolder = a;  // each glyph a pixel wider to the right, as another rasterizer may draw it
  for (std::uint32_t y = 0; y < 130; ++y)
    for (std::uint32_t x = a.width - 1; x > 0; --x)
      if (a.Pixel(x - 1, y)[0] < 128) std::copy_n(a.Pixel(x - 1, y), 3, bolder.Pixel(x, y));
  PageImage halftoned = moved, blurredA = a;  // and a pixel off
  Halftoned(halftoned, greyBox, 7);
  Blurred(blurredA, greyBox);
  const Case cases[] = {
      {"the same page", a, a, 1e-9, -1, 1e-9},
      {"the last letter of a line lost", lostLetter, a, 0.001, 0.2, 1},
      {"a line of text lost", lostLine, a, 0.01, 0.3, 1},
      {"stripes two pixels wide across, their colours exchanged", swapAcross, striped, 0.001, 0.9, 1.01},
      {"stripes three pixels wide down, their colours exchanged", swapDown, striped, 0.01, 0.6, 1.01},
      {"everything a pixel to the right and a pixel down", moved, a, 1e-9, -1, 0.02},
      {"stripes a pixel to the right", stripesMoved, striped, 1e-9, -1, 0.02},
      {"every glyph a pixel bolder", bolder, a, 0.001, -1, 0.02},
      {"the grey and its text read through a halftone a pixel off, against the blurred reference", halftoned, blurredA,
       0.001, -1, 0.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Comparison r;
    std::string error;
    ASSERT_TRUE(Compare(c.a, c.b, {}, r, nullptr, error)) << error;
    EXPECT_LT(r.Share(), c.wholeBelow);
    EXPECT_GT(r.SquareShare(), c.squareAbove) << r.squareDiffering << " at " << r.square.left << "," << r.square.top;
    EXPECT_LT(r.SquareShare(), c.squareBelow) << r.squareDiffering << " at " << r.square.left << "," << r.square.top;
    EXPECT_EQ(r.square.right - r.square.left, 30u);
    EXPECT_EQ(r.square.bottom - r.square.top, 30u);
  }
}

// With `ink`, the square counts lost ink, not lost colour: one-dot lines that a reading draws a
// quarter as dark as the reference's pixel-wide ones are there, blurred or not; a lost word is
// lost either way.
TEST(PageCompare, InkCountsWhatIsGoneNotHowDark) {
  std::string head = "page 1000 1000\npen 1 #000000\n";  // one-pixel lines some 4 pixels apart
  for (int y = 300; y <= 370; y += 7) head += "line 40 " + std::to_string(y) + " 560 " + std::to_string(y) + "\n";
  head += "font \"DejaVu Sans\" 40 #000000\n";
  const PageImage a = Render(head + "text 40 60 \"Heading line\"\n");
  PageImage lighter = a;  // the lines at a quarter of their darkness
  for (std::uint32_t y = 0; y < a.height; ++y)
    for (std::uint32_t x = 0; x < a.width; ++x)
      if (y > 150 && lighter.Pixel(x, y)[0] < 128) std::fill_n(lighter.Pixel(x, y), 3, std::uint8_t(255 - 255 / 4));
  const PageImage lost = Render(head);
  PageImage blurredA = a, blurredLighter = lighter;
  Blurred(blurredA, {1, 1, a.width - 1, a.height - 1});
  Blurred(blurredLighter, {1, 1, a.width - 1, a.height - 1});
  struct Case {
    const char* why;
    const PageImage& a;
    const PageImage& b;
    bool ink;
    bool lost;  // the worst square above 10 %, else below 2 %
  };
  const Case cases[] = {
      {"lines a quarter as dark, by colour", a, lighter, false, true},
      {"lines a quarter as dark, by ink", a, lighter, true, false},
      {"lines a quarter as dark, both blurred, by ink", blurredA, blurredLighter, true, false},
      {"the heading lost, by colour", a, lost, false, true},
      {"the heading lost, by ink", a, lost, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CompareOptions opt;
    opt.ink = c.ink;
    Comparison r;
    std::string error;
    ASSERT_TRUE(Compare(c.a, c.b, opt, r, nullptr, error)) << error;
    if (c.lost) EXPECT_GT(r.SquareShare(), 0.1);
    else EXPECT_LT(r.SquareShare(), 0.02);
  }
}

TEST(PageCompare, AntiAliasedEdgesAreTheSame) {
  PageImage a = Render("page 1000 1000\nbrush solid #000000\nfillrect 100 100 300 300\n");
  PageImage b = a;
  // A soft edge: the rectangle's outer ring of pixels half grey.
  for (std::uint32_t i = 100; i < 300; ++i)
    for (auto [x, y] : {std::pair{i, 100u}, {i, 299u}, {100u, i}, {299u, i}})
      std::fill_n(b.Pixel(x, y), 3, std::uint8_t(128));
  Comparison r;
  std::string error;
  ASSERT_TRUE(Compare(a, b, {}, r, nullptr, error)) << error;
  EXPECT_EQ(r.differing, 0u);
}

TEST(PageCompare, DifferentSizesAreScaledOrRefused) {
  // The same shapes at 150 and 300 dpi: the second page's coordinates are doubled.
  const PageImage a = Render("page 1000 1000\nbrush solid #C00000\nfillrect 100 100 300 250\nimage pal8.png 320 100 480 260\n");
  const PageImage b = Render("page 1000 1000\nbrush solid #C00000\nfillrect 200 200 600 500\nimage pal8.png 640 200 960 520\n", 300);
  Comparison r;
  std::string error;
  ASSERT_TRUE(Compare(a, b, {}, r, nullptr, error)) << error;
  EXPECT_EQ(r.scaled, "A scaled from 591 x 591 to 1181 x 1181 (box filter)");
  EXPECT_LT(r.Share(), 0.001);
  // The larger one first: the same, the other way round.
  ASSERT_TRUE(Compare(b, a, {}, r, nullptr, error)) << error;
  EXPECT_EQ(r.scaled, "B scaled from 591 x 591 to 1181 x 1181 (box filter)");
  // Another shape is another page.
  const PageImage tall = Render("page 1000 1400\n");
  EXPECT_FALSE(Compare(a, tall, {}, r, nullptr, error));
  EXPECT_NE(error.find("differ in shape (591 x 591 and 591 x 827)"), std::string::npos) << error;
}

// A reader that rounds the paper's size to pixels another way makes a page a row or a column
// short (A4 at 150 dpi: 1754 rows or 1753): the same page, not a smaller one. Its thin lines and
// text are where they were; scaled, they would move and blur into grey.
TEST(PageCompare, PagesOneRoundingApartAreComparedAsTheyLie) {
  const PageImage full = Render("page 1000 1000\npen 1 #000000\nline 20 500 560 500\nline 20 540 560 560\n"
                                "font \"DejaVu Sans\" 24 #000000\ntext 40 580 \"Small print near the foot\"\n");
  ASSERT_EQ(full.height, 591u);
  PageImage shorter = full;  // the last row and column cut off: they are white paper
  shorter.width = full.width - 1;
  shorter.height = full.height - 2;
  shorter.bgr.clear();
  for (std::uint32_t y = 0; y < shorter.height; ++y)
    shorter.bgr.insert(shorter.bgr.end(), full.Pixel(0, y), full.Pixel(0, y) + std::size_t(shorter.width) * 3);
  Comparison r;
  std::string error;
  for (const bool shorterFirst : {false, true}) {
    SCOPED_TRACE(shorterFirst ? "the shorter page as A" : "the shorter page as B");
    ASSERT_TRUE(Compare(shorterFirst ? shorter : full, shorterFirst ? full : shorter, {}, r, nullptr, error)) << error;
    EXPECT_EQ(r.differing, 0u);
    EXPECT_EQ(r.total, std::uint64_t(full.width) * full.height);
    EXPECT_NE(r.scaled.find("not scaled"), std::string::npos) << r.scaled;
  }
  // Drawn one pixel lower as well: still the same page, an edge one pixel off.
  const PageImage lower = Render("page 1000 1000\npen 1 #000000\nline 20 501 560 501\nline 20 541 560 561\n"
                                 "font \"DejaVu Sans\" 24 #000000\ntext 40 581 \"Small print near the foot\"\n");
  ASSERT_TRUE(Compare(shorter, lower, {}, r, nullptr, error)) << error;
  EXPECT_LT(r.Share(), 0.0005);
  // A line that is missing is missed.
  const PageImage missing = Render("page 1000 1000\npen 1 #000000\nline 20 540 560 560\n"
                                   "font \"DejaVu Sans\" 24 #000000\ntext 40 580 \"Small print near the foot\"\n");
  ASSERT_TRUE(Compare(shorter, missing, {}, r, nullptr, error)) << error;
  EXPECT_GE(r.differing, 300u);
}

TEST(PageCompare, DiffPictureIsRedOverFaintA) {
  const PageImage a = Render("page 1000 1000\nbrush solid #000000\nfillrect 100 100 200 200\n");
  const PageImage b = Render("page 1000 1000\nbrush solid #000000\nfillrect 100 100 200 150\n");
  Comparison r;
  PageImage diff;
  std::string error;
  ASSERT_TRUE(Compare(a, b, {}, r, &diff, error)) << error;
  const std::uint8_t* red = diff.Pixel(150, 180);
  EXPECT_EQ((std::vector<int>{red[0], red[1], red[2]}), (std::vector<int>{0, 0, 255}));  // BGR
  const std::uint8_t* faint = diff.Pixel(150, 120);  // black in both: a light grey
  EXPECT_EQ(faint[0], 255 - 255 / 4);
  const std::uint8_t* paper = diff.Pixel(10, 10);
  EXPECT_EQ(paper[0], 255);
}

TEST(PageImage, NetpbmFlavoursReadAlike) {
  // A 2 x 2 picture: black, white / white, black; and its colour and 16-bit forms.
  struct Case {
    std::string data;
    std::uint8_t expected[4][3];  // BGR of the four pixels
  };
  const std::string raw6 = std::string("P6\n2 2\n255\n") + std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x10\x20\x30", 12);
  const Case cases[] = {
      {"P1\n# plain bitmap\n2 2\n1 0\n0 1\n", {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}}},
      {"P1 2 2 1001", {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}}},
      {"P2\n2 2\n15\n0 15 15 0\n", {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}}},
      {"P3\n2 2\n255\n255 0 0  0 255 0  0 0 255  16 32 48\n", {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {48, 32, 16}}},
      {std::string("P4\n2 2\n\x80\x40", 9), {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}}},
      {std::string("P5\n2 2\n255\n\x00\xFF\xFF\x00", 15), {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}}},
      {raw6, {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {48, 32, 16}}},
      {std::string("P5\n2 2\n65535\n\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 22), {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    PageImage img;
    std::string error;
    ASSERT_TRUE(ParseNetpbm({c.data.begin(), c.data.end()}, "t", img, error)) << c.data << ": " << error;
    ASSERT_EQ(img.width, 2u);
    ASSERT_EQ(img.height, 2u);
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(img.bgr[i * 3 + k], c.expected[i][k]) << c.data << " pixel " << i;
  }
  for (const std::string bad : {"P7\n2 2\n", "P6\n2 2\n255\n\x01\x02", "P2\n2 2\n15\n0 16 0 0\n", "P5\n0 2\n255\n",
                                "P3\n2\n", "P2\n99999 99999\n255\n"}) {
    PageImage img;
    std::string error;
    EXPECT_FALSE(ParseNetpbm({bad.begin(), bad.end()}, "bad.pgm", img, error)) << bad;
    EXPECT_EQ(error.rfind("bad.pgm: ", 0), 0u) << error;
  }
}

}  // namespace
}  // namespace qv::pagecmp
