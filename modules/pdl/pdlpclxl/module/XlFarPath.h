// Figures with points past what a PCL XL stream can carry (its points are 16-bit signed): a
// poster's enlargement takes a page's far points there. Clamping each point alone changes the
// direction of every side that leaves the range, so a figure is cut to the range instead: what
// lies inside it is unchanged, and the parts outside run along its edge.
#pragma once

#include <vector>

#include "platform/types.h"
#include "platform/gdi.h"

namespace qv::xl {

// The range every written point keeps to.
constexpr LONG kFarMin = -32768, kFarMax = 32767;

bool IsFar(const POINT& p);

struct FarPoint {
  double x, y;
};

// Appends the Bézier from `from` through c1, c2 to `to` as lines, to within a quarter pixel.
void FlattenBezier(const FarPoint& from, const FarPoint& c1, const FarPoint& c2, const FarPoint& to,
                   std::vector<FarPoint>* out);

// The printer's figures of a box: the ellipse inscribed in it, and the arc, pie and chord of
// that ellipse between the rays from its centre through `from` and `to`.
enum class Curve { kEllipse, kArc, kPie, kChord };

// Appends the figure as lines, to within a quarter pixel, as the printer draws it: anticlockwise
// on the page, an ellipse from its rightmost point, an arc from its start; a pie from the
// centre out to the arc's start and back, a chord from the arc's start. The closed figures end
// where they start.
void CurvePoints(Curve kind, const FarPoint& corner, const FarPoint& opposite, const FarPoint& from, const FarPoint& to,
                 std::vector<FarPoint>* out);

// The polyline cut to the range, its points rounded. A fill inside the range is the same
// whichever rule fills it (a closed figure is given with its start again at its end). With
// keepLength the parts outside keep their length, as folds along the range's edge, so a
// dashed line's dashes come back into the range where they did.
std::vector<POINT> CutToRange(const std::vector<FarPoint>& points, bool keepLength);

}  // namespace qv::xl
