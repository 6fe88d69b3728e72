// SECURITY_WMARK_RECORD: one security watermark definition of a printer's list (532 bytes,
// little-endian, no header, stored back to back in "JwSecurityWmarkData"), and the codes of what
// each of its three text lines prints.
#pragma once

#include <cstddef>

#include "platform/types.h"

// What a text line prints.
enum SWM_TEXT_ITEM : DWORD {
  SWM_TEXT_NONE = 0,          // the line's own text, empty for this choice
  SWM_TEXT_USER_DEFINED = 1,  // the line's own text
  SWM_TEXT_COMPUTER_NAME = 2,
  SWM_TEXT_MAC_ADDRESS = 3,
  SWM_TEXT_DATE_TIME = 4,
  SWM_TEXT_USER_NAME = 5,
  SWM_TEXT_JOB_NAME = 6,
  SWM_TEXT_DATE = 7,
  SWM_TEXT_IP_ADDRESS = 8,
  SWM_TEXT_JOB_ID = 9,
  SWM_TEXT_TIME = 10,
};
inline constexpr DWORD SWM_TEXT_ITEM_LAST = SWM_TEXT_TIME;

// The three colours a definition can have, with the text ids of their names.
inline constexpr COLORREF SWM_COLOR_BLACK = 0x00000000;
inline constexpr COLORREF SWM_COLOR_CYAN = 0x00FFFF00;
inline constexpr COLORREF SWM_COLOR_MAGENTA = 0x00FF00FF;
inline constexpr DWORD SWM_COLOR_NAME_BLACK = 1870;
inline constexpr DWORD SWM_COLOR_NAME_CYAN = 1875;
inline constexpr DWORD SWM_COLOR_NAME_MAGENTA = 1877;

inline constexpr DWORD SWM_STYLE_ITALIC = 2;
inline constexpr DWORD SWM_STYLE_BOLD = 4;
inline constexpr DWORD SWM_PATTERN_LAST = 7;  // above: no pattern printed

#pragma pack(push, 1)
struct SECURITY_WMARK_RECORD {
  WCHAR szName[40];       // unique in the list, compared exactly
  WCHAR szLine1Text[40];  // the lines' own texts
  WCHAR szLine2Text[40];
  WCHAR szLine3Text[40];
  DWORD dwLine1Item;      // SWM_TEXT_ITEM
  DWORD dwLine2Item;
  DWORD dwLine3Item;
  DWORD dwNameTextId;     // the text a default entry was named from; 0 in users' entries
  CHAR szFaceName[40];    // ANSI
  COLORREF crColor;
  WCHAR szColorName[38];  // in the user-interface language
  DWORD dwColorNameId;
  DWORD dwSize;           // points: 36, 48 or 72
  DWORD dwStyle;          // SWM_STYLE_* bits
  DWORD dwDecoration;     // 0 strike-out, 1 underline, 2 none (preview only)
  DWORD dwAngle;          // degrees
  BYTE bResetPosition;    // preview: offsets reset to 0
  BYTE bReserved477[3];
  LONG nOffsetX;          // preview: percent of the page width
  LONG nOffsetY;          // preview: percent of the page height
  BYTE bPageDiagonal;     // preview: angle from the page diagonal
  BYTE bUseOffsets;
  BYTE bReserved490[2];
  DWORD dwRepeatCount;
  DWORD dwRepeatSpacing;
  WORD wPreviewNoText;    // preview: pattern without the text
  BYTE bReserved502;      // 1 in new entries; nothing reads it
  BYTE bFooter;           // the first line with text printed as a footer too
  DWORD dwFooterPosition; // 0 left, 1 centre, 2 right
  BYTE bOutline;
  BYTE bReserved509[3];
  DWORD dwPattern;        // 0 to 7; above 7 no pattern
  DWORD dwShading;        // index chosen in the calibration dialog
  DWORD dwContrast;       // 0 to 8
  BYTE bOverprint;
  BYTE bUserOverprint;    // the user's choice, kept while the setup forces overprint on
  BYTE bDefaultEntry;     // one of the four default entries: name and texts fixed
  BYTE bReserved527;
  DWORD dwRecalcSpacing;  // preview: recompute the repeat spacing once
};
#pragma pack(pop)
static_assert(sizeof(SECURITY_WMARK_RECORD) == 532);
static_assert(offsetof(SECURITY_WMARK_RECORD, szLine1Text) == 80);
static_assert(offsetof(SECURITY_WMARK_RECORD, szLine2Text) == 160);
static_assert(offsetof(SECURITY_WMARK_RECORD, szLine3Text) == 240);
static_assert(offsetof(SECURITY_WMARK_RECORD, dwLine1Item) == 320);
static_assert(offsetof(SECURITY_WMARK_RECORD, dwLine2Item) == 324);
static_assert(offsetof(SECURITY_WMARK_RECORD, dwLine3Item) == 328);
static_assert(offsetof(SECURITY_WMARK_RECORD, dwNameTextId) == 332);
static_assert(offsetof(SECURITY_WMARK_RECORD, szFaceName) == 336);
static_assert(offsetof(SECURITY_WMARK_RECORD, crColor) == 376);
static_assert(offsetof(SECURITY_WMARK_RECORD, szColorName) == 380);
static_assert(offsetof(SECURITY_WMARK_RECORD, dwColorNameId) == 456);
static_assert(offsetof(SECURITY_WMARK_RECORD, dwSize) == 460);
static_assert(offsetof(SECURITY_WMARK_RECORD, dwStyle) == 464);
static_assert(offsetof(SECURITY_WMARK_RECORD, dwDecoration) == 468);
static_assert(offsetof(SECURITY_WMARK_RECORD, dwAngle) == 472);
static_assert(offsetof(SECURITY_WMARK_RECORD, bResetPosition) == 476);
static_assert(offsetof(SECURITY_WMARK_RECORD, nOffsetX) == 480);
static_assert(offsetof(SECURITY_WMARK_RECORD, nOffsetY) == 484);
static_assert(offsetof(SECURITY_WMARK_RECORD, bPageDiagonal) == 488);
static_assert(offsetof(SECURITY_WMARK_RECORD, bUseOffsets) == 489);
static_assert(offsetof(SECURITY_WMARK_RECORD, dwRepeatCount) == 492);
static_assert(offsetof(SECURITY_WMARK_RECORD, dwRepeatSpacing) == 496);
static_assert(offsetof(SECURITY_WMARK_RECORD, wPreviewNoText) == 500);
static_assert(offsetof(SECURITY_WMARK_RECORD, bReserved502) == 502);
static_assert(offsetof(SECURITY_WMARK_RECORD, bFooter) == 503);
static_assert(offsetof(SECURITY_WMARK_RECORD, dwFooterPosition) == 504);
static_assert(offsetof(SECURITY_WMARK_RECORD, bOutline) == 508);
static_assert(offsetof(SECURITY_WMARK_RECORD, dwPattern) == 512);
static_assert(offsetof(SECURITY_WMARK_RECORD, dwShading) == 516);
static_assert(offsetof(SECURITY_WMARK_RECORD, dwContrast) == 520);
static_assert(offsetof(SECURITY_WMARK_RECORD, bOverprint) == 524);
static_assert(offsetof(SECURITY_WMARK_RECORD, bUserOverprint) == 525);
static_assert(offsetof(SECURITY_WMARK_RECORD, bDefaultEntry) == 526);
static_assert(offsetof(SECURITY_WMARK_RECORD, dwRecalcSpacing) == 528);

inline constexpr DWORD SECURITY_WMARK_DEFAULT_COUNT = 4;
inline constexpr DWORD SECURITY_WMARK_DEFAULT_SIZE =
    SECURITY_WMARK_DEFAULT_COUNT * sizeof(SECURITY_WMARK_RECORD);  // 2128
