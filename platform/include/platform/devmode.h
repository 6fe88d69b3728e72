// The public DEVMODE of the Windows printing API, wide (220 bytes) and ANSI (156 bytes), with
// the field flags and value constants the driver reads and writes. The layout is the 32-bit
// Windows one: WCHAR is 16 bits, no pointers, natural packing.
#pragma once

#include <cstddef>

#include "platform/types.h"

// Fixes the binary layout of the printer settings record in a wide and an ANSI form, and names the
// numbers stored in it. Both structures expand from one macro, so their members match in name and
// order and differ just in character width; compile-time checks pin the resulting sizes and
// offsets. A reader first consults dmFields, whose DM_ bits say which members carry a setting,
// then compares those members with the DMORIENT_, DMPAPER_, DMBIN_ and similar values. The
// unsuffixed DEVMODE names mean the wide form.
inline constexpr int CCHDEVICENAME = 32;
// Both lengths count characters including the terminator, so a name has at most 31 characters
// before it. The array takes 64 bytes in the wide form and 32 in the ANSI form; use the count, not
// sizeof, when limiting a wide copy.
inline constexpr int CCHFORMNAME = 32;

// The order and width of these members are the binary format, so inserting or widening one moves
// everything after it. The first union overlays eight SHORTs on a POINTL and two DWORDs, 16 bytes
// either way: writing dmPosition.x overwrites dmOrientation and dmPaperSize. Notes inside the
// macro must be block comments, because a line comment would swallow the continued lines.
#define QV_DEVMODE_BODY(CharType)                   \
  CharType dmDeviceName[CCHDEVICENAME];             \
  WORD dmSpecVersion;                               \
  WORD dmDriverVersion;                             \
  WORD dmSize;                                      \
  WORD dmDriverExtra;                               \
  DWORD dmFields;                                   \
  union {                                           \
    struct {                                        \
      SHORT dmOrientation;                          \
      SHORT dmPaperSize;                            \
      SHORT dmPaperLength;                          \
      SHORT dmPaperWidth;                           \
      SHORT dmScale;                                \
      SHORT dmCopies;                               \
      SHORT dmDefaultSource;                        \
      SHORT dmPrintQuality;                         \
    };                                              \
    struct {                                        \
      POINTL dmPosition;                            \
      DWORD dmDisplayOrientation;                   \
      DWORD dmDisplayFixedOutput;                   \
    };                                              \
  };                                                \
  SHORT dmColor;                                    \
  SHORT dmDuplex;                                   \
  SHORT dmYResolution;                              \
  SHORT dmTTOption;                                 \
  SHORT dmCollate;                                  \
  CharType dmFormName[CCHFORMNAME];                 \
  WORD dmLogPixels;                                 \
  DWORD dmBitsPerPel;                               \
  DWORD dmPelsWidth;                                \
  DWORD dmPelsHeight;                               \
  union {                                           \
    DWORD dmDisplayFlags;                           \
    DWORD dmNup;                                    \
  };                                                \
  DWORD dmDisplayFrequency;                         \
  DWORD dmICMMethod;                                \
  DWORD dmICMIntent;                                \
  DWORD dmMediaType;                                \
  DWORD dmDitherType;                               \
  DWORD dmReserved1;                                \
  DWORD dmReserved2;                                \
  DWORD dmPanningWidth;                             \
  DWORD dmPanningHeight;

// Private driver data, dmDriverExtra bytes long, follows the public part at offset dmSize, so
// sizeof is not a reliable way to find it in a record from another caller.
struct DEVMODEW {
  QV_DEVMODE_BODY(WCHAR)
};
// Not castable to the wide form: the two name arrays must be converted character by character. The
// 38 bytes between the names and the 54 bytes after dmFormName have the same layout in both, but
// dmSize lies in the first block and must be set again after copying it.
struct DEVMODEA {
  QV_DEVMODE_BODY(CHAR)
};
#undef QV_DEVMODE_BODY

using PDEVMODEW = DEVMODEW*;
using LPDEVMODEW = DEVMODEW*;
using PDEVMODEA = DEVMODEA*;
using LPDEVMODEA = DEVMODEA*;
using DEVMODE = DEVMODEW;
using PDEVMODE = DEVMODEW*;
using LPDEVMODE = DEVMODEW*;

// The two name arrays account for the whole difference: 2 arrays x 32 characters x 1 extra byte =
// 64, and 220 - 64 = 156.
static_assert(sizeof(DEVMODEW) == 220);
static_assert(sizeof(DEVMODEA) == 156);
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64);
static_assert(offsetof(DEVMODEW, dmSize) == 68);
static_assert(offsetof(DEVMODEW, dmDriverExtra) == 70);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmPaperSize) == 78);
static_assert(offsetof(DEVMODEW, dmPrintQuality) == 90);
static_assert(offsetof(DEVMODEW, dmColor) == 92);
static_assert(offsetof(DEVMODEW, dmDuplex) == 94);
static_assert(offsetof(DEVMODEW, dmTTOption) == 98);
static_assert(offsetof(DEVMODEW, dmCollate) == 100);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
// The form name ends at 102 + 64 = 166, and this WORD brings the offset to 168, a multiple of
// four, so the DWORDs that follow need no padding.
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166);
static_assert(offsetof(DEVMODEW, dmNup) == 180);
static_assert(offsetof(DEVMODEW, dmMediaType) == 196);
static_assert(offsetof(DEVMODEW, dmPanningHeight) == 216);
// Offsets up to dmFormName are 32 less than in the wide form, and later ones 64 less: dmMediaType
// moves from 196 to 132.
static_assert(offsetof(DEVMODEA, dmSpecVersion) == 32);
static_assert(offsetof(DEVMODEA, dmOrientation) == 44);
static_assert(offsetof(DEVMODEA, dmFormName) == 70);
static_assert(offsetof(DEVMODEA, dmMediaType) == 132);

inline constexpr WORD DM_SPECVERSION = 0x0401;

// dmFields bits.
inline constexpr DWORD DM_ORIENTATION = 0x00000001;
inline constexpr DWORD DM_PAPERSIZE = 0x00000002;
// Lengths are SHORTs in tenths of a millimetre: 297 mm is stored as 2970, and the largest value is
// 32767, or 3276.7 mm.
inline constexpr DWORD DM_PAPERLENGTH = 0x00000004;
inline constexpr DWORD DM_PAPERWIDTH = 0x00000008;
inline constexpr DWORD DM_SCALE = 0x00000010;
// Marks a member that shares storage with the paper settings, so it cannot be meaningfully
// combined with DM_ORIENTATION or DM_PAPERSIZE.
inline constexpr DWORD DM_POSITION = 0x00000020;
// dmNup shares its DWORD with dmDisplayFlags, so this bit and DM_DISPLAYFLAGS decide how that
// value is read.
inline constexpr DWORD DM_NUP = 0x00000040;
inline constexpr DWORD DM_DISPLAYORIENTATION = 0x00000080;
inline constexpr DWORD DM_COPIES = 0x00000100;
inline constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
inline constexpr DWORD DM_PRINTQUALITY = 0x00000400;
inline constexpr DWORD DM_COLOR = 0x00000800;
inline constexpr DWORD DM_DUPLEX = 0x00001000;
inline constexpr DWORD DM_YRESOLUTION = 0x00002000;
inline constexpr DWORD DM_TTOPTION = 0x00004000;
inline constexpr DWORD DM_COLLATE = 0x00008000;
inline constexpr DWORD DM_FORMNAME = 0x00010000;
inline constexpr DWORD DM_LOGPIXELS = 0x00020000;
inline constexpr DWORD DM_BITSPERPEL = 0x00040000;
inline constexpr DWORD DM_PELSWIDTH = 0x00080000;
inline constexpr DWORD DM_PELSHEIGHT = 0x00100000;
inline constexpr DWORD DM_DISPLAYFLAGS = 0x00200000;
inline constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
inline constexpr DWORD DM_ICMMETHOD = 0x00800000;
inline constexpr DWORD DM_ICMINTENT = 0x01000000;
inline constexpr DWORD DM_MEDIATYPE = 0x02000000;
inline constexpr DWORD DM_DITHERTYPE = 0x04000000;
inline constexpr DWORD DM_PANNINGWIDTH = 0x08000000;
inline constexpr DWORD DM_PANNINGHEIGHT = 0x10000000;
inline constexpr DWORD DM_DISPLAYFIXEDOUTPUT = 0x20000000;

// Mode bits of DocumentProperties-style calls (fMode).
inline constexpr DWORD DM_UPDATE = 1;
// These mode bits reuse the values of dmFields bits: DM_COPY equals DM_PAPERSIZE, for example.
// Both sets are DWORDs, so the compiler does not catch one used in place of the other.
inline constexpr DWORD DM_COPY = 2;
inline constexpr DWORD DM_PROMPT = 4;
inline constexpr DWORD DM_MODIFY = 8;
// The aliases name the direction of the data. Reading one record and writing another is
// DM_IN_BUFFER | DM_OUT_BUFFER, 8 | 2 = 10.
inline constexpr DWORD DM_IN_BUFFER = DM_MODIFY;
inline constexpr DWORD DM_IN_PROMPT = DM_PROMPT;
inline constexpr DWORD DM_OUT_BUFFER = DM_COPY;
inline constexpr DWORD DM_OUT_DEFAULT = DM_UPDATE;

inline constexpr SHORT DMORIENT_PORTRAIT = 1;
inline constexpr SHORT DMORIENT_LANDSCAPE = 2;

inline constexpr SHORT DMPAPER_LETTER = 1;
inline constexpr SHORT DMPAPER_LETTERSMALL = 2;
inline constexpr SHORT DMPAPER_TABLOID = 3;
inline constexpr SHORT DMPAPER_LEDGER = 4;
inline constexpr SHORT DMPAPER_LEGAL = 5;
inline constexpr SHORT DMPAPER_STATEMENT = 6;
inline constexpr SHORT DMPAPER_EXECUTIVE = 7;
inline constexpr SHORT DMPAPER_A3 = 8;
inline constexpr SHORT DMPAPER_A4 = 9;
inline constexpr SHORT DMPAPER_A4SMALL = 10;
inline constexpr SHORT DMPAPER_A5 = 11;
inline constexpr SHORT DMPAPER_B4 = 12;
inline constexpr SHORT DMPAPER_B5 = 13;
inline constexpr SHORT DMPAPER_FOLIO = 14;
inline constexpr SHORT DMPAPER_QUARTO = 15;
inline constexpr SHORT DMPAPER_10X14 = 16;
inline constexpr SHORT DMPAPER_11X17 = 17;
inline constexpr SHORT DMPAPER_NOTE = 18;
inline constexpr SHORT DMPAPER_ENV_9 = 19;
inline constexpr SHORT DMPAPER_ENV_10 = 20;
inline constexpr SHORT DMPAPER_ENV_11 = 21;
inline constexpr SHORT DMPAPER_ENV_12 = 22;
inline constexpr SHORT DMPAPER_ENV_14 = 23;
inline constexpr SHORT DMPAPER_CSHEET = 24;
inline constexpr SHORT DMPAPER_DSHEET = 25;
inline constexpr SHORT DMPAPER_ESHEET = 26;
inline constexpr SHORT DMPAPER_ENV_DL = 27;
inline constexpr SHORT DMPAPER_ENV_C5 = 28;
inline constexpr SHORT DMPAPER_ENV_C3 = 29;
inline constexpr SHORT DMPAPER_ENV_C4 = 30;
inline constexpr SHORT DMPAPER_ENV_C6 = 31;
inline constexpr SHORT DMPAPER_ENV_C65 = 32;
inline constexpr SHORT DMPAPER_ENV_B4 = 33;
inline constexpr SHORT DMPAPER_ENV_B5 = 34;
inline constexpr SHORT DMPAPER_ENV_B6 = 35;
inline constexpr SHORT DMPAPER_ENV_ITALY = 36;
inline constexpr SHORT DMPAPER_ENV_MONARCH = 37;
inline constexpr SHORT DMPAPER_ENV_PERSONAL = 38;
inline constexpr SHORT DMPAPER_FANFOLD_US = 39;
inline constexpr SHORT DMPAPER_FANFOLD_STD_GERMAN = 40;
inline constexpr SHORT DMPAPER_FANFOLD_LGL_GERMAN = 41;
inline constexpr SHORT DMPAPER_ISO_B4 = 42;
inline constexpr SHORT DMPAPER_JAPANESE_POSTCARD = 43;
// From here the numbers have gaps and are not in order, so a range check does not prove that a
// value is named here.
inline constexpr SHORT DMPAPER_A4_TRANSVERSE = 55;
inline constexpr SHORT DMPAPER_LETTER_TRANSVERSE = 54;
inline constexpr SHORT DMPAPER_A5_TRANSVERSE = 61;
inline constexpr SHORT DMPAPER_A3_TRANSVERSE = 67;
inline constexpr SHORT DMPAPER_A6 = 70;
inline constexpr SHORT DMPAPER_B6_JIS = 88;
// Free size: dmPaperLength and dmPaperWidth in tenths of a millimetre.
inline constexpr SHORT DMPAPER_USER = 256;

inline constexpr SHORT DMBIN_UPPER = 1;
// Same value as DMBIN_UPPER, so the two cannot both be case labels in one switch.
inline constexpr SHORT DMBIN_ONLYONE = 1;
inline constexpr SHORT DMBIN_LOWER = 2;
inline constexpr SHORT DMBIN_MIDDLE = 3;
inline constexpr SHORT DMBIN_MANUAL = 4;
inline constexpr SHORT DMBIN_ENVELOPE = 5;
inline constexpr SHORT DMBIN_ENVMANUAL = 6;
inline constexpr SHORT DMBIN_AUTO = 7;
inline constexpr SHORT DMBIN_TRACTOR = 8;
inline constexpr SHORT DMBIN_SMALLFMT = 9;
inline constexpr SHORT DMBIN_LARGEFMT = 10;
inline constexpr SHORT DMBIN_LARGECAPACITY = 11;
inline constexpr SHORT DMBIN_CASSETTE = 14;
inline constexpr SHORT DMBIN_FORMSOURCE = 15;
inline constexpr SHORT DMBIN_USER = 256;

// Negative values share dmPrintQuality with positive resolutions in dots per inch. Test the sign
// before doing arithmetic: 600 is a resolution, -4 is DMRES_HIGH.
inline constexpr SHORT DMRES_DRAFT = -1;
inline constexpr SHORT DMRES_LOW = -2;
inline constexpr SHORT DMRES_MEDIUM = -3;
inline constexpr SHORT DMRES_HIGH = -4;

// Monochrome is 1, not 0, so testing dmColor for non-zero does not detect colour.
inline constexpr SHORT DMCOLOR_MONOCHROME = 1;
inline constexpr SHORT DMCOLOR_COLOR = 2;

// Single-sided is also non-zero; compare with this constant instead of treating dmDuplex as a
// flag.
inline constexpr SHORT DMDUP_SIMPLEX = 1;
inline constexpr SHORT DMDUP_VERTICAL = 2;
inline constexpr SHORT DMDUP_HORIZONTAL = 3;

inline constexpr SHORT DMTT_BITMAP = 1;
inline constexpr SHORT DMTT_DOWNLOAD = 2;
inline constexpr SHORT DMTT_SUBDEV = 3;
inline constexpr SHORT DMTT_DOWNLOAD_OUTLINE = 4;

// Zero is a real setting here, so the DM_COLLATE bit is what tells "not collated" from "not
// specified".
inline constexpr SHORT DMCOLLATE_FALSE = 0;
inline constexpr SHORT DMCOLLATE_TRUE = 1;

// DWORD rather than SHORT, to match the width of dmMediaType.
inline constexpr DWORD DMMEDIA_STANDARD = 1;
inline constexpr DWORD DMMEDIA_TRANSPARENCY = 2;
inline constexpr DWORD DMMEDIA_GLOSSY = 3;
inline constexpr DWORD DMMEDIA_USER = 256;
