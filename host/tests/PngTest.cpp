#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "Png.h"

namespace qv::host {
namespace {

// The sample images were written by a short Python script with zlib (see data/samples/README.md):
// mono1.png a 16x16 checkerboard of 4-pixel squares, pal4.png 16 diagonal bands of a 4-bit
// palette, pal8.png 16 vertical colour bands, rgb24.png a 32x16 gradient with red = 8x,
// green = 16y, blue = 128.
TEST(Png, ReadsTheFourDepths) {
  struct Case {
    const char* file;
    std::uint32_t w, h, bpp, stride;
    std::size_t paletteSize;
  };
  const Case cases[] = {
      {"mono1.png", 16, 16, 1, 4, 2},
      {"pal4.png", 16, 16, 4, 8, 16},
      {"pal8.png", 16, 16, 8, 16, 256},  // 16 colours, the rest black: every index has one
      {"rgb24.png", 32, 16, 24, 96, 0},
  };
  for (const Case& c : cases) {
    Image img;
    std::string err;
    ASSERT_TRUE(ReadPng(std::string(QV_SAMPLES_DIR "/") + c.file, img, err)) << err;
    EXPECT_EQ(img.width, c.w) << c.file;
    EXPECT_EQ(img.height, c.h) << c.file;
    EXPECT_EQ(img.bpp, c.bpp) << c.file;
    EXPECT_EQ(img.stride, c.stride) << c.file;
    EXPECT_EQ(img.palette.size(), c.paletteSize) << c.file;
    EXPECT_EQ(img.bits.size(), std::size_t(c.stride) * c.h) << c.file;
  }
}

TEST(Png, PixelValues) {
  Image img;
  std::string err;
  ASSERT_TRUE(ReadPng(QV_SAMPLES_DIR "/mono1.png", img, err)) << err;
  EXPECT_EQ(img.bits[0], 0x0F);  // row 0: squares 0 (black) then 1 (white)
  EXPECT_EQ(img.bits[4 * 4], 0xF0);  // row 4: the other phase
  ASSERT_TRUE(ReadPng(QV_SAMPLES_DIR "/rgb24.png", img, err)) << err;
  const std::uint8_t* px = &img.bits[1 * img.stride + 3 * 3];  // x 3, y 1: BGR
  EXPECT_EQ(px[0], 128);
  EXPECT_EQ(px[1], 16);
  EXPECT_EQ(px[2], 24);
  ASSERT_TRUE(ReadPng(QV_SAMPLES_DIR "/pal4.png", img, err)) << err;
  EXPECT_EQ(img.bits[0], 0x01);           // row 0: indices 0 and 1, leftmost in the high nibble
  EXPECT_EQ(img.bits[2 * img.stride], 0x23);  // row 2 starts at index 2
  EXPECT_EQ(img.palette[1], 0x11EE35u);   // 0x00RRGGBB
}

TEST(Png, DamagedOrMissing) {
  const auto dir = std::filesystem::temp_directory_path() / ("qv-png-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ifstream in(QV_SAMPLES_DIR "/rgb24.png", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  {
    std::ofstream out(dir / "cut.png", std::ios::binary);
    out.write(bytes.data(), 60);  // header and part of the data only
  }
  {
    std::ofstream out(dir / "text.png", std::ios::binary);
    out << "not a png";
  }
  {
    // After IHDR, an sPLT chunk whose length claims about 1.9 GB: refused before libpng
    // allocates that much.
    std::ofstream out(dir / "huge-chunk.png", std::ios::binary);
    out << bytes.substr(0, 33) << std::string("\x73\x73\x73\x73sPLTx\0\x08", 11) << bytes.substr(33);
  }
  // A FIFO without a writer would block a plain open for ever: it is refused at once.
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
  for (const char* f : {"cut.png", "text.png", "huge-chunk.png", "missing.png", "fifo.png"}) {
    Image img;
    std::string err;
    EXPECT_FALSE(ReadPng((dir / f).string(), img, err)) << f;
    EXPECT_NE(err.find(f), std::string::npos) << err;
    if (std::string_view(f) == "huge-chunk.png") EXPECT_NE(err.find("runs past"), std::string::npos) << err;
  }
  // The size alone is read from the header: a file cut after it still gives it.
  for (const char* f : {"text.png", "missing.png", "fifo.png"}) {
    std::uint32_t w = 0, h = 0;
    std::string err;
    EXPECT_FALSE(ReadPngSize((dir / f).string(), w, h, err)) << f;
    EXPECT_NE(err.find(f), std::string::npos) << err;
  }
  std::uint32_t w = 0, h = 0;
  std::string err;
  ASSERT_TRUE(ReadPngSize((dir / "cut.png").string(), w, h, err)) << err;
  EXPECT_EQ(w, 32u);
  EXPECT_EQ(h, 16u);
  ASSERT_TRUE(ReadPngSize(QV_SAMPLES_DIR "/pal4.png", w, h, err)) << err;
  EXPECT_EQ(w, 16u);
  std::filesystem::remove_all(dir);
}

// A sound PNG larger than the host takes was reported as libpng's "Invalid IHDR data", as if
// damaged. The files are a small picture written by WritePng with the IHDR's size changed and
// its CRC made again (zlib's crc32): the reader stops at the header.
TEST(Png, TooLargeSaysSoAndGivesTheLimit) {
  const auto dir = std::filesystem::temp_directory_path() / ("qv-png-large-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::uint8_t bgr[2 * 3 * 2] = {};
  std::string err;
  ASSERT_TRUE(WritePng((dir / "small.png").string(), 2, 2, 6, bgr, true, err)) << err;
  std::ifstream in(dir / "small.png", std::ios::binary);
  const std::string small((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(small.compare(12, 4, "IHDR"), 0);
  auto resized = [&](std::uint32_t w, std::uint32_t h) {
    std::string png = small;
    for (int i = 0; i < 4; ++i) {
      png[16 + i] = static_cast<char>(w >> (24 - 8 * i));
      png[20 + i] = static_cast<char>(h >> (24 - 8 * i));
    }
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
  };
  struct Case {
    std::uint32_t w, h;
    const char* said;  // empty: read
  } const cases[] = {
      {16385, 2, "the image is 16385 x 2 pixels, more than the 16384 pixels a side the host takes"},
      {2, 1000000, "the image is 2 x 1000000 pixels, more than the 16384 pixels a side the host takes"},
      {16384, 16384, "the image is 16384 x 16384 pixels, more than the 256 MiB of decoded rows the host takes"},
  };
  for (const Case& c : cases) {
    const auto path = dir / "large.png";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << resized(c.w, c.h);
    Image img;
    err.clear();
    EXPECT_FALSE(ReadPng(path.string(), img, err)) << c.w << "x" << c.h;
    EXPECT_EQ(err, path.string() + ": " + c.said);
    EXPECT_EQ(err.find("IHDR"), std::string::npos) << err;
    std::uint32_t w = 0, h = 0;
    std::string sizeErr;
    EXPECT_EQ(ReadPngSize(path.string(), w, h, sizeErr), c.w == 16384) << c.w << "x" << c.h;
    if (c.w != 16384) EXPECT_EQ(sizeErr, err);
  }
  {
    std::ofstream(dir / "same.png", std::ios::binary | std::ios::trunc) << resized(2, 2);
    Image img;
    EXPECT_TRUE(ReadPng((dir / "same.png").string(), img, err)) << "the CRC is made as libpng checks it: " << err;
  }
  std::filesystem::remove_all(dir);
}

// The bytes of a PNG file's IDAT chunks, joined, with each chunk's CRC checked.
bool IdatStream(const std::string& bytes, std::string& stream) {
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
  };
  std::size_t at = 8;
  bool ended = false;
  while (!ended && at + 12 <= bytes.size()) {
    const std::uint32_t n = be32(at);
    if (at + 12 + n > bytes.size()) return false;
    const std::string type = bytes.substr(at + 4, 4);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), n + 4);
    if (crc != be32(at + 8 + n)) return false;
    if (type == "IDAT") stream += bytes.substr(at + 8, n);
    ended = type == "IEND";
    at += 12 + n;
  }
  return ended && at == bytes.size();
}

// The fast writer deflates bands of rows side by side and puts runs of equal rows in as copies
// of one deflated piece: whatever the picture, the file must hold the same pixels, one valid
// zlib stream (its Adler-32 check included) over every row, and correct chunk CRCs.
TEST(Png, FastWriterRoundTrip) {
  struct Case {
    const char* what;
    std::uint32_t w, h;
    // Rows of each run of equal rows, repeated over the height (0: every row its own).
    std::vector<std::uint32_t> runs;
  };
  const Case cases[] = {
      {"one pixel", 1, 1, {}},
      {"odd width, few rows", 7, 3, {}},
      {"runs shorter, equal to and longer than a piece, across bands", 33, 3000, {1, 7, 8, 9, 17, 64, 300, 2}},
      {"a wide white page strip", 5000, 40, {40}},
      {"one long run", 64, 5000, {5000}},
      // Rows whose filtered bytes are all 1 (grey steps of one) around a run of white rows: a
      // stream that went on across the run could code the row after it as a repeat of the
      // row before it.
      {"steps, a white run, steps", 20, 10, {1, 8, 1}},
  };
  const auto dir = std::filesystem::temp_directory_path() / ("qv-pngw-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    const std::size_t stride = (std::size_t(c.w) * 3 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> bgr(stride * c.h, 0xEE);  // padding that must not show
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    std::size_t runIndex = 0;
    std::uint32_t left = 0;
    for (std::uint32_t y = 0; y < c.h; ++y) {
      std::uint8_t* row = bgr.data() + y * stride;
      if (left > 0) {
        std::memcpy(row, row - stride, std::size_t(c.w) * 3);
        --left;
        continue;
      }
      const bool steps = c.runs.size() == 3 && c.runs[1] == 8;
      const bool white = c.w >= 1000 || (steps && runIndex == 1);
      for (std::uint32_t x = 0; x < 3 * c.w; ++x) {
        if (white) row[x] = 0xFF;
        else if (steps) row[x] = static_cast<std::uint8_t>(1 + x / 3);
        else row[x] = static_cast<std::uint8_t>((next() >> 16) % 4 == 0 ? next() >> 8 : 0x80);
      }
      if (!c.runs.empty()) {
        left = c.runs[runIndex++ % c.runs.size()] - 1;
      }
    }
    const std::string path = (dir / "page.png").string();
    std::string err;
    ASSERT_TRUE(WritePng(path, c.w, c.h, stride, bgr.data(), true, err)) << c.what << ": " << err;

    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string stream;
    ASSERT_TRUE(IdatStream(bytes, stream)) << c.what << ": a chunk or its CRC is damaged";
    std::vector<Bytef> raw(std::size_t(c.h) * (1 + std::size_t(c.w) * 3) + 1);
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(stream.data()), stream.size()), Z_OK)
        << c.what << ": not one whole zlib stream with its check";
    EXPECT_EQ(rawSize, raw.size() - 1) << c.what;

    Image img;
    ASSERT_TRUE(ReadPng(path, img, err)) << c.what << ": " << err;
    ASSERT_EQ(img.width, c.w);
    ASSERT_EQ(img.height, c.h);
    ASSERT_EQ(img.bpp, 24u);
    std::size_t wrong = 0;
    for (std::uint32_t y = 0; y < c.h; ++y)
      if (std::memcmp(img.bits.data() + y * img.stride, bgr.data() + y * stride, std::size_t(c.w) * 3) != 0) ++wrong;
    EXPECT_EQ(wrong, 0u) << c.what << ": rows that read back otherwise";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv::host
