// What the print host uses to play the graphics engine: the engine device that holds a driver's
// function table, and builders that make the DDI objects from GDI state. Every object a builder
// returns is owned by its Ptr; a pointer to it may be passed to the driver for the length of a
// call. Coordinates are device pixels unless a name says FIX (28.4).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/ddi.h"

// DrvRealizeBrush iHatch at or above this: psoPattern is a pattern, not a hatch.
inline constexpr ULONG HS_DDI_MAX = 6;

namespace qv::ddi {

struct Deleter {
  void operator()(CLIPOBJ* p) const noexcept;
  void operator()(BRUSHOBJ* p) const noexcept;
  void operator()(PATHOBJ* p) const noexcept;
  void operator()(XLATEOBJ* p) const noexcept;
  void operator()(STROBJ* p) const noexcept;
  void operator()(FONTOBJ* p) const noexcept;
  void operator()(XFORMOBJ* p) const noexcept;
};
template <class T>
using Ptr = std::unique_ptr<T, Deleter>;

// ---- The engine device ----
// Holds a copy of the driver's function table (what DrvEnableDriver returned) and the paths the
// engine answers for the device. Services that call back into the driver (BRUSHOBJ_pvGetRbrush)
// find it through the surface's hdev. Returns NULL when the table is empty.
HDEV CreateEngineDevice(const DRVENABLEDATA& data, std::u16string dataFileName = {},
                        std::u16string driverName = {});
void DeleteEngineDevice(HDEV hdev);
// The driver's function for an INDEX_Drv* value, or NULL when the driver does not export it.
PFN DriverFunction(HDEV hdev, ULONG index);
// The device object DrvEnablePDEV returned; EngAssociateSurface gives it to the surface.
void SetEngineDevicePdev(HDEV hdev, DHPDEV dhpdev);
// Hooks EngAssociateSurface gave the surface (0 for an unknown one).
FLONG SurfaceHooks(HSURF hsurf);

// ---- Clips ----
// Nothing to clip (DC_TRIVIAL); bounds are reported as given.
Ptr<CLIPOBJ> MakeTrivialClip(const RECTL& bounds);
// The union of non-overlapping rectangles (empty ones are dropped): DC_RECT for one, DC_COMPLEX
// for more, DC_RECT with an empty rclBounds for none.
Ptr<CLIPOBJ> MakeClip(std::span<const RECTL> rects);
// A GDI region's rectangles; NULL when the region handle is not valid.
Ptr<CLIPOBJ> MakeClip(HRGN region);

// ---- Paths ----
// Points with GDI path types (PT_MOVETO, PT_LINETO, PT_BEZIERTO, each with PT_CLOSEFIGURE
// allowed). A path that does not start with PT_MOVETO starts at its first point; NULL
// when Bézier points do not come in threes.
Ptr<PATHOBJ> MakePath(std::span<const POINTFIX> points, std::span<const BYTE> types);
Ptr<PATHOBJ> MakePathFromPixels(std::span<const POINT> points, std::span<const BYTE> types);

// ---- Brushes ----
// A solid brush: iSolidColor is the device colour (for an RGB device, the COLORREF); rgb is
// what BRUSHOBJ_ulGetBrushColor reports.
Ptr<BRUSHOBJ> MakeSolidBrush(ULONG deviceColor, COLORREF rgb);
inline Ptr<BRUSHOBJ> MakeSolidBrush(COLORREF color) { return MakeSolidBrush(color, color); }
// A hatch (HS_*): realised on demand through the target's driver with an 8 x 8 1-bpp pattern and
// an XLATEOBJ mapping 0 to the hatch colour and 1 to the background colour.
Ptr<BRUSHOBJ> MakeHatchBrush(SURFOBJ* target, ULONG hatchStyle, COLORREF hatchColor, COLORREF background);
// A pattern from an engine bitmap (the brush keeps the bitmap and deletes it); xlate maps its
// colours (may be NULL for trivial).
Ptr<BRUSHOBJ> MakePatternBrush(SURFOBJ* target, HBITMAP pattern, Ptr<XLATEOBJ> xlate);

// ---- Colour translation ----
Ptr<XLATEOBJ> MakeTrivialXlate();
// From a source palette to a destination palette type. An indexed source (colours as RGBQUAD,
// the DIB colour table) gives a table of destination colours; an RGB source needs no table.
// dstType PAL_RGB gives 0x00BBGGRR, PAL_BGR 0x00RRGGBB.
Ptr<XLATEOBJ> MakeXlate(std::span<const RGBQUAD> srcPalette, ULONG srcType, ULONG dstType);

// ---- Transforms ----
Ptr<XFORMOBJ> MakeXform(const XFORML& xform);

// ---- Fonts and text ----
// A realised TrueType/OpenType font of the GDI font layer for lf, with device pixels per
// logical unit. NULL when no font can be had.
Ptr<FONTOBJ> MakeFont(const LOGFONTW& lf, double scaleX = 1.0, double scaleY = 1.0);
// A device font: the driver's face iFace (1-based) at a height in pixels; no glyphs of its own.
Ptr<FONTOBJ> MakeDeviceFont(ULONG iFace, ULONG_PTR iFile, LONG height, LONG width, LONG escapement);
// A device font whose notional-to-device transform (design units to pixels) is given, as GDI
// realises a device font at a size.
Ptr<FONTOBJ> MakeDeviceFont(ULONG iFace, ULONG_PTR iFile, const XFORML& notionalToDevice);
// A text run at origin (the first character's origin on the baseline). Glyph handles are glyph
// indices for a realised font and the characters for a device font. advances (pixels, one per
// character) replace the font's own advances when given; they are along the escapement. text
// holds characters unless glyphIndices says it holds the font's glyph indices already (what
// ExtTextOut's ETO_GLYPH_INDEX passes); only then is the run marked SO_GLYPHINDEX_TEXTOUT. The run
// refers to font: keep the font alive while the run is used.
Ptr<STROBJ> MakeStr(std::u16string_view text, FONTOBJ* font, POINTL origin, std::span<const LONG> advances = {},
                    bool glyphIndices = false);

}  // namespace qv::ddi
