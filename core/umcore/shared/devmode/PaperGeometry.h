// Paper geometry in device pixels from a MEDIA_SIZE-shaped geometry (tenths of a millimetre for
// the page and its offsets, pixels at the model's reference resolution for the printable sizes),
// and the geometry of the records that stand in for user-defined sizes. Pure computations: the
// printer-data object picks the records and feeds the DEVMODE's values in.
#pragma once

#include <array>

#include "platform/types.h"

namespace qv::devmode {

// The ten values of a MEDIA_SIZE record from its offset 24, in record order.
struct MediaGeometry {
  WORD pageWidth = 0;
  WORD pageLength = 0;
  WORD portOffsetX = 0;
  WORD portOffsetY = 0;
  WORD portPrintableWidth = 0;
  WORD portPrintableLength = 0;
  WORD landOffsetX = 0;
  WORD landOffsetY = 0;
  WORD landPrintableWidth = 0;
  WORD landPrintableLength = 0;

  std::array<WORD, 10> ToArray() const;
  static MediaGeometry FromArray(const std::array<WORD, 10>& v);
};

struct PixelPair {
  LONG x = 0;
  LONG y = 0;
};

// The effective orientation: the argument replaces dmOrientation for an n-up sheet (pages per
// sheet above 1, argument not 0); 1 is portrait, anything else landscape; the rotate bit
// (main section offset 504 bit 3) inverts it. Answers 1 (portrait) or 2 (landscape).
SHORT EffectiveOrientation(SHORT dmOrientation, SHORT argument, WORD pagesPerSheet, bool rotate);

// The paper in device pixels (GetPaperSize), as it lies: turned for a landscape sheet and again
// for the rotate bit. `o` is the sheet orientation before the rotate bit (the argument for an
// n-up sheet, else dmOrientation). A free size (DMPAPER_USER) turns as every other size does:
// left as entered, its landscape page lay on a portrait sheet for every reader of the paper
// (the imposition, the PCL5 picture frame, the PDF page, the poster and the watermarks).
PixelPair PaperPixels(const MediaGeometry& g, LONG xdpi, LONG ydpi, SHORT o, bool rotate);

// The printable area in device pixels (GetPrintableAreaSize); `orientation` is the effective one.
PixelPair PrintableAreaPixels(const MediaGeometry& g, LONG xdpi, LONG ydpi, SHORT orientation,
                              LONG refX, LONG refY);

// The printable area's top-left corner from the record's offsets (model sizes and user sizes
// with a custom record).
PixelPair PrintableOffsetPixels(const MediaGeometry& g, LONG xdpi, LONG ydpi, SHORT orientation);

// The fixed margin of a user size without a custom record: 4.2 mm for PCL XL, VPDL and PDF,
// else 5.0 mm.
PixelPair DefaultOffsetPixels(BYTE pdlKind, LONG xdpi, LONG ydpi);

// The geometry of a custom size record: width and length in tenths of a millimetre, the four
// offsets m and the printable sizes at the reference resolution less d, with (m, d) from the
// output language: PCL XL (42, 200), VPDL and PDF (42, 201), the others (50, 236).
MediaGeometry CustomMediaGeometry(LONG width, LONG length, BYTE pdlKind, LONG refX, LONG refY);
// The same with the margins given (customer-specific sizes always use 42 and 200).
MediaGeometry CustomMediaGeometry(LONG width, LONG length, WORD margin, LONG trim, LONG refX,
                                  LONG refY);

// The free size used when a DMPAPER_USER size has no width or length: Letter for the user
// languages 1033, 4105 and 3084, else A4 (tenths of a millimetre).
PixelPair DefaultUserSize(WORD userLanguage);

}  // namespace qv::devmode
