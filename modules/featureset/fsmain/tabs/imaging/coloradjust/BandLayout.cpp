/*
 * Turns the places of two template frames into band sizes, converts values to marker positions and
 * back, and works out the colour of each band column. Compute comes first, because the marker and
 * painting code reads the geometry it fills. For the hue band, ComputeHueSegments places six
 * gradient starts, HueBandColumns paints from them, and HueBracketEnds compares the starts before
 * and after the colour markers moved them. The balance bands need the geometry alone. The only
 * state kept between calls is the gradient table.
 */
#include "BandLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Drops the fraction toward zero, so sizes and positions land on whole pixels while staying float
// for the arithmetic that follows.
float Int(float v) { return std::trunc(v); }

}  // namespace

// The order of the blocks matters: the hue block sets rowHeight, which the balance block needs for
// rowGap, and the balance block sets markerSize, which both band heights subtract.
BandGeometry BandGeometry::Compute(int hueLeft, int hueTop, int balanceLeft, int balanceTop, int balanceWidth,
                                   int fieldPitch, bool rightToLeft) {
  BandGeometry g;
  g.hueLeft = hueLeft;
  g.hueTop = hueTop;
  g.balanceLeft = balanceLeft;
  g.balanceTop = balanceTop;
  g.balanceWidth = balanceWidth;
  g.fieldPitch = fieldPitch;
  g.rightToLeft = rightToLeft;

  // The hue frame: at its reference place the sizes are the template's own; elsewhere they
  // scale with the frame's distance from the dialog's edge.
  const float referenceLeft = rightToLeft ? 33.0f : 252.0f;
  const float referenceWidth = rightToLeft ? 201.0f : 190.0f;
  if (static_cast<float>(hueLeft) == referenceLeft) {
    g.sx = 1;
    g.hueFrameWidth = referenceWidth;
  } else {
    // A left-to-right frame at 378 gives sx 378 / 252 = 1.5 and a width of 1.5 * 190 = 285.
    g.sx = static_cast<float>(hueLeft) / referenceLeft;
    g.hueFrameWidth = Int(g.sx * referenceWidth);
  }
  if (hueTop == 152) {
    g.sy = 1, g.rowHeight = 25, g.hueGap = 2;
  } else {
    g.sy = static_cast<float>(hueTop) / 152.0f;
    g.rowHeight = Int(25.0f * g.sy);
    g.hueGap = Int(2.0f * g.sy);
  }

  if (balanceLeft == (rightToLeft ? 53 : 252)) {
    g.sbx = 1;
    g.balanceFrameWidth = 185;
  } else {
    g.sbx = static_cast<float>(balanceWidth) / 185.0f;
    g.balanceFrameWidth = static_cast<float>(balanceWidth);
  }
  if (balanceTop == 110) {
    g.sby = 1, g.rowGap = 22, g.markerSize = 6, g.balanceGap = 2;
  } else {
    g.sby = static_cast<float>(balanceTop) / 110.0f;
    // Makes rowPitch, the sum of rowHeight and rowGap, equal to fieldPitch, so the bands keep step
    // with the edit fields beside them.
    g.rowGap = static_cast<float>(fieldPitch) - g.rowHeight;
    g.markerSize = Int(6.0f * g.sby);
    g.balanceGap = Int(2.0f * g.sby);
  }

  // With the left-to-right reference frame at 252 the band starts at 254, is 190 - 4 = 186 wide,
  // ends at 439 and has its centre at 347.
  g.hueBandLeft = static_cast<float>(hueLeft) + 2;
  g.hueBandWidth = g.hueFrameWidth - 4 * g.sx;
  g.hueHalf = g.hueBandWidth / 2;
  g.hueBandRight = g.hueBandLeft + g.hueBandWidth - 1;
  g.hueCentre = g.hueBandLeft + g.hueHalf;
  g.hueBandHeight = g.rowHeight - g.hueGap - g.markerSize - 6;
  g.balBandLeft = static_cast<float>(balanceLeft) + 8;
  g.balBandWidth = g.balanceFrameWidth - g.markerSize - 6 * g.sbx - 4 * g.sbx;
  g.balHalf = g.balBandWidth / 2;
  g.balBandRight = g.balBandLeft + g.balBandWidth - 1;
  g.balCentre = g.balBandLeft + g.balHalf;
  g.balBandHeight = g.rowHeight - g.balanceGap - g.markerSize - 6;
  // The band's whole width covers the 20 units from -10 to 10; a band without width gets 0 rather
  // than a division by zero.
  g.valuePerPixel = g.balBandWidth > 0 ? 20.0f / g.balBandWidth : 0.0f;
  g.rowPitch = g.rowHeight + g.rowGap;
  return g;
}

// The offset is an unsigned distance, so the side must be read from the marker itself. In the
// reference layout 90 degrees gives an offset of 93 * 90 / 180 = 46.5 and x = 393. From 180
// degrees on, either way, the marker stays on the band's end column.
int BandGeometry::MasterMarkerX(int b, float* offset) const {
  const float a = static_cast<float>(b < 0 ? -b : b);
  if (offset != nullptr) *offset = b >= 180 || b <= -180 ? hueHalf : hueHalf * a / 180.0f;
  if (b >= 180) return static_cast<int>(hueBandRight);
  if (b <= -180) return static_cast<int>(hueBandLeft);
  return static_cast<int>(b >= 0 ? hueCentre + hueHalf * a / 180.0f : hueCentre - hueHalf * a / 180.0f);
}

int BandGeometry::ColorMarkerX(float v) const {
  if (v >= 10.0f) return static_cast<int>(hueBandLeft);
  if (v <= -10.0f) return static_cast<int>(hueBandRight);
  // In a band from 254 and 186 wide, a stored 5 lands at 254 + 5 / 20 * 186 = 300, left of the
  // centre at 347.
  return static_cast<int>(hueBandLeft + (10.0f - v) / 20.0f * hueBandWidth);
}

int BandGeometry::BalanceMarkerX(float v) const {
  const int x = static_cast<int>((v + 10.0f) / 20.0f * balBandWidth + balBandLeft);
  // A value of 10 computes to one column past balBandRight, so the clamp keeps the marker on the
  // band.
  return std::clamp(x, static_cast<int>(balBandLeft), static_cast<int>(balBandRight));
}

// The end columns return exactly -10 and 10, so a drag can reach the limits whatever the rounding
// of valuePerPixel.
float BandGeometry::BalanceValueAt(int x) const {
  if (x <= static_cast<int>(balBandLeft)) return -10.0f;
  if (x >= static_cast<int>(balBandRight)) return 10.0f;
  return (static_cast<float>(x) - balCentre) * valuePerPixel;
}

const HueGradients& BuildHueGradients() {
  // Built once, on the first call, and shared by later callers. The last entry of each gradient
  // equals the first of the next, and the sixth leads back to the first, so the band has no seam.
  static const HueGradients tables = [] {
    HueGradients t{};
    for (int i = 0; i < 256; ++i) {
      const BYTE up = static_cast<BYTE>(i), down = static_cast<BYTE>(255 - i);
      t[0][i] = RGB(255, 0, down);
      t[1][i] = RGB(255, up, 0);
      t[2][i] = RGB(down, 255, 0);
      t[3][i] = RGB(0, 255, up);
      t[4][i] = RGB(0, down, 255);
      t[5][i] = RGB(up, 0, 255);
    }
    return t;
  }();
  return tables;
}

// Left and right count as neighbouring columns: on 0..185, 186 becomes 0 and -1 becomes 185. It
// moves x by one band length at most, so callers must not pass anything further out.
float WrapBandPosition(float x, float right, float left) {
  if (x > right) return left - 1 + (x - right);
  if (x < left) return right + 1 - (left - x);
  return x;
}

HueSegments ComputeHueSegments(const BandGeometry& g, int left, int right, int channel, const int markers[7],
                               float masterOffset) {
  HueSegments s;
  const float l = static_cast<float>(left), r = static_cast<float>(right);
  const float step = 6.0f / (g.sx * 1.1796f);
  const float nominal = g.hueBandWidth / 6.0f;
  std::fill(std::begin(s.width), std::end(s.width), nominal);
  const bool rightOfCentre = static_cast<float>(markers[0]) >= Int(g.hueCentre);
  // The gradient starts move against the master marker. With the marker 46.5 right of the centre
  // on 0..185, the first start is -46.5, which wraps to 139.5.
  s.position[0] = WrapBandPosition(rightOfCentre ? l - masterOffset : l + masterOffset, r, l);
  for (int i = 1; i < 6; ++i) s.position[i] = WrapBandPosition(s.position[i - 1] + s.width[i - 1], r, l);
  // Kept before the colour markers shift anything, because HueBracketEnds needs both sets of
  // starts.
  std::copy(std::begin(s.position), std::end(s.position), s.undisplaced);
  if (channel >= 1 && channel <= 6) {
    for (int i = 0; i < 6; ++i) {
      // Segment 0 starts at magenta, the sixth colour, so its marker is the last one; segments 1
      // to 5 match their marker's number.
      const int marker = i == 0 ? markers[6] : markers[i];
      const float d = Int(g.hueCentre) - static_cast<float>(marker);
      const int prev = i == 0 ? 5 : i - 1;
      if (d > 0) {
        // The start moves by a third of the marker's distance, capped so that the previous segment
        // keeps some width. A marker 93 left of the centre asks for 31, but a previous segment 31
        // wide allows 30. Widths changed by earlier rounds count here, so the order of the loop
        // affects the result.
        const float gap = std::min(d / 3.0f, s.width[prev] - 1);
        s.position[i] = WrapBandPosition(Int(s.position[i] - gap - 0.5f), r, l);
        s.width[prev] -= gap - 0.5f;
        s.width[i] += gap + 0.5f;
      } else if (d < 0) {
        const float gap = std::min(-d / 3.0f, s.width[i] - 1);
        s.position[i] = WrapBandPosition(Int(s.position[i] + gap + 0.5f), r, l);
        s.width[prev] += gap + 0.5f;
        s.width[i] -= gap - 0.5f;
      }
    }
  }
  for (int i = 0; i < 6; ++i)
    s.step[i] = channel >= 1 && channel <= 6 && s.width[i] != nominal && s.width[i] > 0 ? nominal / s.width[i] * step
                                                                                         : step;
  return s;
}

std::vector<COLORREF> HueBandColumns(const HueSegments& s, int left, int right, int channel) {
  std::vector<COLORREF> columns(right >= left ? static_cast<size_t>(right - left + 1) : 0, 0);
  // Must come before the clamp below, which needs left <= right.
  if (columns.empty()) return columns;
  const HueGradients& gradients = BuildHueGradients();
  const float master = s.step[0];
  for (int seg = 0; seg < 6; ++seg) {
    const float step = channel >= 1 && channel <= 6 ? s.step[seg] : master;
    // Without a positive step the accumulator would never reach 256 and the column loop would not
    // end.
    if (!(step > 0)) continue;
    int x = std::clamp(static_cast<int>(s.position[seg]), left, right);
    float accumulator = 0;
    // Each column is painted two wide (one at the right end); the next column usually
    // paints over the second.
    for (int index = 0; index < 256; index = static_cast<int>(accumulator)) {
      const COLORREF c = gradients[seg][index];
      columns[x - left] = c;
      if (x < right) columns[x + 1 - left] = c;
      // A segment that runs past the right end goes on from the left, as the hue circle does.
      // Later segments paint over earlier ones.
      if (++x > right) x = left;
      accumulator += step;
    }
  }
  return columns;
}

std::vector<COLORREF> BalanceBandColumns(const BandGeometry& g, int row) {
  const int width = static_cast<int>(g.balBandWidth);
  std::vector<COLORREF> columns(width > 0 ? static_cast<size_t>(width) + 1 : 0, 0);
  // The colour runs through its 255 steps in strips two columns wide, so half the band's width is
  // the number of strips. With a half of 84.5, each strip adds about 3.02.
  const float perStrip = g.balHalf > 0 ? 255.0f / g.balHalf : 255.0f;
  float accumulator = 0;
  int c = 0;
  for (int x = 0; x <= width; x += 2) {
    const BYTE up = static_cast<BYTE>(c), down = static_cast<BYTE>(255 - c);
    const COLORREF colour = row == 0 ? RGB(up, down, down) : row == 1 ? RGB(down, up, down) : RGB(down, down, up);
    columns[x] = colour;
    if (x + 1 <= width) columns[x + 1] = colour;
    accumulator = std::min(accumulator + perStrip, 255.0f);
    c = static_cast<int>(accumulator);
  }
  return columns;
}

// The brackets run from the start of the segment before the channel's colour to the start of the
// one after it. Channel 1 uses segments 0 and 2; channel 5 uses 4 and 0. The segments must have
// been computed with left 0, because hueBandLeft is added here.
void HueBracketEnds(const HueSegments& s, const BandGeometry& g, int channel, int* left, int* right) {
  const int lb = (channel - 1 + 6) % 6, rb = (channel + 1) % 6;
  const float t = s.undisplaced[lb], u = s.position[lb], r = s.undisplaced[(lb + 5) % 6];
  const float w = s.undisplaced[rb], a = s.position[rb], n = s.undisplaced[(rb + 1) % 6];
  // The first half handles starts in plain left-to-right order, the second a neighbouring segment
  // that wraps round the band's end, where the comparisons turn over.
  const bool leftUndisplaced = (t > u && r < u && t > r) || ((t > u || r < u) && t < r);
  const bool rightUndisplaced = (w < a && n > a && n > w) || ((w < a || n > a) && n < w);
  float le = g.hueBandLeft + (leftUndisplaced ? t : u);
  float ri = g.hueBandLeft + (rightUndisplaced ? w : a);
  // Position 0 as a right end means the range reaches the end of the band, so it is drawn there
  // and not at the left.
  if (ri == g.hueBandLeft) ri = g.hueBandRight;
  if (le == g.hueBandRight) le = g.hueBandLeft;
  *left = static_cast<int>(le);
  *right = static_cast<int>(ri);
}
