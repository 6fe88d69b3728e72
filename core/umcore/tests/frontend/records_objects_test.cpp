// Object records read back with the independent reader: bitmaps and their palettes and rows,
// brushes and brush ids, clips and clip ids, fonts and font downloads.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "device/CPrinter.h"
#include "journal/JournalReader.h"
#include "journal_fixture.h"
#include "platform/ddi_build.h"
#include "records/ObjectRecords.h"
#include "records/PrinterRecordDevice.h"

namespace {

using qv::journal_test::CFakeRecordDevice;
using qv::journal_test::Dump;
using qv::journal_test::JournalTest;
using qv::journal_test::OfType;

// Builds a SURFOBJ over the caller's vector without copying it, so the vector must outlive the
// surface and must not be resized while the surface is in use. The stride is passed as a positive
// number; a bottom-up surface gets it negated, with pvScan0 at the row that lies last in memory.
SURFOBJ Surface(ULONG format, LONG cx, LONG cy, LONG stride, std::vector<BYTE>& bits, bool topDown) {
  SURFOBJ so = {};
  so.hsurf = reinterpret_cast<HSURF>(0x100 + format);
  so.sizlBitmap = SIZEL{cx, cy};
  so.cjBits = static_cast<ULONG>(stride * cy);
  // A vector that is too short grows with zero bytes, and one that is long enough keeps its
  // contents. This has to come before the pointers are taken, because growing may move the
  // storage.
  if (bits.size() < so.cjBits) bits.resize(so.cjBits);
  so.pvBits = bits.data();
  so.lDelta = topDown ? stride : -stride;
  // With stride 4 and cy 2, a bottom-up surface starts at byte 4 and steps by -4 to reach byte 0.
  // The height must be at least 1 for this address to lie inside the buffer.
  so.pvScan0 = topDown ? bits.data() : bits.data() + static_cast<size_t>(stride) * (cy - 1);
  so.iUniq = 1;
  so.iBitmapFormat = format;
  so.iType = STYPE_BITMAP;
  so.fjBitmap = topDown ? BMF_TOPDOWN : 0;
  return so;
}

// Copies a record from a byte offset to its end. The record must be at least that long, because
// the iterators are formed directly from the offset.
std::vector<BYTE> Tail(const JOURNAL_READ_RECORD& r, size_t from) {
  return std::vector<BYTE>(r.bytes.begin() + static_cast<std::ptrdiff_t>(from), r.bytes.end());
}

TEST(RecordsBitmap, TopDown24BitTrivialIsWrittenBottomRowFirstAsRedGreenBlue) {
  CFakeRecordDevice dev;
  // Two rows of two BGR pixels and 2 padding bytes each; rows top, bottom.
  std::vector<BYTE> bits = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xEE, 0xEE,
                            0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0xEE, 0xEE};
  SURFOBJ so = Surface(BMF_24BPP, 2, 2, 8, bits, true);
  XLATEOBJ trivial = {};
  trivial.flXlate = XO_TRIVIAL;
  SendSurface(dev, &so, 7, &trivial, RECORD_ROLE_SOURCE, -1);
  const auto recs = dev.Records();
  // An ASSERT rather than an EXPECT, since the lines below index both records and must not run
  // when one is absent.
  ASSERT_EQ(recs.size(), 2u) << Dump(recs);
  EXPECT_EQ(JournalU32(recs[0].bytes, 12), 7u);
  EXPECT_EQ(JournalI32(recs[0].bytes, 28), -1);  // shares the device surface's colours
  // The dword at offset 24 is packed: the low byte holds the surface's format and the upper 16
  // bits its fjBitmap flags.
  EXPECT_EQ(JournalU32(recs[0].bytes, 24) & 0xFF, BMF_24BPP);
  EXPECT_EQ(JournalU32(recs[0].bytes, 24) >> 16, BMF_TOPDOWN);
  ASSERT_EQ(recs[1].bType, JREC_BITMAP_BITS);
  // Two rows of 8 bytes, padding included: 2 pixels of 3 bytes make 6, rounded up to a multiple of
  // 4.
  EXPECT_EQ(JournalU32(recs[1].bytes, 16), 16u);
  const std::vector<BYTE> rows = Tail(recs[1], 20);
  // The bottom row is 11 12 13, 14 15 16 in memory. Reversing the bytes within each pixel gives 13
  // 12 11, 16 15 14. The two padding bytes after them are left unchecked.
  const std::vector<BYTE> expected = {0x13, 0x12, 0x11, 0x16, 0x15, 0x14};
  EXPECT_EQ(std::vector<BYTE>(rows.begin(), rows.begin() + 6), expected);
  // The top row follows at byte 8, after 6 pixel bytes and 2 of padding. Its first pixel 01 02 03
  // comes out as 03 02 01, so bytes 8 and 10 show the swap.
  EXPECT_EQ(rows[8], 0x03);
  EXPECT_EQ(rows[10], 0x01);
}

TEST(RecordsBitmap, OneBitSourceWithAVectorGetsItAsItsPalette) {
  CFakeRecordDevice dev;
  std::vector<BYTE> bits(8, 0xF0);
  SURFOBJ so = Surface(BMF_1BPP, 8, 2, 4, bits, false);
  ULONG vec[2] = {0x000000, 0xFFFFFF};
  XLATEOBJ x = {};
  x.iUniq = 3;
  x.flXlate = XO_TABLE;
  x.cEntries = 2;
  x.pulXlate = vec;
  SendSurface(dev, &so, 1, &x, RECORD_ROLE_SOURCE, -1);
  const auto recs = dev.Records();
  ASSERT_EQ(recs.size(), 2u);
  const auto& r = recs[0].bytes;
  // A 36-byte header plus two palette entries of 4 bytes. Offset 28 then holds the palette's
  // position, 36, in place of the -1 that was passed in, and offset 32 holds its size in bytes.
  EXPECT_EQ(r.size(), 44u);
  EXPECT_EQ(JournalU32(r, 28), 36u);
  EXPECT_EQ(JournalU32(r, 32), 8u);
  // This flag stays clear when the colours come from the translation vector.
  // PaletteFlagsOnlyWithAPalette expects it set when they are read from the source palette
  // instead.
  EXPECT_EQ(JournalU32(r, 24) & 0x04000000u, 0u);
  EXPECT_EQ(JournalU32(r, 36), 0x000000u);
  EXPECT_EQ(JournalU32(r, 40), 0xFFFFFFu);
  // Bottom-up, not translated trivially: one block of cjBits.
  EXPECT_EQ(JournalU32(recs[1].bytes, 16), 8u);
}

// Two 32-bit pixels take 8 bytes, but the stride is 12, so each row has 4 surplus bytes in memory.
// The record must hold 2 × 8 = 16 bytes of rows, and its total size is 20 + 16 = 36.
TEST(RecordsBitmap, Wide32BitRowsAreCutToTheirPixelsBothWays) {
  for (bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    CFakeRecordDevice dev;
    std::vector<BYTE> bits(2 * 12, 0);
    // Each byte holds its own index, so the first byte written tells which memory row it came
    // from: 12 is the start of row 1, 0 the start of row 0.
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<BYTE>(i);
    SURFOBJ so = Surface(BMF_32BPP, 2, 2, 12, bits, topDown);
    SendSurface(dev, &so, 1, nullptr, RECORD_ROLE_OTHER, 0);
    const auto recs = dev.Records();
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(JournalU32(recs[1].bytes, 16), 16u);  // 4 × width × height
    EXPECT_EQ(recs[1].bytes.size(), 36u);
    // The bottom row first: memory row 1 when top-down, row 0 when bottom-up.
    EXPECT_EQ(recs[1].bytes[20], topDown ? 12 : 0);
  }
}

TEST(RecordsBitmap, DeviceSurfaceAndNoSurfaceWriteNothing) {
  CFakeRecordDevice dev;
  SURFOBJ device = {};
  device.iType = STYPE_DEVICE;
  // The two cases differ in their result though neither writes a record: a device surface answers
  // -1, a missing surface answers 0.
  EXPECT_EQ(SendBitmap(dev, &device, nullptr, RECORD_ROLE_TARGET, 0, nullptr), -1);
  EXPECT_EQ(SendBitmap(dev, nullptr, nullptr, RECORD_ROLE_SOURCE, -1, nullptr), 0);
  EXPECT_TRUE(dev.Records().empty());
}

// ---- Brushes ----

TEST(RecordsBrush, SolidColourIsItsOwnIdAndWritesNothing) {
  CFakeRecordDevice dev;
  auto red = qv::ddi::MakeSolidBrush(0x0000FF);
  // A solid brush needs no record because its colour serves as its id. A null brush gives 0, the
  // same value as solid black.
  EXPECT_EQ(GetBrushId(dev, red.get(), nullptr), 0x0000FFu);
  EXPECT_EQ(GetBrushId(dev, nullptr, nullptr), 0u);
  EXPECT_TRUE(dev.Records().empty());
}

TEST(RecordsBrush, RealisedBrushesCountUpFromTheFirstId) {
  CFakeRecordDevice dev;
  SURFOBJ device = {};
  device.iType = STYPE_DEVICE;
  auto a = qv::ddi::MakeSolidBrush(0);
  auto b = qv::ddi::MakeSolidBrush(0);
  // Both brushes start as solid black and are then marked as not solid, which sends GetBrushId to
  // the realised brush instead of the colour.
  a->iSolidColor = b->iSolidColor = BRUSHOBJ_NOTSOLID;
  ULONG vec[2] = {0x00FF00, 0x0000FF};
  XLATEOBJ table = {};
  table.flXlate = XO_TABLE;
  table.cEntries = 2;
  table.pulXlate = vec;
  ASSERT_TRUE(RealizeBrush(dev, a.get(), &device, nullptr, &table, 4 /* HS_CROSS */));
  ASSERT_TRUE(RealizeBrush(dev, b.get(), &device, nullptr, nullptr, 0));
  // The first realised id is 0x01000000, one above the largest 24-bit colour 0x00FFFFFF, so a
  // realised brush can't be mistaken for a solid colour. The second brush gets the next number.
  EXPECT_EQ(GetBrushId(dev, a.get(), &device), 0x01000000u);
  EXPECT_EQ(GetBrushId(dev, b.get(), &device), 0x01000001u);
  const auto recs = OfType(dev.Records(), JREC_BRUSH);
  ASSERT_EQ(recs.size(), 2u);
  const auto& r = recs[0]->bytes;
  // 24 bytes of header and two colours of 4 bytes each. The hatch number passed to RealizeBrush is
  // at offset 20.
  EXPECT_EQ(r.size(), 32u);
  EXPECT_EQ(JournalU32(r, 12), 0x01000000u);
  EXPECT_EQ(JournalI32(r, 16), -1);
  EXPECT_EQ(JournalU32(r, 20), 4u);
  EXPECT_EQ(JournalU32(r, 24), 0x0000FFu);  // pattern index 1 first
  EXPECT_EQ(JournalU32(r, 28), 0x00FF00u);
  // Without a table: black on white.
  EXPECT_EQ(JournalU32(recs[1]->bytes, 24), 0x000000u);
  EXPECT_EQ(JournalU32(recs[1]->bytes, 28), 0xFFFFFFu);
}

TEST(RecordsBrush, PatternWithoutSurfaceGetsNoBrushAndPatternWithoutBitsWritesNothing) {
  CFakeRecordDevice dev;
  SURFOBJ device = {};
  device.iType = STYPE_DEVICE;
  auto a = qv::ddi::MakeSolidBrush(0);
  a->iSolidColor = BRUSHOBJ_NOTSOLID;
  // GDI's hatch styles run from 0 to 5, so 6 asks for a pattern, and here there is no surface to
  // take it from. RealizeBrush still reports success, and the missing brush shows up only when its
  // id is asked for.
  ASSERT_TRUE(RealizeBrush(dev, a.get(), &device, nullptr, nullptr, 6));
  EXPECT_EQ(GetBrushId(dev, a.get(), &device), JOURNAL_BRUSH_NONE);
  auto b = qv::ddi::MakeSolidBrush(0);
  b->iSolidColor = BRUSHOBJ_NOTSOLID;
  // A zeroed SURFOBJ has no bits and no size. Unlike the null surface above, it leaves the brush
  // with a real id, although no record describes it.
  SURFOBJ empty = {};
  ASSERT_TRUE(RealizeBrush(dev, b.get(), &device, &empty, nullptr, 6));
  // This is the second id of the sequence, so realising the first brush used up 0x01000000 even
  // though that brush answers with JOURNAL_BRUSH_NONE.
  EXPECT_EQ(GetBrushId(dev, b.get(), &device), 0x01000001u);  // the id stays allocated
  EXPECT_TRUE(dev.Records().empty());
}

TEST(RecordsBrush, PatternRecordCarriesHeaderPaletteAndRows) {
  CFakeRecordDevice dev;
  SURFOBJ device = {};
  device.iType = STYPE_DEVICE;
  // Eight rows of 4 one-byte pixels: the width already fills the stride of 4, so the 32 bytes
  // contain no padding.
  std::vector<BYTE> bits(8 * 4, 0x5A);
  SURFOBJ pat = Surface(BMF_8BPP, 4, 8, 4, bits, true);
  ULONG vec[3] = {1, 2, 3};
  XLATEOBJ x = {};
  x.flXlate = XO_TABLE;
  x.cEntries = 3;
  x.pulXlate = vec;
  auto br = qv::ddi::MakeSolidBrush(0);
  br->iSolidColor = BRUSHOBJ_NOTSOLID;
  ASSERT_TRUE(RealizeBrush(dev, br.get(), &device, &pat, &x, 6));
  const auto recs = OfType(dev.Records(), JREC_BRUSH);
  ASSERT_EQ(recs.size(), 1u);
  const auto& r = recs[0]->bytes;
  EXPECT_EQ(JournalU32(r, 20), 6u);
  EXPECT_EQ(JournalU32(r, 24), 8u);   // bits per pixel
  EXPECT_EQ(JournalU32(r, 28), 1u);
  EXPECT_EQ(JournalU32(r, 32), 0u);   // GDI's translation vector
  EXPECT_EQ(JournalI32(r, 36), 4);
  EXPECT_EQ(JournalI32(r, 40), 8);
  EXPECT_EQ(JournalU32(r, 44), 32u);
  // Three vector entries of 4 bytes each. The vector has fewer entries than the 256 an 8-bit pixel
  // can select, and its own count decides the size.
  EXPECT_EQ(JournalU16(r, 48), 12);
  // The common part of 24 bytes, 28 for the pattern header, 12 for the palette and 32 for the
  // rows, 96 in total.
  EXPECT_EQ(r.size(), 24u + 28 + 12 + 32);
  // The independent reader puts BAD in its description of a record it finds inconsistent, so this
  // covers sizes and offsets that aren't compared one by one above.
  EXPECT_EQ(DescribeJournalRecord(*recs[0]).find("BAD"), std::string::npos);
}

// ---- Clips ----

class RecordsClip : public JournalTest {};

TEST_F(RecordsClip, OneRectangleIsTheHeaderAloneThreeFollowIt) {
  CFakeRecordDevice dev;
  const RECTL one[] = {{10, 20, 30, 40}};
  auto c1 = qv::ddi::MakeClip(one);
  // MakeClip's own classification is overridden so that a lone rectangle takes the route of a
  // complex clip.
  c1->iDComplexity = DC_COMPLEX;  // one rectangle, yet not given as DC_RECT
  const LONG id1 = ManageRegion(dev, c1.get());
  EXPECT_EQ(id1, static_cast<LONG>(c1->iUniq));
  const RECTL three[] = {{0, 0, 10, 10}, {20, 0, 30, 10}, {40, 0, 50, 10}};
  auto c3 = qv::ddi::MakeClip(three);
  ManageRegion(dev, c3.get());
  const auto recs = OfType(dev.Records(), JREC_CLIP);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0]->bytes.size(), 48u);
  // The clip's bounds lie at offsets 16 to 31 as left, top, right and bottom. For a single
  // rectangle they already say everything, so the byte count at offset 32 is 0.
  EXPECT_EQ(JournalI32(recs[0]->bytes, 16), 10);
  EXPECT_EQ(JournalI32(recs[0]->bytes, 28), 40);
  EXPECT_EQ(JournalU32(recs[0]->bytes, 32), 0u);
  EXPECT_EQ(JournalU32(recs[0]->bytes, 40), 0x200u);
  EXPECT_EQ(JournalU32(recs[0]->bytes, 44), 1u);
  // 48 bytes of header plus three rectangles of 16 bytes. The third one starts 32 bytes into the
  // list.
  EXPECT_EQ(recs[1]->bytes.size(), 96u);
  EXPECT_EQ(JournalU32(recs[1]->bytes, 32), 48u);
  EXPECT_EQ(JournalI32(recs[1]->bytes, 48 + 32), 40);  // third rectangle's left
}

TEST_F(RecordsClip, NamedClipsAreWrittenOncePerPageUnnamedOnEveryCall) {
  CFakeRecordDevice dev;
  const RECTL rects[] = {{0, 0, 10, 10}, {20, 0, 30, 10}};
  auto named = qv::ddi::MakeClip(rects);
  auto unnamed = qv::ddi::MakeClip(rects);
  // An iUniq of 0 means the clip can't be recognised when it comes back. It gets a fresh negative
  // id on each call, which keeps it apart from the positive ids of named clips.
  unnamed->iUniq = 0;
  EXPECT_EQ(ManageRegion(dev, named.get()), static_cast<LONG>(named->iUniq));
  EXPECT_EQ(ManageRegion(dev, named.get()), static_cast<LONG>(named->iUniq));
  EXPECT_EQ(ManageRegion(dev, unnamed.get()), -2);
  EXPECT_EQ(ManageRegion(dev, unnamed.get()), -3);
  // One record for the named clip, whose second call finds it already on the page, and two for the
  // unnamed one.
  EXPECT_EQ(OfType(dev.Records(), JREC_CLIP).size(), 3u);
  // Ending the page makes the journal forget which clips it has written. The id stays the same,
  // but the record has to be repeated for the new page.
  dev.journal.EndPage();
  EXPECT_EQ(ManageRegion(dev, named.get()), static_cast<LONG>(named->iUniq));
  EXPECT_EQ(OfType(dev.Records(), JREC_CLIP).size(), 4u);  // written again on the new page
}

TEST_F(RecordsClip, TrivialOrNoMainSectionGivesZero) {
  CFakeRecordDevice dev;
  auto trivial = qv::ddi::MakeTrivialClip(RECTL{0, 0, 5, 5});
  EXPECT_EQ(ManageRegion(dev, trivial.get()), 0);
  EXPECT_EQ(ManageRegion(dev, nullptr), 0);
  const RECTL rects[] = {{0, 0, 10, 10}, {20, 0, 30, 10}};
  auto c = qv::ddi::MakeClip(rects);
  // Without its main section even a clip of two rectangles gives 0, the same answer as for a
  // trivial or null clip.
  dev.hasMain = false;
  EXPECT_EQ(ManageRegion(dev, c.get()), 0);
  EXPECT_TRUE(dev.Records().empty());
}

TEST_F(RecordsClip, ComplexClipGoesAsAPathWhenTheSetupAllowsIt) {
  CFakeRecordDevice dev;
  dev.escapeCaps = 0x1;
  std::vector<RECTL> rects;
  // Five rectangles with gaps of 10 between them: 0 to 10, 20 to 30, up to 80 to 90. Four would
  // still fit GDI's FC_RECT4 class, so five are needed to reach FC_COMPLEX, which the ASSERT below
  // confirms.
  for (LONG i = 0; i < 5; ++i) rects.push_back(RECTL{20 * i, 0, 20 * i + 10, 10});
  auto c = qv::ddi::MakeClip(rects);
  ASSERT_EQ(c->iFComplexity, FC_COMPLEX);
  ManageRegion(dev, c.get());
  dev.mainFlags = 0x10000000;  // poster printing: rectangles only
  // A second clip object is needed, because the first is already written on this page and calling
  // ManageRegion with it again would add no record.
  auto c2 = qv::ddi::MakeClip(rects);
  ManageRegion(dev, c2.get());
  const auto recs = OfType(dev.Records(), JREC_CLIP);
  ASSERT_EQ(recs.size(), 2u);
  // Offset 44 tells the kind of clip data: 2 for a path, 1 for a list of rectangles. The list in
  // the second record takes 5 × 16 = 80 bytes.
  EXPECT_EQ(JournalU32(recs[0]->bytes, 44), 2u) << DescribeJournalRecord(*recs[0]);
  EXPECT_EQ(DescribeJournalRecord(*recs[0]).find("BAD"), std::string::npos) << DescribeJournalRecord(*recs[0]);
  EXPECT_EQ(JournalU32(recs[1]->bytes, 44), 1u);
  EXPECT_EQ(JournalU32(recs[1]->bytes, 32), 5u * 16);
}

// The device object's counters: realised brushes and clips without iUniq, kept per device.
TEST(RecordsCounters, PerDeviceCountersStartWhereTheFormatSays) {
  CPrinter a(nullptr, nullptr, u"");
  CPrinter b(nullptr, nullptr, u"");
  CPrinterRecordDevice da(a);
  CPrinterRecordDevice db(b);
  EXPECT_EQ(da.NextBrushId(), 0x01000000u);
  EXPECT_EQ(da.NextBrushId(), 0x01000001u);
  EXPECT_EQ(db.NextBrushId(), 0x01000000u);  // another device does not share the counter
  // The counter is lowered before it is returned, so a start value of -1 gives -2 first. Resetting
  // it to -1 below therefore starts the same sequence again.
  EXPECT_EQ(da.NextUnnamedClipId(), -2);
  EXPECT_EQ(da.NextUnnamedClipId(), -3);
  a.m_unnamedClipId = -1;  // as DrvStartDoc sets it
  EXPECT_EQ(da.NextUnnamedClipId(), -2);
}

// ---- Fonts ----

class RecordsFont : public JournalTest {};

TEST_F(RecordsFont, TrueTypeFontCarriesItsNamesAndDownloadIsTwentyBytes) {
  CFakeRecordDevice dev;
  LOGFONTW lf = {};
  lf.lfHeight = -40;
  std::u16string face = u"DejaVu Sans";
  // The terminator is copied too: 11 characters and a zero make 24 bytes, well within the 32
  // characters of lfFaceName.
  std::memcpy(lf.lfFaceName, face.c_str(), (face.size() + 1) * 2);
  auto font = qv::ddi::MakeFont(lf);
  ASSERT_TRUE(font);
  ASSERT_TRUE(SendVpdlFont(dev, font.get()));
  // After both calls there is one font record and one download, but two file records, because the
  // file record is repeated even when the page already has the font.
  EXPECT_TRUE(SendVpdlFont(dev, font.get()));  // the page has it: only the file record again
  EXPECT_EQ(dev.downloadedFonts, 1u);
  const auto recs = dev.Records();
  const auto fonts = OfType(recs, JREC_FONT);
  const auto files = OfType(recs, JREC_TRUETYPE_FILE);
  ASSERT_EQ(fonts.size(), 1u) << Dump(recs);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0]->bytes.size(), 20u);
  EXPECT_EQ(JournalU32(files[0]->bytes, 16), 0u);
  const auto& r = fonts[0]->bytes;
  EXPECT_EQ(JournalU32(r, 12), 3u);  // sent without a string
  EXPECT_EQ(JournalU32(r, 16), font->iUniq);
  EXPECT_EQ(JournalU32(r, 20), 0u);
  const DWORD fl = JournalU32(r, 72);
  // Bit 0x1 marks a font printed as a device font, as
  // DeviceFontTurnsIntoANamedFontForUnrepresentableText shows, so it must be clear for a TrueType
  // face.
  EXPECT_EQ(fl & 0x1, 0u);
  EXPECT_NE(fl & 0x4, 0u);  // downloads count as text on the device surface
  EXPECT_NE(fl & 0x8, 0u);
  const std::string line = DescribeJournalRecord(*fonts[0]);
  EXPECT_EQ(line.find("BAD"), std::string::npos) << line;
}

// Metrics with four names placed after the fixed part, as a font driver lays them out.
std::vector<BYTE> MetricsWithNames(const std::vector<std::u16string>& names) {
  std::vector<BYTE> b(sizeof(IFIMETRICS), 0);
  PTRDIFF dp[4] = {};
  for (int i = 0; i < 4; ++i) {
    // An absent name keeps offset 0, which stands for "no such name". The caller must pass four
    // entries, with empty strings for the missing ones.
    if (names[i].empty()) continue;
    dp[i] = static_cast<PTRDIFF>(b.size());
    const size_t at = b.size();
    // The added bytes are zero, so the name's terminator is already in place: "Bold" takes 2 × 5 =
    // 10 bytes.
    b.resize(at + 2 * (names[i].size() + 1), 0);
    std::memcpy(b.data() + at, names[i].data(), 2 * names[i].size());
  }
  // The struct pointer is taken after the last resize, since an earlier one could point into
  // storage that has been given up.
  auto* ifi = reinterpret_cast<IFIMETRICS*>(b.data());
  ifi->cjThis = static_cast<ULONG>(b.size());
  ifi->dpwszFamilyName = dp[0];
  ifi->dpwszStyleName = dp[1];
  ifi->dpwszFaceName = dp[2];
  ifi->dpwszUniqueName = dp[3];
  return b;
}

TEST(RecordsFontNames, NamesFollowInOrderWithinTheirArea) {
  struct Case {
    std::vector<std::u16string> names;  // family, style, face, unique
    std::vector<size_t> lengths;        // written length of each name present in the area
    const char* why;
  };
  // The area holds 258 characters, terminators included. The first case uses 7 + 5 + 12 + 19 = 43.
  // In the third, 251 and 6 leave room for one character, and the last two names are absent. In
  // the fourth, 257 characters and a terminator fill the area, so the style name gets offset 0.
  const std::vector<Case> cases = {
      {{u"Family", u"Bold", u"Family Bold", u"Maker: Family Bold"}, {6, 4, 11, 18}, "all four fit"},
      {{u"Family", u"", u"Face", u""}, {6, 4}, "absent names have offset 0"},
      {{std::u16string(250, u'f'), u"Style", u"Face", u"U"}, {250, 5}, "second name cut to the room left"},
      {{std::u16string(300, u'f'), u"Style", u"", u""}, {257}, "one long name fills the area"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<BYTE> metrics = MetricsWithNames(c.names);
    std::vector<WCHAR> out;
    DWORD dp[4];
    FontRecordNames(reinterpret_cast<const IFIMETRICS*>(metrics.data()), out, dp);
    EXPECT_LE(out.size(), 258u);
    size_t total = 0;
    size_t k = 0;
    for (int i = 0; i < 4; ++i) {
      if (dp[i] == 0) continue;
      ASSERT_LT(k, c.lengths.size());
      // The names begin at byte 92 of the record and take 2 bytes a character. In the first case
      // the offsets are 92, 106, 116 and 140.
      EXPECT_EQ(dp[i], 92 + 2 * total);
      const size_t len = c.lengths[k++];
      EXPECT_EQ(std::u16string(out.data() + total, len), c.names[i].substr(0, len));
      EXPECT_EQ(out[total + len], 0);
      total += len + 1;
    }
    // These two checks catch what the loop can't: an expected name that was not written, and
    // characters left over after the last terminator.
    EXPECT_EQ(k, c.lengths.size());
    EXPECT_EQ(total, out.size());
  }
}

TEST_F(RecordsFont, DeviceFontTurnsIntoANamedFontForUnrepresentableText) {
  CFakeRecordDevice dev;
  auto font = qv::ddi::MakeDeviceFont(3, 0, 40, 20, 0);
  ASSERT_TRUE(font);
  STROBJ str = {};
  char16_t plain[] = u"AB";
  str.cGlyphs = 2;
  str.pwszOrg = plain;
  SendFont(dev, font.get(), &str, -1);
  char16_t foreign[] = u"A\u4E2D";  // not in code page 1252
  str.pwszOrg = foreign;
  // The same font is sent twice on one page, yet a second record is needed because it now has to
  // be a named font. The device font's number 3 at offset 20 becomes 0 and flag 0x1 is cleared.
  SendFont(dev, font.get(), &str, -1);
  const auto fonts = OfType(dev.Records(), JREC_FONT);
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(JournalU32(fonts[0]->bytes, 72) & 0x1, 0x1u);
  EXPECT_EQ(JournalU32(fonts[0]->bytes, 20), 3u);
  EXPECT_EQ(JournalU32(fonts[1]->bytes, 72) & 0x1, 0u);
  EXPECT_EQ(JournalU32(fonts[1]->bytes, 20), 0u);
}

}  // namespace

namespace {

// Palettes read through the engine: an indexed target asks XLATEOBJ_cGetPalette; a 16-bit
// bitmap asks for its three masks. The flags say where the palette came from, and only when
// one follows.
TEST(RecordsBitmap, PaletteFlagsOnlyWithAPalette) {
  CFakeRecordDevice dev;
  std::vector<BYTE> bits(8, 0);
  SURFOBJ indexed = Surface(BMF_8BPP, 4, 2, 4, bits, true);
  const RGBQUAD pal[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  auto x = qv::ddi::MakeXlate(pal, PAL_INDEXED, PAL_RGB);
  ASSERT_TRUE(x);
  // The vector has to go, because OneBitSourceWithAVectorGetsItAsItsPalette shows that it would be
  // used as the palette and the engine's colours would not be read.
  x->pulXlate = nullptr;  // no vector: the colours are read from the source palette
  SendSurface(dev, &indexed, 1, x.get(), RECORD_ROLE_SOURCE, -1);
  SURFOBJ target = indexed;
  SendSurface(dev, &target, 2, x.get(), RECORD_ROLE_TARGET, 0);  // the engine has no target colours
  const auto recs = OfType(dev.Records(), JREC_BITMAP);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_NE(JournalU32(recs[0]->bytes, 24) & 0x04000000u, 0u);
  EXPECT_EQ(JournalU32(recs[0]->bytes, 32), 8u);
  EXPECT_EQ(JournalU32(recs[0]->bytes, 36 + 4), 0xFFFFFFu);
  EXPECT_EQ(JournalU32(recs[1]->bytes, 24) & 0x04000000u, 0u);
  // With no colours to be had, offset 28 holds the 0 passed as the last argument and the record
  // ends after its 36-byte header.
  EXPECT_EQ(JournalU32(recs[1]->bytes, 28), 0u);
  EXPECT_EQ(recs[1]->bytes.size(), 36u);
}

}  // namespace

namespace {

TEST_F(RecordsFont, WhenADeviceFontStaysOne) {
  const XFORML even = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  const XFORML tall = {1.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f};    // eM11 = 1, eM22 = 2
  const XFORML turned = {0.0f, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f};  // 90 degrees: eM11 = eM22 = 0
  // The question mark is a real character of code page 1252, so it must not be taken for the
  // substitute of an unrepresentable one.
  const WCHAR plain[] = u"AB?";
  const WCHAR foreign[] = u"A\u4E2D";
  struct Case {
    bool device;
    BYTE charset;
    const XFORML* xf;
    BYTE lang;
    const WCHAR* text;
    bool stays;
    // For SHIFTJIS on PCL XL the scales eM11 and eM22 are compared: 1 against 2 fails, 0 against 0
    // passes. PCL5 also compares eM12 with eM21, so the quarter turn, with 1 against -1, fails
    // there. Rows with null text leave the code page out of the decision.
    const char* why;
  } cases[] = {
      {true, 0, &even, RECORD_LANG_PCLXL, plain, true, "a device font with representable text"},
      {false, 0, &even, RECORD_LANG_PCLXL, plain, false, "not a device font"},
      {true, 128, &tall, RECORD_LANG_PCLXL, nullptr, false, "SHIFTJIS under an uneven scale"},
      {true, 128, &turned, RECORD_LANG_PCLXL, nullptr, true, "SHIFTJIS turned: eM11 and eM22 are 0"},
      {true, 0, &tall, RECORD_LANG_PCLXL, nullptr, true, "other charsets keep it on PCL XL"},
      {true, 0, &tall, RECORD_LANG_PCL5E, nullptr, false, "PCL5e under an uneven scale"},
      {true, 0, &turned, RECORD_LANG_PCL5C, nullptr, false, "PCL5c turned (eM12 differs from eM21)"},
      {true, 0, &even, RECORD_LANG_PCL5C, nullptr, true, "PCL5c upright"},
      {true, 0, &even, RECORD_LANG_PCLXL, foreign, false, "a character code page 1252 lacks"},
  };
  for (const Case& c : cases) {
    const ULONG n = c.text ? static_cast<ULONG>(std::char_traits<char16_t>::length(c.text)) : 0;
    EXPECT_EQ(PrintedAsDeviceFont(c.device, c.charset, *c.xf, c.lang, c.text, n, 1252), c.stays) << c.why;
  }
}

}  // namespace
