// CPdfBlitCanvas: what the fills and images of the page being written put on it, kept so that a
// blit whose raster operation reads the page (XOR, AND, OR, inversions ...) can be composed in
// pixels as the page shows it, through the platform GDI, and placed as an image of the blit's
// own rectangle. A PDF page states no raster operation.
//
// Strokes and text runs are kept too, as what draws them again (the path and the pen as the
// page strokes it, the codes and places of the glyphs with their font), so that a blit over a
// line or a word reads it as the page shows it. The entries live until Clear (the end of the
// page), or until an unclipped image covers them, or until they hold more than a few megabytes
// or many entries: they are then drawn into tiles of the page (only the tiles they touch,
// within the page set by SetPage), which stand for them from then on. Strokes and text are
// counted apart, with a larger bound: a page of text has many runs and they cost little to
// keep, while drawing them into tiles costs the page's pixels. So the canvas holds at most the
// page's pixels and a bounded list, whatever the number of blits, and a blit costs about its
// own area. Coordinates are device pixels of the page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "CApiObjects.h"
#include "platform/gdi.h"

// A DIB in one piece: the 40-byte header, the colour table, the rows.
class CPdfPackedDib {
 public:
  CPdfPackedDib() = default;
  // A copy of a DIB; empty when the header is unusable or its rows pass maxPixels.
  static CPdfPackedDib Copy(const BITMAPINFOHEADER& header, const RGBQUAD* colors, const void* bits);
  // The bitmap's DIB, its header and colours copied and its rows borrowed while the bitmap
  // lends them (CApiObjBitmap::LendBitsToKeep): they are copied only when the bitmap is about
  // to change them, and kept where they are when it goes and hands them over. A bitmap that
  // does not lend is copied at once. Empty as Copy is.
  static CPdfPackedDib Borrow(CApiObjBitmap* bitmap, const RGBQUAD* colors);
  // A white 24-bit top-down DIB of that size; empty when the size is unusable.
  static CPdfPackedDib White(LONG width, LONG height);
  // The tile of a pattern brush (a packed DIB: header, colour table or masks, rows) at scale
  // times its size, as a 24-bit top-down DIB (colour table entries read as blue, green, red);
  // empty for an unusable tile.
  static CPdfPackedDib Tile(const BITMAPINFOHEADER& header, LONG scale);

  bool Empty() const { return bytes_.empty(); }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(bytes_.data()); }
  BITMAPINFOHEADER& Header() { return *reinterpret_cast<BITMAPINFOHEADER*>(bytes_.data()); }
  // Null for borrowed rows lost with their bitmap (no memory for their copy).
  const BYTE* Bits() const { return loan_ ? loan_->bits : bytes_.data() + bitsAt_; }
  BYTE* Bits() {
    if (loan_) return nullptr;  // borrowed rows are read only
    return bytes_.data() + bitsAt_;
  }
  std::size_t BitsSize() const { return loan_ ? loan_->size : bytes_.size() - bitsAt_; }
  // The DIB in one piece (for a pattern brush); null when its rows are borrowed.
  const void* Packed() const { return loan_ ? nullptr : bytes_.data(); }
  // Bytes the DIB stands for, borrowed rows counted as if copied.
  std::size_t Size() const { return bytes_.size() + (loan_ ? loan_->size : 0); }
  bool Borrowed() const { return loan_ != nullptr && loan_->bitmap != nullptr; }

  // Rows of a DIB of that width and depth, in bytes.
  static std::size_t Stride(LONG width, WORD bitsPerPixel);
  static constexpr unsigned long long kMaxPixels = 1ull << 26;

 private:
  // Bytes that a resize leaves as they are: every byte is written before it is read (a copy
  // of a page-sized picture would otherwise be written twice).
  template <typename T>
  struct Uninitialised : std::allocator<T> {
    template <typename U>
    struct rebind {
      using other = Uninitialised<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };
  // A DIB of that header (biSize, biClrUsed and biSizeImage set here), extra bytes of colour
  // table or masks and size bytes of rows, none of them written yet but the header.
  static CPdfPackedDib Sized(const BITMAPINFOHEADER& header, std::size_t extra, std::size_t size);

  // Rows borrowed from a bitmap, copied from it when it took them back, or kept where they
  // are when it went and handed them over; shared by the copies of this DIB, returned when
  // the last goes.
  struct Loan {
    Loan() = default;
    Loan(const Loan&) = delete;
    Loan& operator=(const Loan&) = delete;
    ~Loan() {
      if (bitmap != nullptr) bitmap->ReturnBits(this);
    }
    void TakeCopy();
    CApiObjBitmap* bitmap = nullptr;  // null once copied
    const BYTE* bits = nullptr;
    std::size_t size = 0;
    std::vector<BYTE, Uninitialised<BYTE>> own;
    std::shared_ptr<void> kept;  // the owner of the rows a bitmap that went handed over
  };

  std::vector<BYTE, Uninitialised<BYTE>> bytes_;  // header and colours, and the rows unless borrowed
  std::size_t bitsAt_ = 0;
  std::shared_ptr<Loan> loan_;
  friend class CPdfCanvasDc;
};

// What a fill paints with: a colour, or a tile anchored at the page's origin.
struct PDF_CANVAS_PAINT {
  COLORREF color = 0;
  CPdfPackedDib tile;  // empty: the colour
  POINT origin{0, 0};  // the brush's origin, from the canvas's tile origin on
};

// A pen as the page strokes it: a solid line of a colour, its width in device pixels (at least
// one), its end caps and joins (PS_ENDCAP_* | PS_JOIN_*) and its dashes in device pixels (on,
// off, ...; none: solid).
struct PDF_CANVAS_PEN {
  COLORREF color = 0;
  DWORD width = 1;
  DWORD capsAndJoins = 0;
  std::vector<DWORD> dashes;
};

// A text run as the page shows it: the font, the codes (glyph indices when glyphIndices) each
// drawn at its own baseline point in one colour, and the bounds its glyphs lie in.
struct PDF_CANVAS_TEXT {
  LOGFONTW font{};
  bool glyphIndices = false;
  COLORREF color = 0;
  std::vector<WCHAR> codes;
  std::vector<POINT> places;
  RECT bounds{0, 0, 0, 0};
};

class CPdfBlitCanvas {
 public:
  // Figure point kinds of a path fill; kClose is added to the kind of a figure's last point.
  static constexpr BYTE kMove = 1, kLine = 2, kBezier = 3, kClose = 0x80;

  // What is kept before the entries are drawn into tiles: bytes of pixels and entries.
  static constexpr std::size_t kEntryBytes = 16u << 20;
  static constexpr std::size_t kMaxEntries = 256;
  static constexpr std::size_t kMaxLineEntries = 16384;  // strokes and text runs
  static constexpr LONG kTile = 256;

  void Clear() {
    entries_.clear();
    tiles_.clear();
    held_ = 0;
    lines_ = 0;
  }
  bool Empty() const { return entries_.empty() && tiles_.empty(); }
  size_t Count() const { return entries_.size(); }
  size_t TileCount() const { return tiles_.size(); }
  // Bytes of pixels the canvas holds (entries and tiles).
  std::size_t HeldBytes() const;
  // The page (the sheet in device pixels) that tiles may cover; without one nothing is tiled.
  void SetPage(const RECT& page) { page_ = page; }
  // Where the fills' tiles start, in page pixels: where the page's own patterns start.
  void SetTileOrigin(POINT origin) { tileOrigin_ = origin; }
  POINT TileOrigin() const { return tileOrigin_; }

  // clip: the rectangles the drawing is kept to; empty for none.
  void AddRects(const RECT* rects, size_t count, PDF_CANVAS_PAINT paint, std::vector<RECT> clip);
  // A path: points with their kinds (kMove starts a figure, kBezier points come in threes,
  // kClose on a point closes its figure after it); winding or alternate.
  void AddPath(std::vector<POINT> points, std::vector<BYTE> kinds, bool winding, PDF_CANVAS_PAINT paint,
               std::vector<RECT> clip);
  // An image stretched from the source rectangle to the destination rectangle; a destination
  // whose right lies left of its left, or whose bottom above its top, mirrors it that way.
  void AddImage(CPdfPackedDib image, const RECT& dst, const RECT& src, std::vector<RECT> clip);
  // The figures of a path (as AddPath takes them) stroked with a pen.
  void AddStroke(std::vector<POINT> points, std::vector<BYTE> kinds, PDF_CANVAS_PEN pen, std::vector<RECT> clip);
  // A text run; nothing for a run of no glyphs or no bounds.
  void AddText(PDF_CANVAS_TEXT text, std::vector<RECT> clip);

  // Draws what the entries put on area into dc, whose pixel (0, 0) stands for the area's
  // top-left corner and whose surface is white. False when GDI fails.
  bool DrawInto(HDC dc, const RECT& area) const;

 private:
  enum class Kind { kRects, kPath, kImage, kStroke, kText };
  struct Entry {
    Kind kind;
    RECT bounds;
    std::vector<RECT> rects;
    std::vector<POINT> points;
    std::vector<BYTE> kinds;
    bool winding = false;
    PDF_CANVAS_PAINT paint;
    CPdfPackedDib image;
    RECT src{};
    std::vector<RECT> clip;
    PDF_CANVAS_PEN pen;
    PDF_CANVAS_TEXT text;
    RECT dst{};  // an image's destination as given (bounds is it put in order)
  };
  static bool IsLine(const Entry& e) { return e.kind == Kind::kStroke || e.kind == Kind::kText; }
  // Walks a path's figures into dc's path.
  static void PathInto(HDC dc, const Entry& e);
  void Add(Entry entry);
  // Whether an image entry's source rectangle lies within its image, so that it paints all
  // of its bounds.
  static bool CoversItself(const Entry& e);
  static std::size_t BytesOf(const Entry& e);
  bool DrawEntries(HDC dc, const RECT& area) const;
  // Draws the entries into the tiles they touch and forgets them; false when GDI fails (the
  // entries are then kept).
  bool Flatten();

  std::vector<Entry> entries_;
  // Tiles of kTile x kTile pixels by (row << 32 | column): 24-bit top-down DIBs.
  std::map<std::uint64_t, CPdfPackedDib> tiles_;
  std::size_t held_ = 0;  // bytes of the entries
  std::size_t lines_ = 0;  // strokes and text runs among the entries
  RECT page_{0, 0, 0, 0};
  POINT tileOrigin_{0, 0};
};

// A memory DC over a white 24-bit top-down DIB section standing for a page area.
class CPdfCanvasDc {
 public:
  explicit CPdfCanvasDc(const RECT& area);
  ~CPdfCanvasDc();
  CPdfCanvasDc(const CPdfCanvasDc&) = delete;
  CPdfCanvasDc& operator=(const CPdfCanvasDc&) = delete;

  bool Ready() const { return dc_ != nullptr && bits_ != nullptr; }
  HDC Dc() const { return dc_; }
  // The pixels as they stand, as a 24-bit top-down DIB.
  CPdfPackedDib Pixels() const;
  // Limits drawing to clip (page coordinates; empty: the whole area).
  void SetClip(const std::vector<RECT>& clip);

 private:
  RECT area_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};
