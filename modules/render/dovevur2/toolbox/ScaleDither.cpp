#include "ScaleDither.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "BitmapHelpers.h"

namespace qv::render {

namespace {

// Screens: kScreen16[x mod 16][y mod 16], kScreen24[x mod 24][y mod 16]; a pixel is set when
// its threshold is below the grey value.
constexpr uint8_t kScreen16[16][16] = {
    {145, 185, 177, 137, 107,  67,  75, 115, 147, 187, 179, 139, 105,  65,  73, 113},
    {193, 241, 233, 161,  59,  11,  19,  91, 195, 243, 235, 163,  57,   9,  17,  89},
    {201, 249, 225, 169,  51,   3,  27,  83, 203, 251, 227, 171,  49,   1,  25,  81},
    {153, 217, 209, 129,  99,  35,  43, 123, 155, 219, 211, 131,  97,  33,  41, 121},
    {108,  68,  76, 116, 148, 188, 180, 140, 110,  70,  78, 118, 150, 190, 182, 142},
    { 60,  12,  20,  92, 196, 244, 236, 164,  62,  14,  22,  94, 198, 246, 238, 166},
    { 52,   4,  28,  84, 204, 252, 228, 172,  54,   6,  30,  86, 206, 254, 230, 174},
    {100,  36,  44, 124, 156, 220, 212, 132, 102,  38,  46, 126, 158, 222, 214, 134},
    {146, 186, 178, 138, 104,  64,  72, 112, 144, 184, 176, 136, 106,  66,  74, 114},
    {194, 242, 234, 162,  56,   8,  16,  88, 192, 240, 232, 160,  58,  10,  18,  90},
    {202, 250, 226, 170,  48,   0,  24,  80, 200, 248, 224, 168,  50,   2,  26,  82},
    {154, 218, 210, 130,  96,  32,  40, 120, 152, 216, 208, 128,  98,  34,  42, 122},
    {111,  71,  79, 119, 151, 191, 183, 143, 109,  69,  77, 117, 149, 189, 181, 141},
    { 63,  15,  23,  95, 199, 247, 239, 167,  61,  13,  21,  93, 197, 245, 237, 165},
    { 55,   7,  31,  87, 207, 254, 231, 175,  53,   5,  29,  85, 205, 253, 229, 173},
    {103,  39,  47, 127, 159, 223, 215, 135, 101,  37,  45, 125, 157, 221, 213, 133},
};
constexpr uint8_t kScreen24[24][16] = {
    { 90, 113, 108,  86,  70,  53,  56,  74,  91, 115, 109,  87,  71,  54,  57,  75},
    {119, 169, 161,  99,  50,  26,  30,  64, 120, 171, 163, 100,  50,  27,  30,  64},
    {177, 247, 236, 145,  23,   3,   7,  36, 179, 249, 239, 147,  24,   4,   7,  37},
    {185, 254, 222, 153,  20,   1,  10,  33, 187, 255, 226, 155,  20,   1,  11,  34},
    {124, 207, 194, 103,  46,  13,  16,  60, 126, 211, 196, 104,  47,  14,  17,  61},
    { 94, 138, 131,  82,  67,  39,  43,  78,  95, 140, 133,  83,  68,  40,  44,  79},
    { 73,  56,  59,  77,  92, 116, 111,  88,  72,  55,  58,  76,  93, 118, 112,  89},
    { 52,  29,  32,  66, 122, 173, 165, 101,  51,  28,  31,  65, 123, 175, 167, 102},
    { 25,   6,   9,  39, 181, 251, 242, 149,  25,   5,   8,  38, 183, 253, 245, 151},
    { 22,   3,  12,  35, 189, 255, 230, 157,  21,   2,  11,  34, 191, 255, 233, 159},
    { 49,  16,  19,  63, 127, 215, 200, 105,  48,  15,  18,  62, 129, 219, 204, 106},
    { 69,  42,  45,  81,  97, 142, 135,  84,  69,  41,  44,  80,  98, 144, 137,  85},
    { 91, 115, 110,  87,  72,  54,  58,  76,  90, 114, 108,  86,  71,  53,  57,  75},
    {121, 172, 164, 101,  51,  28,  31,  65, 119, 170, 162, 100,  50,  27,  30,  64},
    {180, 250, 240, 148,  24,   4,   8,  37, 178, 248, 237, 146,  23,   4,   7,  37},
    {188, 255, 228, 156,  21,   1,  11,  34, 186, 254, 224, 154,  20,   1,  10,  33},
    {126, 213, 198, 105,  48,  14,  18,  61, 125, 209, 195, 104,  47,  14,  17,  60},
    { 96, 140, 134,  83,  68,  41,  44,  79,  95, 138, 132,  82,  67,  40,  43,  78},
    { 73,  55,  58,  76,  94, 118, 113,  89,  74,  56,  59,  77,  92, 117, 111,  88},
    { 52,  28,  32,  65, 123, 176, 168, 103,  53,  29,  32,  66, 122, 174, 166, 102},
    { 25,   5,   9,  38, 184, 253, 246, 152,  26,   6,   9,  39, 182, 252, 243, 150},
    { 22,   2,  12,  35, 192, 255, 234, 160,  23,   3,  13,  36, 190, 255, 231, 158},
    { 48,  15,  19,  62, 130, 220, 205, 107,  49,  16,  19,  63, 128, 217, 202, 106},
    { 69,  41,  45,  80,  99, 144, 137,  85,  70,  42,  46,  81,  97, 142, 136,  84},
};
constexpr uint8_t kToneCurve[256] = {
      0,   4,   7,  10,  12,  14,  15,  16,  18,  19,  20,  21,  22,  24,  25,  26,
     27,  28,  30,  31,  32,  33,  34,  36,  37,  38,  39,  40,  42,  43,  44,  45,
     46,  47,  48,  50,  51,  52,  53,  54,  55,  56,  58,  59,  60,  62,  63,  64,
     65,  67,  68,  70,  71,  73,  75,  76,  78,  80,  82,  84,  86,  88,  90,  91,
     93,  95,  97,  99, 100, 102, 104, 106, 107, 109, 110, 112, 114, 115, 117, 118,
    120, 122, 124, 125, 127, 128, 130, 131, 133, 134, 136, 137, 139, 140, 141, 142,
    143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158,
    159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174,
    176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191,
    192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207,
    208, 209, 209, 210, 210, 211, 212, 212, 213, 213, 214, 215, 216, 216, 217, 218,
    219, 220, 220, 221, 222, 223, 223, 224, 224, 225, 226, 226, 227, 227, 228, 228,
    229, 230, 230, 231, 232, 232, 233, 233, 234, 234, 234, 234, 235, 235, 235, 236,
    236, 237, 237, 238, 238, 239, 239, 239, 239, 241, 241, 241, 241, 242, 242, 242,
    243, 243, 243, 244, 244, 245, 245, 245, 246, 246, 246, 247, 247, 247, 247, 249,
    249, 249, 249, 249, 251, 251, 251, 251, 251, 253, 253, 253, 253, 253, 253, 255,
};

int64_t Fixed(double x) {
  return static_cast<int64_t>(std::clamp(x, -1e9, 1e9) * 4294967296.0 + 0.5);
}

int Mod(int64_t v, int m) {
  const int r = static_cast<int>(v % m);
  return r < 0 ? r + m : r;
}

// One source: its pixels, the converter for its depth and layout, and the bounds a read must
// stay in.
struct Source {
  const BYTE* bits = nullptr;
  int64_t stride = 0;  // bytes per memory row
  int64_t rows = 0;
  int64_t columns = 0;
  int bitsPerPixel = 0;
  int layout = 0;  // for 16 and 32 bits
  const RGBQUAD* colors = nullptr;

  bool Readable() const {
    switch (bitsPerPixel) {
      case 1: case 4: case 8: return colors != nullptr;
      case 16: return layout == 1 || layout == 2;
      case 24: return true;
      case 32: return layout == 3 || layout == 4;
      default: return false;
    }
  }

  int Gray(const BYTE* row, int64_t x) const {
    auto grey = [](int r, int g, int b) { return (5 * r + 9 * g + 2 * b) >> 4; };
    switch (bitsPerPixel) {
      case 1: {
        const RGBQUAD q = colors[(row[x >> 3] >> (7 - (x & 7))) & 1];
        return grey(q.rgbRed, q.rgbGreen, q.rgbBlue);
      }
      case 4: {
        const RGBQUAD q = colors[(x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4];
        return grey(q.rgbRed, q.rgbGreen, q.rgbBlue);
      }
      case 8: {
        const RGBQUAD q = colors[row[x]];
        return grey(q.rgbRed, q.rgbGreen, q.rgbBlue);
      }
      case 16: {
        const int v = row[2 * x] | (row[2 * x + 1] << 8);
        if (layout == 1) {
          return grey(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
        }
        return grey(((v >> 11) & 31) * 255 / 31, ((v >> 5) & 63) * 255 / 63, (v & 31) * 255 / 31);
      }
      case 24: {
        const BYTE* p = row + 3 * x;
        return grey(p[2], p[1], p[0]);
      }
      default: {
        const BYTE* p = row + 4 * x;
        return layout == 3 ? grey(p[2], p[1], p[0]) : grey(p[0], p[1], p[2]);
      }
    }
  }
};

// The source column of every destination pixel [first, last): the high half of start + j *
// step, held at the limit on the side the step moves to and inside the source on both. The
// same for every row of a call, so it is worked out once.
std::vector<int64_t> ColumnTable(const Source& s, int64_t start, int64_t step, int64_t limit, int64_t first,
                                 int64_t last) {
  std::vector<int64_t> columns(static_cast<size_t>(last - first));
  uint64_t pos = static_cast<uint64_t>(start) + static_cast<uint64_t>(first) * static_cast<uint64_t>(step);
  for (int64_t j = first; j < last; ++j, pos += static_cast<uint64_t>(step)) {
    int64_t column = static_cast<int64_t>(pos) >> 32;
    column = step > 0 ? std::min(column, limit) : std::max(column, limit);
    columns[static_cast<size_t>(j - first)] = std::clamp<int64_t>(column, 0, s.columns - 1);
  }
  return columns;
}

// Grey values [first, last) of one source memory row, of the pixels the column table names.
template <typename Pixel>
void SampleRow(const int64_t* columns, int64_t first, int64_t last, BYTE* gray, Pixel pixel) {
  int64_t previous = -1;
  for (int64_t j = first; j < last; ++j) {
    const int64_t column = columns[j - first];
    if (column == previous) {
      gray[j] = gray[j - 1];
    } else {
      gray[j] = static_cast<BYTE>(pixel(column));
      previous = column;
    }
  }
}

int Grey24(const BYTE* p) { return (5 * p[2] + 9 * p[1] + 2 * p[0]) >> 4; }

// 24-bit rows: an enlargement works out the grey of each source pixel it reads once and spreads
// it over the destination pixels that take it; otherwise each destination pixel reads its own.
void SampleRow24(const BYTE* row, const int64_t* columns, const uint16_t* offsets, int64_t low, int64_t high,
                 int64_t first, int64_t last, BYTE* gray, BYTE* scratch) {
  const int64_t n = last - first;
  if (offsets != nullptr) {
    for (int64_t c = low; c <= high; ++c) scratch[c - low] = static_cast<BYTE>(Grey24(row + 3 * static_cast<size_t>(c)));
    BYTE* out = gray + first;
    for (int64_t j = 0; j < n; ++j) out[j] = scratch[offsets[j]];
    return;
  }
  for (int64_t j = 0; j < n; ++j) gray[first + j] = static_cast<BYTE>(Grey24(row + 3 * static_cast<size_t>(columns[j])));
}

// The columns of one call and what reading a row needs besides them.
struct Columns {
  std::vector<int64_t> table;
  int64_t low = 0, high = -1;  // the smallest and largest column named
  // An enlargement's columns from low (a short table, for the rows that read the greys of the
  // source pixels first) and those greys.
  std::vector<uint16_t> offsets;
  std::vector<BYTE> scratch;
  Columns(const Source& s, int64_t start, int64_t step, int64_t limit, int64_t first, int64_t last)
      : table(ColumnTable(s, start, step, limit, first, last)) {
    if (table.empty()) return;
    const auto [lo, hi] = std::minmax_element(table.begin(), table.end());
    low = *lo, high = *hi;
    if (static_cast<int64_t>(table.size()) > 2 * (high - low + 1) && high - low < 65536) {
      offsets.resize(table.size());
      for (size_t j = 0; j < table.size(); ++j) offsets[j] = static_cast<uint16_t>(table[j] - low);
      scratch.resize(static_cast<size_t>(high - low + 1));
    }
  }
};

void ReadGrayRowScaled(const Source& s, int64_t memoryRow, Columns& c, int64_t first, int64_t last, BYTE* gray) {
  if (!s.Readable()) return;
  const BYTE* row = s.bits + memoryRow * s.stride;
  const int64_t* columns = c.table.data();
  auto run = [&](auto pixel) { SampleRow(columns, first, last, gray, pixel); };
  switch (s.bitsPerPixel) {
    case 8: {
      // Palette greys once per entry instead of once per pixel, worked out when a pixel first
      // names the entry: the table may hold fewer than 256 entries, and only those the pixels
      // name are there to be read.
      int pg[256];
      std::fill(std::begin(pg), std::end(pg), -1);
      run([&](int64_t x) {
        int& g = pg[row[x]];
        if (g < 0) {
          const RGBQUAD& q = s.colors[row[x]];
          g = (5 * q.rgbRed + 9 * q.rgbGreen + 2 * q.rgbBlue) >> 4;
        }
        return g;
      });
      break;
    }
    case 24: SampleRow24(row, columns, c.offsets.empty() ? nullptr : c.offsets.data(), c.low, c.high, first, last, gray,
                         c.scratch.data());; break;
    default: run([&](int64_t x) { return s.Gray(row, x); }); break;
  }
}

// The grey levels after the adjustments and the tone curve, as a table per call.
struct Levels {
  BYTE map[256];
  bool fine;
  bool identity = true;  // every level its own grey: the table need not be read
  Levels(const DitherSettings& st, bool toneCurve);
};

#if defined(__SSE2__)
// Each byte with its bits in the opposite order.
constexpr auto kReversed = [] {
  std::array<BYTE, 256> r{};
  for (int v = 0; v < 256; ++v) {
    int b = 0;
    for (int i = 0; i < 8; ++i) b |= ((v >> i) & 1) << (7 - i);
    r[v] = static_cast<BYTE>(b);
  }
  return r;
}();
#endif

// One destination row of the screen: bits x = bitBase + j for j in [first, last), pattern
// coordinates x + xPhase and y + yPhase.
void DitherRow(const Levels& levels, const BYTE* gray, int64_t first, int64_t last, int64_t xOrigin,
               int64_t bitBase, int64_t y, int xPhase, int yPhase, BYTE* out) {
  const int period = levels.fine ? 24 : 16;
  const int py = Mod(y + yPhase, 16);
  // The pattern row with its first byte's worth repeated after its end, so that the eight
  // thresholds of a whole output byte are read without wrapping (both periods are whole bytes).
  BYTE row[24 + 16];
  for (int i = 0; i < period + 16; ++i) row[i] = levels.fine ? kScreen24[i % period][py] : kScreen16[i % period][py];
  int column = Mod(xOrigin + first + xPhase, period);
  int64_t j = first;
  auto single = [&](int64_t k) {
    const bool on = row[column] < levels.map[gray[k]];
    if (++column == period) column = 0;
    const int64_t bit = bitBase + k;
    const BYTE m = static_cast<BYTE>(0x80 >> (bit & 7));
    if (on) out[bit >> 3] |= m;
    else out[bit >> 3] &= static_cast<BYTE>(~m);
  };
  // Bits up to a byte boundary one by one, then whole bytes written at once, then the rest.
  for (; j < last && ((bitBase + j) & 7) != 0; ++j) single(j);
  BYTE* o = out + ((bitBase + j) >> 3);
#if defined(__SSE2__)
  // Sixteen pixels at a time: their levels against sixteen thresholds in one unsigned compare
  // (both moved to the signed range), the sixteen answers as two output bytes.
  const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
  for (; last - j >= 16; j += 16) {
    alignas(16) BYTE level[16];
    const BYTE* source = gray + j;
    if (!levels.identity) {
      for (int k = 0; k < 16; ++k) level[k] = levels.map[gray[j + k]];
      source = level;
    }
    const __m128i t = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + column)), bias);
    const __m128i g = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source)), bias);
    const unsigned on = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(g, t)));
    // movemask puts pixel k at bit k; the output byte has its first pixel in the top bit.
    *o++ = kReversed[on & 0xFF];
    *o++ = kReversed[on >> 8];
    column += 16;
    if (column >= period) column -= period;
  }
#endif
  for (; last - j >= 8; j += 8) {
    const BYTE* t = row + column;
    const BYTE* g = gray + j;
    unsigned b = 0;
    for (int k = 0; k < 8; ++k) b = (b << 1) | static_cast<unsigned>(t[k] < levels.map[g[k]]);
    *o++ = static_cast<BYTE>(b);
    column += 8;
    if (column >= period) column -= period;
  }
  for (; j < last; ++j) single(j);
}

}  // namespace

BYTE ScreenThreshold(bool fine, int64_t x, int64_t y) {
  return fine ? kScreen24[Mod(x, 24)][Mod(y, 16)] : kScreen16[Mod(x, 16)][Mod(y, 16)];
}

Levels::Levels(const DitherSettings& st, bool toneCurve) : fine(st.resolution == 1200) {
  const bool adjust = st.brightness != 0 || st.contrast != 0;
  for (int v = 0; v < 256; ++v) {
    int level = adjust ? AdjustBrightnessContrast(v, st.brightness, st.contrast) : v;
    if (!fine && toneCurve) level = kToneCurve[level];
    map[v] = static_cast<BYTE>(level);
    if (level != v) identity = false;
  }
}

int AdjustBrightnessContrast(int v, int brightness, int contrast) {
  if (contrast != 0) {
    const FLOAT c = static_cast<FLOAT>(contrast);
    const FLOAT f = 0.000025f * c * c + 0.0075f * c + 1.0f;
    const FLOAT r = (static_cast<FLOAT>(v) - 128.0f) * f + 128.0f;
    v = static_cast<int>(std::clamp(r, 0.0f, 255.0f));
  }
  if (brightness != 0) {
    const FLOAT step = static_cast<FLOAT>(brightness) * 0.005f;
    const FLOAT r = static_cast<FLOAT>(v) + step * 255.0f;
    v = static_cast<int>(std::clamp(r, 0.0f, 255.0f));
  }
  return v;
}

int ScaleAndDitherImage(const DitherSettings& settings, const BYTE* src, BYTE* dst, LONG sx,
                        LONG sy, LONG dx, LONG dy, LONG sw, LONG sh, LONG dw, LONG dh,
                        LONG srcStride, LONG dstStride, const void* srcColors, int srcBits,
                        int xPhase, int yPhase, LONG srcRows, LONG dstRows, DWORD compression,
                        bool toneCurve) {
  if (!src || !dst || dw == 0 || dh == 0 || srcStride <= 0 || dstStride <= 0 || srcRows <= 0 ||
      dstRows <= 0 || srcBits <= 0) {
    return 1;
  }
  Source s;
  s.bits = src;
  s.stride = srcStride;
  s.rows = srcRows;
  s.columns = static_cast<int64_t>(srcStride) * 8 / srcBits;
  s.bitsPerPixel = srcBits;
  s.colors = static_cast<const RGBQUAD*>(srcColors);
  const auto* masks = static_cast<const DWORD*>(srcColors);
  if (srcBits == 16) s.layout = GetRgb16Layout(compression, masks);
  if (srcBits == 32) s.layout = GetRgb32Layout(compression, masks);

  const int64_t n = dw < 0 ? -static_cast<int64_t>(dw) : dw;
  const int64_t rowsOut = dh < 0 ? -static_cast<int64_t>(dh) : dh;
  const double colStep = static_cast<double>(sw) / dw;
  const double colStart = dw >= 0 ? sx : sx + sw + colStep;
  const int64_t colLimit = dw >= 0 ? static_cast<int64_t>(sx) + sw - 1 : sx;

  const double rowStep = static_cast<double>(sh) / dh;
  int64_t rowLimit;
  double rowStart;
  if (dh >= 0) {
    rowLimit = static_cast<int64_t>(srcRows) - 1 - sy;
    if (static_cast<int64_t>(srcRows) - 1 - sy - sh < -1) rowLimit = srcRows - 1;
    rowStart = static_cast<double>(rowLimit - sh + 1);
  } else {
    rowLimit = static_cast<int64_t>(srcRows) - sh - sy;
    rowStart = static_cast<double>(srcRows) - sy + rowStep;
  }

  // Only the pixels that land inside the destination rows are computed.
  const int64_t bitsPerRow = static_cast<int64_t>(dstStride) * 8;
  const int64_t first = std::clamp<int64_t>(-static_cast<int64_t>(dx), 0, n);
  const int64_t last = std::clamp<int64_t>(bitsPerRow - dx, first, n);
  if (first >= last) return 1;
  const int64_t start = Fixed(colStart), step = Fixed(colStep);
  std::vector<BYTE> gray;
  std::optional<Columns> columns;
  try {
    gray.assign(static_cast<size_t>(n), 0);
    columns.emplace(s, start, step, colLimit, first, last);
  } catch (const std::bad_alloc&) {
    return 1;
  }

  const Levels levels(settings, toneCurve);
  uint64_t rowPos = static_cast<uint64_t>(Fixed(rowStart));
  const uint64_t rowInc = static_cast<uint64_t>(Fixed(rowStep));
  int64_t lastRow = INT64_MIN;
  const int64_t firstMemoryRow = static_cast<int64_t>(dstRows) - dy - rowsOut;
  // Only the output rows inside the buffer are sampled: a caller dithering a tall picture a
  // band at a time hands a buffer of a few rows. The position steps in unsigned fixed point, so
  // starting it at a later row is exact.
  const int64_t firstRow = std::clamp<int64_t>(-firstMemoryRow, 0, rowsOut);
  const int64_t endRow = std::clamp<int64_t>(static_cast<int64_t>(dstRows) - firstMemoryRow, firstRow, rowsOut);
  rowPos += static_cast<uint64_t>(firstRow) * rowInc;
  for (int64_t i = firstRow; i < endRow; ++i, rowPos += rowInc) {
    int64_t row = static_cast<int64_t>(rowPos) >> 32;
    row = rowStep > 0 ? std::min(row, rowLimit) : std::max(row, rowLimit);
    row = std::clamp<int64_t>(row, 0, srcRows - 1);
    if (row != lastRow) {
      ReadGrayRowScaled(s, row, *columns, first, last, gray.data());
      lastRow = row;
    }
    const int64_t memoryRow = firstMemoryRow + i;
    const int64_t y = static_cast<int64_t>(dy) + rowsOut - 1 - i;
    DitherRow(levels, gray.data(), first, last, dx, dx, y, xPhase, yPhase, dst + memoryRow * dstStride);
  }
  return 1;
}

int ScaleAndDitherBitmap(const DitherSettings& settings, CApiObjBitmap* src, LONG sx, LONG sy,
                         LONG sw, LONG sh, LONG dx, LONG dy, LONG dw, LONG dh, const RECT* clip,
                         BYTE* out, LONG outStride, bool toneCurve) {
  BITMAPINFO* info = src ? src->GetBitmapInfo() : nullptr;
  // A zero extent would divide by zero: like a negative one, nothing is drawn.
  if (!info || !clip || !out || dw <= 0 || dh <= 0 || outStride <= 0) return 1;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const auto* bits = static_cast<const BYTE*>(src->GetBits());
  if (!bits || h.biWidth <= 0 || h.biHeight == 0) return 1;
  Source s;
  s.bits = bits;
  s.stride = ((static_cast<int64_t>(h.biBitCount) * h.biWidth + 31) / 32) * 4;
  s.rows = std::abs(static_cast<int64_t>(h.biHeight));
  s.columns = h.biWidth;
  s.bitsPerPixel = h.biBitCount;
  s.colors = src->GetColorTable();
  const auto* masks = reinterpret_cast<const DWORD*>(src->GetColorTable());
  if (h.biBitCount == 16) s.layout = GetRgb16Layout(h.biCompression, masks);
  if (h.biBitCount == 32) s.layout = GetRgb32Layout(h.biCompression, masks);
  if (h.biHeight < 0) {
    // Top-down: memory rows counted from the bottom as for the other DIBs.
    s.bits = bits + (s.rows - 1) * s.stride;
    s.stride = -s.stride;
  }

  const int64_t n = static_cast<int64_t>(clip->right) - clip->left;
  const int64_t rowsOut = static_cast<int64_t>(clip->bottom) - clip->top;
  if (n <= 0 || rowsOut <= 0) return 1;
  const int64_t last = std::min<int64_t>(n, static_cast<int64_t>(outStride) * 8);
  const double colStep = static_cast<double>(sw) / dw;
  const double colStart = static_cast<double>(clip->left - static_cast<int64_t>(dx)) * colStep + sx;
  const int64_t colLimit = static_cast<int64_t>(sx) + sw - 1;
  const int64_t top = s.rows - sy - 1;
  const double rowStep = static_cast<double>(sh) / dh;
  const double rowStart =
      static_cast<double>(static_cast<int64_t>(dy) + dh - clip->bottom) * rowStep +
      static_cast<double>(top - sh + 1);

  const int64_t start = Fixed(colStart), step = Fixed(colStep);
  std::vector<BYTE> gray;
  std::optional<Columns> columns;
  try {
    gray.assign(static_cast<size_t>(last), 0);
    columns.emplace(s, start, step, colLimit, 0, last);
  } catch (const std::bad_alloc&) {
    return 1;
  }

  const Levels levels(settings, toneCurve);
  uint64_t rowPos = static_cast<uint64_t>(Fixed(rowStart));
  const uint64_t rowInc = static_cast<uint64_t>(Fixed(rowStep));
  int64_t lastRow = INT64_MIN;
  for (int64_t i = 0; i < rowsOut; ++i, rowPos += rowInc) {
    int64_t row = static_cast<int64_t>(rowPos) >> 32;
    row = rowStep > 0 ? std::min(row, top) : std::max(row, top);
    row = std::clamp<int64_t>(row, 0, s.rows - 1);
    if (row != lastRow) {
      ReadGrayRowScaled(s, row, *columns, 0, last, gray.data());
      lastRow = row;
    }
    const int64_t y = static_cast<int64_t>(clip->bottom) - 1 - i;
    DitherRow(levels, gray.data(), 0, last, clip->left, 0, y, 0, 0, out + i * outStride);
  }
  return 1;
}

}  // namespace qv::render
