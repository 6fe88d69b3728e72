// Device contexts. A DC draws into the bitmap selected into it (memory DCs) or into nothing
// (the screen DC, which only answers questions about the 96-dpi screen).
//
// Coordinates: logical -> (world transform, GM_ADVANCED only) -> page (window/viewport) ->
// device. Device pixels are the bitmap's, y down. The clip region is in device coordinates.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gdi/bitmap.h"
#include "gdi/brush.h"
#include "gdi/region.h"

namespace qv::platform::gdi {

struct PointD {
  double x;
  double y;
};

// A path under construction or finished, in device coordinates (GDI keeps paths in device
// space: GetPath converts back).
struct Path {
  struct Node {
    PointD p;
    BYTE type;  // PT_MOVETO, PT_LINETO, PT_BEZIERTO, each | PT_CLOSEFIGURE on a figure's last point
  };
  std::vector<Node> nodes;
  void MoveTo(PointD p) { nodes.push_back({p, PT_MOVETO}); }
  void LineTo(PointD p) { nodes.push_back({p, PT_LINETO}); }
  void BezierTo(PointD c1, PointD c2, PointD p) {
    nodes.push_back({c1, PT_BEZIERTO});
    nodes.push_back({c2, PT_BEZIERTO});
    nodes.push_back({p, PT_BEZIERTO});
  }
  void Close();  // marks the last point PT_CLOSEFIGURE
  // Flattened figures: each a polyline; closed[i] when figure i was closed.
  void Flatten(std::vector<std::vector<PointD>>& figures, std::vector<bool>& closed) const;
};

// The state that SaveDC keeps and RestoreDC puts back.
struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;
  HPALETTE palette = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  POINT brushOrg{0, 0};
  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
  int graphicsMode = GM_COMPATIBLE;
  XFORM world{1, 0, 0, 1, 0, 0};
  POINT curPos{0, 0};  // logical
  FLOAT miterLimit = 10.0f;
  int arcDirection = AD_COUNTERCLOCKWISE;
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  int textCharExtra = 0;
  std::optional<Region> clip;  // none: the whole surface
  Path path;
  bool pathOpen = false;   // between BeginPath and EndPath
  bool pathReady = false;  // after EndPath, until a path call consumes it
};

// What GetDeviceCaps answers.
struct DeviceCaps {
  int technology = DT_RASDISPLAY;
  int horzRes = 1920;
  int vertRes = 1080;
  int logPixelsX = 96;
  int logPixelsY = 96;
  int bitsPixel = 32;
  int planes = 1;
  int physicalWidth = 0;  // printers only
  int physicalHeight = 0;
  int physicalOffsetX = 0;
  int physicalOffsetY = 0;
};

struct Dc : GdiObject {
  explicit Dc(DWORD objType) : GdiObject(objType) {}
  ~Dc() override;

  DcState st;
  std::vector<DcState> saved;  // SaveDC stack
  DeviceCaps caps;
  bool screen = false;

  // Selected objects, resolved (valid while selected: see GdiObject::selectCount).
  Pen* pen = nullptr;
  Brush* brush = nullptr;
  GdiObject* font = nullptr;
  Bitmap* bitmap = nullptr;
  Palette* palette = nullptr;

  // The drawing surface, or null (screen DC).
  Bitmap* Surface() const { return screen ? nullptr : bitmap; }
};

// The DC behind a handle, or null.
Dc* DcFromHandle(HDC h);
// A DC that answers for the screen, and its release (GetDC and ReleaseDC of the desktop).
HDC NewScreenDc();
int ReleaseScreenDc(HDC hdc);

// ---- Coordinate transforms (logical -> device) ----
struct Affine {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  PointD Apply(PointD p) const { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }
  Affine Inverse() const;
};
// The full logical -> device transform of the DC's current state.
Affine DcTransform(const Dc& dc);
PointD DcToDevice(const Dc& dc, PointD logical);
POINT DcToDevicePoint(const Dc& dc, POINT logical);  // rounded to the nearest pixel
// Rounds a device coordinate to the nearest pixel, kept within +-2^27 so that sums of
// coordinates and extents cannot overflow (far outside any surface anyway).
LONG DeviceRound(double v);
PointD DcToLogical(const Dc& dc, PointD device);
// Lengths along x and y (absolute values), e.g. pen widths and font heights.
double DcLengthToDeviceX(const Dc& dc, double logical);
double DcLengthToDeviceY(const Dc& dc, double logical);

// The device rectangle that drawing may touch: the surface bounds intersected with the clip
// region's bounds. Empty when there is no surface.
RECT DcDrawableBounds(const Dc& dc);

// ---- Raster entries for the text layer ----
// Paints colour through a coverage mask whose top-left pixel lands on device (x, y).
// bitsPerPixel 1: bit set = paint (MSB first, rows of `stride` bytes); 8: coverage 0-255,
// painted where >= 128 (never blended: this GDI draws without anti-aliasing).
// Clipped to the DC's clip region, the surface and, when given, clipDevice.
// rop2 0 means the DC's ROP2.
void DcFillMask(Dc& dc, int x, int y, const uint8_t* mask, int w, int h, int stride, int bitsPerPixel,
                COLORREF color, const RECT* clipDevice = nullptr, int rop2 = R2_COPYPEN);
// Fills a device rectangle with a colour (R2_COPYPEN), clipped like DcFillMask.
void DcFillRectDevice(Dc& dc, const RECT& rc, COLORREF color, const RECT* clipDevice = nullptr);
// Fills device polygons (outlines as the text layer flattens them) with a colour.
void DcFillPolygonsDevice(Dc& dc, const std::vector<std::vector<PointD>>& polys, int fillMode, COLORREF color,
                          const RECT* clipDevice = nullptr);

}  // namespace qv::platform::gdi
