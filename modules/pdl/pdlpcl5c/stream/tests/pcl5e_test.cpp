// The monochrome encoder's differences: its pattern format and bookkeeping, PW cache, label
// fill, raster cursor and the form feed kept out of text.
#include <gtest/gtest.h>

#include <functional>

#include "DrawHelpers.h"
#include "pcl5_test_support.h"

namespace {

// Two same-sized downloads of the same rows check the header bytes and which properties tell
// patterns apart. The data length is the 12 header bytes plus 32 bytes of rows, hence 44. In the
// header each size and resolution is high byte first: 2, 88 is 2 * 256 + 88 = 600.
TEST(Pcl5e, PatternDownload) {
  Pcl5eRig r;
  std::vector<BYTE> rows(32, 0x0F);
  r.pcl.SetPatternNumber(500);
  r.pcl.DefinePattern(0, 1, 16, 16, 600, 600, 32, rows.data());
  std::string error;
  auto t = r.Tokens(&error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(t.size(), 4u);
  ASSERT_TRUE(t[1].Is("*c", 'W'));
  EXPECT_EQ(t[1].value, "44");
  const std::vector<uint8_t> header = {20, 0, 1, 0, 0, 16, 0, 16, 2, 88, 2, 88};
  EXPECT_EQ(std::vector<uint8_t>(t[1].data.begin(), t[1].data.begin() + 12), header);
  EXPECT_TRUE(t[2].Is("*c", 'G'));
  EXPECT_TRUE(t[3].Is("*v", 'T'));

  // Only the resolution differs: another pattern.
  r.pcl.SetPatternNumber(501);
  r.pcl.DefinePattern(0, 1, 16, 16, 300, 300, 32, rows.data());
  auto t2 = r.Tokens(&error);
  EXPECT_EQ(t2.size(), 4u);
  EXPECT_EQ(r.pcl.GetPatternCount(), 2);
}

// One row of the table below: run drives a fresh encoder, and bytes is what Take() must then
// return. Take() ends the held escape first, so the last letter of each sequence is a capital.
struct Case {
  const char* name;
  std::function<void(CPcl5ePrinter&)> run;
  const char* bytes;
};

TEST(Pcl5e, Differences) {
  const Case cases[] = {
      {"solid fill writes no id",
       [](CPcl5ePrinter& p) { p.SetPatternNumber(3), p.FillRectangleArea(3), p.FillRectangleArea(0); },
       "E.*c3g3p0P"},
      {"pattern select cached",
       [](CPcl5ePrinter& p) { p.SetPatternNumber(20), p.SelectCurrentPattern(2), p.SelectCurrentPattern(2); },
       "E.*c20GE.*v2T"},
      {"mode switch forgets the pattern",
       [](CPcl5ePrinter& p) {
         // Pattern 20 is selected twice, but SelectPen in between goes into the %1B mode. The way
         // back has to write the number and the selection again, although neither value changed.
         p.SetPatternNumber(20), p.SelectCurrentPattern(2), p.SelectPen(1), p.SetPatternNumber(20),
             p.SelectCurrentPattern(2);
       },
       "E.*c20GE.*v2TE.%1BSP1;E.%1AE.*c20GE.*v2T"},
      {"pen width cached", [](CPcl5ePrinter& p) { p.SetPenWidthParam(0.5, 1), p.SetPenWidthParam(0.5, 1); },
       "E.%1BPW0.500000,1"},
      {"character fill forms",
       [](CPcl5ePrinter& p) { p.SetCharacterFill(0, 0), p.SetCharacterFill(1, 3), p.SetCharacterFill(2, 3); },
       "E.%1BCF;CF1,3CF2"},
      {"label fill from shading",
       [](CPcl5ePrinter& p) { p.SetPatternNumber(20), p.SelectCurrentPattern(2), p.SelectLabelFill(); },
       "E.*c20GE.*v2TE.%1BFT10,20CF2"},
      {"raster keeps the cursor",
       [](CPcl5ePrinter& p) {
         // The raster moves the cursor down by its height: 1000 + 100 = 1100. The second
         // SetCursorPosition asks for the place already reached and so writes nothing.
         p.SetCursorPosition(0, 1000), p.SetRasterHeight(100), p.EndRaster(), p.SetCursorPosition(0, 1100);
       },
       "E.*p0x1000YE.*r100tC"},
      {"paper comment only with the flag", [](CPcl5ePrinter& p) { p.EndPage(false, 0, 0, "A4"); }, "\\x0C"},
  };
  // A new rig for each case keeps the cached pattern, pen width and cursor of one case from hiding
  // bytes in the next.
  for (const Case& c : cases) {
    Pcl5eRig r;
    c.run(r.pcl);
    EXPECT_EQ(r.Take(), c.bytes) << c.name;
  }
}

// Bit 1 of byte 64 of the section asks for the blank raster. With that bit clear, or with no
// section at all, closing must add no bytes.
TEST(Pcl5e, BlankRasterOnClose) {
  BYTE section[80] = {};
  section[64] = 0x2;
  Pcl5eRig r;
  r.pcl.ClosePendingCommands(section, sizeof section);
  EXPECT_EQ(r.Take(), "E.*p500x500YE.*r1s1TE.*r1AE.*b1W\\x00E.*rC");
  section[64] = 0;
  r.pcl.ClosePendingCommands(section, sizeof section);
  r.pcl.ClosePendingCommands(nullptr, 0);
  EXPECT_EQ(r.Take(), "");
  // The colour encoder never adds it.
  Pcl5Rig c;
  section[64] = 0x2;
  c.pcl.ClosePendingCommands(section, sizeof section);
  EXPECT_EQ(c.Take(), "");
}

TEST(Pcl5e, FormFeedCodeBecomesSpace) {
  Pcl5eRig r;
  TestFont font(u"", u"", FONT_RECORD_DEVICE);
  font.Rec().dwDeviceFace = 1;
  r.pcl.SelectFontByAttributes(&font, 10, 277, 0, 0);
  // Drops the font selection's bytes, so that a space found below can only come from the text
  // call.
  r.Take();
  // A device font in the Western set encodes through the code page: 12 stays 12 there.
  const WCHAR text[] = {u'a', 12, u'b'};
  const LONG pos[] = {0, 0, 50, 0, 100, 0};
  r.pcl.WriteTextAt(3, text, pos);
  const std::string out = r.Take();
  // Take() shows byte 12 as the four characters \x0C, so the search is for that text and not for
  // the raw byte.
  EXPECT_EQ(out.find("\\x0C"), std::string::npos) << out;
  EXPECT_NE(out.find(" "), std::string::npos) << out;
}

// The angles run counter-clockwise with y growing downwards: (0, -1) points up and gives 90. The
// zero vector has no direction and must give 0.
TEST(DrawHelpers, VectorAngle) {
  const struct {
    double dx, dy;
    float angle;
  } cases[] = {{1, 0, 0}, {0, -1, 90}, {-1, 0, 180}, {0, 1, 270}, {0, 0, 0}, {1, -1, 45}, {-1, 1, 225}, {1, 1, 315}};
  for (const auto& c : cases) EXPECT_NEAR(VectorAngle(c.dx, c.dy), c.angle, 1e-3) << c.dx << "," << c.dy;
}

// The offset counts bits from the top bit of the first source byte. Offset 15 starts at the last
// bit of byte 1: 0x01 << 7 with 0xFF >> 1 gives 0xFF, then 0xFF << 7 with 0x80 >> 1 gives 0xC0.
TEST(DrawHelpers, CopyBitsAtOffset) {
  const struct {
    DWORD offset, count, buffer;
    std::vector<BYTE> src, want;
  } cases[] = {
      {3, 2, 2, {0xFF, 0x00}, {0xF8, 0x00}},
      {0, 2, 2, {0x12, 0x34}, {0x12, 0x34}},
      {12, 2, 2, {0x00, 0xAB, 0xCD, 0xEF}, {0xBC, 0xD0}},
      {3, 2, 1, {0xFF, 0x00}, {0xF8, 0x77}},  // too short a buffer: the last byte is left alone
      // The last byte's low bits from the source byte after the run, where there is one.
      {3, 1, 2, {0x0F, 0xE0}, {0x7F}},
      {15, 2, 3, {0x00, 0x01, 0xFF, 0x80}, {0xFF, 0xC0}},
  };
  for (const auto& c : cases) {
    // The 0x77 filling makes a byte that the copy leaves alone visible in the comparison.
    std::vector<BYTE> dst(c.count, 0x77);
    EXPECT_EQ(CopyBitsAtOffset(c.offset, c.count, c.buffer, c.src.data(), dst.data()), 0);
    EXPECT_EQ(dst, c.want) << c.offset;
  }
}

}  // namespace
