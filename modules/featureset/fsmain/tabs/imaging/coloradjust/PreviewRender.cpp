/*
 * Takes a preview picture from PNG bytes to its adjusted colours on screen. Decoding yields a DIB
 * section. The adjustment then reads either its colour table or its pixel rows, hands them on as a
 * run of triplets, and writes the result back through the same GDI route. AdjustTriplets is where
 * both routes meet: it cleans the values, then runs the HLS adjuster in chunks or a
 * ColorAdjustEngine set up for that one call. Adjustments start from the colours as they stand, so
 * a second call on the same bitmap compounds the first. The grey preview has its own arithmetic
 * and touches colour tables only.
 */
#include "PreviewRender.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/resources.h"
#include "ui/PngPicture.h"

namespace coloradj {

namespace {

int Truncate(float v) { return static_cast<int>(v); }
// Half away from zero: a negative level rounds as its positive counterpart does, so that -10 on
// the dialog's scale reaches -100 on the engine's.
int Rounded(float v) { return v < 0.0f ? -Truncate(0.5f - v) : Truncate(v + 0.5f); }
float Mapped(float v, float fromLow, float fromHigh, float toLow, float toHigh) {
  ColorAdjustEngine::MapRange(fromLow, fromHigh, toLow, toHigh, v);
  return v;
}
BYTE ClampByte(int v) { return static_cast<BYTE>(std::clamp(v, 0, 255)); }

// Triplets a pass of the HLS adjuster takes at once: its float copies stay small however large
// the picture.
constexpr int kHlsChunk = 4096;

// Prepare resets every parameter, so the flags and setters are repeated for each chunk. In values,
// entries 0-5 are the colour hues, 6 lightness, 7 contrast, 8 saturation and 9-11 the red, green
// and blue levels.
void RunHlsChunk(HlsAdjuster& hls, const PreviewSettings& s, float* colours, int count) {
  const COLOR_ADJUST_VALUES& v = s.values;
  if (!hls.Prepare(colours, count, s.mode == 3)) return;
  if (s.mode == 3) {
    // Only one hue applies in a pass: the master hue in degrees, or the hue of the selected
    // channel. Channels count from 1 and the adjuster's colours from 0, so channel 3 (green) uses
    // index 2 for the flag, the setter and the value.
    if (s.channel == 0) {
      hls.SetFlags(HlsAdjuster::kMasterHue);
      hls.SetMasterHue(v.masterHue);
    } else {
      hls.SetFlags(HlsAdjuster::ColorHueFlag(s.channel - 1));
      hls.SetColorHue(s.channel - 1, v.values[s.channel - 1]);
    }
    hls.SetFlags(HlsAdjuster::kLightness);
    hls.SetLightness(v.values[6]);
    hls.SetFlags(HlsAdjuster::kContrast);
    hls.SetContrast(v.values[7]);
    hls.SetFlags(HlsAdjuster::kSaturation);
    hls.SetSaturation(v.values[8]);
    hls.ApplyHls(colours, count);
  } else {
    const DWORD bits[3] = {HlsAdjuster::kRedLevel, HlsAdjuster::kGreenLevel, HlsAdjuster::kBlueLevel};
    for (int c = 0; c < 3; ++c) {
      hls.SetFlags(bits[c]);
      hls.SetLevel(c, v.values[9 + c]);
    }
    hls.ApplyLevels(colours, count);
  }
  hls.Free();
}

// Collects colours as floats together with the address each came from, so a full chunk can be
// adjusted and written back without knowing the layout of the run.
bool AdjustWithHls(const PreviewSettings& s, const TripletRun& run) {
  std::vector<float> colours;
  std::vector<BYTE*> where;
  try {
    // Reserving the full chunk up front keeps the memory failure here, before a colour has
    // changed. Later push_back calls stay within this capacity, because flush empties both vectors
    // at kHlsChunk and clear keeps their storage.
    colours.reserve(static_cast<size_t>(kHlsChunk) * 3);
    where.reserve(kHlsChunk);
  } catch (const std::bad_alloc&) {
    return false;
  }
  HlsAdjuster hls;
  auto flush = [&] {
    const int n = static_cast<int>(where.size());
    RunHlsChunk(hls, s, colours.data(), n);
    for (int i = 0; i < n; ++i) {
      BYTE* p = where[static_cast<size_t>(i)];
      const float* c = &colours[static_cast<size_t>(i) * 3];
      // Triplets lie in memory as blue, green, red while the adjuster works in red, green, blue,
      // hence the crossed indices. Rounding rather than truncating brings an unchanged channel
      // back to its own byte after the division by 255.
      p[2] = ClampByte(Rounded(c[0] * 255.0f));
      p[1] = ClampByte(Rounded(c[1] * 255.0f));
      p[0] = ClampByte(Rounded(c[2] * 255.0f));
    }
    colours.clear();
    where.clear();
  };
  run.ForEach([&](BYTE* p) {
    colours.push_back(static_cast<float>(p[2]) / 255.0f);
    colours.push_back(static_cast<float>(p[1]) / 255.0f);
    colours.push_back(static_cast<float>(p[0]) / 255.0f);
    where.push_back(p);
    if (static_cast<int>(where.size()) == kHlsChunk) flush();
  });
  // The last chunk is usually a partial one: 10000 triplets go through as 4096, 4096 and 1808.
  if (!where.empty()) flush();
  return true;
}

}  // namespace

WORD PreviewPictureId(int number, bool colorSynk) {
  static constexpr WORD kPlain[3] = {2585, 2584, 2583};
  static constexpr WORD kSynk[3] = {401, 402, 403};
  // The fallback differs by set: 401 is also what number 0 gives, whereas 2583 is what number 2
  // gives, since the plain ids run downward.
  if (number < 0 || number > 2) return colorSynk ? 401 : 2583;
  return colorSynk ? kSynk[number] : kPlain[number];
}

COLOR_ADJUST_VALUES SanitizedValues(const COLOR_ADJUST_VALUES& in) {
  COLOR_ADJUST_VALUES v = in;
  v.masterHue = std::clamp<LONG>(v.masterHue, -180, 180);
  // The finiteness test has to come first, because clamp would pass a NaN through. An infinite
  // value becomes 0 as well, not 10.
  for (FLOAT& f : v.values) f = std::isfinite(f) ? std::clamp(f, -10.0f, 10.0f) : 0.0f;
  return v;
}

EngineHslArgs MakeEngineHslArgs(const PreviewSettings& s, bool revised) {
  const COLOR_ADJUST_VALUES& v = s.values;
  EngineHslArgs a;
  // Lightness and contrast round but saturation truncates: 1.28 maps to 12.8 and becomes 13 for
  // the first two and 12 for saturation.
  a.lightness = Rounded(Mapped(v.values[6], -10, 10, -100, 100));
  a.contrast = Rounded(Mapped(v.values[7], -10, 10, -100, 100));
  a.saturation = Truncate(Mapped(v.values[8], -10, 10, -100, 100));
  // Engine order master, red, green, blue, cyan, magenta, yellow; the stored values' index of
  // each colour (red 1, yellow 2, green 3, cyan 4, blue 5, magenta 6).
  static constexpr int kStored[7] = {0, 1, 3, 5, 4, 6, 2};
  // Engine colour of each hue channel 1-6 (red, yellow, green, cyan, blue, magenta).
  static constexpr int kEngineOf[7] = {0, 1, 6, 2, 4, 3, 5};
  // Takes engine colours 1-6 only; 0 would index before the array. Engine colour 6 (yellow) has
  // stored index 2 and so reads values[1].
  const auto stored = [&](int engine) { return v.values[kStored[engine] - 1]; };
  // The revised model receives all six colour hues at once, and the single hue is the first
  // nonzero one in engine order: with yellow and green both set, green (2) wins over yellow (6).
  // Otherwise only the selected channel's hue is passed.
  if (revised) {
    if (s.channel != 0) {
      for (int e = 1; e < 7; ++e) a.hueValues[e] = stored(e);
      a.hueValues[0] = 0;
      for (int e = 1; e < 7 && a.hueColour == ColorAdjustEngine::kNoHue; ++e)
        if (stored(e) != 0.0f) a.hue = stored(e), a.hueColour = e;
    } else {
      a.hue = static_cast<float>(v.masterHue);
      a.hueValues[0] = static_cast<float>(v.masterHue);
      a.hueColour = ColorAdjustEngine::kMasterHue;
    }
  } else if (s.channel == 0) {
    a.hue = static_cast<float>(v.masterHue);
    a.hueValues[0] = a.hue;
    a.hueColour = ColorAdjustEngine::kMasterHue;
  } else if (s.channel >= 1 && s.channel <= 6) {
    a.hueColour = kEngineOf[s.channel];
    a.hue = v.values[s.channel - 1];
    a.hueValues[a.hueColour] = a.hue;
  }
  // This mapping must follow the nonzero test above, because a neutral hue of 0 becomes 180 here.
  // A colour hue of 5 becomes 270 and a master hue of -90 becomes 90. Unused entries of hueValues
  // also end at 180, not 0.
  a.hue = s.channel != 0 ? Mapped(a.hue, -10, 10, 0, 360) : Mapped(a.hue, -180, 180, 0, 360);
  a.hue = static_cast<float>(Rounded(a.hue));
  a.hueValues[0] = static_cast<float>(Rounded(Mapped(a.hueValues[0], -180, 180, 0, 360)));
  for (int e = 1; e < 7; ++e) a.hueValues[e] = static_cast<float>(Rounded(Mapped(a.hueValues[e], -10, 10, 0, 360)));
  return a;
}

void MakeEngineLevels(const PreviewSettings& s, int levels[3]) {
  for (int c = 0; c < 3; ++c) levels[c] = Rounded(Mapped(s.values.values[9 + c], -10, 10, -100, 100));
}

bool AdjustTriplets(const PreviewSettings& in, const TripletRun& run) {
  if (in.mode != 1 && in.mode != 3) return false;
  // Works on a copy, so the caller's settings keep their raw values.
  PreviewSettings s = in;
  s.values = SanitizedValues(in.values);
  if (!s.colorSynk) return AdjustWithHls(s, run);
  ColorAdjustEngine engine;
  engine.Init(s.vendor, s.group);
  if (s.mode == 1) {
    int levels[3];
    MakeEngineLevels(s, levels);
    engine.AdjustRgbLevels(levels[0], levels[1], levels[2], run);
  } else {
    const EngineHslArgs a = MakeEngineHslArgs(s, engine.IsRevisedColorModel());
    engine.AdjustHsl(a.lightness, a.contrast, a.saturation, a.hueColour, a.hue, a.hueValues, run);
  }
  engine.Clear();
  return true;
}

// The contrast factor f is 1 at contrast 0, 2 at 100 and 0.5 at -100. The reserved byte of each
// entry is left alone.
void AdjustGreyTable(RGBQUAD* table, int count, int contrast, int lightness) {
  if (table == nullptr) return;
  const float c = static_cast<float>(contrast);
  const float f = 0.000025f * c * c + 0.0075f * c + 1.0f;
  // Used for positive contrast only: input between lo and hi is stretched over the full range. At
  // contrast 100, lo is 63.75 and hi 191.25, so a channel of 100 becomes (100 - 63.75) * 2 = 72.5,
  // cut to 72. Negative contrast instead squeezes towards the middle, at -100 into 63 to 191.
  const float lo = (1.0f - 1.0f / f) * 255.0f * 0.5f;
  const float hi = 255.0f - lo;
  // Lightness shifts by at most about a quarter of the range: at 100, black rises to 64. The added
  // 0.5 rounds the sum before it is truncated.
  const float lift = static_cast<float>(lightness) * 2.55f * 0.25f + 0.5f;
  auto one = [&](BYTE& channel) {
    const float v = channel;
    int out = channel;
    if (contrast > 0)
      out = v < lo ? 0 : v > hi ? 255 : Truncate((v - lo) * f);
    else if (contrast < 0)
      out = Truncate(v * f + (1.0f - f) * 255.0f * 0.5f);
    out = std::clamp(out, 0, 255);
    channel = ClampByte(Truncate(static_cast<float>(out) + lift));
  };
  for (int i = 0; i < count; ++i) {
    one(table[i].rgbBlue);
    one(table[i].rgbGreen);
    one(table[i].rgbRed);
  }
}

Placement PlaceHalved(int frame, int picture) {
  // Division drops the fraction toward zero: a picture of 103 in a frame of 100 gives -3 / 2 = -1,
  // so one column is cut.
  const int x = (frame - picture) / 2;
  return x < 0 ? Placement{0, -x} : Placement{x, 0};
}

Placement PlaceShifted(int frame, int picture) {
  // The shift rounds down instead: -3 >> 1 is -2, so two columns are cut. For a picture that fits,
  // both functions agree.
  const int x = (frame - picture) >> 1;
  return x < 0 ? Placement{0, -x} : Placement{x, 0};
}

PreviewBitmap LoadPreviewBitmap(HMODULE module, WORD id, HDC dc) {
  HRSRC info = module != nullptr ? FindResourceW(module, MAKEINTRESOURCEW(id), u"PNGS") : nullptr;
  HGLOBAL data = info != nullptr ? LoadResource(module, info) : nullptr;
  const void* bytes = data != nullptr ? LockResource(data) : nullptr;
  if (bytes == nullptr) return {};
  return DecodePreviewBitmap(static_cast<const BYTE*>(bytes), SizeofResource(module, info), dc);
}

// On success the caller owns the bitmap and must delete it; each failure returns the empty
// PreviewBitmap.
PreviewBitmap DecodePreviewBitmap(const BYTE* bytes, size_t size, HDC dc) {
  PreviewBitmap out;
  PngPicture picture;
  if (!picture.Decode(bytes, size, CLR_INVALID, -1, nullptr)) return out;
  const bool paletted = !picture.palette.empty();
  // BITMAPINFO has room for a single colour, so this layout extends it to a full table. Zero
  // initialisation leaves entries beyond the picture's palette black.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } bmi{};
  bmi.header.biSize = sizeof(BITMAPINFOHEADER);
  bmi.header.biWidth = picture.width;
  // A negative height makes the DIB top-down, so row y of the decoded picture is row y of the
  // bitmap.
  bmi.header.biHeight = -picture.height;
  bmi.header.biPlanes = 1;
  bmi.header.biBitCount = paletted ? 8 : 24;
  bmi.header.biCompression = BI_RGB;
  if (paletted) {
    // 256 entries always: the adjustment walks the whole table.
    std::copy(picture.palette.begin(), picture.palette.end(), bmi.colours);
    bmi.header.biClrUsed = 256;
  }
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return out;
  }
  const size_t w = static_cast<size_t>(picture.width);
  // DIB rows are padded to four bytes: a width of 5 takes 8 bytes at 8 bits and 16 at 24 bits.
  const size_t stride = paletted ? (w + 3) / 4 * 4 : (w * 3 + 3) / 4 * 4;
  auto* dst = static_cast<BYTE*>(bits);
  for (int y = 0; y < picture.height; ++y) {
    BYTE* row = dst + stride * static_cast<size_t>(y);
    if (paletted) {
      std::copy_n(picture.indices.data() + w * static_cast<size_t>(y), w, row);
    } else {
      const BYTE* src = picture.pixels.data() + w * 4 * static_cast<size_t>(y);
      for (size_t x = 0; x < w; ++x) std::copy_n(src + x * 4, 3, row + x * 3);
    }
  }
  out.bitmap = bitmap;
  out.width = picture.width;
  out.height = picture.height;
  out.bits = paletted ? 8 : 24;
  return out;
}

namespace {

// The pixels of a 24-bit picture through a buffer of its padded rows; f adjusts the run.
template <class F>
bool WithPixels(HDC memoryDC, const PreviewBitmap& picture, F&& f) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = picture.width;
  bmi.bmiHeader.biHeight = picture.height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  bmi.bmiHeader.biCompression = BI_RGB;
  // Must equal the row size GDI uses for 24 bits, or the rows would shear: a width of 5 gives 151
  // / 32 = 4 units, 16 bytes.
  const size_t stride = ((24 * static_cast<size_t>(picture.width) + 31) / 32) * 4;
  std::vector<BYTE> buffer;
  try {
    buffer.resize(stride * static_cast<size_t>(picture.height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const UINT lines = static_cast<UINT>(picture.height);
  if (GetDIBits(memoryDC, picture.bitmap, 0, lines, buffer.data(), &bmi, DIB_RGB_COLORS) == 0) return false;
  TripletRun run{buffer.data(), picture.width, 3, picture.height, static_cast<std::ptrdiff_t>(stride)};
  // When f fails, the buffer is dropped and the bitmap keeps its pixels.
  if (!f(run)) return false;
  return SetDIBits(memoryDC, picture.bitmap, 0, lines, buffer.data(), &bmi, DIB_RGB_COLORS) != 0;
}

}  // namespace

bool AdjustPreviewBitmap(HDC memoryDC, const PreviewBitmap& picture, const PreviewSettings& s) {
  if (picture.bitmap == nullptr || picture.width <= 0 || picture.height <= 0) return false;
  if (s.mode != 1 && s.mode != 3) return false;
  if (picture.bits <= 8) {
    RGBQUAD table[256] = {};
    // The table comes from whatever bitmap is selected into memoryDC, not from picture.bitmap. All
    // 256 entries are adjusted, but only the n that were read are written back.
    const UINT n = GetDIBColorTable(memoryDC, 0, 256, table);
    if (n == 0) return false;
    if (!AdjustTriplets(s, TripletRun::Table(reinterpret_cast<BYTE*>(table), 256, 4))) return false;
    return SetDIBColorTable(memoryDC, 0, n, table) != 0;
  }
  if (picture.bits != 24) return false;
  return WithPixels(memoryDC, picture, [&](const TripletRun& run) { return AdjustTriplets(s, run); });
}

bool AdjustGreyBitmap(HDC memoryDC, const PreviewBitmap& picture, int contrast, int lightness) {
  if (picture.bitmap == nullptr || picture.bits > 8) return false;
  RGBQUAD table[256] = {};
  const UINT n = GetDIBColorTable(memoryDC, 0, 256, table);
  if (n == 0) return false;
  AdjustGreyTable(table, static_cast<int>(n), contrast, lightness);
  return SetDIBColorTable(memoryDC, 0, n, table) != 0;
}

}  // namespace coloradj
