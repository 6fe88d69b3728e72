// Text output: the decision between a text record and glyph bitmaps, the text record's layout,
// and the glyph-bitmap path with its simulated bold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "journal/JournalReader.h"
#include "journal_fixture.h"
#include "platform/ddi_build.h"
#include "records/TextRecords.h"

namespace {

using qv::journal_test::CFakeRecordDevice;
using qv::journal_test::Dump;
using qv::journal_test::JournalTest;
using qv::journal_test::OfType;

// The tries as "step[b][r]" joined by spaces: b = bold allowed, r = its result is returned.
std::string Tries(const TEXT_ROUTE& r) {
  // These two outcomes are answered before the list of tries is looked at, because an empty list
  // is reported as "record" further down.
  if (r.kind == TEXT_ROUTE::kDrop) return "drop";
  if (r.kind == TEXT_ROUTE::kSuppressed) return "suppressed";
  std::string s;
  for (const TEXT_GLYPH_TRY& t : r.tries) {
    if (!s.empty()) s += ' ';
    s += std::to_string(t.step);
    if (t.bold) s += 'b';
    if (t.returnsResult) s += 'r';
  }
  // Step 5 with bold followed by step 7 whose result is returned reads "5b 7r". No tries at all
  // means the text goes out as a text record.
  return s.empty() ? "record" : s;
}

TEST(RecordsTextRoute, DecisionsInTheirOrder) {
  // The starting facts must lead to "record" by themselves, so that any other outcome in the table
  // is due to the change made in that row.
  auto base = [] {
    TEXT_ROUTE_FACTS f;
    f.text = u"Hello";
    f.face = u"Arial";
    return f;
  };
  struct Case {
    TEXT_ROUTE_FACTS f;
    const char* expected;
    const char* why;
  };
  std::vector<Case> cases;
  // Applies one change to a fresh copy of the base facts, so a row can't be affected by the rows
  // before it.
  auto add = [&](auto change, const char* expected, const char* why) {
    TEXT_ROUTE_FACTS f = base();
    change(f);
    cases.push_back({f, expected, why});
  };
  add([](TEXT_ROUTE_FACTS&) {}, "record", "an ordinary installed font");
  add([](TEXT_ROUTE_FACTS& f) { f.hasString = false; }, "drop", "no Unicode string");
  // The r means that the result of this step is final. No further try or text record follows,
  // whether or not the step succeeded.
  add([](TEXT_ROUTE_FACTS& f) { f.codePage = 932; f.glyphIndex = true; }, "2r", "glyph-index text on 932");
  add([](TEXT_ROUTE_FACTS& f) { f.glyphIndex = true; }, "record", "glyph-index text elsewhere");
  // Both facts are set at once, which fixes their order: testing suppression first would give
  // "suppressed" here.
  add([](TEXT_ROUTE_FACTS& f) { f.rasterOnly = true; f.suppressed = true; }, "3r", "raster mode before suppression");
  add([](TEXT_ROUTE_FACTS& f) { f.suppressed = true; }, "suppressed", "PostScript ignore");
  add([](TEXT_ROUTE_FACTS& f) { f.face = u"EUDC"; }, "5b", "EUDC face on an English system");
  // Tries add up: the face name asks for step 5, and the leading @ makes the face vertical, which
  // together with a transform asks for step 8 as well.
  add([](TEXT_ROUTE_FACTS& f) { f.face = u"@EUDC"; f.hasXform = true; }, "5b 8", "vertical EUDC face");
  add([](TEXT_ROUTE_FACTS& f) { f.face = u"EUDC Gothic"; }, "5b", "EUDC prefix");
  add([](TEXT_ROUTE_FACTS& f) { f.face = u"My EUDC"; }, "record", "EUDC inside the name is no EUDC face");
  add([](TEXT_ROUTE_FACTS& f) { f.face = u"MS \u5916\u5b57"; }, "record", "suffix ignored off 932");
  // The name ends in the two characters U+5916 U+5B57. The same face gives "record" in the row
  // above, so the code page alone decides whether the suffix counts.
  add([](TEXT_ROUTE_FACTS& f) { f.face = u"MS \u5916\u5b57"; f.codePage = 932; }, "5b", "suffix on 932");
  // U+E000 and U+F8FF are the first and last code points of the private use area, so both ends of
  // the range are covered. A single ordinary character in the string, as in the next row, turns
  // the rule off.
  add([](TEXT_ROUTE_FACTS& f) { f.codePage = 932; f.text = u"\ue000\uf8ff"; }, "5b", "private use only on 932");
  add([](TEXT_ROUTE_FACTS& f) { f.codePage = 932; f.text = u"\ue000A"; }, "record", "one ordinary character");
  add([](TEXT_ROUTE_FACTS& f) { f.text = u"\ue000\uf8ff"; }, "record", "private use off 932");
  add([](TEXT_ROUTE_FACTS& f) { f.lang = RECORD_LANG_PDF; f.cff = true; f.pdfVersion = 0; }, "6",
      "CFF font for PDF version 0");
  add([](TEXT_ROUTE_FACTS& f) { f.lang = RECORD_LANG_PDF; f.cff = true; f.pdfVersion = 1; }, "record",
      "later PDF versions embed CFF");
  add([](TEXT_ROUTE_FACTS& f) { f.lang = RECORD_LANG_PDF; f.cff = true; f.pdfVersion = 0; f.trueType = true; },
      "record", "TrueType is not this case");
  add([](TEXT_ROUTE_FACTS& f) { f.lang = RECORD_LANG_PDF; f.type1 = true; f.pdfVersion = 1; }, "6",
      "a Type 1 face goes to PDF as its glyphs at any version");
  add([](TEXT_ROUTE_FACTS& f) { f.type1 = true; }, "record", "the printer languages take a Type 1 face's text");
  add([](TEXT_ROUTE_FACTS& f) { f.faceInstalled = false; }, "7r", "font not installed");
  add([](TEXT_ROUTE_FACTS& f) { f.faceInstalled = false; f.deviceFont = true; }, "record", "device fonts need no install");
  // Step 5 carries no r, so when it fails the next try gets its turn. Step 7 carries one and ends
  // the list.
  add([](TEXT_ROUTE_FACTS& f) { f.face = u"EUDC"; f.faceInstalled = false; }, "5b 7r", "EUDC failing falls to rule 7");
  add([](TEXT_ROUTE_FACTS& f) { f.face.clear(); f.faceInstalled = false; }, "record", "no face: rules 5-7 skipped");
  // Rotations: 45 degrees has eM12 + eM21 = 0 but eM11 + eM22 = 1.414.
  add([](TEXT_ROUTE_FACTS& f) { f.hasXform = true; f.eM11 = f.eM22 = 0.7071f; f.eM12 = -0.7071f; f.eM21 = 0.7071f; },
      "record", "45 degrees on ordinary models");
  add([](TEXT_ROUTE_FACTS& f) {
        f.hasXform = true;
        f.customUI = 10;
        f.eM11 = f.eM22 = 0.7071f;
        f.eM12 = -0.7071f;
        f.eM21 = 0.7071f;
      },
      "8", "45 degrees on CustomUI 10 models");
  // A quarter turn gives 0 for both eM11 + eM22 and eM12 + eM21, which separates it from the
  // 45-degree case above, where the first sum is 1.414.
  add([](TEXT_ROUTE_FACTS& f) { f.hasXform = true; f.customUI = 10; f.eM11 = f.eM22 = 0; f.eM12 = -1; f.eM21 = 1; },
      "record", "90 degrees on CustomUI 10 models");
  // Here eM12 + eM21 is 0.2 rather than 0, so the matrix is no plain rotation and the rule applies
  // on ordinary models too.
  add([](TEXT_ROUTE_FACTS& f) { f.hasXform = true; f.eM11 = f.eM22 = 1; f.eM12 = 0.2f; }, "8", "sheared text");
  add([](TEXT_ROUTE_FACTS& f) { f.hasXform = true; f.vertFace = true; }, "8", "vertical face");
  add([](TEXT_ROUTE_FACTS& f) { f.hasXform = true; f.face = u"@Mincho"; }, "8", "@ face is vertical");
  // GDI's charset numbers are 177 for Hebrew and 178 for Arabic. The next row shows that such a
  // charset is not enough without the simulated italic.
  add([](TEXT_ROUTE_FACTS& f) { f.secondCharset = 177; f.simItalic = true; }, "9", "simulated italic Hebrew");
  add([](TEXT_ROUTE_FACTS& f) { f.secondCharset = 178; }, "record", "Arabic without simulated italic");
  for (const Case& c : cases) EXPECT_EQ(Tries(DecideTextRoute(c.f)), c.expected) << c.why;
}

TEST(RecordsTextBold, ThicknessAndOffsets) {
  const struct {
    ULONG cxMax;
    ULONG t;
  } thick[] = {{0, 1}, {99, 1}, {100, 2}, {199, 2}, {200, 3}, {239, 3}, {240, 4}, {800, 11}, {1040, 14}};
  for (const auto& c : thick) EXPECT_EQ(BoldThickness(c.cxMax), c.t) << c.cxMax;
  // The worked example: cxMax 150 gives t = 2 and six offsets.
  const std::vector<POINTL> o = BoldOffsets(BoldThickness(150), 150);
  // Offsets are counted from the corner of the enlarged bitmap, so the unshifted glyph would sit
  // at (t, t) = (2, 2). Around it lie 1 and 2 to either side, then 2 down and 2 up. Since the
  // smallest value is 0, no offset is negative.
  const std::vector<std::pair<LONG, LONG>> expected = {{3, 2}, {1, 2}, {4, 2}, {0, 2}, {2, 4}, {2, 0}};
  ASSERT_EQ(o.size(), expected.size());
  for (size_t i = 0; i < o.size(); ++i) {
    EXPECT_EQ(o[i].x, expected[i].first) << i;
    EXPECT_EQ(o[i].y, expected[i].second) << i;
  }
  EXPECT_EQ(BoldOffsets(2, 120).size(), 4u);   // below 150: no vertical offsets
  // Six offsets as in the worked example, plus the four diagonals. The next line adds eight to
  // these ten.
  EXPECT_EQ(BoldOffsets(4, 300).size(), 10u);  // the four diagonals from t > 3
  EXPECT_EQ(BoldOffsets(7, 600).size(), 18u);  // eight more from t > 6
  // t = 13: step 180 / 13 = 13 degrees, angles 13 ... 78: six angles of four points.
  EXPECT_EQ(BoldOffsets(13, 1000).size(), 18u + 24u);
}

TEST(RecordsTextBold, OrGlyphShiftsAcrossBytesAndStopsAtTheStride) {
  std::vector<BYTE> dst(8, 0);  // two rows of 4 bytes
  const BYTE glyph[] = {0xFF, 0x81};  // 8 pixels wide, two rows
  // Shifted right by 3, FF becomes 1F E0, and 81, with its first and last bits set, becomes 10 20.
  // The second row lands one stride further, at byte 4.
  OrGlyph(dst.data(), 4, 2, glyph, 1, 8, 2, 3, 0);
  EXPECT_EQ(dst[0], 0x1F);
  EXPECT_EQ(dst[1], 0xE0);
  EXPECT_EQ(dst[4], 0x10);
  EXPECT_EQ(dst[5], 0x20);
  std::vector<BYTE> edge(4, 0);
  // At x = 29 three pixels fit into byte 3 and give 07. The other five would belong to byte 4,
  // which lies outside this row and, here, outside the buffer.
  OrGlyph(edge.data(), 4, 1, glyph, 1, 8, 1, 29, 0);  // the spill past byte 3 is dropped
  EXPECT_EQ(edge[3], 0x07);
  std::vector<BYTE> below(4, 0);
  OrGlyph(below.data(), 4, 1, glyph, 1, 8, 2, 0, 1);  // rows below the bitmap are dropped
  EXPECT_EQ(below[0], 0);
  // At y = -1 the glyph's first row falls above the bitmap and its second, 81, lands on row 0. The
  // check before this call shows that the buffer was still zero, so the value can't be left over
  // from the earlier one.
  OrGlyph(below.data(), 4, 1, glyph, 1, 8, 2, 0, -1);  // and rows above it
  EXPECT_EQ(below[0], 0x81);
}

class RecordsText : public JournalTest {
 protected:
  void SetUp() override {
    // The base fixture has to be set up first, because the override replaces its SetUp and would
    // otherwise leave it out.
    JournalTest::SetUp();
    device.iType = STYPE_DEVICE;
    LOGFONTW lf = {};
    lf.lfHeight = -32;
    const std::u16string face = u"DejaVu Sans";
    std::memcpy(lf.lfFaceName, face.c_str(), (face.size() + 1) * 2);
    font = qv::ddi::MakeFont(lf);
    // A fatal failure in SetUp keeps googletest from running the test body, so the tests can use
    // the font without checking it again.
    ASSERT_TRUE(font);
  }
  CFakeRecordDevice dev;
  SURFOBJ device = {};
  qv::ddi::Ptr<FONTOBJ> font;
};

TEST_F(RecordsText, RecordWithExtraAndOpaqueRectangles) {
  const std::u16string text = u"Text";
  auto str = qv::ddi::MakeStr(text, font.get(), POINTL{100, 200});
  ASSERT_TRUE(str);
  auto fore = qv::ddi::MakeSolidBrush(0x000000);
  auto back = qv::ddi::MakeSolidBrush(0xFFFFFF);
  // The list of extra rectangles has no count; the all-zero rectangle ends it and is not written.
  // Two rectangles, 32 bytes, reach the record.
  RECTL extra[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0, 0, 0}};
  RECTL opaque = {90, 170, 300, 210};
  POINTL org = {4, 5};
  ASSERT_TRUE(RecordTextOut(dev, &device, str.get(), font.get(), nullptr, extra, &opaque, fore.get(), back.get(), &org,
                            0x0D0D));
  const auto recs = dev.Records();
  const auto texts = OfType(recs, JREC_TEXTOUT);
  ASSERT_EQ(texts.size(), 1u) << Dump(recs);
  ASSERT_EQ(OfType(recs, JREC_FONT).size(), 1u);
  const auto& r = texts[0]->bytes;
  const size_t c = text.size();
  // For the 4 characters of "Text" this is 84 + 40 + 48 = 172 bytes: text at 84, positions at 92,
  // extra rectangles at 124 and the opaque rectangle at 156. A character takes 2 bytes of text and
  // 8 of position, hence the 10 × c.
  EXPECT_EQ(r.size(), 84 + 10 * c + 48);
  EXPECT_EQ(JournalI32(r, 32), -1);
  EXPECT_EQ(JournalU32(r, 36), font->iUniq);
  EXPECT_EQ(JournalI32(r, 40), 0);
  EXPECT_EQ(JournalU32(r, 44), 2u);
  EXPECT_EQ(JournalU32(r, 48), c);
  EXPECT_EQ(JournalU32(r, 52), 0x000000u);
  EXPECT_EQ(JournalU32(r, 56), 0xFFFFFFu);
  EXPECT_EQ(JournalI32(r, 60), 4);
  EXPECT_EQ(JournalU32(r, 68), 0x0D0Du);
  EXPECT_EQ(JournalU32(r, 72), 84 + 2 * c);
  EXPECT_EQ(JournalU32(r, 76), 84 + 10 * c);
  EXPECT_EQ(JournalU32(r, 80), 84 + 10 * c + 32);
  EXPECT_EQ(JournalU16(r, 84), u'T');
  EXPECT_EQ(JournalI32(r, 84 + 2 * c), 100);   // first position: the run's origin
  EXPECT_EQ(JournalI32(r, 84 + 2 * c + 4), 200);
  EXPECT_EQ(JournalI32(r, 84 + 10 * c + 16), 5);  // second extra rectangle
  // The opaque rectangle follows the two extra ones, and its right edge is 8 bytes in.
  EXPECT_EQ(JournalI32(r, 84 + 10 * c + 32 + 8), 300);
  const std::string line = DescribeJournalRecord(*texts[0]);
  EXPECT_EQ(line.find("BAD"), std::string::npos) << line;
  EXPECT_NE(line.find("text=\"Text\""), std::string::npos) << line;

  // The same font again on the page: no second font record.
  ASSERT_TRUE(RecordTextOut(dev, &device, str.get(), font.get(), nullptr, nullptr, nullptr, fore.get(), nullptr,
                            nullptr, 0x0D0D));
  // Records are read again from the start of the journal, so these counts include the first call:
  // still one font record, but two text records.
  const auto again = dev.Records();
  EXPECT_EQ(OfType(again, JREC_FONT).size(), 1u);
  const auto t2 = OfType(again, JREC_TEXTOUT);
  ASSERT_EQ(t2.size(), 2u);
  // Without extra and opaque rectangles the record ends after the positions, 124 bytes for 4
  // characters, and the offsets for both are 0.
  EXPECT_EQ(t2[1]->bytes.size(), 84 + 10 * c);
  EXPECT_EQ(JournalU32(t2[1]->bytes, 76), 0u);
  EXPECT_EQ(JournalU32(t2[1]->bytes, 80), 0u);
}

TEST_F(RecordsText, FixedAdvanceGivesEvenlySpacedPositions) {
  const std::u16string text(600, u'x');
  auto str = qv::ddi::MakeStr(text, font.get(), POINTL{10, 300});
  ASSERT_TRUE(str);
  // A nonzero ulCharInc means the characters advance by a fixed amount, so positions are worked
  // out from the origin: x is 10 + 50 × i, reaching 29960 for the last of the 600, while y stays
  // 300.
  str->ulCharInc = 50;
  auto fore = qv::ddi::MakeSolidBrush(0);
  ASSERT_TRUE(RecordTextOut(dev, &device, str.get(), font.get(), nullptr, nullptr, nullptr, fore.get(), nullptr, nullptr,
                            0x0D0D));
  const auto texts = OfType(dev.Records(), JREC_TEXTOUT);
  ASSERT_EQ(texts.size(), 1u);
  const auto& r = texts[0]->bytes;
  // The start of the positions is read from the record itself, so this loop follows the offset
  // that a reader of the journal would use.
  const DWORD dp = JournalU32(r, 72);
  for (size_t i = 0; i < 600; ++i) {
    // ASSERT stops at the first wrong position, where EXPECT could report hundreds of them.
    ASSERT_EQ(JournalI32(r, dp + 8 * i), static_cast<LONG>(10 + 50 * i)) << i;
    ASSERT_EQ(JournalI32(r, dp + 8 * i + 4), 300) << i;
  }
}

TEST_F(RecordsText, TextBoxIsCutToTheClip) {
  auto str = qv::ddi::MakeStr(u"Box", font.get(), POINTL{100, 200});
  ASSERT_TRUE(str);
  // The background box reaches past the clip on the left and right but lies within it at top and
  // bottom. The result, 60, 150, 300, 250, therefore takes two edges from the clip and two from
  // the box.
  str->rclBkGround = RECTL{50, 150, 400, 250};
  const RECTL one[] = {{60, 100, 300, 260}};
  auto clip = qv::ddi::MakeClip(one);
  auto fore = qv::ddi::MakeSolidBrush(0);
  ASSERT_TRUE(RecordTextOut(dev, &device, str.get(), font.get(), clip.get(), nullptr, nullptr, fore.get(), nullptr,
                            nullptr, 0x0D0D));
  const auto texts = OfType(dev.Records(), JREC_TEXTOUT);
  ASSERT_EQ(texts.size(), 1u);
  const auto& r = texts[0]->bytes;
  EXPECT_EQ(JournalI32(r, 12), 60);
  EXPECT_EQ(JournalI32(r, 16), 150);
  EXPECT_EQ(JournalI32(r, 20), 300);
  EXPECT_EQ(JournalI32(r, 24), 250);
  EXPECT_EQ(JournalI32(r, 40), static_cast<LONG>(clip->iUniq));  // text has no "exactly the bounds" id
}

TEST_F(RecordsText, RasterModeDrawsEveryGlyphAsABitmap) {
  dev.rasterOnly = true;
  auto str = qv::ddi::MakeStr(u"AB", font.get(), POINTL{100, 200});
  ASSERT_TRUE(str);
  auto fore = qv::ddi::MakeSolidBrush(0x0000FF);
  ASSERT_TRUE(RecordTextOut(dev, &device, str.get(), font.get(), nullptr, nullptr, nullptr, fore.get(), nullptr, nullptr,
                            0x0D0D));
  const auto recs = dev.Records();
  EXPECT_TRUE(OfType(recs, JREC_TEXTOUT).empty());
  const auto bitmaps = OfType(recs, JREC_BITMAP);
  const auto bits = OfType(recs, JREC_BITMAP_BITS);
  const auto blts = OfType(recs, JREC_BITBLT);
  // Each of the two glyphs gives three records: a bitmap, its bits and the blt that draws it. No
  // text record may appear beside them.
  ASSERT_EQ(bitmaps.size(), 2u) << Dump(recs);
  ASSERT_EQ(bits.size(), 2u);
  ASSERT_EQ(blts.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto& bm = bitmaps[i]->bytes;
    EXPECT_EQ(JournalU32(bm, 24) & 0xFF, BMF_1BPP);
    EXPECT_EQ(JournalU32(bm, 28), 36u);  // the two-entry glyph palette follows
    EXPECT_EQ(JournalU32(bm, 36), 0x000000u);
    EXPECT_EQ(JournalU32(bm, 40), 0xFFFFFFu);
    const auto& b = blts[i]->bytes;
    EXPECT_EQ(blts[i]->bFlags, 0x3);
    // Raster operation E2 keeps the destination where the source is 0 and takes the brush where it
    // is 1. With the black and white palette above, the glyph's set pixels appear in the text
    // colour and its background stays untouched.
    EXPECT_EQ(JournalU32(b, 88), 0xE2E2u);
    // The blt must name the bitmap written for the same glyph, so the id at offset 32 is compared
    // with the one in that bitmap record.
    EXPECT_EQ(JournalI32(b, 32), static_cast<LONG>(JournalU32(bm, 12)));
    EXPECT_EQ(JournalI32(b, 36), 0);
    EXPECT_EQ(JournalU32(b, 40), 0x0000FFu);
    const LONG w = JournalI32(bm, 16);
    // The target rectangle is as wide as the bitmap, so the glyph is drawn without scaling.
    EXPECT_EQ(JournalI32(b, 48 + 8) - JournalI32(b, 48), w);
    EXPECT_EQ(DescribeJournalRecord(*bits[i]).find("BAD"), std::string::npos);
  }
  EXPECT_EQ(dev.journal.Cache().BitmapCount(), 0u);  // glyphs are never remembered
}

TEST_F(RecordsText, TextInBlackAndSimulatedBoldOnTheGlyphPath) {
  dev.imageOptions = 0x1;
  font->flFontType |= FO_SIM_BOLD;
  font->cxMax = 150;  // t = 2
  auto str = qv::ddi::MakeStr(u"A", font.get(), POINTL{100, 200});
  ASSERT_TRUE(str);
  auto fore = qv::ddi::MakeSolidBrush(0x0000FF);
  // The same glyph is drawn with bold allowed and then without, so the second result serves as the
  // measure for the first and the test doesn't depend on the font's actual glyph size.
  ASSERT_TRUE(EUDCTextOut(dev, &device, str.get(), font.get(), nullptr, nullptr, nullptr, fore.get(), nullptr, nullptr,
                          0x0D0D, true));
  ASSERT_TRUE(EUDCTextOut(dev, &device, str.get(), font.get(), nullptr, nullptr, nullptr, fore.get(), nullptr, nullptr,
                          0x0D0D, false));
  const auto recs = dev.Records();
  const auto bitmaps = OfType(recs, JREC_BITMAP);
  const auto blts = OfType(recs, JREC_BITBLT);
  ASSERT_EQ(bitmaps.size(), 2u);
  ASSERT_EQ(blts.size(), 2u);
  // The copies are shifted by up to t = 2 in either direction, so the bitmap grows by 2 × 2 = 4 in
  // width and height.
  EXPECT_EQ(JournalI32(bitmaps[0]->bytes, 16), JournalI32(bitmaps[1]->bytes, 16) + 4);
  EXPECT_EQ(JournalI32(bitmaps[0]->bytes, 20), JournalI32(bitmaps[1]->bytes, 20) + 4);
  // Moving the enlarged bitmap left by t puts the unshifted copy back where the plain glyph would
  // be.
  EXPECT_EQ(JournalI32(blts[0]->bytes, 48), JournalI32(blts[1]->bytes, 48) - 2);  // placed t further up-left
  EXPECT_EQ(JournalU32(blts[0]->bytes, 40), 0u);  // solid colour printed as black
}

TEST_F(RecordsText, NoStringIsDroppedAndSuppressedTextIsNotRecorded) {
  auto str = qv::ddi::MakeStr(u"A", font.get(), POINTL{0, 0});
  ASSERT_TRUE(str);
  auto fore = qv::ddi::MakeSolidBrush(0);
  // The text pointer is put back before the second call, so that call is stopped by the
  // suppression and not by a missing string.
  LPWSTR keep = str->pwszOrg;
  str->pwszOrg = nullptr;
  EXPECT_TRUE(RecordTextOut(dev, &device, str.get(), font.get(), nullptr, nullptr, nullptr, fore.get(), nullptr, nullptr,
                            0x0D0D));
  str->pwszOrg = keep;
  dev.suppressed = true;
  EXPECT_TRUE(RecordTextOut(dev, &device, str.get(), font.get(), nullptr, nullptr, nullptr, fore.get(), nullptr, nullptr,
                            0x0D0D));
  // Nothing at all may be written, not even a font record, though both calls report success to the
  // caller.
  EXPECT_EQ(dev.journal.BytesWritten(), 0u);
}

}  // namespace

namespace {

TEST(RecordsTextBox, ClippedAndWidenedForSlantedJapanese) {
  CLIPOBJ clip = {};
  clip.iDComplexity = DC_RECT;
  clip.rclBounds = RECTL{60, 100, 300, 260};
  // A copy with the same bounds, so that the complexity is the one thing that can make the two
  // results differ.
  CLIPOBJ trivial = clip;
  trivial.iDComplexity = DC_TRIVIAL;
  const RECTL bk = {50, 150, 400, 250};
  // The widening uses the box after it has been cut: 300 - 60 = 240 with the clip, 400 - 50 = 350
  // without. It can push the right edge past the clip again, as the 320 shows. A glyph count of 0
  // must skip it, since the width is divided by that count.
  struct Case {
    const CLIPOBJ* pco;
    bool slanted;
    ULONG glyphs;
    RECTL expected;
    const char* why;
  } cases[] = {
      {&clip, false, 4, {60, 150, 300, 250}, "within the clip's bounds"},
      {&trivial, false, 4, {50, 150, 400, 250}, "a trivial clip's bounds mean nothing"},
      {nullptr, false, 4, {50, 150, 400, 250}, "no clip"},
      // 240 wide, 4 glyphs: 300 + 240 / 4 / 3 = 320.
      {&clip, true, 4, {60, 150, 320, 250}, "slanted: a third of a glyph's share more"},
      // 350 wide, 3 glyphs: 400 + 350 / 3 / 3 = 438.88..., truncated.
      {nullptr, true, 3, {50, 150, 438, 250}, "truncated toward zero"},
      {nullptr, true, 0, {50, 150, 400, 250}, "no glyphs, no widening"},
  };
  for (const Case& c : cases) {
    const RECTL r = TextRecordBox(bk, c.pco, c.slanted, c.glyphs);
    EXPECT_EQ(r.left, c.expected.left) << c.why;
    EXPECT_EQ(r.top, c.expected.top) << c.why;
    EXPECT_EQ(r.right, c.expected.right) << c.why;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.why;
  }
}

}  // namespace
