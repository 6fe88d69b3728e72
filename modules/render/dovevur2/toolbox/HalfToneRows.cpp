// The row work of the halftoner: reading source rows as grey or colour, ordered dither (the
// general per-pixel form and the word-wide form), and the two error diffusions.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "HalfTone.h"
#include "HalfToneFormats.h"

using namespace qv::render::halftone;

namespace {

// 32.32 fixed-point position of x, kept within a range whose sums cannot overflow.
int64_t Fixed(double x) {
  const double v = std::clamp(x, -1e9, 1e9) * 4294967296.0 + 0.5;
  return static_cast<int64_t>(v);
}

// Calls pixel(column, i) for each destination pixel whose source column differs from the
// previous pixel's, and same(i) for the others. Columns are kept inside the source.
template <typename Pixel, typename Same>
void Sample(double start, double step, int n, int width, Pixel pixel, Same same) {
  uint64_t pos = static_cast<uint64_t>(Fixed(start));
  const uint64_t inc = static_cast<uint64_t>(Fixed(step));
  // One to one: consecutive columns, none repeated.
  const int64_t first = static_cast<int64_t>(pos) >> 32;
  if (inc == (uint64_t{1} << 32) && first >= 0 && first + n <= width) {
    for (int i = 0; i < n; ++i) pixel(static_cast<int>(first) + i, i);
    return;
  }
  int previous = -1;
  for (int i = 0; i < n; ++i, pos += inc) {
    int64_t column = static_cast<int64_t>(pos) >> 32;
    column = std::clamp<int64_t>(column, 0, width - 1);
    if (static_cast<int>(column) == previous) {
      same(i);
    } else {
      previous = static_cast<int>(column);
      pixel(previous, i);
    }
  }
}

inline DWORD Read16(const BYTE* row, int x) { return row[2 * x] | (row[2 * x + 1] << 8); }

// True when the 32 bytes at p are all equal.
inline bool AllEqual32(const BYTE* p) {
  uint64_t v[4];
  std::memcpy(v, p, sizeof v);
  const uint64_t first = 0x0101010101010101ull * p[0];
  return ((v[0] ^ first) | (v[1] ^ first) | (v[2] ^ first) | (v[3] ^ first)) == 0;
}

}  // namespace

// Rows: the first is SY; then trunc(yPos) with yPos = yStart + k * yStep. A row outside the
// source stops the advance: the rest repeat the last row read. True when a new row is due.
bool CHalfTone::NextSourceRow(int destRow) {
  if (destRow > 0) yPos_ += yStep_;
  if (rowsStopped_) return false;
  const LONG height = std::abs(sourceHeader_.biHeight);
  int64_t row = destRow == 0 ? SY_ : static_cast<int64_t>(std::clamp(yPos_, -1e15, 1e15));
  if (row < 0 || row >= height) {
    if (lastRow_ >= 0) {
      rowsStopped_ = true;
      return false;
    }
    row = std::clamp<int64_t>(row, 0, height - 1);
  }
  if (row == lastRow_) return false;
  lastRow_ = static_cast<int>(row);
  sourceRow_ = sourceBits_ + (sourceHeader_.biHeight > 0 ? (height - 1 - row) : row) *
                                 (sourceStride_ < 0 ? -sourceStride_ : sourceStride_);
  return true;
}

void CHalfTone::ReadGrayRow() {
  BYTE* g = gray_.data.data();
  const BYTE* s = sourceRow_;
  const int width = sourceHeader_.biWidth;
  auto same = [g](int i) { g[i] = g[i - 1]; };
  auto run = [&](auto gray) {
    Sample(xStart_, xStep_, DW_, width, [&](int x, int i) { g[i] = static_cast<BYTE>(gray(x)); }, same);
  };
  const BYTE* pg = paletteGray_;
  const BYTE(*ch)[4] = channel_;
  const uint16_t* w0 = weighted_[0];
  const uint16_t* w1 = weighted_[1];
  const uint16_t* w2 = weighted_[2];
  switch (format_) {
    case kPalette1: run([&](int x) { return pg[(s[x >> 3] >> (7 - (x & 7))) & 1]; }); break;
    case kPalette4: run([&](int x) { return pg[(x & 1) ? s[x >> 1] & 15 : s[x >> 1] >> 4]; }); break;
    case kPalette8: run([&](int x) { return pg[s[x]]; }); break;
    case k16Rgb555:
      run([&](int x) {
        const DWORD v = Read16(s, x);
        return (5 * ch[(v >> 10) & 31][0] + 9 * ch[(v >> 5) & 31][1] + 2 * ch[v & 31][2]) >> 4;
      });
      break;
    case k16Rgb565:
      run([&](int x) {
        const DWORD v = Read16(s, x);
        return (5 * ch[(v >> 11) & 31][0] + 9 * ch[(v >> 5) & 63][1] + 2 * ch[v & 31][2]) >> 4;
      });
      break;
    case k24Bgr:
      run([&](int x) {
        const BYTE* p = s + 3 * x;
        return (w0[p[2]] + w1[p[1]] + w2[p[0]]) >> 4;
      });
      break;
    case k32Bgrx:
      run([&](int x) {
        const BYTE* p = s + 4 * x;
        return (w0[p[2]] + w1[p[1]] + w2[p[0]]) >> 4;
      });
      break;
    case k32Rgbx:
      run([&](int x) {
        const BYTE* p = s + 4 * x;
        return (w0[p[0]] + w1[p[1]] + w2[p[2]]) >> 4;
      });
      break;
    default: break;
  }
}

void CHalfTone::ReadColorRow() {
  BYTE* c = color_.data.data();
  const BYTE* s = sourceRow_;
  const int width = sourceHeader_.biWidth;
  const BYTE* cr = curves_[0];
  const BYTE* cg = curves_[1];
  const BYTE* cb = curves_[2];
  auto same = [c](int i) { std::memcpy(c + 4 * i, c + 4 * (i - 1), 4); };
  auto put = [c](int i, int r, int g, int b) {
    c[4 * i] = static_cast<BYTE>(r);
    c[4 * i + 1] = static_cast<BYTE>(g);
    c[4 * i + 2] = static_cast<BYTE>(b);
  };
  auto rgb = [&](int i, int r, int g, int b) {
    if (cr) put(i, cr[r], cg[g], cb[b]);
    else put(i, r, g, b);
  };
  auto run = [&](auto pixel) { Sample(xStart_, xStep_, DW_, width, pixel, same); };
  const BYTE(*ch)[4] = channel_;
  auto index = [&](int i, int v) { put(i, ch[v][0], ch[v][1], ch[v][2]); };
  switch (format_) {
    case kPalette1: run([&](int x, int i) { index(i, (s[x >> 3] >> (7 - (x & 7))) & 1); }); break;
    case kPalette4: run([&](int x, int i) { index(i, (x & 1) ? s[x >> 1] & 15 : s[x >> 1] >> 4); }); break;
    case kPalette8: run([&](int x, int i) { index(i, s[x]); }); break;
    case k16Rgb555:
      run([&](int x, int i) {
        const DWORD v = Read16(s, x);
        put(i, ch[(v >> 10) & 31][0], ch[(v >> 5) & 31][1], ch[v & 31][2]);
      });
      break;
    case k16Rgb565:
      run([&](int x, int i) {
        const DWORD v = Read16(s, x);
        put(i, ch[(v >> 11) & 31][0], ch[(v >> 5) & 63][1], ch[v & 31][2]);
      });
      break;
    case k24Bgr: run([&](int x, int i) { rgb(i, s[3 * x + 2], s[3 * x + 1], s[3 * x]); }); break;
    case k32Bgrx: run([&](int x, int i) { rgb(i, s[4 * x + 2], s[4 * x + 1], s[4 * x]); }); break;
    case k32Rgbx: run([&](int x, int i) { rgb(i, s[4 * x], s[4 * x + 1], s[4 * x + 2]); }); break;
    default: break;
  }
}

// Pixel (x, y) is 1 when P[(y mod PH) * PW + (x + 2) mod PW] is below its grey value.
void CHalfTone::DitherOrdered(BYTE* out, LONG y) {
  const BYTE* g = gray_.data.data();
  const LONG pw = pattern_.width;
  const BYTE* prow = pattern_.bits + static_cast<size_t>(y % pattern_.height) * pw;
  LONG column = static_cast<LONG>((static_cast<int64_t>(DX_) + 2) % pw);
  for (LONG i = 0; i < DW_; i += 8) {
    BYTE byte = 0;
    const LONG end = std::min<LONG>(8, DW_ - i);
    for (LONG k = 0; k < end; ++k) {
      if (prow[column] < g[i + k]) byte |= static_cast<BYTE>(0x80 >> k);
      if (++column == pw) column = 0;
    }
    out[i >> 3] = byte;
  }
}

void CHalfTone::BuildPatternWords() {
  if (tablesBuilt_ == changeCount_ && !words_.empty()) return;
  tablesBuilt_ = changeCount_;
  words_.assign(16 * 16 * 256, 0);
  for (int p = 0; p < 16; ++p) {
    for (int r = 0; r < 16; ++r) {
      uint32_t* w = words_.data() + (p * 16 + r) * 256;
      for (int k = 0; k < 32; ++k) {
        const int threshold = pattern_.bits[r * 16 + (p + 2 + k) % 16];
        // Set for every level above the threshold.
        for (int v = threshold + 1; v < 256; ++v) w[v] |= PixelBit(k);
      }
    }
  }
}

// The same bits 32 pixels at a time: a group of equal grey takes its level's threshold word
// whole, any other group the pixel bits of each pixel's level word.
void CHalfTone::DitherOrderedFast(BYTE* out, LONG y) {
  static constexpr auto kBits = [] {
    std::array<uint32_t, 32> b{};
    for (int k = 0; k < 32; ++k) b[k] = PixelBit(k);
    return b;
  }();
  const BYTE* g = gray_.data.data();
  const uint32_t* words = words_.data() + ((DX_ % 16) * 16 + y % 16) * 256;
  for (LONG g0 = 0; g0 < DW_; g0 += 32) {
    const LONG n = std::min<LONG>(32, DW_ - g0);
    const BYTE* p = g + g0;
    uint32_t word;
    if (n == 32 && AllEqual32(p)) {
      word = words[p[0]];
    } else {
      word = 0;
      for (LONG k = 0; k < n; ++k) word |= words[p[k]] & kBits[k];
    }
    std::memcpy(out + 4 * (g0 >> 5), &word, 4);
  }
}

void CHalfTone::DiffuseGray(BYTE* out, bool firstRow) {
  if (!firstRow) {
    DiffuseRow(out);
  } else if (DY_ & 1) {
    DiffuseFirstRowLeft(out);
  } else {
    DiffuseFirstRowRight(out);
  }
}

namespace {
inline void SetBit(BYTE* out, LONG i, bool on) {
  const BYTE m = static_cast<BYTE>(0x80 >> (i & 7));
  if (on) out[i >> 3] |= m;
  else out[i >> 3] &= static_cast<BYTE>(~m);
}
}  // namespace

namespace {
// The first row carries the error along the row only: E[i] keeps the error that reached i.
void DiffuseFirstRow(const BYTE* g, int16_t* e, LONG n, bool fromLeft, BYTE* out) {
  int carry = 0;
  for (LONG k = 0; k < n; ++k) {
    const LONG i = fromLeft ? k : n - 1 - k;
    const int v = g[i] + carry;
    SetBit(out, i, v >= 128);
    e[i] = static_cast<int16_t>(carry);
    carry = v < 128 ? v : v - 255;
  }
}
}  // namespace

void CHalfTone::DiffuseFirstRowLeft(BYTE* out) {
  DiffuseFirstRow(gray_.data.data(), grayErrors_.data.data(), DW_, true, out);
}

void CHalfTone::DiffuseFirstRowRight(BYTE* out) {
  DiffuseFirstRow(gray_.data.data(), grayErrors_.data.data(), DW_, false, out);
}

// Error weights 1, 5, 3 from the row above (left, same, right) and 7 from the left neighbour;
// E[i] holds the error of pixel i - 1 of the previous row.
void CHalfTone::DiffuseRow(BYTE* out) {
  const BYTE* g = gray_.data.data();
  int16_t* E = grayErrors_.data.data();
  int a = 0, b = 0, e = 0;
  for (LONG i = 0; i < DW_; i += 8) {
    BYTE byte = 0;
    const LONG end = std::min<LONG>(8, DW_ - i);
    for (LONG k = 0; k < end; ++k) {
      const int d = E[i + k + 2];
      const int v = g[i + k] + ((a + 5 * b + 3 * d + 7 * e) >> 4);
      if (v >= 128) byte |= static_cast<BYTE>(0x80 >> k);
      E[i + k] = static_cast<int16_t>(e);
      a = b;
      b = d;
      e = v < 128 ? v : v - 255;
    }
    out[i >> 3] = byte;
  }
  E[DW_] = E[DW_ + 1] = static_cast<int16_t>(e);
}

// Per channel the same rule, every row; errors are 8-bit, and b carries over from the end of
// the previous row. Bit 0 of a pixel is red, bit 1 green, bit 2 blue; even pixels take the
// high nibble.
void CHalfTone::DiffuseColor(BYTE* out) {
  const BYTE* c = color_.data.data();
  int8_t* E = colorErrors_.data.data();
  int a[3] = {}, e[3] = {};
  int b[3] = {colorCarry_[0], colorCarry_[1], colorCarry_[2]};
  for (LONG i = 0; i < DW_; ++i) {
    int nibble = 0;
    for (int ch = 0; ch < 3; ++ch) {
      const int d = E[4 * (i + 2) + ch];
      const int v = c[4 * i + ch] + ((a[ch] + 5 * b[ch] + 3 * d + 7 * e[ch]) >> 4);
      if (v >= 128) nibble |= 1 << ch;
      E[4 * i + ch] = static_cast<int8_t>(e[ch]);
      a[ch] = b[ch];
      b[ch] = d;
      e[ch] = static_cast<int8_t>(v < 128 ? v : v - 255);
    }
    BYTE& byte = out[i >> 1];
    byte = (i & 1) ? static_cast<BYTE>((byte & 0xF0) | nibble) : static_cast<BYTE>(nibble << 4);
  }
  for (int ch = 0; ch < 3; ++ch) colorCarry_[ch] = b[ch];
}
