// Raster row encoders: the adaptive blocks and their duplicate counts, the single-row tie
// rules and delta rows, all read back through the test decoder.
#include <gtest/gtest.h>

#include <random>

#include "Pcl5Raster.h"
#include "RasterDecode.h"
#include "pcl5_test_support.h"

namespace {

struct RasterRig {
  Pcl5Rig rig;
  TestRender render;
  CPcl5RasterRows rows{&rig.pcl, &render};

  // Sends the rows as one adaptive image, seed swapped after each row.
  void Adaptive(const std::vector<std::vector<BYTE>>& image) {
    const DWORD n = static_cast<DWORD>(image.at(0).size());
    rows.BeginImage(n);
    std::vector<BYTE> seed(n, 0);
    LONG pending = 0;
    for (size_t i = 0; i < image.size(); ++i) {
      std::vector<BYTE> row = image[i];
      pending = rows.AddAdaptiveRow(static_cast<WORD>(n), row.data(), seed.data(), pending,
                                    static_cast<LONG>(image.size() - i), n, i == 0);
      seed.swap(row);
    }
  }
  std::vector<pcl::Pcl5Token> Tokens() {
    std::string error;
    auto t = rig.Tokens(&error);
    EXPECT_EQ(error, "");
    return t;
  }
};

std::vector<std::vector<uint8_t>> Decode(const std::vector<pcl::Pcl5Token>& t, size_t n) {
  std::vector<std::vector<uint8_t>> out;
  std::string error;
  EXPECT_TRUE(pcl::DecodeRasterRows(t, n, out, &error)) << error;
  return out;
}

const pcl::Pcl5Token* FindRow(const std::vector<pcl::Pcl5Token>& t) {
  for (const auto& k : t) {
    if (k.Is("*b", 'W')) return &k;
  }
  return nullptr;
}

TEST(Pcl5Raster, OnePixelBlocks) {
  const struct {
    std::vector<BYTE> pixel;
    std::vector<uint8_t> block;
  } cases[] = {
      {{0x12, 0x34, 0x56}, {0, 0, 3, 0x12, 0x34, 0x56}},  // neither delta nor PackBits is shorter
      {{0, 0, 0}, {5, 0, 1}},                             // equals the zero seed
  };
  for (const auto& c : cases) {
    RasterRig r;
    r.Adaptive({c.pixel});
    auto t = r.Tokens();
    ASSERT_TRUE(t.size() >= 2);
    EXPECT_TRUE(t[0].Is("*b", 'M'));
    EXPECT_EQ(t[0].value, "5");
    const auto* w = FindRow(t);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->data, c.block);
  }
}

TEST(Pcl5Raster, DuplicateCounts) {
  // All-zero rows: one duplicate entry and no row data.
  {
    RasterRig r;
    r.Adaptive(std::vector<std::vector<BYTE>>(40, std::vector<BYTE>(16, 0)));
    const auto t = r.Tokens();
    const auto* w = FindRow(t);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->data, (std::vector<uint8_t>{5, 0, 40}));
  }
  // A first row, then more repeats than one count holds: the row, (5, 65535), then the rest
  // on the last row, all in one block.
  {
    RasterRig r;
    const std::vector<BYTE> row = {1, 2, 3, 4};
    r.Adaptive(std::vector<std::vector<BYTE>>(1 + 65535 + 10, row));
    auto t = r.Tokens();
    const auto* w = FindRow(t);
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> want = {0, 0, 4, 1, 2, 3, 4, 5, 0xFF, 0xFF, 5, 0, 10};
    EXPECT_EQ(w->data, want);
    EXPECT_EQ(Decode(t, 4).size(), 1u + 65535 + 10);
  }
}

TEST(Pcl5Raster, RoundTripAcrossBlocks) {
  // Wide rows with runs, noise and repeats fill several blocks; the decoder gives the rows back.
  std::mt19937 rng(7);
  const size_t n = 5000;
  std::vector<std::vector<BYTE>> image;
  std::vector<BYTE> row(n, 0);
  for (int y = 0; y < 60; ++y) {
    if (y % 7 != 3) {
      for (size_t x = 0; x < n; ++x) {
        if (y % 3 == 0 || rng() % 50 == 0) row[x] = static_cast<BYTE>(rng());
      }
    }
    image.push_back(row);
  }
  RasterRig r;
  r.Adaptive(image);
  auto t = r.Tokens();
  size_t blocks = 0;
  for (const auto& k : t) {
    if (k.Is("*b", 'W')) {
      ++blocks;
      EXPECT_LE(k.data.size(), 32767u);
    }
  }
  EXPECT_GT(blocks, 2u);
  auto back = Decode(t, n);
  ASSERT_EQ(back.size(), image.size());
  for (size_t y = 0; y < image.size(); ++y) EXPECT_EQ(back[y], std::vector<uint8_t>(image[y].begin(), image[y].end())) << y;
}

// Printers differ on the seed row a later adaptive block starts from: the previous block's last
// row, or zeros. Rows that fill a block, then rows a delta or a duplicate count would send in a
// few bytes: each block's first row must read the same from either seed.
TEST(Pcl5Raster, BlockStartsReadTheSameFromEitherSeed) {
  const size_t n = 9000;
  // Rows that neither PackBits nor a delta against each other shortens: 9000 bytes and their
  // header each, three to a block.
  std::vector<BYTE> a(n), b(n), c(n), sparse(n, 0), sparse2(n, 0);
  for (size_t x = 0; x < n; ++x) {
    a[x] = static_cast<BYTE>(x * 7 + (x >> 5) + 1);
    b[x] = static_cast<BYTE>(x * 13 + (x >> 4) + 5);
    c[x] = static_cast<BYTE>(x * 29 + (x >> 6) + 11);
  }
  sparse[100] = 9, sparse2[100] = 9, sparse2[4000] = 3;
  const struct {
    const char* why;
    std::vector<std::vector<BYTE>> image;
  } cases[] = {
      // The fourth row opens the second block: a short delta against zeros.
      {"sparse row after full rows", {a, b, c, sparse, sparse2}},
      // The fourth row equals the third: a duplicate of a seed the printer may have zeroed.
      {"repeat at the block start", {a, b, c, c, sparse2}},
      // A zero row after them: a duplicate of the zero seed.
      {"zero row at the block start", {a, b, c, std::vector<BYTE>(n, 0), sparse}},
  };
  for (const auto& c : cases) {
    RasterRig r;
    r.Adaptive(c.image);
    const auto t = r.Tokens();
    size_t blocks = 0;
    std::vector<std::vector<uint8_t>> zeroed;
    std::vector<uint8_t> seed(n, 0);
    std::string error;
    for (const auto& k : t) {
      if (!k.Is("*b", 'W')) continue;
      ++blocks;
      std::fill(seed.begin(), seed.end(), 0);
      EXPECT_TRUE(pcl::DecodeAdaptiveBlock(k.data.data(), k.data.size(), seed, zeroed, &error)) << error;
    }
    EXPECT_GE(blocks, 2u) << c.why;
    const auto kept = Decode(t, n);
    ASSERT_EQ(kept.size(), c.image.size()) << c.why;
    ASSERT_EQ(zeroed.size(), c.image.size()) << c.why;
    for (size_t y = 0; y < c.image.size(); ++y) {
      const std::vector<uint8_t> want(c.image[y].begin(), c.image[y].end());
      EXPECT_EQ(kept[y], want) << c.why << ", row " << y << " read from the kept seed";
      EXPECT_EQ(zeroed[y], want) << c.why << ", row " << y << " read from a zeroed seed";
    }
  }
}

TEST(Pcl5Raster, RowLongerThanABlock) {
  // A row beyond 32761 bytes still goes out whole, in a block of its own.
  const size_t n = 40000;
  std::vector<std::vector<BYTE>> image(3, std::vector<BYTE>(n));
  for (size_t y = 0; y < 3; ++y)
    for (size_t x = 0; x < n; ++x) image[y][x] = static_cast<BYTE>(x * 31 + y * 17 + (x >> 3));
  RasterRig r;
  r.Adaptive(image);
  auto back = Decode(r.Tokens(), n);
  ASSERT_EQ(back.size(), 3u);
  for (size_t y = 0; y < 3; ++y) EXPECT_EQ(back[y], std::vector<uint8_t>(image[y].begin(), image[y].end()));
}

TEST(Pcl5Raster, ChooseRowEncoding) {
  TestRender render;
  Pcl5Rig rig;
  CPcl5RasterRows rows(&rig.pcl, &render);
  rows.BeginImage(16);
  const std::vector<BYTE> zero(16, 0);
  struct Case {
    const char* name;
    std::vector<BYTE> row;
    BYTE method;
    WORD length;
  };
  std::vector<BYTE> quarter(16, 0);
  quarter[0] = 1, quarter[1] = 2, quarter[2] = 3;  // delta: one command and 3 bytes = n / 4
  std::vector<BYTE> run(16, 0xAA);                  // PackBits 2 bytes beats delta
  std::vector<BYTE> noise = {1, 9, 2, 8, 3, 7, 4, 6, 5, 5, 6, 4, 7, 3, 8, 2};
  const Case cases[] = {
      {"duplicate", zero, 5, 0},
      {"quarter stays delta", quarter, 3, 4},
      {"run packs", run, 2, 2},
      {"noise goes raw", noise, 0, 16},
  };
  for (const Case& c : cases) {
    ADAPTIVE_ENTRY e;
    rows.ChooseRowEncoding(e, 16, c.row.data(), zero.data());
    EXPECT_EQ(e.method, c.method) << c.name;
    EXPECT_EQ(e.length, c.length) << c.name;
    if (c.method == 0) {
      EXPECT_EQ(e.data, c.row.data()) << c.name;
    }
    if (c.method == 5) {
      EXPECT_EQ(e.pending, 1) << c.name;
    }
  }
}

TEST(Pcl5Raster, SingleRowTies) {
  // A 2-byte run packs into 2 bytes: SendRasterRow sends the raw row, SendRasterRowAt the
  // PackBits bytes. Distinct bytes pack longer and go raw in both.
  const BYTE tie[2] = {0x55, 0x55};
  const BYTE distinct[2] = {0x01, 0x02};
  const struct {
    const BYTE* row;
    bool at;
    const char* bytes;
  } cases[] = {
      {tie, false, "E.*b0m2WUU"},
      {tie, true, "E.*p10x20YE.*r16s1t1AE.*b2m2W\\xFFUE.*rC"},
      {distinct, false, "E.*b0m2W\\x01\\x02"},
      {distinct, true, "E.*p10x20YE.*r16s1t1AE.*b0m2W\\x01\\x02E.*rC"},
  };
  for (const auto& c : cases) {
    RasterRig r;
    if (c.at) {
      r.rows.SendRasterRowAt(10, 20, 16, 2, c.row);
    } else {
      r.rows.SendRasterRow(2, c.row);
    }
    EXPECT_EQ(r.rig.Take(), c.bytes);
  }
}

TEST(Pcl5Raster, DeltaRowsWithoutAdaptive) {
  RasterRig r;
  const std::vector<std::vector<BYTE>> image = {{0, 0, 0, 0, 0, 0, 0, 9}, {0, 0, 0, 0, 0, 0, 0, 9}, {1, 2, 3, 4, 5, 6, 7, 8}};
  std::vector<BYTE> seed(8, 0);
  for (size_t i = 0; i < image.size(); ++i) {
    std::vector<BYTE> row = image[i];
    EXPECT_EQ(r.rows.AddDeltaRow(8, row.data(), seed.data(), 0, static_cast<LONG>(3 - i), 8), 0);
    seed.swap(row);
  }
  auto t = r.Tokens();
  std::vector<std::string> modes;
  for (const auto& k : t) {
    if (k.Is("*b", 'M')) modes.push_back(k.value);
    if (k.Is("*b", 'W')) modes.push_back("W" + k.value);
  }
  EXPECT_EQ(modes, (std::vector<std::string>{"3", "W2", "W0", "2", "W9"}));
  auto back = Decode(t, 8);
  ASSERT_EQ(back.size(), 3u);
  for (size_t y = 0; y < 3; ++y) EXPECT_EQ(back[y], std::vector<uint8_t>(image[y].begin(), image[y].end()));
}

}  // namespace
