// The user-mode GDI that the driver draws with: device contexts over memory bitmaps, bitmaps
// and palettes, blits with the ternary raster operations, brushes, pens, shapes, paths and
// regions. Text and fonts are declared in gdi_text.h.
//
// Drawing is exact and never anti-aliased. Rectangles are inclusive-exclusive; polygon
// interiors follow the top-left rule (a pixel is inside when its centre is); cosmetic lines
// are one pixel wide with the last pixel left out.
#pragma once

#include "platform/types.h"

// GDI objects share one handle space. HGDIOBJ takes any of them, as on Windows.
using HGDIOBJ = void*;
QV_DECLARE_HANDLE(HDC);
QV_DECLARE_HANDLE(HBITMAP);
QV_DECLARE_HANDLE(HBRUSH);
QV_DECLARE_HANDLE(HPEN);
QV_DECLARE_HANDLE(HFONT);
QV_DECLARE_HANDLE(HRGN);
QV_DECLARE_HANDLE(HPALETTE);
QV_DECLARE_HANDLE(HWND);

// ---- Object types (GetObjectType) ----
inline constexpr DWORD OBJ_PEN = 1;
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_DC = 3;
inline constexpr DWORD OBJ_METADC = 4;
inline constexpr DWORD OBJ_PAL = 5;
inline constexpr DWORD OBJ_FONT = 6;
inline constexpr DWORD OBJ_BITMAP = 7;
inline constexpr DWORD OBJ_REGION = 8;
inline constexpr DWORD OBJ_METAFILE = 9;
// GetObjectType has separate codes for a memory DC and a plain OBJ_DC, so code that accepts any
// device context has to test for both. The same goes for OBJ_PEN and OBJ_EXTPEN.
inline constexpr DWORD OBJ_MEMDC = 10;
inline constexpr DWORD OBJ_EXTPEN = 11;

// ---- Stock objects ----
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
// An alias with the same value as NULL_BRUSH, so the two names cannot both be case labels in one
// switch.
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;
inline constexpr int DC_BRUSH = 18;
inline constexpr int DC_PEN = 19;

// A plain RGB colour has a zero top byte, so this value cannot collide with one. White, for
// example, is 0x00FFFFFF.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
inline constexpr int GDI_ERROR_INT = static_cast<int>(0xFFFFFFFF);
// This is all bits set, not null, so a test for a null handle does not catch it. It is const
// rather than constexpr because a reinterpret_cast is not allowed in a constant expression.
inline const HGDIOBJ HGDI_ERROR = reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(-1));

// ---- Bitmaps ----
inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
// With this compression three DWORD colour masks follow the header, where the colour table would
// otherwise start. The smallest header block is then 40 + 12 = 52 bytes, more than
// sizeof(BITMAPINFO).
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
// The colour table then holds 16-bit indices into the DC's palette instead of RGBQUADs, which
// halves its size: 16 colours take 32 bytes, not 64. Code that locates the pixels behind a table
// has to take the usage into account.
inline constexpr UINT DIB_PAL_COLORS = 1;

// Blue comes first here and red comes first in PALETTEENTRY. Both are 4 bytes, so a raw copy from
// one to the other compiles but swaps red and blue; convert field by field.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

// This is a stored format, so the asserts below pin its size and two offsets. They also depend on
// LONG and DWORD being 32 bits wide, since a 64-bit LONG would move every field after biWidth.
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // The sign gives the row order: positive means the bottom row is stored first, negative means
  // the top row is first. Use the absolute value for sizes. Rows are padded to 4 bytes, so 5
  // pixels at 24 bits need 15 bytes and occupy 16.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // Zero does not mean an empty table. At 8 bits per pixel or less it stands for the full
  // 2^biBitCount colours, so 8 bits with a zero here still has 256 entries.
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(offsetof(BITMAPINFOHEADER, biCompression) == 16);
static_assert(offsetof(BITMAPINFOHEADER, biClrUsed) == 32);
using PBITMAPINFOHEADER = BITMAPINFOHEADER*;
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // The first entry of a table whose real length depends on the header. An 8-bit DIB needs 40 +
  // 256 * 4 = 1064 bytes, so a BITMAPINFO on the stack has no room for its table; allocate the
  // larger block and cast.
  RGBQUAD bmiColors[1];
};
static_assert(sizeof(BITMAPINFO) == 44);
using PBITMAPINFO = BITMAPINFO*;
using LPBITMAPINFO = BITMAPINFO*;

#pragma pack(push, 2)
// The 2-byte packing puts bfSize at offset 2 and bfOffBits at offset 10. With default alignment
// they would move to 4 and 12 and the struct would grow to 16 bytes, so it could no longer be read
// from or written to a bitmap file in one piece.
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

// In memory only (holds a pointer).
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  // On a 64-bit build this pointer is aligned to 8, so 4 padding bytes come before it and it
  // starts at offset 24. The layout therefore differs between 32-bit and 64-bit builds, and the
  // struct must not be written to a file.
  LPVOID bmBits;
};
using PBITMAP = BITMAP*;
using LPBITMAP = BITMAP*;

// Starts with a BITMAP, so the beginning of the record can be read as one. The byte count passed
// to GetObject tells which of the two records the caller has room for.
struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

// ---- Palettes ----
struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
static_assert(sizeof(PALETTEENTRY) == 4);
using LPPALETTEENTRY = PALETTEENTRY*;

// palPalEntry is the start of an array of palNumEntries entries. The entries begin at offset 4, so
// a 256-colour palette needs 4 + 256 * 4 = 1028 bytes.
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};
static_assert(sizeof(LOGPALETTE) == 8);
using LPLOGPALETTE = LOGPALETTE*;

inline constexpr BYTE PC_RESERVED = 0x01;
inline constexpr BYTE PC_EXPLICIT = 0x02;
inline constexpr BYTE PC_NOCOLLAPSE = 0x04;

// The top byte marks the value as a palette index rather than a colour: PALETTEINDEX(5) is
// 0x01000005. Taking red, green and blue from it without checking that byte would read the index
// as a shade of red.
inline constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
// Marker 2 in the top byte asks for the closest palette match to the given colour, which stays in
// the low 24 bits. Masking with 0x00FFFFFF gives the plain RGB value back.
inline constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }

// ---- Brushes, pens ----
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr UINT BS_PATTERN = 3;
inline constexpr UINT BS_INDEXED = 4;
inline constexpr UINT BS_DIBPATTERN = 5;
inline constexpr UINT BS_DIBPATTERNPT = 6;
inline constexpr UINT BS_PATTERN8X8 = 7;
inline constexpr UINT BS_DIBPATTERN8X8 = 8;

inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

// lbStyle decides how the other two fields are read. lbHatch is pointer-sized because, depending
// on the style, it carries a small hatch number, a bitmap handle or an address; storing it in a
// 32-bit integer would cut off an address on a 64-bit build.
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;  // hatch style, or for BS_DIBPATTERNPT a pointer to a packed DIB
};
using LPLOGBRUSH = LOGBRUSH*;

inline constexpr DWORD PS_SOLID = 0;
inline constexpr DWORD PS_DASH = 1;
inline constexpr DWORD PS_DOT = 2;
inline constexpr DWORD PS_DASHDOT = 3;
inline constexpr DWORD PS_DASHDOTDOT = 4;
inline constexpr DWORD PS_NULL = 5;
inline constexpr DWORD PS_INSIDEFRAME = 6;
inline constexpr DWORD PS_USERSTYLE = 7;
inline constexpr DWORD PS_ALTERNATE = 8;
// A pen style packs four fields, each with its own mask. PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASH
// is 0x00010201: this mask gives 1 (dash), the end cap mask 0x200 (flat), and the join mask 0,
// which is PS_JOIN_ROUND. Solid, round and cosmetic are all zero, so compare the masked field; a
// bit test cannot find them.
inline constexpr DWORD PS_STYLE_MASK = 0x0000000F;
inline constexpr DWORD PS_ENDCAP_ROUND = 0x00000000;
inline constexpr DWORD PS_ENDCAP_SQUARE = 0x00000100;
inline constexpr DWORD PS_ENDCAP_FLAT = 0x00000200;
inline constexpr DWORD PS_ENDCAP_MASK = 0x00000F00;
inline constexpr DWORD PS_JOIN_ROUND = 0x00000000;
inline constexpr DWORD PS_JOIN_BEVEL = 0x00001000;
inline constexpr DWORD PS_JOIN_MITER = 0x00002000;
inline constexpr DWORD PS_JOIN_MASK = 0x0000F000;
inline constexpr DWORD PS_COSMETIC = 0x00000000;
inline constexpr DWORD PS_GEOMETRIC = 0x00010000;
inline constexpr DWORD PS_TYPE_MASK = 0x000F0000;

struct LOGPEN {
  UINT lopnStyle;
  // A POINT although a pen has one width: GDI takes it from x and ignores y.
  POINT lopnWidth;
  COLORREF lopnColor;
};
using LPLOGPEN = LOGPEN*;

// The record for pens made by ExtCreatePen. Its layout differs from LOGPEN from the second field
// on, so check for OBJ_EXTPEN before choosing a struct. elpStyleEntry holds elpNumEntries dash and
// gap lengths, and a user style with more than one needs a larger buffer than sizeof gives.
struct EXTLOGPEN {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  ULONG_PTR elpHatch;
  DWORD elpNumEntries;
  DWORD elpStyleEntry[1];
};

// ---- Regions ----
inline constexpr int ERROR = 0;
// Success with an empty result is 1, not 0. A nonzero return from CombineRgn therefore says that
// the call worked, not that any area is left; compare with NULLREGION to find that out.
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_ERROR = ERROR;

inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
// The one combining mode where operand order matters: it keeps what is in the first region and not
// in the second. Swapping the operands gives a different area.
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

inline constexpr DWORD RDH_RECTANGLES = 1;

// The rectangles start right after these 32 bytes. nCount counts rectangles while nRgnSize counts
// bytes, so the two must agree at 16 bytes for each RECT.
struct RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
};
static_assert(sizeof(RGNDATAHEADER) == 32);

// Buffer starts at offset 32, but alignment rounds the struct up to 36 bytes. Work out sizes from
// the header instead: three rectangles take 32 + 3 * 16 = 80 bytes.
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
};
using LPRGNDATA = RGNDATA*;

// A point maps as x' = x * eM11 + y * eM21 + eDx and y' = x * eM12 + y * eM22 + eDy. With eM12 =
// 1, eM21 = -1, eDx = 5 and the rest 0, the point (10, 0) becomes (5, 10). A zero-filled XFORM is
// not the identity; it sends all points to (0, 0).
struct XFORM {
  FLOAT eM11;
  FLOAT eM12;
  FLOAT eM21;
  FLOAT eM22;
  FLOAT eDx;
  FLOAT eDy;
};
static_assert(sizeof(XFORM) == 24);
using LPXFORM = XFORM*;

// ---- DC attributes ----
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Each code minus 1 is a 4-bit truth table, using 1100 for the pen and 1010 for the destination.
// R2_MASKPEN is 9, and 8 is 1000 = 1100 & 1010; R2_COPYPEN is 13, and 12 is 1100, the pen alone.
// Because of the offset, 0 is not a valid code and can report failure.
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
inline constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
inline constexpr int STRETCH_ORSCANS = WHITEONBLACK;
inline constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
inline constexpr int STRETCH_HALFTONE = HALFTONE;

// MM_TEXT maps one unit to one pixel with y growing downwards. The metric, English and twips modes
// use fixed physical units with y growing upwards, so heights change sign there. MM_ISOTROPIC and
// MM_ANISOTROPIC take their scale from the window and viewport extents.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_LOMETRIC = 2;
inline constexpr int MM_HIMETRIC = 3;
inline constexpr int MM_LOENGLISH = 4;
inline constexpr int MM_HIENGLISH = 5;
inline constexpr int MM_TWIPS = 6;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

inline constexpr int GM_COMPATIBLE = 1;
inline constexpr int GM_ADVANCED = 2;
inline constexpr DWORD MWT_IDENTITY = 1;
// Left multiplication applies the new transform to points before the current one, and right
// multiplication applies it after. The order matters as soon as scaling or rotation is mixed with
// an offset.
inline constexpr DWORD MWT_LEFTMULTIPLY = 2;
inline constexpr DWORD MWT_RIGHTMULTIPLY = 3;

inline constexpr int AD_COUNTERCLOCKWISE = 1;
inline constexpr int AD_CLOCKWISE = 2;

inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
// The alignment values are not independent bits: TA_CENTER (6) contains TA_RIGHT (2), and
// TA_BASELINE (24) contains TA_BOTTOM (8). Mask with TA_CENTER or TA_BASELINE and compare the
// result, or centred text will be taken for right-aligned.
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
inline constexpr UINT TA_RTLREADING = 256;
inline constexpr UINT GDI_ERROR = 0xFFFFFFFF;

// ---- GetDeviceCaps ----
inline constexpr int DRIVERVERSION = 0;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMBRUSHES = 16;
inline constexpr int NUMPENS = 18;
inline constexpr int NUMFONTS = 22;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int NUMRESERVED = 106;
inline constexpr int COLORRES = 108;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
inline constexpr int SCALINGFACTORX = 114;
inline constexpr int SCALINGFACTORY = 115;
inline constexpr int SHADEBLENDCAPS = 120;
inline constexpr int COLORMGMTCAPS = 121;

// These are results for TECHNOLOGY, and the RC_ values below are bits in the RASTERCAPS result.
// The prefix is shared with the DrawText flags, where 1 is DT_CENTER and 2 is DT_RIGHT.
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
inline constexpr int RC_BITBLT = 1;
inline constexpr int RC_BANDING = 2;
inline constexpr int RC_SCALING = 4;
inline constexpr int RC_BITMAP64 = 8;
inline constexpr int RC_DI_BITMAP = 0x0080;
inline constexpr int RC_PALETTE = 0x0100;
inline constexpr int RC_DIBTODEV = 0x0200;
inline constexpr int RC_STRETCHBLT = 0x0800;
inline constexpr int RC_FLOODFILL = 0x1000;
inline constexpr int RC_STRETCHDIB = 0x2000;

// ---- Raster operations ----
inline constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 hold the operation's truth table, using 0xF0 for pattern, 0xCC for source and 0xAA
// for destination. SRCPAINT is 0xCC | 0xAA = 0xEE and SRCAND is 0xCC & 0xAA = 0x88. An operation
// needs no source when the table does not change with the source bit, as with PATCOPY (0xF0) and
// DSTINVERT (0x55).
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;
// This flag and CAPTUREBLT sit in the top byte, which in a MaskBlt code holds the background
// operation. MAKEROP4 does not mask its foreground argument, so clear both flags before passing a
// code to it.
inline constexpr DWORD NOMIRRORBITMAP = 0x80000000;
inline constexpr DWORD CAPTUREBLT = 0x40000000;
// MaskBlt: the foreground operation where the mask is 1, the background one where it is 0.
inline constexpr DWORD MAKEROP4(DWORD fore, DWORD back) { return ((back << 8) & 0xFF000000u) | fore; }

// ---- Paths ----
inline constexpr BYTE PT_CLOSEFIGURE = 0x01;
inline constexpr BYTE PT_LINETO = 0x02;
inline constexpr BYTE PT_BEZIERTO = 0x04;
// This has the same bits as PT_LINETO | PT_BEZIERTO, so point types must be compared, not
// bit-tested. Clear PT_CLOSEFIGURE first: a closing line point is 0x03.
inline constexpr BYTE PT_MOVETO = 0x06;

// ---- DrawEdge ----
inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
inline constexpr UINT BDR_OUTER = 0x0003;
inline constexpr UINT BDR_INNER = 0x000C;
// An edge pairs one outer with one inner border. Raised is 0x0005, sunken 0x000A, etched 0x0006
// and bump 0x0009.
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
inline constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr UINT BF_MIDDLE = 0x0800;
inline constexpr UINT BF_SOFT = 0x1000;
inline constexpr UINT BF_ADJUST = 0x2000;
inline constexpr UINT BF_FLAT = 0x4000;
inline constexpr UINT BF_MONO = 0x8000;

// ---- Objects ----
HGDIOBJ GetStockObject(int index);
// Returns the object that was selected before. Keep it and select it back before deleting the new
// one. For a region the result is a complexity code such as SIMPLEREGION instead of a handle, and
// a failure there is HGDI_ERROR.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);
// The object's kind decides which record is written, and cb limits how much of it. The W and A
// versions differ for fonts, where the records are 92 and 60 bytes.
int GetObjectW(HGDIOBJ obj, int cb, LPVOID out);
int GetObjectA(HGDIOBJ obj, int cb, LPVOID out);
// A real function rather than a macro, and it takes the wide version in every build. The buffer
// for a font must therefore be a LOGFONTW.
inline int GetObject(HGDIOBJ obj, int cb, LPVOID out) { return GetObjectW(obj, cb, out); }
DWORD GetObjectType(HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
BOOL UnrealizeObject(HGDIOBJ obj);
BOOL GdiFlush();

// ---- Device contexts ----
HDC CreateCompatibleDC(HDC hdc);
// Pairs with CreateCompatibleDC, while a DC from GetDC goes back through ReleaseDC. Select the
// original objects back in first, so that the bitmaps and pens used with it can be deleted.
BOOL DeleteDC(HDC hdc);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
// Returns the new save level, with 0 for failure. RestoreDC takes such a level or a negative count
// back from the top; restoring level 1 also discards any levels saved after it.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);
int GetDeviceCaps(HDC hdc, int index);

int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
// Window and viewport settings work together: device = (logical - window origin) * viewport extent
// / window extent + viewport origin. With origins 100 and 20 and extents 1000 and 500, logical 300
// becomes 200 * 500 / 1000 + 20 = 120. A zero window extent would be a division by zero.
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old);
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
BOOL GetWindowExtEx(HDC hdc, LPSIZE out);
BOOL GetViewportExtEx(HDC hdc, LPSIZE out);
BOOL GetWindowOrgEx(HDC hdc, LPPOINT out);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT out);
int SetGraphicsMode(HDC hdc, int mode);
int GetGraphicsMode(HDC hdc);
BOOL SetWorldTransform(HDC hdc, const XFORM* xf);
BOOL GetWorldTransform(HDC hdc, LPXFORM xf);
BOOL ModifyWorldTransform(HDC hdc, const XFORM* xf, DWORD mode);
BOOL LPtoDP(HDC hdc, LPPOINT pts, int count);
BOOL DPtoLP(HDC hdc, LPPOINT pts, int count);

int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetBrushOrgEx(HDC hdc, LPPOINT out);
BOOL SetMiterLimit(HDC hdc, FLOAT limit, FLOAT* old);
BOOL GetMiterLimit(HDC hdc, FLOAT* out);
int SetArcDirection(HDC hdc, int dir);
int GetArcDirection(HDC hdc);
COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF SetDCPenColor(HDC hdc, COLORREF color);
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT out);

// ---- Bitmaps and palettes ----
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section, DWORD offset);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// BITMAP rows here are padded to 2 bytes, not to the 4 of a DIB. A 1-bit bitmap 10 pixels wide has
// 2-byte rows in this form and 4-byte rows as a DIB.
HBITMAP CreateBitmapIndirect(const BITMAP* bm);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* bmi,
                       UINT usage);
inline constexpr DWORD CBM_INIT = 4;
// Writes the colour table behind the header as well as the pixels, so bmi needs room for it even
// when only the pixels are wanted. The start and lines arguments count scan lines and allow a
// large bitmap to be read in bands.
int GetDIBits(HDC hdc, HBITMAP bmp, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bmi, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage);
LONG GetBitmapBits(HBITMAP bmp, LONG cb, LPVOID bits);
LONG SetBitmapBits(HBITMAP bmp, DWORD cb, const void* bits);
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors);
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors);
COLORREF GetPixel(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
COLORREF GetNearestColor(HDC hdc, COLORREF color);

HPALETTE CreatePalette(const LOGPALETTE* pal);
// Palettes have their own call and do not go through SelectObject. Selecting one is half the job;
// RealizePalette then maps its entries for the DC.
HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL forceBackground);
UINT RealizePalette(HDC hdc);
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, LPPALETTEENTRY entries);
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color);

// ---- Blits ----
BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int xs, int ys, int cxs, int cys, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int cx, int cy, DWORD rop);
// MAKEROP4(SRCCOPY, DSTINVERT) gives 0x55CC0020: the source is copied where the mask is 1, and the
// destination is inverted where it is 0.
BOOL MaskBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int xs, int ys, HBITMAP mask, int xm, int ym,
             DWORD rop4);
BOOL TransparentBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int xs, int ys, int cxs, int cys,
                    UINT transparent);
int StretchDIBits(HDC hdc, int xd, int yd, int cxd, int cyd, int xs, int ys, int cxs, int cys, const void* bits,
                  const BITMAPINFO* bmi, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC hdc, int xd, int yd, DWORD cx, DWORD cy, int xs, int ys, UINT startScan, UINT scans,
                      const void* bits, const BITMAPINFO* bmi, UINT usage);
int FillRect(HDC hdc, const RECT* rc, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rc);
// The rectangle is not const because BF_ADJUST shrinks it to the area inside the edges. Pass a
// copy if the original is still needed.
BOOL DrawEdge(HDC hdc, LPRECT rc, UINT edge, UINT flags);

// ---- Brushes and pens ----
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int style, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bmp);
// A packed DIB is header, colour table and pixels in one block with no gaps. For 8 bits and 256
// colours the pixels start at byte 1064, or at 552 with DIB_PAL_COLORS.
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD styleCount, const DWORD* styles);

// ---- Shapes ----
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old);
// Starts at the current position and moves it to the end point. A line from (0, 0) to (3, 0) sets
// x = 0, 1 and 2, so the next LineTo paints the joint once; with R2_XORPEN a second hit would
// erase it.
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* pts, int count);
BOOL PolylineTo(HDC hdc, const POINT* pts, DWORD count);
// Needs a start point plus three points for each curve, so two curves take 7. PolyBezierTo starts
// at the current position and takes 6.
BOOL PolyBezier(HDC hdc, const POINT* pts, DWORD count);
BOOL PolyBezierTo(HDC hdc, const POINT* pts, DWORD count);
BOOL PolyPolyline(HDC hdc, const POINT* pts, const DWORD* counts, DWORD polys);
BOOL Polygon(HDC hdc, const POINT* pts, int count);
BOOL PolyPolygon(HDC hdc, const POINT* pts, const INT* counts, int polys);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int w, int h);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// The last four arguments are two points that give directions from the centre of the box; they
// need not lie on the ellipse. SetArcDirection decides which way round the arc runs between them.
BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
BOOL ArcTo(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);

// ---- Paths ----
BOOL BeginPath(HDC hdc);
// Drawing between BeginPath and EndPath is recorded instead of painted. The path can be filled,
// stroked or turned into a region once it is ended, and those calls use it up. FlattenPath and
// WidenPath replace it in place, so they must come before.
BOOL EndPath(HDC hdc);
BOOL AbortPath(HDC hdc);
BOOL CloseFigure(HDC hdc);
BOOL FillPath(HDC hdc);
BOOL StrokePath(HDC hdc);
BOOL StrokeAndFillPath(HDC hdc);
BOOL WidenPath(HDC hdc);
BOOL FlattenPath(HDC hdc);
// The two arrays run in parallel, one type byte for each point, and curve points come in groups of
// three. A count of 0 asks for the number of points, so the buffers can be sized first.
int GetPath(HDC hdc, LPPOINT pts, LPBYTE types, int count);
HRGN PathToRegion(HDC hdc);
BOOL SelectClipPath(HDC hdc, int mode);

// ---- Regions and clipping ----
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rc);
HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polys, int fillMode);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h);
HRGN ExtCreateRegion(const XFORM* xf, DWORD count, const RGNDATA* data);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
// dst must be an existing region, whose old contents are replaced. CreateRectRgn(0, 0, 0, 0) is
// enough to provide one.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, LPRECT rc);
DWORD GetRegionData(HRGN rgn, DWORD count, LPRGNDATA data);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rc);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL PaintRgn(HDC hdc, HRGN rgn);
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h);
BOOL InvertRgn(HDC hdc, HRGN rgn);
// The DC works with a copy, so the caller still owns rgn and has to delete it. A null region
// removes the clipping. Coordinates are device units, unlike those of IntersectClipRect, which are
// logical.
int SelectClipRgn(HDC hdc, HRGN rgn);
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC hdc, int dx, int dy);
int GetClipBox(HDC hdc, LPRECT rc);
// Does not return a complexity code: 1 means a clip region was copied into rgn, 0 that there is
// none, and -1 an error. Testing for nonzero would take an error for a region.
int GetClipRgn(HDC hdc, HRGN rgn);
BOOL RectVisible(HDC hdc, const RECT* rc);
BOOL PtVisible(HDC hdc, int x, int y);
