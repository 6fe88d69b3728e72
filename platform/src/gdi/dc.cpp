// Device contexts: creation, selection, saved states, attributes and the coordinate
// transforms.
#include "gdi/dc.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "gdi/convert.h"
#include "platform/errors.h"

namespace qv::platform::gdi {

namespace {

// Runs an API body so that no exception crosses into the caller: whatever is thrown becomes
// ERROR_NOT_ENOUGH_MEMORY and the given failure value.
template <typename F>
auto Guard(F&& f, decltype(f()) failed) -> decltype(f()) {
  try {
    return f();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return failed;
  }
}

std::unique_ptr<Brush> SolidStock(COLORREF c) {
  auto b = std::make_unique<Brush>();
  b->style = BS_SOLID;
  b->color = c;
  return b;
}

// Both style fields are set because drawing reads style while GetObject reports createdStyle; the
// LOGBRUSH repeats the colour for the same pen.
std::unique_ptr<Pen> PenStock(DWORD style, COLORREF c) {
  auto p = std::make_unique<Pen>(OBJ_PEN);
  p->style = style;
  p->createdStyle = style;
  p->width = 0;
  p->color = c;
  p->brush = {BS_SOLID, c, 0};
  return p;
}

// Stock indices address the table directly, so this must exceed the highest one used, DC_PEN (19).
constexpr int kStockCount = 20;

// A null handle means the slot is unused or its font is not yet made. The mutex covers the late
// creation of fonts in GetStockObject; the other slots are filled before the table is visible to
// anyone.
struct Stock {
  HGDIOBJ h[kStockCount] = {};
  bool fontTried[kStockCount] = {};
  std::mutex mu;
};

// Built on first use by a function-local static, which C++ initialises once even with several
// threads calling. Everything but the fonts is registered here, flagged as stock before its handle
// is given out.
Stock& Stocks() {
  static Stock* s = [] {
    Stock* st = std::make_unique<Stock>().release();  // lives as long as the table
    auto put = [&](int i, std::unique_ptr<GdiObject> o) {
      o->stock = true;
      st->h[i] = GdiRegister(std::move(o));
    };
    put(WHITE_BRUSH, SolidStock(RGB(255, 255, 255)));
    put(LTGRAY_BRUSH, SolidStock(RGB(192, 192, 192)));
    put(GRAY_BRUSH, SolidStock(RGB(128, 128, 128)));
    put(DKGRAY_BRUSH, SolidStock(RGB(64, 64, 64)));
    put(BLACK_BRUSH, SolidStock(RGB(0, 0, 0)));
    auto nb = std::make_unique<Brush>();
    nb->style = BS_NULL;
    put(NULL_BRUSH, std::move(nb));
    put(WHITE_PEN, PenStock(PS_SOLID, RGB(255, 255, 255)));
    put(BLACK_PEN, PenStock(PS_SOLID, RGB(0, 0, 0)));
    put(NULL_PEN, PenStock(PS_NULL, RGB(0, 0, 0)));
    auto pal = std::make_unique<Palette>();
    // The twenty static colours of the default palette.
    static const BYTE sys[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (auto& c : sys) pal->entries.push_back({c[0], c[1], c[2], 0});
    put(DEFAULT_PALETTE, std::move(pal));
    auto dcb = SolidStock(RGB(255, 255, 255));
    // The flag makes drawing take the colour from the DC, so this one shared brush can look
    // different in each DC; the white set above is not what gets drawn.
    dcb->dcBrush = true;
    put(DC_BRUSH, std::move(dcb));
    auto dcp = PenStock(PS_SOLID, RGB(0, 0, 0));
    dcp->dcPen = true;
    put(DC_PEN, std::move(dcp));
    return st;
  }();
  return *s;
}

// The font indices run from 10 to 17 with DEFAULT_PALETTE (15) in their midst, so that one is cut
// out.
bool IsFontIndex(int i) { return i >= OEM_FIXED_FONT && i <= DEFAULT_GUI_FONT && i != DEFAULT_PALETTE; }

// Keeps the object pointer and the handle in the state in step. The new pen is referenced before
// the old one is released, so selecting the pen that is already selected never drops its last
// reference. The pen must not be null; the other setters follow the same order.
void SetPen(Dc& dc, Pen* p) {
  GdiAddRef(p);
  Pen* old = dc.pen;
  dc.pen = p;
  dc.st.pen = static_cast<HPEN>(p->handle);
  GdiRelease(old);
}
void SetBrush(Dc& dc, Brush* b) {
  GdiAddRef(b);
  Brush* old = dc.brush;
  dc.brush = b;
  dc.st.brush = static_cast<HBRUSH>(b->handle);
  GdiRelease(old);
}
// Unlike the other setters this one takes null, which leaves the DC without a font and a null
// handle in its state.
void SetFont(Dc& dc, GdiObject* f) {
  GdiAddRef(f);
  GdiObject* old = dc.font;
  dc.font = f;
  dc.st.font = f ? static_cast<HFONT>(f->handle) : nullptr;
  GdiRelease(old);
}
// A bitmap that is not stock may be selected into one DC at a time, tracked by selectedIn; a
// second DC gets false and nothing changes.
bool SetBitmap(Dc& dc, Bitmap* b) {
  if (b->selectedIn && b->selectedIn != &dc && !b->stock) return false;
  GdiAddRef(b);
  Bitmap* old = dc.bitmap;
  // Clearing the old owner has to come before setting the new one: when the same bitmap is
  // selected again, the reverse order would leave it marked as free while still selected.
  if (old && !old->stock) old->selectedIn = nullptr;
  dc.bitmap = b;
  if (!b->stock) b->selectedIn = &dc;
  dc.st.bitmap = static_cast<HBITMAP>(b->handle);
  GdiRelease(old);
  return true;
}
void SetPalette(Dc& dc, Palette* p) {
  GdiAddRef(p);
  Palette* old = dc.palette;
  dc.palette = p;
  dc.st.palette = static_cast<HPALETTE>(p->handle);
  GdiRelease(old);
}

// Gives a saved state its own reference to each of its five objects, so they outlive being
// deselected from the DC. Each call must be matched by one Unref of the same state's objects.
void RefState(const DcState& s) {
  GdiAddRef(GdiLookupHeld(s.pen));
  GdiAddRef(GdiLookupHeld(s.brush));
  GdiAddRef(GdiLookupHeld(s.font));
  GdiAddRef(GdiLookupHeld(s.bitmap));
  GdiAddRef(GdiLookupHeld(s.palette));
}

// Releases the references a saved state holds. Pending deletions are found through the
// objects the state resolved when saved, so look them up before anything is released.
struct StateRefs {
  // Order is pen, brush, font, bitmap, palette; RestoreDC picks them by these positions.
  GdiObject* o[5] = {};
};
StateRefs Resolve(const DcState& s) {
  return {{GdiLookupHeld(s.pen), GdiLookupHeld(s.brush), GdiLookupHeld(s.font), GdiLookupHeld(s.bitmap),
           GdiLookupHeld(s.palette)}};
}
void Unref(const StateRefs& r) {
  for (GdiObject* o : r.o) GdiRelease(o);
}

// Builds a DC that is not yet registered, with stock objects selected so that pen, brush, bitmap
// and palette can be used without null checks. The caller registers it to obtain a handle.
std::unique_ptr<Dc> NewDc(DWORD type, const DeviceCaps& caps, bool screen) {
  auto dc = std::make_unique<Dc>(type);
  dc->caps = caps;
  dc->screen = screen;
  Stock& s = Stocks();
  SetPen(*dc, static_cast<Pen*>(GdiLookup(s.h[BLACK_PEN])));
  SetBrush(*dc, static_cast<Brush*>(GdiLookup(s.h[WHITE_BRUSH])));
  SetPalette(*dc, static_cast<Palette*>(GdiLookup(s.h[DEFAULT_PALETTE])));
  SetBitmap(*dc, StockBitmap());
  // The font may fail to be created; the DC is then still handed out, without a font.
  if (HGDIOBJ f = GetStockObject(SYSTEM_FONT)) SetFont(*dc, GdiLookup(f));
  return dc;
}

// Unit size in inches of the fixed mapping modes.
double UnitsPerInch(int mode) {
  // An inch is 25.4 mm, so it holds 254 units of 0.1 mm. Zero marks a mode without a fixed unit,
  // which SetMapMode takes as a sign to leave the extents alone.
  switch (mode) {
    case MM_LOMETRIC: return 254.0;
    case MM_HIMETRIC: return 2540.0;
    case MM_LOENGLISH: return 100.0;
    case MM_HIENGLISH: return 1000.0;
    case MM_TWIPS: return 1440.0;
    default: return 0;
  }
}

// Makes both axes scale alike by shrinking the viewport extent of the axis with the larger scale.
// With window 100 x 100 and viewport 200 x -50 the scales are 2 and 0.5, so the viewport becomes
// 50 x -50. Signs are kept, so a flipped axis stays flipped. A zero window extent is left alone as
// it would divide by zero.
void FixIsotropic(Dc& dc) {
  if (dc.st.mapMode != MM_ISOTROPIC || !dc.st.windowExt.cx || !dc.st.windowExt.cy) return;
  double sx = std::fabs(double(dc.st.viewportExt.cx) / dc.st.windowExt.cx);
  double sy = std::fabs(double(dc.st.viewportExt.cy) / dc.st.windowExt.cy);
  if (sx == sy) return;
  auto sign = [](LONG v) { return v < 0 ? -1.0 : 1.0; };
  if (sx < sy) {
    dc.st.viewportExt.cy = static_cast<LONG>(
        std::lround(sign(dc.st.viewportExt.cy) * sx * std::fabs(double(dc.st.windowExt.cy))));
  } else {
    dc.st.viewportExt.cx = static_cast<LONG>(
        std::lround(sign(dc.st.viewportExt.cx) * sy * std::fabs(double(dc.st.windowExt.cx))));
  }
}

}  // namespace

// The close flag sits on the last node of the figure; an empty path has none to mark, so nothing
// happens.
void Path::Close() {
  if (!nodes.empty()) nodes.back().type |= PT_CLOSEFIGURE;
}

// Saved states hold references of their own and are released first, then the current selection.
// The bitmap's selectedIn is cleared before its release, as it would otherwise point to a
// destroyed DC and keep the bitmap from being selected elsewhere.
Dc::~Dc() {
  for (auto& s : saved) Unref(Resolve(s));
  saved.clear();
  if (bitmap && !bitmap->stock) bitmap->selectedIn = nullptr;
  GdiRelease(pen);
  GdiRelease(brush);
  GdiRelease(font);
  GdiRelease(bitmap);
  GdiRelease(palette);
}

// Checks the type before the cast, so a handle to a pen or bitmap gives null like an unknown one.
Dc* DcFromHandle(HDC h) {
  GdiObject* o = GdiLookup(h);
  if (!o || (o->type != OBJ_DC && o->type != OBJ_MEMDC)) return nullptr;
  return static_cast<Dc*>(o);
}

Affine Affine::Inverse() const {
  double det = m11 * m22 - m12 * m21;
  if (det == 0) return {};
  Affine r;
  r.m11 = m22 / det;
  r.m12 = -m12 / det;
  r.m21 = -m21 / det;
  r.m22 = m11 / det;
  r.dx = -(dx * r.m11 + dy * r.m21);
  r.dy = -(dx * r.m12 + dy * r.m22);
  return r;
}

// Maps logical to device coordinates: the world transform first, in GM_ADVANCED only, then the
// page mapping (p - windowOrg) * scale + viewportOrg. With window extent 100, viewport extent 96,
// windowOrg 50 and viewportOrg 10, logical x 150 lands on 106.
Affine DcTransform(const Dc& dc) {
  const DcState& s = dc.st;
  double sx = s.windowExt.cx ? double(s.viewportExt.cx) / s.windowExt.cx : 1.0;
  double sy = s.windowExt.cy ? double(s.viewportExt.cy) / s.windowExt.cy : 1.0;
  Affine page;
  page.m11 = sx;
  page.m22 = sy;
  page.dx = s.viewportOrg.x - s.windowOrg.x * sx;
  page.dy = s.viewportOrg.y - s.windowOrg.y * sy;
  if (s.graphicsMode != GM_ADVANCED) return page;
  const XFORM& w = s.world;
  Affine r;
  r.m11 = w.eM11 * page.m11;
  r.m12 = w.eM12 * page.m22;
  r.m21 = w.eM21 * page.m11;
  r.m22 = w.eM22 * page.m22;
  r.dx = w.eDx * page.m11 + page.dx;
  r.dy = w.eDy * page.m22 + page.dy;
  return r;
}

PointD DcToDevice(const Dc& dc, PointD p) { return DcTransform(dc).Apply(p); }

// Rounds halves upwards (2.5 to 3, -2.5 to -2), so that neighbouring shapes round alike on both
// sides of zero. NaN becomes 0 and the result is clamped to 2^27 either way, because casting a
// double that does not fit a LONG is undefined.
LONG DeviceRound(double v) {
  constexpr double kLimit = 134217728.0;
  if (!(v == v)) return 0;
  v = std::floor(v + 0.5);
  return static_cast<LONG>(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}

POINT DcToDevicePoint(const Dc& dc, POINT p) {
  PointD d = DcToDevice(dc, {double(p.x), double(p.y)});
  return {DeviceRound(d.x), DeviceRound(d.y)};
}

PointD DcToLogical(const Dc& dc, PointD p) { return DcTransform(dc).Inverse().Apply(p); }

// Length of a horizontal logical distance after the transform, never negative and independent of
// the origins. Under a quarter turn with scale 2, m11 is 0 and m12 is 2, so 3 still gives 6.
double DcLengthToDeviceX(const Dc& dc, double v) {
  Affine a = DcTransform(dc);
  return std::fabs(v) * std::hypot(a.m11, a.m12);
}

double DcLengthToDeviceY(const Dc& dc, double v) {
  Affine a = DcTransform(dc);
  return std::fabs(v) * std::hypot(a.m21, a.m22);
}

// The surface rectangle cut down to the clip region's bounding box. A region that is not a
// rectangle can exclude pixels inside this result. No surface or no overlap gives an all-zero
// rectangle, so callers never see an inverted one.
RECT DcDrawableBounds(const Dc& dc) {
  Bitmap* b = dc.Surface();
  if (!b) return {0, 0, 0, 0};
  RECT r{0, 0, b->width, b->height};
  if (dc.st.clip) {
    RECT c = dc.st.clip->Bounds();
    r.left = std::max(r.left, c.left);
    r.top = std::max(r.top, c.top);
    r.right = std::min(r.right, c.right);
    r.bottom = std::min(r.bottom, c.bottom);
    if (r.right <= r.left || r.bottom <= r.top) r = {0, 0, 0, 0};
  }
  return r;
}

DeviceCaps ScreenCaps() { return DeviceCaps{}; }

}  // namespace qv::platform::gdi

using namespace qv::platform::gdi;

// ---- Objects ----

HGDIOBJ GetStockObject(int index) {
  // Unused and out-of-range indices give null without setting an error.
  if (index < 0 || index >= kStockCount) return nullptr;
  Stock& s = Stocks();
  // The lock is held while the font is created, and std::mutex is not recursive, so
  // GdiCreateStockFont must not come back here.
  std::lock_guard lock(s.mu);
  if (!s.h[index] && IsFontIndex(index) && !s.fontTried[index]) {
    // Marked before the attempt: a font that fails once, by null or by exception, is not tried
    // again, and its index keeps giving null.
    s.fontTried[index] = true;
    try {
      if (auto f = GdiCreateStockFont(index)) {
        f->stock = true;
        s.h[index] = GdiRegister(std::move(f));
      }
    } catch (...) {
    }
  }
  return s.h[index];
}

// Returns the handle that was selected before, which must be read before the setter overwrites it
// in the state. Palettes fall to the default case and are refused; they go through SelectPalette.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  try {
    Dc* dc = DcFromHandle(hdc);
    GdiObject* o = GdiLookup(obj);
    if (!dc || !o) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    switch (o->type) {
      case OBJ_PEN:
      case OBJ_EXTPEN: {
        HGDIOBJ old = dc->st.pen;
        SetPen(*dc, static_cast<Pen*>(o));
        return old;
      }
      case OBJ_BRUSH: {
        HGDIOBJ old = dc->st.brush;
        SetBrush(*dc, static_cast<Brush*>(o));
        return old;
      }
      case OBJ_FONT: {
        HGDIOBJ old = dc->st.font;
        SetFont(*dc, o);
        return old;
      }
      case OBJ_BITMAP: {
        // Bitmaps go into memory DCs only. This refusal, and that of a bitmap held by another DC,
        // return null without setting an error.
        if (dc->type != OBJ_MEMDC) return nullptr;
        HGDIOBJ old = dc->st.bitmap;
        if (!SetBitmap(*dc, static_cast<Bitmap*>(o))) return nullptr;
        return old;
      }
      case OBJ_REGION: {
        // For a region the result is not a handle but the region kind from SelectClipRgn, carried
        // in the pointer's bits.
        int kind = SelectClipRgn(hdc, static_cast<HRGN>(obj));
        return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(kind));
      }
      default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// DC handles are refused here, so a DC ends through DeleteDC or ReleaseScreenDc.
BOOL DeleteObject(HGDIOBJ obj) {
  GdiObject* o = GdiLookup(obj);
  if (!o || o->type == OBJ_DC || o->type == OBJ_MEMDC) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return GdiDestroy(obj) ? TRUE : FALSE;
}

// Each object type writes its own structure through Describe; the last argument chooses wide or,
// in GetObjectA, narrow strings. An exception ends as 0, the same as a failed call.
int GetObjectW(HGDIOBJ obj, int cb, LPVOID out) {
  try {
    GdiObject* o = GdiLookup(obj);
    if (!o) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    return o->Describe(cb, out, true);
  } catch (...) {
    return 0;
  }
}

int GetObjectA(HGDIOBJ obj, int cb, LPVOID out) {
  try {
    GdiObject* o = GdiLookup(obj);
    if (!o) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    return o->Describe(cb, out, false);
  } catch (...) {
    return 0;
  }
}

DWORD GetObjectType(HGDIOBJ obj) {
  GdiObject* o = GdiLookup(obj);
  return o ? o->type : 0;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return nullptr;
  switch (type) {
    // Plain and extended pens share a single slot, so either type asks for the same pen.
    case OBJ_PEN:
    case OBJ_EXTPEN: return dc->st.pen;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_FONT: return dc->st.font;
    case OBJ_BITMAP: return dc->st.bitmap;
    case OBJ_PAL: return dc->st.palette;
    default: return nullptr;
  }
}

BOOL UnrealizeObject(HGDIOBJ obj) {
  GdiObject* o = GdiLookup(obj);
  return o ? o->Unrealize() : FALSE;
}

BOOL GdiFlush() { return TRUE; }

// ---- Device contexts ----

HDC CreateCompatibleDC(HDC hdc) {
  // Takes only the device capabilities from the reference DC, or those of the screen when hdc is
  // null. Selected objects and attributes are not inherited: the new DC starts with stock objects.
  return Guard(
      [&]() -> HDC {
        DeviceCaps caps = ScreenCaps();
        if (hdc) {
          Dc* ref = DcFromHandle(hdc);
          if (!ref) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
          }
          caps = ref->caps;
        }
        return static_cast<HDC>(GdiRegister(NewDc(OBJ_MEMDC, caps, false)));
      },
      nullptr);
}

BOOL DeleteDC(HDC hdc) {
  if (!DcFromHandle(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return GdiDestroy(hdc) ? TRUE : FALSE;
}

// The screen DC that GetDC gives for the desktop (the window system's GetDC serves windows).
HDC qv::platform::gdi::NewScreenDc() {
  return Guard([&]() -> HDC { return static_cast<HDC>(GdiRegister(NewDc(OBJ_DC, ScreenCaps(), true))); },
               nullptr);
}

// Accepts just the OBJ_DC kind, so a memory DC passed by mistake returns 0 and stays alive.
int qv::platform::gdi::ReleaseScreenDc(HDC hdc) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || dc->type != OBJ_DC) return 0;
  return GdiDestroy(hdc) ? 1 : 0;
}

int SaveDC(HDC hdc) {
  return Guard(
      [&]() -> int {
        Dc* dc = DcFromHandle(hdc);
        if (!dc) return 0;
        // The push comes before RefState: if it runs out of memory, no references have been taken
        // that would need undoing. The returned level is the new depth, so the first save gives 1.
        dc->saved.push_back(dc->st);
        RefState(dc->st);
        return static_cast<int>(dc->saved.size());
      },
      0);
}

BOOL RestoreDC(HDC hdc, int level) {
  return Guard(
      [&]() -> BOOL {
        Dc* dc = DcFromHandle(hdc);
        if (!dc) return FALSE;
        int n = static_cast<int>(dc->saved.size());
        // Negative levels count back from the newest save, positive ones name a level from SaveDC.
        // With three saves, -1 means index 2 and level 1 means index 0, which also discards the
        // two later ones.
        int target = level < 0 ? n + level : level - 1;  // index of the state to put back
        if (level == 0 || target < 0 || target >= n) return FALSE;
        DcState s = std::move(dc->saved[static_cast<std::size_t>(target)]);
        // Holds the saved state's references until the end, so its objects stay alive while they
        // are selected again. The states above the target are never reinstated and give theirs up
        // at once.
        StateRefs refs = Resolve(s);
        for (int i = n - 1; i > target; --i) Unref(Resolve(dc->saved[static_cast<std::size_t>(i)]));
        dc->saved.resize(static_cast<std::size_t>(target));
        // Selected objects go back through the selection bookkeeping; the rest is copied.
        if (auto* p = static_cast<Pen*>(refs.o[0])) SetPen(*dc, p);
        if (auto* b = static_cast<Brush*>(refs.o[1])) SetBrush(*dc, b);
        if (refs.o[2]) SetFont(*dc, refs.o[2]);
        if (auto* bm = static_cast<Bitmap*>(refs.o[3])) SetBitmap(*dc, bm);
        if (auto* pal = static_cast<Palette*>(refs.o[4])) SetPalette(*dc, pal);
        // The setters may have left something as it was: SetBitmap refuses a bitmap that another
        // DC has taken since the save. Copying the handles back makes the restored state name what
        // is really selected.
        s.pen = dc->st.pen;
        s.brush = dc->st.brush;
        s.font = dc->st.font;
        s.bitmap = dc->st.bitmap;
        s.palette = dc->st.palette;
        dc->st = std::move(s);
        // The DC took its own references in the setters, so those of the saved state, now popped,
        // can go.
        Unref(refs);
        return TRUE;
      },
      FALSE);
}

int GetDeviceCaps(HDC hdc, int index) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return 0;
  const DeviceCaps& c = dc->caps;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return c.technology;
    // Pixels to millimetres: 1920 pixels at 96 per inch give 508.
    case HORZSIZE: return static_cast<int>(std::lround(c.horzRes * 25.4 / c.logPixelsX));
    case VERTSIZE: return static_cast<int>(std::lround(c.vertRes * 25.4 / c.logPixelsY));
    case HORZRES: return c.horzRes;
    case VERTRES: return c.vertRes;
    case BITSPIXEL: return c.bitsPixel;
    case PLANES: return c.planes;
    case NUMBRUSHES:
    case NUMPENS:
    // 8 bits give 256 and anything deeper gives -1, which also keeps the shift from overflowing at
    // 32 bits.
    case NUMCOLORS: return c.bitsPixel > 8 ? -1 : (1 << c.bitsPixel);
    case NUMFONTS: return 0;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
             (c.technology == DT_RASPRINTER ? RC_BANDING : 0) | (c.bitsPixel <= 8 ? RC_PALETTE : 0);
    case LOGPIXELSX: return c.logPixelsX;
    case LOGPIXELSY: return c.logPixelsY;
    case SIZEPALETTE: return c.bitsPixel <= 8 ? (1 << c.bitsPixel) : 0;
    case NUMRESERVED: return c.bitsPixel <= 8 ? 20 : 0;
    case COLORRES: return c.bitsPixel <= 8 ? 18 : 24;
    case PHYSICALWIDTH: return c.physicalWidth;
    case PHYSICALHEIGHT: return c.physicalHeight;
    case PHYSICALOFFSETX: return c.physicalOffsetX;
    case PHYSICALOFFSETY: return c.physicalOffsetY;
    default: return 0;
  }
}

// ---- Mapping ----

int SetMapMode(HDC hdc, int mode) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = dc->st.mapMode;
  // Setting the current mode again returns early and leaves the extents untouched.
  if (mode == old) return old;
  DcState& s = dc->st;
  if (mode == MM_TEXT) {
    s.windowExt = {1, 1};
    s.viewportExt = {1, 1};
  } else if (double u = UnitsPerInch(mode); u > 0) {
    s.windowExt = {static_cast<LONG>(u), static_cast<LONG>(u)};
    // The negative y extent makes y grow upwards. In MM_LOENGLISH at 96 dpi, window 100 and
    // viewport 96 / -96 take logical (100, 100) to device (96, -96) with both origins at zero.
    s.viewportExt = {dc->caps.logPixelsX, -dc->caps.logPixelsY};
  }
  // MM_ISOTROPIC and MM_ANISOTROPIC keep the extents they find.
  s.mapMode = mode;
  // Must follow the assignment of mapMode, as FixIsotropic acts only when the DC is already in
  // MM_ISOTROPIC.
  FixIsotropic(*dc);
  return old;
}

int GetMapMode(HDC hdc) {
  Dc* dc = DcFromHandle(hdc);
  return dc ? dc->st.mapMode : 0;
}

// In modes with fixed extents the call succeeds but changes nothing. The old extent is written
// even then, and also when a zero extent is refused; zero would leave the scale undefined.
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.windowExt;
  if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  dc->st.windowExt = {x, y};
  FixIsotropic(*dc);
  return TRUE;
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.viewportExt;
  if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  // In MM_ISOTROPIC the stored value can be smaller than asked: with window 100 x 50, a request
  // for 200 x 200 ends as 200 x 100. Setting the window extent first lets the fit work from the
  // full viewport given here.
  dc->st.viewportExt = {x, y};
  FixIsotropic(*dc);
  return TRUE;
}

// The window origin is in logical units and is the point that lands on the viewport origin, which
// is in device units. Raising it therefore moves drawing the opposite way when the scale is
// positive.
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.windowOrg;
  dc->st.windowOrg = {x, y};
  return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.viewportOrg;
  dc->st.viewportOrg = {x, y};
  return TRUE;
}

BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.windowOrg;
  dc->st.windowOrg.x += dx;
  dc->st.windowOrg.y += dy;
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.viewportOrg;
  dc->st.viewportOrg.x += dx;
  dc->st.viewportOrg.y += dy;
  return TRUE;
}

BOOL GetWindowExtEx(HDC hdc, LPSIZE out) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.windowExt;
  return TRUE;
}
// In MM_ISOTROPIC this reports the extent after FixIsotropic, not the one the caller passed in.
BOOL GetViewportExtEx(HDC hdc, LPSIZE out) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.viewportExt;
  return TRUE;
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT out) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.windowOrg;
  return TRUE;
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT out) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.viewportOrg;
  return TRUE;
}

// Going back to GM_COMPATIBLE keeps the world matrix in the state; DcTransform merely ignores it
// until GM_ADVANCED returns.
int SetGraphicsMode(HDC hdc, int mode) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
  int old = dc->st.graphicsMode;
  dc->st.graphicsMode = mode;
  return old;
}
int GetGraphicsMode(HDC hdc) {
  Dc* dc = DcFromHandle(hdc);
  return dc ? dc->st.graphicsMode : 0;
}

BOOL SetWorldTransform(HDC hdc, const XFORM* xf) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !xf || dc->st.graphicsMode != GM_ADVANCED) return FALSE;
  // A matrix with determinant 0 flattens the plane and could not be inverted for DPtoLP.
  if (xf->eM11 * xf->eM22 - xf->eM12 * xf->eM21 == 0) return FALSE;
  dc->st.world = *xf;
  return TRUE;
}

BOOL GetWorldTransform(HDC hdc, LPXFORM xf) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !xf) return FALSE;
  *xf = dc->st.world;
  return TRUE;
}

BOOL ModifyWorldTransform(HDC hdc, const XFORM* xf, DWORD mode) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || dc->st.graphicsMode != GM_ADVANCED) return FALSE;
  XFORM& w = dc->st.world;
  // The identity mode ignores xf, so null is accepted here and refused only for the multiplying
  // modes.
  if (mode == MWT_IDENTITY) {
    w = {1, 0, 0, 1, 0, 0};
    return TRUE;
  }
  if (!xf) return FALSE;
  auto mul = [](const XFORM& a, const XFORM& b) {  // a then b
    XFORM r;
    r.eM11 = a.eM11 * b.eM11 + a.eM12 * b.eM21;
    r.eM12 = a.eM11 * b.eM12 + a.eM12 * b.eM22;
    r.eM21 = a.eM21 * b.eM11 + a.eM22 * b.eM21;
    r.eM22 = a.eM21 * b.eM12 + a.eM22 * b.eM22;
    r.eDx = a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx;
    r.eDy = a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy;
    return r;
  };
  // Order matters: left applies xf before the current world, right after it. With a world that
  // shifts x by 10 and an xf that doubles, left gives 2x + 10 and right gives 2x + 20.
  if (mode == MWT_LEFTMULTIPLY) w = mul(*xf, w);
  else if (mode == MWT_RIGHTMULTIPLY) w = mul(w, *xf);
  else return FALSE;
  return TRUE;
}

// Converts in place; a count of zero or less succeeds without touching pts, which may then be
// null.
BOOL LPtoDP(HDC hdc, LPPOINT pts, int count) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || (count > 0 && !pts)) return FALSE;
  for (int i = 0; i < count; ++i) pts[i] = DcToDevicePoint(*dc, pts[i]);
  return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT pts, int count) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || (count > 0 && !pts)) return FALSE;
  // Inverted once for the whole array. Results are rounded to integers, so a round trip through
  // LPtoDP need not return the exact starting point.
  Affine inv = DcTransform(*dc).Inverse();
  for (int i = 0; i < count; ++i) {
    PointD p = inv.Apply({double(pts[i].x), double(pts[i].y)});
    pts[i] = {DeviceRound(p.x), DeviceRound(p.y)};
  }
  return TRUE;
}

// ---- Attributes ----

#define QV_DC_ATTR(SetName, GetName, Type, field, valid, bad)  \
  Type SetName(HDC hdc, Type v) {                               \
    Dc* dc = DcFromHandle(hdc);                                 \
    if (!dc || !(valid)) return bad;                            \
    Type old = dc->st.field;                                    \
    dc->st.field = v;                                           \
    return old;                                                 \
  }                                                             \
  Type GetName(HDC hdc) {                                       \
    Dc* dc = DcFromHandle(hdc);                                 \
    return dc ? dc->st.field : bad;                             \
  }

// Each line makes a setter and getter pair over one field of the saved state. The fifth argument
// is a test on the new value v; when it fails, or the handle is no DC, the last argument is
// returned and the field stays as it was.
QV_DC_ATTR(SetBkMode, GetBkMode, int, bkMode, v == TRANSPARENT || v == OPAQUE, 0)
QV_DC_ATTR(SetBkColor, GetBkColor, COLORREF, bkColor, true, CLR_INVALID)
QV_DC_ATTR(SetTextColor, GetTextColor, COLORREF, textColor, true, CLR_INVALID)
QV_DC_ATTR(SetTextAlign, GetTextAlign, UINT, textAlign, true, GDI_ERROR)
QV_DC_ATTR(SetROP2, GetROP2, int, rop2, v >= R2_BLACK && v <= R2_WHITE, 0)
QV_DC_ATTR(SetPolyFillMode, GetPolyFillMode, int, polyFillMode, v == ALTERNATE || v == WINDING, 0)
QV_DC_ATTR(SetStretchBltMode, GetStretchBltMode, int, stretchMode, v >= BLACKONWHITE && v <= HALFTONE, 0)
QV_DC_ATTR(SetArcDirection, GetArcDirection, int, arcDirection, v == AD_COUNTERCLOCKWISE || v == AD_CLOCKWISE, 0)
#undef QV_DC_ATTR

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.brushOrg;
  dc->st.brushOrg = {x, y};
  return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, LPPOINT out) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.brushOrg;
  return TRUE;
}

BOOL SetMiterLimit(HDC hdc, FLOAT limit, FLOAT* old) {
  Dc* dc = DcFromHandle(hdc);
  // Written as a negated comparison so that NaN is refused along with limits below 1.
  if (!dc || !(limit >= 1.0f)) return FALSE;
  if (old) *old = dc->st.miterLimit;
  dc->st.miterLimit = limit;
  return TRUE;
}

BOOL GetMiterLimit(HDC hdc, FLOAT* out) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.miterLimit;
  return TRUE;
}

// The colour lives in the DC's state, not in the shared DC_BRUSH object, so it is per DC and
// follows SaveDC and RestoreDC. It may be set while another brush is selected.
COLORREF SetDCBrushColor(HDC hdc, COLORREF c) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->st.dcBrushColor;
  dc->st.dcBrushColor = c;
  return old;
}

COLORREF SetDCPenColor(HDC hdc, COLORREF c) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->st.dcPenColor;
  dc->st.dcPenColor = c;
  return old;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT out) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.curPos;
  return TRUE;
}

// The unnamed third argument, the background flag, has no effect. The previous handle is read
// before SetPalette replaces it.
HPALETTE SelectPalette(HDC hdc, HPALETTE hpal, BOOL) {
  Dc* dc = DcFromHandle(hdc);
  Palette* p = GdiLookupAs<Palette>(hpal, OBJ_PAL);
  if (!dc || !p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HPALETTE old = dc->st.palette;
  SetPalette(*dc, p);
  return old;
}

UINT RealizePalette(HDC hdc) {
  // Memory bitmaps carry their own colour tables, so there is no system palette to map into:
  // every entry of the logical palette counts as mapped.
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return GDI_ERROR;
  // With the default palette selected this is 20.
  return dc->palette ? static_cast<UINT>(dc->palette->entries.size()) : 0;
}
