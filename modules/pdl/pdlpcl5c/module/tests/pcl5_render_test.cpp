// The tests' PCL5 renderer, on small streams written by hand from the PCL5 and HP-GL/2
// references: where a command puts its pixels and in which colour. The page comparisons of the
// printed samples stand on it, so a renderer fault would pass for a driver fault or hide one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pcl5PageRender.h"

namespace {

struct Probe {
  uint32_t x, y;
  uint8_t r, g, b;
};

struct RenderCase {
  const char* why;
  std::string stream;  // after ESC E ESC&u300D ESC&l0E, at 300 dpi on a small sheet
  std::vector<Probe> probes;  // x from the logical page's left edge, y from the sheet's top
};

std::string Esc(const std::string& s) { return "\033" + s; }

TEST(Pcl5Render, CommandsPutTheirPixels) {
  const std::string raster1 = Esc("*r8S") + Esc("*r1A") + Esc("*b0M") + Esc("*b1W") + std::string(1, '\xF0') + Esc("*rC");
  const std::string cid24 = Esc("*v6W") + std::string("\x00\x03\x08\x08\x08\x08", 6);
  const std::string scaled = cid24 + Esc("*p40x40Y") + Esc("*r2s1T") + Esc("*t9.6h4.8V") + Esc("*r3A") + Esc("*b6W") +
                             std::string("\xFF\x00\x00\x00\xFF\x00", 6) + Esc("*rC");
  const std::string polygon = Esc("%1B") + "IN;SP1;SC0,3.386667,0,-3.386667,2;IR0,100,0,100;PU100,100;PM0;PD200,100,200,200,100,200;PM2;FP;" +
                              Esc("%1A");
  // A 4 x 2 character, all ink, of a bitmap font at 300 dpi, placed 2 dots right of the cursor
  // and its top 2 dots above the baseline.
  std::string header(90, '\0');
  header[0] = 0, header[1] = 72, header[2] = 16, header[70] = static_cast<char>(254);
  header.replace(72, 10, std::string("BR\x00\x00\x00\x04\x01\x2C\x01\x2C", 10));
  header[82] = static_cast<char>(0xFF), header[83] = static_cast<char>(0xFF);
  // Bytes 64 on: 254 + "BR" 148 + 4 + 1 + 44 + 1 + 44 + 255 + 255 = 1006, 238 modulo 256.
  header[89] = 18;
  const std::string glyph = std::string("\x04\x00\x0E\x01\x00\x00\x00\x02\x00\x02\x00\x04\x00\x02\x00\x20", 16) + "\xF0\xF0";
  const std::string font = Esc("*c5D") + Esc(")s90W") + header + Esc("*c65E") + Esc("(s18W") + glyph + Esc("(5X") +
                           Esc("*p300x300Y") + "A";
  const RenderCase cases[] = {
      {"a rectangle of black at the cursor, its far edges outside", Esc("*p100x200Y") + Esc("*c50a20b0P"),
       {{100, 200, 0, 0, 0}, {149, 219, 0, 0, 0}, {150, 210, 255, 255, 255}, {120, 220, 255, 255, 255}}},
      {"a white rectangle erases", Esc("*p10x10Y") + Esc("*c40a40b0P") + Esc("*p20x20Y") + Esc("*c10a10b1P"),
       {{15, 15, 0, 0, 0}, {25, 25, 255, 255, 255}}},
      {"1-bit raster at the cursor: set bits black, clear bits left white", Esc("*p0x0Y") + raster1,
       {{0, 0, 0, 0, 0}, {3, 0, 0, 0, 0}, {4, 0, 255, 255, 255}, {0, 1, 255, 255, 255}}},
      {"a raster at 100 dpi on a page of 300 units: each dot 3 units a side", Esc("*t100R") + Esc("*p0x0Y") + raster1,
       {{0, 0, 0, 0, 0}, {11, 2, 0, 0, 0}, {12, 0, 255, 255, 255}, {0, 3, 255, 255, 255}}},
      {"direct colour scaled by the printer to twice its size", scaled,
       {{40, 40, 255, 0, 0}, {41, 41, 255, 0, 0}, {42, 40, 0, 255, 0}, {43, 41, 0, 255, 0}, {44, 40, 255, 255, 255}}},
      {"an HP-GL/2 polygon in device pixels, y down", polygon,
       {{150, 150, 0, 0, 0}, {101, 101, 0, 0, 0}, {250, 150, 255, 255, 255}, {150, 250, 255, 255, 255}}},
      {"exclusive or twice restores the paper", Esc("*l102O") + Esc("*p10x10Y") + Esc("*c10a10b0P") + Esc("*c10a10b0P"),
       {{15, 15, 255, 255, 255}}},
      {"a downloaded character at the cursor", font,
       {{302, 298, 0, 0, 0}, {305, 299, 0, 0, 0}, {306, 299, 255, 255, 255}, {302, 300, 255, 255, 255}}},
  };
  for (const RenderCase& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string s = Esc("E") + Esc("&u300D") + Esc("&l0E") + c.stream + "\f";
    pcl::Pcl5RenderOptions options;
    options.canvas.emplace_back(400, 400);
    const pcl::Pcl5RenderResult r = pcl::RenderPcl5(std::vector<uint8_t>(s.begin(), s.end()), options);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.pages.size(), 1u);
    ASSERT_EQ(r.logicalLeft.size(), 1u);
    const pcl::XlPage& page = r.pages[0];
    const uint32_t left = static_cast<uint32_t>(r.logicalLeft[0]);
    for (const Probe& p : c.probes) {
      const uint8_t* px = page.At(p.x + left, p.y);
      EXPECT_EQ((std::vector<int>{px[0], px[1], px[2]}), (std::vector<int>{p.r, p.g, p.b})) << "at " << p.x << "," << p.y;
    }
  }
}

TEST(Pcl5Render, LogicalPageOffsetAndCanvas) {
  // PCL x 0 is the logical page's edge: 75 dots in on Letter portrait.
  const std::string s = Esc("E") + Esc("&u300D") + Esc("*p0x0Y") + Esc("*c10a10b0P") + "\f";
  const std::vector<uint8_t> bytes(s.begin(), s.end());
  const pcl::Pcl5RenderResult letter = pcl::RenderPcl5(bytes);
  ASSERT_EQ(letter.pages.size(), 1u);
  EXPECT_EQ(letter.pages[0].At(74, 155)[0], 255);
  EXPECT_EQ(letter.pages[0].At(75, 155)[0], 0);
  EXPECT_EQ(letter.logicalLeft, (std::vector<double>{75}));
  // On an A4-sized canvas the metric offset, 71 dots, holds.
  pcl::Pcl5RenderOptions a4;
  a4.canvas.emplace_back(2480, 3508);
  const pcl::Pcl5RenderResult metric = pcl::RenderPcl5(bytes, a4);
  ASSERT_EQ(metric.pages.size(), 1u);
  EXPECT_EQ(metric.pages[0].width, 2480u);
  EXPECT_EQ(metric.pages[0].At(70, 155)[0], 255);
  EXPECT_EQ(metric.pages[0].At(71, 155)[0], 0);
}

TEST(Pcl5Render, CursorYFromTheTopMargin) {
  // A 10 x 10 rectangle at the cursor's (0, 0), on Letter at 300 dpi: its top row is the top
  // margin's. Line spacing is 6 lines an inch (50 dots) until ESC&l#C or ESC&l#D set it.
  const struct {
    std::string setup;
    uint32_t top;
    const char* why;
  } cases[] = {
      {"", 150, "half an inch until a job sets the margin"},
      {Esc("&l0E"), 0, "no top margin"},
      {Esc("&l2E"), 100, "two lines of the default spacing"},
      {Esc("&l12D") + Esc("&l3E"), 75, "three lines at twelve lines an inch"},
      {Esc("&l24C") + Esc("&l1E"), 150, "one line of 24/48 inch"},
      {Esc("&l0E") + Esc("&l0O"), 150, "an orientation restores the default margin"},
      {Esc("&l0E") + Esc("&l2A"), 150, "so does a page size"},
      {Esc("&l99E"), 150, "a margin below the page's end is ignored"},
      {"!R!STM0;EXIT;", 0, "the maker's top-margin command in its command block"},
      {"!R! SPSZ2; stm0; EXIT;", 0, "among other commands, in any case"},
      {"!R!MTYP1;EXIT;", 150, "a block without it leaves the margin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string s = Esc("E") + Esc("&u300D") + c.setup + Esc("*p0x0Y") + Esc("*c10a10b0P") + "\f";
    const pcl::Pcl5RenderResult r = pcl::RenderPcl5(std::vector<uint8_t>(s.begin(), s.end()));
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.pages.size(), 1u);
    const pcl::XlPage& page = r.pages[0];
    if (c.top > 0) {
      EXPECT_EQ(page.At(80, c.top - 1)[0], 255);
    }
    EXPECT_EQ(page.At(80, c.top)[0], 0);
    EXPECT_EQ(page.At(80, c.top + 9)[0], 0);
    EXPECT_EQ(page.At(80, c.top + 10)[0], 255);
  }
}

// The PCL5 jobs name their paper in the maker's command language: "SPSZ" with its size code, or
// 19 and the custom size "SCSZ" gave. Sizes at 300 dpi from the papers' millimetres or inches.
TEST(Pcl5Render, PaperFromTheMakersSizeCommand) {
  const struct {
    std::string before, between;  // before the first page; between the first and second
    uint32_t width, height;       // of the second page
    const char* why;
  } cases[] = {
      {"", "", 2550, 3300, "Letter without a paper command"},
      {"!R!SPSZ8;EXIT;", "", 2480, 3508, "A4"},
      {"!R!MTYP1;PSRC100;SPSZ3;EXIT;", "", 1299, 2598, "DL among the page block's other commands"},
      {"!R!SCSZ 4.33,8.66,i;SPSZ19;EXIT;", "", 1299, 2598, "a custom size in inches"},
      {"!R!SCSZ 162.00,229.00,m;SPSZ19;EXIT;", "", 1913, 2705, "a custom size in millimetres"},
      {"!R!SPSZ19;EXIT;", "", 2550, 3300, "the custom code without its size keeps the paper"},
      {"!R!SPSZ8;EXIT;" + Esc("&l2A"), "", 2550, 3300, "ESC&l#A after it names the paper again"},
      {"!R!SPSZ8;EXIT;" + Esc("&l1O"), "", 3508, 2480, "A4 turned"},
      {"!R!SPSZ8;EXIT;", "!R!SCSZ 4.33,8.66,i;SPSZ19;EXIT;", 1299, 2598, "a later page changes the paper"},
      {"!R!SCSZ 4.33,8.66,i;SPSZ19;EXIT;", "!R!SCSZ 6.38,9.02,i;SPSZ19;EXIT;", 1914, 2706, "custom to custom"},
      // The driver follows the block with PCL's own code: 101 (custom) leaves its size standing,
      // as does a code the reader does not know (a printer ignores it).
      {"!R!SCSZ 4.33,8.66,i;SPSZ19;EXIT;" + Esc("&l101A"), "", 1299, 2598, "the custom size named in PCL too"},
      {"!R!SPSZ8;EXIT;" + Esc("&l71A"), "", 2480, 3508, "a page-size code the reader does not know"},
      {"!R!SPSZ11;EXIT;" + Esc("&l46A"), "", 3035, 4299, "JIS B4, 257 x 364 mm, in both"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string s = Esc("E") + Esc("&u300D") + c.before + Esc("*p0x0Y") + Esc("*c10a10b0P") + "\f" + c.between +
                          Esc("*p0x0Y") + Esc("*c10a10b0P") + "\f";
    const pcl::Pcl5RenderResult r = pcl::RenderPcl5(std::vector<uint8_t>(s.begin(), s.end()));
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(r.pages[1].width, c.width);
    EXPECT_EQ(r.pages[1].height, c.height);
  }
}

// Ghostscript's colour LaserJet output sends each row as three planes of Simple Color, two with
// ESC*b#V: their data is read by its count, whatever bytes it holds (here an escape byte before
// 196), and each plane keeps its own seed row.
TEST(Pcl5Render, RowsSentByPlane) {
  const std::string planes = Esc("*r16S") + Esc("*r2T") + Esc("*p0x0Y") + Esc("*r1A") + Esc("*b0M") +
                             Esc("*b2V") + "\x1B\xC4" + Esc("*b2V") + std::string("\xFF\x00", 2) + Esc("*b2W") +
                             std::string("\x00\x00", 2) +
                             // Delta rows against each plane's seed: the cyan plane's second byte
                             // becomes FF, magenta repeats, yellow's first byte becomes FF.
                             Esc("*b3M") + Esc("*b2V") + "\x01\xFF" + Esc("*b0V") + Esc("*b2W") + std::string("\x00\xFF", 2) +
                             Esc("*rC");
  const struct {
    const char* mode;
    std::vector<Probe> probes;
  } cases[] = {
      // CMY: index = cyan + 2 magenta + 4 yellow; 0 white, 1 cyan, 2 magenta, 3 blue, 4 yellow,
      // 5 green, 6 red, 7 black.
      {"*r-3U",
       {{0, 0, 255, 0, 255}, {3, 0, 0, 0, 255}, {8, 0, 0, 255, 255}, {10, 0, 255, 255, 255},
        {0, 1, 255, 0, 0}, {3, 1, 0, 0, 0}, {8, 1, 0, 255, 255}, {10, 1, 0, 255, 255}}},
      // RGB: the same indices name 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan,
      // 7 white.
      {"*r3U", {{0, 0, 0, 255, 0}, {3, 0, 255, 255, 0}, {10, 0, 0, 0, 0}, {3, 1, 255, 255, 255}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string s = Esc("E") + Esc("&u300D") + Esc("&l0E") + Esc(c.mode) + planes + "\f";
    pcl::Pcl5RenderOptions options;
    options.canvas.emplace_back(400, 400);
    const pcl::Pcl5RenderResult r = pcl::RenderPcl5(std::vector<uint8_t>(s.begin(), s.end()), options);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.pages.size(), 1u);
    const uint32_t left = static_cast<uint32_t>(r.logicalLeft[0]);
    for (const Probe& p : c.probes) {
      const uint8_t* px = r.pages[0].At(p.x + left, p.y);
      EXPECT_EQ((std::vector<int>{px[0], px[1], px[2]}), (std::vector<int>{p.r, p.g, p.b})) << "at " << p.x << "," << p.y;
    }
  }
}

TEST(Pcl5Render, MalformedStreamsEndWithAMessage) {
  const struct {
    std::string stream;
    const char* expect;
  } cases[] = {
      {Esc("E") + Esc("*b3W") + "\x01", "runs past the end"},
      {Esc("E") + Esc("*c4W") + "abcd", "pattern shorter than its header"},
      {Esc("E") + Esc("&u300D") + Esc("*r8S") + Esc("*r1A") + Esc("*b2M") + Esc("*b2W") + "\x05\x01", "PackBits"},
      // A printer drops a font whose header sum fails, and every character of it.
      {Esc("E") + Esc(")s70W") + std::string("\x00\x48\x10", 3) + std::string(67, '\x01'), "checksum fails"},
  };
  for (const auto& c : cases) {
    const pcl::Pcl5RenderResult r = pcl::RenderPcl5(std::vector<uint8_t>(c.stream.begin(), c.stream.end()));
    EXPECT_NE(r.error.find(c.expect), std::string::npos) << r.error;
  }
}

}  // namespace
