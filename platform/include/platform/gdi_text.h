// GDI fonts and text: logical fonts, text metrics, glyph outlines, font tables, enumeration and
// text drawing into memory DCs. Faces come from fontconfig and glyph shapes from FreeType; drawn
// text is never anti-aliased. Faces the driver's tables name that Linux does not have map to
// their metric-compatible stand-ins (Arial -> Liberation Sans, Times New Roman -> Liberation
// Serif, Courier New -> Liberation Mono); other unknown faces map to DejaVu. GetTextFace reports
// the face really chosen.
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"

using LPARAM = LONG_PTR;
using LPINT = INT*;
using PFLOAT = FLOAT*;

// ---- logical fonts -------------------------------------------------------------------------

inline constexpr int LF_FACESIZE = 32;
// Both sizes count characters including the terminating NUL, so a face name has at most 31 usable
// characters and a full name 63.
inline constexpr int LF_FULLFACESIZE = 64;

// The 92 bytes are 28 for the numeric fields and 32 * 2 for the name, which requires a 16-bit
// WCHAR. The usual Linux wchar_t is 4 bytes and would make the struct 156, so wide literals with
// the L prefix do not fit this field.
struct LOGFONTW {
  // For a size in points, pass -(points * LOGPIXELSY / 72). At 600 dots per inch 10 points is
  // 83.3, so -83; +83 would include the internal leading and give smaller letters.
  LONG lfHeight;  // < 0: character (em) height; > 0: cell height; 0: default
  LONG lfWidth;   // average character width, 0 for the design's aspect
  LONG lfEscapement;   // tenths of degrees, counter-clockwise
  LONG lfOrientation;  // tenths of degrees
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTW) == 92);
static_assert(offsetof(LOGFONTW, lfFaceName) == 28);
using PLOGFONTW = LOGFONTW*;
using LPLOGFONTW = LOGFONTW*;

// Same fields as LOGFONTW up to offset 28, but the name has 1-byte characters. The two cannot be
// cast to each other; copy the numeric part and convert the name.
struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTA) == 60);
using PLOGFONTA = LOGFONTA*;
using LPLOGFONTA = LOGFONTA*;

inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_EXTRALIGHT = 200;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_REGULAR = 400;
inline constexpr LONG FW_MEDIUM = 500;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr LONG FW_EXTRABOLD = 800;
inline constexpr LONG FW_HEAVY = 900;

inline constexpr BYTE ANSI_CHARSET = 0;
// Not zero: a LOGFONT cleared with zeros asks for ANSI_CHARSET. Set this value explicitly when any
// character set will do, above all when enumerating fonts.
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE MAC_CHARSET = 77;
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
inline constexpr BYTE HANGEUL_CHARSET = 129;
// Two spellings with the same value, so a switch can name just one of them.
inline constexpr BYTE HANGUL_CHARSET = 129;
inline constexpr BYTE JOHAB_CHARSET = 130;
inline constexpr BYTE GB2312_CHARSET = 134;
inline constexpr BYTE CHINESEBIG5_CHARSET = 136;
inline constexpr BYTE GREEK_CHARSET = 161;
inline constexpr BYTE TURKISH_CHARSET = 162;
inline constexpr BYTE VIETNAMESE_CHARSET = 163;
inline constexpr BYTE HEBREW_CHARSET = 177;
inline constexpr BYTE ARABIC_CHARSET = 178;
inline constexpr BYTE BALTIC_CHARSET = 186;
inline constexpr BYTE RUSSIAN_CHARSET = 204;
inline constexpr BYTE THAI_CHARSET = 222;
inline constexpr BYTE EASTEUROPE_CHARSET = 238;
inline constexpr BYTE OEM_CHARSET = 255;

inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_STRING_PRECIS = 1;
inline constexpr BYTE OUT_CHARACTER_PRECIS = 2;
inline constexpr BYTE OUT_STROKE_PRECIS = 3;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE OUT_DEVICE_PRECIS = 5;
inline constexpr BYTE OUT_RASTER_PRECIS = 6;
inline constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
inline constexpr BYTE OUT_OUTLINE_PRECIS = 8;

inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
inline constexpr BYTE CLIP_STROKE_PRECIS = 2;
// From here on the clip values are flags that can be combined with one of the small codes above.
inline constexpr BYTE CLIP_LH_ANGLES = 0x10;
inline constexpr BYTE CLIP_TT_ALWAYS = 0x20;
inline constexpr BYTE CLIP_EMBEDDED = 0x80;

inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE CLEARTYPE_QUALITY = 5;

inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
// The family is a code in the upper four bits and the pitch is in the lowest two, so FF_SWISS |
// VARIABLE_PITCH is 0x22. Families are not flags: FF_MODERN (0x30) has the bits of both FF_ROMAN
// and FF_SWISS. Mask with 0xF0 and compare.
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;

// ---- metrics -------------------------------------------------------------------------------

struct TEXTMETRICW {
  LONG tmHeight;
  // Ascent and descent add up to tmHeight. Taking tmInternalLeading off the height gives the em
  // size: a height of 20 with a leading of 4 is an em of 16, which is what lfHeight = -16 asks
  // for.
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  // The last field is at offset 56, so 3 padding bytes follow to reach 60. Clear the struct before
  // filling it if it is going to be compared or stored as bytes.
  BYTE tmCharSet;
};
static_assert(sizeof(TEXTMETRICW) == 60);
static_assert(offsetof(TEXTMETRICW, tmCharSet) == 56);
using LPTEXTMETRICW = TEXTMETRICW*;

// The four character fields are single bytes here, which moves the flags after them to offset 48
// instead of 52. Only the 11 LONG fields at the start line up with TEXTMETRICW.
struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
static_assert(sizeof(TEXTMETRICA) == 56);
using LPTEXTMETRICA = TEXTMETRICA*;

// tmPitchAndFamily bits. TMPF_FIXED_PITCH set means a VARIABLE pitch font (GDI's inverted sense).
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;
// Same bit as VARIABLE_PITCH, with another meaning. The low four bits of tmPitchAndFamily must not
// be copied into lfPitchAndFamily; the family bits can be.
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;
inline constexpr BYTE TMPF_DEVICE = 0x08;

// Repeats TEXTMETRICW field by field and adds its own data at offset 60. An enumeration callback
// gets a TEXTMETRICW pointer and may read it as this type when fontType says TrueType, so the
// common part must keep the same order.
struct NEWTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
};
static_assert(sizeof(NEWTEXTMETRICW) == 76);
static_assert(offsetof(NEWTEXTMETRICW, ntmFlags) == 60);

inline constexpr DWORD NTM_ITALIC = 0x00000001;
inline constexpr DWORD NTM_BOLD = 0x00000020;
inline constexpr DWORD NTM_REGULAR = 0x00000040;
inline constexpr DWORD NTM_NONNEGATIVE_AC = 0x00010000;
inline constexpr DWORD NTM_PS_OPENTYPE = 0x00020000;
inline constexpr DWORD NTM_TT_OPENTYPE = 0x00040000;

// Two bit sets, for Unicode ranges and code pages. Bit n is in element n / 32 at position n % 32:
// range 57 is bit 25 of fsUsb[1].
struct FONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
};
static_assert(sizeof(FONTSIGNATURE) == 24);
using LPFONTSIGNATURE = FONTSIGNATURE*;

struct NEWTEXTMETRICEXW {
  NEWTEXTMETRICW ntmTm;
  FONTSIGNATURE ntmFontSig;
};
static_assert(sizeof(NEWTEXTMETRICEXW) == 100);

// The LOGFONTW comes first, so the pointer given to an enumeration callback can be cast to this
// type to reach the full name, style and script. The size is 92 + 128 + 64 + 64 = 348 bytes.
struct ENUMLOGFONTEXW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
  WCHAR elfScript[LF_FACESIZE];
};
static_assert(sizeof(ENUMLOGFONTEXW) == 348);

// Made of single bytes, so it has no alignment of its own and can sit at the odd offset 65 in
// OUTLINETEXTMETRICW.
struct PANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
};
static_assert(sizeof(PANOSE) == 10);

// The four name fields hold byte offsets from the start of the record to the strings that
// follow it in the caller's buffer, not addresses.
struct OUTLINETEXTMETRICW {
  // Total size of the record with the strings behind it, so more than sizeof. Ask
  // GetOutlineTextMetricsW for the size without a buffer, allocate that much, then call again.
  UINT otmSize;
  TEXTMETRICW otmTextMetrics;
  // Pushes the PANOSE to offset 65: 4 + 60 + 1. It ends at 75, and one padding byte brings the
  // next field to 76, as the asserts below check.
  BYTE otmFiller;
  PANOSE otmPanoseNumber;
  UINT otmfsSelection;
  UINT otmfsType;
  INT otmsCharSlopeRise;
  INT otmsCharSlopeRun;
  INT otmItalicAngle;
  UINT otmEMSquare;
  INT otmAscent;
  INT otmDescent;
  UINT otmLineGap;
  UINT otmsCapEmHeight;
  UINT otmsXHeight;
  RECT otmrcFontBox;
  INT otmMacAscent;
  INT otmMacDescent;
  UINT otmMacLineGap;
  UINT otmusMinimumPPEM;
  POINT otmptSubscriptSize;
  POINT otmptSubscriptOffset;
  POINT otmptSuperscriptSize;
  POINT otmptSuperscriptOffset;
  UINT otmsStrikeoutSize;
  INT otmsStrikeoutPosition;
  INT otmsUnderscoreSize;
  INT otmsUnderscorePosition;
  // Declared as a narrow string pointer even in the wide record. Add the value to the record's
  // address as a byte count, then cast to a wide string; adding it to a WCHAR pointer would go
  // twice as far.
  PSTR otmpFamilyName;
  PSTR otmpFaceName;
  PSTR otmpStyleName;
  PSTR otmpFullName;
};
static_assert(offsetof(OUTLINETEXTMETRICW, otmPanoseNumber) == 65);
static_assert(offsetof(OUTLINETEXTMETRICW, otmfsSelection) == 76);
using LPOUTLINETEXTMETRICW = OUTLINETEXTMETRICW*;

// The smaller TEXTMETRICA puts the PANOSE at offset 61 and otmfsSelection at 72, so the fields do
// not line up with the wide record. Its name fields are byte offsets as well, to 1-byte strings.
struct OUTLINETEXTMETRICA {
  UINT otmSize;
  TEXTMETRICA otmTextMetrics;
  BYTE otmFiller;
  PANOSE otmPanoseNumber;
  UINT otmfsSelection;
  UINT otmfsType;
  INT otmsCharSlopeRise;
  INT otmsCharSlopeRun;
  INT otmItalicAngle;
  UINT otmEMSquare;
  INT otmAscent;
  INT otmDescent;
  UINT otmLineGap;
  UINT otmsCapEmHeight;
  UINT otmsXHeight;
  RECT otmrcFontBox;
  INT otmMacAscent;
  INT otmMacDescent;
  UINT otmMacLineGap;
  UINT otmusMinimumPPEM;
  POINT otmptSubscriptSize;
  POINT otmptSubscriptOffset;
  POINT otmptSuperscriptSize;
  POINT otmptSuperscriptOffset;
  UINT otmsStrikeoutSize;
  INT otmsStrikeoutPosition;
  INT otmsUnderscoreSize;
  INT otmsUnderscorePosition;
  PSTR otmpFamilyName;
  PSTR otmpFaceName;
  PSTR otmpStyleName;
  PSTR otmpFullName;
};
using LPOUTLINETEXTMETRICA = OUTLINETEXTMETRICA*;

// The advance is A + B + C, where A and C may be negative when a glyph reaches outside its cell:
// -2 + 10 - 1 = 7. B is unsigned, so a mixed sum is too: A = -5 and B = 3 gives 4294967294. Cast B
// to int before comparing or dividing.
struct ABC {
  INT abcA;
  UINT abcB;
  INT abcC;
};
static_assert(sizeof(ABC) == 12);
using LPABC = ABC*;

struct ABCFLOAT {
  FLOAT abcfA;
  FLOAT abcfB;
  FLOAT abcfC;
};
static_assert(sizeof(ABCFLOAT) == 12);
using LPABCFLOAT = ABCFLOAT*;

struct KERNINGPAIR {
  WORD wFirst;
  WORD wSecond;
  INT iKernAmount;
};
static_assert(sizeof(KERNINGPAIR) == 8);
using LPKERNINGPAIR = KERNINGPAIR*;

// ---- glyph outlines ------------------------------------------------------------------------

// 16.16 fixed point as GDI keeps it: value is the integer part, fract the fraction.
struct FIXED {
  WORD fract;
  SHORT value;
};
static_assert(sizeof(FIXED) == 4);

// The identity has value 1 in eM11 and eM22 and zeros elsewhere. A cleared matrix is not the
// identity and would collapse the glyph to a point.
struct MAT2 {
  FIXED eM11;
  FIXED eM12;
  FIXED eM21;
  FIXED eM22;
};
static_assert(sizeof(MAT2) == 16);
using LPMAT2 = MAT2*;

struct POINTFX {
  FIXED x;
  FIXED y;
};
static_assert(sizeof(POINTFX) == 8);

struct GLYPHMETRICS {
  UINT gmBlackBoxX;
  UINT gmBlackBoxY;
  POINT gmptGlyphOrigin;  // left and top of the black box from the origin, y upwards
  SHORT gmCellIncX;
  SHORT gmCellIncY;
};
static_assert(sizeof(GLYPHMETRICS) == 20);
using LPGLYPHMETRICS = GLYPHMETRICS*;

struct TTPOLYGONHEADER {
  // Add this to the header's address to reach the next contour. The curve records fill the space
  // between: one line record with 3 points makes 16 + 4 + 3 * 8 = 44. The contour closes back to
  // pfxStart by itself.
  DWORD cb;  // bytes of this contour, header included
  DWORD dwType;
  POINTFX pfxStart;
};
static_assert(sizeof(TTPOLYGONHEADER) == 16);

// A record takes 4 + cpfx * 8 bytes, and the next one starts there. sizeof already includes one
// point, so stepping by sizeof is right only when cpfx is 1.
struct TTPOLYCURVE {
  WORD wType;
  WORD cpfx;
  POINTFX apfx[1];
};
static_assert(sizeof(TTPOLYCURVE) == 12);

inline constexpr DWORD TT_POLYGON_TYPE = 24;
inline constexpr WORD TT_PRIM_LINE = 1;
// The last point is on the curve and those before it are control points. Between two neighbouring
// control points lies an implied curve point at their middle: controls (0, 10) and (10, 10) imply
// (5, 10). A cubic record instead holds whole groups of three.
inline constexpr WORD TT_PRIM_QSPLINE = 2;
inline constexpr WORD TT_PRIM_CSPLINE = 3;

inline constexpr UINT GGO_METRICS = 0;
inline constexpr UINT GGO_BITMAP = 1;
inline constexpr UINT GGO_NATIVE = 2;
// The formats up to GGO_GRAY8_BITMAP are codes, not flags: this one has the bits of GGO_BITMAP and
// GGO_NATIVE. Strip GGO_GLYPH_INDEX and GGO_UNHINTED, which are flags, before comparing.
inline constexpr UINT GGO_BEZIER = 3;
inline constexpr UINT GGO_GRAY2_BITMAP = 4;
inline constexpr UINT GGO_GRAY4_BITMAP = 5;
inline constexpr UINT GGO_GRAY8_BITMAP = 6;
inline constexpr UINT GGO_GLYPH_INDEX = 0x0080;
inline constexpr UINT GGO_UNHINTED = 0x0100;

inline constexpr DWORD GGI_MARK_NONEXISTING_GLYPHS = 0x0001;

// ---- GetFontLanguageInfo -------------------------------------------------------------------

inline constexpr DWORD GCP_DBCS = 0x0001;
inline constexpr DWORD GCP_REORDER = 0x0002;
inline constexpr DWORD GCP_USEKERNING = 0x0008;
inline constexpr DWORD GCP_GLYPHSHAPE = 0x0010;
inline constexpr DWORD GCP_LIGATE = 0x0020;
inline constexpr DWORD GCP_DIACRITIC = 0x0100;
inline constexpr DWORD GCP_KASHIDA = 0x0400;
inline constexpr DWORD GCP_ERROR = 0x8000;
inline constexpr DWORD FLI_GLYPHS = 0x00040000;

// ---- enumeration ---------------------------------------------------------------------------

inline constexpr DWORD RASTER_FONTTYPE = 0x0001;
inline constexpr DWORD DEVICE_FONTTYPE = 0x0002;
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

inline constexpr DWORD FR_PRIVATE = 0x10;
inline constexpr DWORD FR_NOT_ENUM = 0x20;

// ---- text output ---------------------------------------------------------------------------

inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;
inline constexpr UINT ETO_GLYPH_INDEX = 0x0010;
inline constexpr UINT ETO_RTLREADING = 0x0080;
inline constexpr UINT ETO_IGNORELANGUAGE = 0x1000;
// dx then holds two numbers for each character, a horizontal and a vertical step, so the array
// needs 2 * count entries. Without the flag it needs count.
inline constexpr UINT ETO_PDY = 0x2000;


inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
// With this flag bits 8 to 15 of the format hold the tab width, which is where DT_NOCLIP to
// DT_NOPREFIX and the two ellipsis flags are. A width of 4 is 0x0400, the same bit as DT_CALCRECT,
// so those flags cannot be used with it.
inline constexpr UINT DT_TABSTOP = 0x00000080;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
// Measures without drawing and writes the size needed back to the rectangle, which is why
// DrawTextW takes it as non-const.
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;
inline constexpr UINT DT_PREFIXONLY = 0x00200000;

// ---- calls ---------------------------------------------------------------------------------

using FONTENUMPROCW = int (*)(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD fontType, LPARAM lParam);

// The caller owns the font and deletes it with DeleteObject, after selecting another one into any
// DC that uses it.
HFONT CreateFontIndirectW(const LOGFONTW* lf);
HFONT CreateFontIndirectA(const LOGFONTA* lf);
// The arguments come in the order of the LOGFONTW fields. The DWORD ones correspond to BYTE fields
// there, so values above 255 have no place in the record.
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face);

// The face really chosen for the DC's font; the count includes the NUL. Without a buffer, the
// size needed.
int GetTextFaceW(HDC hdc, int count, LPWSTR face);
int GetTextFaceA(HDC hdc, int count, LPSTR face);

// Metrics are in the DC's logical units.
BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW tm);
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA tm);
UINT GetOutlineTextMetricsW(HDC hdc, UINT cb, LPOUTLINETEXTMETRICW otm);
UINT GetOutlineTextMetricsA(HDC hdc, UINT cb, LPOUTLINETEXTMETRICA otm);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size);
BOOL GetTextExtentPointW(HDC hdc, LPCWSTR text, int count, LPSIZE size);
// fit receives how many characters stay within maxExtent, and dx the running totals, not single
// widths. Widths 6, 7 and 5 with a limit of 14 give totals 6 and 13 and a fit of 2. This allows a
// line to be broken with one call.
BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size);
// The range includes last, so the array needs last - first + 1 entries: 'A' to 'Z' is 26. The ABC
// calls below count the same way, while GetCharWidthI takes a count.
BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, LPINT widths);
BOOL GetCharWidthW(HDC hdc, UINT first, UINT last, LPINT widths);
// Glyph indices giFirst..giFirst+count-1, or those of pgi when it is given.
BOOL GetCharWidthI(HDC hdc, UINT giFirst, UINT count, LPWORD pgi, LPINT widths);
BOOL GetCharWidthFloatW(HDC hdc, UINT first, UINT last, PFLOAT widths);
BOOL GetCharABCWidthsW(HDC hdc, UINT first, UINT last, LPABC abc);
BOOL GetCharABCWidthsA(HDC hdc, UINT first, UINT last, LPABC abc);
BOOL GetCharABCWidthsFloatW(HDC hdc, UINT first, UINT last, LPABCFLOAT abc);
// With pairs NULL the number of pairs; otherwise the pairs copied (at most count).
DWORD GetKerningPairsW(HDC hdc, DWORD count, LPKERNINGPAIR pairs);
// Missing glyphs give 0, or 0xFFFF with GGI_MARK_NONEXISTING_GLYPHS. GDI_ERROR on failure.
DWORD GetGlyphIndicesW(HDC hdc, LPCWSTR text, int count, LPWORD indices, DWORD flags);
// GDI_ERROR on failure; with a NULL buffer or a size of 0, the size needed. The MAT2 is
// required. Outlines are in device pixels (FIXED 16.16), y upwards from the glyph origin.
DWORD GetGlyphOutlineW(HDC hdc, UINT ch, UINT format, LPGLYPHMETRICS gm, DWORD cb, LPVOID buffer, const MAT2* mat);
DWORD GetGlyphOutlineA(HDC hdc, UINT ch, UINT format, LPGLYPHMETRICS gm, DWORD cb, LPVOID buffer, const MAT2* mat);
// The tag is passed with its first letter in the low byte, so "cmap" is 0x70616D63; 0 selects the
// whole font file. The bytes come back as stored, big-endian. Compare the result with GDI_ERROR
// before using it as a size, since that value is also a huge number.
DWORD GetFontData(HDC hdc, DWORD table, DWORD offset, PVOID buffer, DWORD cb);
DWORD GetFontLanguageInfo(HDC hdc);
int GetTextCharsetInfo(HDC hdc, LPFONTSIGNATURE sig, DWORD flags);
int GetTextCharset(HDC hdc);

// The callback returns 0 to stop and nonzero to go on, and its last result becomes the result
// here. From lf GDI uses the character set and the face name, where an empty name stands for all
// families.
int EnumFontFamiliesExW(HDC hdc, LPLOGFONTW lf, FONTENUMPROCW proc, LPARAM lParam, DWORD flags);
int EnumFontsW(HDC hdc, LPCWSTR face, FONTENUMPROCW proc, LPARAM lParam);
// A font file (Windows path) made known to this process; FR_PRIVATE and FR_NOT_ENUM are
// accepted, the file stays known until the process ends. Returns the number of faces added.
int AddFontResourceExW(LPCWSTR path, DWORD flags, PVOID reserved);

// Values in dx replace the font's own advances, so the caller can fix the exact position of each
// character. The rectangle matters with ETO_OPAQUE, which fills it, and ETO_CLIPPED, which limits
// the text to it. count is unsigned, so the -1 that DrawTextW takes would be a length of
// 4294967295.
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx);
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count);
// The extra space is added to each character's advance and stays set on the DC, so put the
// returned old value back after use. It also affects measured extents.
int SetTextCharacterExtra(HDC hdc, int extra);
int GetTextCharacterExtra(HDC hdc);
// A count of -1 means the text ends with a NUL. The result is the height of the text, not a count
// of characters.
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format);
