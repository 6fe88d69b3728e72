// Object records: the bitmaps, brushes, clips and fonts that drawing records refer to by id,
// written just before the first drawing record of the page that needs them.
#pragma once

#include <vector>

#include "platform/ddi.h"
#include "records/RecordDevice.h"

// Roles of a surface sent with SendBitmap; they shape the palette of its bitmap record.
inline constexpr ULONG RECORD_ROLE_OTHER = 0;   // targets of other calls, masks, patterns
inline constexpr ULONG RECORD_ROLE_SOURCE = 1;  // XO_SRCPALETTE
inline constexpr ULONG RECORD_ROLE_TARGET = 2;  // XO_DESTPALETTE

// The id of a surface for a drawing record: 0 none, -1 the device surface, else the page's
// bitmap id, writing JREC_BITMAP and JREC_BITMAP_BITS when the page does not have it yet.
// pbKeep (sources and masks): in false, out whether the object cache keeps the bitmap.
LONG SendBitmap(CRecordDevice& dev, SURFOBJ* pso, XLATEOBJ* pxlo, ULONG role, LONG relatedId, bool* pbKeep);

// Writes JREC_BITMAP with the given id and, when the surface has bits, JREC_BITMAP_BITS.
// sharedId: the surface whose palette a trivially translated surface shares.
void SendSurface(CRecordDevice& dev, SURFOBJ* pso, LONG id, XLATEOBJ* pxlo, ULONG role, LONG sharedId);

// The brush value of a drawing record: a solid colour, a realised brush id, or
// JOURNAL_BRUSH_NONE when a pattern brush has no realisation. 0 without a BRUSHOBJ.
DWORD GetBrushId(CRecordDevice& dev, BRUSHOBJ* pbo, SURFOBJ* pso);

// DrvRealizeBrush for the device: a 12-byte realisation holding the new brush id, and
// JREC_BRUSH. FALSE only when the realisation cannot be allocated.
BOOL RealizeBrush(CRecordDevice& dev, BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, XLATEOBJ* pxlo,
                  ULONG iHatch);

// The clip id of a drawing record: 0 for no clip or DC_TRIVIAL; the clip's iUniq when the
// page already has it; else writes JREC_CLIP and returns its id. 0 (nothing written) without
// a main private section or when the clip path cannot be had.
LONG ManageRegion(CRecordDevice& dev, CLIPOBJ* pco);

// Encodes a path as path blocks (the last one flagged). False when the memory cannot be had.
bool EncodePathBlocks(PATHOBJ* ppo, std::vector<BYTE>& out);

// Whether a font goes as a device font: a device font stays one unless it is Japanese
// (SHIFTJIS_CHARSET) under an uneven transform with eM11 and eM22 both non-zero, or the language
// is PCL5c or PCL5e under an uneven transform, or a character of the text becomes the single
// byte "?" in the code page while not being "?" itself.
bool PrintedAsDeviceFont(bool bDeviceFont, BYTE winCharSet, const XFORML& xf, BYTE lang, const WCHAR* pwsz,
                         ULONG cChars, UINT codePage);

// The names area of a font record: family, style, face and unique name of the metrics, in that
// order, each with its terminator, each at most 259 characters, all together at most 258 UTF-16
// units; a name that does not fit whole is cut to the room left and the names after it are left
// out. dpNames receives each name's offset from the record start (0 when absent).
void FontRecordNames(const IFIMETRICS* ifi, std::vector<WCHAR>& names, DWORD dpNames[4]);

// Writes JREC_FONT for the font (with the string's text flags when given); targetId -1 marks
// text on the device surface.
void SendFont(CRecordDevice& dev, FONTOBJ* pfo, STROBJ* pstro, LONG targetId);

// Font download: JREC_FONT when the page does not have the font yet (and one more downloaded
// font), then JREC_TRUETYPE_FILE. FALSE when a PostScript font yields no file data.
BOOL SendVpdlFont(CRecordDevice& dev, FONTOBJ* pfo);
