// WATERMARK_RECORD: one entry of a watermark list, stored back to back in the list values
// (408 bytes each, little-endian, wide texts terminated inside their field).
#pragma once

#include <cstddef>

#include "platform/types.h"

struct WATERMARK_RECORD {
  WCHAR szName[40];          // unique per list, compared without case
  WCHAR szText[40];
  DWORD dwTextId;            // predefined text id, 0 for a user text
  CHAR szFaceName[40];       // ANSI
  COLORREF crColor;
  WCHAR szColorName[38];
  DWORD dwColorNameId;
  DWORD dwSize;              // points
  DWORD dwStyle;             // bit 1 italic, bit 2 bold
  DWORD dwDecoration;        // 0 strikethrough, 1 underline, 2 none
  BYTE bCentered;
  BYTE pad301[3];
  LONG nPosX;                // percent of the page
  LONG nPosY;
  BYTE bDiagonal;
  BYTE pad313[3];
  DWORD dwAngle;             // degrees, counter-clockwise
  BYTE bRotateCenter;
  BYTE pad321[3];
  DWORD dwCount;             // repetitions
  DWORD dwSpacing;           // between copies, millimetres
  WORD wLayer;               // 0 blended, non-zero opaque; 2 drawn before the page contents
  BYTE bFlag334;
  BYTE bPredefined;          // cannot be deleted; name and text cannot be edited
  DWORD dwRecalc;
  COLORREF crCustom;
  COLORREF acrCustomColors[16];
};
static_assert(sizeof(WATERMARK_RECORD) == 408);
static_assert(offsetof(WATERMARK_RECORD, szText) == 80);
static_assert(offsetof(WATERMARK_RECORD, dwTextId) == 160);
static_assert(offsetof(WATERMARK_RECORD, szFaceName) == 164);
static_assert(offsetof(WATERMARK_RECORD, crColor) == 204);
static_assert(offsetof(WATERMARK_RECORD, szColorName) == 208);
static_assert(offsetof(WATERMARK_RECORD, dwColorNameId) == 284);
static_assert(offsetof(WATERMARK_RECORD, dwSize) == 288);
static_assert(offsetof(WATERMARK_RECORD, dwStyle) == 292);
static_assert(offsetof(WATERMARK_RECORD, dwDecoration) == 296);
static_assert(offsetof(WATERMARK_RECORD, bCentered) == 300);
static_assert(offsetof(WATERMARK_RECORD, nPosX) == 304);
static_assert(offsetof(WATERMARK_RECORD, nPosY) == 308);
static_assert(offsetof(WATERMARK_RECORD, bDiagonal) == 312);
static_assert(offsetof(WATERMARK_RECORD, dwAngle) == 316);
static_assert(offsetof(WATERMARK_RECORD, bRotateCenter) == 320);
static_assert(offsetof(WATERMARK_RECORD, dwCount) == 324);
static_assert(offsetof(WATERMARK_RECORD, dwSpacing) == 328);
static_assert(offsetof(WATERMARK_RECORD, wLayer) == 332);
static_assert(offsetof(WATERMARK_RECORD, bFlag334) == 334);
static_assert(offsetof(WATERMARK_RECORD, bPredefined) == 335);
static_assert(offsetof(WATERMARK_RECORD, dwRecalc) == 336);
static_assert(offsetof(WATERMARK_RECORD, crCustom) == 340);
static_assert(offsetof(WATERMARK_RECORD, acrCustomColors) == 344);
