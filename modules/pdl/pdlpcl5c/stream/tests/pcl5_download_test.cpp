// User-defined patterns, font and character downloads, font selection and text.
#include <gtest/gtest.h>

#include <memory>

#include "pcl5_test_support.h"

namespace {

const BYTE kPattern[8] = {0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF};

TEST(Pcl5Patterns, DefinedOnceAndReused) {
  Pcl5Rig r;
  r.pcl.SetPatternNumber(200);
  r.pcl.DefinePattern(0, 1, 8, 8, 300, 300, 8, kPattern);
  std::string error;
  auto t = r.Tokens(&error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(t.size(), 4u);
  EXPECT_TRUE(t[0].Is("*c", 'G'));
  EXPECT_EQ(t[0].value, "1");
  ASSERT_TRUE(t[1].Is("*c", 'W'));
  EXPECT_EQ(t[1].value, "16");  // 8 header bytes and the data
  const std::vector<uint8_t> header = {0, 0, 1, 0, 0, 8, 0, 8};
  EXPECT_EQ(std::vector<uint8_t>(t[1].data.begin(), t[1].data.begin() + 8), header);
  EXPECT_TRUE(t[2].Is("*c", 'G'));
  EXPECT_TRUE(t[3].Is("*v", 'T'));
  EXPECT_EQ(t[3].value, "4");

  // The same bytes under another number: nothing sent, the number maps to the same code.
  r.pcl.SetPatternNumber(201);
  r.pcl.DefinePattern(0, 1, 8, 8, 300, 300, 8, kPattern);
  EXPECT_EQ(r.Take(), "");
  EXPECT_EQ(r.pcl.ResolvePatternId(201), 1);
  EXPECT_EQ(r.pcl.ResolvePatternId(100), 100);
  EXPECT_EQ(r.pcl.ResolvePatternId(202), 65535);
  EXPECT_EQ(r.pcl.SelectCachedPattern(201), 2);
  EXPECT_EQ(r.pcl.SelectCachedPattern(999), 0);
}

TEST(Pcl5Patterns, ResolutionHeaderFromFormat20) {
  Pcl5Rig r;
  r.pcl.SetPatternNumber(300);
  r.pcl.DefinePattern(20, 1, 8, 8, 600, 600, 8, kPattern);
  std::string error;
  auto t = r.Tokens(&error);
  ASSERT_EQ(error, "");
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[1].value, "20");
  const std::vector<uint8_t> header = {20, 0, 1, 0, 0, 8, 0, 8, 2, 88, 2, 88};
  EXPECT_EQ(std::vector<uint8_t>(t[1].data.begin(), t[1].data.begin() + 12), header);
}

TEST(Pcl5Fonts, DownloadAndSelect) {
  Pcl5Rig r;
  TestFont font(u"Arial", u"Regular");
  r.pcl.SetFontKind(&font, false);
  EXPECT_EQ(r.pcl.IsFontDownloaded(&font), 0);
  const BYTE header[4] = {1, 2, 3, 4};
  EXPECT_EQ(r.pcl.BeginFontHeader(&font, 4), 1);
  r.pcl.WriteFontData(4, header);
  const BYTE glyph[3] = {9, 9, 9};
  r.pcl.DownloadChar(u'A', 3, glyph, false);
  r.pcl.EndFontDownload();
  EXPECT_EQ(r.Take(), "E.*c16384DE.)s4W\\x01\\x02\\x03\\x04E.*c32801EE.(s3W\\x09\\x09\\x09");
  EXPECT_EQ(r.pcl.IsFontDownloaded(&font), 2);
  EXPECT_EQ(r.pcl.BeginFontHeader(&font, 4), 2);
  EXPECT_EQ(r.Take(), "");

  // Outline downloads of one face are one entry whatever the size.
  TestFont bigger(u"Arial", u"Regular");
  bigger.Rec().ePointSize = 48;
  r.pcl.SetFontKind(&bigger, false);
  EXPECT_EQ(r.pcl.IsFontDownloaded(&bigger), 2);
  // Bitmap downloads differ by size.
  TestFont bmp1(u"Arial", u"Regular"), bmp2(u"Arial", u"Regular");
  bmp2.Rec().ePointSize = 48;
  r.pcl.SetFontKind(&bmp1, true);
  r.pcl.SetFontKind(&bmp2, true);
  EXPECT_NE(r.pcl.HashFont(&bmp1), r.pcl.HashFont(&bmp2));
  r.pcl.IsFontDownloaded(&bmp1);
  r.pcl.IsFontDownloaded(&bmp2);
  EXPECT_EQ(r.pcl.GetFontCount(), 3);

  WCHAR chars[] = {u'A', u'B', u'A', u'C', 0};
  EXPECT_EQ(r.pcl.CollectUnsentChars(&font, chars), 2);
  EXPECT_EQ(chars[0], u'B');
  EXPECT_EQ(chars[1], u'C');
  EXPECT_EQ(chars[2], 0);
}

TEST(Pcl5Fonts, SelectByAttributesAndText) {
  Pcl5Rig r;
  TestFont font(u"Arial", u"Regular");
  r.pcl.SetFontKind(&font, false);
  EXPECT_EQ(r.pcl.SelectFontByAttributes(&font, 12, 277, 0, 0), 1);
  EXPECT_EQ(r.Take(), "E.(s1p12v0s0BE.&t38PE.(8UE.(16384X");
  EXPECT_EQ(r.pcl.SelectFontByAttributes(&font, 12, 277, 0, 0), 2);
  EXPECT_EQ(r.Take(), "");

  // Text after a cursor move: the move comes first, then the codes the font gave (a character
  // never sent has the font's code 0).
  const BYTE glyph[1] = {0};
  r.pcl.BeginFontHeader(&font, 0);
  r.pcl.DownloadChar(u'H', 1, glyph, false);
  r.pcl.EndFontDownload();
  r.Take();
  r.pcl.SetCursorPosition(10, 20);
  const WCHAR text[] = {u'H', u'i'};
  r.pcl.WriteText(2, text);
  EXPECT_EQ(r.Take(), "E.*p10x20Y\\x80!\\x80 ");
  EXPECT_EQ(r.pcl.CursorX(), CPcl5cPrinter::INVALID);
}

// A scalable font's height goes to the quarter point a PCL printer keeps of it (heights of
// scalable fonts are taken in quarter points from 0.25 to 999.75), not the whole point nearest.
TEST(Pcl5Fonts, SelectedHeightKeepsQuarterPoints) {
  const struct {
    FLOAT points;
    const char* selection;
  } cases[] = {{12.0f, "E.(s1p12v0s0B"},  {9.6f, "E.(s1p9.5v0s0B"},  {9.9f, "E.(s1p10v0s0B"},
               {6.48f, "E.(s1p6.5v0s0B"}, {10.7f, "E.(s1p10.75v0s0B"}, {0.2f, "E.(s1p0.25v0s0B"}};
  for (const auto& c : cases) {
    Pcl5Rig r;
    TestFont font(u"DejaVu Sans", u"Book");
    r.pcl.SetFontKind(&font, false);
    r.pcl.SelectFontByAttributes(&font, c.points, 277, 0, 0);
    const std::string out = r.Take();
    EXPECT_EQ(out.substr(0, out.find("E.&t")), c.selection) << c.points;
  }
}

TEST(Pcl5Fonts, LabelTerminatorAvoidsTheText) {
  // A rotated device font prints through HP-GL/2 labels; a code byte 3 moves the terminator.
  Pcl5Rig r;
  TestFont font(u"", u"", FONT_RECORD_DEVICE);
  font.Rec().dwDeviceFace = 5;
  font.Rec().lEscapement = 450;
  font.Rec().bCharSet = 0;
  r.pcl.SelectFontByAttributes(&font, 12, 277, 0, 0);
  r.pcl.LeaveHpgl2();
  r.Take();
  const struct {
    std::vector<WCHAR> text;
    const char* bytes;
  } cases[] = {
      {{u'A', u'B'}, "E.%1BLBAB\\x03;"},
      {{u'A', 3, 4}, "E.%1BDT\\x05;LBA\\x03\\x04\\x05;"},
  };
  for (const auto& c : cases) {
    r.pcl.WriteText(static_cast<WORD>(c.text.size()), c.text.data());
    EXPECT_EQ(r.Take(), c.bytes);
    r.pcl.LeaveHpgl2();
    r.Take();
  }
}

}  // namespace

namespace {

TEST(Pcl5Fonts, RotatedDeviceFontDefinesTheLabelFont) {
  // A fixed-pitch device font at 45 degrees: PCL selection, then SD and DI for the labels. The
  // colour encoder gives the pitch form, the monochrome one always the height form.
  const char* colour = "E.(s0p14h0s0BE.&t0PE.(8UE.(s0TE.%1BSD1,277,2,0,3,14,5,0,6,0,7,0DI1,0;E.%1A";
  const char* mono = "E.(s0p14h0s0BE.&t0PE.(8UE.(s0TE.%1BSD1,277,2,1,4,10,5,1,6,3,7,0DI1,0;E.%1A";
  auto font = [] {
    auto f = std::make_unique<TestFont>(u"", u"", FONT_RECORD_DEVICE | FONT_RECORD_ITALIC);
    f->Rec().dwDeviceFace = 5;
    f->Rec().lEscapement = 450;
    f->Rec().bPitchAndFamily = 1;  // fixed pitch
    f->Rec().lWeight = 700;
    return f;
  };
  {
    Pcl5Rig r;
    auto f = font();
    r.pcl.SelectFontByAttributes(f.get(), 10, 277, 0, 0);
    r.pcl.LeaveHpgl2();
    EXPECT_EQ(r.Take(), colour);
  }
  {
    Pcl5eRig r;
    auto f = font();
    r.pcl.SelectFontByAttributes(f.get(), 10, 277, 0, 0);
    r.pcl.LeaveHpgl2();
    EXPECT_EQ(r.Take(), mono);
  }
}

}  // namespace
