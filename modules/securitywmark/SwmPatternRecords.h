// The records the security watermark module hands to its pattern library (QWPLSWOP or
// QWPLSWO1) through the library's single export `CreateBackGround`: the parameter block of one
// pattern page and, for the calibration sample, the content of that page.
//
// Both stay in memory between the module and the library of the same build and are never
// stored or sent: fields in their documented order, native pointers (so this 64-bit build's
// offsets differ from a 32-bit one's and are pinned below as they are here).
#pragma once

#include <cstddef>

#include "platform/types.h"

inline constexpr DWORD SWM_PARAMS_VERSION = 1;
inline constexpr DWORD SWM_OUTPUT_VPDL = 1;   // PostScript-compatible page (output language 3)
inline constexpr DWORD SWM_OUTPUT_PCLXL = 2;  // PCL XL page (every other output language)

// Font names a PCL XL pattern page defines (bDownloadFonts 1) and later pages reuse.
inline constexpr char SWM_FONT_TEXT[] = "PCLXLTEXTFONT";
inline constexpr char SWM_FONT_FOOTER[] = "PCLXLFOOTFONT";
inline constexpr char SWM_FONT_PATTERN[] = "PCLXLPATTERNFONT";

struct CALIBRATION_PAGE;

struct SWM_BACKGROUND_PARAMS {
  DWORD dwVersion;         // SWM_PARAMS_VERSION
  DWORD dwOutputMode;      // SWM_OUTPUT_*
  DWORD dwResolution;      // dots per inch, horizontal
  DWORD dwBitsPerPixel;    // 1, 2 or 4
  LONG nLeft;              // page rectangle in points
  LONG nRight;
  LONG nTop;
  LONG nBottom;
  DWORD dwPattern;         // 1 Wave ... 8 Crystal; 0 none
  WCHAR szLine1[64];
  WCHAR szLine2[64];
  WCHAR szLine3[64];
  WCHAR szFooter[128];     // empty: no footer
  DWORD dwFooterPosition;  // 0 left, 1 centre, 2 right
  BYTE bCalibration;
  CHAR szFaceName[32];
  BYTE bPad713[3];
  DWORD dwSize;            // text size in points
  DWORD dwAngle;           // degrees, 0 to 180
  DWORD dwNoOutline;
  DWORD dwColor;           // 0 black, 1 cyan, 2 magenta
  DWORD dwShading;         // 0 light, 1 normal, 2 dark
  DWORD dwStyle;           // 0 bold, 1 bold italic, 2 italic, 3 regular
  DWORD dwContrast;        // 1 to 9
  BYTE* pOutput;           // null for the size call
  DWORD cbOutput;          // library: size call the page's size, fill call the bytes written
  DWORD dwReserved752;
  DWORD dwBaseDensity;
  BYTE bDownloadFonts;     // 1: the page defines its fonts; 0: earlier pages did
  BYTE bPad761[3];
  CALIBRATION_PAGE* pCalibrationPage;  // the calibration content, else null
  BYTE bOverprint;         // 1: the library answers a one-bit bitmap instead of a page
  BYTE bPad769[11];
  DWORD dwBitmapWidth;     // library, overprint: pixels
  DWORD dwBitmapHeight;
  DWORD cxPrintable;       // device pixels
  DWORD cyPrintable;
};
static_assert(offsetof(SWM_BACKGROUND_PARAMS, dwPattern) == 32);
static_assert(offsetof(SWM_BACKGROUND_PARAMS, szLine1) == 36);
static_assert(offsetof(SWM_BACKGROUND_PARAMS, szFooter) == 420);
static_assert(offsetof(SWM_BACKGROUND_PARAMS, bCalibration) == 680);
static_assert(offsetof(SWM_BACKGROUND_PARAMS, szFaceName) == 681);
static_assert(offsetof(SWM_BACKGROUND_PARAMS, dwSize) == 716);
static_assert(offsetof(SWM_BACKGROUND_PARAMS, dwContrast) == 740);
static_assert(offsetof(SWM_BACKGROUND_PARAMS, pOutput) == 744);
static_assert(offsetof(SWM_BACKGROUND_PARAMS, cbOutput) == 744 + sizeof(void*));
static_assert(offsetof(SWM_BACKGROUND_PARAMS, bDownloadFonts) == offsetof(SWM_BACKGROUND_PARAMS, cbOutput) + 12);
static_assert(offsetof(SWM_BACKGROUND_PARAMS, pCalibrationPage) % alignof(void*) == 0);
static_assert(offsetof(SWM_BACKGROUND_PARAMS, dwBitmapWidth) ==
              offsetof(SWM_BACKGROUND_PARAMS, bOverprint) + 12);
static_assert(sizeof(void*) != 8 || sizeof(SWM_BACKGROUND_PARAMS) == 808);

// Calibration page items. Coordinates in points from the paper's left and bottom edges.
struct SWM_PAGE_TEXT {
  const WCHAR* pText;
  LONG x;
  LONG y;          // lower edge of the text
  LONG size;       // points
  LONG style;      // as dwStyle above
  LONG alignment;  // 0 x is the left end, 1 the centre, 2 the right end
};

struct SWM_PAGE_BOX {
  LONG left;
  LONG right;
  LONG top;
  LONG bottom;
  LONG boxFlag;  // 1 the banner box, 0 the selection frame
};

struct SWM_PAGE_LINE {
  LONG x1;
  LONG y1;
  LONG x2;
  LONG y2;
  LONG reserved;
};

struct SWM_CONTRAST_SAMPLE {
  const WCHAR* pLabel;
  LONG contrast;  // 1 to 9
  LONG labelX;
  LONG labelY;
  LONG labelSize;
  LONG labelStyle;
  LONG boxLeft;
  LONG boxRight;
  LONG boxTop;
  LONG boxBottom;
  LONG reserved;
};

struct CALIBRATION_PAGE {
  SWM_PAGE_TEXT title;
  SWM_PAGE_TEXT printerName;
  SWM_PAGE_TEXT banner;
  SWM_PAGE_BOX bannerBox;
  SWM_PAGE_TEXT date;
  SWM_PAGE_TEXT version;
  SWM_PAGE_TEXT instruction1;
  SWM_PAGE_TEXT instruction2;
  SWM_PAGE_TEXT settingsHeading;
  SWM_PAGE_LINE rule1;
  SWM_PAGE_TEXT colorLabel;
  SWM_PAGE_TEXT colorName;
  SWM_PAGE_TEXT patternLabel;
  SWM_PAGE_TEXT patternName;
  SWM_PAGE_TEXT shadingLabel;
  SWM_PAGE_TEXT shadingName;
  SWM_PAGE_LINE rule2;
  SWM_CONTRAST_SAMPLE samples[9];
  SWM_PAGE_BOX selectionFrame;
  SWM_PAGE_TEXT selectionLabel;
  SWM_PAGE_LINE rule3;
  const char* pFaceName;
  BYTE bFlag860;  // 1
  BYTE bPad861[3];
};
static_assert(sizeof(void*) != 8 || sizeof(SWM_PAGE_TEXT) == 32);
static_assert(sizeof(SWM_PAGE_BOX) == 20 && sizeof(SWM_PAGE_LINE) == 20);
static_assert(sizeof(void*) != 8 || sizeof(SWM_CONTRAST_SAMPLE) == 48);
static_assert(sizeof(void*) != 8 || sizeof(CALIBRATION_PAGE) == 1048);
static_assert(sizeof(void*) != 8 || offsetof(CALIBRATION_PAGE, samples) == 520);
static_assert(sizeof(void*) != 8 || offsetof(CALIBRATION_PAGE, pFaceName) == 1032);

// The library's export: one argument, the block; no result.
using PFN_CreateBackGround = void (*)(SWM_BACKGROUND_PARAMS*);
