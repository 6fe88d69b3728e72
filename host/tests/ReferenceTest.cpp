#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Document.h"
#include "HostTestFixture.h"
#include "Install.h"
#include "Png.h"
#include "Reference.h"
#include "model_record.h"

namespace qv::host {
namespace {

// FNV-1a over the pixel rows (without their padding) in 64-bit words, the row's last
// bytes in one more.
std::uint64_t Sum(const PageBitmap& b) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  const std::size_t bytes = std::size_t(b.width) * 3;
  for (std::uint32_t y = 0; y < b.height; ++y) {
    const std::uint8_t* row = b.bits + y * b.stride;
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
      std::uint64_t v;
      std::memcpy(&v, row + i, 8);
      h = (h ^ v) * 0x100000001b3ull;
    }
    std::uint64_t v = 0;
    std::memcpy(&v, row + i, bytes - i);
    h = (h ^ v) * 0x100000001b3ull;
  }
  return h;
}

Document Load(const std::string& file) {
  std::ifstream in(std::string(QV_SAMPLES_DIR "/") + file, std::ios::binary);
  Document doc;
  ParseError err;
  EXPECT_TRUE(ParseDocument(in, doc, err)) << file << ": " << err.Message();
  return doc;
}

struct Sample {
  const char* file;
  int page;  // 1-based
  std::uint64_t sum;
};

void PrintTo(const Sample& s, std::ostream* os) { *os << s.file << " page " << s.page; }

// The sample pages at 600 dpi, one test each. The sums were taken from these pages after
// they were looked at; they hold the glyphs of FreeType with the DejaVu and Liberation fonts
// and libjpeg-turbo's decoder as Debian ships them. A changed sum means the platform's drawing
// changed: look at the pages (qvprint --reference OUT.png --dpi 600 data/samples/FILE) and
// take the new sum from this test's message.
class ReferencePagesFreeType : public ::testing::TestWithParam<Sample> {};

TEST_P(ReferencePagesFreeType, PageKeepsItsPixels) {
  const Sample& s = GetParam();
  Document doc = Load(s.file);
  ASSERT_LE(s.page, static_cast<int>(doc.pages.size()));
  doc.pages = {doc.pages[s.page - 1]};
  std::uint64_t sum = 0;
  std::string error;
  ReferenceOptions opt{600, QV_SAMPLES_DIR, s.file};
  ASSERT_TRUE(RenderReference(
      doc, opt,
      [&](int, const PageBitmap& b, std::string&) {
        std::uint32_t w = 0, h = 0;
        ReferencePageSize(doc.pages[0], 600, w, h);
        EXPECT_EQ(b.width, w);
        EXPECT_EQ(b.height, h);
        sum = Sum(b);
        return true;
      },
      error))
      << error;
  EXPECT_EQ(sum, s.sum) << s.file << " page " << s.page << ": 0x" << std::hex << sum << "ull";
}

const Sample kSamples[] = {
    {"sample.qvd", 1, 0xe5f661cd1f0d7790ull},
    {"sample.qvd", 2, 0x2ba856cee81b518bull},
    {"text.qvd", 1, 0xb7042ca587e83bb8ull},
    {"lines.qvd", 1, 0xa3309a89bc9772a6ull},
    {"fills.qvd", 1, 0xfadcd90153be28bull},
    {"clips.qvd", 1, 0xc662616a175c5a4full},
    {"images.qvd", 1, 0x60ca3b33bbdadc49ull},
    {"rops.qvd", 1, 0xc7a5c9c9a27b50bbull},
    {"jpeg.qvd", 1, 0xf28c21a2d2d37e4bull},
    {"pages.qvd", 1, 0x2f4dc2b522a3fcfdull},
    {"pages.qvd", 2, 0xe115ac4e4dd6603cull},
    {"pages.qvd", 3, 0xca8192fc6ac316c4ull},
    {"pages.qvd", 4, 0xeda9f26bb360ade3ull},
};
INSTANTIATE_TEST_SUITE_P(Samples, ReferencePagesFreeType, ::testing::ValuesIn(kSamples), [](const auto& info) {
  return std::filesystem::path(info.param.file).stem().string() + "_" + std::to_string(info.param.page);
});

// A page laid out at 600 dpi and drawn at 150 shows its glyphs as their outlines at the
// printer's size, not fitted to the coarser grid: DejaVu Sans Mono's "2" of 944 pixels is 236
// pixels at 150 dpi, where the face's hinting widens it from 17.5-122.0 pixels right of its
// origin (its outline, as FreeType gives it unhinted) to 18-130.2. The ink's box, in pixels
// from the glyph's origin, upright and turned a quarter.
TEST(Reference, TextDrawnCoarserKeepsItsOutlinesFreeType) {
  const struct {
    const char* font;
    int left, top, right, bottom;  // the ink's box from the origin (right and bottom excluded)
  } cases[] = {
      {"font \"DejaVu Sans Mono\" 944 #000000", 17, -176, 122, 0},
      {"font \"DejaVu Sans Mono\" 944 #000000 escapement=900", -176, -122, 0, -17},
  };
  for (const auto& c : cases) {
    Document doc;
    ParseError err;
    ASSERT_TRUE(ParseDocument(std::string("page 1000 1000\n") + c.font + "\ntext 1200 1200 \"2\"\n", doc, err))
        << err.Message();
    ReferenceOptions opt{150, QV_SAMPLES_DIR, "test"};
    opt.layoutDpi = 600;
    int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
    std::string error;
    ASSERT_TRUE(RenderReference(
        doc, opt,
        [&](int, const PageBitmap& b, std::string&) {
          for (std::uint32_t y = 0; y < b.height; ++y)
            for (std::uint32_t x = 0; x < b.width; ++x)
              if (b.bits[y * b.stride + 3 * x] < 128) {
                left = std::min(left, int(x)), right = std::max(right, int(x) + 1);
                top = std::min(top, int(y)), bottom = std::max(bottom, int(y) + 1);
              }
          return true;
        },
        error))
        << error;
    const int o = 1200 / 4;  // the origin at 150 dpi
    EXPECT_NEAR(left - o, c.left, 1) << c.font;
    EXPECT_NEAR(top - o, c.top, 1) << c.font;
    EXPECT_NEAR(right - o, c.right, 1) << c.font;
    EXPECT_NEAR(bottom - o, c.bottom, 1) << c.font;
  }
}

TEST(Reference, PageSizesAndFileNames) {
  struct Case {
    std::int32_t w, h;
    Orientation o;
    int dpi;
    std::uint32_t pw, ph;
  };
  const Case cases[] = {
      {2100, 2970, Orientation::Portrait, 600, 4961, 7016},   // A4: 210 mm = 4960.6 pixels
      {2100, 2970, Orientation::Landscape, 600, 7016, 4961},
      {2159, 2794, Orientation::Portrait, 300, 2550, 3300},   // letter: 8.5 x 11 in
      {2159, 2794, Orientation::Landscape, 72, 792, 612},
  };
  for (const Case& c : cases) {
    Page p;
    p.width = c.w;
    p.height = c.h;
    p.orientation = c.o;
    std::uint32_t w = 0, h = 0;
    ReferencePageSize(p, c.dpi, w, h);
    EXPECT_EQ(w, c.pw) << c.w << " " << c.dpi;
    EXPECT_EQ(h, c.ph) << c.w << " " << c.dpi;
  }
  EXPECT_EQ(ReferencePageFile("out.png", 1), "out-1.png");
  EXPECT_EQ(ReferencePageFile("/a.b/out", 12), "/a.b/out-12");
  EXPECT_EQ(ReferencePageFile("dir/page.x.png", 2), "dir/page.x-2.png");
  EXPECT_EQ(ReferencePageFile(".hidden", 3), ".hidden-3");
  // Numbers as wide as the page count's, so that a listing is in page order.
  EXPECT_EQ(ReferencePageFile("out.png", 1, 9), "out-1.png");
  EXPECT_EQ(ReferencePageFile("out.png", 3, 12), "out-03.png");
  EXPECT_EQ(ReferencePageFile("out.png", 12, 12), "out-12.png");
  EXPECT_EQ(ReferencePageFile("out.png", 7, 100), "out-007.png");
  EXPECT_EQ(ReferencePageFile("out", 1000, 1000), "out-1000");
}

// What the GDI draws for a few commands, pixel by pixel (150 dpi: a 1000 x 1000 page is 591
// pixels square).
TEST(Reference, DrawsWhatTheDescriptionSays) {
  Document doc;
  ParseError err;
  ASSERT_TRUE(ParseDocument("page 1000 1000\n"
                            "brush solid #FF0000\n"
                            "fillrect 10 10 20 20\n"
                            "image rgb24.png 100 10 68 26\n"   // mirrored in x: right < left
                            "clip rect 200 200 210 210\n"
                            "brush solid #0000FF\n"
                            "paint\n"
                            "clip none\n"
                            "brush solid #00FF00\n"
                            "fillrect 300 300 310 310\n"
                            "fillrect 300 300 305 310 rop 0x5555\n"  // DSTINVERT
                            "brush null\n"
                            "fillrect 400 400 410 410\n"
                            "fillrect 400 400 405 410 rop 0x5A5A\n"  // PATINVERT
                            "fillrect 300 320 305 330 rop 0x5555\n"
                            "paint\n",
                            doc, err))
      << err.Message();
  std::vector<std::uint8_t> px;
  std::size_t stride = 0;
  std::string error;
  ASSERT_TRUE(RenderReference(
      doc, ReferenceOptions{150, QV_SAMPLES_DIR, "test"},
      [&](int, const PageBitmap& b, std::string&) {
        px.assign(b.bits, b.bits + b.stride * b.height);
        stride = b.stride;
        return true;
      },
      error))
      << error;
  auto at = [&](int x, int y) {
    const std::uint8_t* p = &px[y * stride + 3 * x];
    return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];  // 0xRRGGBB
  };
  struct Case {
    int x, y;
    std::uint32_t rgb;
    const char* why;
  };
  const Case cases[] = {
      {15, 15, 0xFF0000, "solid fill"},
      {20, 15, 0xFFFFFF, "right edge excluded"},
      {5, 5, 0xFFFFFF, "white paper"},
      // rgb24.png: red = 8x, green = 16y, blue 128; mirrored, its column 0 lands on the right.
      {99, 10, 0x000080, "mirrored: the image's first column at the right"},
      {68, 10, 0xF80080, "mirrored: its last column at the left"},
      {205, 205, 0x0000FF, "paint inside the clip"},
      {215, 205, 0xFFFFFF, "nothing outside the clip"},
      {302, 305, 0xFF00FF, "green inverted"},
      {307, 305, 0x00FF00, "green"},
      {405, 405, 0xFFFFFF, "a null brush fills nothing"},
      {402, 405, 0xFFFFFF, "nor inverts under PATINVERT"},
      {100, 100, 0xFFFFFF, "nor paints"},
      {302, 325, 0x000000, "DSTINVERT reads no brush: it inverts under a null one"},
  };
  for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.rgb) << c.why;
}

// A page drawn in grey as a monochrome printer draws it: each colour becomes its grey
// (5 R + 9 G + 2 B) >> 4 before it is drawn, so a raster operation combines the greys, bit by
// bit, where a colour page greyed afterwards combined the colours. Each case lays its first
// colour (a solid fill) and then combines a brush or a picture with it; the levels were worked
// by hand from the grey rule and the operation's truth table.
TEST(Reference, GreyPagesCombineGreys) {
  struct Case {
    const char* under;  // the solid fill beneath
    const char* over;   // what is combined with it, at (10, y), y the case's row
    int x, y;           // the pixel looked at
    int grey;           // its grey-first level
    int afterwards;     // the grey of the colours combined
    const char* why;
  };
  const Case cases[] = {
      {"#FF0000", "brush solid #00FF00\nfillrect 10 10 30 20 rop 0x5A5A", 15, 15, 79 ^ 143, 223,
       "PATINVERT: red 79 XOR green 143, not the grey of yellow"},
      {"#FFC000", "brush solid #0000C0\nfillrect 10 30 30 40 rop 0xA0A0", 15, 35, 187 & 24, 0,
       "DPa: orange 187 AND dark blue 24, not the grey of black"},
      // rgb24.png's pixel (1, 1) is (8, 16, 128): grey 27.
      {"#FFC000", "image rgb24.png 10 50 42 66 rop 0x8888", 11, 51, 27 & 187, 2,
       "SRCAND: a 24-bit picture's pixel made grey before it is combined"},
      // pal4.png's pixel (1, 1) is palette entry 2, (34, 221, 106): grey 148.
      {"#FF0000", "image pal4.png 10 70 26 86 rop 0x6666", 11, 71, 148 ^ 79, 206,
       "SRCINVERT: a palette picture's entry made grey before it is combined"},
  };
  for (const Case& c : cases) {
    const int top = c.y - (c.y - 10) % 20;
    const std::string text = "page 1000 1000\nbrush solid " + std::string(c.under) + "\nfillrect 10 " + std::to_string(top) +
                             " 50 " + std::to_string(top + 16) + "\n" + c.over + "\n";
    Document doc;
    ParseError err;
    ASSERT_TRUE(ParseDocument(text, doc, err)) << err.Message();
    for (const bool grey : {true, false}) {
      ReferenceOptions opt{150, QV_SAMPLES_DIR, "test"};
      opt.grey = grey;
      std::uint8_t px[3] = {};
      std::string error;
      ASSERT_TRUE(RenderReference(
          doc, opt,
          [&](int, const PageBitmap& b, std::string&) {
            std::memcpy(px, b.bits + std::size_t(c.y) * b.stride + 3 * std::size_t(c.x), 3);
            return true;
          },
          error))
          << error;
      if (grey) {
        EXPECT_EQ(px[0], c.grey) << c.why;
        EXPECT_TRUE(px[0] == px[1] && px[1] == px[2]) << c.why << ": not grey";
      } else {
        EXPECT_EQ(GreyLevel(px[2], px[1], px[0]), c.afterwards) << c.why << ": the colour page";
      }
    }
  }
}

// Every colour a grey page is drawn with is its grey: pens, brushes, hatches, text, pictures of
// each depth and their palettes, JPEG data, pattern brushes. Where nothing combines with the
// page, the grey page is the colour page greyed, but for a level at the edges of text, where
// the grey of a blended colour and the blend of the greys round apart; where raster operations
// read the page, it is not.
TEST(Reference, GreyPagesAreDrawnInGreysAlone) {
  const struct {
    const char* file;
    bool combines;  // raster operations read the page
  } cases[] = {
      // Its one raster operation ANDs a picture with white paper, which greys alike either way.
      {"sample.qvd", false},
      {"text.qvd", false},
      {"lines.qvd", false},
      {"fills.qvd", false},
      {"clips.qvd", false},
      {"images.qvd", false},
      {"jpeg.qvd", false},
      {"rops.qvd", true},
  };
  for (const auto& c : cases) {
    const Document doc = Load(c.file);
    std::vector<std::vector<std::uint8_t>> colour;
    std::string error;
    ReferenceOptions opt{150, QV_SAMPLES_DIR, c.file};
    ASSERT_TRUE(RenderReference(
        doc, opt,
        [&](int, const PageBitmap& b, std::string&) {
          colour.emplace_back(b.bits, b.bits + b.stride * b.height);
          return true;
        },
        error))
        << error;
    opt.grey = true;
    std::size_t coloured = 0, apart = 0, combined = 0;
    ASSERT_TRUE(RenderReference(
        doc, opt,
        [&](int page, const PageBitmap& b, std::string&) {
          const std::vector<std::uint8_t>& was = colour[std::size_t(page) - 1];
          for (std::uint32_t y = 0; y < b.height; ++y) {
            for (std::uint32_t x = 0; x < b.width; ++x) {
              const std::size_t at = std::size_t(y) * b.stride + 3 * std::size_t(x);
              const std::uint8_t* p = b.bits + at;
              if (p[0] != p[1] || p[1] != p[2]) ++coloured;
              const int off = std::abs(int(p[0]) - int(GreyLevel(was[at + 2], was[at + 1], was[at])));
              if (off > 1) ++(c.combines ? combined : apart);
            }
          }
          return true;
        },
        error))
        << error;
    EXPECT_EQ(coloured, 0u) << c.file << ": pixels of colour on a grey page";
    EXPECT_EQ(apart, 0u) << c.file << ": pixels more than a level off the colour page greyed";
    if (c.combines) {
      EXPECT_GT(combined, 0u) << c.file << ": its raster operations combined the colours";
    }
  }
}

// A grey sheet draws its pages as grey pages and the text it carries besides them in its grey:
// red is 79. A poster tile's number covers what lies beneath it; the watermark, an overlay, is
// ANDed with it as the monochrome printer prints it: over the page's blue fill (31) it is
// 79 AND 31 = 15, over white paper 79.
TEST(Reference, GreySheetsCarryTheirTextInGrey) {
  Document doc;
  ParseError err;
  ASSERT_TRUE(ParseDocument("page 1000 1000\nbrush solid #0000FF\nfillrect 0 0 300 600\n", doc, err)) << err.Message();
  const struct {
    bool overlay;
    int overFill, besideFill;
  } cases[] = {{false, 79, 79}, {true, 79 & 31, 79}};
  for (const auto& c : cases) {
    SheetLayout layout;
    layout.dpi = 150;
    SheetPlan plan;
    plan.width = plan.height = 600;
    plan.printable = SIZE{600, 600};
    PlacedPage page;
    page.clip = RECT{0, 0, 600, 600};
    plan.items.emplace_back(page);
    SheetText text;
    text.face = u"DejaVu Sans";
    text.height = 200;
    text.weight = 900;
    text.colour = RGB(255, 0, 0);
    text.chars = {u'H', u'H'};
    text.places = {POINT{150, 400}, POINT{350, 400}};
    text.clip = RECT{0, 0, 600, 600};
    text.overlay = c.overlay;
    plan.items.emplace_back(text);
    layout.sheets.push_back(plan);
    ReferenceOptions opt{150, QV_SAMPLES_DIR, "test"};
    opt.grey = true;
    std::size_t coloured = 0;
    std::map<int, std::size_t> overFill, besideFill;  // the sheet's levels where the text is
    std::uint8_t fill = 0;
    std::string error;
    ASSERT_TRUE(RenderSheets(
        doc, layout, opt,
        [&](int, const PageBitmap& b, std::string&) {
          fill = b.bits[100 * b.stride + 3 * 100];
          for (std::uint32_t y = 300; y < 410; ++y) {
            for (std::uint32_t x = 0; x < b.width; ++x) {
              const std::uint8_t* p = b.bits + std::size_t(y) * b.stride + 3 * std::size_t(x);
              if (p[0] != p[1] || p[1] != p[2]) ++coloured;
              if (p[0] != 31 && p[0] != 255) ++(x < 300 ? overFill : besideFill)[p[0]];
            }
          }
          return true;
        },
        error))
        << error;
    const std::string what = c.overlay ? "the watermark" : "a tile's number";
    EXPECT_EQ(fill, 31) << what << ": the page's blue fill in its grey";
    EXPECT_EQ(coloured, 0u) << what << ": pixels of colour on a grey sheet";
    EXPECT_EQ(overFill.size(), 1u) << what << ": one level over the fill";
    EXPECT_GT(overFill[c.overFill], 0u) << what << ": over the fill";
    EXPECT_EQ(besideFill.size(), 1u) << what << ": one level beside the fill";
    EXPECT_GT(besideFill[c.besideFill], 0u) << what << ": beside the fill";
  }
}

// A rectangle and an ellipse are drawn as the figures the printer is handed for them, in the
// printer's own units, also on a coarser picture: GDI's own shapes would round the box to the
// picture's pixels and take one off its right and bottom (four printer dots at 150 dpi). Each
// case's command must draw the very pixels its figure drawn as a path does.
TEST(Reference, ShapesAreTheFiguresThePrinterIsHanded) {
  const struct {
    const char* shape;
    const char* figure;
    const char* why;
  } cases[] = {
      {"pen 362 dash #11ED03\nrectangle 3557 4485 3560 8354",
       "pen 362 dash #11ED03\nbeginpath\nmoveto 3557 4485\nlineto 3560 4485\nlineto 3560 8354\nlineto 3557 8354\nclose\n"
       "endpath\nstrokefill",
       "a box three dots wide: its two long sides' dashes, out of step, cover each other's gaps"},
      {"brush solid #31F282\npen 329 dash squarecap beveljoin #5F0A51\nellipse 4843 7333 7340 7829",
       "brush solid #31F282\npen 329 dash squarecap beveljoin #5F0A51\nbeginpath\nmoveto 7340 7581\n"
       "bezierto 7340 7444 6781 7333 6091 7333\nbezierto 5402 7333 4843 7444 4843 7581\n"
       "bezierto 4843 7717 5402 7829 6091 7829\nbezierto 6781 7829 7340 7717 7340 7581\nclose\nendpath\nstrokefill",
       "an ellipse's four Beziers from its rightmost point, up first: where its dashes end"},
      {"pen null\nbrush solid #FF0000\nrectangle 1001 1001 2003 2003",
       "pen null\nbrush solid #FF0000\nbeginpath\nmoveto 1001 1001\nlineto 2003 1001\nlineto 2003 2003\nlineto 1001 2003\n"
       "close\nendpath\nfill",
       "a filled box reaches its right and bottom edges"},
      {"pen 1 solid #000000\nbrush solid #FF0000\nrectangle 1001 1001 2003 2003",
       "pen 1 solid #000000\nbrush solid #FF0000\nbeginpath\nmoveto 1001 1001\nlineto 2003 1001\nlineto 2003 2003\n"
       "lineto 1001 2003\nclose\nendpath\nstrokefill",
       "a cosmetic outline on the box's own edges"},
  };
  auto draw = [](const std::string& body) {
    Document doc;
    ParseError err;
    EXPECT_TRUE(ParseDocument("page legal\n" + body + "\n", doc, err)) << err.Message();
    std::vector<std::uint8_t> px;
    std::string error;
    ReferenceOptions opt{150, QV_SAMPLES_DIR, "test"};
    opt.layoutDpi = 600;
    EXPECT_TRUE(RenderReference(
        doc, opt,
        [&](int, const PageBitmap& b, std::string&) {
          px.assign(b.bits, b.bits + b.stride * b.height);
          return true;
        },
        error))
        << error;
    return px;
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> shape = draw(c.shape), figure = draw(c.figure);
    ASSERT_EQ(shape.size(), figure.size()) << c.why;
    const auto ink = std::count_if(figure.begin(), figure.end(), [](std::uint8_t v) { return v != 0xFF; });
    EXPECT_GT(ink, 0) << c.why;
    EXPECT_TRUE(shape == figure) << c.why << ": " << std::mismatch(shape.begin(), shape.end(), figure.begin()).first - shape.begin();
  }
}

// A cosmetic pen's styles are style units of a 25th of an inch, as the printer steps them: the
// same length on the paper at every resolution (6 pixels a unit at 150 dpi, 24 at 600).
TEST(Reference, CosmeticStylesHaveOneLengthOnThePaper) {
  const struct {
    const char* pen;
    std::vector<int> runs;  // ink, gap, ink, gap in units
  } cases[] = {
      {"pen 1 dash #000000", {6, 2, 6, 2}},
      {"pen 0 dot #000000", {1, 1, 1, 1}},
      {"pen 1 dashdot #000000", {3, 2, 1, 2}},
      {"pen 1 dashdotdot #000000", {3, 1, 1, 1}},
      {"pen 1 user=4,1 #000000", {4, 1, 4, 1}},
  };
  for (const int dpi : {150, 600}) {
    const int unit = dpi / 25;
    for (const auto& c : cases) {
      Document doc;
      ParseError err;
      const std::string y = std::to_string(dpi / 10);
      ASSERT_TRUE(ParseDocument(std::string("page 1000 1000\n") + c.pen + "\nline 10 " + y + " " +
                                    std::to_string(10 + 40 * unit) + " " + y + "\n",
                                doc, err))
          << err.Message();
      std::vector<int> runs;
      std::string error;
      ASSERT_TRUE(RenderReference(
          doc, ReferenceOptions{dpi, QV_SAMPLES_DIR, "test"},
          [&](int, const PageBitmap& b, std::string&) {
            const std::uint8_t* row = b.bits + std::size_t(dpi / 10) * b.stride;
            bool ink = true;
            int run = 0;
            for (int x = 10; x < 10 + 40 * unit && runs.size() < c.runs.size(); ++x) {
              if ((row[3 * x] < 128) == ink) {
                ++run;
                continue;
              }
              runs.push_back(run);
              ink = !ink, run = 1;
            }
            return true;
          },
          error))
          << error;
      std::vector<int> expected;
      for (int u : c.runs) expected.push_back(u * unit);
      EXPECT_EQ(runs, expected) << c.pen << " at " << dpi << " dpi";
    }
  }
}

// A geometric pen's dashes, laid out at 600 dpi and drawn at 150, start where the pen's own
// lengths put them all along the line: made whole pixels of the coarser picture, a pattern of
// nine lengths (no room to repeat in a pen's 16) ran half a pixel long every round, 83.5 pixels
// drawn as 84, and its dashes lay 3 pixels late after six rounds. Flat caps: ink starts where a
// dash does. The lengths alternate ink and gap across rounds, the odd count turning the second
// round's first length into a gap, as GDI lays them.
TEST(Reference, ScaledGeometricDashesStartWhereThePensDo) {
  const std::vector<double> lengths{25, 81, 97, 5, 5, 21, 81, 9, 10};  // 600 dpi pixels
  std::string user;
  for (double d : lengths) user += (user.empty() ? "" : ",") + std::to_string(static_cast<int>(d));
  Document doc;
  ParseError err;
  ASSERT_TRUE(ParseDocument("page 1000 1000\npen 8 user=" + user + " flatcap #000000\nline 40 400 2240 400\n", doc, err))
      << err.Message();
  std::vector<int> starts;
  std::string error;
  ReferenceOptions opt{150, QV_SAMPLES_DIR, "test"};
  opt.layoutDpi = 600;
  ASSERT_TRUE(RenderReference(
      doc, opt,
      [&](int, const PageBitmap& b, std::string&) {
        const std::uint8_t* row = b.bits + std::size_t(100) * b.stride;
        bool ink = false;
        for (std::uint32_t x = 0; x < b.width; ++x) {
          const bool now = row[3 * x] < 128;
          if (now && !ink) starts.push_back(static_cast<int>(x));
          ink = now;
        }
        return true;
      },
      error))
      << error;
  // Where each dash of the pen starts, at 150 dpi, from 10 to the line's end at 560.
  std::vector<double> exact;
  double at = 10;
  for (std::size_t j = 0; at < 560; ++j) {
    if (j % 2 == 0) exact.push_back(at);
    at += lengths[j % lengths.size()] / 4;
  }
  ASSERT_EQ(starts.size(), exact.size());
  for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], exact[i], 1.0) << "dash " << i;
}

// A page is its paper as the printer prints it: a fill of the whole paper shows inside the
// printable area alone. The A4 record's corner 4.2 mm in (99.2 pixels at 600 dpi) and its
// printable area of 4760 x 6814 pixels (the demo model's); a size of the user's has 4.2 mm
// margins (5 mm in PCL5) and 200 pixels less across and down (236 in PCL5): 1000 x 1500 tenths
// of a millimetre are 2362 x 3543 pixels at 600 dpi.
TEST(Reference, PagesAreCutAtThePrintableArea) {
  PrinterMargins margins;
  PrinterMargins::Media a4;
  a4.paper = 9, a4.width = 2100, a4.length = 2970;
  a4.portLeft = a4.portTop = a4.landLeft = a4.landTop = 42;
  a4.portWidth = a4.landLength = 4760;
  a4.portLength = a4.landWidth = 6814;
  margins.media.push_back(a4);
  struct Case {
    const char* page;
    int pdlKind;
    long left, top, right, bottom;  // the first and last inked pixels
    const char* why;
  };
  const Case cases[] = {
      {"page A4 portrait", 0, 99, 99, 4858, 6912, "A4: 99.2 in, 99.2 + 4760 and 99.2 + 6814"},
      {"page A4 landscape", 0, 99, 99, 6912, 4858, "A4 across: the landscape record"},
      {"page 1000 1500", 0, 99, 99, 2260, 3441, "a user size: 99.2 + 2362 - 200, 99.2 + 3543 - 200"},
      {"page 1000 1500", 1, 118, 118, 2243, 3424, "the same in PCL5: 118.1 + 2362 - 236"},
  };
  for (const Case& c : cases) {
    margins.pdlKind = c.pdlKind;
    Document doc;
    ParseError err;
    ASSERT_TRUE(ParseDocument(std::string(c.page) + "\nbrush solid #000000\nfillrect -10 -10 9000 9000\n", doc, err))
        << err.Message();
    ReferenceOptions opt{600, QV_SAMPLES_DIR, "test"};
    opt.margins = &margins;
    long left = -1, top = -1, right = -1, bottom = -1;
    std::string error;
    ASSERT_TRUE(RenderReference(
        doc, opt,
        [&](int, const PageBitmap& b, std::string&) {
          for (std::uint32_t y = 0; y < b.height; ++y) {
            for (std::uint32_t x = 0; x < b.width; ++x) {
              if (b.bits[y * b.stride + 3 * x] != 0) continue;
              if (left < 0 || long(x) < left) left = x;
              if (top < 0) top = y;
              right = std::max<long>(right, x), bottom = y;
            }
          }
          return true;
        },
        error))
        << error;
    EXPECT_EQ(left, c.left) << c.why;
    EXPECT_EQ(top, c.top) << c.why;
    EXPECT_EQ(right, c.right) << c.why;
    EXPECT_EQ(bottom, c.bottom) << c.why;
  }
}

// The margins come from the installed printers' model data: the paper records of the demo
// models (A4 and Letter, 4.2 mm in) and the printer's output language.
class ReferenceMargins : public testing::HostTest {};

TEST_F(ReferenceMargins, AreTheModelsPaperRecords) {
  std::string error;
  ASSERT_TRUE(InstallDemoPrinters(QV_MODELS_DIR, error)) << error;
  for (const char16_t* printer : {u"QW 7655C MFP", u"RX2065"}) {
    PrinterMargins m;
    ASSERT_TRUE(PrinterMargins::Load(printer, m, error)) << error;
    EXPECT_EQ(m.refX, 600);
    Page letter;
    letter.width = 2159, letter.height = 2794;
    const PrintableRect r = m.Printable(letter, 600);
    EXPECT_EQ(r.left, 99);
    EXPECT_EQ(r.top, 99);
    EXPECT_EQ(r.right, 99 + 4900);  // 99.2 + 4900, the record's printable width
    EXPECT_EQ(r.bottom, 99 + 6400);
  }
  PrinterMargins none;
  EXPECT_FALSE(PrinterMargins::Load(u"no such printer", none, error));
}

// A model file opens with an optional 32-byte language line ("*Lang..."), then two file times:
// a file time whose first byte is a '*' is no language line.
TEST(Reference, TheModelFilesHeaderIsToldByItsLanguageLine) {
  std::vector<unsigned char> base(52, 0);
  const std::uint32_t size = 52, tag = MODEL_RECORD_TAG;
  base[0] = 1;  // BASE_FEATURES
  std::memcpy(base.data() + 4, &size, 4);
  std::memcpy(base.data() + 8, &tag, 4);
  base[48] = base[50] = 0x58;  // reference resolution 600 x 600
  base[49] = base[51] = 0x02;
  struct Case {
    std::vector<unsigned char> head;
    const char* why;
  } cases[] = {
      {std::vector<unsigned char>(16, 0), "two file times"},
      {{'*', 0x1B, 0x7C, 0x35, 0x9E, 0xDB, 0xDA, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}, "a file time beginning with a '*'"},
  };
  std::vector<unsigned char> line(32, 0);
  const char text[] = "*LanguageLevel: \"2\"\r\n";
  std::memcpy(line.data(), text, sizeof text - 1);
  line.insert(line.end(), 16, 0);
  for (Case c : {cases[0], cases[1], Case{line, "a language line, then the times"}}) {
    SCOPED_TRACE(c.why);
    std::vector<unsigned char> file = c.head;
    file.insert(file.end(), base.begin(), base.end());
    PrinterMargins m;
    std::string error;
    EXPECT_TRUE(PrinterMargins::Parse(file, m, error)) << error;
    EXPECT_EQ(m.refX, 600);
  }
}

TEST(Reference, EveryPageStartsOnWhitePaper) {
  Document doc;
  ParseError err;
  ASSERT_TRUE(ParseDocument("page 1000 1000\nbrush solid #000000\npaint\npage 1000 1000\n", doc, err));
  std::vector<std::uint8_t> last;
  std::string error;
  ASSERT_TRUE(RenderReference(
      doc, ReferenceOptions{72, QV_SAMPLES_DIR, "test"},
      [&](int, const PageBitmap& b, std::string&) {
        last.assign(b.bits, b.bits + b.stride * b.height);
        return true;
      },
      error))
      << error;
  EXPECT_EQ(std::count(last.begin(), last.end(), 0xFF), static_cast<std::ptrdiff_t>(last.size()))
      << "the second page of the same size shows the first";
}

TEST(Reference, FilesArePngsPerPage) {
  const auto dir = std::filesystem::temp_directory_path() / ("qv-ref-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Document doc;
  ParseError err;
  ASSERT_TRUE(ParseDocument("page 1000 1000\npage 500 1000 landscape\n", doc, err));
  std::string error;
  ASSERT_TRUE(WriteReference(doc, ReferenceOptions{100, QV_SAMPLES_DIR, "test"}, (dir / "p.png").string(), error)) << error;
  Image img;
  ASSERT_TRUE(ReadPng((dir / "p-1.png").string(), img, error)) << error;
  EXPECT_EQ(img.width, 394u);
  ASSERT_TRUE(ReadPng((dir / "p-2.png").string(), img, error)) << error;
  EXPECT_EQ(img.width, 394u);  // landscape: the long side across
  EXPECT_EQ(img.height, 197u);
  EXPECT_FALSE(std::filesystem::exists(dir / "p-3.png"));
  // Nothing but the pages is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv::host
