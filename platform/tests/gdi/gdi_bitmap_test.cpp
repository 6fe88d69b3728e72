// Bitmaps, pixel formats, DIB transfers and palettes.
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "gdi_test_util.h"
#include "platform/errors.h"
#include "platform/gdi.h"

namespace {

using qv::gditest::DibDc;

// BITMAPINFO declares room for a single colour, so this lays out a header with 256 table slots
// behind it, enough for 8 bits per pixel. The tests cast it to BITMAPINFO*, and GetDIBits can
// write a colour table into c without running past the struct.
struct Info {
  BITMAPINFOHEADER h;
  RGBQUAD c[256];
};

// A positive h describes bottom-up rows and a negative one top-down rows. The image size and
// colour count stay 0, which for BI_RGB leaves both to be worked out from the dimensions and
// depth.
Info Header(int w, int h, int bpp, DWORD comp = BI_RGB) {
  Info i{};
  i.h = {sizeof(BITMAPINFOHEADER), w, h, 1, static_cast<WORD>(bpp), comp, 0, 0, 0, 0, 0};
  return i;
}

TEST(Bitmaps, PixelFormatsStoreAndReadColours) {
  const DWORD m565[3] = {0xF800, 0x07E0, 0x001F};
  const DWORD m555[3] = {0x7C00, 0x03E0, 0x001F};
  // Red has the lowest mask, so on a little-endian machine it lands in the first byte, the reverse
  // of the default 32-bit order.
  const DWORD mRgb32[3] = {0x0000FF, 0x00FF00, 0xFF0000};
  // Each case draws in, expects to read back out, and compares the raw bytes, so a wrong layout
  // can't hide behind a matching read. For 5-5-5 white, 255 >> 3 is 31 and 31 << 3 is 248, while
  // the stored word 0x7FFF lies in memory as FF 7F.
  struct Case {
    int bpp;
    DWORD comp;
    const DWORD* masks;
    COLORREF in;
    COLORREF out;
    std::vector<BYTE> bytes;  // first pixel's bytes in memory
    const char* why;
  } cases[] = {
      {24, BI_RGB, nullptr, RGB(1, 2, 3), RGB(1, 2, 3), {3, 2, 1}, "blue, green, red"},
      {32, BI_RGB, nullptr, RGB(1, 2, 3), RGB(1, 2, 3), {3, 2, 1, 0}, "blue, green, red, unused"},
      {32, BI_BITFIELDS, mRgb32, RGB(1, 2, 3), RGB(1, 2, 3), {1, 2, 3, 0}, "red in byte 0"},
      {16, BI_RGB, nullptr, RGB(255, 255, 255), RGB(248, 248, 248), {0xFF, 0x7F}, "5-5-5 drops 3 bits, no bit copy"},
      {16, BI_BITFIELDS, m555, RGB(8, 16, 24), RGB(8, 16, 24), {0x43, 0x04}, "explicit 5-5-5: 1 << 10 | 2 << 5 | 3"},
      {16, BI_BITFIELDS, m565, RGB(255, 0, 0), RGB(248, 0, 0), {0x00, 0xF8}, "5-6-5 red"},
      {16, BI_BITFIELDS, m565, RGB(0, 4, 0), RGB(0, 4, 0), {0x20, 0x00}, "5-6-5 keeps 6 green bits"},
  };
  for (const Case& c : cases) {
    DibDc d(2, 2, c.bpp, {}, c.comp, c.masks);
    SetPixel(d.dc(), 0, 0, c.in);
    EXPECT_EQ(GetPixel(d.dc(), 0, 0), c.out) << c.why;
    EXPECT_EQ(std::vector<BYTE>(d.bits(), d.bits() + c.bytes.size()), c.bytes) << c.why;
  }
}

TEST(Bitmaps, IndexedFormatsPickTheNearestTableColour) {
  // RGBQUAD lists blue, green, red, reserved, so {0, 0, 255, 0} is red and the table reads black,
  // red, green, blue.
  std::vector<RGBQUAD> t = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
  DibDc d(4, 1, 4, t);
  SetPixel(d.dc(), 0, 0, RGB(200, 30, 10));  // nearest: red (index 1)
  SetPixel(d.dc(), 1, 0, RGB(10, 10, 240));  // blue (index 3)
  // At 4 bits per pixel the left pixel takes the high half of the byte: index 1 then index 3 gives
  // 0x13.
  EXPECT_EQ(d.bits()[0], 0x13);
  EXPECT_EQ(GetPixel(d.dc(), 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetNearestColor(d.dc(), RGB(0, 200, 0)), RGB(0, 255, 0));
}

TEST(Bitmaps, BottomUpRowsStartWithTheBottomRow) {
  // The last argument false asks for bottom-up rows; left out, the rows are top-down, as the check
  // on down's first byte shows.
  DibDc up(2, 3, 24, {}, BI_RGB, nullptr, false), down(2, 3, 24);
  SetPixel(up.dc(), 0, 0, RGB(9, 9, 9));
  SetPixel(down.dc(), 0, 0, RGB(9, 9, 9));
  // A row is 2 * 3 = 6 bytes, padded to a multiple of 4, so 8. The third row in memory therefore
  // starts at byte 16.
  EXPECT_EQ(up.bits()[2 * 8], 9) << "top row is the last in memory";
  EXPECT_EQ(down.bits()[0], 9);
  DIBSECTION ds;
  // The size passed in picks the structure: the full DIBSECTION here, the plain BITMAP for the
  // other bitmap below.
  ASSERT_EQ(GetObject(up.bitmap(), sizeof ds, &ds), static_cast<int>(sizeof(DIBSECTION)));
  EXPECT_EQ(ds.dsBmih.biHeight, 3);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 8);
  EXPECT_EQ(ds.dsBm.bmBits, up.bits());
  BITMAP bm;
  ASSERT_EQ(GetObject(down.bitmap(), sizeof bm, &bm), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(bm.bmBitsPixel, 24);
}

TEST(Bitmaps, MalformedHeadersAreRefused) {
  struct Case {
    Info info;
    const char* why;
  } cases[] = {
      {Header(0, 4, 24), "zero width"},
      {Header(4, 0, 24), "zero height"},
      {Header(4, 4, 7), "odd bit count"},
      {Header(4, 4, 24, BI_BITFIELDS), "masks need 16 or 32 bits"},
      {Header(4, 4, 8, 99), "unknown compression"},
      {Header(1 << 20, 1 << 20, 32), "too large"},
  };
  // An 8-bit pixel can name 256 colours, so 300 can't fit. This case is built by hand because
  // Header leaves the colour count at 0.
  Info clr = Header(4, 4, 8);
  clr.h.biClrUsed = 300;
  // Starts non-null so that a refused call has to write null through the pointer, not merely leave
  // it alone.
  void* bits = reinterpret_cast<void*>(1);
  for (auto& c : cases) {
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&c.info), DIB_RGB_COLORS, &bits, nullptr, 0),
              nullptr)
        << c.why;
    EXPECT_EQ(bits, nullptr) << c.why;
  }
  EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&clr), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr)
      << "more colours than the depth holds";
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

// Bitmaps are capped at 256 MiB of pixels, as the host's image readers are: a header of a few
// bytes must not make the GDI allocate gigabytes. Zeroed pixels cost nothing until drawn on,
// so the sizes at the cap are cheap to make.
TEST(Bitmaps, PixelBuffersOverTheCapAreRefused) {
  // The made cases at 256 MiB pin the limit as inclusive: 16384 * 4 bytes * 4096 rows is 2^28, and
  // one more row is refused. INT_MAX pixels at 1 bpp round up to 2^31 bits, again 2^28 bytes. The
  // huge sides check that the size sum itself can't wrap round to something small.
  const struct {
    int width, height, bpp;
    bool made;
    const char* why;
  } cases[] = {
      {1024, 16776962, 1, false, "the fuzzer's 47-byte DIB: 2.1 GB at 1 bpp"},
      {16384, 4096, 32, true, "exactly 256 MiB"},
      {16384, 4097, 32, false, "one row over 256 MiB"},
      {65536, 32769, 1, false, "one row over 256 MiB at 1 bpp"},
      {65536, 32768, 1, true, "exactly 256 MiB at 1 bpp"},
      {4096, 4096, 24, true, "48 MiB"},
      {2021161080, 2021161080, 32, false, "the fuzzer's 41-byte header: stride times height past 2^63"},
      {INT_MAX, INT_MAX, 32, false, "the largest sides at the deepest pixels"},
      {INT_MAX, INT_MAX, 1, false, "the largest sides at 1 bpp"},
      {1, INT_MAX, 32, false, "the tallest column"},
      {INT_MAX, 1, 32, false, "the widest row, 8 GiB"},
      {INT_MAX, 1, 1, true, "the widest row at 1 bpp, exactly 256 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Info info = Header(c.width, c.height, c.bpp);
    void* bits = nullptr;
    // Cleared for each case, so an error left by an earlier one can't satisfy the check below.
    SetLastError(0);
    HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(section != nullptr, c.made);
    EXPECT_EQ(bits != nullptr, c.made);
    if (!c.made) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    }
    if (section) {
      EXPECT_EQ(static_cast<const BYTE*>(bits)[0], 0) << "zeroed pixels";
      // Freed before CreateBitmap runs, so the two large buffers of a case don't exist together.
      DeleteObject(section);
    }
    HBITMAP device = CreateBitmap(c.width, c.height, 1, static_cast<UINT>(c.bpp), nullptr);
    EXPECT_EQ(device != nullptr, c.made) << "CreateBitmap";
    if (device) DeleteObject(device);
  }
  HDC screen = GetDC(nullptr);
  HBITMAP compatible = CreateCompatibleBitmap(screen, 16384, 4097);
  EXPECT_EQ(compatible, nullptr) << "a screen-compatible 32 bpp bitmap one row over the cap";
  ReleaseDC(nullptr, screen);
}

// A caller's header whose one row is past the cap describes no DIB anyone holds: every call
// that reads or writes pixels by such a header refuses it before working out its stride.
TEST(Bitmaps, DibCallsRefuseRowsPastTheCap) {
  // INT_MAX / 16 pixels at 32 bits come to 4294967264 bits, just under 2^32, so a test for
  // unsigned wrap-around alone would let it through. The last case is 67108865 * 4 = 268435460
  // bytes, 4 past the cap.
  const struct {
    int width, bpp;
    const char* why;
  } cases[] = {
      {INT_MAX, 32, "8 GiB a row"},
      {INT_MAX / 16, 32, "512 MiB a row, no overflow of 32 bits"},
      {67108865, 32, "one pixel past a 256 MiB row"},
  };
  DibDc d(4, 4, 32);
  // Holds 64 bytes, far less than the rows the headers claim, so a call that went by the header's
  // stride could run outside it.
  std::vector<BYTE> px(64, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Info info = Header(c.width, 1, c.bpp);
    auto* bmi = reinterpret_cast<BITMAPINFO*>(&info);
    EXPECT_EQ(SetDIBits(d.dc(), d.bitmap(), 0, 1, px.data(), bmi, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(d.dc(), d.bitmap(), 0, 1, px.data(), bmi, DIB_RGB_COLORS), 0);
    // A bad header handed to a transfer is an invalid parameter, unlike the out-of-memory error
    // that creating an oversized bitmap gives.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The source rectangle is just 4 x 1 and would fit in px, so it is the header's width that
    // must cause the refusal.
    EXPECT_EQ(StretchDIBits(d.dc(), 0, 0, 4, 4, 0, 0, 4, 1, px.data(), bmi, DIB_RGB_COLORS, SRCCOPY), 0);
    // A packed DIB keeps header, colour table and pixels in one block, so the header is copied to
    // the front of a buffer with room behind it.
    std::vector<BYTE> packed(sizeof info + 64, 0);
    std::memcpy(packed.data(), &info, sizeof info);
    EXPECT_EQ(CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS), nullptr);
  }
}

TEST(Bitmaps, GetDIBitsAndSetDIBitsConvertBetweenDepths) {
  DibDc d(3, 2, 24);
  SetPixel(d.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(d.dc(), 2, 1, RGB(0, 0, 255));
  // Describe first, as the driver does: bit count 0 fills the header.
  Info info{};
  info.h.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_TRUE(GetDIBits(d.dc(), d.bitmap(), 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS));
  EXPECT_EQ(info.h.biWidth, 3);
  // The height comes back positive, the bottom-up form, although d stores its rows top-down.
  EXPECT_EQ(info.h.biHeight, 2);
  EXPECT_EQ(info.h.biBitCount, 24);
  // A row is 3 * 3 = 9 bytes, padded to 12, and two rows make 24.
  EXPECT_EQ(info.h.biSizeImage, 24u);
  // 32 bits, bottom-up.
  Info want = Header(3, 2, 32);
  std::vector<BYTE> px(24);
  ASSERT_EQ(GetDIBits(d.dc(), d.bitmap(), 0, 2, px.data(), reinterpret_cast<BITMAPINFO*>(&want), DIB_RGB_COLORS), 2);
  // Rows are 3 * 4 = 12 bytes, so the top row starts at byte 12. Below, pixel 2 of the bottom row
  // starts at 2 * 4 = 8.
  EXPECT_EQ(px[12 + 2], 255) << "top row second in memory, red in byte 2";
  EXPECT_EQ(px[8], 255) << "bottom row first, blue in byte 0";
  // One bit per pixel comes back with a black and white table.
  Info mono = Header(3, 2, 1);
  // Three 1-bit pixels need one byte, padded to 4 per row, so two rows take 8 bytes.
  std::vector<BYTE> mpx(8);
  ASSERT_EQ(GetDIBits(d.dc(), d.bitmap(), 0, 2, mpx.data(), reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS), 2);
  EXPECT_EQ(mono.c[1].rgbRed, 255);
  // Back in through SetDIBits.
  DibDc e(3, 2, 24);
  // Uses the same bottom-up header that described px on the way out, so the row flip is undone and
  // the colours must return to their first places.
  ASSERT_EQ(SetDIBits(e.dc(), e.bitmap(), 0, 2, px.data(), reinterpret_cast<BITMAPINFO*>(&want), DIB_RGB_COLORS), 2);
  EXPECT_EQ(GetPixel(e.dc(), 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(e.dc(), 2, 1), RGB(0, 0, 255));
}

TEST(Bitmaps, ColourTablesOfTheSelectedDib) {
  DibDc d(2, 2, 8);
  RGBQUAD q[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  // Entries 254 and 255 are all that remain of 256, so two of the four asked for are set. That is
  // also why q needs no more than two elements.
  EXPECT_EQ(SetDIBColorTable(d.dc(), 254, 4, q), 2u) << "clamped to the table";
  RGBQUAD back[2];
  EXPECT_EQ(GetDIBColorTable(d.dc(), 254, 2, back), 2u);
  EXPECT_EQ(back[1].rgbRed, 6);
  DibDc rgb(2, 2, 24);
  EXPECT_EQ(GetDIBColorTable(rgb.dc(), 0, 2, back), 0u) << "no table at 24 bits";
}

TEST(Bitmaps, PaletteColoursAndNearestIndex) {
  // LOGPALETTE declares one entry, so this gives it room for three. PALETTEENTRY runs red, green,
  // blue, the opposite of RGBQUAD, which makes the entries red, green and blue in that order.
  struct {
    WORD ver, n;
    PALETTEENTRY e[3];
  } lp{0x300, 3, {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}}};
  HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
  ASSERT_NE(pal, nullptr);
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(10, 20, 200)), 2u);
  // DIB_PAL_COLORS: the colour table holds indices into the DC's palette.
  HDC dc = CreateCompatibleDC(nullptr);
  // Must come before CreateDIBSection, which looks up the DIB_PAL_COLORS indices in the palette of
  // the DC it is given.
  HPALETTE old = SelectPalette(dc, pal, FALSE);
  EXPECT_EQ(RealizePalette(dc), 3u);
  struct {
    BITMAPINFOHEADER h;
    WORD idx[2];
  } bi{{sizeof(BITMAPINFOHEADER), 2, 1, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {2, 1}};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&bi), DIB_PAL_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  // The leftmost pixel is the top bit, so 0x40, binary 01000000, holds 0 then 1.
  static_cast<BYTE*>(bits)[0] = 0x40;  // pixel 0: index 0, pixel 1: index 1
  HGDIOBJ ob = SelectObject(dc, bmp);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
  // PALETTEINDEX colours go through the selected palette.
  DibDc d(1, 1, 24);
  SelectPalette(d.dc(), pal, FALSE);
  SetPixel(d.dc(), 0, 0, PALETTEINDEX(1));
  EXPECT_EQ(GetPixel(d.dc(), 0, 0), RGB(0, 255, 0));
  // d lives until the end of the test, so pal is taken out of its DC before being deleted below.
  SelectPalette(d.dc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  SelectObject(dc, ob);
  SelectPalette(dc, old, FALSE);
  DeleteObject(bmp);
  DeleteDC(dc);
  DeleteObject(pal);
}

TEST(Bitmaps, CompatibleBitmapFollowsTheSelectedBitmap) {
  HDC mem = CreateCompatibleDC(nullptr);
  // A fresh memory DC holds the 1 x 1 monochrome stock bitmap, so its compatible bitmaps are
  // monochrome, as on Windows.
  HBITMAP mono = CreateCompatibleBitmap(mem, 8, 8);
  BITMAP bm;
  GetObject(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, 8, 8);
  GetObject(colour, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // Eight pixels of 4 bytes each; that it equals the bit depth above is chance.
  EXPECT_EQ(bm.bmWidthBytes, 32);
  ReleaseDC(nullptr, screen);
  DeleteObject(mono);
  DeleteObject(colour);
  DeleteDC(mem);
}

TEST(Bitmaps, BitmapBitsUseWordAlignedRows) {
  // The second row's 0x50 is binary 0101, so its fourth bit lies outside the 3-pixel width. The
  // comparison of whole bytes thus also requires padding bits to survive the round trip.
  BYTE in[4] = {0xA0, 0x00, 0x50, 0x00};  // 3 x 2, one bit per pixel, rows of 2 bytes
  HBITMAP b = CreateBitmap(3, 2, 1, 1, in);
  BYTE out[4] = {};
  EXPECT_EQ(GetBitmapBits(b, sizeof out, out), 4);
  EXPECT_EQ(std::memcmp(in, out, 4), 0);
  DeleteObject(b);
}

TEST(Bitmaps, DeletingASelectedBitmapWaitsForItsDc) {
  size_t before = 0;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateBitmap(4, 4, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  // Succeeds even though the bitmap is selected: the handle dies at once, while the pixels must
  // last as long as the DC uses them.
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_EQ(GetObjectType(b), 0u) << "the handle is gone for callers";
  EXPECT_EQ(SetPixel(dc, 1, 1, RGB(255, 255, 255)), RGB(255, 255, 255)) << "the DC still draws into it";
  SelectObject(dc, old);
  DeleteDC(dc);
  (void)before;
  // A bitmap sits in one DC at a time.
  HDC a = CreateCompatibleDC(nullptr), c = CreateCompatibleDC(nullptr);
  HBITMAP one = CreateBitmap(2, 2, 1, 1, nullptr);
  // SelectObject returns the object it replaced, here the DC's stock bitmap, so null can only mean
  // failure.
  EXPECT_NE(SelectObject(a, one), nullptr);
  EXPECT_EQ(SelectObject(c, one), nullptr);
  DeleteDC(a);
  DeleteDC(c);
  DeleteObject(one);
}

// Resident bytes of this process.
long long ResidentBytes() {
  long long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lld %lld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * ::sysconf(_SC_PAGESIZE);
}

// A picture's pixels go back to the system when its DIB section is deleted, also after a
// larger one was: from the heap, the first picture freed raised the allocator's mapping
// threshold above the next ones, whose pixels then stayed with the process once deleted (a
// job that drew three photos in turn kept two more photos' worth at its peak).
TEST(Bitmaps, PixelsOfADeletedPictureGoBackToTheSystem) {
  struct Case {
    int width, height;
    const char* why;
  } cases[] = {
      {4096, 2048, "24 MiB, the larger picture freed first"},
      {4096, 1366, "16 MiB, smaller than the one freed before it"},
      {2048, 1024, "6 MiB"},
  };
  for (const auto& c : cases) {
    Info info = Header(c.width, -c.height, 24);
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(b, nullptr) << c.why;
    // Widths of 4096 and 2048 at 3 bytes a pixel are already multiples of 4, so rows have no
    // padding and this is the exact buffer size.
    const std::size_t bytes = static_cast<std::size_t>(c.width) * 3 * c.height;
    // Untouched zero pages don't count as resident, so each page is written before measuring;
    // otherwise there would be no drop to see.
    std::memset(bits, 0x5A, bytes);
    const long long drawn = ResidentBytes();
    ASSERT_TRUE(DeleteObject(b));
    const long long gone = ResidentBytes();
    // Asks for three quarters of the buffer, say 18 of 24 MiB, because the count covers the whole
    // process and may shift for other reasons.
    EXPECT_GE(drawn - gone, static_cast<long long>(bytes) * 3 / 4)
        << c.why << ": " << drawn << " resident bytes with the picture, " << gone << " after";
  }
}

}  // namespace
