// The output object's raster rows: adaptive blocks of converted image rows, single converted
// rows and the clamp to the printable area. Blocks are read back with the test reader and
// walked by the published layout of compression method 5 (method byte, 16-bit count, data).
#include <gtest/gtest.h>

#include <vector>

#include "pcl5_module_fixture.h"

namespace {

using qv::pdl::test::Pcl5ObjectFixture;
using Pcl5Rows = Pcl5ObjectFixture<CPdlPcl5C>;

struct Entry {
  int method;
  int count;
  std::vector<uint8_t> data;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> Entries(const std::vector<uint8_t>& block) {
  std::vector<Entry> out;
  for (size_t at = 0; at + 3 <= block.size();) {
    Entry e{block[at], block[at + 1] << 8 | block[at + 2], {}};
    at += 3;
    if (e.method != 5) {
      e.data.assign(block.begin() + static_cast<long>(at), block.begin() + static_cast<long>(at + e.count));
      at += static_cast<size_t>(e.count);
    }
    out.push_back(e);
  }
  return out;
}

class ImageRun {
 public:
  // Rows of `bytesPerRow` source bytes, all taken from `row`, converted as direct colour.
  ImageRun(CPdlPcl5C& pdl, LONG pixels, int bitsPerPixel) : pdl_(pdl) {
    state_.firstPixel = 0;
    state_.lastPixel = pixels - 1;
    state_.outputLength = static_cast<WORD>(3 * pixels);
    state_.encoding = 3;
    state_.sourceBitsPerPixel = static_cast<BYTE>(bitsPerPixel);
    out_.resize(state_.outputLength);
    seed_.assign(state_.outputLength, 0);
    state_.pOutput = out_.data();
    state_.pSeed = seed_.data();
  }
  void Rows(const std::vector<BYTE>& row, LONG count, LONG remainingAfter = 0) {
    for (LONG i = 0; i < count; ++i) {
      state_.pSource = row.data();
      state_.sourceLength = static_cast<LONG>(row.size());
      state_.rowsRemaining = count - i + remainingAfter;
      pdl_.CompressImageRow(&state_);
      std::swap(state_.pOutput, state_.pSeed);
    }
  }

 private:
  CPdlPcl5C& pdl_;
  RASTER_ROW_STATE state_;
  std::vector<BYTE> out_, seed_;
};

std::vector<pcl::Pcl5Token> Blocks(const std::vector<BYTE>& bytes, std::string* modes) {
  std::string error;
  std::vector<pcl::Pcl5Token> blocks;
  for (auto& t : pcl::ReadAllPcl5(bytes, &error)) {
    if (t.Is("*b", 'W')) blocks.push_back(t);
    if (t.Is("*b", 'M')) *modes += t.value + " ";
  }
  EXPECT_EQ(error, "");
  return blocks;
}

TEST_F(Pcl5Rows, AdaptiveBlocks) {
  const std::vector<BYTE> colour = {30, 20, 10};  // blue, green, red
  const std::vector<BYTE> black = {0, 0, 0};
  const std::vector<BYTE> grey = {7, 7, 7};
  const struct {
    const char* why;
    std::vector<std::pair<std::vector<BYTE>, LONG>> runs;
    std::vector<Entry> entries;
  } cases[] = {
      // The 4-byte delta row and PackBits of a 3-byte row are not shorter: sent unencoded.
      {"1x1 colour", {{colour, 1}}, {{0, 3, {10, 20, 30}}}},
      // A black pixel repeats the zero seed row.
      {"1x1 black", {{black, 1}}, {{5, 1, {}}}},
      {"zero rows", {{black, 5}}, {{5, 5, {}}}},
      // PackBits (one repeated byte) beats the 4-byte delta row; the duplicate last row is
      // counted into the entry that ends the block.
      {"repeated grey", {{grey, 4}}, {{2, 2, {0xFE, 7}}, {5, 3, {}}}},
      // More duplicates than one count holds: a full count, then the rest on the last row.
      {"65535 duplicates", {{colour, 1 + 65535 + 10}}, {{0, 3, {10, 20, 30}}, {5, 65535, {}}, {5, 10, {}}}},
      // Only one byte differs from the seed: a 2-byte delta row.
      {"1x1 red", {{{0, 0, 255}, 1}}, {{3, 2, {0x00, 255}}}},
  };
  for (const auto& c : cases) {
    qv::pdl::test::PdlJob j(&pd);
    j.SetRender(&render);
    CPdlPcl5C object;
    object.SetPrintJob(&j);
    ImageRun image(object, 1, 24);
    LONG total = 0;
    for (const auto& r : c.runs) total += r.second;
    LONG done = 0;
    for (const auto& r : c.runs) {
      done += r.second;
      image.Rows(r.first, r.second, total - done);
    }
    object.Printer()->EndEscape();
    object.Printer()->FlushOutput();
    std::string modes;
    const auto blocks = Blocks(j.output(), &modes);
    ASSERT_EQ(blocks.size(), 1u) << c.why;
    EXPECT_EQ(modes, "5 ") << c.why;
    EXPECT_EQ(Entries(blocks[0].data), c.entries) << c.why;
  }
}

TEST_F(Pcl5Rows, WideImageSplitsIntoBlocksAndCarriesDuplicates) {
  // Rows of 3000 pixels (9000 bytes) of alternating content do not share a block beyond three;
  // each new block starts from a zero seed row.
  pdl.SetPrintJob(&job);
  ImageRun image(pdl, 3000, 24);
  std::vector<BYTE> a(9000), b(9000);
  for (size_t i = 0; i < a.size(); ++i) {
    a[i] = static_cast<BYTE>(i * 7 + 1);
    b[i] = static_cast<BYTE>(i * 13 + 5);
  }
  for (int i = 0; i < 7; ++i) image.Rows(i % 2 ? b : a, 1, 6 - i);
  pdl.Printer()->EndEscape();
  pdl.Printer()->FlushOutput();
  std::string modes;
  const auto blocks = Blocks(job.output(), &modes);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(modes, "5 ");
  size_t rows = 0;
  for (const auto& block : blocks) {
    EXPECT_LE(block.data.size(), 32767u);
    const auto entries = Entries(block.data);
    rows += entries.size();
    // The block's first row is encoded against zeros: unencoded or PackBits, never a delta.
    EXPECT_NE(entries.front().method, 3);
  }
  EXPECT_EQ(rows, 7u);
}

TEST_F(Pcl5Rows, ConvertedRowPicksPackBitsOnlyWhenShorter) {
  const struct {
    std::vector<BYTE> bgr;
    int mode;
  } cases[] = {{{1, 2, 3}, 0},                                  // 3 bytes, PackBits 4: raw
               {std::vector<BYTE>(30, 9), 2},                   // one run: PackBits
               {{1, 2, 3, 4, 5, 6}, 0}};                        // 6 literal bytes, PackBits 7: raw
  for (const auto& c : cases) {
    qv::pdl::test::PdlJob j(&pd);
    j.SetRender(&render);
    CPdlPcl5C object;
    object.SetPrintJob(&j);
    object.Printer()->InitPageState();
    object.SetPixelReader(3, 8);
    object.SendConvertedRow(static_cast<LONG>(c.bgr.size() / 3), 24, c.bgr.data(), nullptr);
    object.Printer()->EndEscape();
    object.Printer()->FlushOutput();
    std::string modes;
    const auto rows = Blocks(j.output(), &modes);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(modes, std::to_string(c.mode) + " ");
    if (c.mode == 0) {
      // Blue-first pixels go out red first.
      std::vector<uint8_t> expect(c.bgr.size());
      for (size_t i = 0; i < c.bgr.size(); i += 3) {
        expect[i] = c.bgr[i + 2];
        expect[i + 1] = c.bgr[i + 1];
        expect[i + 2] = c.bgr[i];
      }
      EXPECT_EQ(rows[0].data, expect);
    }
  }
}

TEST_F(Pcl5Rows, IndexedRowsFromAnOffsetPixel) {
  const struct {
    int bits;
    std::vector<BYTE> source;
    LONG first, last;
    std::vector<BYTE> out;
  } cases[] = {{1, {0b10110011, 0b01000000}, 3, 9, {0b10011010}},
               {1, {0xFF, 0x00}, 0, 11, {0xFF, 0x00}},           // from pixel 0: copied
               {4, {0x12, 0x34, 0x56}, 1, 4, {0x23, 0x45}},
               {8, {9, 8, 7, 6}, 2, 3, {7, 6}}};
  for (const auto& c : cases) {
    std::vector<BYTE> out(c.out.size(), 0xAA);
    CPdlPcl5C::ConvertRow(c.source.data(), c.first, c.last, c.bits, 1, out.data(), static_cast<DWORD>(out.size()));
    EXPECT_EQ(out, c.out) << c.bits << " bits from " << c.first;
  }
}

TEST_F(Pcl5Rows, ConvertedRowsMarkColourPages) {
  Model({{"COLOR_PAGE_COUNTER", 1}});
  const RGBQUAD palette[2] = {{0, 0, 0, 0}, {0, 0, 200, 0}};  // black, red
  const struct {
    BYTE encoding;
    std::vector<BYTE> row;
    bool colour;
  } cases[] = {{3, {5, 5, 5, 9, 9, 9}, false}, {3, {5, 5, 5, 9, 9, 8}, true}, {1, {0x00}, false}, {1, {0x40}, true}};
  for (const auto& c : cases) {
    qv::pdl::test::PdlJob j(&pd);
    j.SetRender(&render);
    CPdlPcl5C object;
    object.SetPrintJob(&j);
    object.EmitStartDoc(1);
    object.SetPixelReader(c.encoding, 1);
    object.SendConvertedRow(2, c.encoding == 3 ? 24 : 1, c.row.data(), palette);
    EXPECT_EQ(object.IsColorPage(), c.colour);
  }
}

TEST_F(Pcl5Rows, ClipToPrintableArea) {
  const struct {
    short quality, orientation;
    RECT in, out;
  } cases[] = {{600, 1, {-5, -5, 6000, 9000}, {0, 0, 4960, 7014}},
               {300, 1, {10, 10, 6000, 9000}, {10, 10, 2480, 3507}},
               {0, 1, {100, 200, 300, 400}, {100, 200, 300, 400}},      // 600 when not above 0
               {600, 2, {0, 0, 9000, 9000}, {0, 0, 7014, 4960}},        // landscape extents
               {600, 1, {7000, 8000, 9000, 9000}, {4960, 7014, 4960, 7014}}};
  for (const auto& c : cases) {
    Dm().dmPrintQuality = c.quality;
    Dm().dmOrientation = c.orientation;
    pdl.SetPrintJob(&job);
    RECT r = c.in;
    EXPECT_EQ(pdl.ClipToPrintableArea(&r), 1);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.right, c.out.right) << c.quality;
    EXPECT_EQ(r.bottom, c.out.bottom) << c.quality;
  }
  // Pages per sheet: the sheet's extents, whatever orientation the page being drawn keeps. A
  // page turned onto the sheet (the page transform's turn) keeps its own in the DEVMODE; a
  // cover flag in the page order's flags says nothing of it.
  const struct {
    WORD nup;
    bool turnedCells;
    short orientation;
    bool turned;
    UINT pageFlags;
    LONG right, bottom;
    const char* why;
  } sheets[] = {
      {2, true, 1, false, 0, 7014, 4960, "2-up, a portrait page on its landscape sheet"},
      {2, true, 2, true, 0, 7014, 4960, "2-up, a landscape page turned onto that sheet"},
      {2, true, 1, false, 0x4, 7014, 4960, "2-up, a portrait cover page"},
      {4, false, 1, false, 0, 4960, 7014, "4-up, a portrait page"},
      {4, false, 2, true, 0, 4960, 7014, "4-up, a landscape page turned onto the portrait sheet"},
      {4, false, 2, true, 0x4, 4960, 7014, "4-up, a landscape cover page turned"},
  };
  for (const auto& c : sheets) {
    Dm().dmPrintQuality = 600;
    Dm().dmOrientation = c.orientation;
    Main().pagesPerSheet = c.nup;
    Main().layoutFlags = c.turnedCells ? 8u : 0u;
    job.GetPageTransform()->fl = c.turned ? PAGE_TRANSFORM_TURN : 0;
    pdl.SetPrintJob(&job);
    pdl.EmitStartDoc(1);
    pdl.EmitStartPage(1, 1, c.pageFlags);
    RECT r{0, 0, 9000, 9000};
    EXPECT_EQ(pdl.ClipToPrintableArea(&r), 1) << c.why;
    EXPECT_EQ(r.right, c.right) << c.why;
    EXPECT_EQ(r.bottom, c.bottom) << c.why;
  }
  job.GetPageTransform()->fl = 0;
  Main().pagesPerSheet = 1;
  pd.hasMedia = false;
  RECT r{-1, -1, 99999, 99999};
  EXPECT_EQ(pdl.ClipToPrintableArea(&r), 0);
  EXPECT_EQ(r.left, -1);
  EXPECT_EQ(r.right, 99999);
}

}  // namespace
