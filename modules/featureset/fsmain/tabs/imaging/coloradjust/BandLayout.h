// The geometry of the advanced colour dialog's bands: the hue band of the HSL page and the three
// balance bands of the colour-balance page, taken from two hidden frames of the template; where
// the markers stand for a value and which value a marker stands for; the hue gradients and the
// columns that paint both kinds of band. Dialog client coordinates throughout; no window is
// touched here.
#pragma once

#include <array>
#include <vector>

#include "platform/types.h"

struct BandGeometry {
  // Inputs: the hue frame's top-left, the balance frame's top-left and width, the distance
  // between the tops of the first two balance fields, and the reading direction.
  int hueLeft = 0, hueTop = 0;
  int balanceLeft = 0, balanceTop = 0, balanceWidth = 0;
  int fieldPitch = 0;
  bool rightToLeft = false;

  // Scales and sizes.
  float sx = 1, sy = 1, sbx = 1, sby = 1;
  float hueFrameWidth = 190;  // Wh
  float rowHeight = 25;       // R
  float hueGap = 2;           // g1
  float balanceFrameWidth = 185;
  float rowGap = 22;  // S
  float markerSize = 6;
  float balanceGap = 2;  // g2

  // Derived.
  float hueBandLeft = 0, hueBandWidth = 0, hueHalf = 0, hueBandRight = 0, hueCentre = 0, hueBandHeight = 0;
  float balBandLeft = 0, balBandWidth = 0, balHalf = 0, balBandRight = 0, balCentre = 0, balBandHeight = 0;
  float valuePerPixel = 0;
  float rowPitch = 0;

  // The layout of frames at these places.
  static BandGeometry Compute(int hueLeft, int hueTop, int balanceLeft, int balanceTop, int balanceWidth,
                              int fieldPitch, bool rightToLeft);

  int HueMarkerY() const { return hueTop + static_cast<int>(hueGap) + 4; }
  int BalanceMarkerY(int row) const {
    return static_cast<int>(static_cast<float>(row) * rowPitch + static_cast<float>(balanceTop) +
                            (rowHeight - markerSize - sby));
  }
  // The master marker's x for b degrees, and its distance from the centre.
  int MasterMarkerX(int degrees, float* offset) const;
  // A colour hue's marker x for its stored value (a higher value further left).
  int ColorMarkerX(float stored) const;
  int BalanceMarkerX(float value) const;
  float BalanceValueAt(int x) const;
};

// The six hue gradients, 256 steps each: magenta to red, red to yellow, yellow to green, green
// to cyan, cyan to blue, blue to magenta.
using HueGradients = std::array<std::array<COLORREF, 256>, 6>;
const HueGradients& BuildHueGradients();

// x moved back onto left..right when it went past an end.
float WrapBandPosition(float x, float right, float left);

// The six segments of the hue band, each the start of one gradient.
struct HueSegments {
  float position[6] = {};     // where each segment starts, displaced by its colour's marker
  float undisplaced[6] = {};  // the same before the colour markers
  float width[6] = {};
  float step[6] = {};  // gradient entries per pixel
};
// The band painted into left..right (left 0 in the band bitmap). markers: x of the seven hue
// markers, master first; masterOffset: the master marker's distance from the centre.
HueSegments ComputeHueSegments(const BandGeometry& g, int left, int right, int channel, const int markers[7],
                               float masterOffset);
// The colour of every column left..right of the hue band.
std::vector<COLORREF> HueBandColumns(const HueSegments& s, int left, int right, int channel);
// The colour of every column of a balance band (width+1 columns): row 0 cyan to red, 1 magenta
// to green, 2 yellow to blue.
std::vector<COLORREF> BalanceBandColumns(const BandGeometry& g, int row);
// The ends of the brackets above and below the hue band for a colour channel: the hue range
// the channel acts on, band left + the inner of the undisplaced and displaced boundary on each
// side. The range wraps when right <= left.
void HueBracketEnds(const HueSegments& s, const BandGeometry& g, int channel, int* left, int* right);
