// Brush records played into the job's brushes: what a pattern record may ask for.
#include "controller_support.h"

namespace ctltest {
namespace {

using W = JournalWriter;

// A pattern brush record makes a pattern only of a depth a DIB has, on one plane; any other
// record is refused before its pattern is sized, so that its numbers cannot ask for gigabytes.
TEST(BrushRecords, PatternsOnlyOfTheDepthsADibHas) {
  const struct {
    DWORD bitsPerPixel, planes;
    bool made;
    const char* why;
  } cases[] = {
      {1, 1, true, "1 bpp"},
      {4, 1, true, "4 bpp"},
      {8, 1, true, "8 bpp"},
      {16, 1, true, "16 bpp"},
      {24, 1, true, "24 bpp"},
      {32, 1, true, "32 bpp"},
      {8, 0, true, "no plane count, read as one"},
      {0, 1, false, "no bits"},
      {2, 1, false, "2 bpp, no DIB's depth"},
      {1, 2, false, "two planes"},
      {0xFFFF, 0x7FFF, false, "the fuzzer's record: a 24 GB pattern"},
      {0x10001, 1, false, "a depth that would read as 1 bpp cut to 16 bits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ControllerPrinterData pd;
    ControllerJob job(&pd);
    CUserDriver driver;
    JREC_BRUSH_RECORD r{};
    r.dwBrushId = JOURNAL_BRUSH_FIRST_REALIZED + 5;
    r.dwTargetId = static_cast<DWORD>(JOURNAL_SURFACE_DEVICE);
    r.dwKind = JBRUSH_KIND_PATTERN;
    JBRUSH_PATTERN pat{};
    pat.dwBitsPerPixel = c.bitsPerPixel;
    pat.dwOne = c.planes;
    pat.dwTableKind = JBRUSH_TABLE_RGB;
    pat.cx = 8;
    pat.cy = 8;
    pat.cjBits = 8 * 32;  // eight rows of the deepest pattern
    W::Bytes tail(sizeof pat + pat.cjBits, 0x55);
    std::memcpy(tail.data(), &pat, sizeof pat);
    const W::Bytes rec = W::Fixed(r, JREC_BRUSH, tail);
    DWORD consumed = 0;
    driver.PlayRecords(&job, rec.data(), static_cast<DWORD>(rec.size()), &consumed, false);
    CObjBrush* brush = nullptr;
    for (const auto& b : job.GetObjectStore()->Brushes()) {
      if (b->GetColorKey() == r.dwBrushId) brush = b.get();
    }
    const void* dib = brush ? brush->GetPatternDib() : nullptr;
    EXPECT_EQ(dib != nullptr, c.made);
    if (dib) {
      BITMAPINFOHEADER h;
      std::memcpy(&h, dib, sizeof h);
      EXPECT_EQ(h.biBitCount, c.bitsPerPixel);
      EXPECT_EQ(h.biPlanes, 1);
    }
  }
}

}  // namespace
}  // namespace ctltest
