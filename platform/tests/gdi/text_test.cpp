// Text drawing into memory bitmaps: rotation, alignment, clipping, backgrounds, advances,
// simulations, DrawText layout. Pixel fixtures depend on FreeType's rasteriser and carry
// "freetype" in their names; they were written once by this test (QV_WRITE_FIXTURES=1) and
// checked by eye. Other expectations are relations between drawings (a right-aligned run equals a
// left-aligned one moved by its extent), which hold whatever the glyph shapes are.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/errors.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"

namespace {

// Draws text through the GDI calls into a memory bitmap and judges the result by reading the
// pixels back. A test prepares the fixture's DC with Surface for the bitmap and, as a rule, Use
// for the font, draws, and then measures. Snapshot copies the surface into an Image, to compare
// with another drawing or, through WritePng and ReadPng, with a stored picture; InkBox and Count
// reduce it to a bounding box or a number of pixels. DC settings such as alignment and background
// mode last until changed, so the order of calls within a test matters.
struct Image {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // 0x00RRGGBB
  bool operator==(const Image&) const = default;
};

bool WritePng(const std::string& path, const Image& img) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // An error inside libpng comes back here as a second, non-zero return from setjmp; the write
  // struct and the file are then released and the caller gets false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, img.w, img.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(img.w) * 3);
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      // The packed value is split into the R, G, B byte order of the PNG row: 0x00FF8000 is
      // written as FF 80 00.
      const uint32_t p = img.px[static_cast<size_t>(y) * img.w + x];
      row[x * 3] = (p >> 16) & 0xFF;
      row[x * 3 + 1] = (p >> 8) & 0xFF;
      row[x * 3 + 2] = p & 0xFF;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

// Gives false when the file can't be opened or decoded, and img is changed only after the whole
// picture has been read.
bool ReadPng(const std::string& path, Image& img) {
  png_image pi{};
  pi.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&pi, path.c_str())) return false;
  // The format must be set between the two read calls: PNG_IMAGE_SIZE depends on it, and it makes
  // libpng convert whatever the file stores to three 8-bit channels.
  pi.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buf(PNG_IMAGE_SIZE(pi));
  if (!png_image_finish_read(&pi, nullptr, buf.data(), 0, nullptr)) return false;
  img.w = static_cast<int>(pi.width);
  img.h = static_cast<int>(pi.height);
  img.px.resize(static_cast<size_t>(img.w) * img.h);
  for (size_t i = 0; i < img.px.size(); ++i)
    img.px[i] = (uint32_t{buf[i * 3]} << 16) | (uint32_t{buf[i * 3 + 1]} << 8) | buf[i * 3 + 2];
  return true;
}

// A single pixel at (4, 2) gives {4, 2, 5, 3}, so right - left is the width in pixels. A drawing
// without ink gives the all-zero box, which is why tests can check right against 0.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right/bottom exclusive; empty when right == left
  bool operator==(const Box&) const = default;
};

// Owns the DC, the current bitmap and the current font. The first selection of each kind saves the
// DC's own object in oldBmp_ or oldFont_; a null bmp_ or font_ means that nothing has been
// selected yet and there is nothing to put back.
class TextDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep the directories of tests running at the same time
    // apart.
    root_ = std::filesystem::temp_directory_path() /
            ("qv_text_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_);
    qv::platform::Config().root = root_.string();
    dc_ = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc_, nullptr);
  }
  void TearDown() override {
    // SelectObject returns the object that leaves the DC, so putting the old font back yields the
    // test's own font, which is then free to be deleted. The bitmap goes the same way, and both
    // must happen while the DC still exists.
    if (font_) DeleteObject(SelectObject(dc_, oldFont_));
    if (bmp_) DeleteObject(SelectObject(dc_, oldBmp_));
    DeleteDC(dc_);
    // With an error_code the removal reports failure without throwing, so leftover files don't
    // fail the test.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // A white top-down DIB section of the given depth, selected into the DC.
  void Surface(int w, int h, int bpp) {
    // BITMAPINFO declares only one colour entry, so the header is laid over a byte buffer with
    // room for the two that a 1 bpp bitmap needs.
    std::vector<BYTE> mem(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
    auto* bi = reinterpret_cast<BITMAPINFO*>(mem.data());
    bi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, static_cast<WORD>(bpp), BI_RGB, 0, 0, 0, 0, 0};
    if (bpp == 1) {
      bi->bmiHeader.biClrUsed = 2;
      // Index 0 is black and index 1 white, so GetPixel returns the same two colours at 1 bpp as
      // for black on white at 24 bpp.
      bi->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
      reinterpret_cast<RGBQUAD*>(bi->bmiColors)[1] = RGBQUAD{255, 255, 255, 0};
    }
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(dc_, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(b, nullptr);
    HGDIOBJ prev = SelectObject(dc_, b);
    // On a second call prev is this fixture's earlier bitmap and can go, since it has just left
    // the DC. On the first it is the DC's own bitmap, which is kept for TearDown.
    if (bmp_) DeleteObject(prev);
    else oldBmp_ = prev;
    bmp_ = b;
    w_ = w;
    h_ = h;
    // InkBox takes black as ink by default, so the surface has to be white before anything is
    // drawn.
    PatBlt(dc_, 0, 0, w, h, WHITENESS);
  }
  void Use(std::u16string_view face, LONG height, LONG escapement = 0, LONG weight = FW_NORMAL, bool italic = false,
           bool underline = false, bool strike = false) {
    LOGFONTW lf{};
    // A negative height asks for the em size, a positive one for the cell height. The tests pass
    // negative values, so -24 is an em of 24 logical units.
    lf.lfHeight = height;
    // Angles are in tenths of a degree, anticlockwise: 900 is a quarter turn and 1800 a half. Both
    // fields get the same angle so that the glyphs turn together with the baseline.
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strike;
    // The terminator comes from the zeroed struct, so face may have at most LF_FACESIZE - 1
    // characters.
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT f = CreateFontIndirectW(&lf);
    ASSERT_NE(f, nullptr);
    HGDIOBJ prev = SelectObject(dc_, f);
    if (font_) DeleteObject(prev);
    else oldFont_ = prev;
    font_ = f;
  }
  // Resets the pixels only. Font, alignment, colours, background mode and the current position
  // carry over to the next drawing.
  void Clear() { PatBlt(dc_, 0, 0, w_, h_, WHITENESS); }
  Image Snapshot() {
    Image img;
    img.w = w_;
    img.h = h_;
    img.px.resize(static_cast<size_t>(w_) * h_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const COLORREF c = GetPixel(dc_, x, y);
        // COLORREF keeps red in the low byte, the reverse of Image: pure red is read as 0x000000FF
        // and stored as 0x00FF0000.
        img.px[static_cast<size_t>(y) * w_ + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      }
    return img;
  }
  // Bounding box of pixels of the given colour.
  Box InkBox(COLORREF ink = RGB(0, 0, 0)) {
    // Starts inside out, with left and top at the far edges and right and bottom at 0, so the
    // first matching pixel sets all four sides. Without a match these values would be meaningless,
    // hence the any flag.
    Box b{w_, h_, 0, 0};
    bool any = false;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (GetPixel(dc_, x, y) == ink) {
          any = true;
          b.left = std::min(b.left, x);
          b.top = std::min(b.top, y);
          b.right = std::max(b.right, x + 1);
          b.bottom = std::max(b.bottom, y + 1);
        }
    return any ? b : Box{};
  }
  int Count(COLORREF c) {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) n += GetPixel(dc_, x, y) == c;
    return n;
  }
  void ExpectFixture(const std::string& name) {
    const std::string path = std::string(QV_TEST_FIXTURES) + "/gdi/" + name;
    const Image got = Snapshot();
    // In writing mode the drawing replaces the fixture and nothing is compared, so such a run
    // passes whatever was drawn. A value that doesn't begin with 1 leaves the comparison on.
    if (const char* w = std::getenv("QV_WRITE_FIXTURES"); w && *w == '1') {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      ASSERT_TRUE(WritePng(path, got));
      return;
    }
    Image want;
    ASSERT_TRUE(ReadPng(path, want)) << path;
    // The sizes must agree before the loop below, which uses one index for both pictures.
    ASSERT_EQ(want.w, got.w);
    ASSERT_EQ(want.h, got.h);
    int diff = 0;
    for (size_t i = 0; i < got.px.size(); ++i) diff += got.px[i] != want.px[i];
    EXPECT_EQ(diff, 0) << name << ": pixels differ";
  }

  std::filesystem::path root_;
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ oldBmp_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ oldFont_ = nullptr;
  int w_ = 0, h_ = 0;
};

TEST_F(TextDrawTest, Escapement900On1bppMatchesFixture) {
  Surface(40, 96, 1);
  Use(u"DejaVu Sans", -24, 900);
  SetBkMode(dc_, TRANSPARENT);
  SetTextAlign(dc_, TA_BASELINE | TA_LEFT);
  // The reference point (28, 90) lies on the baseline, which runs up the bitmap along column 28.
  ASSERT_TRUE(TextOutW(dc_, 28, 90, u"Ag1", 3));
  ExpectFixture("text_escapement900_1bpp_freetype.png");
  // Rotated a quarter turn anticlockwise: the run climbs from the reference point, the glyphs'
  // tops face left, and the ascent lies left of the baseline column.
  const Box b = InkBox();
  // The bottom edge is exclusive, so 91 allows ink down to row 90, the reference row itself.
  EXPECT_LE(b.bottom, 91);
  EXPECT_LT(b.top, 90 - 30);
  // Seven columns right of the baseline leave room for the descender of the g, which points right
  // after the turn.
  EXPECT_LE(b.right, 28 + 7);
  EXPECT_LT(b.left, 28 - 12);
}

TEST_F(TextDrawTest, Escapement900On24bppWithOpaqueBackgroundMatchesFixture) {
  Surface(48, 100, 24);
  Use(u"Liberation Serif", -22, 900, FW_NORMAL, false, true);
  SetBkMode(dc_, OPAQUE);
  SetBkColor(dc_, RGB(255, 255, 0));
  SetTextColor(dc_, RGB(0, 0, 255));
  SetTextAlign(dc_, TA_TOP | TA_LEFT);
  // With TA_TOP and a quarter turn, the cell extends to the right from x = 6 and upwards from y =
  // 94.
  ASSERT_TRUE(TextOutW(dc_, 6, 94, u"Tx", 2));
  ExpectFixture("text_escapement900_24bpp_opaque_underline_freetype.png");
  TEXTMETRICW tm{};
  GetTextMetricsW(dc_, &tm);
  SIZE ext{};
  GetTextExtentPoint32W(dc_, u"Tx", 2, &ext);
  // The background cell: tmHeight wide (the rotated height) and the extent tall.
  EXPECT_EQ(Count(RGB(255, 255, 0)) + Count(RGB(0, 0, 255)), tm.tmHeight * ext.cx);
}

TEST_F(TextDrawTest, AlignmentMovesTheRunByItsExtentAndMetrics) {
  Surface(200, 60, 24);
  Use(u"DejaVu Sans", -20);
  SetBkMode(dc_, TRANSPARENT);
  const WCHAR text[] = u"Wavy";
  SIZE ext{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, text, 4, &ext));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc_, &tm);
  auto boxAt = [&](UINT align, int x, int y) {
    Clear();
    SetTextAlign(dc_, align);
    TextOutW(dc_, x, y, text, 4);
    return InkBox();
  };
  const Box ref = boxAt(TA_LEFT | TA_BASELINE, 20, 40);
  // If nothing were drawn, every case below would match an empty box and prove nothing.
  ASSERT_NE(ref.right, 0);
  struct Case {
    UINT align;
    int x, y;
    const char* why;
  };
  // Each case moves the reference point by what its alignment takes away, so the ink must land on
  // ref. With an extent of 50, right-aligned text at x = 70 and centred text at x = 45 both start
  // at 20.
  const Case cases[] = {
      {TA_RIGHT | TA_BASELINE, 20 + ext.cx, 40, "right: the run ends at x"},
      {TA_CENTER | TA_BASELINE, 20 + ext.cx / 2, 40, "centre: half the extent"},
      {TA_LEFT | TA_TOP, 20, 40 - tm.tmAscent, "top: the baseline is the ascent below y"},
      {TA_LEFT | TA_BOTTOM, 20, 40 + tm.tmDescent, "bottom: the baseline is the descent above y"},
  };
  // An extent of 51 would be halved to 25 and lose half a pixel.
  ASSERT_EQ(ext.cx % 2, 0) << "an even extent keeps the centre exact";
  for (const auto& c : cases) EXPECT_EQ(boxAt(c.align, c.x, c.y), ref) << c.why;
}

TEST_F(TextDrawTest, UpdateCpContinuesFromTheCurrentPosition) {
  Surface(200, 40, 24);
  Use(u"DejaVu Sans", -16);
  SetBkMode(dc_, TRANSPARENT);
  // With TA_UPDATECP the coordinates given to TextOutW are ignored; the run starts at the current
  // position and moves it on by its advance. That is why the calls below pass 0, 0.
  SetTextAlign(dc_, TA_UPDATECP | TA_BASELINE);
  MoveToEx(dc_, 10, 30, nullptr);
  TextOutW(dc_, 0, 0, u"ab", 2);
  TextOutW(dc_, 0, 0, u"cd", 2);
  POINT cp{};
  GetCurrentPositionEx(dc_, &cp);
  SIZE ext{};
  GetTextExtentPoint32W(dc_, u"abcd", 4, &ext);
  EXPECT_EQ(cp.x, 10 + ext.cx);
  EXPECT_EQ(cp.y, 30);
  const Image split = Snapshot();
  Clear();
  // Dropping TA_UPDATECP makes the coordinates count again, so this run starts at 10, 30 by
  // itself.
  SetTextAlign(dc_, TA_BASELINE);
  TextOutW(dc_, 10, 30, u"abcd", 4);
  EXPECT_TRUE(Snapshot() == split) << "two calls through the CP draw as one";
}

TEST_F(TextDrawTest, ClippingOpaqueRectangleAndBackgroundMode) {
  Surface(120, 50, 24);
  Use(u"DejaVu Sans", -30);
  SetTextColor(dc_, RGB(0, 0, 0));
  SetBkColor(dc_, RGB(255, 0, 0));
  SetBkMode(dc_, TRANSPARENT);
  // The rectangle is 30 by 20 pixels, and the text is larger than that, so unclipped ink would
  // show outside it.
  const RECT clip{10, 10, 40, 30};
  ExtTextOutW(dc_, 5, 5, ETO_CLIPPED, &clip, u"MMMM", 4, nullptr);
  const Box b = InkBox();
  EXPECT_GE(b.left, clip.left);
  EXPECT_GE(b.top, clip.top);
  EXPECT_LE(b.right, clip.right);
  EXPECT_LE(b.bottom, clip.bottom);
  EXPECT_EQ(Count(RGB(255, 0, 0)), 0) << "transparent mode paints no background";

  Clear();
  // ETO_OPAQUE fills the rectangle with the background colour even in TRANSPARENT mode, which
  // governs only the text cell.
  ExtTextOutW(dc_, 5, 5, ETO_OPAQUE | ETO_CLIPPED, &clip, u"MMMM", 4, nullptr);
  EXPECT_EQ(Count(RGB(255, 0, 0)) + Count(RGB(0, 0, 0)), 30 * 20) << "the rectangle is filled, nothing beyond";

  Clear();
  ExtTextOutW(dc_, 0, 0, ETO_OPAQUE, &clip, nullptr, 0, nullptr);
  EXPECT_EQ(Count(RGB(255, 0, 0)), 30 * 20) << "no text: the rectangle alone";

  Clear();
  SetBkMode(dc_, OPAQUE);
  SetTextAlign(dc_, TA_TOP);
  TextOutW(dc_, 4, 2, u"ij", 2);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc_, &tm);
  SIZE ext{};
  GetTextExtentPoint32W(dc_, u"ij", 2, &ext);
  EXPECT_EQ(InkBox(RGB(255, 0, 0)), (Box{4, 2, 4 + ext.cx, 2 + tm.tmHeight})) << "opaque: the text cell";
}

TEST_F(TextDrawTest, CallerAdvancesPlaceEachGlyph) {
  Surface(160, 40, 24);
  Use(u"DejaVu Sans", -20);
  SetBkMode(dc_, TRANSPARENT);
  SetTextAlign(dc_, TA_BASELINE);
  TextOutW(dc_, 10, 30, u"l", 1);
  const Box one = InkBox();
  Clear();
  // Each entry is the distance from one glyph's origin to the next, so the third l starts at 10 +
  // 50 + 50 = 110 and its right edge lies 100 beyond that of the single one. The last entry has no
  // glyph after it to move.
  const INT dx[] = {50, 50, 0};
  ExtTextOutW(dc_, 10, 30, 0, nullptr, u"lll", 3, dx);
  const Box three = InkBox();
  EXPECT_EQ(three.left, one.left);
  EXPECT_EQ(three.right, one.right + 100);
  // Glyph indices draw the same pixels as the characters.
  const Image chars = Snapshot();
  WORD gi[3];
  GetGlyphIndicesW(dc_, u"lll", 3, gi, 0);
  Clear();
  ExtTextOutW(dc_, 10, 30, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(gi), 3, dx);
  EXPECT_TRUE(Snapshot() == chars);
  // The ANSI form carries the same 16-bit indices, at whatever address.
  char bytes[1 + sizeof gi];
  std::memcpy(bytes + 1, gi, sizeof gi);
  Clear();
  ExtTextOutA(dc_, 10, 30, ETO_GLYPH_INDEX, nullptr, bytes + 1, 3, dx);
  EXPECT_TRUE(Snapshot() == chars);
}

TEST_F(TextDrawTest, TextIgnoresRop2AndSimulationsAddInk) {
  Surface(120, 60, 24);
  // The simulations are exercised only with a face that has no bold or italic of its own; a family
  // that brings them would test real glyphs instead.
  Use(u"DejaVu Math TeX Gyre", -36);
  SetBkMode(dc_, TRANSPARENT);
  SetTextAlign(dc_, TA_BASELINE);
  TextOutW(dc_, 10, 45, u"Hl", 2);
  const Image regular = Snapshot();
  const int regularInk = Count(RGB(0, 0, 0));
  Clear();
  SetROP2(dc_, R2_NOT);
  TextOutW(dc_, 10, 45, u"Hl", 2);
  EXPECT_TRUE(Snapshot() == regular) << "ROP2 does not apply to text";
  SetROP2(dc_, R2_COPYPEN);

  Clear();
  Use(u"DejaVu Math TeX Gyre", -36, 0, FW_BOLD);
  TextOutW(dc_, 10, 45, u"Hl", 2);
  // Ten per cent more ink is required, in whole numbers: from 200 black pixels the bold must have
  // more than 220.
  EXPECT_GT(Count(RGB(0, 0, 0)), regularInk * 11 / 10) << "simulated bold is heavier";

  Clear();
  Use(u"DejaVu Math TeX Gyre", -36, 0, FW_NORMAL, true);
  // The H has upright stems, so a slant shows directly as a wider box.
  TextOutW(dc_, 10, 45, u"H", 1);
  const Box italic = InkBox();
  Clear();
  Use(u"DejaVu Math TeX Gyre", -36);
  TextOutW(dc_, 10, 45, u"H", 1);
  const Box upright = InkBox();
  EXPECT_GT(italic.right - italic.left, upright.right - upright.left + 3) << "simulated italic slants";
}

TEST_F(TextDrawTest, UnderlineAndStrikeOutSpanTheRun) {
  Surface(120, 50, 24);
  Use(u"DejaVu Sans", -30, 0, FW_NORMAL, false, true, true);
  SetBkMode(dc_, TRANSPARENT);
  SetTextAlign(dc_, TA_BASELINE);
  TextOutW(dc_, 10, 35, u"  ", 2);  // spaces: only the two bars are drawn
  SIZE ext{};
  GetTextExtentPoint32W(dc_, u"  ", 2, &ext);
  // Spaces leave no ink, so the box joins the two bars: its top comes from the strike-out and its
  // bottom from the underline.
  const Box b = InkBox();
  EXPECT_EQ(b.left, 10);
  EXPECT_EQ(b.right, 10 + ext.cx);
  EXPECT_GT(b.bottom, 35) << "underline below the baseline";
  EXPECT_LT(b.top, 35 - 5) << "strike-out above it";
}

TEST_F(TextDrawTest, DrawTextLaysOutLines) {
  Surface(200, 120, 24);
  Use(u"DejaVu Sans", -14);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc_, &tm);
  SIZE ext{};
  GetTextExtentPoint32W(dc_, u"Hello", 5, &ext);

  struct Case {
    const char16_t* text;
    UINT format;
    int width;
    int expectedHeight;
    int expectedWidth;  // -1: not checked
    const char* why;
  };
  // The wrapping case has room for one word and 5 pixels more, not for a second word, so three
  // words take three lines.
  const Case cases[] = {
      {u"Hello", DT_SINGLELINE, 200, tm.tmHeight, ext.cx, "one line, its extent"},
      {u"Hello\r\nHello\nHello", 0, 200, 3 * tm.tmHeight, ext.cx, "CR LF and LF end lines"},
      {u"Hello Hello Hello", DT_WORDBREAK, ext.cx + 5, 3 * tm.tmHeight, ext.cx, "wraps at spaces"},
      {u"&Hello", DT_SINGLELINE, 200, tm.tmHeight, ext.cx, "the prefix takes no room"},
      {u"Hello Hello Hello", DT_SINGLELINE | DT_END_ELLIPSIS, ext.cx + 4, tm.tmHeight, -1, "cut with ..."},
  };
  for (const auto& c : cases) {
    // DT_CALCRECT draws nothing and writes the measured size into the rectangle, so each case
    // needs a fresh one.
    RECT rc{0, 0, c.width, 0};
    EXPECT_EQ(DrawTextW(dc_, c.text, -1, &rc, c.format | DT_CALCRECT), c.expectedHeight) << c.why;
    EXPECT_EQ(rc.bottom, c.expectedHeight) << c.why;
    if (c.expectedWidth >= 0) {
      EXPECT_EQ(rc.right, c.expectedWidth) << c.why;
    }
    else EXPECT_LE(rc.right, c.width) << c.why;
  }

  // Centred in both directions: the ink sits in the middle of the rectangle.
  SetBkMode(dc_, TRANSPARENT);
  RECT rc{0, 0, 200, 120};
  DrawTextW(dc_, u"Hello", -1, &rc, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  const Box centred = InkBox();
  EXPECT_NEAR((centred.left + centred.right) / 2.0, 100, 3);
  // The line's cell is centred, not its ink, so the wider tolerance allows for unequal space above
  // and below the letters.
  EXPECT_NEAR((centred.top + centred.bottom) / 2.0, 60, 5);

  // Right alignment ends the ink at the right edge, less the last glyph's side bearing.
  Clear();
  DrawTextW(dc_, u"Hello", -1, &rc, DT_SINGLELINE | DT_RIGHT);
  const Box right = InkBox();
  EXPECT_LE(right.right, 200);
  EXPECT_GE(right.right, 200 - 4);

  // "&&" is a literal ampersand; "&H" underlines the H; DT_NOPREFIX shows the '&'.
  Clear();
  RECT a{0, 0, 200, 40};
  DrawTextW(dc_, u"&Hello", -1, &a, DT_SINGLELINE);
  const Box withBar = InkBox();
  Clear();
  DrawTextW(dc_, u"Hello", -1, &a, DT_SINGLELINE);
  const Box plain = InkBox();
  // No letter of Hello goes below the baseline, so only the bar can lower the bottom edge.
  EXPECT_GT(withBar.bottom, plain.bottom) << "the prefix bar lies under the baseline";
  Clear();
  DrawTextW(dc_, u"&Hello", -1, &a, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_GT(InkBox().right, plain.right) << "the ampersand is drawn";

  // Tabs expand to multiples of eight average widths.
  RECT t{0, 0, 400, 0};
  DrawTextW(dc_, u"a\tb", -1, &t, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
  SIZE b{};
  GetTextExtentPoint32W(dc_, u"b", 1, &b);
  // The a ends before the first tab stop, so the b starts there or later: with an average width of
  // 7, at 56 or beyond.
  EXPECT_GE(t.right, 8 * tm.tmAveCharWidth + b.cx);

  // Clipped to the rectangle unless DT_NOCLIP.
  Clear();
  // The area is 20 by 10 pixels, too small for the text in width and in height, so both edges are
  // put to the test.
  RECT small{10, 10, 30, 20};
  DrawTextW(dc_, u"Hello Hello", -1, &small, DT_SINGLELINE);
  const Box clipped = InkBox();
  EXPECT_GE(clipped.left, 10);
  EXPECT_LE(clipped.right, 30);
  EXPECT_LE(clipped.bottom, 20);
}

TEST_F(TextDrawTest, TextInAPathBecomesOutlines) {
  Surface(100, 50, 24);
  Use(u"DejaVu Sans", -30);
  ASSERT_TRUE(BeginPath(dc_));
  SetTextAlign(dc_, TA_BASELINE);
  TextOutW(dc_, 10, 40, u"O", 1);
  ASSERT_TRUE(EndPath(dc_));
  EXPECT_EQ(Count(RGB(0, 0, 0)), 0) << "nothing drawn while the path is open";
  // Called with a size of 0, GetPath only returns the number of points, which sizes the two arrays
  // for the second call.
  const int n = GetPath(dc_, nullptr, nullptr, 0);
  EXPECT_GT(n, 8);
  std::vector<POINT> pts(static_cast<size_t>(n));
  std::vector<BYTE> types(static_cast<size_t>(n));
  ASSERT_EQ(GetPath(dc_, pts.data(), types.data(), n), n);
  int moves = 0;
  // PT_CLOSEFIGURE is a flag added to a point's type, so it is masked off before comparing. Each
  // contour begins with one PT_MOVETO.
  for (BYTE t : types) moves += (t & ~PT_CLOSEFIGURE) == PT_MOVETO;
  EXPECT_EQ(moves, 2) << "an O has two contours";
  for (const POINT& p : pts) {
    EXPECT_GE(p.x, 10);
    // Round letters dip slightly under the baseline at 40, hence the one pixel of allowance.
    EXPECT_LE(p.y, 41);
  }
}

TEST_F(TextDrawTest, Escapement1800TurnsTheRunUpsideDown) {
  Surface(160, 80, 24);
  Use(u"DejaVu Sans", -24, 1800);
  SetBkMode(dc_, TRANSPARENT);
  SetTextAlign(dc_, TA_BASELINE);
  SIZE ext{};
  GetTextExtentPoint32W(dc_, u"Hello", 5, &ext);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc_, &tm);
  // The half turn makes the left-aligned run start at x = 140 and go left, with the ascent below y
  // = 30 and the descent above it.
  TextOutW(dc_, 140, 30, u"Hello", 5);
  const Box b = InkBox();
  EXPECT_LE(b.right, 141) << "the run goes to the left";
  EXPECT_GE(b.left, 140 - ext.cx - 1);
  EXPECT_GE(b.top, 30 - tm.tmDescent - 1) << "ascenders hang below the baseline";
  EXPECT_GT(b.bottom, 30 + tm.tmAscent / 2);
}

TEST_F(TextDrawTest, MappingModeScalesFontsAndMetrics) {
  Surface(200, 80, 24);
  Use(u"DejaVu Sans", -40);
  TEXTMETRICW device{};
  SetMapMode(dc_, MM_ANISOTROPIC);
  // Two window units map to one viewport pixel. The extents can be set only after MM_ANISOTROPIC
  // is chosen, as MM_TEXT ignores them.
  SetWindowExtEx(dc_, 2, 2, nullptr);
  SetViewportExtEx(dc_, 1, 1, nullptr);
  TEXTMETRICW logical{};
  ASSERT_TRUE(GetTextMetricsW(dc_, &logical));
  SetBkMode(dc_, TRANSPARENT);
  SetTextAlign(dc_, TA_TOP);
  // The logical point (20, 20) falls on pixel (10, 10), where the direct drawing below is placed.
  TextOutW(dc_, 20, 20, u"H", 1);
  SetMapMode(dc_, MM_TEXT);  // GetPixel takes logical coordinates: read the ink in pixels
  const Box scaled = InkBox();
  // The -40 font is still selected, so in MM_TEXT these are the metrics of a 40-pixel font.
  ASSERT_TRUE(GetTextMetricsW(dc_, &device));
  // Logical units are two device pixels: a 40-unit em is 20 pixels high on the bitmap, and the
  // metrics come back in logical units, close to those of the 40-pixel font.
  EXPECT_NEAR(logical.tmHeight, device.tmHeight, 2);
  EXPECT_NEAR(logical.tmAveCharWidth, device.tmAveCharWidth, 2);
  Clear();
  Use(u"DejaVu Sans", -20);
  TextOutW(dc_, 10, 10, u"H", 1);
  const Box direct = InkBox();
  EXPECT_EQ(scaled.right - scaled.left, direct.right - direct.left);
  EXPECT_EQ(scaled.bottom - scaled.top, direct.bottom - direct.top);
  EXPECT_EQ(scaled.top, direct.top);
}

// Use is not called here, so the face and height read back are those the DC starts with.
TEST_F(TextDrawTest, AFreshDcHasAStockFont) {
  Surface(10, 10, 24);
  WCHAR face[LF_FACESIZE] = {};
  ASSERT_GT(GetTextFaceW(dc_, LF_FACESIZE, face), 0);
  EXPECT_EQ(std::u16string(face), u"DejaVu Sans");
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_NE(GetStockObject(DEFAULT_GUI_FONT), nullptr);
}

TEST_F(TextDrawTest, HugeGlyphsDrawWithoutBeingKept) {
  Surface(64, 64, 1);
  Use(u"DejaVu Sans", -4000);
  SetTextAlign(dc_, TA_BASELINE);
  SetBkMode(dc_, TRANSPARENT);
  // The bitmap shows columns 1000 to 1063 of the run, between 1937 and 2000 pixels above the
  // baseline, well inside the first letter.
  ASSERT_TRUE(TextOutW(dc_, -1000, 2000, u"MM", 2));
  EXPECT_GT(Count(RGB(0, 0, 0)), 0) << "part of the first M covers the bitmap";
}

TEST_F(TextDrawTest, BadArgumentsFail) {
  Surface(10, 10, 24);
  EXPECT_FALSE(ExtTextOutW(nullptr, 0, 0, 0, nullptr, u"a", 1, nullptr));
  // Null text fails here because the count is 3; with a count of 0, as in the opaque rectangle
  // test, it is allowed.
  EXPECT_FALSE(ExtTextOutW(dc_, 0, 0, 0, nullptr, nullptr, 3, nullptr));
  // A length of -1 means "up to the terminator" for DrawTextW, but TextOutW must refuse it.
  EXPECT_FALSE(TextOutW(dc_, 0, 0, u"a", -1));
  RECT rc{0, 0, 10, 10};
  EXPECT_EQ(DrawTextW(dc_, nullptr, 3, &rc, 0), 0);
  SIZE s;
  EXPECT_FALSE(GetTextExtentPoint32W(dc_, u"a", -2, &s));
  EXPECT_TRUE(TextOutA(dc_, 0, 8, "\xe9t\xe9", 3)) << "ANSI text goes through the code page";
}

}  // namespace
