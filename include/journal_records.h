// The journal: the byte stream of self-describing records that the graphics front end writes
// from DrvStartDoc to DrvEndDoc and the job controller replays. Little-endian, reserved fields
// and undefined bits zero. Every record starts with JOURNAL_RECORD_HEADER; its size counts the
// header and everything that follows it (variable parts included).
//
// Framing: the writer fills buffers of JOURNAL_BUFFER_SIZE bytes and hands each on whole or in
// part; every handed-on piece starts at its own offset 0. Before every header the writer pads
// with zero bytes to a multiple of 4 (counted from the start of the piece); a reader rounds its
// position up the same way. A header (the first JOURNAL_BITMAP_BITS_MIN_CONTIGUOUS bytes of a
// JREC_BITMAP_BITS record) never straddles two pieces; the rest of a record may. A JREC_ESCAPE
// record never straddles. A reader stops where no JOURNAL_RECORD_TAG is found and skips a record
// of a type it does not know by its size.
//
// Object ids are valid within one page: every page writes again the objects it uses.
#pragma once

#include <cstddef>

#include "draw_records.h"  // ESCAPE_FLAG_* and the pass-through body the hooks receive
#include "platform/types.h"

// ---- Framing ----

// The four-character constant 'JwHd' as the compiler forms it ('J' in the high byte); in the
// little-endian stream its bytes are 'd', 'H', 'w', 'J'.
inline constexpr DWORD JOURNAL_RECORD_TAG = 0x4A774864;
inline constexpr DWORD JOURNAL_BUFFER_SIZE = 0x20000;  // 131072
inline constexpr DWORD JOURNAL_RECORD_ALIGN = 4;
inline constexpr DWORD JOURNAL_HEADER_MIN_CONTIGUOUS = 12;
inline constexpr DWORD JOURNAL_BITMAP_BITS_MIN_CONTIGUOUS = 20;
// An escape chunk is only started with at least this much room left in the buffer.
inline constexpr DWORD JOURNAL_ESCAPE_MIN_ROOM = 128;

struct JOURNAL_RECORD_HEADER {
  DWORD dwTag;      // JOURNAL_RECORD_TAG
  DWORD cbSize;     // whole record, header included
  BYTE bType;       // JOURNAL_RECORD_TYPE
  BYTE bFlags;      // per type; 0 where the type defines none
  WORD wReserved;   // 0
};
static_assert(sizeof(JOURNAL_RECORD_HEADER) == 12);
static_assert(offsetof(JOURNAL_RECORD_HEADER, cbSize) == 4);
static_assert(offsetof(JOURNAL_RECORD_HEADER, bType) == 8);
static_assert(offsetof(JOURNAL_RECORD_HEADER, bFlags) == 9);
static_assert(offsetof(JOURNAL_RECORD_HEADER, wReserved) == 10);

// ---- Record types: one table gives the enum and the names ----
// Types 2, 11 to 19 and 23 are not used.
#define QV_JOURNAL_RECORD_TYPES(V) \
  V(JREC_START_DOC, 1)             \
  V(JREC_BITMAP, 3)                \
  V(JREC_BITMAP_BITS, 4)           \
  V(JREC_FONT, 5)                  \
  V(JREC_CLIP, 6)                  \
  V(JREC_BRUSH, 7)                 \
  V(JREC_XLATE, 8)                 \
  V(JREC_ESCAPE, 9)                \
  V(JREC_TRUETYPE_FILE, 10)        \
  V(JREC_TEXTOUT, 20)              \
  V(JREC_STRETCHBLT, 21)           \
  V(JREC_BITBLT, 22)               \
  V(JREC_LINETO, 24)               \
  V(JREC_FILLPATH, 25)             \
  V(JREC_STROKEPATH, 26)           \
  V(JREC_STROKEANDFILLPATH, 27)    \
  V(JREC_PAINT, 28)                \
  V(JREC_STRETCHBLTROP, 29)

enum JOURNAL_RECORD_TYPE : BYTE {
#define QV_JREC_ENUM(name, value) name = value,
  QV_JOURNAL_RECORD_TYPES(QV_JREC_ENUM)
#undef QV_JREC_ENUM
};

// "JREC_..." for a known type, nullptr for any other byte.
inline const char* JournalRecordTypeName(BYTE type) {
  switch (type) {
#define QV_JREC_NAME(name, value) \
  case value:                     \
    return #name;
    QV_JOURNAL_RECORD_TYPES(QV_JREC_NAME)
#undef QV_JREC_NAME
  }
  return nullptr;
}

// ---- Ids by which drawing records refer to objects ----
inline constexpr LONG JOURNAL_SURFACE_NONE = 0;
inline constexpr LONG JOURNAL_SURFACE_DEVICE = -1;       // never has a bitmap record
inline constexpr DWORD JOURNAL_BRUSH_SOLID_MAX = 0x00FFFFFF;   // 0..this: a solid colour
inline constexpr DWORD JOURNAL_BRUSH_FIRST_REALIZED = 0x01000000;
inline constexpr DWORD JOURNAL_BRUSH_NONE = 0xFFFFFFFE;  // -2
inline constexpr LONG JOURNAL_CLIP_NONE = 0;             // only the record's bounds
inline constexpr LONG JOURNAL_CLIP_BOUNDS = -1;          // exactly the record's bounds
inline constexpr LONG JOURNAL_CLIP_FIRST_UNNAMED = -2;   // then -3, -4 ... within a document

// ---- JREC_START_DOC (type 1): 536 bytes, then dmSize + dmDriverExtra bytes of DEVMODE ----
inline constexpr DWORD JREC_START_DOC_NAME_CHARS = 260;  // names of 260 or more are cut to 259

struct JREC_START_DOC_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  WCHAR JREC_START_DOC_NAME[JREC_START_DOC_NAME_CHARS];  // NUL-terminated, zero-filled
  DWORD dwReserved;
  // BYTE devmode[dmSize + dmDriverExtra];
};
static_assert(sizeof(JREC_START_DOC_RECORD) == 536);
static_assert(offsetof(JREC_START_DOC_RECORD, JREC_START_DOC_NAME) == 12);
static_assert(offsetof(JREC_START_DOC_RECORD, dwReserved) == 532);

// ---- JREC_ESCAPE (type 9): 36 bytes, then one chunk of the escape's data ----
// The body from dwFlags on is DRAW_PASSTHROUGH. An escape without data is one record with a
// chunk of 0 bytes carrying ESCAPE_FLAG_FIRST and ESCAPE_FLAG_LAST. For PASSTHROUGH,
// POSTSCRIPT_PASSTHROUGH, POSTSCRIPT_DATA, SPCLPASSTHROUGH2 and POSTSCRIPT_INJECTION the data
// begins with a 16-bit word that is not printer data; the reader drops it from the FIRST chunk.
struct ESCAPE_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  DWORD dwFlags;            // ESCAPE_FLAG_*
  DWORD dwInjectionPoint;   // PSINJECT point of a POSTSCRIPT_INJECTION, else 0
  WORD wHeaderWord;         // DOWNLOADHEADER: first input word (0 without input), else 0
  WORD wReserved;
  DWORD cbTotal;            // the escape's whole data, all chunks together
  DWORD cbChunk;            // this chunk
  DWORD dwChunkOffset;      // offset of this chunk in the data
  // BYTE chunk[cbChunk];
};
static_assert(sizeof(ESCAPE_RECORD) == 36);
static_assert(sizeof(ESCAPE_RECORD) == sizeof(JOURNAL_RECORD_HEADER) + sizeof(DRAW_PASSTHROUGH));
static_assert(offsetof(ESCAPE_RECORD, dwFlags) == 12);
static_assert(offsetof(ESCAPE_RECORD, dwInjectionPoint) == 16);
static_assert(offsetof(ESCAPE_RECORD, wHeaderWord) == 20);
static_assert(offsetof(ESCAPE_RECORD, cbTotal) == 24);
static_assert(offsetof(ESCAPE_RECORD, cbChunk) == 28);
static_assert(offsetof(ESCAPE_RECORD, dwChunkOffset) == 32);
// Bits 0x800, 0x2000 and 0x8000 upwards are never set.
inline constexpr DWORD ESCAPE_FLAGS_DEFINED = 0x57FF;

// ---- JREC_BITMAP (type 3): 36 bytes, then the palette ----
// Format word: bits 0-7 iBitmapFormat, 8-15 iType, 16-31 fjBitmap, plus the two bits below.
inline constexpr DWORD JBITMAP_PALETTE_FROM_GETPALETTE = 0x04000000;
inline constexpr DWORD JBITMAP_PALETTE_BITFIELDS = 0x08000000;
// Palette reference: this value when a palette follows at offset 36.
inline constexpr DWORD JBITMAP_PALETTE_FOLLOWS = 36;

struct JREC_BITMAP_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  DWORD dwBitmapId;
  LONG cx;                  // sizlBitmap.cx
  LONG cy;                  // sizlBitmap.cy
  DWORD dwFormat;
  // JBITMAP_PALETTE_FOLLOWS; or 0 = no palette; or, for a trivially translated bitmap, the
  // id of the surface whose colours it shares (-1 for the device surface).
  DWORD dwPalette;
  DWORD cbPalette;          // 4 per entry
  // DWORD palette[cbPalette / 4];
};
static_assert(sizeof(JREC_BITMAP_RECORD) == 36);
static_assert(offsetof(JREC_BITMAP_RECORD, dwBitmapId) == 12);
static_assert(offsetof(JREC_BITMAP_RECORD, cx) == 16);
static_assert(offsetof(JREC_BITMAP_RECORD, cy) == 20);
static_assert(offsetof(JREC_BITMAP_RECORD, dwFormat) == 24);
static_assert(offsetof(JREC_BITMAP_RECORD, dwPalette) == 28);
static_assert(offsetof(JREC_BITMAP_RECORD, cbPalette) == 32);

// ---- JREC_BITMAP_BITS (type 4): 20 bytes, then the pixel rows, bottom row first ----
struct JREC_BITMAP_BITS_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  DWORD dwBitmapId;
  DWORD cbBits;             // record size is 20 + cbBits
  // BYTE rows[cbBits];
};
static_assert(sizeof(JREC_BITMAP_BITS_RECORD) == 20);
static_assert(offsetof(JREC_BITMAP_BITS_RECORD, dwBitmapId) == 12);
static_assert(offsetof(JREC_BITMAP_BITS_RECORD, cbBits) == 16);

// ---- JREC_BRUSH (type 7): 24 bytes, then a hatch or a pattern part ----
inline constexpr DWORD JBRUSH_KIND_PATTERN = 6;  // 0-5: the hatch style HS_*

struct JREC_BRUSH_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  DWORD dwBrushId;          // >= JOURNAL_BRUSH_FIRST_REALIZED
  DWORD dwTargetId;         // surface the brush is realised for; -1 the device surface
  DWORD dwKind;
};
static_assert(sizeof(JREC_BRUSH_RECORD) == 24);
static_assert(offsetof(JREC_BRUSH_RECORD, dwBrushId) == 12);
static_assert(offsetof(JREC_BRUSH_RECORD, dwTargetId) == 16);
static_assert(offsetof(JREC_BRUSH_RECORD, dwKind) == 20);

// Kinds 0-5, at offset 24; record size 32.
struct JBRUSH_HATCH {
  DWORD crForeground;       // colour of pattern index 1
  DWORD crBackground;       // colour of pattern index 0
};
static_assert(sizeof(JBRUSH_HATCH) == 8);

// Kind 6, at offset 24; then the palette, then the pattern rows. Record size
// 24 + 28 + cbPalette + cjBits.
inline constexpr DWORD JBRUSH_TABLE_TRANSLATION = 0;  // GDI's translation vector, or no table
inline constexpr DWORD JBRUSH_TABLE_RGB = 1;          // RGB colours, or none needed (trivial)

struct JBRUSH_PATTERN {
  DWORD dwBitsPerPixel;     // 1, 4, 8, 16, 24 or 32; 4 for BMF_4RLE, 8 for BMF_8RLE, else 1
  DWORD dwOne;              // 1
  DWORD dwTableKind;        // JBRUSH_TABLE_*
  LONG cx;
  LONG cy;
  DWORD cjBits;
  WORD cbPalette;
  WORD wReserved;
};
static_assert(sizeof(JBRUSH_PATTERN) == 28);
static_assert(offsetof(JBRUSH_PATTERN, dwTableKind) == 8);
static_assert(offsetof(JBRUSH_PATTERN, cx) == 12);
static_assert(offsetof(JBRUSH_PATTERN, cjBits) == 20);
static_assert(offsetof(JBRUSH_PATTERN, cbPalette) == 24);

// ---- Path blocks: one per PATHDATA, each an 8-byte head and its points ----
inline constexpr DWORD JPATH_BEZIERS = 0x04;
inline constexpr DWORD JPATH_BEGINSUBPATH = 0x10;
inline constexpr DWORD JPATH_ENDSUBPATH = 0x20;
inline constexpr DWORD JPATH_RESETSTYLE = 0x40;
inline constexpr DWORD JPATH_CLOSEFIGURE = 0x80;
inline constexpr DWORD JPATH_LAST_BLOCK = 0x100;   // a reader walks blocks up to this one

struct JPATH_BLOCK {
  DWORD dwFlags;            // JPATH_*
  DWORD cPoints;
  // {LONG x, y} (28.4 fixed point) × cPoints
};
static_assert(sizeof(JPATH_BLOCK) == 8);

struct JPATH_POINT {
  LONG x;                   // 28.4 fixed point
  LONG y;
};
static_assert(sizeof(JPATH_POINT) == 8);

// Path format flags of clip and path records.
inline constexpr DWORD JPATHFMT_FIXED = 0x200;     // points in 28.4 fixed point
inline constexpr DWORD JPATHFMT_ALTERNATE = 0x2;   // FP_ALTERNATEMODE
inline constexpr DWORD JPATHFMT_WINDING = 0x1;     // FP_WINDINGMODE

// ---- JREC_CLIP (type 6): 48 bytes, then rectangles or path blocks ----
inline constexpr DWORD JCLIP_KIND_RECTANGLES = 1;
inline constexpr DWORD JCLIP_KIND_PATH = 2;

struct JREC_CLIP_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  LONG lClipId;
  RECTL rclBounds;          // a one-rectangle clip: that rectangle, and no data
  DWORD cbData;
  DWORD cCurves;            // 0 for rectangles
  DWORD dwPathFormat;       // JPATHFMT_FIXED
  DWORD dwKind;             // JCLIP_KIND_*
  // RECTL rects[cbData / 16] or path blocks
};
static_assert(sizeof(JREC_CLIP_RECORD) == 48);
static_assert(offsetof(JREC_CLIP_RECORD, lClipId) == 12);
static_assert(offsetof(JREC_CLIP_RECORD, rclBounds) == 16);
static_assert(offsetof(JREC_CLIP_RECORD, cbData) == 32);
static_assert(offsetof(JREC_CLIP_RECORD, cCurves) == 36);
static_assert(offsetof(JREC_CLIP_RECORD, dwPathFormat) == 40);
static_assert(offsetof(JREC_CLIP_RECORD, dwKind) == 44);

// ---- JREC_FONT (type 5): 92 bytes, then the names ----
inline constexpr DWORD JFONT_TEXT_FLAGS_NO_STRING = 3;  // text flags of a font sent alone

inline constexpr DWORD JFONT_DEVICE = 0x1;          // printed as a device font
inline constexpr DWORD JFONT_RASTER = 0x2;          // FO_TYPE_RASTER
inline constexpr DWORD JFONT_ON_DEVICE_SURFACE = 0x4;  // target -1, and every download
inline constexpr DWORD JFONT_TRUETYPE = 0x8;        // FO_TYPE_TRUETYPE
inline constexpr DWORD JFONT_ITALIC = 0x10;         // fsSelection 0x1
inline constexpr DWORD JFONT_UNDERSCORE = 0x20;     // fsSelection 0x2
inline constexpr DWORD JFONT_STRIKEOUT = 0x40;      // fsSelection 0x10
inline constexpr DWORD JFONT_SIM_BOLD = 0x80;
inline constexpr DWORD JFONT_SIM_ITALIC = 0x100;
inline constexpr DWORD JFONT_XFORM_OTHER = 0x200;   // XFORMOBJ_iGetXform gave none of 0-3
inline constexpr DWORD JFONT_XFORM_OFFSET = 0x400;
inline constexpr DWORD JFONT_XFORM_SCALE = 0x800;
inline constexpr DWORD JFONT_XFORM_GENERAL = 0x2000;
inline constexpr DWORD JFONT_GLYPH_INDEX = 0x4000;
// The names area holds at most this many UTF-16 units, terminators included.
inline constexpr DWORD JFONT_NAMES_MAX_CHARS = 258;
inline constexpr DWORD JFONT_NAME_MAX_CHARS = 259;

enum JFONT_NAME : DWORD { JFONT_NAME_FAMILY = 0, JFONT_NAME_STYLE, JFONT_NAME_FACE, JFONT_NAME_UNIQUE };

struct JREC_FONT_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  DWORD flTextFlags;        // the STROBJ's flAccel, or JFONT_TEXT_FLAGS_NO_STRING
  DWORD dwFontId;           // FONTOBJ iUniq
  DWORD dwDeviceFont;       // iFace when printed as a device font, else 0
  FLOAT eM11;
  FLOAT eM12;
  FLOAT eM21;
  FLOAT eM22;
  FLOAT eDx;
  FLOAT eDy;
  LONG fwdUnitsPerEm;
  DWORD dwCharSet;
  LONG fwdAveCharWidth;
  DWORD jWinPitchAndFamily;
  DWORD usWinWeight;
  DWORD dwReserved;
  DWORD flFont;             // JFONT_*
  DWORD dpNames[4];         // by JFONT_NAME, offsets from the record start, 0 when absent
  // WCHAR names[] (each with its terminating zero)
};
static_assert(sizeof(JREC_FONT_RECORD) == 92);
static_assert(offsetof(JREC_FONT_RECORD, flTextFlags) == 12);
static_assert(offsetof(JREC_FONT_RECORD, dwFontId) == 16);
static_assert(offsetof(JREC_FONT_RECORD, dwDeviceFont) == 20);
static_assert(offsetof(JREC_FONT_RECORD, eM11) == 24);
static_assert(offsetof(JREC_FONT_RECORD, eDy) == 44);
static_assert(offsetof(JREC_FONT_RECORD, fwdUnitsPerEm) == 48);
static_assert(offsetof(JREC_FONT_RECORD, dwCharSet) == 52);
static_assert(offsetof(JREC_FONT_RECORD, fwdAveCharWidth) == 56);
static_assert(offsetof(JREC_FONT_RECORD, jWinPitchAndFamily) == 60);
static_assert(offsetof(JREC_FONT_RECORD, usWinWeight) == 64);
static_assert(offsetof(JREC_FONT_RECORD, dwReserved) == 68);
static_assert(offsetof(JREC_FONT_RECORD, flFont) == 72);
static_assert(offsetof(JREC_FONT_RECORD, dpNames) == 76);

// ---- JREC_TRUETYPE_FILE (type 10): 20 bytes, then the font file ----
struct JREC_TRUETYPE_FILE_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  DWORD dwFontId;
  DWORD cbFile;             // 0 when no file follows
};
static_assert(sizeof(JREC_TRUETYPE_FILE_RECORD) == 20);
static_assert(offsetof(JREC_TRUETYPE_FILE_RECORD, cbFile) == 16);

// ---- JREC_XLATE (type 8): 24 bytes, then the vector; never written, readers accept it ----
struct JREC_XLATE_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  DWORD dwBitmapId;
  DWORD flXlate;
  DWORD cEntries;
  // DWORD entries[cEntries];
};
static_assert(sizeof(JREC_XLATE_RECORD) == 24);
static_assert(offsetof(JREC_XLATE_RECORD, cEntries) == 20);

// ---- Drawing records ----
// Header flags of the blit records: the bitmap is not kept by the object cache, so the reader
// may discard it after this record.
inline constexpr BYTE JBLT_SOURCE_NOT_KEPT = 0x1;
inline constexpr BYTE JBLT_MASK_NOT_KEPT = 0x2;

// JREC_BITBLT (type 22), 92 bytes: DrvBitBlt, DrvCopyBits and glyph bitmaps.
struct JREC_BITBLT_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  RECTL rclBounds;          // CLIPOBJ rclBounds, or the target rectangle without one
  LONG lTargetId;
  LONG lSourceId;           // 0: none
  LONG lMaskId;             // 0: none
  DWORD dwBrush;
  LONG lClipId;
  RECTL rclTarget;
  POINTL ptlSource;         // (0, 0) without source
  POINTL ptlMask;           // (0, 0) without mask
  POINTL ptlBrush;          // (0, 0) when not given
  DWORD rop4;
};
static_assert(sizeof(JREC_BITBLT_RECORD) == 92);
static_assert(offsetof(JREC_BITBLT_RECORD, rclBounds) == 12);
static_assert(offsetof(JREC_BITBLT_RECORD, lTargetId) == 28);
static_assert(offsetof(JREC_BITBLT_RECORD, lSourceId) == 32);
static_assert(offsetof(JREC_BITBLT_RECORD, lMaskId) == 36);
static_assert(offsetof(JREC_BITBLT_RECORD, dwBrush) == 40);
static_assert(offsetof(JREC_BITBLT_RECORD, lClipId) == 44);
static_assert(offsetof(JREC_BITBLT_RECORD, rclTarget) == 48);
static_assert(offsetof(JREC_BITBLT_RECORD, ptlSource) == 64);
static_assert(offsetof(JREC_BITBLT_RECORD, ptlMask) == 72);
static_assert(offsetof(JREC_BITBLT_RECORD, ptlBrush) == 80);
static_assert(offsetof(JREC_BITBLT_RECORD, rop4) == 88);

// JREC_STRETCHBLT (type 21), 100 bytes, then optionally a 24-byte COLORADJUSTMENT.
struct JREC_STRETCHBLT_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  RECTL rclBounds;          // CLIPOBJ rclBounds, or the destination rectangle
  LONG lTargetId;
  LONG lSourceId;
  LONG lMaskId;
  LONG lClipId;
  RECTL rclSource;
  RECTL rclDest;
  POINTL ptlHTOrg;
  POINTL ptlMask;
  DWORD iMode;
  DWORD dpColorAdjust;      // 100 when a COLORADJUSTMENT follows, else 0
};
static_assert(sizeof(JREC_STRETCHBLT_RECORD) == 100);
static_assert(offsetof(JREC_STRETCHBLT_RECORD, lTargetId) == 28);
static_assert(offsetof(JREC_STRETCHBLT_RECORD, lClipId) == 40);
static_assert(offsetof(JREC_STRETCHBLT_RECORD, rclSource) == 44);
static_assert(offsetof(JREC_STRETCHBLT_RECORD, rclDest) == 60);
static_assert(offsetof(JREC_STRETCHBLT_RECORD, ptlHTOrg) == 76);
static_assert(offsetof(JREC_STRETCHBLT_RECORD, ptlMask) == 84);
static_assert(offsetof(JREC_STRETCHBLT_RECORD, iMode) == 92);
static_assert(offsetof(JREC_STRETCHBLT_RECORD, dpColorAdjust) == 96);

// JREC_STRETCHBLTROP (type 29), 108 bytes, then optionally the COLORADJUSTMENT.
struct JREC_STRETCHBLTROP_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  RECTL rclBounds;
  LONG lTargetId;
  LONG lSourceId;
  LONG lMaskId;
  LONG lClipId;
  RECTL rclSource;
  RECTL rclDest;
  POINTL ptlHTOrg;
  POINTL ptlMask;
  DWORD iMode;
  DWORD dpColorAdjust;      // 108 when a COLORADJUSTMENT follows, else 0
  DWORD dwBrush;
  DWORD rop4;
};
static_assert(sizeof(JREC_STRETCHBLTROP_RECORD) == 108);
static_assert(offsetof(JREC_STRETCHBLTROP_RECORD, dpColorAdjust) == 96);
static_assert(offsetof(JREC_STRETCHBLTROP_RECORD, dwBrush) == 100);
static_assert(offsetof(JREC_STRETCHBLTROP_RECORD, rop4) == 104);

// JREC_PAINT (type 28), 52 bytes.
struct JREC_PAINT_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  RECTL rclBounds;          // CLIPOBJ rclBounds
  LONG lTargetId;
  LONG lClipId;
  DWORD dwBrush;
  POINTL ptlBrush;
  DWORD mix;
};
static_assert(sizeof(JREC_PAINT_RECORD) == 52);
static_assert(offsetof(JREC_PAINT_RECORD, lTargetId) == 28);
static_assert(offsetof(JREC_PAINT_RECORD, lClipId) == 32);
static_assert(offsetof(JREC_PAINT_RECORD, dwBrush) == 36);
static_assert(offsetof(JREC_PAINT_RECORD, ptlBrush) == 40);
static_assert(offsetof(JREC_PAINT_RECORD, mix) == 48);

// JREC_LINETO (type 24), 60 bytes.
struct JREC_LINETO_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  RECTL rclBounds;          // CLIPOBJ rclBounds, or the span of the two end points
  LONG lTargetId;
  LONG lClipId;
  DWORD dwBrush;
  LONG x1;
  LONG y1;
  LONG x2;
  LONG y2;
  DWORD mix;
};
static_assert(sizeof(JREC_LINETO_RECORD) == 60);
static_assert(offsetof(JREC_LINETO_RECORD, lTargetId) == 28);
static_assert(offsetof(JREC_LINETO_RECORD, lClipId) == 32);
static_assert(offsetof(JREC_LINETO_RECORD, dwBrush) == 36);
static_assert(offsetof(JREC_LINETO_RECORD, x1) == 40);
static_assert(offsetof(JREC_LINETO_RECORD, y2) == 52);
static_assert(offsetof(JREC_LINETO_RECORD, mix) == 56);

// JREC_FILLPATH (type 25), 60 bytes, then the path blocks.
struct JREC_FILLPATH_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  RECTL rclBounds;          // CLIPOBJ rclBounds
  LONG lTargetId;
  LONG lClipId;
  DWORD dwBrush;
  POINTL ptlBrush;
  DWORD cCurves;
  DWORD dwPathFormat;       // JPATHFMT_FIXED plus JPATHFMT_ALTERNATE or JPATHFMT_WINDING
  DWORD mix;
};
static_assert(sizeof(JREC_FILLPATH_RECORD) == 60);
static_assert(offsetof(JREC_FILLPATH_RECORD, dwBrush) == 36);
static_assert(offsetof(JREC_FILLPATH_RECORD, ptlBrush) == 40);
static_assert(offsetof(JREC_FILLPATH_RECORD, cCurves) == 48);
static_assert(offsetof(JREC_FILLPATH_RECORD, dwPathFormat) == 52);
static_assert(offsetof(JREC_FILLPATH_RECORD, mix) == 56);

// Line style word of the stroke records (LA_STYLED is not recorded).
inline constexpr DWORD JLINE_GEOMETRIC = 0x10000;
inline constexpr DWORD JLINE_ALTERNATE = 0x100000;
inline constexpr DWORD JLINE_STARTGAP = 0x200000;
inline constexpr DWORD JLINE_JOIN_BEVEL = 0x1000;
inline constexpr DWORD JLINE_JOIN_MITER = 0x2000;
inline constexpr DWORD JLINE_ENDCAP_SQUARE = 0x100;
inline constexpr DWORD JLINE_ENDCAP_BUTT = 0x200;

// JREC_STROKEPATH (type 26), 80 bytes, then the path blocks, then the style array.
struct JREC_STROKEPATH_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  RECTL rclBounds;          // CLIPOBJ rclBounds
  LONG lTargetId;
  LONG lClipId;
  DWORD dwBrush;
  POINTL ptlBrush;
  DWORD cCurves;
  DWORD dwLineStyle;        // JLINE_*
  FLOAT eWidth;
  FLOAT eWidthScale;
  FLOAT eMiterLimit;
  DWORD dwPathFormat;       // always JPATHFMT_FIXED | JPATHFMT_ALTERNATE
  DWORD mix;
  DWORD dpStyle;            // style array (FLOAT_LONG × cstyle, to the record's end), or 0
};
static_assert(sizeof(JREC_STROKEPATH_RECORD) == 80);
static_assert(offsetof(JREC_STROKEPATH_RECORD, cCurves) == 48);
static_assert(offsetof(JREC_STROKEPATH_RECORD, dwLineStyle) == 52);
static_assert(offsetof(JREC_STROKEPATH_RECORD, eWidth) == 56);
static_assert(offsetof(JREC_STROKEPATH_RECORD, eWidthScale) == 60);
static_assert(offsetof(JREC_STROKEPATH_RECORD, eMiterLimit) == 64);
static_assert(offsetof(JREC_STROKEPATH_RECORD, dwPathFormat) == 68);
static_assert(offsetof(JREC_STROKEPATH_RECORD, mix) == 72);
static_assert(offsetof(JREC_STROKEPATH_RECORD, dpStyle) == 76);

// JREC_STROKEANDFILLPATH (type 27), 84 bytes, then the path blocks and the style array.
struct JREC_STROKEANDFILLPATH_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  RECTL rclBounds;          // CLIPOBJ rclBounds
  LONG lTargetId;
  LONG lClipId;
  DWORD dwStrokeBrush;
  DWORD dwFillBrush;
  POINTL ptlBrush;
  DWORD cCurves;
  DWORD dwLineStyle;
  FLOAT eWidth;
  FLOAT eWidthScale;
  FLOAT eMiterLimit;
  DWORD dwPathFormat;       // JPATHFMT_FIXED plus the fill mode
  DWORD mix;                // mixFill
  DWORD dpStyle;
};
static_assert(sizeof(JREC_STROKEANDFILLPATH_RECORD) == 84);
static_assert(offsetof(JREC_STROKEANDFILLPATH_RECORD, dwStrokeBrush) == 36);
static_assert(offsetof(JREC_STROKEANDFILLPATH_RECORD, dwFillBrush) == 40);
static_assert(offsetof(JREC_STROKEANDFILLPATH_RECORD, ptlBrush) == 44);
static_assert(offsetof(JREC_STROKEANDFILLPATH_RECORD, cCurves) == 52);
static_assert(offsetof(JREC_STROKEANDFILLPATH_RECORD, dwLineStyle) == 56);
static_assert(offsetof(JREC_STROKEANDFILLPATH_RECORD, eWidth) == 60);
static_assert(offsetof(JREC_STROKEANDFILLPATH_RECORD, eMiterLimit) == 68);
static_assert(offsetof(JREC_STROKEANDFILLPATH_RECORD, dwPathFormat) == 72);
static_assert(offsetof(JREC_STROKEANDFILLPATH_RECORD, mix) == 76);
static_assert(offsetof(JREC_STROKEANDFILLPATH_RECORD, dpStyle) == 80);

// ---- JREC_TEXTOUT (type 20): 84 bytes, then the string, positions, extra and opaque rects ----
// Size 84 + 2c + 8c + 16 × extra count (+ 16 with an opaque rectangle), c = cGlyphs.
inline constexpr DWORD JTEXT_POSITIONS_FROM_PGP = 0x1;

struct JREC_TEXTOUT_RECORD {
  JOURNAL_RECORD_HEADER hdr;
  RECTL rclTextBox;         // rclBkGround within the clip's bounds
  DWORD dwFlags;            // JTEXT_*
  LONG lTargetId;
  DWORD dwFontId;           // FONTOBJ iUniq
  LONG lClipId;
  DWORD cExtraRects;
  DWORD cGlyphs;
  DWORD dwForeBrush;
  DWORD dwOpaqueBrush;
  POINTL ptlBrush;          // (0, 0) when not given
  DWORD mix;
  DWORD dpPositions;        // 84 + 2 × cGlyphs
  DWORD dpExtraRects;       // 84 + 10 × cGlyphs, 0 without prclExtra
  DWORD dpOpaqueRect;       // after the extra rectangles, 0 without prclOpaque
  // WCHAR text[cGlyphs]; POINTL positions[cGlyphs]; RECTL extra[cExtraRects]; RECTL opaque;
};
static_assert(sizeof(JREC_TEXTOUT_RECORD) == 84);
static_assert(offsetof(JREC_TEXTOUT_RECORD, rclTextBox) == 12);
static_assert(offsetof(JREC_TEXTOUT_RECORD, dwFlags) == 28);
static_assert(offsetof(JREC_TEXTOUT_RECORD, lTargetId) == 32);
static_assert(offsetof(JREC_TEXTOUT_RECORD, dwFontId) == 36);
static_assert(offsetof(JREC_TEXTOUT_RECORD, lClipId) == 40);
static_assert(offsetof(JREC_TEXTOUT_RECORD, cExtraRects) == 44);
static_assert(offsetof(JREC_TEXTOUT_RECORD, cGlyphs) == 48);
static_assert(offsetof(JREC_TEXTOUT_RECORD, dwForeBrush) == 52);
static_assert(offsetof(JREC_TEXTOUT_RECORD, dwOpaqueBrush) == 56);
static_assert(offsetof(JREC_TEXTOUT_RECORD, ptlBrush) == 60);
static_assert(offsetof(JREC_TEXTOUT_RECORD, mix) == 68);
static_assert(offsetof(JREC_TEXTOUT_RECORD, dpPositions) == 72);
static_assert(offsetof(JREC_TEXTOUT_RECORD, dpExtraRects) == 76);
static_assert(offsetof(JREC_TEXTOUT_RECORD, dpOpaqueRect) == 80);
