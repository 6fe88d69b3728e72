// The device-driver interface between the graphics engine and a printer-graphics driver: the
// objects the engine hands the driver (SURFOBJ, CLIPOBJ, BRUSHOBJ, PATHOBJ, XLATEOBJ, STROBJ,
// FONTOBJ, XFORMOBJ), the records the driver fills (GDIINFO, DEVINFO, IFIMETRICS, ...), the
// driver's entry points as function-pointer types, and the engine services (Eng..., the
// object enumerators). Builders that make the objects from GDI state are in ddi_build.h.
//
// Records the driver reports or stores (GDIINFO, IFIMETRICS, EXTTEXTMETRIC, FD_* metrics)
// keep the 32-bit layout; the engine objects live in memory and hold native pointers.
#pragma once

#include <cstddef>

#include "platform/devmode.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/types.h"

// ---- Base types ----
using FLONG = ULONG;
using FIX = LONG;             // 28.4 fixed point: 16 = one device pixel
using FLOATL = FLOAT;         // user-mode drivers see the engine's floats as IEEE singles
using PTRDIFF = LONG;         // byte offset inside a record, 32-bit as in the stored layouts
using HGLYPH = ULONG;
using MIX = ULONG;            // foreground R2 code in bits 0-7, background in bits 8-15
using ROP4 = ULONG;           // foreground ROP3 in bits 0-7, background in bits 8-15
using PFN = LONG_PTR (*)();
using PHGLYPH = HGLYPH*;
using PFIX = FIX*;
using PUSHORT = USHORT*;

QV_DECLARE_HANDLE(DHPDEV);    // the driver's device object
QV_DECLARE_HANDLE(HDEV);      // the engine's device
QV_DECLARE_HANDLE(HSURF);     // an engine surface (device surface or bitmap)
QV_DECLARE_HANDLE(DHSURF);    // the driver's surface object
using HBM = HBITMAP;

inline constexpr FIX FIX_ONE = 16;
inline constexpr FIX LTOFX(LONG x) { return static_cast<FIX>(static_cast<ULONG>(x) << 4); }
inline constexpr LONG FXTOL(FIX x) { return x >> 4; }
inline constexpr LONG FXTOLROUND(FIX x) { return (x + 8) >> 4; }
inline constexpr LONG FXTOLCEILING(FIX x) { return (x + 15) >> 4; }

struct POINTFIX {
  FIX x;
  FIX y;
};
static_assert(sizeof(POINTFIX) == 8);
using PPOINTFIX = POINTFIX*;

struct RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
};
static_assert(sizeof(RECTFX) == 16);
using PRECTFX = RECTFX*;

struct POINTE {
  FLOATL x;
  FLOATL y;
};
static_assert(sizeof(POINTE) == 8);

struct POINTQF {
  LARGE_INTEGER x;
  LARGE_INTEGER y;
};

union FLOAT_LONG {
  FLOATL e;
  LONG l;
};
static_assert(sizeof(FLOAT_LONG) == 4);
using PFLOAT_LONG = FLOAT_LONG*;

struct XFORML {
  FLOATL eM11;
  FLOATL eM12;
  FLOATL eM21;
  FLOATL eM22;
  FLOATL eDx;
  FLOATL eDy;
};
static_assert(sizeof(XFORML) == 24);
using PXFORML = XFORML*;

struct FD_XFORM {
  FLOATL eXX;
  FLOATL eXY;
  FLOATL eYX;
  FLOATL eYY;
};
static_assert(sizeof(FD_XFORM) == 16);

// ---- Driver versions and query modes ----
inline constexpr ULONG DDI_DRIVER_VERSION_NT4 = 0x00020000;
inline constexpr ULONG DDI_DRIVER_VERSION_NT5 = 0x00030000;
inline constexpr ULONG DDI_DRIVER_VERSION_NT5_01 = 0x00030100;
inline constexpr ULONG DDI_DRIVER_VERSION_NT5_01_SP1 = 0x00030101;
inline constexpr DWORD DRVQUERY_USERMODE = 1;

// ---- Entry-point indices (DRVFN.iFunc) ----
inline constexpr ULONG INDEX_DrvEnablePDEV = 0;
inline constexpr ULONG INDEX_DrvCompletePDEV = 1;
inline constexpr ULONG INDEX_DrvDisablePDEV = 2;
inline constexpr ULONG INDEX_DrvEnableSurface = 3;
inline constexpr ULONG INDEX_DrvDisableSurface = 4;
inline constexpr ULONG INDEX_DrvAssertMode = 5;
inline constexpr ULONG INDEX_DrvResetPDEV = 7;
inline constexpr ULONG INDEX_DrvDisableDriver = 8;
inline constexpr ULONG INDEX_DrvCreateDeviceBitmap = 10;
inline constexpr ULONG INDEX_DrvDeleteDeviceBitmap = 11;
inline constexpr ULONG INDEX_DrvRealizeBrush = 12;
inline constexpr ULONG INDEX_DrvDitherColor = 13;
inline constexpr ULONG INDEX_DrvStrokePath = 14;
inline constexpr ULONG INDEX_DrvFillPath = 15;
inline constexpr ULONG INDEX_DrvStrokeAndFillPath = 16;
inline constexpr ULONG INDEX_DrvPaint = 17;
inline constexpr ULONG INDEX_DrvBitBlt = 18;
inline constexpr ULONG INDEX_DrvCopyBits = 19;
inline constexpr ULONG INDEX_DrvStretchBlt = 20;
inline constexpr ULONG INDEX_DrvSetPalette = 22;
inline constexpr ULONG INDEX_DrvTextOut = 23;
inline constexpr ULONG INDEX_DrvEscape = 24;
inline constexpr ULONG INDEX_DrvDrawEscape = 25;
inline constexpr ULONG INDEX_DrvQueryFont = 26;
inline constexpr ULONG INDEX_DrvQueryFontTree = 27;
inline constexpr ULONG INDEX_DrvQueryFontData = 28;
inline constexpr ULONG INDEX_DrvLineTo = 31;
inline constexpr ULONG INDEX_DrvSendPage = 32;
inline constexpr ULONG INDEX_DrvStartPage = 33;
inline constexpr ULONG INDEX_DrvEndDoc = 34;
inline constexpr ULONG INDEX_DrvStartDoc = 35;
inline constexpr ULONG INDEX_DrvGetGlyphMode = 37;
inline constexpr ULONG INDEX_DrvDestroyFont = 43;
inline constexpr ULONG INDEX_DrvQueryFontCaps = 44;
inline constexpr ULONG INDEX_DrvFontManagement = 47;
inline constexpr ULONG INDEX_DrvQueryTrueTypeTable = 48;
inline constexpr ULONG INDEX_DrvQueryAdvanceWidths = 53;
inline constexpr ULONG INDEX_DrvStartBanding = 57;
inline constexpr ULONG INDEX_DrvNextBand = 58;
inline constexpr ULONG INDEX_DrvQuerySpoolType = 62;
inline constexpr ULONG INDEX_DrvGradientFill = 68;
inline constexpr ULONG INDEX_DrvStretchBltROP = 69;
inline constexpr ULONG INDEX_DrvPlgBlt = 70;
inline constexpr ULONG INDEX_DrvAlphaBlend = 71;
inline constexpr ULONG INDEX_DrvTransparentBlt = 74;
inline constexpr ULONG INDEX_DrvQueryDeviceSupport = 76;
inline constexpr ULONG INDEX_LAST = 89;

struct DRVFN {
  ULONG iFunc;
  PFN pfn;
};
using PDRVFN = DRVFN*;

struct DRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;
  DRVFN* pdrvfn;
};
using PDRVENABLEDATA = DRVENABLEDATA*;

// ---- Surfaces ----
inline constexpr ULONG BMF_1BPP = 1;
inline constexpr ULONG BMF_4BPP = 2;
inline constexpr ULONG BMF_8BPP = 3;
inline constexpr ULONG BMF_16BPP = 4;
inline constexpr ULONG BMF_24BPP = 5;
inline constexpr ULONG BMF_32BPP = 6;
inline constexpr ULONG BMF_4RLE = 7;
inline constexpr ULONG BMF_8RLE = 8;
inline constexpr ULONG BMF_JPEG = 9;
inline constexpr ULONG BMF_PNG = 10;

// SURFOBJ.fjBitmap and EngCreateBitmap flags.
inline constexpr USHORT BMF_TOPDOWN = 0x0001;
inline constexpr USHORT BMF_NOZEROINIT = 0x0002;
inline constexpr USHORT BMF_DONTCACHE = 0x0004;
inline constexpr USHORT BMF_USERMEM = 0x0008;
inline constexpr USHORT BMF_KMSECTION = 0x0010;
inline constexpr USHORT BMF_NOTSYSMEM = 0x0020;
inline constexpr USHORT BMF_WINDOW_BLT = 0x0040;
inline constexpr USHORT BMF_UMPDMEM = 0x0080;

inline constexpr USHORT STYPE_BITMAP = 0;
inline constexpr USHORT STYPE_DEVICE = 1;
inline constexpr USHORT STYPE_DEVBITMAP = 3;

struct SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  PVOID pvBits;     // first byte of the bits (the lowest address)
  PVOID pvScan0;    // first byte of the top scan line
  LONG lDelta;      // bytes from one scan line to the next one down; negative for bottom-up
  ULONG iUniq;      // changes whenever the bits change
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
};
using PSURFOBJ = SURFOBJ*;

// EngAssociateSurface hooks.
inline constexpr FLONG HOOK_BITBLT = 0x00000001;
inline constexpr FLONG HOOK_STRETCHBLT = 0x00000002;
inline constexpr FLONG HOOK_PLGBLT = 0x00000004;
inline constexpr FLONG HOOK_TEXTOUT = 0x00000008;
inline constexpr FLONG HOOK_PAINT = 0x00000010;
inline constexpr FLONG HOOK_STROKEPATH = 0x00000020;
inline constexpr FLONG HOOK_FILLPATH = 0x00000040;
inline constexpr FLONG HOOK_STROKEANDFILLPATH = 0x00000080;
inline constexpr FLONG HOOK_LINETO = 0x00000100;
inline constexpr FLONG HOOK_COPYBITS = 0x00000400;
inline constexpr FLONG HOOK_MOVEPANNING = 0x00000800;
inline constexpr FLONG HOOK_SYNCHRONIZE = 0x00001000;
inline constexpr FLONG HOOK_STRETCHBLTROP = 0x00002000;
inline constexpr FLONG HOOK_SYNCHRONIZEACCESS = 0x00004000;
inline constexpr FLONG HOOK_TRANSPARENTBLT = 0x00008000;
inline constexpr FLONG HOOK_ALPHABLEND = 0x00010000;
inline constexpr FLONG HOOK_GRADIENTFILL = 0x00020000;
inline constexpr FLONG HOOK_FLAGS = 0x0003B5FF;

// ---- Clipping ----
inline constexpr BYTE DC_TRIVIAL = 0;   // nothing to clip: rclBounds is not meaningful
inline constexpr BYTE DC_RECT = 1;      // one rectangle, rclBounds
inline constexpr BYTE DC_COMPLEX = 3;   // enumerate the rectangles

inline constexpr BYTE FC_RECT = 1;
inline constexpr BYTE FC_RECT4 = 2;
inline constexpr BYTE FC_COMPLEX = 3;

inline constexpr BYTE TC_RECTANGLES = 4;
inline constexpr BYTE TC_PATHOBJ = 2;
inline constexpr ULONG CT_RECTANGLES = 0;

inline constexpr BYTE OC_BANK_CLIP = 1;

// Enumeration directions: rows top-down or bottom-up, within a row left-to-right or back.
inline constexpr ULONG CD_RIGHTDOWN = 0;
inline constexpr ULONG CD_LEFTDOWN = 1;
inline constexpr ULONG CD_RIGHTUP = 2;
inline constexpr ULONG CD_LEFTUP = 3;
inline constexpr ULONG CD_ANY = 4;

struct CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
};
using PCLIPOBJ = CLIPOBJ*;

// What CLIPOBJ_bEnum writes: a count and that many rectangles.
struct ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
};

// ---- Brushes ----
inline constexpr FLONG BR_DEVICE_ICM = 0x01;
inline constexpr FLONG BR_HOST_ICM = 0x02;
inline constexpr FLONG BR_CMYKCOLOR = 0x04;
inline constexpr FLONG BR_ORIGCOLOR = 0x08;
inline constexpr ULONG BRUSHOBJ_NOTSOLID = 0xFFFFFFFF;  // iSolidColor of a pattern brush

struct BRUSHOBJ {
  ULONG iSolidColor;   // device colour of a solid brush, else 0xFFFFFFFF
  PVOID pvRbrush;      // the driver's realisation, made on demand
  FLONG flColorType;
};
using PBRUSHOBJ = BRUSHOBJ*;

// DrvRealizeBrush iHatch: a hatch style (HS_*) or this for a pattern.
inline constexpr ULONG RB_DITHERCOLOR = 0x80000000;

// ---- Paths ----
inline constexpr FLONG PO_BEZIERS = 0x01;
inline constexpr FLONG PO_ELLIPSE = 0x02;
inline constexpr FLONG PO_ALL_INTEGERS = 0x04;
inline constexpr FLONG PO_ENUM_AS_INTEGERS = 0x08;

inline constexpr FLONG PD_BEGINSUBPATH = 0x01;
inline constexpr FLONG PD_ENDSUBPATH = 0x02;
inline constexpr FLONG PD_RESETSTYLE = 0x04;
inline constexpr FLONG PD_CLOSEFIGURE = 0x08;
inline constexpr FLONG PD_BEZIERS = 0x10;
inline constexpr FLONG PD_ALL = 0x1F;

struct PATHOBJ {
  FLONG fl;
  ULONG cCurves;   // lines and Béziers of all subpaths
};
using PPATHOBJ = PATHOBJ*;

// One batch of PATHOBJ_bEnum: points of one subpath (or part of it). With PD_BEZIERS the
// points after the first of a subpath come in threes (two control points and the end point).
struct PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
};
using PPATHDATA = PATHDATA*;

inline constexpr FLONG FP_ALTERNATEMODE = 1;
inline constexpr FLONG FP_WINDINGMODE = 2;

// ---- Line attributes ----
inline constexpr FLONG LA_GEOMETRIC = 0x01;
inline constexpr FLONG LA_ALTERNATE = 0x02;
inline constexpr FLONG LA_STARTGAP = 0x04;
inline constexpr FLONG LA_STYLED = 0x08;

inline constexpr ULONG JOIN_ROUND = 0;
inline constexpr ULONG JOIN_BEVEL = 1;
inline constexpr ULONG JOIN_MITER = 2;
inline constexpr ULONG ENDCAP_ROUND = 0;
inline constexpr ULONG ENDCAP_SQUARE = 1;
inline constexpr ULONG ENDCAP_BUTT = 2;

struct LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  FLOAT_LONG elWidth;      // geometric: a float in world units; cosmetic: pixels
  FLOATL eMiterLimit;
  ULONG cstyle;
  FLOAT_LONG* pstyle;      // dash, gap, dash, ... (cstyle entries)
  FLOAT_LONG elStyleState;
};
using PLINEATTRS = LINEATTRS*;

// ---- Colour translation ----
inline constexpr FLONG XO_TRIVIAL = 0x01;
inline constexpr FLONG XO_TABLE = 0x02;
inline constexpr FLONG XO_TO_MONO = 0x04;
inline constexpr FLONG XO_FROM_CMYK = 0x08;
inline constexpr FLONG XO_DEVICE_ICM = 0x10;
inline constexpr FLONG XO_HOST_ICM = 0x20;

inline constexpr ULONG XO_SRCPALETTE = 1;
inline constexpr ULONG XO_DESTPALETTE = 2;
inline constexpr ULONG XO_DESTDCPALETTE = 3;
inline constexpr ULONG XO_SRCBITFIELDS = 4;
inline constexpr ULONG XO_DESTBITFIELDS = 5;

inline constexpr ULONG PAL_INDEXED = 0x01;
inline constexpr ULONG PAL_BITFIELDS = 0x02;
inline constexpr ULONG PAL_RGB = 0x04;    // 0x00BBGGRR, as a COLORREF
inline constexpr ULONG PAL_BGR = 0x08;    // 0x00RRGGBB
inline constexpr ULONG PAL_CMYK = 0x10;

struct XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;   // kept for old drivers; use XLATEOBJ_cGetPalette
  USHORT iDstType;
  ULONG cEntries;    // entries of pulXlate when XO_TABLE
  ULONG* pulXlate;
};
using PXLATEOBJ = XLATEOBJ*;

// ---- Transforms ----
struct XFORMOBJ {
  ULONG ulReserved;
};
using PXFORMOBJ = XFORMOBJ*;

inline constexpr ULONG GX_IDENTITY = 0;
inline constexpr ULONG GX_OFFSET = 1;
inline constexpr ULONG GX_SCALE = 2;
inline constexpr ULONG GX_GENERAL = 3;

inline constexpr ULONG XF_LTOL = 0;
inline constexpr ULONG XF_LTOFX = 1;
inline constexpr ULONG XF_INV_LTOL = 2;
inline constexpr ULONG XF_INV_FXTOL = 3;

// ---- Colour adjustment (stored in the DEVMODE-sized records of the stretch calls) ----
struct COLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
};
static_assert(sizeof(COLORADJUSTMENT) == 24);
using PCOLORADJUSTMENT = COLORADJUSTMENT*;

// ---- Glyphs and text ----
struct GLYPHBITS {
  POINTL ptlOrigin;   // top-left of the bitmap relative to the character origin
  SIZEL sizlBitmap;
  BYTE aj[1];         // 1 bpp rows, each padded to a byte, top row first
};
static_assert(offsetof(GLYPHBITS, aj) == 16);

union GLYPHDEF {
  GLYPHBITS* pgb;
  PATHOBJ* ppo;
};

struct GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF* pgdf;   // filled by STROBJ_bEnum, NULL from STROBJ_bEnumPositionsOnly
  POINTL ptl;       // character origin in device pixels
};
using PGLYPHPOS = GLYPHPOS*;

struct GLYPHDATA {
  GLYPHDEF gdf;
  HGLYPH hg;
  FIX fxD;          // advance along the baseline
  FIX fxA;          // leading bearing
  FIX fxAB;         // advance to the end of the ink
  FIX fxInkTop;
  FIX fxInkBottom;
  RECTL rclInk;
  POINTQF ptqD;
};
using PGLYPHDATA = GLYPHDATA*;

inline constexpr FLONG SO_FLAG_DEFAULT_PLACEMENT = 0x00000001;
inline constexpr FLONG SO_HORIZONTAL = 0x00000002;
inline constexpr FLONG SO_VERTICAL = 0x00000004;
inline constexpr FLONG SO_REVERSED = 0x00000008;
inline constexpr FLONG SO_ZERO_BEARINGS = 0x00000010;
inline constexpr FLONG SO_CHAR_INC_EQUAL_BM_BASE = 0x00000020;
inline constexpr FLONG SO_MAXEXT_EQUAL_BM_SIDE = 0x00000040;
inline constexpr FLONG SO_DO_NOT_SUBSTITUTE_DEVICE_FONT = 0x00000080;
inline constexpr FLONG SO_GLYPHINDEX_TEXTOUT = 0x00000100;
inline constexpr FLONG SO_ESC_NOT_ORIENT = 0x00000200;
inline constexpr FLONG SO_DXDY = 0x00000400;
inline constexpr FLONG SO_CHARACTER_EXTRA = 0x00000800;
inline constexpr FLONG SO_BREAK_EXTRA = 0x00001000;

struct STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  ULONG ulCharInc;     // fixed advance when not 0 (then pgp carries only the first position)
  RECTL rclBkGround;
  GLYPHPOS* pgp;       // all positions when not NULL; else enumerate
  LPWSTR pwszOrg;      // the original characters
};
using PSTROBJ = STROBJ*;

// ---- Fonts ----
inline constexpr FLONG FO_TYPE_RASTER = 0x00000001;
inline constexpr FLONG FO_TYPE_DEVICE = 0x00000002;
inline constexpr FLONG FO_TYPE_TRUETYPE = 0x00000004;
inline constexpr FLONG FO_TYPE_OPENTYPE = 0x00000008;
inline constexpr FLONG FO_SIM_BOLD = 0x00002000;
inline constexpr FLONG FO_SIM_ITALIC = 0x00004000;
inline constexpr FLONG FO_EM_HEIGHT = 0x00008000;
inline constexpr FLONG FO_GRAY16 = 0x00010000;
inline constexpr FLONG FO_NOGRAY16 = 0x00020000;
inline constexpr FLONG FO_NOHINTS = 0x00040000;
inline constexpr FLONG FO_NO_CHOICE = 0x00080000;
inline constexpr FLONG FO_CFF = 0x00100000;
inline constexpr FLONG FO_POSTSCRIPT = 0x00200000;
inline constexpr FLONG FO_MULTIPLEMASTER = 0x00400000;
inline constexpr FLONG FO_VERT_FACE = 0x00800000;
inline constexpr FLONG FO_DBCS_FONT = 0x01000000;

// Glyph modes (DrvGetGlyphMode, FONTOBJ_cGetGlyphs).
inline constexpr ULONG FO_HGLYPHS = 0;
inline constexpr ULONG FO_GLYPHBITS = 1;
inline constexpr ULONG FO_PATHOBJ = 2;

// FONTINFO.flCaps
inline constexpr FLONG FO_DEVICE_FONT = 1;
inline constexpr FLONG FO_OUTLINE_CAPABLE = 2;

struct FONTOBJ {
  ULONG iUniq;           // one realisation of a font; 0 for one that must not be cached
  ULONG iFace;           // device fonts: 1-based index of the face
  ULONG cxMax;           // widest glyph, pixels
  FLONG flFontType;
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZEL sizLogResPpi;
  ULONG ulStyleSize;
  PVOID pvConsumer;      // the driver's own per-font data
  PVOID pvProducer;
};
using PFONTOBJ = FONTOBJ*;

struct FONTINFO {
  ULONG cjThis;
  FLONG flCaps;
  ULONG cGlyphsSupported;
  ULONG cjMaxGlyph1;
  ULONG cjMaxGlyph4;
  ULONG cjMaxGlyph8;
  ULONG cjMaxGlyph32;
};
static_assert(sizeof(FONTINFO) == 28);
using PFONTINFO = FONTINFO*;

// IFIMETRICS.flInfo
inline constexpr FLONG FM_INFO_TECH_TRUETYPE = 0x00000001;
inline constexpr FLONG FM_INFO_TECH_BITMAP = 0x00000002;
inline constexpr FLONG FM_INFO_TECH_STROKE = 0x00000004;
inline constexpr FLONG FM_INFO_TECH_OUTLINE_NOT_TRUETYPE = 0x00000008;
inline constexpr FLONG FM_INFO_ARB_XFORMS = 0x00000010;
inline constexpr FLONG FM_INFO_1BPP = 0x00000020;
inline constexpr FLONG FM_INFO_4BPP = 0x00000040;
inline constexpr FLONG FM_INFO_8BPP = 0x00000080;
inline constexpr FLONG FM_INFO_16BPP = 0x00000100;
inline constexpr FLONG FM_INFO_24BPP = 0x00000200;
inline constexpr FLONG FM_INFO_32BPP = 0x00000400;
inline constexpr FLONG FM_INFO_INTEGER_WIDTH = 0x00000800;
inline constexpr FLONG FM_INFO_CONSTANT_WIDTH = 0x00001000;
inline constexpr FLONG FM_INFO_NOT_CONTIGUOUS = 0x00002000;
inline constexpr FLONG FM_INFO_TECH_MM = 0x00004000;
inline constexpr FLONG FM_INFO_RETURNS_OUTLINES = 0x00008000;
inline constexpr FLONG FM_INFO_RETURNS_STROKES = 0x00010000;
inline constexpr FLONG FM_INFO_RETURNS_BITMAPS = 0x00020000;
inline constexpr FLONG FM_INFO_DSIG = 0x00040000;
inline constexpr FLONG FM_INFO_RIGHT_HANDED = 0x00080000;
inline constexpr FLONG FM_INFO_INTEGRAL_SCALING = 0x00100000;
inline constexpr FLONG FM_INFO_90DEGREE_ROTATIONS = 0x00200000;
inline constexpr FLONG FM_INFO_OPTICALLY_FIXED_PITCH = 0x00400000;
inline constexpr FLONG FM_INFO_DO_NOT_ENUMERATE = 0x00800000;
inline constexpr FLONG FM_INFO_ISOTROPIC_SCALING_ONLY = 0x01000000;
inline constexpr FLONG FM_INFO_ANISOTROPIC_SCALING_ONLY = 0x02000000;
inline constexpr FLONG FM_INFO_TECH_CFF = 0x04000000;
inline constexpr FLONG FM_INFO_FAMILY_EQUIV = 0x08000000;
inline constexpr FLONG FM_INFO_DBCS_FIXED_PITCH = 0x10000000;
inline constexpr FLONG FM_INFO_NONNEGATIVE_AC = 0x20000000;
inline constexpr FLONG FM_INFO_IGNORE_TC_RA_ABLE = 0x40000000;
inline constexpr FLONG FM_INFO_TECH_TYPE1 = 0x80000000;

// IFIMETRICS.fsSelection
inline constexpr USHORT FM_SEL_ITALIC = 0x0001;
inline constexpr USHORT FM_SEL_UNDERSCORE = 0x0002;
inline constexpr USHORT FM_SEL_NEGATIVE = 0x0004;
inline constexpr USHORT FM_SEL_OUTLINED = 0x0008;
inline constexpr USHORT FM_SEL_STRIKEOUT = 0x0010;
inline constexpr USHORT FM_SEL_BOLD = 0x0020;
inline constexpr USHORT FM_SEL_REGULAR = 0x0040;

// IFIMETRICS.fsType
inline constexpr USHORT FM_TYPE_LICENSED = 0x0002;
inline constexpr USHORT FM_READONLY_EMBED = 0x0004;
inline constexpr USHORT FM_EDITABLE_EMBED = 0x0008;
inline constexpr USHORT FM_NO_EMBEDDING = FM_TYPE_LICENSED;

inline constexpr ULONG FM_PANOSE_CULTURE_LATIN = 0;
inline constexpr ULONG FM_VERSION_NUMBER = 0;

// Font metrics in font design units; the dp* fields are byte offsets from the record start.
struct IFIMETRICS {
  ULONG cjThis;
  ULONG cjIfiExtra;
  PTRDIFF dpwszFamilyName;
  PTRDIFF dpwszStyleName;
  PTRDIFF dpwszFaceName;
  PTRDIFF dpwszUniqueName;
  PTRDIFF dpFontSim;
  LONG lEmbedId;
  LONG lItalicAngle;
  LONG lCharBias;
  PTRDIFF dpCharSets;
  BYTE jWinCharSet;
  BYTE jWinPitchAndFamily;
  USHORT usWinWeight;
  FLONG flInfo;
  USHORT fsSelection;
  USHORT fsType;
  SHORT fwdUnitsPerEm;
  SHORT fwdLowestPPEm;
  SHORT fwdWinAscender;
  SHORT fwdWinDescender;
  SHORT fwdMacAscender;
  SHORT fwdMacDescender;
  SHORT fwdMacLineGap;
  SHORT fwdTypoAscender;
  SHORT fwdTypoDescender;
  SHORT fwdTypoLineGap;
  SHORT fwdAveCharWidth;
  SHORT fwdMaxCharInc;
  SHORT fwdCapHeight;
  SHORT fwdXHeight;
  SHORT fwdSubscriptXSize;
  SHORT fwdSubscriptYSize;
  SHORT fwdSubscriptXOffset;
  SHORT fwdSubscriptYOffset;
  SHORT fwdSuperscriptXSize;
  SHORT fwdSuperscriptYSize;
  SHORT fwdSuperscriptXOffset;
  SHORT fwdSuperscriptYOffset;
  SHORT fwdUnderscoreSize;
  SHORT fwdUnderscorePosition;
  SHORT fwdStrikeoutSize;
  SHORT fwdStrikeoutPosition;
  BYTE chFirstChar;
  BYTE chLastChar;
  BYTE chDefaultChar;
  BYTE chBreakChar;
  WCHAR wcFirstChar;
  WCHAR wcLastChar;
  WCHAR wcDefaultChar;
  WCHAR wcBreakChar;
  POINTL ptlBaseline;
  POINTL ptlAspect;
  POINTL ptlCaret;
  RECTL rclFontBox;
  BYTE achVendId[4];
  ULONG cKerningPairs;
  ULONG ulPanoseCulture;
  PANOSE panose;
};
static_assert(offsetof(IFIMETRICS, jWinCharSet) == 44);
static_assert(offsetof(IFIMETRICS, flInfo) == 48);
static_assert(offsetof(IFIMETRICS, fwdUnitsPerEm) == 56);
static_assert(offsetof(IFIMETRICS, fwdAveCharWidth) == 76);
static_assert(offsetof(IFIMETRICS, chFirstChar) == 108);
static_assert(offsetof(IFIMETRICS, wcFirstChar) == 112);
static_assert(offsetof(IFIMETRICS, ptlBaseline) == 120);
static_assert(offsetof(IFIMETRICS, rclFontBox) == 144);
static_assert(offsetof(IFIMETRICS, panose) == 172);
static_assert(sizeof(IFIMETRICS) == 184);
using PIFIMETRICS = IFIMETRICS*;

// DrvFontManagement's GETEXTENDEDTEXTMETRICS answer.
struct EXTTEXTMETRIC {
  SHORT etmSize;
  SHORT etmPointSize;
  SHORT etmOrientation;
  SHORT etmMasterHeight;
  SHORT etmMinScale;
  SHORT etmMaxScale;
  SHORT etmMasterUnits;
  SHORT etmCapHeight;
  SHORT etmXHeight;
  SHORT etmLowerCaseAscent;
  SHORT etmLowerCaseDescent;
  SHORT etmSlant;
  SHORT etmSuperScript;
  SHORT etmSubScript;
  SHORT etmSuperScriptSize;
  SHORT etmSubScriptSize;
  SHORT etmUnderlineOffset;
  SHORT etmUnderlineWidth;
  SHORT etmDoubleUpperUnderlineOffset;
  SHORT etmDoubleLowerUnderlineOffset;
  SHORT etmDoubleUpperUnderlineWidth;
  SHORT etmDoubleLowerUnderlineWidth;
  SHORT etmStrikeOutOffset;
  SHORT etmStrikeOutWidth;
  WORD etmKernPairs;
  WORD etmKernTracks;
};
static_assert(sizeof(EXTTEXTMETRIC) == 52);

struct FD_DEVICEMETRICS {
  FLONG flRealizedType;
  POINTE pteBase;
  POINTE pteSide;
  LONG lD;
  FIX fxMaxAscender;
  FIX fxMaxDescender;
  POINTL ptlUnderline1;
  POINTL ptlStrikeOut;
  POINTL ptlULThickness;
  POINTL ptlSOThickness;
  ULONG cxMax;
  ULONG cyMax;
  ULONG cjGlyphMax;
  FD_XFORM fdxQuantized;
  LONG lNonLinearExtLeading;
  LONG lNonLinearIntLeading;
  LONG lNonLinearMaxCharWidth;
  LONG lNonLinearAvgCharWidth;
  LONG lMinA;
  LONG lMinC;
  LONG lMinD;
  LONG alReserved[1];
};
static_assert(offsetof(FD_DEVICEMETRICS, cxMax) == 64);
static_assert(sizeof(FD_DEVICEMETRICS) == 124);
using PFD_DEVICEMETRICS = FD_DEVICEMETRICS*;

// A run of consecutive characters and their glyph handles.
struct WCRUN {
  WCHAR wcLow;
  USHORT cGlyphs;
  HGLYPH* phg;    // NULL when the handles equal the characters
};

inline constexpr FLONG GS_UNICODE_HANDLES = 0x01;
inline constexpr FLONG GS_8BIT_HANDLES = 0x02;
inline constexpr FLONG GS_16BIT_HANDLES = 0x04;

struct FD_GLYPHSET {
  ULONG cjThis;
  FLONG flAccel;
  ULONG cGlyphsSupported;
  ULONG cRuns;
  WCRUN awcrun[1];
};
using PFD_GLYPHSET = FD_GLYPHSET*;

// DrvQueryFontTree modes.
inline constexpr ULONG QFT_LIGATURES = 1;
inline constexpr ULONG QFT_KERNPAIRS = 2;
inline constexpr ULONG QFT_GLYPHSET = 3;

// DrvQueryFontData modes.
inline constexpr ULONG QFD_GLYPHANDBITMAP = 1;
inline constexpr ULONG QFD_GLYPHANDOUTLINE = 2;
inline constexpr ULONG QFD_MAXEXTENTS = 3;
inline constexpr ULONG QFD_TT_GLYPHANDBITMAP = 4;
inline constexpr ULONG QFD_TT_GRAY1_BITMAP = 5;
inline constexpr ULONG QFD_TT_GRAY2_BITMAP = 6;
inline constexpr ULONG QFD_TT_GRAY4_BITMAP = 8;
inline constexpr ULONG QFD_TT_GRAY8_BITMAP = 9;
inline constexpr ULONG QFD_TT_MONO_BITMAP = QFD_TT_GRAY1_BITMAP;

// DrvQueryFontCaps bits.
inline constexpr ULONG QC_OUTLINES = 0x01;
inline constexpr ULONG QC_1BIT = 0x02;
inline constexpr ULONG QC_4BIT = 0x04;

// DrvQueryAdvanceWidths modes.
inline constexpr ULONG QAW_GETWIDTHS = 0;
inline constexpr ULONG QAW_GETEASYWIDTHS = 1;

inline constexpr LONG FD_ERROR = -1;
inline constexpr ULONG DDI_ERROR = 0xFFFFFFFF;

// DrvQueryDeviceSupport types.
inline constexpr ULONG QDS_CHECKJPEGFORMAT = 0;
inline constexpr ULONG QDS_CHECKPNGFORMAT = 1;

// DrvEndDoc flags.
inline constexpr FLONG ED_ABORTDOC = 1;

// ---- Device capabilities ----
inline constexpr FLONG TC_OP_CHARACTER = 0x00000001;
inline constexpr FLONG TC_OP_STROKE = 0x00000002;
inline constexpr FLONG TC_CP_STROKE = 0x00000004;
inline constexpr FLONG TC_CR_90 = 0x00000008;
inline constexpr FLONG TC_CR_ANY = 0x00000010;
inline constexpr FLONG TC_SF_X_YINDEP = 0x00000020;
inline constexpr FLONG TC_SA_DOUBLE = 0x00000040;
inline constexpr FLONG TC_SA_INTEGER = 0x00000080;
inline constexpr FLONG TC_SA_CONTIN = 0x00000100;
inline constexpr FLONG TC_EA_DOUBLE = 0x00000200;
inline constexpr FLONG TC_IA_ABLE = 0x00000400;
inline constexpr FLONG TC_UA_ABLE = 0x00000800;
inline constexpr FLONG TC_SO_ABLE = 0x00001000;
inline constexpr FLONG TC_RA_ABLE = 0x00002000;
inline constexpr FLONG TC_VA_ABLE = 0x00004000;
inline constexpr FLONG TC_RESERVED = 0x00008000;
inline constexpr FLONG TC_SCROLLBLT = 0x00010000;

inline constexpr FLONG GCAPS_BEZIERS = 0x00000001;
inline constexpr FLONG GCAPS_GEOMETRICWIDE = 0x00000002;
inline constexpr FLONG GCAPS_ALTERNATEFILL = 0x00000004;
inline constexpr FLONG GCAPS_WINDINGFILL = 0x00000008;
inline constexpr FLONG GCAPS_HALFTONE = 0x00000010;
inline constexpr FLONG GCAPS_COLOR_DITHER = 0x00000020;
inline constexpr FLONG GCAPS_HORIZSTRIKE = 0x00000040;
inline constexpr FLONG GCAPS_VERTSTRIKE = 0x00000080;
inline constexpr FLONG GCAPS_OPAQUERECT = 0x00000100;
inline constexpr FLONG GCAPS_VECTORFONT = 0x00000200;
inline constexpr FLONG GCAPS_MONO_DITHER = 0x00000400;
inline constexpr FLONG GCAPS_ASYNCCHANGE = 0x00000800;
inline constexpr FLONG GCAPS_ASYNCMOVE = 0x00001000;
inline constexpr FLONG GCAPS_DONTJOURNAL = 0x00002000;
inline constexpr FLONG GCAPS_DIRECTDRAW = 0x00004000;
inline constexpr FLONG GCAPS_ARBRUSHOPAQUE = 0x00008000;
inline constexpr FLONG GCAPS_PANNING = 0x00010000;
inline constexpr FLONG GCAPS_HIGHRESTEXT = 0x00040000;
inline constexpr FLONG GCAPS_PALMANAGED = 0x00080000;
inline constexpr FLONG GCAPS_DITHERONREALIZE = 0x00200000;
inline constexpr FLONG GCAPS_NO64BITMEMACCESS = 0x00400000;
inline constexpr FLONG GCAPS_FORCEDITHER = 0x00800000;
inline constexpr FLONG GCAPS_GRAY16 = 0x01000000;
inline constexpr FLONG GCAPS_ICM = 0x02000000;
inline constexpr FLONG GCAPS_CMYKCOLOR = 0x04000000;
inline constexpr FLONG GCAPS_LAYERED = 0x08000000;
inline constexpr FLONG GCAPS_ARBRUSHTEXT = 0x10000000;
inline constexpr FLONG GCAPS_SCREENPRECISION = 0x20000000;
inline constexpr FLONG GCAPS_FONT_RASTERIZER = 0x40000000;
inline constexpr FLONG GCAPS_NUP = 0x80000000;
inline constexpr FLONG GCAPS2_JPEG = 0x00000001;

inline constexpr ULONG PRIMARY_ORDER_ABC = 0;
inline constexpr ULONG HT_PATSIZE_8x8 = 6;
inline constexpr ULONG HT_PATSIZE_DEFAULT = 17;
inline constexpr ULONG HT_FORMAT_1BPP = 0;
inline constexpr ULONG HT_FORMAT_4BPP = 2;
inline constexpr ULONG HT_FORMAT_8BPP = 4;
inline constexpr ULONG HT_FORMAT_16BPP = 5;
inline constexpr ULONG HT_FORMAT_24BPP = 6;
inline constexpr ULONG HT_FORMAT_32BPP = 7;
inline constexpr FLONG HT_FLAG_SQUARE_DEVICE_PEL = 0x01;
inline constexpr FLONG HT_FLAG_HAS_BLACK_DYE = 0x02;

struct CIECHROMA {
  LONG x;
  LONG y;
  LONG Y;
};

struct COLORINFO {
  CIECHROMA Red;
  CIECHROMA Green;
  CIECHROMA Blue;
  CIECHROMA Cyan;
  CIECHROMA Magenta;
  CIECHROMA Yellow;
  CIECHROMA AlignmentWhite;
  LONG RedGamma;
  LONG GreenGamma;
  LONG BlueGamma;
  LONG MagentaInCyanDye;
  LONG YellowInCyanDye;
  LONG CyanInMagentaDye;
  LONG YellowInMagentaDye;
  LONG CyanInYellowDye;
  LONG MagentaInYellowDye;
};
static_assert(sizeof(COLORINFO) == 120);

// What DrvEnablePDEV reports of the device; the 32-bit layout (halftone pattern pointers are
// 32-bit placeholders the driver leaves 0).
struct GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;
  ULONG ulVertSize;
  ULONG ulHorzRes;
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  FLONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  FLONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  FLONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  DWORD pHTPatA;
  DWORD pHTPatB;
  DWORD pHTPatC;
  FLONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
};
static_assert(offsetof(GDIINFO, ptlPhysOffset) == 88);
static_assert(offsetof(GDIINFO, ulNumPalReg) == 104);
static_assert(offsetof(GDIINFO, ciDevice) == 108);
static_assert(offsetof(GDIINFO, ulDevicePelsDPI) == 228);
static_assert(sizeof(GDIINFO) == 304);
using PGDIINFO = GDIINFO*;

// What DrvEnablePDEV reports of the device's drawing. In memory only: hpalDefault is a native
// handle, so the record is larger than the 300 bytes of the 32-bit layout.
struct DEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
};
static_assert(offsetof(DEVINFO, cFonts) == 280);
using PDEVINFO = DEVINFO*;

// ---- Escapes the engine or the host passes through DrvEscape ----
inline constexpr ULONG QUERYESCSUPPORT = 8;

// ---- The driver's entry points ----
extern "C" {
using PFN_DrvEnableDriver = BOOL (*)(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
using PFN_DrvDisableDriver = void (*)();
using PFN_DrvQueryDriverInfo = BOOL (*)(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);

using PFN_DrvEnablePDEV = DHPDEV (*)(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns,
                                     ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                                     LPWSTR pwszDeviceName, HANDLE hDriver);
using PFN_DrvCompletePDEV = void (*)(DHPDEV dhpdev, HDEV hdev);
using PFN_DrvDisablePDEV = void (*)(DHPDEV dhpdev);
using PFN_DrvEnableSurface = HSURF (*)(DHPDEV dhpdev);
using PFN_DrvDisableSurface = void (*)(DHPDEV dhpdev);
using PFN_DrvResetPDEV = BOOL (*)(DHPDEV dhpdevOld, DHPDEV dhpdevNew);

using PFN_DrvStartDoc = BOOL (*)(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
using PFN_DrvStartPage = BOOL (*)(SURFOBJ* pso);
using PFN_DrvSendPage = BOOL (*)(SURFOBJ* pso);
using PFN_DrvEndDoc = BOOL (*)(SURFOBJ* pso, FLONG fl);
using PFN_DrvEscape = ULONG (*)(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
using PFN_DrvDrawEscape = ULONG (*)(SURFOBJ* pso, ULONG iEsc, CLIPOBJ* pco, RECTL* prcl, ULONG cjIn, PVOID pvIn);
using PFN_DrvQueryDeviceSupport = BOOL (*)(SURFOBJ* pso, XLATEOBJ* pxlo, XFORMOBJ* pxo, ULONG iType, ULONG cjIn,
                                           PVOID pvIn, ULONG cjOut, PVOID pvOut);

using PFN_DrvTextOut = BOOL (*)(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                                RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                                MIX mix);
using PFN_DrvBitBlt = BOOL (*)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                               POINTL* pptlBrush, ROP4 rop4);
using PFN_DrvStretchBlt = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                   XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                   RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
using PFN_DrvStretchBltROP = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                      XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                      RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
using PFN_DrvCopyBits = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                 RECTL* prclDest, POINTL* pptlSrc);
using PFN_DrvPaint = BOOL (*)(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);
using PFN_DrvStrokePath = BOOL (*)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                   POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
using PFN_DrvFillPath = BOOL (*)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                                 MIX mix, FLONG flOptions);
using PFN_DrvStrokeAndFillPath = BOOL (*)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                          BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                          POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
using PFN_DrvLineTo = BOOL (*)(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                               RECTL* prclBounds, MIX mix);
using PFN_DrvRealizeBrush = BOOL (*)(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                                     XLATEOBJ* pxlo, ULONG iHatch);

using PFN_DrvQueryFont = IFIMETRICS* (*)(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
using PFN_DrvQueryFontTree = PVOID (*)(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid);
using PFN_DrvQueryFontData = LONG (*)(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd,
                                      PVOID pv, ULONG cjSize);
using PFN_DrvGetGlyphMode = ULONG (*)(DHPDEV dhpdev, FONTOBJ* pfo);
using PFN_DrvFontManagement = ULONG (*)(SURFOBJ* pso, FONTOBJ* pfo, ULONG iMode, ULONG cjIn, PVOID pvIn,
                                        ULONG cjOut, PVOID pvOut);
using PFN_DrvQueryAdvanceWidths = BOOL (*)(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg,
                                           PVOID pvWidths, ULONG cGlyphs);
using PFN_DrvDestroyFont = void (*)(FONTOBJ* pfo);

// ---- Object services ----
// CLIPOBJ_cEnumStart: starts an enumeration of the clip's rectangles (iType CT_RECTANGLES) in
// the direction given; returns the count, or 0xFFFFFFFF when counting was not asked (bAll
// FALSE) or the count passes cLimit. CLIPOBJ_bEnum fills an ENUMRECTS of cj bytes with the next
// batch and returns TRUE while more remain.
ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);
// The clip region as a path (each rectangle a closed subpath); free it with EngDeletePath.
PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco);

// Memory for the driver's realisation, owned by the brush (freed with it).
PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
// The realisation; when there is none yet, the driver's DrvRealizeBrush of the target
// surface's device is called to make it. NULL when it cannot be realised.
PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
// The brush's colour as the application gave it (a COLORREF, 0x00BBGGRR), 0xFFFFFFFF if none.
ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo);

void PATHOBJ_vEnumStart(PATHOBJ* ppo);
BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx);

ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal);
ULONG* XLATEOBJ_piVector(XLATEOBJ* pxlo);
ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);

void STROBJ_vEnumStart(STROBJ* pstro);
BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos);
BOOL STROBJ_bEnumPositionsOnly(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos);
DWORD STROBJ_dwGetCodePage(STROBJ* pstro);

IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo);
XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo);
// Glyph images (FO_GLYPHBITS) or outlines (FO_PATHOBJ) for cGlyph handles; *ppvGlyph points at
// a GLYPHDATA owned by the font, valid until the next call. Returns the count given, or 0.
ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph);
// The font file's bytes (owned by the font); NULL for a font that has no file.
PVOID FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile);
ULONG FONTOBJ_cGetAllGlyphHandles(FONTOBJ* pfo, HGLYPH* phg);
void FONTOBJ_vGetInfo(FONTOBJ* pfo, ULONG cjSize, FONTINFO* pfi);

ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut);

// ---- Engine services ----
inline constexpr ULONG FL_ZERO_MEMORY = 0x00000001;
inline constexpr ULONG FL_NONPAGED_MEMORY = 0x00000002;

PVOID EngAllocMem(ULONG Flags, ULONG cjMemSize, ULONG ulTag);
void EngFreeMem(PVOID pv);
PVOID EngAllocUserMem(SIZE_T cj, ULONG tag);
void EngFreeUserMem(PVOID pv);
INT EngMulDiv(INT a, INT b, INT c);
ULONG EngGetLastError();
void EngSetLastError(ULONG iError);

// A surface the driver draws on itself (STYPE_DEVICE, no bits).
HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
// An engine bitmap; bits allocated zeroed unless pvBits is given (then not owned). lWidth is
// the scan-line width in bytes (0: computed, 4-byte aligned).
HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits);
BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
BOOL EngDeleteSurface(HSURF hsurf);
SURFOBJ* EngLockSurface(HSURF hsurf);
void EngUnlockSurface(SURFOBJ* pso);
BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);
void EngDeletePath(PATHOBJ* ppo);

HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                          FLONG flBlue);
BOOL EngDeletePalette(HPALETTE hpal);

void EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage);
// Byte counts on both sides; returns bytes written, or -1.
INT EngWideCharToMultiByte(UINT CodePage, LPWSTR WideCharString, INT BytesInWideCharString,
                           LPSTR MultiByteString, INT BytesInMultiByteString);
INT EngMultiByteToWideChar(UINT CodePage, LPWSTR WideCharString, INT BytesInWideCharString,
                           LPSTR MultiByteString, INT BytesInMultiByteString);

DWORD EngGetPrinterData(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                        LPDWORD pcbNeeded);
DWORD EngSetPrinterData(HANDLE hPrinter, LPWSTR pType, DWORD dwType, LPBYTE lpbPrinterData, DWORD cjPrinterData);
BOOL EngWritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
// Paths the engine keeps for the device (owned by the engine, valid while the device lives).
LPWSTR EngGetPrinterDataFileName(HDEV hdev);
LPWSTR EngGetDriverName(HDEV hdev);

// Raster fall-backs: draw into an engine bitmap (STYPE_BITMAP) through the GDI layer.
BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG iMode);
BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                 POINTL* pptlSrc);
BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                   POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                 FLONG flOptions);
BOOL EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
               RECTL* prclBounds, MIX mix);
BOOL EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);
}  // extern "C"
