// The canvas a blit's raster operation is composed on: what the page's fills and images put on
// an area, drawn again through the platform GDI, and the operation over it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "PdfBlitCanvas.h"
#include "testing/deep_pattern_dib.h"

namespace {

// The colour (0xRRGGBB) of page pixel (x, y) of a canvas over area.
DWORD PixelAt(const CPdfPackedDib& d, const RECT& area, LONG x, LONG y) {
  const std::size_t stride = CPdfPackedDib::Stride(area.right - area.left, 24);
  const BYTE* p = d.Bits() + stride * static_cast<std::size_t>(y - area.top) + static_cast<std::size_t>(x - area.left) * 3;
  return (DWORD(p[2]) << 16) | (DWORD(p[1]) << 8) | p[0];
}

// A 2 x 2 bottom-up 8-bit tile: top row red, green; bottom row blue, white.
std::vector<BYTE> TileDib() {
  std::vector<BYTE> d(sizeof(BITMAPINFOHEADER) + 4 * sizeof(RGBQUAD) + 2 * 4, 0);
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 2;
  h.biHeight = 2;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biClrUsed = 4;
  std::memcpy(d.data(), &h, sizeof h);
  const RGBQUAD colors[4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};
  std::memcpy(d.data() + sizeof h, colors, sizeof colors);
  BYTE* rows = d.data() + sizeof h + sizeof colors;
  rows[0] = 2, rows[1] = 3;  // the bottom row first
  rows[4] = 0, rows[5] = 1;
  return d;
}

PDF_CANVAS_PAINT Solid(COLORREF c) {
  PDF_CANVAS_PAINT p;
  p.color = c;
  return p;
}

}  // namespace

// Raster operations over a yellow fill (0xFFC000) with a blue brush (0x0000FF), pixel values
// worked out bit by bit from the operation's truth table.
TEST(PdfBlitCanvas, RasterOperationsOverWhatThePageShows) {
  const struct {
    DWORD rop;
    DWORD expected;
    const char* why;
  } cases[] = {
      {0x550009, 0x003FFF, "DSTINVERT inverts the page"},
      {0x5A0049, 0xFFC0FF, "PATINVERT: brush XOR page"},
      {0xA000C9, 0x000000, "DPa: brush AND page"},
      {0xFA0089, 0xFFC0FF, "DPo: brush OR page"},
      {0x00AA0029, 0xFFC000, "D: the page stays"},
  };
  const RECT area{100, 200, 140, 230};
  for (const auto& c : cases) {
    CPdfBlitCanvas canvas;
    const RECT fill{0, 0, 1000, 1000};
    canvas.AddRects(&fill, 1, Solid(RGB(0xFF, 0xC0, 0x00)), {});
    CPdfCanvasDc dc(area);
    ASSERT_TRUE(dc.Ready());
    ASSERT_TRUE(canvas.DrawInto(dc.Dc(), area));
    SetViewportOrgEx(dc.Dc(), -area.left, -area.top, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0xFF));
    HGDIOBJ old = SelectObject(dc.Dc(), brush);
    ASSERT_TRUE(PatBlt(dc.Dc(), 110, 210, 10, 10, c.rop)) << c.why;
    SelectObject(dc.Dc(), old);
    DeleteObject(brush);
    const CPdfPackedDib pixels = dc.Pixels();
    ASSERT_FALSE(pixels.Empty());
    EXPECT_EQ(PixelAt(pixels, area, 115, 215), c.expected) << std::hex << c.rop << ": " << c.why;
    EXPECT_EQ(PixelAt(pixels, area, 105, 205), 0xFFC000u) << c.why << ": outside the blit";
  }
}

// The entries come back as they were drawn: a tile anchored at the page's origin whatever the
// area, a clip kept to, an image stretched, later entries over earlier ones.
TEST(PdfBlitCanvas, EntriesDrawAgainInPlace) {
  const std::vector<BYTE> tile = TileDib();
  const auto& header = *reinterpret_cast<const BITMAPINFOHEADER*>(tile.data());
  CPdfBlitCanvas canvas;
  PDF_CANVAS_PAINT tiled;
  tiled.tile = CPdfPackedDib::Tile(header, 3);  // 6 x 6 pixels
  ASSERT_FALSE(tiled.tile.Empty());
  const RECT all{0, 0, 600, 600};
  canvas.AddRects(&all, 1, std::move(tiled), {});
  const RECT red{0, 0, 600, 600};
  canvas.AddRects(&red, 1, Solid(RGB(255, 0, 0)), {RECT{300, 300, 310, 310}});
  const struct {
    LONG x, y;
    DWORD expected;
    const char* why;
  } cases[] = {
      {0, 0, 0xFF0000, "the tile's top row starts with red"},
      {3, 0, 0x00FF00, "then green, three pixels a cell pixel"},
      {0, 3, 0x0000FF, "its bottom row: blue"},
      {9, 9, 0xFFFFFF, "and white, repeated every six pixels"},
      {301, 301, 0xFF0000, "inside the clip the red fill"},
      {311, 300, 0x00FF00, "outside it the tile again (311 = 6 x 51 + 5: top row, green column)"},
  };
  // Areas of different offsets see the same page; tiles laid from another origin (where the
  // page's patterns start) are moved by it, the clipped fill is not.
  for (const POINT origin : {POINT{0, 0}, POINT{1, 2}}) {
    canvas.SetTileOrigin(origin);
    for (const RECT area : {RECT{0, 0, 320, 320}, RECT{-7, -5, 330, 330}}) {
      CPdfCanvasDc dc(area);
      ASSERT_TRUE(dc.Ready());
      ASSERT_TRUE(canvas.DrawInto(dc.Dc(), area));
      const CPdfPackedDib pixels = dc.Pixels();
      for (const auto& c : cases) {
        const bool tiled = !(c.x >= 300 && c.x < 310 && c.y >= 300 && c.y < 310);
        EXPECT_EQ(PixelAt(pixels, area, c.x + (tiled ? origin.x : 0), c.y + (tiled ? origin.y : 0)), c.expected)
            << c.why << " (area from " << area.left << ", tiles from " << origin.x << "," << origin.y << ")";
      }
    }
  }
}

// A picture drawn mirrored (its destination's right left of its left, its bottom above its top,
// as negative StretchBlt extents give it) comes back mirrored: a blit over it read it the right
// way round, and a fill inverting the page printed the inverse of the other side.
TEST(PdfBlitCanvas, MirroredPicturesDrawAgainMirrored) {
  // 2 x 2, top-down: top row red, green; bottom row blue, white.
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 2;
  h.biHeight = -2;
  h.biPlanes = 1;
  h.biBitCount = 24;
  const BYTE rows[2][8] = {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}};
  const struct {
    RECT dst;
    DWORD topLeft, topRight, bottomLeft;
    const char* why;
  } cases[] = {
      {{10, 10, 30, 30}, 0xFF0000, 0x00FF00, 0x0000FF, "as it is"},
      {{30, 10, 10, 30}, 0x00FF00, 0xFF0000, 0xFFFFFF, "mirrored across"},
      {{10, 30, 30, 10}, 0x0000FF, 0xFFFFFF, 0xFF0000, "mirrored down"},
      {{30, 30, 10, 10}, 0xFFFFFF, 0x0000FF, 0x00FF00, "turned half round: mirrored both ways"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    for (const bool clipped : {false, true}) {
      CPdfPackedDib picture = CPdfPackedDib::Copy(h, nullptr, rows);
      ASSERT_FALSE(picture.Empty());
      CPdfBlitCanvas canvas;
      canvas.AddImage(std::move(picture), c.dst, RECT{0, 0, 2, 2},
                      clipped ? std::vector<RECT>{RECT{0, 0, 25, 40}} : std::vector<RECT>{});
      const RECT area{0, 0, 40, 40};
      CPdfCanvasDc dc(area);
      ASSERT_TRUE(dc.Ready());
      ASSERT_TRUE(canvas.DrawInto(dc.Dc(), area));
      const CPdfPackedDib pixels = dc.Pixels();
      EXPECT_EQ(PixelAt(pixels, area, 12, 12), c.topLeft);
      EXPECT_EQ(PixelAt(pixels, area, 12, 27), c.bottomLeft);
      EXPECT_EQ(PixelAt(pixels, area, 27, 12), clipped ? 0xFFFFFFu : c.topRight) << (clipped ? "clipped away" : "");
      EXPECT_EQ(PixelAt(pixels, area, 5, 5), 0xFFFFFFu) << "the paper around it";
    }
  }
}

// An image that paints all of its bounds hides the entries wholly under it: composed blits, each
// an image of its area, are then not all drawn again for every blit after them (64 of them over
// the page took seconds). What the canvas draws stays the same.
TEST(PdfBlitCanvas, ImagesCoveringEntriesReplaceThem) {
  const struct {
    std::vector<RECT> clip;
    RECT src;
    bool kept;
    const char* why;
  } cases[] = {
      {{}, {0, 0, 50, 50}, false, "the whole image over the fill"},
      {{}, {0, 0, 25, 25}, false, "part of the image stretched over it"},
      {{}, {0, 0, 100, 100}, true, "a source rectangle past the image paints only part"},
      {{}, {-5, 0, 50, 50}, true, "and one that starts before it"},
      {{RECT{0, 0, 50, 50}}, {0, 0, 50, 50}, true, "a clipped image"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    CPdfBlitCanvas canvas;
    const RECT under{10, 10, 20, 20}, across{0, 0, 60, 5};
    canvas.AddRects(&under, 1, Solid(RGB(255, 0, 0)), {});
    canvas.AddRects(&across, 1, Solid(RGB(0, 255, 0)), {});
    canvas.AddImage(CPdfPackedDib::White(50, 50), RECT{0, 0, 50, 50}, c.src, c.clip);
    EXPECT_EQ(canvas.Count(), c.kept ? 3u : 2u) << "the fill reaching past the image is always kept";
  }

  CPdfBlitCanvas canvas;
  const RECT across{0, 0, 60, 5};
  canvas.AddRects(&across, 1, Solid(RGB(0, 255, 0)), {});
  for (BYTE k = 1; k <= 64; ++k) {
    CPdfPackedDib image = CPdfPackedDib::White(50, 50);
    image.Bits()[0] = k;  // top-down: the blue of pixel (0, 0)
    canvas.AddImage(std::move(image), RECT{0, 0, 50, 50}, RECT{0, 0, 50, 50}, {});
  }
  EXPECT_EQ(canvas.Count(), 2u) << "the green fill and the last image";
  const RECT area{0, 0, 60, 60};
  CPdfCanvasDc dc(area);
  ASSERT_TRUE(dc.Ready());
  ASSERT_TRUE(canvas.DrawInto(dc.Dc(), area));
  const CPdfPackedDib pixels = dc.Pixels();
  EXPECT_EQ(PixelAt(pixels, area, 0, 0), 0xFFFF40u) << "the last image's corner";
  EXPECT_EQ(PixelAt(pixels, area, 1, 1), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(pixels, area, 55, 2), 0x00FF00u) << "the fill beside the images";
}

// The tile of a brush of 16 or 32 bits, as a later raster operation sees the page under it:
// its colours in the layout its masks name; masks that cannot be read give no tile.
TEST(PdfBlitCanvas, DeepTilesReadTheirLayout) {
  using L = qv::testing::DeepLayout;
  static const DWORD kOverlap[3] = {0xFC00, 0x7E0, 0x1F};
  const struct {
    qv::testing::DeepPatternDibShape shape;
    bool tiles;
    const char* why;
  } cases[] = {
      {{L::Rgb555, false}, true, "16 bits without masks"},
      {{L::Rgb565, true}, true, "5-6-5 masks"},
      {{L::Rgb565, true, 124}, true, "5-6-5 masks inside a V5 header"},
      {{L::Bgr32, true}, true, "masks of blue first"},
      {{L::Rgb32, true}, true, "masks of red first"},
      {{L::Rgb565, true, 40, kOverlap}, false, "overlapping masks"},
  };
  for (const auto& c : cases) {
    const std::vector<BYTE> dib = qv::testing::DeepPatternDib(c.shape);
    const CPdfPackedDib tile = CPdfPackedDib::Tile(*reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()), 2);
    ASSERT_EQ(tile.Empty(), !c.tiles) << c.why;
    if (!c.tiles) continue;
    const RECT cell{0, 0, 16, 16};
    for (LONG x = 0; x < 16; ++x) {
      EXPECT_EQ(PixelAt(tile, cell, x, 5), x < 8 ? 0xFF0000u : 0x0000FFu) << c.why << ", x " << x;
    }
  }
}

TEST(PdfBlitCanvas, UnusableInputGivesNothing) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 1 << 20;
  h.biHeight = 1 << 20;
  h.biPlanes = 1;
  h.biBitCount = 24;
  std::vector<BYTE> bits(16);
  EXPECT_TRUE(CPdfPackedDib::Copy(h, nullptr, bits.data()).Empty()) << "larger than the limit";
  h.biWidth = 4, h.biHeight = 4, h.biBitCount = 8;
  EXPECT_TRUE(CPdfPackedDib::Copy(h, nullptr, bits.data()).Empty()) << "a palette image without its colours";
  h.biBitCount = 7;
  EXPECT_TRUE(CPdfPackedDib::Tile(h, 2).Empty()) << "no such depth";
  EXPECT_FALSE(CPdfCanvasDc(RECT{0, 0, 0, 10}).Ready()) << "an empty area";
}

// Blits composed one after another over the page, each an image of its own area overlapping
// the ones before without covering them: past a few megabytes the entries are drawn into tiles
// of the page, so the canvas holds at most the page whatever their number (300 of them held
// 300 images, over a gigabyte on a full page), and it draws what it drew before.
TEST(PdfBlitCanvas, ManyBlitsHoldABoundedAmount) {
  const RECT page{0, 0, 1200, 1000};
  CPdfBlitCanvas kept, tiled;
  kept.SetPage(RECT{0, 0, 0, 0});  // no page: every entry is kept, as a reference
  tiled.SetPage(page);
  for (int k = 0; k < 300; ++k) {
    const LONG x = (k * 37) % 900, y = (k * 53) % 700;
    CPdfPackedDib image = CPdfPackedDib::White(300, 300);
    ASSERT_FALSE(image.Empty());
    for (std::size_t i = 0; i < image.BitsSize(); ++i) image.Bits()[i] = static_cast<BYTE>(k * 11 + i % 251);
    const RECT dst{x, y, x + 300, y + 300}, whole{0, 0, 300, 300};
    // The clip keeps every entry from covering the ones before.
    const std::vector<RECT> clip{RECT{x, y, x + 299, y + 300}};
    CPdfPackedDib copy = CPdfPackedDib::Copy(image.Info()->bmiHeader, nullptr, image.Bits());
    kept.AddImage(std::move(image), dst, whole, clip);
    tiled.AddImage(std::move(copy), dst, whole, clip);
    EXPECT_LE(tiled.Count(), CPdfBlitCanvas::kMaxEntries);
  }
  EXPECT_EQ(kept.Count(), 300u);
  const std::size_t pageBytes = CPdfPackedDib::Stride(1280, 24) * 1024;
  EXPECT_LE(tiled.HeldBytes(), CPdfBlitCanvas::kEntryBytes + pageBytes + (1u << 20));
  EXPECT_GT(tiled.TileCount(), 0u);
  const RECT area{-10, 100, 1210, 900};
  CPdfCanvasDc a(area), b(area);
  ASSERT_TRUE(a.Ready() && b.Ready());
  ASSERT_TRUE(kept.DrawInto(a.Dc(), area));
  ASSERT_TRUE(tiled.DrawInto(b.Dc(), area));
  const CPdfPackedDib pa = a.Pixels(), pb = b.Pixels();
  ASSERT_EQ(pa.BitsSize(), pb.BitsSize());
  EXPECT_EQ(std::memcmp(pa.Bits(), pb.Bits(), pa.BitsSize()), 0) << "the tiles draw what the entries drew";
}

namespace {

// A 2 x 2 bottom-up 24-bit bitmap of one colour that lends its rows when asked to, as a
// journal bitmap does; Change() tells its reader and then paints it another colour.
class LendingBitmap : public CApiObjBitmap {
 public:
  // hands: going, it hands its rows over to a reader that keeps them.
  LendingBitmap(COLORREF c, bool lends, bool hands = false) : lends_(lends), hands_(hands) {
    info_.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info_.bmiHeader.biWidth = 2;
    info_.bmiHeader.biHeight = 2;
    info_.bmiHeader.biPlanes = 1;
    info_.bmiHeader.biBitCount = 24;
    Paint(c);
  }
  ~LendingBitmap() override {
    if (hands_ && keep_) {
      before_ = nullptr;
      keep_(rows_);
    }
    Tell();
  }
  void Change(COLORREF c) {
    Tell();
    Paint(c);
  }
  bool lent() const { return static_cast<bool>(before_); }
  std::weak_ptr<BYTE[]> Rows() const { return rows_; }

  bool LendBits(const void* reader, std::function<void()> before) override {
    if (!lends_) return false;
    reader_ = reader;
    before_ = std::move(before);
    return true;
  }
  bool LendBitsToKeep(const void* reader, std::function<void()> before,
                      std::function<void(std::shared_ptr<void>)> keep) override {
    keep_ = std::move(keep);
    return LendBits(reader, std::move(before));
  }
  void ReturnBits(const void* reader) override {
    if (reader == reader_) before_ = nullptr, keep_ = nullptr;
  }
  BITMAPINFO* GetBitmapInfo() override { return &info_; }
  void* GetBits() override { return rows_.get(); }
  HBITMAP GetHandle() override { return nullptr; }
  bool IsValid() override { return true; }
  int GetStride() override { return 8; }
  HPALETTE GetPalette() override { return nullptr; }
  HBITMAP CreateDIB(HDC) override { return nullptr; }
  RGBQUAD* GetColorTable() override { return info_.bmiColors; }
  UINT GetColorUsage() override { return DIB_RGB_COLORS; }
  DWORD GetSourceHandle() override { return 0; }
  void SetColorUsage(UINT) override {}
  bool SetBits(const void*, DWORD, DWORD) override { return false; }
  bool SetFormat(LONG, LONG, WORD, WORD) override { return false; }
  bool SelectPalette(HDC) override { return false; }
  HBITMAP SelectInto(HDC) override { return nullptr; }
  CApiObjBitmap* CopyFormat(CApiObjBitmap*) override { return this; }
  bool IsPageBitmap() override { return false; }
  bool SetJPEGBits(const void*, DWORD, DWORD) override { return false; }
  bool ReservedTrue() override { return true; }

 private:
  void Tell() {
    auto before = std::move(before_);
    before_ = nullptr;
    if (before) before();
  }
  void Paint(COLORREF c) {
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) {
        BYTE* p = rows_.get() + y * 8 + x * 3;
        p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
      }
    }
  }
  bool lends_, hands_;
  BITMAPINFO info_{};
  std::shared_ptr<BYTE[]> rows_ = std::make_shared<BYTE[]>(16);
  const void* reader_ = nullptr;
  std::function<void()> before_;
  std::function<void(std::shared_ptr<void>)> keep_;
};

// The colour of page pixel (x, y) after the canvas draws what it holds over a 10 x 10 area.
DWORD Drawn(const CPdfBlitCanvas& canvas, LONG x, LONG y) {
  const RECT area{0, 0, 10, 10};
  CPdfCanvasDc dc(area);
  EXPECT_TRUE(dc.Ready());
  EXPECT_TRUE(canvas.DrawInto(dc.Dc(), area));
  return PixelAt(dc.Pixels(), area, x, y);
}

}  // namespace

// A picture the page drew stays on the canvas as it was drawn, its rows borrowed from the
// bitmap while it lends them and copied when the bitmap changes them or goes (or kept where
// they are when the bitmap goes and hands them over), or copied at once from a bitmap that
// does not lend.
TEST(PdfBlitCanvas, ABorrowedPictureStaysAsItWasDrawn) {
  const struct {
    bool lends;
    bool deleted;  // the bitmap goes (else its rows change)
    bool hands;    // going, it hands its rows over
    const char* why;
  } cases[] = {
      {true, false, false, "rows changed after the loan"},
      {true, true, false, "the bitmap deleted"},
      {true, true, true, "the bitmap deleted, its rows handed over"},
      {true, false, true, "rows changed after the loan of a bitmap that would hand them over"},
      {false, false, false, "a bitmap that does not lend"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto bitmap = std::make_unique<LendingBitmap>(RGB(0, 0, 255), c.lends, c.hands);
    const std::weak_ptr<BYTE[]> rows = bitmap->Rows();
    CPdfBlitCanvas canvas;
    const RECT fill{0, 0, 10, 10};
    canvas.AddRects(&fill, 1, Solid(RGB(255, 255, 0)), {});
    CPdfPackedDib image = CPdfPackedDib::Borrow(bitmap.get(), nullptr);
    ASSERT_FALSE(image.Empty());
    EXPECT_EQ(image.Borrowed(), c.lends);
    EXPECT_EQ(image.BitsSize(), 16u);
    canvas.AddImage(std::move(image), RECT{2, 2, 6, 6}, RECT{0, 0, 2, 2}, {});
    EXPECT_EQ(Drawn(canvas, 3, 3), 0x0000FFu);
    if (c.deleted) {
      bitmap.reset();
    } else {
      bitmap->Change(RGB(255, 0, 0));
    }
    EXPECT_EQ(Drawn(canvas, 3, 3), 0x0000FFu) << "the picture as it was drawn";
    EXPECT_EQ(Drawn(canvas, 8, 8), 0xFFFF00u) << "the fill beside it";
    if (c.deleted) EXPECT_EQ(!rows.expired(), c.hands) << "the rows handed over are held, not copied";
    canvas.Clear();
    if (c.deleted) EXPECT_TRUE(rows.expired()) << "and let go with the picture";
  }

  // A canvas that lets go of the picture returns the loan: the bitmap's later changes are its own.
  LendingBitmap bitmap(RGB(0, 255, 0), true);
  {
    CPdfBlitCanvas canvas;
    canvas.AddImage(CPdfPackedDib::Borrow(&bitmap, nullptr), RECT{0, 0, 4, 4}, RECT{0, 0, 2, 2}, {});
    EXPECT_TRUE(bitmap.lent());
    canvas.Clear();
    EXPECT_FALSE(bitmap.lent());
  }
}

// Strokes and text come back as the page drew them: a dashed pen's dashes and gaps, its caps,
// a glyph of its font. A page of text keeps its runs as entries, not drawn into tiles at the
// 257th as fills and images are, up to a bound of their own.
TEST(PdfBlitCanvas, StrokesAndTextDrawAgainInPlace) {
  CPdfBlitCanvas canvas;
  canvas.SetPage(RECT{0, 0, 2000, 2000});
  PDF_CANVAS_PEN dashed;
  dashed.color = RGB(0, 0, 255);
  dashed.width = 10;
  dashed.capsAndJoins = PS_ENDCAP_FLAT | PS_JOIN_MITER;
  dashed.dashes = {40, 20};
  canvas.AddStroke({{100, 100}, {400, 100}}, {CPdfBlitCanvas::kMove, CPdfBlitCanvas::kLine}, dashed, {});
  PDF_CANVAS_PEN square = dashed;
  square.capsAndJoins = PS_ENDCAP_SQUARE | PS_JOIN_MITER;
  square.dashes.clear();
  canvas.AddStroke({{100, 200}, {400, 200}}, {CPdfBlitCanvas::kMove, CPdfBlitCanvas::kLine}, square, {});
  PDF_CANVAS_TEXT text;
  text.font.lfHeight = -200;
  text.font.lfWeight = FW_NORMAL;
  std::char_traits<char16_t>::copy(text.font.lfFaceName, u"DejaVu Sans", 12);
  text.color = RGB(255, 0, 0);
  text.codes = {0x2588};  // a full block
  text.places = {{100, 500}};
  text.bounds = RECT{100, 300, 300, 600};
  canvas.AddText(text, {});
  const struct {
    LONG x, y;
    DWORD expected;
    const char* why;
  } cases[] = {
      {120, 100, 0x0000FF, "the first dash"},
      {150, 100, 0xFFFFFF, "the gap after it"},
      {170, 103, 0x0000FF, "the second dash, half a width off the line"},
      {96, 100, 0xFFFFFF, "no cap past a flat end"},
      {96, 200, 0x0000FF, "a square cap past the end"},
      {150, 450, 0xFF0000, "the glyph above its baseline"},
      {150, 250, 0xFFFFFF, "the paper above the glyph"},
  };
  const RECT area{0, 0, 600, 600};
  CPdfCanvasDc dc(area);
  ASSERT_TRUE(dc.Ready());
  ASSERT_TRUE(canvas.DrawInto(dc.Dc(), area));
  const CPdfPackedDib pixels = dc.Pixels();
  for (const auto& c : cases) EXPECT_EQ(PixelAt(pixels, area, c.x, c.y), c.expected) << c.why;

  const std::vector<BYTE> kinds{CPdfBlitCanvas::kMove, CPdfBlitCanvas::kLine};
  auto more = [&](size_t until) {
    for (size_t k = canvas.Count(); k < until; ++k) canvas.AddStroke({{1900, 1900}, {1901, 1900}}, kinds, PDF_CANVAS_PEN{}, {});
  };
  more(2000);
  EXPECT_EQ(canvas.Count(), 2000u);
  EXPECT_EQ(canvas.TileCount(), 0u) << "strokes and text are kept, not drawn into tiles";
  more(CPdfBlitCanvas::kMaxLineEntries + 1);
  EXPECT_GT(canvas.TileCount(), 0u) << "past their own bound they are";
  EXPECT_EQ(canvas.Count(), 0u);
}
