// The bytes of PCL5 soft fonts: header fields and checksums, TrueType characters, bitmap
// characters in their plain and run-length forms, and long characters split into pieces, the
// last read back from the output object's stream.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "Pcl5SoftFont.h"
#include "pcl5_module_fixture.h"

namespace {

unsigned Sum(const BYTE* p, size_t n) { return std::accumulate(p, p + n, 0u); }
WORD Be16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }

TEST(Pcl5SoftFont, BitmapHeaderFieldsAndChecksum) {
  // Checksums of different headers must each close the sum of the bytes from offset 64 on,
  // whatever the fields add up to (a checksum over all 90 bytes is refused by printers).
  const WCHAR face[] = u"Arial";
  for (WORD cell : {WORD{0}, WORD{33}, WORD{0x1FF}}) {
    Pcl5FontHeaderInfo info;
    info.cellWidth = info.pitch = cell;
    info.cellHeight = static_cast<WORD>(cell + 7);
    info.charSet = 0x80;
    info.faceName = face;
    BYTE h[90];
    MakePcl5BitmapFontHeader(info, 600, h);
    SCOPED_TRACE(cell);
    EXPECT_EQ(Sum(h + 64, 26) % 256, 0u);
    EXPECT_EQ(Be16(h), 72);
    EXPECT_EQ(h[2], 16);
    EXPECT_EQ(Be16(h + 8), cell);
    EXPECT_EQ(Be16(h + 10), cell + 7);
    EXPECT_EQ(h[14], 0);
    EXPECT_EQ(h[15], 0x80);
    EXPECT_EQ(Be16(h + 16), cell);
    EXPECT_EQ(h[23], 0xE0);
    EXPECT_EQ(h[26], 0xF0);
    EXPECT_EQ(Be16(h + 38), 0xFFFF);
    // The name takes the stored bytes of the face name up to the first zero: its first letter.
    EXPECT_EQ(h[48], 'A');
    EXPECT_EQ(h[49], 0);
    EXPECT_EQ(h[70], 254);
    const BYTE tail[] = {'B', 'R', 0, 0, 0, 4, 0x02, 0x58, 0x02, 0x58, 0xFF, 0xFF, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<BYTE>(h + 72, h + 89), std::vector<BYTE>(tail, tail + sizeof tail));
  }
}

// A header written in pieces closes with the checksum of its bytes from offset 64 on, wherever
// the pieces break.
TEST(Pcl5SoftFont, HeaderSumOfPieces) {
  std::vector<BYTE> bytes(300);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 37 + 11);
  const struct {
    std::vector<DWORD> pieces;
    const char* why;
  } cases[] = {
      {{300}, "one piece"},
      {{10, 54, 236}, "a piece ends at offset 64"},
      {{63, 2, 0, 235}, "a piece crosses offset 64, an empty one after it"},
      {{40, 20}, "all before offset 64"},
      {{64, 1}, "one byte summed"},
  };
  for (const auto& c : cases) {
    Pcl5HeaderSum sum;
    DWORD at = 0;
    for (const DWORD n : c.pieces) sum.Add(bytes.data() + at, n), at += n;
    const unsigned summed = at > 64 ? Sum(bytes.data() + 64, at - 64) : 0;
    BYTE closing[2];
    sum.Closing(closing);
    EXPECT_EQ(closing[0], 0) << c.why;
    EXPECT_EQ((summed + closing[1]) % 256, 0u) << c.why;
  }
}

TEST(Pcl5SoftFont, TrueTypeDescriptorAndSegments) {
  Pcl5FontHeaderInfo info;
  info.cellWidth = 2100;
  info.pitch = 400;
  info.charSet = 2;
  info.unitsPerEm = 2048;
  BYTE d[72];
  MakePcl5TrueTypeDescriptor(info, d);
  EXPECT_EQ(Be16(d + 8), 2100);
  EXPECT_EQ(d[14], 2);
  EXPECT_EQ(d[15], 0);
  EXPECT_EQ(Be16(d + 16), 400);
  EXPECT_EQ(Be16(d + 64), 2048);
  EXPECT_EQ(d[70], 1);
  EXPECT_EQ(d[48], 0);  // no face name

  BYTE os2[42] = {};
  for (int i = 0; i < 10; ++i) os2[32 + i] = static_cast<BYTE>(i + 1);
  BYTE pa[16];
  MakePcl5PanoseSegment(os2, sizeof os2, pa);
  const BYTE want[] = {'P', 'A', 0, 0, 0, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(std::vector<BYTE>(pa, pa + 16), std::vector<BYTE>(want, want + 16));
  // A missing or cut-short table gives zeros.
  MakePcl5PanoseSegment(os2, 41, pa);
  EXPECT_EQ(Sum(pa + 6, 10), 0u);
  MakePcl5PanoseSegment(nullptr, 0, pa);
  EXPECT_EQ(Sum(pa + 6, 10), 0u);
}

TEST(Pcl5SoftFont, CellSizeFromHeadTable) {
  struct Case {
    SHORT xMin, yMin, xMax, yMax;
    WORD width, height;
  } cases[] = {
      {0, 0, 1000, 800, 1000, 800},
      {-100, -500, 2000, 1900, 2100, 2400},
      {-1, -1, -1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    BYTE head[54] = {};
    auto put = [&](int at, SHORT v) {
      head[at] = static_cast<BYTE>(static_cast<WORD>(v) >> 8);
      head[at + 1] = static_cast<BYTE>(v);
    };
    put(36, c.xMin), put(38, c.yMin), put(40, c.xMax), put(42, c.yMax), put(18, 2048);
    WORD w = 1, h = 1;
    EXPECT_TRUE(ReadHeadCellSize(head, sizeof head, w, h));
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(ReadHeadUnitsPerEm(head, sizeof head), 2048);
  }
  WORD w = 1, h = 1;
  const BYTE shortHead[43] = {};
  EXPECT_FALSE(ReadHeadCellSize(shortHead, sizeof shortHead, w, h));
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_FALSE(ReadHeadCellSize(nullptr, 0, w, h));
}

TEST(Pcl5SoftFont, TrueTypeCharacterChecksumFromOffsetFour) {
  for (DWORD n : {0u, 1u, 37u, 400u}) {
    std::vector<BYTE> glyf(n);
    for (DWORD i = 0; i < n; ++i) glyf[i] = static_cast<BYTE>(i * 29 + 3);
    const std::vector<BYTE> c = MakePcl5TrueTypeChar(0x1234, glyf.data(), n);
    ASSERT_EQ(c.size(), 10 + n);
    SCOPED_TRACE(n);
    EXPECT_EQ(c[0], 15);
    EXPECT_EQ(c[2], 2);
    EXPECT_EQ(c[3], 15);
    EXPECT_EQ(Be16(c.data() + 4), n + 4);
    EXPECT_EQ(Be16(c.data() + 6), 0x1234);
    EXPECT_EQ(std::vector<BYTE>(c.begin() + 8, c.begin() + 8 + n), glyf);
    EXPECT_EQ(c[8 + n], 0);
    // The first four bytes stay outside the sum.
    EXPECT_EQ(Sum(c.data() + 4, c.size() - 4) % 256, 0u);
  }
  std::vector<BYTE> big(kPcl5MaxCharPiece - 9);
  EXPECT_TRUE(MakePcl5TrueTypeChar(1, big.data(), static_cast<DWORD>(big.size())).empty());
  EXPECT_EQ(MakePcl5TrueTypeChar(1, big.data(), static_cast<DWORD>(big.size() - 1)).size(), kPcl5MaxCharPiece);
}

TEST(Pcl5SoftFont, BitmapRunLengthRows) {
  struct Case {
    const char* name;
    WORD width;
    std::vector<BYTE> rows;  // (width + 7) / 8 bytes each
    std::vector<BYTE> packed;  // empty: class 1
  } cases[] = {
      // Four equal rows: one row and a repeat count of 3.
      {"repeats", 16, {0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0}, {3, 4, 8, 4}},
      // A row that starts black opens with a white run of 0; a different row starts a new count.
      {"black first", 24, {0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0x01}, {2, 0, 8, 16, 0, 23, 1}},
      // Bits past the width do not make rows differ.
      {"padding bits", 4, {0xF0, 0xF7, 0xF1, 0xF0}, {3, 0, 4}},
      // Runs that end inside a byte, the last one at a width inside its byte whose padding
      // bits are set: 3 white, 8 black, 2 white, in four rows alike but for their padding.
      {"runs across bytes", 13, {0x1F, 0xE7, 0x1F, 0xE6, 0x1F, 0xE0, 0x1F, 0xE1}, {3, 3, 8, 2}},
      // Alternating pixels take more room as runs than as rows.
      {"alternating", 16, {0xAA, 0xAA, 0x55, 0x55}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pcl5BitmapGlyph g;
    g.width = c.width;
    g.height = static_cast<WORD>(c.rows.size() / ((c.width + 7) / 8));
    g.rows = c.rows.data();
    g.size = static_cast<DWORD>(c.rows.size());
    g.left = -2, g.top = 12, g.increment = 9;
    EXPECT_EQ(CompressPcl5BitmapRows(g), c.packed);
    const std::vector<BYTE> ch = MakePcl5BitmapChar(g);
    ASSERT_GE(ch.size(), 16u);
    EXPECT_EQ(ch[0], 4);
    EXPECT_EQ(ch[2], 14);
    EXPECT_EQ(ch[3], c.packed.empty() ? 1 : 2);
    EXPECT_EQ(Be16(ch.data() + 6), 0xFFFE);
    EXPECT_EQ(Be16(ch.data() + 8), 12);
    EXPECT_EQ(Be16(ch.data() + 10), c.width);
    EXPECT_EQ(Be16(ch.data() + 12), g.height);
    EXPECT_EQ(Be16(ch.data() + 14), 36);
    EXPECT_EQ(std::vector<BYTE>(ch.begin() + 16, ch.end()), c.packed.empty() ? c.rows : c.packed);
  }
}

TEST(Pcl5SoftFont, LongRunsAndRepeatCountLimit) {
  // A white run of 600 dots: 255, 0, 255, 0, 90; then 300 black: 255, 0, 45.
  const WORD width = 900;
  std::vector<BYTE> row(width / 8 + 1, 0);
  for (int x = 600; x < 900; ++x) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
  // 300 equal rows: a repeat count stops at 255 and a new row takes the rest.
  std::vector<BYTE> rows;
  for (int y = 0; y < 300; ++y) rows.insert(rows.end(), row.begin(), row.end());
  Pcl5BitmapGlyph g;
  g.width = width;
  g.height = 300;
  g.rows = rows.data();
  g.size = static_cast<DWORD>(rows.size());
  const std::vector<BYTE> runs = {255, 0, 255, 0, 90, 255, 0, 45};
  std::vector<BYTE> want = {255};
  want.insert(want.end(), runs.begin(), runs.end());
  want.push_back(43);
  want.insert(want.end(), runs.begin(), runs.end());
  EXPECT_EQ(CompressPcl5BitmapRows(g), want);
}

TEST(Pcl5SoftFont, RowsShorterThanTheGlyphAreRefused) {
  const BYTE rows[3] = {0xFF, 0xFF, 0xFF};
  Pcl5BitmapGlyph g;
  g.width = 16, g.height = 2, g.rows = rows, g.size = 3;
  EXPECT_TRUE(CompressPcl5BitmapRows(g).empty());
  EXPECT_TRUE(MakePcl5BitmapChar(g).empty());
  g.rows = nullptr, g.size = 4;
  EXPECT_TRUE(MakePcl5BitmapChar(g).empty());
}

TEST(Pcl5SoftFont, PiecesOfLongCharacters) {
  struct Case {
    size_t size;
    std::vector<size_t> lengths;
  } cases[] = {
      {100, {100}},
      {32767, {32767}},
      {32768, {32767, 3}},
      {70000, {32767, 32767, 4470}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<BYTE> data(c.size);
    for (size_t i = 0; i < c.size; ++i) data[i] = static_cast<BYTE>(i % 251);
    const std::vector<BYTE> original = data;
    std::vector<size_t> lengths;
    size_t start = 0;
    ASSERT_TRUE(SendPcl5CharPieces(data, [&](BYTE continuation, const BYTE* piece, WORD size) {
      EXPECT_EQ(continuation, lengths.size());
      if (continuation != 0) {
        EXPECT_EQ(piece[0], 4);
        EXPECT_EQ(piece[1], continuation);
      }
      // Past its two leading bytes every piece carries the character's own bytes.
      for (size_t i = continuation != 0 ? 2 : 0; i < size; ++i) ASSERT_EQ(piece[i], original[start + i]) << i;
      lengths.push_back(size);
      start += kPcl5MaxCharPiece - 2;
    }));
    EXPECT_EQ(lengths, c.lengths);
  }
  std::vector<BYTE> huge(kPcl5MaxCharPiece + 255 * (kPcl5MaxCharPiece - 2) + 1);
  int calls = 0;
  EXPECT_FALSE(SendPcl5CharPieces(huge, [&](BYTE, const BYTE*, WORD) { ++calls; }));
  EXPECT_EQ(calls, 0);
  std::vector<BYTE> none;
  EXPECT_FALSE(SendPcl5CharPieces(none, [&](BYTE, const BYTE*, WORD) { ++calls; }));
}

class Pcl5SoftFontOut : public qv::pdl::test::Pcl5ObjectFixture<CPdlPcl5C> {};

TEST_F(Pcl5SoftFontOut, SeventyThousandByteGlyphGoesInThreeDownloads) {
  // 16 + 1400 rows of 50 bytes = 70016 bytes, with no two rows alike and no runs to gain from.
  Pcl5BitmapGlyph g;
  g.width = 400;
  g.height = 1400;
  std::vector<BYTE> rows(50 * 1400);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<BYTE>(0x55 ^ ((i / 50) & 1 ? 0xFF : 0));
  for (size_t y = 0; y < 1400; ++y) rows[y * 50 + 49] = static_cast<BYTE>(y);
  g.rows = rows.data();
  g.size = static_cast<DWORD>(rows.size());
  pdl.SetPrintJob(&job);
  pdl.EmitStartDoc(1);
  pdl.EmitStartPage(1, 1, 0);
  const size_t mark = job.output().size();
  ASSERT_TRUE(pdl.DownloadBitmapChar(u'A', g));
  pdl.Printer()->EndEscape();
  pdl.Printer()->FlushOutput();
  const std::vector<BYTE> body(job.output().begin() + static_cast<long>(mark), job.output().end());
  std::string error;
  std::vector<std::vector<uint8_t>> pieces;
  for (const auto& t : pcl::ReadAllPcl5(body, &error)) {
    if (t.Is("(s", 'W')) pieces.push_back(t.data);
  }
  EXPECT_EQ(error, "");
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].size(), 32767u);
  EXPECT_EQ(pieces[1].size(), 32767u);
  EXPECT_EQ(pieces[2].size(), 70016u - 2 * 32765u);
  EXPECT_EQ(pieces[0][1], 0);
  EXPECT_EQ(pieces[0][3], 1);  // class 1: the rows as they are
  for (BYTE k : {1, 2}) {
    EXPECT_EQ(pieces[k][0], 4);
    EXPECT_EQ(pieces[k][1], k);
  }
  // Put back together, the pieces give the descriptor and the rows.
  std::vector<uint8_t> whole(pieces[0]);
  for (int k : {1, 2}) whole.insert(whole.end(), pieces[k].begin() + 2, pieces[k].end());
  ASSERT_EQ(whole.size(), 70016u);
  EXPECT_EQ(std::vector<uint8_t>(whole.begin() + 16, whole.end()), std::vector<uint8_t>(rows.begin(), rows.end()));
}

TEST_F(Pcl5SoftFontOut, TrueTypeCharacterOneDownload) {
  const BYTE glyf[] = {0, 1, 0, 0, 0, 0, 0, 10, 0, 10};
  pdl.SetPrintJob(&job);
  pdl.EmitStartDoc(1);
  pdl.EmitStartPage(1, 1, 0);
  const size_t mark = job.output().size();
  ASSERT_TRUE(pdl.DownloadTrueTypeChar(0xFFFF, 7, glyf, sizeof glyf));
  std::vector<BYTE> big(40000);
  EXPECT_FALSE(pdl.DownloadTrueTypeChar(0xFFFF, 8, big.data(), static_cast<DWORD>(big.size())));
  pdl.Printer()->EndEscape();
  pdl.Printer()->FlushOutput();
  const std::vector<BYTE> body(job.output().begin() + static_cast<long>(mark), job.output().end());
  std::string error;
  std::vector<std::string> commands;
  std::vector<uint8_t> data;
  for (const auto& t : pcl::ReadAllPcl5(body, &error)) {
    // The HP-GL/2 exit a page may still owe is not part of the download.
    if (t.kind != pcl::Pcl5Token::Command || t.group == "%") continue;
    commands.push_back(t.group + t.value + t.letter);
    if (t.Is("(s", 'W')) data = t.data;
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"*c65535E", "(s20W"}));
  EXPECT_EQ(data, MakePcl5TrueTypeChar(7, glyf, sizeof glyf));
}

}  // namespace
