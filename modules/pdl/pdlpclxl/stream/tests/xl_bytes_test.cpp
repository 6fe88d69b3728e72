// Exact bytes of single commands and of the state cache right after a page start.
#include <gtest/gtest.h>

#include <cstring>

#include "xl_test_support.h"

namespace {

// Each expected string reads as value, attribute, operator. In the first, C1 tags a uint16, 05 00
// is the width with its low byte first, F8 4B names the attribute and 7A is the operator. The
// cursor's -2 appears as FE FF, and the colour is a byte array whose own length, C1 03 00, comes
// before its three values.
TEST(XlBytes, CompleteCommands) {
  XlRig r;
  r.NewPage();
  r.xl.SetPenWidth(5);
  EXPECT_EQ(r.Take(), "C1 05 00 F8 4B 7A");
  r.xl.SetCursor(100, -2);
  EXPECT_EQ(r.Take(), "D3 64 00 FE FF F8 4C 6B");
  r.xl.SetBrushRGB(255, 0, 0);
  EXPECT_EQ(r.Take(), "C8 C1 03 00 FF 00 00 F8 0B 63");
  r.xl.EndPage(1);
  EXPECT_EQ(r.Take(), "C1 01 00 F8 31 44");
  // A negative copy count leaves the attribute out, so the operator stands alone.
  r.xl.EndPage(-1);
  EXPECT_EQ(r.Take(), "44");
}

}  // namespace

namespace {

// The length prefix changes form between 255 and 256: FB carries one length byte, FA four with the
// lowest first. An empty block still gets its prefix.
TEST(XlBytes, EmbeddedDataAndArrays) {
  const struct {
    DWORD length;
    const char* head;
  } cases[] = {{255, "FB FF"}, {256, "FA 00 01 00 00"}, {0, "FB 00"}};
  for (const auto& c : cases) {
    XlRig r;
    std::vector<BYTE> data(c.length, 0x11);
    r.xl.PutEmbeddedData(c.length, data.data());
    const std::string hex = r.Take();
    EXPECT_EQ(hex.substr(0, std::strlen(c.head)), c.head) << c.length;
    // Take prints a data byte as a space and two digits, so each one adds three characters to the
    // prefix.
    EXPECT_EQ(hex.size(), std::strlen(c.head) + 3 * c.length) << c.length;
  }
}

TEST(XlBytes, StateCacheAfterPageStart) {
  XlRig r;
  r.NewPage();
  // These values are the ones in force after a page start, so setting them again writes nothing.
  r.xl.SetROP(252);
  r.xl.SetPenWidth(1);
  r.xl.SetMiterLimit(10);
  r.xl.SetFillMode(0);
  r.xl.SetCharScale(1.0f, 1.0f);
  EXPECT_EQ(r.Take(), "");
  // Brush, pen and colour space aren't taken as known after a page start, so even black and gray
  // are written.
  r.xl.SetBrushGray(0);
  r.xl.SetPenGray(0);
  r.xl.SetColorSpace(1);
  EXPECT_EQ(r.Take(), "C0 00 F8 09 63 C0 00 F8 09 79 C0 01 F8 03 6A");

  // The forget value writes nothing but makes the old value write again.
  r.xl.SetLineCap(1);
  r.xl.SetLineCap(4);
  r.xl.SetLineCap(1);
  EXPECT_EQ(r.Take(), "C0 01 F8 47 71 C0 01 F8 47 71");
  // Angle and shear forget each other.
  r.xl.SetCharAngle(30);
  r.xl.SetCharShear(0, 0);
  r.xl.SetCharAngle(30);
  auto ops = r.Ops();
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].op, 0x64);
  EXPECT_EQ(ops[1].op, 0x66);
  EXPECT_EQ(ops[2].op, 0x64);
  // The clip already covers the page here. Once a rectangle has replaced it, the first return to
  // the page is written and the second is not, which makes the two operators counted below.
  r.xl.SetClipToPage();
  EXPECT_EQ(r.Take(), "");
  r.xl.SetClipRectangle(0, 0, 0, 10, 10);
  r.xl.SetClipToPage();
  r.xl.SetClipToPage();
  EXPECT_EQ(r.Ops().size(), 2u);
  EXPECT_EQ(r.xl.IsClipPathCurrent(-1), 1);
}

// Points are passed as positions. The short form, 0x9D, stores distances in one signed byte per
// coordinate, so 95 points take 190 bytes; 0x9B stores two bytes per coordinate, so 96 points take
// 384. The last two cases try the byte range: a step of 128 doesn't fit and needs the long form, a
// step of -128 just fits.
TEST(XlBytes, LinePathForms) {
  const struct {
    int points;
    int step;
    uint8_t op;
    size_t data;
  } cases[] = {{95, 1, 0x9D, 190}, {96, 1, 0x9D - 2, 384}, {10, 128, 0x9B, 40}, {10, -128, 0x9D, 20}};
  for (const auto& c : cases) {
    XlRig r;
    r.NewPage();
    // Gives the path a known start from which the distances can be taken; the bytes of the move
    // are then discarded.
    r.xl.SetCursor(0, 0);
    r.Take();
    std::vector<SHORT> pts;
    for (int i = 1; i <= c.points; ++i) pts.push_back(static_cast<SHORT>(i * c.step)), pts.push_back(0);
    r.xl.LinePath(static_cast<WORD>(c.points), pts.data());
    auto ops = r.Ops();
    ASSERT_EQ(ops.size(), 1u) << c.points;
    EXPECT_EQ(ops[0].op, c.op) << c.points << "/" << c.step;
    EXPECT_EQ(ops[0].data.size(), c.data) << c.points << "/" << c.step;
    EXPECT_EQ(r.xl.CurrentX(), c.points * c.step);
  }
}

// A run with a code above 255 is cut into pieces of 15 while it is shorter than 32, and each piece
// picks its own element type. Of 20 codes the first 15 include the wide one and go out as uint16
// (0xC9), the other 5 as bytes (0xC8). At 32 codes the run stays whole, as does a run of byte
// codes.
TEST(XlBytes, TextRuns) {
  const struct {
    int count;
    bool wide;
    std::vector<size_t> pieces;
  } cases[] = {{20, true, {15, 5}}, {31, true, {15, 15, 1}}, {32, true, {32}}, {16, false, {16}}};
  for (const auto& c : cases) {
    XlRig r;
    r.NewPage();
    std::vector<WORD> codes(c.count, 65);
    // Index 3 puts the wide code in the first piece, which is why the type check below singles out
    // piece 0.
    if (c.wide) codes[3] = 300;
    std::vector<SHORT> dx(c.count, 0);
    r.xl.Text(static_cast<WORD>(c.count), codes.data(), dx.data(), nullptr);
    auto ops = r.Ops();
    ASSERT_EQ(ops.size(), c.pieces.size()) << c.count;
    for (size_t i = 0; i < ops.size(); ++i) {
      const auto* text = ops[i].Find(0xAB);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->value.Count(), c.pieces[i]);
      EXPECT_EQ(text->value.type, c.wide && i == 0 ? 0xC9 : 0xC8) << c.count << "/" << i;
      EXPECT_EQ(ops[i].Find(0xAF), nullptr);  // all-zero spacings are left out
    }
  }
  // One negative spacing makes the whole array sint16; a known point advances by the sum.
  XlRig r;
  r.NewPage();
  r.xl.SetCursor(100, 100);
  r.Take();
  const WORD codes[3] = {65, 66, 67};
  const SHORT dx[3] = {10, -1, 20};
  r.xl.Text(3, codes, dx, nullptr);
  auto ops = r.Ops();
  ASSERT_EQ(ops.size(), 1u);
  ASSERT_NE(ops[0].Find(0xAF), nullptr);
  EXPECT_EQ(ops[0].Find(0xAF)->value.type, 0xCB);
  // 100 + 10 - 1 + 20 = 129.
  EXPECT_EQ(r.xl.CurrentX(), 129);
}

TEST(XlBytes, NamesAndSizes) {
  XlRig r;
  FONT_CACHE_ENTRY e;
  // 26 is 1A in hexadecimal, and the name has no padding.
  e.downloadNumber = 26;
  char name[84];
  r.xl.GetFontName(name, e);
  EXPECT_STREQ(name, "1A");
  EXPECT_STREQ(CPclXLPrinter::MediaSizeName(119), "LETTER");
  EXPECT_STREQ(CPclXLPrinter::MediaSizeName(108), "A4");
  const BYTE gray[3] = {0, 128, 255};
  EXPECT_EQ(r.xl.SetPaletteColorSpace(1, 3, gray), 0);
  EXPECT_EQ(r.Take(), "");
  r.NewPage();
  // A destination of 0 by 0 is raised to 1 by 1, as the size attribute shows.
  r.xl.BeginImage(1, 0, 8, 8, 0, 0);
  auto ops = r.Ops();
  ASSERT_EQ(ops.size(), 1u);
  const auto* size = ops[0].Find(0x67);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->value.At(0), 1);
  EXPECT_EQ(size->value.At(1), 1);
}

}  // namespace

#include "testing/stubs.h"

namespace {

// A font whose record points into its own strings, so the object has to outlive every use of the
// record. The zeroed flags and device face mark it as a font to download, not one in the device.
class XlFont : public qv::testing::ObjFontStubs {
 public:
  explicit XlFont(std::u16string family = u"Courier") : m_family(std::move(family)) {
    m_rec.pszFamilyName = m_family.data();
    m_rec.pszStyleName = m_style.data();
    m_rec.ePointSize = 10;
  }
  FONT_RECORD* GetFontRecord() override { return &m_rec; }

 private:
  std::u16string m_family, m_style = u"Bold";
  FONT_RECORD m_rec{};
};

// One byte more than a piece may hold: the 65533 bytes go out as 65532 and 1, between the begin
// (0x4F) and end (0x51) operators. A second begin for the same font returns 2 and writes nothing.
TEST(XlDownloads, FontHeaderPieces) {
  XlRig r;
  XlFont font;
  r.xl.SetFontKind(&font, false);
  EXPECT_EQ(r.xl.BeginFontHeader(&font), 1);
  std::vector<BYTE> header(65533, 0x5A);
  r.xl.ReadFontHeader(static_cast<DWORD>(header.size()), header.data());
  r.xl.EndFontHeader();
  auto ops = r.Ops();
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_EQ(ops[0].op, 0x4F);
  ASSERT_NE(ops[0].Find(0xA8), nullptr);
  EXPECT_EQ(ops[0].Find(0xA8)->value.Count(), 1u);  // download number 0: the name "0"
  EXPECT_EQ(ops[1].Int(0xA7), 65532);
  EXPECT_EQ(ops[1].data.size(), 65532u);
  EXPECT_EQ(ops[2].Int(0xA7), 1);
  EXPECT_EQ(ops[2].data.size(), 1u);
  EXPECT_EQ(ops[3].op, 0x51);
  EXPECT_EQ(r.xl.BeginFontHeader(&font), 2);
  EXPECT_EQ(r.Take(), "");
}

TEST(XlDownloads, PatternsCompareOnPalettes) {
  XlRig r;
  r.NewPage();
  const BYTE pixels[8] = {0, 1, 1, 0, 1, 0, 0, 1};
  const BYTE grayA[2] = {0, 255}, grayB[2] = {255, 0};
  // The id differs in each call though the pixels don't, so a reuse shows that the id takes no
  // part in the comparison.
  auto define = [&](const BYTE* palette, WORD id) {
    r.xl.SetPaletteColorSpace(1, 2, palette);
    r.xl.BeginRasterPattern(1, 1, 8, 8, 8, 8, id);
    r.xl.AddRasterPatternBlock(0, 0, 8, 8, pixels);
    r.xl.EndRasterPattern();
  };
  define(grayA, 1);
  r.Take();
  define(grayA, 2);  // the same pixels and palette: reused, nothing sent but the palette state
  auto reused = r.Ops();
  for (const auto& op : reused) EXPECT_NE(op.op, 0xB3);
  define(grayB, 3);  // another palette: a pattern of its own
  auto fresh = r.Ops();
  bool downloaded = false;
  for (const auto& op : fresh) downloaded = downloaded || op.op == 0xB3;
  EXPECT_TRUE(downloaded);
  // Three definitions leave two patterns, since the second was merged into the first.
  EXPECT_EQ(r.xl.GetPatternCount(), 2);
}

}  // namespace

#include "testing/fake_printer_data.h"

namespace {

// Holds the printer data without owning it; the data must outlive the job.
class JobWithData : public qv::testing::PrintJobStubs {
 public:
  explicit JobWithData(CApiPrinterData* pd) : m_pd(pd) {}
  CApiPrinterData* GetPrinterData() override { return m_pd; }

 private:
  CApiPrinterData* m_pd;
};

// The budget is the megabytes times a factor times 512, for example 4 * 180 * 512 = 368640. The
// factor depends on both the size and the RAM disk, and a RAM disk can lower it (16 MB: 150 to
// 100) or raise it (128 MB: 190 to 200). For the last case even a factor of 100 gives 5120000000,
// more than 32 bits hold.
TEST(XlDownloads, MemoryBudgetFromInstalledMemory) {
  const struct {
    DWORD mb;
    bool ramDisk;
    DWORD budget;
  } cases[] = {
      {4, false, 4u * 180 * 512},   {8, true, 8u * 200 * 512},    {16, false, 16u * 150 * 512},
      {16, true, 16u * 100 * 512},  {20, false, 20u * 160 * 512}, {32, false, 32u * 170 * 512},
      {64, false, 64u * 180 * 512}, {128, false, 128u * 190 * 512}, {128, true, 128u * 200 * 512},
      {100000, false, 0x7FFFFFFF},  // beyond what the signed budget holds: kept at its limit
  };
  for (const auto& c : cases) {
    qv::testing::FakePrinterData pd;
    PRINTER_SETUP_BLOCK setup{};
    setup.installedMemory = c.mb;
    setup.installedOptions = c.ramDisk ? 0x4 : 0;
    pd.SetSetupBlock(setup);
    JobWithData job(&pd);
    XlRig r;
    r.xl.SetPrintJob(&job);
    EXPECT_EQ(r.xl.PrinterMemoryBudget(), c.budget) << c.mb << (c.ramDisk ? " with RAM disk" : "");
  }
}

TEST(XlDownloads, ReserveEvictsAgainstThePrintersBudget) {
  // Two downloaded fonts take 300000 bytes; the second is in use. A 4 MB printer (a budget of
  // 368640) must drop the first to make room for 60000 more, the default budget need not.
  const struct {
    DWORD mb;
    bool evicts;
  } cases[] = {{4, true}, {0, false}};
  for (const auto& c : cases) {
    qv::testing::FakePrinterData pd;
    PRINTER_SETUP_BLOCK setup{};
    setup.installedMemory = c.mb;
    pd.SetSetupBlock(setup);
    JobWithData job(&pd);
    XlRig r;
    // Without a job the encoder keeps its default budget, the case in which nothing has to go.
    if (c.mb != 0) r.xl.SetPrintJob(&job);
    // Set after the job, so the bytes land in the sink that Take and Ops read.
    r.xl.SetSink(&r.sink);
    XlFont first(u"Courier"), second(u"Garamond");
    const DWORD sizes[2] = {200000, 100000};
    XlFont* fonts[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
      r.xl.SetFontKind(fonts[i], false);
      ASSERT_EQ(r.xl.BeginFontHeader(fonts[i]), 1);
      std::vector<BYTE> header(sizes[i], 0x11);
      r.xl.ReadFontHeader(sizes[i], header.data());
      r.xl.EndFontHeader();
    }
    // Selecting the second font protects it from eviction, which leaves the first as the one
    // candidate.
    r.xl.SetFont(&second, 12, 629);
    r.Take();
    EXPECT_EQ(r.xl.GetUsedBytes(), 300000u);
    r.xl.ReserveMemory(60000);
    const auto ops = r.Ops();
    if (c.evicts) {
      ASSERT_EQ(ops.size(), 1u) << c.mb;
      EXPECT_EQ(ops[0].op, 0x55);
      // 300000 less the 200000 of the dropped font; the reservation itself is not counted as used.
      EXPECT_EQ(r.xl.GetUsedBytes(), 100000u);
      EXPECT_EQ(r.xl.IsFontDownloaded(&first), 0);  // a new entry: it would be sent again
    } else {
      EXPECT_TRUE(ops.empty()) << c.mb;
      EXPECT_EQ(r.xl.GetFontCount(), 2);
    }
  }
}

}  // namespace
