// The vector entries of the PCL XL output object and the drawing state every entry shares:
// raster operations, paint sources, line attributes, the clip with its clip-path cache, the
// path writer and the rectangle painter.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "CApiObjects.h"
#include "CApiPrinterData.h"
#include "CPdlPclXL.h"
#include "DrawHelpers.h"
#include "ModelRecords.h"
#include "XlFarPath.h"
#include "main_private_data.h"
#include "pen_style_units.h"

namespace {

// GDI mixes R2_BLACK (1) to R2_WHITE (16) as ROP3; index 0 gives 0.
constexpr BYTE kMixToRop3[17] = {0x00, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F, 0xA0,
                                 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
// R2_NOP, which leaves the destination alone. Its table entry is 0xAA, the ROP3 that SetRop also
// treats as nothing to draw.
constexpr UINT kMixNop = 11;

constexpr BYTE kEvenOdd = 1, kNonZero = 0;
constexpr BYTE kButtCap = 0, kRoundCap = 1, kSquareCap = 2;
constexpr BYTE kMiterJoin = 0, kRoundJoin = 1, kBevelJoin = 2;

// Points of one path record above this are taken as a damaged record.
constexpr DWORD kMaxRecordPoints = 1u << 24;

// Holds a value at the nearest end of the range where a plain cast would wrap: 40000 becomes
// 32767, not -25536.
SHORT Clamp16(LONG v) { return static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767)); }
SHORT ClampRect(LONG v) { return static_cast<SHORT>(std::clamp<LONG>(v, 0, 32767)); }

// A record's points lie directly behind its header, and the next header directly behind the last
// point. A wrong cPoints would therefore send the walk into foreign memory, which is why the walks
// compare it with a limit before they step on.
const POINT* RecordPoints(const PATH_RECORD* r) { return reinterpret_cast<const POINT*>(r + 1); }
const PATH_RECORD* NextRecord(const PATH_RECORD* r) {
  return reinterpret_cast<const PATH_RECORD*>(RecordPoints(r) + r->cPoints);
}

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
LONG RoundAway(double v) { return static_cast<LONG>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

BYTE FillModeOf(DWORD options) { return (options & 1u) == 0 ? kEvenOdd : kNonZero; }

// A content hash of a clip, non-negative: equal clips name the same printer clip path.
LONG ClipIdentity(const void* data, size_t cb) {
  // This is 32-bit FNV-1a with the top bit dropped at the end. The result can't be negative, which
  // leaves -1 free for ClipToTextBox as an id that no hashed clip has.
  DWORD h = 2166136261u;
  const BYTE* b = static_cast<const BYTE*>(data);
  for (size_t i = 0; i < cb; ++i) h = (h ^ b[i]) * 16777619u;
  return static_cast<LONG>(h & 0x7FFFFFFF);
}

// Adds up headers and points through the record flagged as last. A null path gives 0, a damaged
// record ends the sum before itself, and the record limit stops a chain that has no last flag.
size_t PathBytes(const PATH_RECORD* r) {
  size_t cb = 0;
  for (DWORD n = 0; r != nullptr && n < 1000000; ++n) {
    if (r->cPoints > kMaxRecordPoints) return cb;
    cb += sizeof(PATH_RECORD) + r->cPoints * sizeof(POINT);
    if ((r->flags & PATH_RECORD_LAST) != 0) break;
    r = NextRecord(r);
  }
  return cb;
}

}  // namespace

// ---- raster operations and colours ----

int CPdlPclXL::SetRop(DWORD rop) {
  // The ROP3 code sits in bits 16 to 23 of a GDI raster operation: SRCCOPY, 0x00CC0020, gives
  // 0xCC.
  const BYTE rop3 = static_cast<BYTE>((rop >> 16) & 0xFF);
  if (rop3 == 0xAA) return 0;
  m_pPrinter->SetROP(rop3);
  return 1;
}

// Uses the low byte of the mix. The answer false means that drawing would change nothing, and the
// callers then skip their painting. Mix 13, R2_COPYPEN, sends 0xF0; a value above 16 sends 0.
bool CPdlPclXL::SetRopFromMix(UINT mix) {
  mix &= 0xFF;
  if (mix == kMixNop) return false;
  m_pPrinter->SetROP(mix <= 16 ? kMixToRop3[mix] : 0);
  return true;
}

void CPdlPclXL::SetColorSpace(BYTE space) { m_pPrinter->SetColorSpace(space); }

// Contrast stretches the distance from the middle grey 128, then brightness shifts the result.
// Contrast 100 gives a factor of 0.25 + 0.75 + 1 = 2, so 160 becomes 192; brightness 20 then adds
// 25.5, and 217.5 is cut to 217. Both steps clamp to 0 to 255, so the final cast to a byte can't
// overflow.
BYTE CPdlPclXL::AdjustGrey(int grey) const {
  float v = static_cast<float>(grey);
  if (m_nContrast != 0) {
    const float c = static_cast<float>(m_nContrast);
    const float factor = 0.000025f * c * c + 0.0075f * c + 1.0f;
    v = (v - 128.0f) * factor + 128.0f;
    v = std::trunc(std::clamp(v, 0.0f, 255.0f));
  }
  if (m_nBrightness != 0) {
    v = v + static_cast<float>(m_nBrightness) * 0.005f * 255.0f;
    v = std::trunc(std::clamp(v, 0.0f, 255.0f));
  }
  return static_cast<BYTE>(v);
}

void CPdlPclXL::SetSolidColor(bool forPen, COLORREF color) {
  const BYTE r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  if (m_nColorMode == 1) {
    SetColorSpace(1);
    // The weights add up to 16, so the shift by 4 divides by their sum: white stays 255 and pure
    // green becomes 2295 >> 4 = 143.
    const BYTE grey = AdjustGrey((5 * r + 9 * g + 2 * b) >> 4);
    if (forPen) {
      m_pPrinter->SetPenGray(grey);
    } else {
      m_pPrinter->SetBrushGray(grey);
    }
    return;
  }
  SetColorSpace(2);
  // While colour is being counted, the first colour with unequal components marks the page; greys
  // sent as RGB don't.
  if (m_bCountColor != 0 && m_bPageUsedColor == 0 && (r != g || g != b)) m_bPageUsedColor = 1;
  if (forPen) {
    m_pPrinter->SetPenRGB(r, g, b);
  } else {
    m_pPrinter->SetBrushRGB(r, g, b);
  }
}

// The brush's hatch as an 8 x 8 one-bit pattern (lines index 0). A brush made into its pattern
// before keeps it: it is not made again, and is used as it is.
const void* CPdlPclXL::HatchPattern(CApiObjBrush* pBrush) {
  const bool made = pBrush->HatchToPattern(8, 8, false, 1, 1);
  const void* dib = pBrush->GetPatternDib();
  return made || dib != nullptr ? dib : nullptr;
}

void CPdlPclXL::SendBrushSource(bool forPen, CApiObjBrush* pBrush) {
  if (pBrush == nullptr) return;
  LOGBRUSH* lb = pBrush->GetLogBrush();
  if (lb == nullptr) return;
  switch (lb->lbStyle) {
    case BS_SOLID:
      SetSolidColor(forPen, lb->lbColor);
      break;
    case BS_HATCHED: {
      // Making the pattern turns the log brush into a pattern brush: the style is read first.
      const WORD key = static_cast<WORD>(0xC000 + (lb->lbHatch & 0xFFFF));
      // The key comes from the hatch number, so the same hatch gets the same key again: hatch 2
      // has 0xC002.
      if (const void* dib = HatchPattern(pBrush)) SendDIBPattern(forPen, key, pBrush, dib, true);
      break;
    }
    case BS_DIBPATTERNPT: {
      // The brush takes the current number and the counter moves on, going back to 0 after 0xFEF9.
      // For this brush style lbHatch holds the address of the packed DIB.
      const WORD key = m_wDibPatternId;
      m_wDibPatternId = m_wDibPatternId >= 0xFEF9 ? 0 : static_cast<WORD>(m_wDibPatternId + 1);
      const void* dib = reinterpret_cast<const void*>(lb->lbHatch);
      SendDIBPattern(forPen, key, pBrush, dib, PatternTableIsColorRef(pBrush, dib));
      break;
    }
    // Other styles send nothing, so the paint source set before stays in force.
    default:
      break;
  }
}

void CPdlPclXL::SelectPen(CApiObjPen* pPen) {
  if (pPen == nullptr) return;
  // A pen with a pattern brush (one whose colour is not in the palette has one) paints with it.
  if (CApiObjBrush* pattern = pPen->CreatePatternBrush()) {
    SendBrushSource(true, pattern);
    return;
  }
  SetSolidColor(true, pPen->GetColor());
}

// ---- line attributes ----

void CPdlPclXL::SetLineCapFromStyle(DWORD style) {
  // GDI's end cap bits: 0 is round, 0x100 square, 0x200 flat, and flat goes out as a butt cap.
  // SetLineJoinFromStyle reads its bits the same way, with 0x1000 for bevel and 0x2000 for miter.
  const DWORD cap = style & 0xF00;
  m_pPrinter->SetLineCap(cap == 0 ? kRoundCap : cap == 0x100 ? kSquareCap : kButtCap);
}

void CPdlPclXL::SetLineJoinFromStyle(DWORD style) {
  const DWORD join = style & 0xF000;
  m_pPrinter->SetLineJoin(join == 0 ? kRoundJoin : join == 0x1000 ? kBevelJoin : kMiterJoin);
}

void CPdlPclXL::SetMiterLimit(FLOAT limit) {
  // An infinite limit or a NaN is replaced by 0 before the clamp, because converting a NaN to an
  // integer is undefined. Fractions are cut: 10.7 goes out as 10.
  const double v = std::isfinite(limit) ? std::clamp<double>(limit, 0, 65535) : 0;
  m_pPrinter->SetMiterLimit(static_cast<WORD>(v));
}

void CPdlPclXL::SetPenWidth(DWORD width) {
  // A width above 65530 is sent as 0, not as its low 16 bits, which could be any width.
  m_pPrinter->SetPenWidth(width > 65530 ? 0 : static_cast<WORD>(width));
}

void CPdlPclXL::SetLineDashFromPen(CApiObjPen* pPen) {
  if (pPen == nullptr) return;
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  const DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
  // One unit is a fortieth of an inch in dots: 15 at 600 dpi, so the dash style below becomes 60
  // on and 30 off.
  const float u = static_cast<float>(dm != nullptr ? dm->dmPrintQuality : 600) / 40.0f;
  // Thin pens are widened so that they stay visible at the printer's resolution, and a thin
  // geometric pen's short dashes lengthened. A cosmetic pen's dashes are style units, turned
  // into dots here (a pen with a handle has had that done).
  const auto* res = pd != nullptr ? reinterpret_cast<const MD_RESOLUTION*>(pd->GetCurrentResolution()) : nullptr;
  // At 600 dpi widths 1 and 2 count as thin (299 and 598 are below 600) and width 3 does not
  // (897). Without a resolution record no pen is thin.
  const bool thin = res != nullptr && res->Resolution[0] > 299u * pPen->GetWidth();
  if (!pPen->HasHandle()) {
    if ((pPen->GetStyle() & 0x10000) != 0) {
      const DWORD* d = pPen->GetDashes();
      bool shortDash = false;
      // One dash of 1 to 5 is enough to have the pen's dashes scaled. A zero length doesn't count,
      // and the loop doesn't run for a pen that isn't thin.
      for (DWORD i = 0; thin && d != nullptr && i < pPen->GetDashCount(); ++i) shortDash = shortDash || (d[i] >= 1 && d[i] <= 5);
      if (shortDash) pPen->ScaleDashes(2.4f);
    } else {
      // The resolution record comes first, then the DEVMODE, then 600. dmPrintQuality must be
      // positive to serve as dpi, since GDI uses negative values there for quality levels.
      const DWORD xdpi = res != nullptr && res->Resolution[0] != 0 ? res->Resolution[0]
                         : dm != nullptr && dm->dmPrintQuality > 0 ? static_cast<DWORD>(dm->dmPrintQuality)
                                                                   : 600;
      qv::CosmeticDashesToPixels(pPen, xdpi, thin);
    }
  }
  WORD dashes[32];
  WORD count = 0;
  // Fractions are cut: at 300 dpi the unit is 7.5, so a dot goes out as 7 and a gap of two units
  // as 15.
  auto put = [&](float v) { dashes[count++] = static_cast<WORD>(static_cast<LONG>(v)); };
  switch (pPen->GetStyle() & 0xF) {
    case 1: put(4 * u), put(2 * u); break;
    case 2: put(u), put(2 * u); break;
    case 3: put(4 * u), put(2 * u), put(u), put(2 * u); break;
    case 4: put(4 * u), put(2 * u), put(u), put(2 * u), put(u), put(2 * u); break;
    case 7: {
      const DWORD* lengths = pPen->GetDashes();
      // The array above holds 32 lengths, so a longer user style is cut off there. The standard
      // styles need six at most.
      const DWORD n = std::min<DWORD>(pPen->GetDashCount(), 32);
      for (DWORD i = 0; lengths != nullptr && i < n; ++i) {
        // A length past the 16 bits the printer takes (a dash longer than any page) is held at
        // the longest it takes; cut to its low bits it would be any length at all.
        const WORD v = static_cast<WORD>(std::min<DWORD>(lengths[i], 0xFFFF));
        // A zero length is raised to one dot.
        dashes[count++] = v == 0 ? 1 : v;
      }
      break;
    }
    default: break;
  }
  // Sent for solid pens too: a count of 0 replaces the dashes an earlier pen left behind.
  m_pPrinter->SetLineDash(count, dashes, 0);
}

// ---- clipping ----

bool CPdlPclXL::ClampRectToPrintableArea(RECT* pRect) {
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  const DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
  const MAIN_PRIVATE_DATA* m = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  const BYTE* record = pd != nullptr ? pd->GetDestMediaSize() : nullptr;
  // With any of these missing the rectangle stays as it was and the answer is false.
  if (dm == nullptr || m == nullptr || record == nullptr || pRect == nullptr) return false;
  MD_MEDIA_SIZE media;
  // Copied out because the record arrives as bytes, with no promise of alignment for the
  // structure.
  std::memcpy(&media, record, sizeof media);
  // The extents are doubled at 1200 dpi: a width of 4800 becomes 9600.
  const int k = dm->dmPrintQuality == 1200 ? 2 : 1;
  const bool layoutBit = (m->layoutFlags & 8u) != 0;
  // A page turned onto the sheet keeps its own orientation in the DEVMODE: the page transform
  // says so, not the page order's flags.
  const PAGE_TRANSFORM* t = m_pJob->GetPageTransform();
  const bool replayBit = t != nullptr && (t->fl & PAGE_TRANSFORM_TURN) != 0;
  bool turned = false;
  // Picks which printable extent applies. A landscape page alone on its sheet takes the landscape
  // one; with several pages per sheet it does so when the two bits agree. A portrait page takes it
  // just when several pages share the sheet and the bits differ.
  if (dm->dmOrientation == 2) {
    turned = m->pagesPerSheet <= 1 || layoutBit == replayBit;
  } else if (dm->dmOrientation == 1 && m->pagesPerSheet > 1) {
    turned = layoutBit != replayBit;
  }
  const WORD* ext = turned ? media.PrintableLand : media.PrintablePort;
  const LONG cx = static_cast<LONG>(ext[0]) * k, cy = static_cast<LONG>(ext[1]) * k;
  // Both edges are held between 0 and the extent: with a width of 4800, -20 to 5000 becomes 0 to
  // 4800. A rectangle wholly outside collapses to an empty one at the edge.
  pRect->left = std::max<LONG>(std::min(pRect->left, cx), 0);
  pRect->right = std::max<LONG>(std::min(pRect->right, cx), 0);
  pRect->top = std::max<LONG>(std::min(pRect->top, cy), 0);
  pRect->bottom = std::max<LONG>(std::min(pRect->bottom, cy), 0);
  return true;
}

namespace {

// The rectangle list of a region, or null.
const RECT* RegionRects(CApiObjRegion* clip, DWORD* count) {
  RGNDATA* data = clip->GetRectList();
  // Type 1 is RDH_RECTANGLES. On null the count is left unset, so callers must test the pointer
  // first.
  if (data == nullptr || data->rdh.iType != 1) return nullptr;
  *count = data->rdh.nCount;
  return reinterpret_cast<const RECT*>(data->Buffer);
}

}  // namespace

// Chooses the simplest form that can express the clip: the page for null, then a path, one
// rectangle, or a path built from the region's rectangles. An empty answer from the region sends
// nothing and leaves the clip in force.
void CPdlPclXL::SetClip(CApiObjRegion* pClip, BYTE clipRegion) {
  if (pClip == nullptr) {
    m_pPrinter->SetClipToPage();
    return;
  }
  if (pClip->IsPath() && pClip->GetPathData() != nullptr) {
    SetClipPathOf(pClip, clipRegion);
    return;
  }
  if (pClip->IsRectangle()) {
    RECT* r = pClip->GetRectangle();
    if (r == nullptr) return;
    ClampRectToPrintableArea(r);
    m_pPrinter->SetClipRectangle(clipRegion, Clamp16(r->left), Clamp16(r->top), Clamp16(r->right),
                                 Clamp16(r->bottom));
    return;
  }
  DWORD count = 0;
  const RECT* rects = RegionRects(pClip, &count);
  if (rects == nullptr) return;
  const LONG id = ClipIdentity(rects, count * sizeof(RECT));
  // The answer 2 is taken to mean that this clip is in force already, which saves sending a long
  // rectangle list again.
  if (m_pPrinter->IsClipPathCurrent(id) == 2) return;
  m_pPrinter->NewPath();
  for (DWORD i = 0; i < count; ++i) {
    m_pPrinter->RectanglePath(Clamp16(rects[i].left), Clamp16(rects[i].top), Clamp16(rects[i].right),
                              Clamp16(rects[i].bottom));
  }
  m_pPrinter->SetClipReplace(id, clipRegion);
  // The clip cache describes the last clip sent as a path by SetClipPathOf. Another clip has
  // replaced that one, so a later match against the cache would wrongly skip sending it.
  m_nClipCacheCount = 0;
}

void CPdlPclXL::SetClipPathOf(CApiObjRegion* pClip, BYTE clipRegion) {
  // The points must be in device units before they are hashed, compared and sent.
  pClip->PathFixedToDevice();
  const PATH_RECORD* path = pClip->GetPathData();
  if (path == nullptr) return;
  // Every drawing call under a clip brings its path again: the identity of a path equal to
  // the last one is taken from it, so a long path is hashed once, not once per call.
  const size_t cb = PathBytes(path);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(path);
  LONG id = m_lastClipPathId;
  // Size is compared before content, so memcmp reads no more than the stored copy holds. A path of
  // no bytes is hashed afresh.
  if (cb == 0 || cb != m_lastClipPath.size() || std::memcmp(m_lastClipPath.data(), bytes, cb) != 0) {
    id = ClipIdentity(path, cb);
    ++m_nClipIdentities;
    m_lastClipPath.assign(bytes, bytes + cb);
    m_lastClipPathId = id;
  }
  if (m_pPrinter->IsClipPathCurrent(id) == 2) return;
  // Once the printer's clip is no longer a path, the remembered records say nothing about it.
  if (!m_pPrinter->IsPathClipActive()) m_nClipCacheCount = 0;
  // Compare with, then remember, the path last sent.
  bool equal = m_nClipCacheCount > 0;
  DWORD n = 0;
  const PATH_RECORD* r = path;
  for (;; ++n) {
    // The comparison stops at a damaged record before its points are read.
    if (r->cPoints > kMaxRecordPoints) {
      equal = false;
      break;
    }
    if (equal && (n >= m_nClipCacheCount || m_clipCache[n].flags != r->flags ||
                  m_clipCache[n].points.size() != r->cPoints ||
                  std::memcmp(m_clipCache[n].points.data(), RecordPoints(r), r->cPoints * sizeof(POINT)) != 0)) {
      equal = false;
    }
    if ((r->flags & PATH_RECORD_LAST) != 0 || n + 1 >= XL_CLIP_CACHE_RECORDS) break;
    r = NextRecord(r);
  }
  // The record counts must agree too: a path that ends after two records is not equal to a cached
  // one of three, even if those two match.
  if (equal && n + 1 == m_nClipCacheCount) return;
  // The cache is emptied before it is rebuilt. A path with too many records or points leaves it
  // empty, so the next call can't match against part of a path.
  m_nClipCacheCount = 0;
  r = path;
  bool fits = true;
  std::vector<XlClipRecord> cache;
  for (DWORD i = 0;; ++i) {
    if (i >= XL_CLIP_CACHE_RECORDS || r->cPoints > XL_CLIP_CACHE_POINTS) {
      fits = false;
      break;
    }
    XlClipRecord rec;
    rec.flags = r->flags;
    rec.points.assign(RecordPoints(r), RecordPoints(r) + r->cPoints);
    cache.push_back(std::move(rec));
    if ((r->flags & PATH_RECORD_LAST) != 0) break;
    r = NextRecord(r);
  }
  if (fits) {
    m_clipCache = std::move(cache);
    m_nClipCacheCount = static_cast<DWORD>(m_clipCache.size());
  }
  m_pPrinter->NewPath();
  // The clip is replaced only when the path was written whole; a path that WritePath refuses
  // leaves the clip as it was.
  if (WritePath(path)) m_pPrinter->SetClipReplace(id, clipRegion);
}

void CPdlPclXL::SetClipForArea(CApiObjRegion* pClip, BYTE clipRegion, LONG x, LONG y, LONG width, LONG height) {
  // A negative size gives no area to compare the clip with, so the general SetClip decides.
  if (width < 0 || height < 0) {
    SetClip(pClip, clipRegion);
    return;
  }
  if (pClip == nullptr) {
    m_pPrinter->SetClipToPage();
    return;
  }
  if (pClip->IsPath() && pClip->GetPathData() != nullptr) {
    SetClipPathOf(pClip, clipRegion);
    return;
  }
  if (pClip->IsRectangle()) {
    const RECT* r = pClip->GetRectangle();
    if (r == nullptr) return;
    if (r->left >= x && r->top >= y && r->right <= x + width && r->bottom <= y + height) {
      m_pPrinter->SetClipToPage();
    } else {
      m_pPrinter->SetClipRectangle(clipRegion, Clamp16(r->left), Clamp16(r->top), Clamp16(r->right),
                                   Clamp16(r->bottom));
    }
    return;
  }
  SetClip(pClip, clipRegion);
}

// ---- paths ----

void CPdlPclXL::ArcEndPoints(const POINT box[2], const POINT rays[2], SHORT out[4]) {
  // Moves the two ray points onto the ellipse inside the box. The longer axis is scaled down so
  // that the ellipse becomes a circle, the ray's angle picks a point on it, and that point is
  // scaled back. For a box from 0,0 to 200,100 the x scale is 0.5, the radius 50 and the centre
  // 50,50; a ray through 200,50 meets the circle at 100,50 and comes back as 200,50.
  const double x0 = box[0].x, y0 = box[0].y, x1 = box[1].x, y1 = box[1].y;
  const double w = x1 - x0, h = y1 - y0;
  if (w == 0 || h == 0) {
    // A flat box has no ellipse to move the rays onto: they go as given.
    for (int i = 0; i < 2; ++i) out[2 * i] = Clamp16(rays[i].x), out[2 * i + 1] = Clamp16(rays[i].y);
    return;
  }
  double xs = 1, ys = 1, xBack = 1, yBack = 1;
  if (w < h) {
    ys = w / h, yBack = h / w;
  } else if (w > h) {
    xs = h / w, xBack = w / h;
  }
  const double radius = static_cast<WORD>(static_cast<LONG>(std::fabs(xs * w / 2)));
  const double cx = RoundAway(xs * ((box[0].x + box[1].x) / 2));
  const double cy = RoundAway(ys * ((box[0].y + box[1].y) / 2));
  for (int i = 0; i < 2; ++i) {
    const double dx = xs * rays[i].x - cx, dy = ys * rays[i].y - cy;
    const double a = VectorAngle(dx, dy) * 3.14159265358979323846 / 180.0;
    const double px = cx + radius * std::cos(a);
    // When dy is not negative the absolute value keeps the point at or beyond the centre in y,
    // whatever sign the sine has.
    const double py = dy < 0 ? cy - radius * std::sin(a) : cy + std::fabs(radius * std::sin(a));
    // Rounded on the circle first and once more after scaling back, so with a factor of 2 the
    // results move in steps of two.
    out[2 * i] = Clamp16(RoundAway(RoundAway(px) * xBack));
    out[2 * i + 1] = Clamp16(RoundAway(RoundAway(py) * yBack));
  }
}

// A styled pen's closed figure is sent open, its closing side drawn as a line back to its start:
// GDI dashes a closed figure from its start to its end and caps the dashes at both, where a
// printer joins the last dash to the first across a closed figure's start (a rectangle four
// dots high stroked with a wide dashed pen printed a round join where GDI prints the first
// dash's square cap). A figure with a solid pen or a fill keeps its closure.
bool CPdlPclXL::WritePath(const PATH_RECORD* r, bool dashedStroke) {
  if (r == nullptr) return false;
  // Points beyond 16 bits can't just be clamped, as that would change the slope of their lines;
  // such a path is cut to range by WriteFarPath instead.
  if (HasFarLines(r)) return WriteFarPath(r, dashedStroke);
  std::vector<SHORT> xy;
  SHORT startX = 0, startY = 0;
  bool lines = true;  // the figure is lines and Béziers, which can be closed by a line
  for (DWORD n = 0;; ++n) {
    if (r->cPoints > kMaxRecordPoints) return false;
    const POINT* pt = RecordPoints(r);
    DWORD first = 0;
    if ((r->flags & PATH_RECORD_BEGIN_FIGURE) != 0 && r->cPoints > 0) {
      // Remembered so that a dashed figure can be closed with a line to this point.
      startX = Clamp16(pt[0].x);
      startY = Clamp16(pt[0].y);
      lines = true;
      m_pPrinter->SetCursor(startX, startY);
      // The first point became the cursor, so the code below starts at the second.
      first = 1;
    }
    if ((r->flags & (8u | 0x8000u | 0x2000u | 0x4000u)) != 0) lines = false;
    const DWORD rest = r->cPoints - first;
    if ((r->flags & PATH_RECORD_BEZIER) != 0) {
      // A curve takes three points, two controls and an end: a record of 7 points that begins a
      // figure is its start and two curves. A remainder makes the record's curves be left out,
      // while the path goes on.
      if (rest % 3 == 0) {
        for (DWORD i = first; i + 2 < r->cPoints; i += 3) {
          m_pPrinter->BezierPath(Clamp16(pt[i].x), Clamp16(pt[i].y), Clamp16(pt[i + 1].x), Clamp16(pt[i + 1].y),
                                 Clamp16(pt[i + 2].x), Clamp16(pt[i + 2].y));
        }
      }
    } else if ((r->flags & 8u) != 0) {
      if (r->cPoints != 2) return false;
      m_pPrinter->EllipsePath(Clamp16(pt[0].x), Clamp16(pt[0].y), Clamp16(pt[1].x), Clamp16(pt[1].y));
    } else if ((r->flags & (0x8000u | 0x2000u | 0x4000u)) != 0) {
      // Two corners of the box, two ray points and a fifth point that is not used.
      if (r->cPoints != 5) return false;
      SHORT ends[4];
      ArcEndPoints(pt, pt + 2, ends);
      const SHORT bx0 = Clamp16(pt[0].x), by0 = Clamp16(pt[0].y), bx1 = Clamp16(pt[1].x), by1 = Clamp16(pt[1].y);
      if ((r->flags & 0x8000u) != 0) {
        m_pPrinter->PiePath(bx0, by0, bx1, by1, ends[0], ends[1], ends[2], ends[3]);
      } else if ((r->flags & 0x2000u) != 0) {
        m_pPrinter->ArcPath(bx0, by0, bx1, by1, ends[0], ends[1], ends[2], ends[3]);
      } else {
        m_pPrinter->ChordPath(bx0, by0, bx1, by1, ends[0], ends[1], ends[2], ends[3]);
      }
    } else {
      // A line record must add a point: one that holds nothing but the figure's start fails the
      // whole path.
      if (rest == 0) return false;
      xy.clear();
      for (DWORD i = first; i < r->cPoints; ++i) xy.push_back(Clamp16(pt[i].x)), xy.push_back(Clamp16(pt[i].y));
      // Long runs are split: 20000 points go as 8192, 8192 and 3616. The offset is doubled because
      // each point takes two values.
      for (size_t at = 0; at < rest; at += 8192) {
        const WORD count = static_cast<WORD>(std::min<size_t>(8192, rest - at));
        m_pPrinter->LinePath(count, xy.data() + 2 * at);
      }
    }
    if ((r->flags & PATH_RECORD_CLOSE_FIGURE) != 0) {
      if (dashedStroke && lines) {
        const SHORT back[2] = {startX, startY};
        m_pPrinter->LinePath(1, back);
      } else {
        m_pPrinter->CloseSubPath();
      }
    }
    if ((r->flags & PATH_RECORD_LAST) != 0) return true;
    r = NextRecord(r);
  }
}

namespace {
constexpr DWORD kCurveFlags = 8u | 0x8000u | 0x2000u | 0x4000u;  // ellipses, pies, arcs and chords
}  // namespace

// A path with a point past 16 bits: a line's or a Bézier's, or a corner or ray of an
// ellipse's, arc's, pie's or chord's box.
bool CPdlPclXL::HasFarLines(const PATH_RECORD* r) {
  // The walk goes on to the last record even after a far point is found. That is what lets
  // WriteFarPath follow the chain without a limit of its own: a damaged record anywhere gives
  // false here, and WritePath then deals with it.
  bool far = false;
  for (;;) {
    if (r->cPoints > kMaxRecordPoints) return false;
    const POINT* pt = RecordPoints(r);
    // A shape record's fifth point is not read.
    const DWORD read = (r->flags & kCurveFlags) != 0 ? std::min<DWORD>(r->cPoints, 4) : r->cPoints;
    for (DWORD i = 0; i < read && !far; ++i) far = qv::xl::IsFar(pt[i]);
    if ((r->flags & PATH_RECORD_LAST) != 0) return far;
    r = NextRecord(r);
  }
}

// Each figure is cut to the points a stream can carry (Béziers, ellipses, arcs, pies and chords
// as lines), with the closing side and the dashed line's course as WritePath gives them. A shape
// record is a figure of its own, as the printer draws it; after an arc the path goes on from its
// end.
bool CPdlPclXL::WriteFarPath(const PATH_RECORD* r, bool dashedStroke) {
  using qv::xl::FarPoint;
  std::vector<FarPoint> figure;
  FarPoint start{0, 0};
  // Sends the collected figure, cut to range, and empties the collection. An empty collection
  // sends nothing, so it can be called before a new figure without knowing whether one is open.
  auto flush = [&](bool close) {
    if (figure.empty()) return;
    std::vector<POINT> pts = qv::xl::CutToRange(figure, dashedStroke);
    figure.clear();
    // The side back to the start is the closure's own.
    if (close && pts.size() > 2 && pts.back().x == pts[0].x && pts.back().y == pts[0].y) pts.pop_back();
    m_pPrinter->SetCursor(static_cast<SHORT>(pts[0].x), static_cast<SHORT>(pts[0].y));
    std::vector<SHORT> xy;
    xy.reserve(2 * pts.size());
    for (size_t i = 1; i < pts.size(); ++i) xy.push_back(static_cast<SHORT>(pts[i].x)), xy.push_back(static_cast<SHORT>(pts[i].y));
    // A figure of a single point sets the cursor and sends no line.
    for (size_t at = 0; at + 1 < pts.size(); at += 8192) {
      m_pPrinter->LinePath(static_cast<WORD>(std::min<size_t>(8192, pts.size() - 1 - at)), xy.data() + 2 * at);
    }
    if (close) m_pPrinter->CloseSubPath();
  };
  for (;;) {
    const POINT* pt = RecordPoints(r);
    DWORD first = 0;
    bool closedShape = false;  // an ellipse, pie or chord: closed already
    if ((r->flags & PATH_RECORD_BEGIN_FIGURE) != 0 && r->cPoints > 0) {
      // A new figure ends the one before it, which is sent open.
      flush(false);
      start = FarPoint{static_cast<double>(pt[0].x), static_cast<double>(pt[0].y)};
      figure.push_back(start);
      first = 1;
    }
    const DWORD rest = r->cPoints - first;
    if ((r->flags & kCurveFlags) != 0) {
      using qv::xl::Curve;
      const bool ellipse = (r->flags & 8u) != 0;
      if (r->cPoints != (ellipse ? 2u : 5u)) {
        flush(false);
        return false;
      }
      // The figure the record begins is the shape alone.
      if (first == 1 && figure.size() == 1) figure.clear();
      // Points gathered before the shape belong to another figure and go out first, open.
      flush(false);
      const Curve kind = ellipse ? Curve::kEllipse
                         : (r->flags & 0x8000u) != 0 ? Curve::kPie
                         : (r->flags & 0x2000u) != 0 ? Curve::kArc
                                                     : Curve::kChord;
      auto at = [&](DWORD i) { return FarPoint{double(pt[i].x), double(pt[i].y)}; };
      // An ellipse has no rays in its record, so its two corners stand in for them; reading points
      // 2 and 3 would run past its end.
      qv::xl::CurvePoints(kind, at(0), at(1), ellipse ? at(0) : at(2), ellipse ? at(1) : at(3), &figure);
      // The curve's first point becomes the start, so that a closure on this record returns to it.
      start = figure.front();
      // An arc stays in the collection so that the lines of the next record continue from its end;
      // the closed shapes are sent at once.
      if (kind != Curve::kArc) {
        flush(!dashedStroke);
        closedShape = true;
      }
    } else if ((r->flags & PATH_RECORD_BEZIER) != 0) {
      // After a flush the collection is empty, so a record that doesn't begin a figure continues
      // from the last start.
      if (figure.empty()) figure.push_back(start);
      if (rest % 3 == 0) {
        for (DWORD i = first; i + 2 < r->cPoints; i += 3) {
          // Taken as a copy: the call appends to the same vector, and a reference to its last
          // element would dangle when the vector grows.
          const FarPoint from = figure.back();
          qv::xl::FlattenBezier(from, {double(pt[i].x), double(pt[i].y)}, {double(pt[i + 1].x), double(pt[i + 1].y)},
                                {double(pt[i + 2].x), double(pt[i + 2].y)}, &figure);
        }
      }
    } else {
      if (rest == 0) {
        flush(false);
        return false;
      }
      if (figure.empty()) figure.push_back(start);
      for (DWORD i = first; i < r->cPoints; ++i) figure.push_back({double(pt[i].x), double(pt[i].y)});
    }
    if ((r->flags & PATH_RECORD_CLOSE_FIGURE) != 0 && !closedShape) {
      // Closed by a side back to the start, cut with the rest; a fill closes it as well.
      figure.push_back(start);
      // A dashed figure goes out with the closing side as a plain line and no closure, as in
      // WritePath.
      flush(!dashedStroke);
    }
    if ((r->flags & PATH_RECORD_LAST) != 0) {
      flush(false);
      return true;
    }
    r = NextRecord(r);
  }
}

bool CPdlPclXL::SendPath(CApiObjPath* pPath, bool dashedStroke) {
  if (pPath == nullptr) return false;
  pPath->FixedToDevice();
  return WritePath(pPath->GetData(), dashedStroke);
}

namespace {
// A pen whose line is dashed or dotted (a standard style or the user's), not solid.
bool Styled(CApiObjPen* pen) {
  if (pen == nullptr) return false;
  const DWORD style = pen->GetStyle() & 0xF;
  // The same styles for which SetLineDashFromPen has a dash list; style 7 is the user's own.
  return (style >= 1 && style <= 4) || style == 7;
}
}  // namespace

void CPdlPclXL::WritePolyline(const POINT* pPoints, LONG count) {
  if (pPoints == nullptr || count <= 0) return;
  // A line with a far point is cut and handed to this method again. The cut points lie within 16
  // bits, so the second call takes the plain way below.
  if (count > 1 && std::any_of(pPoints, pPoints + count, qv::xl::IsFar)) {
    std::vector<qv::xl::FarPoint> line;
    line.reserve(static_cast<size_t>(count));
    for (LONG i = 0; i < count; ++i) line.push_back({double(pPoints[i].x), double(pPoints[i].y)});
    const std::vector<POINT> cut = qv::xl::CutToRange(line, false);
    WritePolyline(cut.data(), static_cast<LONG>(cut.size()));
    return;
  }
  m_pPrinter->SetCursor(Clamp16(pPoints[0].x), Clamp16(pPoints[0].y));
  // One point just places the cursor; there is no line to send.
  if (count == 1) return;
  std::vector<SHORT> xy;
  xy.reserve(2 * static_cast<size_t>(count - 1));
  for (LONG i = 1; i < count; ++i) xy.push_back(Clamp16(pPoints[i].x)), xy.push_back(Clamp16(pPoints[i].y));
  for (LONG at = 0; at < count - 1; at += 8192) {
    m_pPrinter->LinePath(static_cast<WORD>(std::min<LONG>(8192, count - 1 - at)), xy.data() + 2 * at);
  }
}

void CPdlPclXL::PaintRectangles(const RECT* pRects, LONG count) {
  for (LONG i = 0; pRects != nullptr && i < count; ++i) {
    RECT r = pRects[i];
    // An empty or inverted side is widened to one dot, so the rectangle still prints: 5,9,5,9
    // becomes 5,9,6,10. SendImageScanLine counts on this for its runs, whose top and bottom are
    // equal.
    if (r.bottom <= r.top) r.bottom = r.top + 1;
    if (r.right <= r.left) r.right = r.left + 1;
    m_pPrinter->Rectangle(ClampRect(r.left), ClampRect(r.top), ClampRect(r.right), ClampRect(r.bottom));
  }
}

// ---- entries ----

int CPdlPclXL::EmitLineTo(int, DRAW_LINETO* p) {
  if (p == nullptr) return 0;
  Drawn();
  m_pPrinter->NewPath();
  // A mix that changes nothing ends the entry before pen, clip or line is sent.
  if (!SetRopFromMix(p->uMix)) return 0;
  SelectBrushAsPen(p->pBrush);
  m_pPrinter->SetBrushNull();
  m_pPrinter->SetLineCap(kButtCap);
  m_pPrinter->SetLineJoin(kMiterJoin);
  m_pPrinter->SetPenWidth(1);
  SetClip(p->pClip, 0);
  m_pPrinter->SetFillMode(kNonZero);
  // Solid by order: otherwise the dashes of an earlier stroke would apply to this line.
  m_pPrinter->SetLineDash(0, nullptr, 0);
  WritePolyline(p->pPoints, p->cPoints);
  m_pPrinter->PaintPath();
  return 0;
}

int CPdlPclXL::EmitFillRect(int, DRAW_FILLRECT* p) {
  if (p == nullptr) return 0;
  Drawn();
  m_pPrinter->NewPath();
  // This record's fill uses a fixed raster operation; no mix is read.
  m_pPrinter->SetROP(0xFC);
  m_pPrinter->SetPenNull();
  SelectBrush(p->pBrush);
  SetClip(p->pClip, 0);
  m_pPrinter->SetFillMode(kNonZero);
  PaintRectangles(p->pRects, p->cRects);
  return 0;
}

// True for a hatch with a transparent background: foreground mix 13 copies the lines and
// background mix 11 leaves the gaps alone. Option bit 0x400 asks for the same treatment whatever
// the mixes.
bool CPdlPclXL::IsHatchedFill(CApiObjBrush* pBrush, UINT foreMix, UINT backMix, DWORD options) {
  return pBrush != nullptr && pBrush->IsHatched() &&
         (((foreMix & 0xFF) == 13 && (backMix & 0xFF) == kMixNop) || (options & 0x400u) != 0);
}

void CPdlPclXL::FillPathWithHatch(DRAW_FILLPATH* p) {
  m_pPrinter->SetPenNull();
  LOGBRUSH* lb = p->pBrush->GetLogBrush();
  const void* dib = lb != nullptr ? HatchPattern(p->pBrush) : nullptr;
  if (dib == nullptr) return;
  SetClip(p->pClip, 0);
  m_pPrinter->SetFillMode(FillModeOf(p->flOptions));
  auto* colors = static_cast<DWORD*>(p->pBrush->GetPatternColors());
  if (colors == nullptr) return;
  // The two entries are overwritten for the passes below, so both are put back at the end for the
  // next use of the brush.
  const DWORD saved[2] = {colors[0], colors[1]};
  const WORD key = static_cast<WORD>(0xC000 + (lb->lbHatch & 0xFFFF));
  // Lines in black over white through AND, then the lines' colour over black through OR: the
  // background stays as it was.
  colors[0] = 0x000000, colors[1] = 0xFFFFFF;
  // 0xA0 is destination AND pattern, 0xFA destination OR pattern. Over a background value of 0x80,
  // a line dot becomes 0 and then the line's colour, while a gap stays 0x80 in both passes.
  m_pPrinter->SetROP(0xA0);
  SendDIBPattern(false, key, p->pBrush, dib, true);
  m_pPrinter->NewPath();
  SendPath(p->pPath);
  m_pPrinter->PaintPath();
  colors[0] = saved[0], colors[1] = 0x000000;
  m_pPrinter->SetROP(0xFA);
  SendDIBPattern(false, key, p->pBrush, dib, true);
  // The second pass needs the path again, since each PaintPath is given a path of its own.
  m_pPrinter->NewPath();
  SendPath(p->pPath);
  m_pPrinter->PaintPath();
  colors[0] = saved[0], colors[1] = saved[1];
}

int CPdlPclXL::EmitFillPath(int, DRAW_FILLPATH* p) {
  if (p == nullptr) return 0;
  Drawn();
  if (IsHatchedFill(p->pBrush, p->uForeMix, p->uBackMix, p->flOptions)) {
    FillPathWithHatch(p);
    return 0;
  }
  m_pPrinter->NewPath();
  // In colour mode 1 the renderer may judge the path too much for the printer; it is then drawn
  // into a bitmap and sent as runs.
  if (m_nColorMode == 1 && m_pRender != nullptr && m_pRender->CheckHugePathWithOneRectClip(p->pClip, p->pPath)) {
    FillPathByRender(p);
    return 0;
  }
  const UINT mix = p->uForeMix & 0xFF;
  // R2_BLACK and R2_WHITE don't depend on the brush, so a solid black or white is copied in its
  // place.
  if (mix == 1 || mix == 16) {
    SetSolidColor(false, mix == 1 ? 0x000000 : 0xFFFFFF);
    m_pPrinter->SetROP(0xF0);
  } else {
    if (!SetRopFromMix(mix)) return 0;
    SelectBrush(p->pBrush);
  }
  m_pPrinter->SetPenNull();
  SetClip(p->pClip, 0);
  m_pPrinter->SetFillMode(FillModeOf(p->flOptions));
  SendPath(p->pPath);
  m_pPrinter->PaintPath();
  return 0;
}

int CPdlPclXL::EmitStrokePath(int, DRAW_STROKEPATH* p) {
  if (p == nullptr) return 0;
  Drawn();
  CApiObjPen* pen = p->pPen;
  // Style 5 is PS_NULL, which draws nothing. A white pen of width 0 is passed over too.
  if (pen == nullptr || (pen->GetStyle() & 0xFFFF & 0xF) == 5 ||
      ((pen->GetColor() & 0xFFFFFF) == 0xFFFFFF && pen->GetWidth() == 0)) {
    return 0;
  }
  m_pPrinter->NewPath();
  if (!SetRopFromMix(p->uForeMix)) return 0;
  m_pPrinter->SetBrushNull();
  SelectPen(pen);
  SetLineCapFromStyle(pen->GetStyle());
  SetLineJoinFromStyle(pen->GetStyle());
  SetPenWidth(pen->GetWidth());
  SetMiterLimit(p->eMiterLimit);
  SetClip(p->pClip, 0);
  m_pPrinter->SetFillMode(kNonZero);
  SendPath(p->pPath, Styled(pen));
  // Sent after the path but before PaintPath, which strokes with the dashes in force at that
  // moment.
  SetLineDashFromPen(pen);
  m_pPrinter->PaintPath();
  return 0;
}

int CPdlPclXL::EmitStrokeAndFillPath(int phase, DRAW_STROKEANDFILLPATH* p) {
  if (p == nullptr) return 0;
  Drawn();
  // The two-pass hatch can't be joined with a stroke in one paint, so the work is split. The fill
  // goes first, so that the outline lies on top of it.
  if (IsHatchedFill(p->pFillBrush, p->uForeMix, p->uBackMix, p->flOptions)) {
    DRAW_FILLPATH fill{p->pBitmap, p->pFillBrush, p->pClip, p->pPath, p->rcBounds, p->uForeMix, p->uBackMix, p->flOptions};
    EmitFillPath(phase, &fill);
    DRAW_STROKEPATH stroke{p->pBitmap, p->pClip, p->pPath, p->pPen, p->rcBounds, p->eMiterLimit,
                           p->uForeMix, p->uBackMix, p->flOptions};
    EmitStrokePath(phase, &stroke);
    return 0;
  }
  m_pPrinter->NewPath();
  if (!SetRopFromMix(p->uForeMix)) return 0;
  SelectPen(p->pPen);
  SelectBrush(p->pFillBrush);
  // Without a pen the line attributes are left alone; the helpers called below accept a null pen.
  if (p->pPen != nullptr) {
    SetLineCapFromStyle(p->pPen->GetStyle());
    SetLineJoinFromStyle(p->pPen->GetStyle());
    SetPenWidth(p->pPen->GetWidth());
  }
  SetMiterLimit(p->eMiterLimit);
  SetClip(p->pClip, 0);
  m_pPrinter->SetFillMode(FillModeOf(p->flOptions));
  SendPath(p->pPath, Styled(p->pPen));
  SetLineDashFromPen(p->pPen);
  m_pPrinter->PaintPath();
  return 0;
}

int CPdlPclXL::EmitPatBlt(int, DRAW_PATBLT* p) {
  if (p == nullptr) return 0;
  Drawn();
  m_pPrinter->NewPath();
  RECT area = p->rcBounds;
  if (p->pClip != nullptr) {
    // With a clip, its bounds replace the record's as the area to paint, and SetClip trims them to
    // the exact shape. Empty bounds end the entry before anything is painted.
    if (p->pClip->GetBounds(&area) == 0 || area.right <= area.left || area.bottom <= area.top) return 0;
  }
  if (SetRopFromMix(p->uForeMix)) {
    m_pPrinter->SetPenNull();
    SelectBrush(p->pBrush);
    SetClip(p->pClip, 0);
    PaintRectangles(&area, 1);
  }
  return 0;
}

int CPdlPclXL::EmitScanLines(int, DRAW_SCANLINES* p) {
  if (p == nullptr) return 0;
  Drawn();
  if (!SetRopFromMix(p->uMix)) return 0;
  m_pPrinter->SetPenNull();
  SelectBrush(p->pBrush);
  SetClip(p->pClip, 0);
  m_pPrinter->SetFillMode(kNonZero);
  if (p->pPath == nullptr) return 0;
  p->pPath->FixedToDevice();
  for (const PATH_RECORD* r = p->pPath->GetData(); r != nullptr; r = NextRecord(r)) {
    if (r->cPoints > kMaxRecordPoints) break;
    // A record counts as a rectangle when it begins a figure and has four points: point 0 gives
    // left and top, point 1 the right edge, point 2 the bottom. Other records are passed over.
    if ((r->flags & PATH_RECORD_BEGIN_FIGURE) != 0 && r->cPoints == 4) {
      const POINT* pt = RecordPoints(r);
      m_pPrinter->Rectangle(static_cast<SHORT>(pt[0].x), static_cast<SHORT>(pt[0].y), static_cast<SHORT>(pt[1].x),
                            static_cast<SHORT>(pt[2].y));
    }
    if ((r->flags & PATH_RECORD_LAST) != 0) break;
  }
  return 0;
}

// ---- the monochrome fall-back for paths too fine for the printer ----

void CPdlPclXL::FillPathByRender(DRAW_FILLPATH* p) {
  if (m_pRender == nullptr || p->pPath == nullptr) return;
  const LONG left = p->rcBounds.left, top = p->rcBounds.top;
  const LONG w = p->rcBounds.right - left, h = p->rcBounds.bottom - top;
  if (w <= 0 || h <= 0) return;
  p->pPath->FixedToDevice();
  // The path moves so that the corner of the bounds falls on the bitmap's origin. It is moved back
  // below, because the record belongs to the caller.
  m_pRender->OffsetScanLines(p->pPath->GetData(), -left, -top);
  CApiObjBitmap* own = p->pBitmap;
  // A null answer is allowed for: the record's own bitmap is used then.
  CApiObjBitmap* scratch = m_pRender->WidenPatternBitmap(own, w, h);
  if (scratch != nullptr) p->pBitmap = scratch;
  // The bitmap starts with its bits set and the path is drawn in black, so the clear bits are the
  // shape. That is why SendImageScanLine is called below with setBitsPaint false.
  m_pRender->FillBitmapRows(p->pBitmap, 0xFF, w, h);
  CApiObjRegion* clip = p->pClip;
  // The clip is taken out while rendering, since it is in page coordinates and the path has been
  // moved. SendImageScanLine applies it afterwards.
  p->pClip = nullptr;
  LOGBRUSH saved{};
  LOGBRUSH* lb = p->pBrush != nullptr ? p->pBrush->GetLogBrush() : nullptr;
  if (lb != nullptr) {
    saved = *lb;
    lb->lbStyle = BS_SOLID, lb->lbColor = 0, lb->lbHatch = 0;
  }
  const bool rendered = m_pRender->RenderFillPath(p);
  if (lb != nullptr) *lb = saved;
  m_pRender->OffsetScanLines(p->pPath->GetData(), left, top);
  p->pClip = clip;
  m_pPrinter->SetClipToPage();
  m_pPrinter->SetPenNull();
  SelectBrush(p->pBrush);
  const DWORD rop = m_pRender->MakeMaskRop(p->uForeMix & 0xFF);
  if (rendered) SendImageScanLine(p->pBitmap, left, top, w, h, p->pClip, rop, false);
  if (scratch != nullptr) m_pRender->ReleaseWidenedPattern(scratch);
  p->pBitmap = own;
}

void CPdlPclXL::SendImageScanLine(CApiObjBitmap* pBitmap, LONG x, LONG y, LONG w, LONG h, CApiObjRegion* pClip,
                                  DWORD rop, bool setBitsPaint) {
  if (pBitmap == nullptr || w <= 0 || h <= 0 || m_pRender == nullptr) return;
  const BITMAPINFO* bi = pBitmap->GetBitmapInfo();
  const BYTE* bits = static_cast<const BYTE*>(pBitmap->GetBits());
  if (bi == nullptr || bits == nullptr) return;
  const LONG stride = pBitmap->GetStride();
  const LONG rows = std::labs(bi->bmiHeader.biHeight);
  const LONG width = bi->bmiHeader.biWidth;
  RECT* rects = nullptr;
  const int n = m_pRender->GetClipRects(pClip, &rects);
  if (n < 0) return;
  RECT area{x, y, x + w, y + h};
  SetRop(rop);
  m_pPrinter->SetFillMode(kNonZero);
  // A count of 0 means no clip: the whole area is then the one rectangle.
  const int count = n == 0 ? 1 : n;
  for (int i = 0; i < count; ++i) {
    const RECT c = n == 0 ? area : rects[i];
    const LONG l = std::max(c.left, area.left), t = std::max(c.top, area.top);
    const LONG r = std::min(c.right, area.right), b = std::min(c.bottom, area.bottom);
    for (LONG row = t; row < b; ++row) {
      const LONG sy = row - y;
      if (sy >= rows) break;
      // The rows are read bottom-up: of 100 rows, the top one on the page is row 99 in memory.
      const BYTE* line = bits + static_cast<size_t>(rows - 1 - sy) * stride;
      LONG run = -1;
      // Runs one step past the right edge, where paint is false, so that a run reaching the edge
      // is sent too.
      for (LONG px = l; px <= r; ++px) {
        const LONG sx = px - x;
        bool paint = false;
        if (px < r && sx < width) {
          // The leftmost pixel is the highest bit of its byte: pixel 10 is bit 0x20 of byte 1.
          const bool set = (line[sx >> 3] & (0x80 >> (sx & 7))) != 0;
          paint = set == setBitsPaint;
        }
        if (paint && run < 0) run = px;
        if (!paint && run >= 0) {
          RECT one{run, row, px - 1, row};
          PaintRectangles(&one, 1);
          run = -1;
        }
      }
    }
  }
}

// ---- text helpers ----

void CPdlPclXL::FillTextBackground(DRAW_TEXTOUT* p) {
  if (p == nullptr || p->prcOpaque == nullptr || p->pOpaqueBrush == nullptr) return;
  // A background mix of 11 means transparent text, and no rectangle is painted.
  if (!SetRopFromMix(p->uBackMix)) return;
  m_pPrinter->NewPath();
  SelectBrush(p->pOpaqueBrush);
  m_pPrinter->SetPenNull();
  m_pPrinter->SetFillMode(kNonZero);
  PaintRectangles(p->prcOpaque, 1);
}

void CPdlPclXL::ClipToTextBox(DRAW_TEXTOUT* p, BYTE clipRegion, bool vertical) {
  if (p == nullptr || p->pClip == nullptr || p->prcOpaque == nullptr) return;
  RECT box = p->rcBounds;
  if (GetCharTransform(p, vertical).shearX != 0) {
    const LONG ph = GetFontPixelHeight(p->pFont->GetFontRecord());
    // Slanted glyphs lean out of their bounds, so the box grows by the font's height on both
    // sides: 100 to 300 with a height of 50 becomes 50 to 350.
    box.left -= ph, box.right += ph;
  }
  m_pPrinter->NewPath();
  m_pPrinter->RectanglePath(Clamp16(box.left), Clamp16(box.top), Clamp16(box.right), Clamp16(box.bottom));
  // The box narrows the clip in force and doesn't replace it. The id -1 can't match a hashed clip,
  // and the cache is dropped because the clip is no longer the path it remembers.
  m_pPrinter->SetClipIntersect(-1, clipRegion);
  m_nClipCacheCount = 0;
}
