// The built library's Quick Print pictures read as their drawing code reads them: the quick
// settings' PNGs on the transparent key colour at one cell size, greyed where the page asks
// for a greyed state; the profile list's icons of one size with the key colour where the list
// takes it; the Edit Quick Print arrows as DIB sections pointing the way of their buttons; and
// the PNG files as pngcheck and ImageMagick see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "library_file.h"
#include "platform/gdi.h"
#include "platform/sysparams.h"
#include "ui/DialogUtil.h"
#include "ui/PngPicture.h"

namespace {

std::vector<WORD> Ids(WORD first, WORD last) {
  std::vector<WORD> ids;
  for (WORD id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

// The quick settings' pictures: orientation, then pages per sheet to staple.
std::vector<WORD> QuickSettingIds() {
  std::vector<WORD> ids = Ids(50100, 50107);
  const std::vector<WORD> rest = Ids(50153, 50190);
  ids.insert(ids.end(), rest.begin(), rest.end());
  return ids;
}

// The pictures the page shows for a setting it will not change now.
const std::set<WORD> kGreyed = {50101, 50103, 50105, 50107, 50154, 50156, 50158, 50160, 50161, 50163, 50165, 50167,
                                50169, 50171, 50173, 50175, 50177, 50179, 50181, 50184, 50185, 50187, 50189, 50190};
// Among them, those of a missing unit or bin: crossed out in red.
const std::set<WORD> kCrossed = {50161, 50185, 50190};

class QuickPrintPicturesTest : public rctest::LibraryFileTest {
 protected:
  std::string Png(WORD id) { return Bytes(id, "PNGS"); }
  // Decoded as the tab decodes it: the key colour comes out transparent.
  PngPicture Picture(WORD id) {
    const std::string bytes = Png(id);
    PngPicture picture;
    std::string why;
    EXPECT_TRUE(picture.Decode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), DialogUtil::kPngKeyColour,
                               0, &why))
        << id << ": " << why;
    return picture;
  }
};

const BYTE* PixelAt(const PngPicture& p, int x, int y) { return &p.pixels[(static_cast<size_t>(y) * p.width + x) * 4]; }

bool Grey(const BYTE* bgra) {
  const auto [lo, hi] = std::minmax({bgra[0], bgra[1], bgra[2]});
  return hi - lo <= 8;
}
bool CrossRed(const BYTE* bgra) { return bgra[2] >= 180 && bgra[1] <= 60 && bgra[0] <= 60; }

TEST_F(QuickPrintPicturesTest, QuickSettingsFitTheCellOnTheKeyColourAndGreyWhereAsked) {
  ASSERT_NE(module_, nullptr);
  std::set<std::vector<BYTE>> distinct;
  for (WORD id : QuickSettingIds()) {
    const PngPicture p = Picture(id);
    ASSERT_EQ(p.width, 48) << id;
    ASSERT_EQ(p.height, 48) << id;
    // The corners are background, so the hover highlight behind the picture shows through.
    for (auto [x, y] : {std::pair{0, 0}, {47, 0}, {0, 47}, {47, 47}}) EXPECT_EQ(PixelAt(p, x, y)[3], 0) << id;
    int opaque = 0, coloured = 0, red = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        const BYTE* q = PixelAt(p, x, y);
        if (q[3] == 0) continue;
        ++opaque;
        if (CrossRed(q)) {
          ++red;
        } else if (!Grey(q)) {
          ++coloured;
        }
      }
    }
    EXPECT_GT(opaque, 48 * 48 / 4) << id << " draws too little to read";
    if (kGreyed.count(id)) {
      EXPECT_EQ(coloured, 0) << id << " is shown for a disabled state";
    }
    EXPECT_EQ(red > 0, kCrossed.count(id) > 0) << id;
    EXPECT_TRUE(distinct.insert(p.pixels).second) << id << " repeats an earlier state's picture";
  }
}

TEST_F(QuickPrintPicturesTest, ProfileIconsShareOneSizeWithTheKeyWhereTheListTakesIt) {
  ASSERT_NE(module_, nullptr);
  const PngPicture first = Picture(50220);
  ASSERT_GT(first.width, 0);
  // The list reads each icon as a bottom-up 24-bit buffer and takes its last three bytes as the
  // transparent colour: the top right pixel, only while a row needs no padding.
  EXPECT_EQ(first.width * 3 % 4, 0) << "a padded row would make the last three bytes padding";
  std::set<std::vector<BYTE>> distinct;
  for (WORD id : Ids(50220, 50264)) {
    const PngPicture p = Picture(id);
    ASSERT_EQ(p.width, first.width) << id;
    ASSERT_EQ(p.height, first.height) << id;
    EXPECT_EQ(PixelAt(p, p.width - 1, 0)[3], 0) << id << ": the top right pixel is not the key colour";
    EXPECT_NE(PixelAt(p, p.width / 2, p.height / 2)[3], 0) << id << " shows nothing in its middle";
    EXPECT_TRUE(distinct.insert(p.pixels).second) << id << " looks like an earlier icon";
  }
}

TEST_F(QuickPrintPicturesTest, ArrowButtonsLoadAsDibSectionsPointingTheirWay) {
  ASSERT_NE(module_, nullptr);
  enum Way { kUp, kDown, kLeft, kRight };
  struct Case {
    WORD id;
    Way way;
    const char* button;
  };
  const Case cases[] = {
      {2512, kUp, "move up"},         {2513, kDown, "move down"},      {2514, kLeft, "remove"},
      {2515, kRight, "add"},          {2516, kUp, "move up, off"},     {2517, kDown, "move down, off"},
      {2518, kLeft, "remove, off"},   {2519, kRight, "add, off"},
  };
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (const Case& c : cases) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(module_, MAKEINTRESOURCEW(c.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr) << c.id << " " << c.button;
    BITMAP b{};
    ASSERT_NE(GetObjectW(bitmap, sizeof(b), &b), 0) << c.id;
    EXPECT_EQ(b.bmWidth, 16) << c.id;
    EXPECT_EQ(std::abs(b.bmHeight), 14) << c.id;
    ASSERT_EQ(b.bmBitsPixel, 24) << c.id;
    ASSERT_NE(b.bmBits, nullptr) << c.id;
    const int h = std::abs(b.bmHeight);
    // The head is the heavy end: count the drawn pixels on each side of the middle.
    int top = 0, bottom = 0, left = 0, right = 0, background = 0;
    for (int row = 0; row < h; ++row) {
      const int y = b.bmHeight > 0 ? h - 1 - row : row;  // bottom-up rows
      const BYTE* line = static_cast<const BYTE*>(b.bmBits) + static_cast<size_t>(row) * b.bmWidthBytes;
      for (int x = 0; x < b.bmWidth; ++x) {
        const BYTE* q = line + x * 3;
        if (RGB(q[2], q[1], q[0]) == face) ++background;
        // The arrow itself is darker than the face; a greyed one's light relief is not counted.
        if (q[0] + q[1] + q[2] >= GetRValue(face) + GetGValue(face) + GetBValue(face)) continue;
        (y < h / 2 ? top : bottom) += 1;
        (x < b.bmWidth / 2 ? left : right) += 1;
      }
    }
    EXPECT_GT(background, 0) << c.id << ": drawn opaque, the button face must surround the arrow";
    switch (c.way) {
      case kUp: EXPECT_GT(top, bottom) << c.id << " " << c.button; break;
      case kDown: EXPECT_GT(bottom, top) << c.id << " " << c.button; break;
      case kLeft: EXPECT_GT(left, right) << c.id << " " << c.button; break;
      case kRight: EXPECT_GT(right, left) << c.id << " " << c.button; break;
    }
    DeleteObject(bitmap);
  }
}

TEST_F(QuickPrintPicturesTest, PngcheckAndImageMagickAgree) {
  ASSERT_NE(module_, nullptr);
  if (std::system("command -v pngcheck > /dev/null 2>&1") != 0) GTEST_SKIP() << "pngcheck is not installed";
  std::vector<WORD> ids = QuickSettingIds();
  const std::vector<WORD> icons = Ids(50220, 50264);
  ids.insert(ids.end(), icons.begin(), icons.end());
  std::string all, iconFiles;
  for (WORD id : ids) {
    const std::string file = ::testing::TempDir() + "/quickprint-" + std::to_string(id) + ".png";
    std::ofstream(file, std::ios::binary) << Png(id);
    all += " '" + file + "'";
    if (id >= 50220) iconFiles += " '" + file + "'";
  }
  EXPECT_EQ(std::system(("pngcheck -q" + all + " > /dev/null").c_str()), 0);
  if (std::system("command -v identify > /dev/null 2>&1") != 0) return;
  const std::string sizes = ::testing::TempDir() + "/quickprint-icon-sizes.txt";
  ASSERT_EQ(std::system(("identify -format '%wx%h\\n'" + iconFiles + " | sort -u > '" + sizes + "'").c_str()), 0);
  std::ifstream in(sizes);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u) << "the 45 icons come in several sizes";
}

}  // namespace
