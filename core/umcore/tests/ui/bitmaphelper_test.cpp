// CBitmapHelper over bitmap 300 of the pictures library (fixtures/libs/texts/pictures: 8 by 6
// pixels made with ImageMagick, teal 0,128,128 around a red 255,0,0 square at 2,1-4,3, a grey
// 100,100,100 pixel at 6,4 and a green 10,200,30 pixel at 1,4), drawn on white.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gdi.h"
#include "platform/loader.h"
#include "platform/resources.h"
#include "root_fixture.h"
#include "ui/CBitmapHelper.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Each test runs with the pictures library copied into the driver directory and loaded as a data
// file, and leaves through TearDown. OnWhite paints a fresh canvas, hands its DC to the caller's
// drawing and reads the pixels back, and At looks one up.
class BitmapHelperTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this test the
    // copy below would still run.
    if (HasFatalFailure()) return;
    std::filesystem::copy_file(QV_TEXTS_LIBRARY, driverDir_ + "/qvpictures.so");
    module_ = LoadLibraryExW(u"QVPICTURES.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a SetUp that failed early, when module_ is still null.
    if (module_ != nullptr) FreeLibrary(module_);
    DriverRootTest::TearDown();
  }
  // The helper's picture drawn at 1,1 on a white 10 by 8 canvas; the pixel at x, y of the picture.
  template <typename DrawFn>
  std::vector<COLORREF> OnWhite(DrawFn draw) {
    // With the 8 by 6 picture at 1,1, a 10 by 8 canvas leaves a border one pixel wide on all
    // sides, where stray drawing would show.
    HBITMAP canvas = CBitmapHelper::CreateDIB(24, 10, 8);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, canvas);
    HBRUSH white = CreateSolidBrush(kWhite);
    RECT all{0, 0, 10, 8};
    FillRect(dc, &all, white);
    DeleteObject(white);
    draw(dc);
    std::vector<COLORREF> out;
    // Read row by row and shifted by 1, so picture pixel 2,1 comes from canvas 3,2 and lands at
    // index 1 * 8 + 2 = 10, where At looks for it.
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) out.push_back(GetPixel(dc, x + 1, y + 1));
    EXPECT_EQ(GetPixel(dc, 0, 0), kWhite) << "nothing drawn outside the picture";
    // GDI does not delete a bitmap that is still selected into a DC, so the old object goes back
    // first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(canvas);
    return out;
  }
  static COLORREF At(const std::vector<COLORREF>& p, int x, int y) { return p[static_cast<size_t>(y * 8 + x)]; }
  HMODULE module_ = nullptr;
};

TEST_F(BitmapHelperTest, TransparentInColourAndGrey) {
  CBitmapHelper helper;
  ASSERT_TRUE(helper.LoadBitmapResource(module_, 300));
  auto source = static_cast<HBITMAP>(LoadImageW(module_, MAKEINTRESOURCEW(300), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(helper.SetGreyBitmap(source));
  // Deleted before anything is drawn, so DrawGrey below has to work without the caller's bitmap.
  DeleteObject(source);

  const auto colour = OnWhite([&](HDC dc) { helper.Draw(dc, 1, 1); });
  const auto grey = OnWhite([&](HDC dc) { helper.DrawGrey(dc, 1, 1); });
  struct Case {
    int x, y;
    COLORREF colour, grey;
    const char* why;
  } cases[] = {
      {0, 0, kWhite, kWhite, "the teal background lets the white through"},
      {7, 5, kWhite, kWhite, "the bottom-right pixel names the background"},
      {2, 1, RGB(255, 0, 0), RGB(76, 76, 76), "red: 0.30 x 255 = 76.5, cut"},
      {4, 3, RGB(255, 0, 0), RGB(76, 76, 76), "the square's far corner"},
      {6, 4, RGB(100, 100, 100), RGB(100, 100, 100), "already grey: untouched"},
      {1, 4, RGB(10, 200, 30), RGB(124, 124, 124), "green: 3 + 118 + 3.3 = 124.3, cut"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(At(colour, c.x, c.y), c.colour) << c.why;
    EXPECT_EQ(At(grey, c.x, c.y), c.grey) << c.why;
  }

  // The mask: 1 (white) exactly where the background is; the image black there.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, helper.Mask());
  EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(dc, 3, 2), RGB(0, 0, 0));
  // The return value is dropped because it is just the mask; old still holds the DC's first bitmap
  // for the restore below.
  SelectObject(dc, helper.Image());
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 3, 2), RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);

  // Canvas 3,2 is picture pixel 2,1 in At's coordinates, so the part lands where the whole picture
  // would have put it, and 0,0 stays white.
  const auto part = OnWhite([&](HDC dc) { helper.DrawPart(dc, 3, 2, 2, 1, 4, 3); });
  EXPECT_EQ(At(part, 2, 1), RGB(255, 0, 0)) << "the part's top-left at 3,2 of the canvas";
  EXPECT_EQ(At(part, 0, 0), kWhite);
}

TEST_F(BitmapHelperTest, DibDepthsAndRefusals) {
  const std::pair<int, bool> depths[] = {{8, false}, {1, false}, {16, true}, {24, true}, {32, true}, {15, false}};
  for (const auto& [bits, made] : depths) {
    HBITMAP b = CBitmapHelper::CreateDIB(bits, 4, 3);
    EXPECT_EQ(b != nullptr, made) << bits;
    // A refused depth has no bitmap to measure; the null itself was checked above.
    if (b == nullptr) continue;
    BITMAP info{};
    ASSERT_NE(GetObjectW(b, sizeof(info), &info), 0);
    EXPECT_EQ(info.bmBitsPixel, bits);
    EXPECT_EQ(info.bmHeight, 3);
    DeleteObject(b);
  }
  CBitmapHelper helper;
  EXPECT_FALSE(helper.SetBitmapAndDelete(nullptr));
  EXPECT_FALSE(helper.LoadBitmapResource(module_, 301)) << "no such bitmap";
}

}  // namespace
