// The layout of pattern DIBs as the output modules read them: which channel masks are taken,
// where the masks and the pixels are, and what is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PackedDib.h"
#include "platform/gdi.h"

namespace {

using qv::pdl::DibLayout;

// A layout is named only by the whole set of three masks together with the depth: the 5-5-5 masks
// are taken at 16 bits and refused at 32. As an example of an overlap, 0xFC00 and 0x07E0 share bit
// 0x0400, so one pixel bit would count as both red and green.
TEST(PatternDibFormat, MasksNameTheirLayoutOrAreRefused) {
  const struct {
    WORD bpp;
    DWORD masks[3];
    DibLayout layout;
    const char* why;
  } cases[] = {
      {16, {0x7C00, 0x03E0, 0x001F}, DibLayout::Rgb555, "5-5-5"},
      {16, {0xF800, 0x07E0, 0x001F}, DibLayout::Rgb565, "5-6-5"},
      {16, {0, 0, 0}, DibLayout::Rgb555, "zero masks: the default, as the GDI takes them"},
      {32, {0xFF0000, 0xFF00, 0xFF}, DibLayout::Bgr32, "blue in the first byte"},
      {32, {0xFF, 0xFF00, 0xFF0000}, DibLayout::Rgb32, "red in the first byte"},
      {32, {0, 0, 0}, DibLayout::Bgr32, "zero masks at 32 bits"},
      {16, {0xF800, 0, 0x001F}, DibLayout::Unreadable, "one empty mask"},
      {16, {0xFC00, 0x07E0, 0x001F}, DibLayout::Unreadable, "red and green overlap"},
      {16, {0xF400, 0x07E0, 0x001F}, DibLayout::Unreadable, "red has a hole"},
      {32, {0xFF000000, 0xFF00, 0xFF}, DibLayout::Unreadable, "a contiguous layout the roads do not draw"},
      {16, {0x0F00, 0x00F0, 0x000F}, DibLayout::Unreadable, "4-4-4"},
      {32, {0x7C00, 0x03E0, 0x001F}, DibLayout::Unreadable, "16-bit masks at 32 bits"},
      {24, {0xFF0000, 0xFF00, 0xFF}, DibLayout::Unreadable, "masks at 24 bits"},
  };
  for (const auto& c : cases) {
    const char* why = nullptr;
    EXPECT_EQ(qv::pdl::LayoutOfMasks(c.bpp, c.masks, &why), c.layout) << c.why;
    // The reason must be set exactly when the masks are refused. It starts as null for every case,
    // so a reason left by an earlier case can't satisfy the check.
    EXPECT_EQ(why != nullptr, c.layout == DibLayout::Unreadable) << c.why;
  }
}

// A packed DIB of `headerSize` bytes of header, masks where a bit-field DIB keeps them.
std::vector<BYTE> Header(DWORD headerSize, WORD bpp, DWORD compression, DWORD clrUsed, const DWORD* masks = nullptr) {
  // The 12 bytes hold masks behind a short header and the 64 hold a table of 16 four-byte colours,
  // the largest these cases use. The extra room also lets the 12-byte header case take the full
  // 40-byte structure copied below, as its buffer has 88 bytes.
  std::vector<BYTE> dib(headerSize + 12 + 64, 0);
  BITMAPINFOHEADER h{};
  h.biSize = headerSize, h.biWidth = 2, h.biHeight = 2, h.biPlanes = 1, h.biBitCount = bpp;
  h.biCompression = compression, h.biClrUsed = clrUsed;
  std::memcpy(dib.data(), &h, sizeof h);
  // From 52 bytes on, the header itself has room for three masks at offset 40. A shorter header is
  // followed by them: size 44 puts them at offset 44, not 40.
  if (masks != nullptr) std::memcpy(dib.data() + (headerSize >= 52 ? 40 : headerSize), masks, 12);
  return dib;
}

// tableBytes is the gap between the header and the pixels, whether colours or masks fill it. One
// bit per pixel gives 2 entries of 4 bytes, so pixels start at 40 + 8 = 48. Three masks give 12
// bytes but no entries, and masks inside the header give no gap at all. A colour count of 0 means
// the full table, and 99 at 4 bits is cut to 16 entries, or 64 bytes.
TEST(PatternDibFormat, PixelsStartAfterTheTableOrTheMasks) {
  const DWORD m565[3] = {0xF800, 0x07E0, 0x001F}, mRgb[3] = {0xFF, 0xFF00, 0xFF0000};
  const struct {
    std::vector<BYTE> dib;
    DibLayout layout;
    DWORD tableBytes, entries;
    const char* why;
  } cases[] = {
      {Header(40, 1, BI_RGB, 0), DibLayout::Indexed, 8, 2, "1 bit: the full table"},
      {Header(40, 8, BI_RGB, 3), DibLayout::Indexed, 12, 3, "8 bits of 3 colours"},
      {Header(40, 4, BI_RGB, 99), DibLayout::Indexed, 64, 16, "more colours than the depth holds: the depth's"},
      {Header(40, 24, BI_RGB, 0), DibLayout::Bgr24, 0, 0, "24 bits"},
      {Header(40, 16, BI_RGB, 0), DibLayout::Rgb555, 0, 0, "16 bits without masks"},
      {Header(40, 16, BI_BITFIELDS, 0, m565), DibLayout::Rgb565, 12, 0, "masks after a 40-byte header"},
      {Header(44, 16, BI_BITFIELDS, 0, m565), DibLayout::Rgb565, 12, 0, "masks after a header too short to hold them"},
      {Header(52, 16, BI_BITFIELDS, 0, m565), DibLayout::Rgb565, 0, 0, "masks inside a 52-byte header"},
      {Header(124, 32, BI_BITFIELDS, 0, mRgb), DibLayout::Rgb32, 0, 0, "masks inside a V5 header"},
      {Header(124, 32, BI_RGB, 0, mRgb), DibLayout::Bgr32, 0, 0, "masks of a BI_RGB header are not read"},
      {Header(40, 8, BI_BITFIELDS, 0, m565), DibLayout::Unreadable, 12, 0, "masks at 8 bits"},
      {Header(40, 8, 1, 0), DibLayout::Unreadable, 0, 0, "run-length pixels"},
      {Header(40, 2, BI_RGB, 0), DibLayout::Unreadable, 0, 0, "2 bits"},
      {Header(12, 8, BI_RGB, 0), DibLayout::Unreadable, 0, 0, "a core header"},
      {Header(128, 8, BI_RGB, 0), DibLayout::Unreadable, 0, 0, "a header larger than any"},
  };
  for (const auto& c : cases) {
    const qv::pdl::PackedDibFormat f = qv::pdl::ReadPackedDibFormat(c.dib.data());
    EXPECT_EQ(f.layout, c.layout) << c.why;
    // For a refused DIB only the layout and the presence of a reason are checked. The table
    // figures in those rows are never compared, so they promise nothing about what the reader
    // returns there.
    if (c.layout == DibLayout::Unreadable) {
      EXPECT_NE(f.why, nullptr) << c.why;
      continue;
    }
    EXPECT_EQ(f.tableBytes, c.tableBytes) << c.why;
    EXPECT_EQ(f.entries, c.entries) << c.why;
  }
  // A null pointer has to be refused before any header field is read.
  EXPECT_EQ(qv::pdl::ReadPackedDibFormat(nullptr).layout, DibLayout::Unreadable);
}

// The 16-bit pixels are stored low byte first: 0x1F, 0x7C is 0x7C1F, with red 31, green 0 and blue
// 31, and a full 31 must widen to 255. In 5-6-5 the word 0x0020 is green 1 of 63, which widens to
// 4; reading green as five bits would lose it. The fourth byte of the 32-bit pixels, 9, must not
// reach the result.
TEST(PatternDibFormat, DirectPixelsComeOutRedGreenBlue) {
  const struct {
    DibLayout layout;
    std::vector<BYTE> pixel;
    std::vector<int> rgb;
    const char* why;
  } cases[] = {
      {DibLayout::Rgb555, {0x1F, 0x7C}, {255, 0, 255}, "5-5-5 red and blue"},
      {DibLayout::Rgb555, {0xE0, 0x03}, {0, 255, 0}, "5-5-5 green"},
      {DibLayout::Rgb565, {0x00, 0xF8}, {255, 0, 0}, "5-6-5 red"},
      {DibLayout::Rgb565, {0x20, 0x00}, {0, 4, 0}, "5-6-5 keeps the sixth green bit"},
      {DibLayout::Bgr24, {1, 2, 3}, {3, 2, 1}, "24 bits blue first"},
      {DibLayout::Bgr32, {1, 2, 3, 9}, {3, 2, 1}, "32 bits blue first"},
      {DibLayout::Rgb32, {1, 2, 3, 9}, {1, 2, 3}, "32 bits red first"},
  };
  for (const auto& c : cases) {
    // No expected colour contains 7, so a channel that DirectPixel leaves unwritten fails the
    // comparison.
    BYTE rgb[3] = {7, 7, 7};
    qv::pdl::DirectPixel(c.pixel.data(), 0, c.layout, rgb);
    EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), c.rgb) << c.why;
  }
}

}  // namespace
