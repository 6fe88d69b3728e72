// The sample picture of the colour adjustment dialogs: which picture shows, how the adjustment
// of the moment is applied to its colour table (palette pictures) or its pixels (24-bit
// pictures), the grey preview of a black-and-white job, and where the picture stands in its
// frame. Nothing here is stored; the dialogs own the values.
#pragma once

#include <vector>

#include "ColorAdjustEngine.h"
#include "ColorAdjustList.h"
#include "HlsAdjuster.h"
#include "TripletRun.h"
#include "platform/gdi.h"
#include "platform/types.h"

namespace coloradj {

inline constexpr WORD kGreyPicture = 2586;

// The adjustment a preview shows.
struct PreviewSettings {
  int mode = 3;     // 1 colour balance, 3 HSL; anything else shows the picture as it is
  int channel = 0;  // 0 master, 1 red, 2 yellow, 3 green, 4 cyan, 5 blue, 6 magenta
  COLOR_ADJUST_VALUES values{};
  bool colorSynk = false;  // the model's own engine, else the HLS adjuster
  LONG vendor = 0;
  LONG group = 0;
};

// The "PNGS" picture of preview picture `number`.
WORD PreviewPictureId(int number, bool colorSynk);

// The values a preview can use: the master hue within -180..180, the others within -10..10, and
// anything that is not a number 0.
COLOR_ADJUST_VALUES SanitizedValues(const COLOR_ADJUST_VALUES& v);

// The arguments of the engine's HSL pass for these settings.
struct EngineHslArgs {
  int lightness = 0, contrast = 0, saturation = 0;
  int hueColour = ColorAdjustEngine::kNoHue;
  float hue = 0;
  float hueValues[7] = {};
};
EngineHslArgs MakeEngineHslArgs(const PreviewSettings& s, bool revised);
// The engine's three balance levels (red, green, blue).
void MakeEngineLevels(const PreviewSettings& s, int levels[3]);

// The adjustment applied in place; false when the mode has none (nothing changed) or memory ran
// short.
bool AdjustTriplets(const PreviewSettings& s, const TripletRun& run);

// The grey preview's contrast and lightness (-100..100 each) applied to a colour table.
void AdjustGreyTable(RGBQUAD* table, int count, int contrast, int lightness);

// Where a picture of `picture` pixels stands in a frame of `frame` pixels: the offset in the
// frame and the part of the picture cut off before it. The simple dialog halves toward zero;
// the advanced dialog shifts (a larger picture loses its extra odd column on the left).
struct Placement {
  int offset = 0;
  int source = 0;
};
Placement PlaceHalved(int frame, int picture);
Placement PlaceShifted(int frame, int picture);

// A picture of the resource library as a DIB section for `dc`: an 8-bit one with the picture's
// own colour table for a palette picture, a 24-bit one (alpha dropped) for any other. Null when
// the picture is missing or damaged.
struct PreviewBitmap {
  HBITMAP bitmap = nullptr;
  int width = 0, height = 0, bits = 0;
};
PreviewBitmap LoadPreviewBitmap(HMODULE module, WORD id, HDC dc);
// The same from the bytes of a PNG picture.
PreviewBitmap DecodePreviewBitmap(const BYTE* bytes, size_t size, HDC dc);

// The colours of the bitmap selected into memoryDC adjusted: its colour table at 8 bits or less,
// its pixels row by row at 24 bits; any other depth stays as it is. False when nothing was
// adjusted.
bool AdjustPreviewBitmap(HDC memoryDC, const PreviewBitmap& picture, const PreviewSettings& s);
bool AdjustGreyBitmap(HDC memoryDC, const PreviewBitmap& picture, int contrast, int lightness);

}  // namespace coloradj
