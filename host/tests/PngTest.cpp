#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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
  // A FIFO without a writer would block a plain open for ever: it is refused at once.
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
  for (const char* f : {"cut.png", "text.png", "missing.png", "fifo.png"}) {
    Image img;
    std::string err;
    EXPECT_FALSE(ReadPng((dir / f).string(), img, err)) << f;
    EXPECT_NE(err.find(f), std::string::npos) << err;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv::host
