// Helpers for the GDI tests: a memory DC holding a DIB section, and comparison of what was
// drawn with an expected picture kept as a PNG fixture.
#pragma once

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi.h"

namespace qv::gditest {

// A memory DC with a top-down DIB section of the given depth selected; white for direct
// colour depths. Indexed depths get the given colour table.
class DibDc {
 public:
  DibDc(int w, int h, int bpp, std::vector<RGBQUAD> table = {}, DWORD compression = BI_RGB,
        const DWORD* masks = nullptr, bool topDown = true)
      : w_(w), h_(h) {
    std::vector<BYTE> buf(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + 12, 0);
    auto* bmi = reinterpret_cast<BITMAPINFO*>(buf.data());
    bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi->bmiHeader.biWidth = w;
    bmi->bmiHeader.biHeight = topDown ? -h : h;
    bmi->bmiHeader.biPlanes = 1;
    bmi->bmiHeader.biBitCount = static_cast<WORD>(bpp);
    bmi->bmiHeader.biCompression = compression;
    if (masks) std::memcpy(bmi->bmiColors, masks, 12);
    if (bpp <= 8) {
      if (table.empty()) {
        for (int i = 0; i < (1 << bpp); ++i) {
          BYTE v = static_cast<BYTE>(i * 255 / ((1 << bpp) - 1));
          table.push_back({v, v, v, 0});
        }
      }
      bmi->bmiHeader.biClrUsed = static_cast<DWORD>(table.size());
      std::memcpy(bmi->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
    }
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateDIBSection(dc_, bmi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bmp_);
    if (bpp > 8) {
      RECT all{0, 0, w, h};
      FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
  }
  ~DibDc() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  DibDc(const DibDc&) = delete;
  DibDc& operator=(const DibDc&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bmp_; }
  BYTE* bits() const { return static_cast<BYTE*>(bits_); }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  int w_, h_;
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

inline std::string FixturePath(const std::string& name) { return std::string(QV_TEST_FIXTURES) + "/gdi/" + name; }

// Compares every pixel of the DC (GetPixel) with the PNG fixture and reports the first
// differences as coordinates and colours.
inline void ExpectMatchesFixture(HDC dc, int w, int h, const std::string& name) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  std::string path = FixturePath(name);
  ASSERT_TRUE(png_image_begin_read_from_file(&img, path.c_str())) << path;
  img.format = PNG_FORMAT_RGB;
  std::vector<png_byte> px(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) << path;
  ASSERT_EQ(static_cast<int>(img.width), w) << name;
  ASSERT_EQ(static_cast<int>(img.height), h) << name;
  int bad = 0;
  std::string report;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const png_byte* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
      COLORREF want = RGB(p[0], p[1], p[2]);
      COLORREF got = GetPixel(dc, x, y);
      if (want != got && ++bad <= 8) {
        char line[96];
        std::snprintf(line, sizeof line, "  (%d,%d): want %06X got %06X\n", x, y, want, got);
        report += line;
      }
    }
  EXPECT_EQ(bad, 0) << name << ": " << bad << " pixels differ\n" << report;
}

}  // namespace qv::gditest
