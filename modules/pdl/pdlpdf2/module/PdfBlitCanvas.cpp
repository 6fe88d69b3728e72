/*
 * Records drawing calls as a list of entries and replays them, oldest first, into a GDI DC for
 * whatever rectangle is asked for. The Add methods normalise their input and hand an entry to Add,
 * which drops what cannot show and counts what it keeps. Once the list grows past its limits,
 * Flatten paints the entries into white 24-bit tiles through a CPdfCanvasDc and empties the list.
 * DrawInto therefore lays down the tiles first and then the entries added since. Pictures, pattern
 * tiles and flattened tiles are held as CPdfPackedDib, which owns its rows or borrows them from a
 * bitmap through a Loan.
 */
#include "PdfBlitCanvas.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "PackedDib.h"

namespace {

constexpr DWORD kBiRgb = 0, kBiBitfields = 3;

// Right and bottom edges are outside a rectangle, so neighbours that only touch do not meet:
// {0,0,10,10} and {10,0,20,10} give false.
bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT Normalised(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// The + 1 makes the far edges exclusive, so a single point (3,4) gives {3,4,4,5}. Without it a
// horizontal or vertical line would have empty bounds and Add would drop it.
RECT BoundsOf(const std::vector<POINT>& points) {
  RECT b{0, 0, 0, 0};
  if (points.empty()) return b;
  b = {points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
  for (const POINT& p : points) {
    b.left = std::min(b.left, p.x);
    b.top = std::min(b.top, p.y);
    b.right = std::max(b.right, p.x + 1);
    b.bottom = std::max(b.bottom, p.y + 1);
  }
  return b;
}

// A biClrUsed of 0 or above the maximum means a full table: at 4 bits, 0 and 300 both give 16,
// while 5 gives 5. Depths above 8 bits count as having no table.
DWORD ColorEntries(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  const DWORD full = 1u << h.biBitCount;
  return h.biClrUsed != 0 && h.biClrUsed < full ? h.biClrUsed : full;
}

// The colour (red, green, blue) of pixel x of a row.
void PixelOf(const qv::pdl::PackedDibFormat& f, WORD bpp, const RGBQUAD* colors, const BYTE* row, LONG x, BYTE rgb[3]) {
  if (f.layout != qv::pdl::DibLayout::Indexed) {
    qv::pdl::DirectPixel(row, x, f.layout, rgb);
    return;
  }
  // The leftmost pixel sits in the highest bits of a byte. At 1 bit, x = 10 reads byte 1 shifted
  // right by 5; at 4 bits, an even x takes the high half.
  DWORD i = 0;
  switch (bpp) {
    case 1: i = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
    case 4: i = (row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0xF; break;
    default: i = row[x]; break;
  }
  // An index past the end of the table gives black instead of reading beyond it.
  const RGBQUAD q = i < f.entries ? colors[i] : RGBQUAD{0, 0, 0, 0};
  rgb[0] = q.rgbRed;
  rgb[1] = q.rgbGreen;
  rgb[2] = q.rgbBlue;
}

// Owns one GDI handle and deletes it at the end of the scope. GDI does not delete a pen, brush or
// font properly while it is selected into a DC, so users must select the old object back before
// the scope ends.
class GdiObject {
 public:
  explicit GdiObject(HGDIOBJ h) : h_(h) {}
  ~GdiObject() {
    if (h_ != nullptr) DeleteObject(h_);
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  HGDIOBJ Get() const { return h_; }

 private:
  HGDIOBJ h_;
};

// An empty tile stands for a plain colour. The caller owns the brush and must check for null.
HBRUSH MakeBrush(const PDF_CANVAS_PAINT& paint) {
  if (paint.tile.Empty()) return CreateSolidBrush(paint.color);
  return CreateDIBPatternBrushPt(paint.tile.Packed(), DIB_RGB_COLORS);
}

}  // namespace

// ---- packed DIBs ----

std::size_t CPdfPackedDib::Stride(LONG width, WORD bitsPerPixel) {
  // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // units, so 16 bytes. The width is widened before the multiplication, and must not be negative.
  return (static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

// Returns an empty DIB for a header it does not accept. For a bit field image, colors must point
// at the three channel masks instead of a palette. The caller must have Stride times rows readable
// bytes at bits.
CPdfPackedDib CPdfPackedDib::Copy(const BITMAPINFOHEADER& h, const RGBQUAD* colors, const void* bits) {
  CPdfPackedDib d;
  const WORD bpp = h.biBitCount;
  // The height 0x80000000 is refused because its negation does not fit a LONG, and the row count
  // below negates negative heights.
  if (bits == nullptr || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == LONG(0x80000000) || h.biPlanes != 1)
    return d;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return d;
  if (h.biCompression != kBiRgb && !(h.biCompression == kBiBitfields && (bpp == 16 || bpp == 32))) return d;
  const unsigned long long rows = static_cast<unsigned long long>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  // The pixel cap is applied before any byte size is worked out, which also bounds the allocation.
  if (static_cast<unsigned long long>(h.biWidth) * rows > kMaxPixels) return d;
  const DWORD entries = ColorEntries(h);
  if (entries != 0 && colors == nullptr) return d;
  // Three DWORD masks take 12 bytes; a palette takes 4 bytes for each entry, so 16 colours take
  // 64.
  const std::size_t extra = h.biCompression == kBiBitfields ? 12 : entries * sizeof(RGBQUAD);
  if (h.biCompression == kBiBitfields && colors == nullptr) return d;
  const std::size_t size = Stride(h.biWidth, bpp) * rows;
  BITMAPINFOHEADER copy = h;
  // The header must state the table length really stored, since readers find the rows from it. An
  // 8-bit header with 0 here is stored with 256, and a direct colour one with 0.
  copy.biClrUsed = entries;
  d = Sized(copy, extra, size);
  if (extra != 0) std::memcpy(d.bytes_.data() + sizeof copy, colors, extra);
  std::memcpy(d.bytes_.data() + d.bitsAt_, bits, size);
  return d;
}

// Keeps its own header and colours but leaves the rows in the bitmap when the bitmap agrees to
// lend them. Every other outcome falls back to a full Copy, or to an empty DIB when there is no
// info or no bits.
CPdfPackedDib CPdfPackedDib::Borrow(CApiObjBitmap* bitmap, const RGBQUAD* colors) {
  const BITMAPINFO* info = bitmap != nullptr ? bitmap->GetBitmapInfo() : nullptr;
  const void* bits = bitmap != nullptr ? bitmap->GetBits() : nullptr;
  if (info == nullptr || bits == nullptr) return {};
  // Copy's checks, made on the header and colours with one row standing in for the rows; what
  // fails them is left to Copy.
  BITMAPINFOHEADER h = info->bmiHeader;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == LONG(0x80000000)) return Copy(info->bmiHeader, colors, bits);
  const unsigned long long rows = static_cast<unsigned long long>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  if (static_cast<unsigned long long>(h.biWidth) * rows > kMaxPixels) return Copy(info->bmiHeader, colors, bits);
  const std::size_t size = Stride(h.biWidth, h.biBitCount) * static_cast<std::size_t>(rows);
  // One row is enough for Copy to check the format and lay out header and colours, without
  // duplicating the whole picture. The real height goes back in once the loan is agreed.
  h.biHeight = h.biHeight < 0 ? -1 : 1;
  CPdfPackedDib d = Copy(h, colors, bits);
  if (d.Empty()) return Copy(info->bmiHeader, colors, bits);
  try {
    auto loan = std::make_shared<Loan>();
    loan->bits = static_cast<const BYTE*>(bits);
    loan->size = size;
    // The callbacks hold the loan weakly, so they do not keep it alive once the last DIB using it
    // is gone; a late call then does nothing.
    std::weak_ptr<Loan> weak = loan;
    const bool lent = bitmap->LendBitsToKeep(
        loan.get(),
        [weak] {
          if (auto l = weak.lock()) l->TakeCopy();
        },
        [weak](std::shared_ptr<void> owner) {
          // The bitmap went and left its rows where they are, to this loan.
          if (auto l = weak.lock()) {
            l->bitmap = nullptr;
            // The rows do not move, so bits stays valid as long as this owner is held.
            l->kept = std::move(owner);
          }
        });
    if (!lent) {
      return Copy(info->bmiHeader, colors, bits);
    }
    loan->bitmap = bitmap;
    // Cuts off the sample row, leaving header and colours, and then restores the height and size
    // of the whole picture. From here the rows are reached through the loan.
    d.bytes_.resize(d.bitsAt_);
    d.Header().biHeight = info->bmiHeader.biHeight;
    d.Header().biSizeImage = static_cast<DWORD>(size);
    d.loan_ = std::move(loan);
    return d;
  } catch (const std::bad_alloc&) {
    return Copy(info->bmiHeader, colors, bits);
  }
}

// Called while the lent rows are still readable: they are copied first, and only then is bits
// turned to the copy. If memory runs out the loan ends with null bits and size 0, so no pointer
// into the bitmap is left behind.
void CPdfPackedDib::Loan::TakeCopy() {
  bitmap = nullptr;  // the bitmap ended the loan
  try {
    own.resize(size);
    std::memcpy(own.data(), bits, size);
    bits = own.data();
  } catch (const std::bad_alloc&) {
    bits = nullptr;
    size = 0;
  }
}

// Lays out header, then extra bytes for colours or masks, then size bytes of rows. All but the
// header is zero and left for the caller to fill.
CPdfPackedDib CPdfPackedDib::Sized(const BITMAPINFOHEADER& header, std::size_t extra, std::size_t size) {
  CPdfPackedDib d;
  d.bitsAt_ = sizeof(BITMAPINFOHEADER) + extra;
  d.bytes_.resize(d.bitsAt_ + size);
  BITMAPINFOHEADER h = header;
  // Only the 40-byte header is copied, so a larger biSize from a longer header form must not
  // survive; it would put the colours and rows at the wrong place.
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biSizeImage = static_cast<DWORD>(size);
  std::memcpy(d.bytes_.data(), &h, sizeof h);
  return d;
}

CPdfPackedDib CPdfPackedDib::White(LONG width, LONG height) {
  CPdfPackedDib d;
  if (width <= 0 || height <= 0 || static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) > kMaxPixels)
    return d;
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  // A negative height makes the rows run top-down, so row 0 is the top one.
  h.biHeight = -height;
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = kBiRgb;
  const std::size_t size = Stride(width, 24) * static_cast<std::size_t>(height);
  h.biSizeImage = static_cast<DWORD>(size);
  d.bitsAt_ = sizeof h;
  // The fill covers the header space too, so the header has to be written after it.
  d.bytes_.assign(d.bitsAt_ + size, 0xFF);
  std::memcpy(d.bytes_.data(), &h, sizeof h);
  return d;
}

// Turns a packed DIB into a top-down 24-bit one, with each pixel repeated scale times both ways.
// The colour table and rows must follow h directly in memory. Unreadable formats, scales outside 1
// to 64 and sides above 4096 give an empty result.
CPdfPackedDib CPdfPackedDib::Tile(const BITMAPINFOHEADER& h, LONG scale) {
  CPdfPackedDib out;
  const qv::pdl::PackedDibFormat format = qv::pdl::ReadPackedDibFormat(&h);
  if (format.layout == qv::pdl::DibLayout::Unreadable || scale < 1 || scale > 64) return out;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == LONG(0x80000000) || h.biWidth > 4096 || std::abs(h.biHeight) > 4096)
    return out;
  const WORD bpp = h.biBitCount;
  const LONG w = h.biWidth, rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const auto* colors = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(&h) + h.biSize);
  const BYTE* bits = reinterpret_cast<const BYTE*>(&h) + h.biSize + format.tableBytes;
  const std::size_t stride = Stride(w, bpp);
  // With the limits above, a side is at most 4096 * 64 = 262144, which fits a LONG; White still
  // refuses an area above the pixel cap.
  out = White(w * scale, rows * scale);
  if (out.Empty()) return out;
  const std::size_t outStride = Stride(w * scale, 24);
  for (LONG y = 0; y < rows; ++y) {
    // The output runs top-down; a bottom-up tile stores its top row last.
    const BYTE* row = bits + stride * static_cast<std::size_t>(h.biHeight < 0 ? y : rows - 1 - y);
    for (LONG x = 0; x < w; ++x) {
      BYTE rgb[3] = {0, 0, 0};
      PixelOf(format, bpp, colors, row, x, rgb);
      // At scale 3, source pixel (2,1) fills output columns 6 to 8 of rows 3 to 5.
      for (LONG sy = 0; sy < scale; ++sy) {
        BYTE* o = out.Bits() + outStride * static_cast<std::size_t>(y * scale + sy) + static_cast<std::size_t>(x * scale) * 3;
        for (LONG sx = 0; sx < scale; ++sx, o += 3) {
          // 24-bit DIB pixels are stored blue, green, red, the reverse of what PixelOf delivers.
          o[0] = rgb[2];
          o[1] = rgb[1];
          o[2] = rgb[0];
        }
      }
    }
  }
  return out;
}

// ---- entries ----

void CPdfBlitCanvas::Add(Entry entry) {
  if (entry.bounds.left >= entry.bounds.right || entry.bounds.top >= entry.bounds.bottom) return;
  // An empty clip list means unclipped, not fully hidden. An entry whose clip rectangles all miss
  // its bounds is dropped here.
  if (!entry.clip.empty()) {
    bool any = false;
    for (const RECT& c : entry.clip) any = any || Meets(c, entry.bounds);
    if (!any) return;
  }
  // An unclipped image of its whole source paints every pixel of its bounds: what lies wholly
  // under it cannot show again. Dropped, so that blits composed one over another (each one
  // an image of its area) are not all drawn again for every blit after them.
  if (entry.kind == Kind::kImage && entry.clip.empty() && CoversItself(entry)) {
    const RECT& b = entry.bounds;
    // The counters are adjusted inside the predicate, which relies on std::erase_if calling it
    // once for each entry.
    std::erase_if(entries_, [&](const Entry& e) {
      const bool under =
          e.bounds.left >= b.left && e.bounds.top >= b.top && e.bounds.right <= b.right && e.bounds.bottom <= b.bottom;
      if (under) {
        held_ -= BytesOf(e);
        if (IsLine(e)) --lines_;
      }
      return under;
    });
  }
  // Counted as they come and go: a page of text keeps thousands of runs.
  held_ += BytesOf(entry);
  if (IsLine(entry)) ++lines_;
  entries_.push_back(std::move(entry));
  // Lines have a limit of their own and are taken out of the general count. If Flatten fails the
  // entries simply stay, still drawable, and the next entry kept tries again.
  if (held_ > kEntryBytes || entries_.size() - lines_ > kMaxEntries || lines_ > kMaxLineEntries) Flatten();
}

// The extra byte for each point is its kind, as points and kinds have equal length.
std::size_t CPdfBlitCanvas::BytesOf(const Entry& e) {
  return e.image.Size() + e.paint.tile.Size() + (e.rects.size() + e.clip.size()) * sizeof(RECT) +
         e.points.size() * (sizeof(POINT) + 1) + e.pen.dashes.size() * sizeof(DWORD) +
         e.text.codes.size() * sizeof(WCHAR) + e.text.places.size() * sizeof(POINT) + sizeof(Entry);
}

// Flattened tiles are added only here. Add compares held_ alone with its limit, because tiles
// outlive a Flatten and would otherwise trigger it again and again.
std::size_t CPdfBlitCanvas::HeldBytes() const {
  std::size_t n = held_;
  for (const auto& [key, tile] : tiles_) n += tile.Size();
  return n;
}

// Repaints each tile that an entry touches and then forgets the entries. Returns false, with tiles
// and entries unchanged, if the page is empty or a tile cannot be made.
bool CPdfBlitCanvas::Flatten() {
  const RECT page = Normalised(page_);
  if (page.left >= page.right || page.top >= page.bottom) return false;
  // The tiles the entries touch on the page.
  std::map<std::uint64_t, RECT> touched;
  for (const Entry& e : entries_) {
    const RECT b{std::max(e.bounds.left, page.left), std::max(e.bounds.top, page.top), std::min(e.bounds.right, page.right),
                 std::min(e.bounds.bottom, page.bottom)};
    if (b.left >= b.right || b.top >= b.bottom) continue;
    // The far edges are exclusive, hence the - 1: bounds from 0 to kTile touch tile 0 only.
    for (LONG ty = b.top / kTile; ty <= (b.bottom - 1) / kTile; ++ty) {
      for (LONG tx = b.left / kTile; tx <= (b.right - 1) / kTile; ++tx) {
        // The key holds the tile row in the upper 32 bits and the column in the lower: row 2,
        // column 3 is 0x200000003. DrawInto looks tiles up by the same key, so the two must change
        // together.
        touched.emplace(static_cast<std::uint64_t>(ty) << 32 | static_cast<std::uint32_t>(tx),
                        RECT{tx * kTile, ty * kTile, (tx + 1) * kTile, (ty + 1) * kTile});
      }
    }
  }
  std::map<std::uint64_t, CPdfPackedDib> made;
  for (const auto& [key, area] : touched) {
    CPdfCanvasDc canvas(area);
    // DrawInto also paints the tile already stored for this area, so earlier flattened drawing is
    // carried into the new one.
    if (!canvas.Ready() || !DrawInto(canvas.Dc(), area)) return false;
    CPdfPackedDib pixels = canvas.Pixels();
    if (pixels.Empty()) return false;
    made.emplace(key, std::move(pixels));
  }
  // New tiles go in only after all of them were made, so a failure part way cannot leave some
  // tiles already holding entries that are still listed.
  for (auto& [key, tile] : made) tiles_[key] = std::move(tile);
  // Entries wholly off the page are discarded here as well, without having been drawn.
  entries_.clear();
  held_ = 0;
  lines_ = 0;
  return true;
}

// True only if the source rectangle is upright, not empty and inside the image. Otherwise part of
// the destination might stay unpainted, and Add must not drop what lies beneath. Needs an image
// that is not empty.
bool CPdfBlitCanvas::CoversItself(const Entry& e) {
  const BITMAPINFOHEADER& h = e.image.Info()->bmiHeader;
  const LONG w = h.biWidth, rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const RECT s = e.src;
  return s.left >= 0 && s.top >= 0 && s.left < s.right && s.top < s.bottom && s.right <= w && s.bottom <= rows;
}

void CPdfBlitCanvas::AddRects(const RECT* rects, size_t count, PDF_CANVAS_PAINT paint, std::vector<RECT> clip) {
  if (rects == nullptr || count == 0) return;
  Entry e{Kind::kRects, {}, {}, {}, {}, false, std::move(paint), {}, {}, std::move(clip), {}, {}};
  for (size_t k = 0; k < count; ++k) {
    const RECT r = Normalised(rects[k]);
    if (r.left >= r.right || r.top >= r.bottom) continue;
    // The first rectangle has to start the bounds; joined to the initial zeros, a lone
    // {10,10,20,20} would give bounds reaching back to 0,0.
    if (e.rects.empty()) e.bounds = r;
    e.bounds = {std::min(e.bounds.left, r.left), std::min(e.bounds.top, r.top), std::max(e.bounds.right, r.right),
                std::max(e.bounds.bottom, r.bottom)};
    e.rects.push_back(r);
  }
  if (!e.rects.empty()) Add(std::move(e));
}

void CPdfBlitCanvas::AddPath(std::vector<POINT> points, std::vector<BYTE> kinds, bool winding, PDF_CANVAS_PAINT paint,
                             std::vector<RECT> clip) {
  if (points.empty() || points.size() != kinds.size()) return;
  // Bezier control points are included. A curve stays within the hull of its control points, so
  // the box contains it, though it may be larger than needed.
  const RECT bounds = BoundsOf(points);
  Add(Entry{Kind::kPath, bounds, {}, std::move(points), std::move(kinds), winding, std::move(paint), {}, {}, std::move(clip), {}, {}});
}

void CPdfBlitCanvas::AddImage(CPdfPackedDib image, const RECT& dst, const RECT& src, std::vector<RECT> clip) {
  if (image.Empty()) return;
  // Bounds are put upright for testing, while dst keeps its direction: {50,0,10,20} has bounds
  // {10,0,50,20} but is drawn with a width of -40.
  Entry e{Kind::kImage, Normalised(dst), {}, {}, {}, false, {}, std::move(image), src, std::move(clip), {}, {}};
  e.dst = dst;
  Add(std::move(e));
}

void CPdfBlitCanvas::AddStroke(std::vector<POINT> points, std::vector<BYTE> kinds, PDF_CANVAS_PEN pen,
                               std::vector<RECT> clip) {
  if (points.empty() || points.size() != kinds.size()) return;
  // A width of 0 becomes 1, and the upper limit keeps the reach below within a LONG.
  pen.width = std::clamp<DWORD>(pen.width, 1, 65536);
  RECT bounds = BoundsOf(points);
  // A miter reaches out as far as GDI's limit of 10 half widths.
  const LONG reach = static_cast<LONG>(pen.width) * 5 + 2;
  bounds = {bounds.left - reach, bounds.top - reach, bounds.right + reach, bounds.bottom + reach};
  Entry e{Kind::kStroke, bounds, {}, std::move(points), std::move(kinds), false, {}, {}, {}, std::move(clip), {}, {}};
  e.pen = std::move(pen);
  Add(std::move(e));
}

void CPdfBlitCanvas::AddText(PDF_CANVAS_TEXT text, std::vector<RECT> clip) {
  // Codes and places are cut to the shorter of the two, so 5 codes with 3 places leave 3 of each
  // and the drawing loop can index both.
  text.places.resize(std::min(text.places.size(), text.codes.size()));
  text.codes.resize(text.places.size());
  if (text.codes.empty()) return;
  // The bounds are taken from the caller, not measured. They decide which areas draw this text,
  // and empty ones make Add drop it.
  const RECT bounds = Normalised(text.bounds);
  Entry e{Kind::kText, bounds, {}, {}, {}, false, {}, {}, {}, std::move(clip), {}, {}};
  e.text = std::move(text);
  Add(std::move(e));
}

// Leaves a finished path in the DC for StrokePath or FillPath to use up. The close flag is tested
// apart from the kind because it can be combined with any of them.
void CPdfBlitCanvas::PathInto(HDC dc, const Entry& e) {
  BeginPath(dc);
  for (size_t k = 0; k < e.points.size(); ++k) {
    const POINT& p = e.points[k];
    switch (e.kinds[k] & ~kClose) {
      case kMove: MoveToEx(dc, p.x, p.y, nullptr); break;
      case kLine: LineTo(dc, p.x, p.y); break;
      case kBezier:
        // A curve takes three points. With fewer left it is skipped.
        if (k + 2 >= e.points.size()) break;
        PolyBezierTo(dc, &e.points[k], 3);
        // Moves on to the end point, so the close flag tested below is that of the curve's last
        // point: a curve starting at index 1 looks at index 3.
        k += 2;
        break;
      default: break;
    }
    if ((e.kinds[k] & kClose) != 0) CloseFigure(dc);
  }
  EndPath(dc);
}

bool CPdfBlitCanvas::DrawInto(HDC dc, const RECT& area) const {
  if (dc == nullptr) return false;
  POINT oldOrigin{};
  // Puts the area's top left corner at 0,0 of the DC: with an area starting at 256,0, canvas point
  // 300,40 lands on 44,40.
  SetViewportOrgEx(dc, -area.left, -area.top, &oldOrigin);
  bool ok = true;
  // The tiles under the area first: they hold what earlier entries drew.
  if (!tiles_.empty() && area.left < area.right && area.top < area.bottom) {
    for (LONG ty = std::max<LONG>(area.top, 0) / kTile; ty <= (area.bottom - 1) / kTile && ty >= 0; ++ty) {
      for (LONG tx = std::max<LONG>(area.left, 0) / kTile; tx <= (area.right - 1) / kTile && tx >= 0; ++tx) {
        const auto t = tiles_.find(static_cast<std::uint64_t>(ty) << 32 | static_cast<std::uint32_t>(tx));
        if (t == tiles_.end()) continue;
        if (StretchDIBits(dc, tx * kTile, ty * kTile, kTile, kTile, 0, 0, kTile, kTile, t->second.Bits(), t->second.Info(),
                          DIB_RGB_COLORS, SRCCOPY) == 0) {
          ok = false;
        }
      }
    }
  }
  // DrawEntries stands first so that it runs even when a tile has failed.
  ok = DrawEntries(dc, area) && ok;
  SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
  return ok;
}

// Paints in the order of adding, so later entries cover earlier ones. An entry that cannot be
// drawn makes the result false, but the others are still drawn.
bool CPdfBlitCanvas::DrawEntries(HDC dc, const RECT& area) const {
  bool ok = true;
  for (const Entry& e : entries_) {
    if (!Meets(e.bounds, area)) continue;
    // Clip rectangles are device coordinates of the DC, not moved by its viewport.
    HRGN region = nullptr;
    if (!e.clip.empty()) {
      // Starts from an empty region, to which each clip rectangle is joined.
      region = CreateRectRgn(0, 0, 0, 0);
      for (const RECT& c : e.clip) {
        HRGN one = CreateRectRgn(c.left - area.left, c.top - area.top, c.right - area.left, c.bottom - area.top);
        if (one != nullptr && region != nullptr) CombineRgn(region, region, one, RGN_OR);
        if (one != nullptr) DeleteObject(one);
      }
    }
    SelectClipRgn(dc, region);
    // SelectClipRgn works on a copy of the region, so ours can go at once. A null region removes
    // the clip left by the entry before.
    if (region != nullptr) DeleteObject(region);
    if (e.kind == Kind::kImage) {
      // Signed extents: a mirrored picture comes back mirrored.
      if (StretchDIBits(dc, e.dst.left, e.dst.top, e.dst.right - e.dst.left, e.dst.bottom - e.dst.top, e.src.left,
                        e.src.top, e.src.right - e.src.left, e.src.bottom - e.src.top, e.image.Bits(), e.image.Info(),
                        DIB_RGB_COLORS, SRCCOPY) == 0) {
        ok = false;
      }
      continue;
    }
    if (e.kind == Kind::kStroke) {
      const LOGBRUSH solid{BS_SOLID, e.pen.color, 0};
      // A solid line of one pixel is GDI's own thin line, on the pixels a cosmetic pen takes.
      const bool thin = e.pen.width == 1 && e.pen.dashes.empty();
      const DWORD style = thin ? PS_COSMETIC | PS_SOLID
                               : PS_GEOMETRIC | (e.pen.dashes.empty() ? PS_SOLID : PS_USERSTYLE) |
                                     (e.pen.capsAndJoins & (PS_ENDCAP_MASK | PS_JOIN_MASK));
      const GdiObject pen(ExtCreatePen(style, e.pen.width, &solid, static_cast<DWORD>(e.pen.dashes.size()),
                                       e.pen.dashes.empty() ? nullptr : e.pen.dashes.data()));
      if (pen.Get() == nullptr) {
        ok = false;
        continue;
      }
      const HGDIOBJ oldPen = SelectObject(dc, pen.Get());
      const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      PathInto(dc, e);
      StrokePath(dc);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      continue;
    }
    if (e.kind == Kind::kText) {
      const GdiObject font(CreateFontIndirectW(&e.text.font));
      if (font.Get() == nullptr) {
        ok = false;
        continue;
      }
      const HGDIOBJ oldFont = SelectObject(dc, font.Get());
      SetTextColor(dc, e.text.color);
      SetBkMode(dc, TRANSPARENT);
      // Each place is the left end of its glyph's baseline. Characters go out one by one so that
      // each lands on its own place, whatever the font's advance widths are.
      SetTextAlign(dc, TA_BASELINE | TA_LEFT);
      const UINT options = e.text.glyphIndices ? ETO_GLYPH_INDEX : 0;
      for (size_t k = 0; k < e.text.codes.size(); ++k) {
        ExtTextOutW(dc, e.text.places[k].x, e.text.places[k].y, options, nullptr, &e.text.codes[k], 1, nullptr);
      }
      SelectObject(dc, oldFont);
      continue;
    }
    const GdiObject brush(MakeBrush(e.paint));
    if (brush.Get() == nullptr) {
      ok = false;
      continue;
    }
    if (!e.paint.tile.Empty()) {
      const LONG tw = e.paint.tile.Info()->bmiHeader.biWidth;
      const LONG th = std::abs(e.paint.tile.Info()->bmiHeader.biHeight);
      const LONG ox = tileOrigin_.x + e.paint.origin.x, oy = tileOrigin_.y + e.paint.origin.y;
      // Shifts the pattern so that it lines up across separately drawn areas. The double remainder
      // keeps the result from 0 to tw - 1, as % can be negative: with ox 3, area.left 256 and tw
      // 10, -253 % 10 is -3, which becomes 7. DC column 7 is canvas column 263, which is 3 plus 26
      // whole tiles.
      SetBrushOrgEx(dc, static_cast<int>(((ox - area.left) % tw + tw) % tw), static_cast<int>(((oy - area.top) % th + th) % th),
                    nullptr);
    }
    if (e.kind == Kind::kRects) {
      for (const RECT& r : e.rects) FillRect(dc, &r, static_cast<HBRUSH>(brush.Get()));
      continue;
    }
    const HGDIOBJ oldBrush = SelectObject(dc, brush.Get());
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // For two nested squares running the same way, WINDING fills the inner one too and ALTERNATE
    // leaves it as a hole.
    SetPolyFillMode(dc, e.winding ? WINDING : ALTERNATE);
    PathInto(dc, e);
    FillPath(dc);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
  }
  // The DC is handed back without a clip region; one selected by the caller beforehand is not
  // restored.
  SelectClipRgn(dc, nullptr);
  return ok;
}

// ---- the canvas DC ----

CPdfCanvasDc::CPdfCanvasDc(const RECT& area) : area_(area) {
  // Builds a memory DC over a white, top-down 24-bit bitmap the size of the area. An empty or
  // oversized area creates nothing.
  const LONG w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0 || static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h) > CPdfPackedDib::kMaxPixels)
    return;
  dc_ = CreateCompatibleDC(nullptr);
  if (dc_ == nullptr) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = kBiRgb;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
  if (bitmap_ == nullptr || bits_ == nullptr) {
    bits_ = nullptr;
    return;
  }
  // The previous bitmap is kept because the destructor has to select it back.
  old_ = SelectObject(dc_, bitmap_);
  std::memset(bits_, 0xFF, CPdfPackedDib::Stride(w, 24) * static_cast<std::size_t>(h));
}

CPdfCanvasDc::~CPdfCanvasDc() {
  // The order matters: the bitmap must be out of the DC before it is deleted, and the DC goes
  // last.
  if (dc_ != nullptr && old_ != nullptr) SelectObject(dc_, old_);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  if (dc_ != nullptr) DeleteDC(dc_);
}

// Takes canvas coordinates and shifts them by the area's corner, as regions are in device
// coordinates. An empty list removes the clip.
void CPdfCanvasDc::SetClip(const std::vector<RECT>& clip) {
  if (dc_ == nullptr) return;
  if (clip.empty()) {
    SelectClipRgn(dc_, nullptr);
    return;
  }
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& c : clip) {
    HRGN one = CreateRectRgn(c.left - area_.left, c.top - area_.top, c.right - area_.left, c.bottom - area_.top);
    if (one != nullptr && region != nullptr) CombineRgn(region, region, one, RGN_OR);
    if (one != nullptr) DeleteObject(one);
  }
  SelectClipRgn(dc_, region);
  if (region != nullptr) DeleteObject(region);
}

// Returns an independent copy, so it stays valid after this canvas is destroyed. The header
// repeats the format of the bitmap section, which makes the rows match byte for byte.
CPdfPackedDib CPdfCanvasDc::Pixels() const {
  const LONG w = area_.right - area_.left, h = area_.bottom - area_.top;
  if (!Ready() || w <= 0 || h <= 0) return CPdfPackedDib();
  BITMAPINFOHEADER header{};
  header.biWidth = w;
  header.biHeight = -h;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = kBiRgb;
  CPdfPackedDib d = CPdfPackedDib::Sized(header, 0, CPdfPackedDib::Stride(w, 24) * static_cast<std::size_t>(h));
  // GDI may still hold drawing calls in its batch; without the flush the memory read next could
  // lack the latest ones.
  GdiFlush();
  std::memcpy(d.Bits(), bits_, d.BitsSize());
  return d;
}
