// Drawing parameter records: one per replayed drawing call, built by the journal players and
// handed by pointer to the feature-set hooks, the output module's Emit* and the render
// module's Render* operations. In memory only: object fields are the print job's drawing
// objects (never owned by the record), and a receiver must not keep the record or its pointers
// beyond the call. Coordinates are device pixels of the target, after rotation and transform.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "rop3_codes.h"

class CApiObjBitmap;
class CApiObjBrush;
class CApiObjRegion;
class CApiObjFont;
class CApiObjPath;
class CApiObjPen;

// Page-buffer kinds of the records.
inline constexpr DWORD DRAW_KIND_TEXTOUT = 0x1;
inline constexpr DWORD DRAW_KIND_STRETCHBLT = 0x10;
inline constexpr DWORD DRAW_KIND_BITBLT = 0x20;
inline constexpr DWORD DRAW_KIND_PATBLT = 0x40;
inline constexpr DWORD DRAW_KIND_LINETO = 0x80;
inline constexpr DWORD DRAW_KIND_FILLRECT = 0x100;
inline constexpr DWORD DRAW_KIND_FILLPATH = 0x200;
inline constexpr DWORD DRAW_KIND_STROKEPATH = 0x400;
inline constexpr DWORD DRAW_KIND_STROKEANDFILLPATH = 0x800;
inline constexpr DWORD DRAW_KIND_SCANLINES = 0x1000;

inline constexpr UINT DRAW_TEXT_ALIGN_BASELINE = 24;  // TA_BASELINE

struct DRAW_TEXTOUT {
  CApiObjBitmap* pBitmap;       // target surface
  CApiObjFont* pFont;           // never null
  CApiObjRegion* pClip;         // null: not clipped
  CApiObjBrush* pForeBrush;     // glyphs, underline and strike-out
  CApiObjBrush* pOpaqueBrush;   // opaque background, or null
  RECT rcBounds;
  const WCHAR* pText;
  LONG cChars;
  POINT* pPositions;            // one baseline point per glyph
  LONG cPositions;
  const LONG* pAdvances;        // always null from the players
  DWORD dwReserved;             // 0
  RECT* prcOpaque;              // null: transparent background
  UINT uTextAlign;              // DRAW_TEXT_ALIGN_BASELINE
  UINT uForeMix;                // ROP2
  UINT uBackMix;                // ROP2 of the opaque rectangle
};

struct DRAW_FILLRECT {
  CApiObjBitmap* pBitmap;
  CApiObjBrush* pBrush;
  CApiObjRegion* pClip;
  RECT rcBounds;
  RECT* pRects;
  LONG cRects;
};

struct DRAW_STRETCHBLT {
  CApiObjBitmap* pSource;
  CApiObjBitmap* pBitmap;
  CApiObjBitmap* pMask;
  CApiObjBrush* pBrush;         // only from JREC_STRETCHBLTROP
  CApiObjRegion* pClip;
  LONG xSrc, ySrc;
  LONG cxSrc, cySrc;
  LONG xDst, yDst;
  LONG cxDst, cyDst;
  LONG xMask, yMask;
  LONG xHalftone, yHalftone;
  UINT iMode;                   // BLACKONWHITE 1 ... HALFTONE 4; 1 from a bit-blit
  DWORD dwRop;                  // foreground raster-operation code
  DWORD dwRopBack;              // background raster-operation code
  const void* pColorAdjust;     // 24-byte COLORADJUSTMENT, or null
};

struct DRAW_BITBLT {
  CApiObjBitmap* pBitmap;
  CApiObjBitmap* pSource;
  CApiObjBitmap* pMask;
  CApiObjBrush* pBrush;         // its origin is already set on the brush
  CApiObjRegion* pClip;
  LONG xDst, yDst;
  LONG cxDst, cyDst;
  LONG xSrc, ySrc;
  LONG xMask, yMask;
  DWORD dwRop;
  DWORD dwRopBack;
};

struct DRAW_PATBLT {
  CApiObjBitmap* pBitmap;
  CApiObjRegion* pClip;
  CApiObjBrush* pBrush;
  RECT rcBounds;
  UINT uForeMix;
  UINT uBackMix;
};

struct DRAW_LINETO {
  CApiObjBitmap* pBitmap;
  CApiObjRegion* pClip;
  CApiObjBrush* pBrush;
  RECT rcBounds;
  LONG cPoints;                 // always 2
  POINT* pPoints;               // points at aPoints of this record, also in a page-buffer copy
  UINT uMix;                    // low byte foreground ROP2, second byte background ROP2
  POINT aPoints[2];
};

// Path options of the path records.
inline constexpr DWORD DRAW_PATH_WINDING = 0x1;
inline constexpr DWORD DRAW_PATH_ALTERNATE = 0x2;
inline constexpr DWORD DRAW_PATH_FIXED = 0x200;  // 28.4 fixed point until FixedToDevice

struct DRAW_FILLPATH {
  CApiObjBitmap* pBitmap;
  CApiObjBrush* pBrush;
  CApiObjRegion* pClip;
  CApiObjPath* pPath;
  RECT rcBounds;
  UINT uForeMix;
  UINT uBackMix;
  DWORD flOptions;
};

struct DRAW_STROKEPATH {
  CApiObjBitmap* pBitmap;
  CApiObjRegion* pClip;
  CApiObjPath* pPath;
  CApiObjPen* pPen;
  RECT rcBounds;
  FLOAT eMiterLimit;
  UINT uForeMix;
  UINT uBackMix;
  DWORD flOptions;
};

struct DRAW_STROKEANDFILLPATH {
  CApiObjBitmap* pBitmap;
  CApiObjBrush* pFillBrush;
  CApiObjRegion* pClip;
  CApiObjPath* pPath;
  CApiObjPen* pPen;
  RECT rcBounds;
  FLOAT eMiterLimit;
  UINT uForeMix;
  UINT uBackMix;
  DWORD flOptions;
};

// Span fill; no journal player builds one, the render module's clip code does.
struct DRAW_SCANLINES {
  CApiObjBitmap* pBitmap;
  CApiObjBrush* pBrush;
  CApiObjRegion* pClip;
  CApiObjPath* pPath;           // one four-point figure per span rectangle
  RECT rcBounds;                // the spans' bounding rectangle
  UINT uMix;
};

// A font file for the VPDL font download; never stored in the page buffer.
struct VPDL_FONT_ITEM {
  CApiObjFont* pFont;
  DWORD cbData;
  const BYTE* pData;            // null when cbData is 0
};
// The download hooks take the item under this name.
using DRAW_FONTDOWNLOAD = VPDL_FONT_ITEM;

// Escape flags of a pass-through record.
inline constexpr DWORD ESCAPE_FLAG_PASSTHROUGH = 0x1;
inline constexpr DWORD ESCAPE_FLAG_PS_PASSTHROUGH = 0x2;
inline constexpr DWORD ESCAPE_FLAG_PS_DATA = 0x4;
inline constexpr DWORD ESCAPE_FLAG_EPS = 0x8;
inline constexpr DWORD ESCAPE_FLAG_EPS_ON = 0x10;
inline constexpr DWORD ESCAPE_FLAG_FIRST = 0x20;
inline constexpr DWORD ESCAPE_FLAG_LAST = 0x40;
inline constexpr DWORD ESCAPE_FLAG_DOWNLOADHEADER = 0x80;
inline constexpr DWORD ESCAPE_FLAG_CLIP_TO_PATH = 0x100;
inline constexpr DWORD ESCAPE_FLAG_BEGIN_PATH = 0x200;
inline constexpr DWORD ESCAPE_FLAG_END_PATH = 0x400;
inline constexpr DWORD ESCAPE_FLAG_SPCLPASSTHROUGH2 = 0x1000;
inline constexpr DWORD ESCAPE_FLAG_INJECTION = 0x4000;

// The journal's escape record from its flag word on (the record less its 12-byte header):
// what the pass-through hooks receive. The chunk follows directly.
struct DRAW_PASSTHROUGH {
  DWORD dwFlags;            // ESCAPE_FLAG_*
  DWORD dwInjectionPoint;   // PSINJECT point of a POSTSCRIPT_INJECTION, else 0
  WORD wHeaderWord;         // DOWNLOADHEADER: first input word
  WORD wReserved;
  DWORD cbTotal;            // the escape's whole data
  DWORD cbChunk;            // this chunk
  DWORD dwChunkOffset;      // offset of this chunk in the data
  // BYTE chunk[cbChunk];
};
static_assert(sizeof(DRAW_PASSTHROUGH) == 24);
static_assert(offsetof(DRAW_PASSTHROUGH, dwInjectionPoint) == 4);
static_assert(offsetof(DRAW_PASSTHROUGH, wHeaderWord) == 8);
static_assert(offsetof(DRAW_PASSTHROUGH, cbTotal) == 12);
static_assert(offsetof(DRAW_PASSTHROUGH, cbChunk) == 16);
static_assert(offsetof(DRAW_PASSTHROUGH, dwChunkOffset) == 20);

// The output modules know the record under this name.
using DRAW_ESCAPE = DRAW_PASSTHROUGH;

inline const BYTE* PassThroughChunk(const DRAW_PASSTHROUGH* p) {
  return reinterpret_cast<const BYTE*>(p + 1);
}

// Flags of PAGE_TRANSFORM::fl.
inline constexpr DWORD PAGE_TRANSFORM_SCALE = 0x1;   // scale (and offset) the page
inline constexpr DWORD PAGE_TRANSFORM_OFFSET = 0x2;  // offset the page
inline constexpr DWORD PAGE_TRANSFORM_TURN = 0x4;    // turned 90 degrees by dmOrientation

// One per print job (CApiPrintJob::GetPageTransform); filled by the feature sets, read by the
// players. Reset: fl bits 0 and 1 cleared, eScale 1.0, the six placement values 0.
struct PAGE_TRANSFORM {
  DWORD fl;
  FLOAT eScale;
  LONG previousDx;    // the previous page's dx, kept by the main feature set; not read by the players
  LONG previousDy;
  LONG dx;            // sheet pixels, applied after scaling
  LONG dy;
  DWORD dwReserved1;  // 0; not read by the players
  DWORD dwReserved2;
};
static_assert(sizeof(PAGE_TRANSFORM) == 32);
static_assert(offsetof(PAGE_TRANSFORM, eScale) == 4);
static_assert(offsetof(PAGE_TRANSFORM, previousDx) == 8);
static_assert(offsetof(PAGE_TRANSFORM, previousDy) == 12);
static_assert(offsetof(PAGE_TRANSFORM, dx) == 16);
static_assert(offsetof(PAGE_TRANSFORM, dy) == 20);

inline constexpr bool IsPageTransformActive(const PAGE_TRANSFORM& t) {
  return (t.fl & (PAGE_TRANSFORM_SCALE | PAGE_TRANSFORM_OFFSET)) != 0;
}

// Raster-operation codes: the 32-bit code of the published table of ternary raster operations,
// (rop3 << 16) | its operation code, one table for every library (rop3_codes.h). A journal ROP4
// gives two codes: foreground from its low byte, background from its second byte.
inline constexpr DWORD RopCodeOf(BYTE rop3) { return ROP3_CODES[rop3]; }
inline constexpr BYTE Rop4Foreground(DWORD rop4) { return static_cast<BYTE>(rop4 & 0xFF); }
inline constexpr BYTE Rop4Background(DWORD rop4) { return static_cast<BYTE>((rop4 >> 8) & 0xFF); }

inline constexpr DWORD ROP_BLACKNESS = RopCodeOf(0x00);
inline constexpr DWORD ROP_SRCCOPY = RopCodeOf(0xCC);
inline constexpr DWORD ROP_PATCOPY = RopCodeOf(0xF0);
inline constexpr DWORD ROP_PATINVERT = RopCodeOf(0x5A);
inline constexpr DWORD ROP_WHITENESS = RopCodeOf(0xFF);
inline constexpr DWORD ROP_DSTCOPY = RopCodeOf(0xAA);  // D: leaves the destination
