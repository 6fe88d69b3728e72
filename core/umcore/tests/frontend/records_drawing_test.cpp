// Drawing records: each call's decisions and each record's fields, read back by byte offset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "journal/JournalReader.h"
#include "journal_fixture.h"
#include "platform/ddi_build.h"
#include "records/DrawingRecords.h"
#include "records/ObjectRecords.h"

namespace {

using qv::journal_test::CFakeRecordDevice;
using qv::journal_test::Dump;
using qv::journal_test::JournalTest;
using qv::journal_test::OfType;

// Calls the Record functions with hand-built GDI objects on a fake device and checks what reaches
// its journal. A test sets the device's fields, makes the calls, and then reads the records back
// through Records(), which flushes first and returns everything written so far, not just the news
// since the last read. Expected values are therefore counts over all calls up to that point. FALSE
// answers are paired with a check that no drawing record appeared, as the caller must not get both
// a record and a refusal.
class RecordsDrawing : public JournalTest {
 protected:
  void SetUp() override {
    // The base class sets up the private root and fresh settings, so it has to run before the
    // surface is used.
    JournalTest::SetUp();
    // The surface type marks this as the printer's own surface; the copy test below shows that a
    // memory bitmap as target is refused.
    device.iType = STYPE_DEVICE;
    device.sizlBitmap = SIZEL{1000, 1000};
  }
  // A realised pattern brush (hatch) for the device surface.
  qv::ddi::Ptr<BRUSHOBJ> Hatch() {
    auto b = qv::ddi::MakeSolidBrush(0);
    // Turns the solid brush into one that has no colour to record, so that a drawing call needs a
    // realisation.
    b->iSolidColor = BRUSHOBJ_NOTSOLID;
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void. The
    // first realised brush gets the id 0x01000000 from the fake device.
    EXPECT_TRUE(RealizeBrush(dev, b.get(), &device, nullptr, nullptr, 1));
    return b;
  }
  // A pattern brush that cannot be realised (no realisation, no target to ask).
  qv::ddi::Ptr<BRUSHOBJ> Unrealisable() {
    auto b = qv::ddi::MakeSolidBrush(0);
    b->iSolidColor = BRUSHOBJ_NOTSOLID;
    return b;
  }
  // Three points, the last of which also closes the figure, so no fourth point returns to the
  // start.
  qv::ddi::Ptr<PATHOBJ> Triangle() {
    const POINT pts[] = {{10, 10}, {100, 10}, {50, 80}};
    const BYTE types[] = {PT_MOVETO, PT_LINETO, static_cast<BYTE>(PT_LINETO | PT_CLOSEFIGURE)};
    return qv::ddi::MakePathFromPixels(pts, types);
  }
  // Members are rebuilt for each test, so brush ids and the journal start afresh.
  CFakeRecordDevice dev;
  SURFOBJ device = {};
};

TEST_F(RecordsDrawing, BitBltRealisesTheBrushOnlyWhenTheRopUsesIt) {
  auto brush = Unrealisable();
  // 2 by 2 pixels of 4 bytes: rows of 8 bytes, 16 in all, matching cjBits and lDelta below.
  std::vector<BYTE> bits(16, 0x77);
  SURFOBJ src = {};
  src.hsurf = reinterpret_cast<HSURF>(0x44);
  src.sizlBitmap = SIZEL{2, 2};
  src.cjBits = 16;
  src.pvBits = src.pvScan0 = bits.data();
  src.lDelta = 8;
  src.iUniq = 1;
  src.iBitmapFormat = BMF_32BPP;
  src.iType = STYPE_BITMAP;
  RECTL trg = {5, 6, 7, 8};
  POINTL ptSrc = {1, 1};
  // SRCCOPY: no brush needed, none realised.
  EXPECT_TRUE(RecordBitBlt(dev, &device, &src, nullptr, nullptr, nullptr, &trg, &ptSrc, nullptr, brush.get(), nullptr,
                           0xCCCC));
  // PATCOPY with a brush that cannot be realised: without a source recorded with -2 ...
  EXPECT_TRUE(RecordBitBlt(dev, &device, nullptr, nullptr, nullptr, nullptr, &trg, nullptr, nullptr, brush.get(),
                           nullptr, 0xF0F0));
  // ... with a source refused, nothing written.
  EXPECT_FALSE(RecordBitBlt(dev, &device, &src, nullptr, nullptr, nullptr, &trg, &ptSrc, nullptr, brush.get(),
                            nullptr, 0xF0CC));
  // PATCOPY with a realised brush carries its id.
  auto hatch = Hatch();
  EXPECT_TRUE(RecordBitBlt(dev, &device, nullptr, nullptr, nullptr, nullptr, &trg, nullptr, nullptr, hatch.get(),
                           nullptr, 0xF0F0));
  const auto recs = dev.Records();
  const auto blts = OfType(recs, JREC_BITBLT);
  // Four calls leave three records, as the refused one writes none; the indexes below follow the
  // order of the successful calls.
  ASSERT_EQ(blts.size(), 3u) << Dump(recs);
  const auto& a = blts[0]->bytes;
  // The brush field says none although a brush was passed, because SRCCOPY does not use it.
  EXPECT_EQ(JournalU32(a, 40), JOURNAL_BRUSH_NONE);
  EXPECT_EQ(JournalI32(a, 28), -1);
  EXPECT_EQ(JournalI32(a, 32), 1);   // the source's bitmap id
  EXPECT_EQ(JournalI32(a, 36), 0);
  EXPECT_EQ(JournalI32(a, 44), 0);
  EXPECT_EQ(JournalI32(a, 12), 5);   // bounds: the target rectangle without a clip
  // The target rectangle starts at offset 48, so its bottom is at 60; the source point follows at
  // 64.
  EXPECT_EQ(JournalI32(a, 48 + 12), 8);
  EXPECT_EQ(JournalI32(a, 64), 1);
  EXPECT_EQ(JournalU32(a, 88), 0xCCCCu);
  EXPECT_EQ(blts[0]->bFlags, 0x1);   // the source is not kept by the cache
  EXPECT_EQ(JournalU32(blts[1]->bytes, 40), JOURNAL_BRUSH_NONE);
  // Without a source surface the bitmap id is 0.
  EXPECT_EQ(JournalI32(blts[1]->bytes, 32), 0);
  EXPECT_EQ(blts[1]->bFlags, 0);
  // The first id the fake device gives out, shared by the realised brush and this record.
  EXPECT_EQ(JournalU32(blts[2]->bytes, 40), 0x01000000u);
}

TEST_F(RecordsDrawing, BlitClipIsZeroMinusOneOrARecord) {
  auto trivial = qv::ddi::MakeTrivialClip(RECTL{0, 0, 9, 9});
  const RECTL one[] = {{1, 2, 3, 4}};
  auto rect = qv::ddi::MakeClip(one);
  const RECTL two[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  auto complex = qv::ddi::MakeClip(two);
  EXPECT_EQ(BlitClipId(dev, nullptr), 0);
  EXPECT_EQ(BlitClipId(dev, trivial.get()), 0);
  // One rectangle needs no clip record: -1 says that the clip is exactly the record's bounds.
  EXPECT_EQ(BlitClipId(dev, rect.get()), -1);
  // Two rectangles cannot be told by the bounds alone, so the clip is written as a record of its
  // own and named by its iUniq.
  EXPECT_EQ(BlitClipId(dev, complex.get()), static_cast<LONG>(complex->iUniq));
  // Only the last of the four calls wrote a clip record.
  EXPECT_EQ(OfType(dev.Records(), JREC_CLIP).size(), 1u);
}

TEST_F(RecordsDrawing, CopyBitsNeedsTheDeviceAsTargetAndErasesForDeviceSources) {
  // Starts as zeros, so the bytes erased to 0xFF stand out.
  std::vector<BYTE> bits(4 * 4 * 4, 0);
  SURFOBJ mem = {};
  mem.sizlBitmap = SIZEL{4, 4};
  mem.cjBits = static_cast<ULONG>(bits.size());
  mem.pvBits = mem.pvScan0 = bits.data();
  mem.lDelta = 16;
  mem.iBitmapFormat = BMF_32BPP;
  mem.iType = STYPE_BITMAP;
  RECTL r = {0, 0, 2, 2};
  POINTL p = {0, 0};
  EXPECT_FALSE(RecordCopyBits(dev, &mem, &mem, nullptr, nullptr, &r, &p));  // onto a memory bitmap
  EXPECT_TRUE(RecordCopyBits(dev, &mem, &device, nullptr, nullptr, &r, &p));  // from the device: erased
  EXPECT_EQ(bits[0], 0xFF);
  // Byte 8 is the third pixel of the first row; the rectangle covers only the first two.
  EXPECT_EQ(bits[4 * 2], 0x00);  // outside the rectangle
  // Neither the refusal nor the erase leaves a record, since nothing was drawn on the device.
  EXPECT_TRUE(dev.Records().empty());
  EXPECT_TRUE(RecordCopyBits(dev, &device, &mem, nullptr, nullptr, &r, &p));
  const auto blts = OfType(dev.Records(), JREC_BITBLT);
  ASSERT_EQ(blts.size(), 1u);
  // A plain copy is recorded as 0xAACC and not 0xCCCC. Neither half uses the pattern, hence no
  // brush.
  EXPECT_EQ(JournalU32(blts[0]->bytes, 88), 0xAACCu);
  EXPECT_EQ(JournalU32(blts[0]->bytes, 40), JOURNAL_BRUSH_NONE);
  EXPECT_EQ(JournalI32(blts[0]->bytes, 36), 0);
  EXPECT_EQ(blts[0]->bFlags & 0x2, 0);
}

TEST_F(RecordsDrawing, LineToWithoutClipSpansItsEndPoints) {
  auto pen = qv::ddi::MakeSolidBrush(0x112233);
  // The line runs upwards, from (10, 50) to (40, 20), so start and end are not already the top
  // left and bottom right corners.
  EXPECT_TRUE(RecordLineTo(dev, &device, nullptr, pen.get(), 10, 50, 40, 20, nullptr, 0x0D0D));
  const auto lines = OfType(dev.Records(), JREC_LINETO);
  ASSERT_EQ(lines.size(), 1u);
  const auto& r = lines[0]->bytes;
  EXPECT_EQ(JournalI32(r, 12), 10);
  // The bounds are sorted, with top 20 and bottom 50, while the end points from offset 40 on keep
  // the order of drawing.
  EXPECT_EQ(JournalI32(r, 16), 20);
  EXPECT_EQ(JournalI32(r, 20), 40);
  EXPECT_EQ(JournalI32(r, 24), 50);
  EXPECT_EQ(JournalI32(r, 28), -1);
  EXPECT_EQ(JournalI32(r, 32), 0);
  EXPECT_EQ(JournalU32(r, 36), 0x112233u);
  EXPECT_EQ(JournalI32(r, 40), 10);
  EXPECT_EQ(JournalI32(r, 44), 50);
  EXPECT_EQ(JournalI32(r, 48), 40);
  EXPECT_EQ(JournalI32(r, 52), 20);
  EXPECT_EQ(JournalU32(r, 56), 0x0D0Du);
}

TEST_F(RecordsDrawing, MixDecidesWhetherABrushIsNeeded) {
  // (mix, background tested, uses the brush, why)
  struct Case {
    // The low byte is the foreground mix and the high byte the background mix, so 0x0D10 is
    // R2_WHITE in front and R2_COPYPEN behind.
    MIX mix;
    // When false only the low byte counts, as for lines: 0x0D10 then needs no brush.
    bool bg;
    bool uses;
    const char* why;
  } cases[] = {
      {0x0D0D, true, true, "R2_COPYPEN"},
      {0x0101, true, false, "R2_BLACK both"},
      {0x0606, true, false, "R2_NOT both"},
      {0x0B0B, true, false, "R2_NOP both"},
      {0x1010, true, false, "R2_WHITE both"},
      {0x0D10, true, true, "foreground white, background copy"},
      {0x0D10, false, false, "line: only the foreground"},
      {0x0011, true, true, "above 16 uses it"},
      {0x0000, true, false, "0 both"},
  };
  for (const Case& c : cases) EXPECT_EQ(MixUsesBrush(c.mix, c.bg), c.uses) << c.why;
  // A raster operation byte ignores the pattern when its two hex digits are equal, as in CC and
  // AA. F0 and E2 differ, so they need the brush.
  EXPECT_FALSE(RopUsesBrush(0xCCCC));
  EXPECT_FALSE(RopUsesBrush(0xAACC));
  EXPECT_TRUE(RopUsesBrush(0xF0F0));
  EXPECT_TRUE(RopUsesBrush(0xE2E2));
  auto none = Unrealisable();
  // The foreground R2_COPYPEN needs the brush, which cannot be realised, so the line is refused.
  // The next call uses the same brush but a white foreground and is recorded.
  EXPECT_FALSE(RecordLineTo(dev, &device, nullptr, none.get(), 0, 0, 1, 1, nullptr, 0x0D0D));
  EXPECT_TRUE(RecordLineTo(dev, &device, nullptr, none.get(), 0, 0, 1, 1, nullptr, 0x0D10));
  EXPECT_EQ(OfType(dev.Records(), JREC_LINETO).size(), 1u);
}

TEST_F(RecordsDrawing, PaintNeedsSurfaceAndClip) {
  auto brush = qv::ddi::MakeSolidBrush(0x00FF00);
  const RECTL two[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  auto clip = qv::ddi::MakeClip(two);
  // A missing clip is refused: painting takes its area from the clip.
  EXPECT_FALSE(RecordPaint(dev, &device, nullptr, brush.get(), nullptr, 0x0D0D));
  POINTL org = {3, 4};
  EXPECT_TRUE(RecordPaint(dev, &device, clip.get(), brush.get(), &org, 0x0D0D));
  const auto recs = dev.Records();
  const auto paints = OfType(recs, JREC_PAINT);
  ASSERT_EQ(paints.size(), 1u);
  const auto& r = paints[0]->bytes;
  EXPECT_EQ(r.size(), 52u);
  // The bounds enclose both clip rectangles: left 1 comes from the first, bottom 8 from the
  // second.
  EXPECT_EQ(JournalI32(r, 12), 1);
  EXPECT_EQ(JournalI32(r, 24), 8);
  EXPECT_EQ(JournalI32(r, 32), static_cast<LONG>(clip->iUniq));
  EXPECT_EQ(JournalU32(r, 36), 0x00FF00u);
  EXPECT_EQ(JournalI32(r, 40), 3);
  EXPECT_EQ(JournalI32(r, 44), 4);
  EXPECT_EQ(JournalU32(r, 48), 0x0D0Du);
  // A one-rectangle clip has no "exactly the bounds" case here: it is a clip record.
  const RECTL one[] = {{1, 2, 3, 4}};
  auto rect = qv::ddi::MakeClip(one);
  EXPECT_TRUE(RecordPaint(dev, &device, rect.get(), brush.get(), nullptr, 0x0D0D));
  // Records() reads the journal from its beginning, so the newest paint is the last in the list.
  EXPECT_EQ(JournalI32(OfType(dev.Records(), JREC_PAINT).back()->bytes, 32), static_cast<LONG>(rect->iUniq));
}

TEST_F(RecordsDrawing, FillPathRecordsFillModeAndBlocks) {
  auto brush = qv::ddi::MakeSolidBrush(0x0000FF);
  auto path = Triangle();
  // Stops the test here, since the path is dereferenced below.
  ASSERT_TRUE(path);
  auto clip = qv::ddi::MakeTrivialClip(RECTL{0, 0, 200, 200});
  EXPECT_TRUE(RecordFillPath(dev, &device, path.get(), clip.get(), brush.get(), nullptr, 0x0D0D, FP_WINDINGMODE));
  EXPECT_TRUE(RecordFillPath(dev, &device, path.get(), clip.get(), brush.get(), nullptr, 0x0D0D, FP_ALTERNATEMODE));
  const auto recs = dev.Records();
  const auto fills = OfType(recs, JREC_FILLPATH);
  ASSERT_EQ(fills.size(), 2u) << Dump(recs);
  // The recorded mode is not the argument itself: FP_WINDINGMODE is 2 but gives 0x201, and
  // FP_ALTERNATEMODE is 1 but gives 0x202. Passing the value straight through would swap the two
  // fill rules.
  EXPECT_EQ(JournalU32(fills[0]->bytes, 52), 0x201u);
  EXPECT_EQ(JournalU32(fills[1]->bytes, 52), 0x202u);
  EXPECT_EQ(JournalU32(fills[0]->bytes, 48), path->cCurves);
  // The blocks: the first begins the subpath, the last is marked, the points are 28.4.
  const auto& r = fills[0]->bytes;
  EXPECT_NE(JournalU32(r, 60) & 0x10, 0u);
  // Pixel 10 in 28.4 fixed point is 10 * 16 = 160.
  EXPECT_EQ(JournalI32(r, 68), 10 * 16);
  const std::string line = DescribeJournalRecord(*fills[0]);
  EXPECT_EQ(line.find("BAD"), std::string::npos) << line;
  EXPECT_NE(line.find("points=3"), std::string::npos) << line;
}

TEST_F(RecordsDrawing, StrokeRefusesRotatedGeometricPensButStrokeAndFillRecordsThem) {
  auto brush = qv::ddi::MakeSolidBrush(0);
  auto path = Triangle();
  // The angle is 30 degrees in radians, so eM11 is about 0.866 and the off-diagonal elements are
  // about 0.5 in size, a true rotation.
  const float c = std::cos(0.5235988f);
  const float s = std::sin(0.5235988f);
  auto rotated = qv::ddi::MakeXform(XFORML{c, s, -s, c, 0.0f, 0.0f});
  LINEATTRS la = {};
  la.fl = LA_GEOMETRIC;
  la.iJoin = JOIN_MITER;
  la.iEndCap = ENDCAP_BUTT;
  la.elWidth.e = 3.0f;
  la.eMiterLimit = 10.0f;
  EXPECT_FALSE(RecordStrokePath(dev, &device, path.get(), nullptr, rotated.get(), brush.get(), nullptr, &la, 0x0D0D));
  // The refusal must come before anything is written, including records for the brush.
  EXPECT_TRUE(dev.Records().empty());
  EXPECT_TRUE(RecordStrokeAndFillPath(dev, &device, path.get(), nullptr, rotated.get(), brush.get(), &la, brush.get(),
                                      nullptr, 0x0D0D, FP_ALTERNATEMODE));
  const auto recs = OfType(dev.Records(), JREC_STROKEANDFILLPATH);
  ASSERT_EQ(recs.size(), 1u);
  const auto& r = recs[0]->bytes;
  // The pen style uses the GDI bits: geometric 0x10000, mitre join 0x2000 and flat cap 0x200, the
  // last standing for ENDCAP_BUTT.
  EXPECT_EQ(JournalU32(r, 56), 0x10000u | 0x2000 | 0x200);
  EXPECT_FLOAT_EQ(JournalF32(r, 60), 3.0f);
  EXPECT_FLOAT_EQ(JournalF32(r, 64), c);  // eM11 as it is
  EXPECT_FLOAT_EQ(JournalF32(r, 68), 10.0f);
  EXPECT_EQ(JournalU32(r, 72), 0x202u);
  // Zero says that no style array follows. This record keeps that offset at 80, the stroke record
  // at 76.
  EXPECT_EQ(JournalU32(r, 80), 0u);
}

TEST_F(RecordsDrawing, StrokeWithStylesEndsWithThemAfterTheBlocks) {
  auto brush = qv::ddi::MakeSolidBrush(0);
  auto path = Triangle();
  // The negative eM11 mirrors the x axis, which lets the test tell a magnitude from a signed
  // value.
  auto scale = qv::ddi::MakeXform(XFORML{-2.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f});
  FLOAT_LONG styles[4];
  for (int i = 0; i < 4; ++i) styles[i].e = static_cast<float>(i + 1);
  LINEATTRS la = {};
  la.fl = LA_GEOMETRIC | LA_STYLED | LA_STARTGAP;
  la.iJoin = JOIN_ROUND;
  la.iEndCap = ENDCAP_SQUARE;
  la.elWidth.e = 1.5f;
  la.cstyle = 4;
  la.pstyle = styles;
  EXPECT_TRUE(RecordStrokePath(dev, &device, path.get(), nullptr, scale.get(), brush.get(), nullptr, &la, 0x0D0D));
  LINEATTRS cosmetic = {};
  // elWidth is a union: a cosmetic pen holds its width as an integer in l, a geometric one as a
  // float in e. Reading e here would give almost 0 instead of 2.
  cosmetic.elWidth.l = 2;
  EXPECT_TRUE(RecordStrokePath(dev, &device, path.get(), nullptr, nullptr, brush.get(), nullptr, &cosmetic, 0x0D0D));
  const auto recs = OfType(dev.Records(), JREC_STROKEPATH);
  ASSERT_EQ(recs.size(), 2u);
  const auto& r = recs[0]->bytes;
  const DWORD dpStyle = JournalU32(r, 76);
  // The stored offset counts from the start of the record; four 4-byte floats after it reach
  // exactly to the end.
  EXPECT_EQ(r.size(), dpStyle + 16u);
  EXPECT_FLOAT_EQ(JournalF32(r, dpStyle + 12), 4.0f);
  // The round join adds no bit, the square cap gives 0x100, and LA_STARTGAP appears as 0x200000.
  EXPECT_EQ(JournalU32(r, 52), 0x10000u | 0x200000 | 0x100);  // LA_STYLED not recorded
  EXPECT_FLOAT_EQ(JournalF32(r, 60), 2.0f);  // |eM11|
  // The same mode value as an alternate fill, although a stroke call is given no fill mode.
  EXPECT_EQ(JournalU32(r, 68), 0x202u);
  std::string line = DescribeJournalRecord(*recs[0]);
  EXPECT_NE(line.find("styles=4"), std::string::npos) << line;
  EXPECT_EQ(line.find("BAD"), std::string::npos) << line;
  // A cosmetic pen: its integer width as a float, scale 1.
  EXPECT_FLOAT_EQ(JournalF32(recs[1]->bytes, 56), 2.0f);
  EXPECT_FLOAT_EQ(JournalF32(recs[1]->bytes, 60), 1.0f);
  EXPECT_EQ(JournalU32(recs[1]->bytes, 76), 0u);
}

TEST_F(RecordsDrawing, StrokeAndFillWithAComplexRectangleClipOnPclIsLeftToGdi) {
  auto brush = qv::ddi::MakeSolidBrush(0);
  auto path = Triangle();
  const RECTL two[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  auto clip = qv::ddi::MakeClip(two);
  LINEATTRS la = {};
  // With this language and a clip of two rectangles the call is refused; the same arguments are
  // accepted below once the device is raster only.
  dev.lang = RECORD_LANG_PCL5C;
  EXPECT_FALSE(RecordStrokeAndFillPath(dev, &device, path.get(), clip.get(), nullptr, brush.get(), &la, brush.get(),
                                       nullptr, 0x0D0D, FP_WINDINGMODE));
  EXPECT_TRUE(dev.Records().empty());  // never a record and FALSE together
  dev.rasterOnly = true;
  EXPECT_TRUE(RecordStrokeAndFillPath(dev, &device, path.get(), clip.get(), nullptr, brush.get(), &la, brush.get(),
                                      nullptr, 0x0D0D, FP_WINDINGMODE));
  EXPECT_EQ(OfType(dev.Records(), JREC_STROKEANDFILLPATH).size(), 1u);
}

TEST_F(RecordsDrawing, StretchBltFieldsColourAdjustmentJpegRuleAndHandOn) {
  std::vector<BYTE> bits(16, 1);
  SURFOBJ src = {};
  src.sizlBitmap = SIZEL{2, 2};
  src.cjBits = 16;
  src.pvBits = src.pvScan0 = bits.data();
  src.lDelta = 8;
  src.iBitmapFormat = BMF_32BPP;
  src.iType = STYPE_BITMAP;
  RECTL rs = {0, 0, 2, 2};
  RECTL rd = {10, 10, 50, 50};
  POINTL ht = {7, 9};
  COLORADJUSTMENT ca = {};
  ca.caSize = sizeof(ca);
  ca.caContrast = 12;
  ASSERT_TRUE(RecordStretchBlt(dev, &device, &src, nullptr, nullptr, nullptr, &ca, &ht, &rd, &rs, nullptr, 4));
  EXPECT_EQ(dev.journal.FillCount(), 0u);  // handed on after the record
  // Same bytes and size as the first source; only the format is changed, so the differing answers
  // below come from the JPEG rule.
  SURFOBJ jpeg = src;
  jpeg.iBitmapFormat = BMF_JPEG;
  dev.lang = RECORD_LANG_PCL5E;
  EXPECT_FALSE(RecordStretchBlt(dev, &device, &jpeg, nullptr, nullptr, nullptr, nullptr, &ht, &rd, &rs, nullptr, 4));
  dev.lang = RECORD_LANG_PCLXL;
  dev.colorMode = 2;  // monochrome job
  EXPECT_FALSE(RecordStretchBlt(dev, &device, &jpeg, nullptr, nullptr, nullptr, nullptr, &ht, &rd, &rs, nullptr, 4));
  dev.colorMode = 0;
  EXPECT_TRUE(RecordStretchBlt(dev, &device, &jpeg, nullptr, nullptr, nullptr, nullptr, &ht, &rd, &rs, nullptr, 4));
  // Raster only refuses the JPEG in this language even with colour mode 0.
  dev.lang = RECORD_LANG_VPDL;
  dev.rasterOnly = true;
  EXPECT_FALSE(RecordStretchBlt(dev, &device, &jpeg, nullptr, nullptr, nullptr, nullptr, &ht, &rd, &rs, nullptr, 4));

  const auto recs = OfType(dev.Records(), JREC_STRETCHBLT);
  // Five calls, of which only the first and the JPEG in a PCL XL colour job are recorded.
  ASSERT_EQ(recs.size(), 2u);
  const auto& r = recs[0]->bytes;
  // 100 fixed bytes plus the 24 of a COLORADJUSTMENT.
  EXPECT_EQ(r.size(), 124u);
  EXPECT_EQ(JournalI32(r, 12), 10);  // bounds: the destination without a clip
  EXPECT_EQ(JournalI32(r, 28), -1);
  EXPECT_GT(JournalI32(r, 32), 0);
  EXPECT_EQ(JournalI32(r, 44 + 8), 2);
  EXPECT_EQ(JournalI32(r, 60 + 12), 50);
  EXPECT_EQ(JournalI32(r, 76), 7);
  EXPECT_EQ(JournalI32(r, 80), 9);
  EXPECT_EQ(JournalU32(r, 92), 4u);
  // The offset of the colour adjustment in the record. The contrast is 16 bytes into that
  // structure, so it is read at 116.
  EXPECT_EQ(JournalU32(r, 96), 100u);
  EXPECT_EQ(JournalU16(r, 100 + 16), 12);
  EXPECT_EQ(recs[1]->bytes.size(), 100u);
  // Without an adjustment the offset is 0 and the record ends after its 100 fixed bytes.
  EXPECT_EQ(JournalU32(recs[1]->bytes, 96), 0u);
}

TEST_F(RecordsDrawing, StretchBltRopCarriesBrushAndRop) {
  std::vector<BYTE> bits(16, 1);
  SURFOBJ src = {};
  src.sizlBitmap = SIZEL{2, 2};
  src.cjBits = 16;
  src.pvBits = src.pvScan0 = bits.data();
  src.lDelta = 8;
  src.iBitmapFormat = BMF_32BPP;
  src.iType = STYPE_BITMAP;
  RECTL rs = {0, 0, 2, 2};
  RECTL rd = {0, 0, 4, 4};
  auto brush = qv::ddi::MakeSolidBrush(0x123456);
  auto none = Unrealisable();
  // The digits of B8 differ, so the operation uses the pattern, and a brush that cannot be
  // realised leads to a refusal.
  EXPECT_FALSE(RecordStretchBltROP(dev, &device, &src, nullptr, nullptr, nullptr, nullptr, nullptr, &rd, &rs, nullptr,
                                   3, none.get(), 0xB8B8));
  EXPECT_TRUE(RecordStretchBltROP(dev, &device, &src, nullptr, nullptr, nullptr, nullptr, nullptr, &rd, &rs, nullptr, 3,
                                  brush.get(), 0xB8B8));
  const auto recs = OfType(dev.Records(), JREC_STRETCHBLTROP);
  ASSERT_EQ(recs.size(), 1u);
  // Brush and operation take 8 bytes after the first 100, so here offset 100 holds the brush and
  // not a colour adjustment.
  EXPECT_EQ(recs[0]->bytes.size(), 108u);
  EXPECT_EQ(JournalU32(recs[0]->bytes, 100), 0x123456u);
  EXPECT_EQ(JournalU32(recs[0]->bytes, 104), 0xB8B8u);
}

TEST_F(RecordsDrawing, SuppressedDrawingAnswersTrueAndWritesNothing) {
  // Suppressed calls must still answer TRUE, which tells the caller that the drawing has been
  // dealt with.
  dev.suppressed = true;
  auto brush = qv::ddi::MakeSolidBrush(0);
  auto path = Triangle();
  auto clip = qv::ddi::MakeTrivialClip(RECTL{0, 0, 10, 10});
  LINEATTRS la = {};
  RECTL r = {0, 0, 1, 1};
  EXPECT_TRUE(RecordBitBlt(dev, &device, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, brush.get(), nullptr,
                           0xF0F0));
  EXPECT_TRUE(RecordPaint(dev, &device, clip.get(), brush.get(), nullptr, 0x0D0D));
  EXPECT_TRUE(RecordFillPath(dev, &device, path.get(), nullptr, brush.get(), nullptr, 0x0D0D, FP_WINDINGMODE));
  EXPECT_TRUE(RecordStrokePath(dev, &device, path.get(), nullptr, nullptr, brush.get(), nullptr, &la, 0x0D0D));
  EXPECT_TRUE(RecordStrokeAndFillPath(dev, &device, path.get(), nullptr, nullptr, brush.get(), &la, brush.get(),
                                      nullptr, 0x0D0D, 0));
  EXPECT_TRUE(RecordLineTo(dev, &device, nullptr, brush.get(), 0, 0, 1, 1, nullptr, 0x0D0D));
  // Even a null source is accepted, so suppression has to be tested before the source is looked
  // at.
  EXPECT_TRUE(RecordCopyBits(dev, &device, nullptr, nullptr, nullptr, &r, nullptr));
  // Counts bytes of any record type, so a stray brush or clip record would fail the test as well.
  EXPECT_EQ(dev.journal.BytesWritten(), 0u);
}

}  // namespace
