// PCL commands: grouping into one sequence, the held letter, numbers, the state cache rules.
#include <gtest/gtest.h>

#include <functional>

#include "pcl5_test_support.h"

namespace {

// One table row: the calls made on a new encoder and the exact text expected, with E. standing for
// the escape character and unprintable bytes shown as \x codes.
struct Case {
  const char* name;
  std::function<void(CPcl5cPrinter&)> run;
  const char* bytes;
};

TEST(Pcl5Commands, GroupingAndCache) {
  // Commands with the same prefix share one escape: the letters stay lower case and only the last
  // is upper case, so the encoder holds each letter until it knows what follows. Values already in
  // force are left out, while actions such as a rectangle fill are written each time. Symbol set
  // 341 is 10 * 32 + 21, sent as 10 and the letter 64 + 21, U.
  const Case cases[] = {
      {"same group combines", [](CPcl5cPrinter& p) { p.SetCopies(2), p.SetDuplex(1); }, "E.&l2x1S"},
      {"cursor pair", [](CPcl5cPrinter& p) { p.SetCursorPosition(300, 400); }, "E.*p300x400Y"},
      {"ended between", [](CPcl5cPrinter& p) { p.SetCopies(2), p.EndEscape(), p.SetDuplex(1); }, "E.&l2XE.&l1S"},
      {"other group ends", [](CPcl5cPrinter& p) { p.SetCopies(2), p.SetRasterResolution(600); }, "E.&l2XE.*t600R"},
      {"hit keeps combining",
       [](CPcl5cPrinter& p) { p.SetCopies(2), p.SetCopies(2), p.SetDuplex(1); }, "E.&l2x1S"},
      {"only y moved", [](CPcl5cPrinter& p) { p.SetCursorPosition(5, 6), p.EndEscape(), p.SetCursorPosition(5, 7); },
       "E.*p5x6YE.*p7Y"},
      {"narrowed to a byte", [](CPcl5cPrinter& p) { p.SetPageSize(26), p.SetPageSize(26); }, "E.&l26A"},
      {"unit forgets cursor",
       [](CPcl5cPrinter& p) { p.SetCursorPosition(1, 1), p.SetUnitOfMeasure(600), p.SetCursorPosition(1, 1); },
       "E.*p1x1YE.&u600DE.*p1x1Y"},
      {"unit default 300 skipped", [](CPcl5cPrinter& p) { p.SetUnitOfMeasure(300); }, ""},
      {"invalid marker only forgets",
       [](CPcl5cPrinter& p) { p.SetRasterWidth(CPcl5cPrinter::INVALID), p.SetRasterWidth(8); }, "E.*r8S"},
      {"font height on integer part",
       [](CPcl5cPrinter& p) { p.SetFontHeight(10.9f), p.SetFontHeight(10.4f), p.SetFontHeight(11.0f); },
       "E.(s10.900000v11V"},
      {"symbol set packs and flushes", [](CPcl5cPrinter& p) { p.SetCopies(1), p.SelectSymbolSet(341); },
       "E.&l1XE.(10U"},
      {"pattern select", [](CPcl5cPrinter& p) { p.SetPatternNumber(3), p.SelectCurrentPattern(2), p.SelectCurrentPattern(2); },
       "E.*c3GE.*v2T"},
      {"rectangle fill", [](CPcl5cPrinter& p) { p.SetPatternNumber(20), p.FillRectangleArea(2), p.FillRectangleArea(2); },
       "E.*c20g2p2P"},
      {"palette control", [](CPcl5cPrinter& p) { p.PaletteControl(6, 3), p.PaletteControl(2, 3); }, "E.&p3i6c2C"},
      {"colour index combined", [](CPcl5cPrinter& p) { p.AssignColorIndex(1, 255, 0.5, 0); },
       "E.*v255a0.500000b0c1I"},
      {"colour index cached", [](CPcl5cPrinter& p) { p.AssignColorIndex(1, 1, 2, 3), p.AssignColorIndex(1, 1, 2, 3); },
       "E.*v1a2b3c1I"},
      {"image configuration once",
       [](CPcl5cPrinter& p) { p.ConfigureImageData(2, 3, 8, 8, 8, 8), p.ConfigureImageData(2, 3, 8, 8, 8, 8); },
       "E.*v6W\\x02\\x03\\x08\\x08\\x08\\x08"},
      {"image configuration again on a new space",
       [](CPcl5cPrinter& p) { p.ConfigureImageData(2, 3, 8, 8, 8, 8), p.ConfigureImageData(1, 3, 8, 8, 8, 8); },
       "E.*v6W\\x02\\x03\\x08\\x08\\x08\\x08E.*v6W\\x01\\x03\\x08\\x08\\x08\\x08"},
      {"driver configuration", [](CPcl5cPrinter& p) { p.DriverConfiguration(4, 0), p.DriverConfiguration(4, 0); },
       "E.*o3W\\x06\\x04\\x00"},
      {"raster row", [](CPcl5cPrinter& p) {
         // The count before W must equal the bytes that follow. 0x55 is printable and appears as U
         // in the expected text.
         const BYTE row[2] = {0xAA, 0x55};
         p.SetCompressionMode(0), p.TransferRasterRow(2, row);
       },
       "E.*b0m2W\\xAAU"},
      {"end raster resets the method",
       [](CPcl5cPrinter& p) { p.SetCompressionMode(2), p.EndRaster(), p.SetCompressionMode(0), p.SetCompressionMode(2); },
       "E.*b2ME.*rCE.*b2M"},
      {"y offset moves a known cursor", [](CPcl5cPrinter& p) {
         // The offset takes the tracked y from 100 to 150, so the second cursor call finds nothing
         // to change and writes nothing.
         p.SetCursorPosition(0, 100), p.SetRasterYOffset(50), p.SetCursorPosition(0, 150);
       },
       "E.*p0x100YE.*b50Y"},
      {"delete font", [](CPcl5cPrinter& p) {
         // The printer's font number is 16384 plus the download number, here 16385; the 2F after
         // it does the deleting.
         FONT_CACHE_ENTRY e;
         e.downloadNumber = 1;
         p.WriteDeleteFont(e);
       },
       "E.*c16385d2F"},
      {"page end bare", [](CPcl5cPrinter& p) { p.SetCopies(1), p.EndPage(false, 0, 0, "A4"); }, "E.&l1X\\x0C"},
      {"page end with comments", [](CPcl5cPrinter& p) { p.EndPage(true, 3, 1, "A4"); },
       "!R! CMNT PaperSize=A4; EXIT;!R! CMNT Page=3,1; EXIT;\\x0C"},
      {"page end with raster", [](CPcl5cPrinter& p) { p.EndPageWithRaster(false, 0, 0, nullptr); },
       "E.*r1s1TE.*r0AE.*b1W\\x00E.*rC\\x0C"},
      {"reset", [](CPcl5cPrinter& p) { p.SetCopies(1), p.WriteReset(), p.SetCopies(1); }, "E.&l1XE.EE.&l1X"},
  };
  for (const Case& c : cases) {
    Pcl5Rig r;
    // Many cases never end their last sequence themselves, so Take has to bring out the held
    // letter in upper case.
    c.run(r.pcl);
    EXPECT_EQ(r.Take(), c.bytes) << c.name;
  }
}

TEST(Pcl5Commands, Numbers) {
  // Whole values are written without decimals and others with six. 1e12 is whole too, but too
  // large for the integer form, so it keeps its decimals.
  const struct {
    double v;
    const char* text;
  } reals[] = {{12.0, "12"}, {0.35, "0.350000"}, {-2.5, "-2.500000"}, {-7, "-7"}, {1e12, "1000000000000.000000"}};
  for (const auto& c : reals) {
    Pcl5Rig r;
    r.pcl.PutReal(c.v);
    EXPECT_EQ(r.Take(), c.text) << c.v;
  }
  // The smallest LONG has no positive counterpart, so a plain negation before writing the digits
  // would overflow. It is spelled as a subtraction because 2147483648 does not fit a 32-bit signed
  // literal.
  const struct {
    LONG v;
    const char* text;
  } integers[] = {{0, "0"}, {7, "7"}, {-12, "-12"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
  for (const auto& c : integers) {
    Pcl5Rig r;
    r.pcl.PutSignedNumber(c.v);
    EXPECT_EQ(r.Take(), c.text) << c.v;
  }
  Pcl5Rig r;
  // The result tells whether a sequence was open: 0 here with nothing written, 1 below once a
  // command holds its letter.
  EXPECT_EQ(r.pcl.EndEscape(), 0);
  r.pcl.SetHorizontalMotionIndex(-12);
  EXPECT_EQ(r.pcl.EndEscape(), 1);
  EXPECT_EQ(r.Take(), "E.&k-12H");
}

TEST(Pcl5Commands, LongRunsFlushBetweenCommands) {
  // Many combined commands: the buffer is handed over before a command once 64 bytes wait,
  // never in the middle of a number.
  // Every write is kept and counted.
  class CountedSink final : public CByteSink {
   public:
    using CByteSink::Write;
    // Counts the hand-overs and passes the bytes on, so that one run can check both how often the
    // buffer is emptied and what arrives.
    bool Write(const void* data, std::size_t size) override {
      ++writes;
      return bytes.Write(data, size);
    }
    bool Finish() override { return bytes.Finish(); }
    CMemorySink bytes;
    int writes = 0;
  } sink;
  CPcl5cPrinter pcl(&sink);
  // The values change on each pass, so the state cache skips none and 60 passes give 120 commands.
  // At six digits and a letter each, that is about 840 bytes in a single escape sequence.
  for (LONG i = 0; i < 60; ++i) pcl.SetRectangleWidth(100000 + i), pcl.SetRectangleHeight(200000 + i);
  // The last letter is still held at this point; without this the final height would be missing
  // from the sink.
  pcl.EndEscape();
  std::string error;
  auto tokens = pcl::ReadAllPcl5(sink.bytes.bytes(), &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(tokens.size(), 120u);
  // The last height is 200000 + 59. A number cut or repeated at a hand-over would spoil this value
  // or the token count.
  EXPECT_EQ(tokens[119].value, "200059");
  EXPECT_GT(sink.writes, 3);
  // The second command must still belong to the first one's escape, so emptying the buffer does
  // not end the sequence.
  EXPECT_TRUE(tokens[1].combined);
}

// The character set counts only for a device font without glyph indices: 128 gives 31 with the
// device flag but 38 without it, and the glyph index flag turns the 0 of set 0 into 38.
TEST(Pcl5Commands, TextParsingMethod) {
  const struct {
    DWORD flags;
    BYTE charSet;
    const char* bytes;
  } cases[] = {
      {0, 128, "E.&t38P"},
      {FONT_RECORD_DEVICE, 128, "E.&t31P"},
      {FONT_RECORD_DEVICE, 129, "E.&t21P"},
      {FONT_RECORD_DEVICE, 134, "E.&t21P"},
      {FONT_RECORD_DEVICE, 136, "E.&t38P"},
      {FONT_RECORD_DEVICE, 0, "E.&t0P"},
      {FONT_RECORD_DEVICE | FONT_RECORD_GLYPH_INDICES, 0, "E.&t38P"},
  };
  for (const auto& c : cases) {
    Pcl5Rig r;
    FONT_RECORD rec{};
    rec.flFlags = c.flags;
    rec.bCharSet = c.charSet;
    r.pcl.SetTextParsingMethod(rec);
    // The cast makes a failure message show the set as a number; a BYTE would be streamed as a
    // character.
    EXPECT_EQ(r.Take(), c.bytes) << c.flags << "/" << int(c.charSet);
  }
}

}  // namespace
