/*
 * Draws the operators of a PCL XL stream into RGB pages and can write a page as a PNG. RenderXl
 * and RenderXlOnCanvas cut off what stands before the stream header, have the reader split the
 * rest into operators and run them through one Renderer. That object keeps the graphics state,
 * path, fonts and patterns between operators: path operators collect device points, paint
 * operators turn them into a coverage mask, and Put combines each covered pixel with the page
 * under the clip and the raster operation. Finished pages go to the sink, or into the result
 * without one.
 */
#include "XlPageRender.h"

// Before jpeglib.h, whose TRUE and FALSE macros would rename the platform's constants.
#include "platform/temp_file.h"

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>

#include "PclXlReader.h"
#include "RasterDecode.h"

namespace pcl {
namespace {

// Operator tags and attribute ids of the PCL XL feature reference.
enum : uint8_t {
  kBeginSession = 0x41, kBeginPage = 0x43, kEndPage = 0x44, kBeginFontHeader = 0x4F, kReadFontHeader = 0x50,
  kBeginChar = 0x52, kReadChar = 0x53, kRemoveFont = 0x55, kPopGS = 0x60, kPushGS = 0x61, kSetClipReplace = 0x62,
  kSetBrushSource = 0x63, kSetCharAngle = 0x64, kSetCharScale = 0x65, kSetCharShear = 0x66,
  kSetClipIntersect = 0x67, kSetClipRectangle = 0x68, kSetClipToPage = 0x69, kSetColorSpace = 0x6A,
  kSetCursor = 0x6B, kSetCursorRel = 0x6C, kSetFillMode = 0x6E, kSetFont = 0x6F, kSetLineDash = 0x70,
  kSetLineCap = 0x71, kSetPageOrigin = 0x75, kSetPaintTxMode = 0x78, kSetPenSource = 0x79,
  kSetPenWidth = 0x7A, kSetROP = 0x7B, kSetSourceTxMode = 0x7C, kCloseSubPath = 0x84, kNewPath = 0x85,
  kPaintPath = 0x86, kArcPath = 0x91, kBezierPath = 0x93, kBezierRelPath = 0x95, kChordPath = 0x97,
  kEllipsePath = 0x99, kLinePath = 0x9B, kLineRelPath = 0x9D, kPiePath = 0x9F, kRectangle = 0xA0,
  kRectanglePath = 0xA1, kText = 0xA8, kBeginImage = 0xB0, kReadImage = 0xB1, kEndImage = 0xB2,
  kBeginRastPattern = 0xB3, kReadRastPattern = 0xB4, kEndRastPattern = 0xB5,
};
// Attribute ids and operator tags overlap (0x43 is both kBeginPage and aDashOffset), and both
// enums convert silently to integers, so the compiler does not catch one used in place of the
// other.
enum : uint8_t {
  aColorSpace = 0x03, aNullBrush = 0x04, aNullPen = 0x05, aPaletteData = 0x06, aPatternSelectID = 0x08,
  aGrayLevel = 0x09, aRGBColor = 0x0B, aPatternOrigin = 0x0C, aNewDestinationSize = 0x0D, aMediaSize = 0x25,
  aOrientation = 0x28, aPageOrigin = 0x2A, aROP3 = 0x2C, aTxMode = 0x2D, aCustomMediaSize = 0x2F,
  aCustomMediaSizeUnits = 0x30, aBoundingBox = 0x42, aDashOffset = 0x43, aEndPoint = 0x45, aFillMode = 0x46,
  aLineDashStyle = 0x4A, aPenWidth = 0x4B, aPoint = 0x4C, aNumberOfPoints = 0x4D, aSolidLine = 0x4E,
  aStartPoint = 0x4F, aPointType = 0x50, aControlPoint1 = 0x51, aControlPoint2 = 0x52, aColorDepth = 0x62,
  aBlockHeight = 0x63, aColorMapping = 0x64, aCompressMode = 0x65, aDestinationSize = 0x67,
  aPatternDefineID = 0x69, aSourceHeight = 0x6B, aSourceWidth = 0x6C, aStartLine = 0x6D, aMeasure = 0x86,
  aUnitsPerMeasure = 0x89, aCharAngle = 0xA1, aCharCode = 0xA2, aCharScale = 0xA4, aCharSize = 0xA6,
  aFontName = 0xA8, aTextData = 0xAB, aXSpacingData = 0xAF, aYSpacingData = 0xB0,
};

// Limits each side of a page or raster, on top of the limit on the pixel count.
constexpr uint32_t kMaxSide = 20000;

struct Color {
  uint8_t r = 0, g = 0, b = 0;
};
struct Pt {
  double x, y;
};
// Points are in device pixels. Every place that makes a subpath puts at least one point in it, and
// CloseSubPath relies on that when it reads the first.
struct SubPath {
  std::vector<Pt> pts;
  bool closed = false;
};

struct Pattern {
  uint32_t w = 0, h = 0;
  std::vector<Color> px;
};

struct Paint {
  int kind = 1;  // 0 none, 1 colour, 2 pattern
  Color c;
  int pattern = 0;
  // ox and oy are in device pixels with the page origin already added. dw and dh are the size at
  // which one tile is drawn; 0 stands for the pattern's own size in pixels.
  double ox = 0, oy = 0, dw = 0, dh = 0;
};

// Filled piece by piece as the font operators arrive. chars is keyed by character code and keeps
// the whole record, while glyphs lets a compound glyph find its parts by id.
struct Font {
  std::vector<uint8_t> header;
  bool trueType = false;
  int unitsPerEm = 2048;
  std::map<uint16_t, std::vector<uint8_t>> chars;
  std::map<uint16_t, std::vector<uint8_t>> glyphs;  // TrueType glyph id -> glyf data
};

// One image or pattern on its way in. Colour space, palette and cursor are copied at the begin
// operator, so a change made between two blocks does not touch rows still to come.
struct Raster {
  int depth = 0, mapping = 0;
  uint32_t sw = 0, sh = 0, dw = 0, dh = 0;
  std::vector<Color> px;  // sw x sh
  std::vector<uint8_t> seed;
  int space = 1;
  std::vector<uint8_t> palette;
  double x = 0, y = 0;
  int id = 0;
};

// PushGS copies this as a whole and PopGS puts it back. A clip mask has a byte for each page
// pixel, so a save under a clip copies that much.
struct State {
  uint8_t rop = 252;
  Paint brush, pen;
  int space = 1;
  std::vector<uint8_t> palette;
  int fillMode = 0;
  double penWidth = 1;
  std::vector<double> dash;
  double dashOffset = 0;
  bool sourceTx = false, paintTx = false;
  std::vector<uint8_t> clip;  // empty: the whole page
  std::string font;
  double charSize = 0, scaleX = 1, scaleY = 1, angle = 0, shearX = 0;
};

// Bit i of the code is the result where the paint, source and page bits form the number i, with
// weights 4, 2 and 1. Code 252 has bits 2 to 7 set, which is paint OR source: a black source (0)
// leaves the paint colour and a black paint leaves the source. Code 0x5A gives paint XOR page.
uint8_t RopBits(uint8_t rop, uint8_t p, uint8_t s, uint8_t d) {
  uint8_t out = 0;
  for (int i = 0; i < 8; ++i) {
    if ((rop >> i) & 1) {
      out |= static_cast<uint8_t>(((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d));
    }
  }
  return out;
}

// Returns the width in inches and stores the height through h. An unknown name gets 8.5 x 11
// instead of an error.
double MediaInches(const std::string& name, double* h) {
  struct M {
    const char* name;
    double w, h;
  };
  static const M kSizes[] = {{"LETTER", 8.5, 11}, {"LEGAL", 8.5, 14}, {"A4", 210 / 25.4, 297 / 25.4},
                             {"EXEC", 7.25, 10.5}, {"LEDGER", 11, 17}, {"A3", 297 / 25.4, 420 / 25.4},
                             {"A5", 148 / 25.4, 210 / 25.4}, {"B4", 257 / 25.4, 364 / 25.4},
                             {"B5", 182 / 25.4, 257 / 25.4}, {"JB4", 257 / 25.4, 364 / 25.4},
                             {"JB5", 182 / 25.4, 257 / 25.4}, {"A6", 105 / 25.4, 148 / 25.4}};
  for (const M& m : kSizes) {
    if (name == m.name) return *h = m.h, m.w;
  }
  return *h = 11, 8.5;
}

class Renderer {
 public:
  // Only references to the result and the sink are kept, so both must outlive the renderer. The
  // canvas size counts only when both of its sides are non-zero.
  Renderer(XlRenderResult& out, uint64_t maxPixels, uint32_t canvasWidth = 0, uint32_t canvasHeight = 0,
           const PageSink& sink = {})
      : out_(out), maxPixels_(maxPixels), canvasWidth_(canvasWidth), canvasHeight_(canvasHeight), sink_(sink) {}

  // A printer refuses an operator whose attribute has fewer elements than the attribute is made
  // of (a scalar where a pair or a box belongs): so does the renderer, before it reads one.
  void Run(const std::vector<XlOperator>& ops) {
    // Both checks come before Do, which reads many elements without counting them: XlValue::At
    // throws past the end of its vector. Pages finished before a refusal stay in the result.
    for (const XlOperator& op : ops) {
      if (stopped_ || !ShapeIsSound(op) || !PatternIsSound(op)) return;
      Do(op);
    }
  }

 private:
  XlRenderResult& out_;
  uint64_t maxPixels_;
  uint32_t canvasWidth_, canvasHeight_;
  const PageSink& sink_;
  bool stopped_ = false;  // the sink refused a page
  XlPage page_;
  bool inPage_ = false;
  // Units per inch. BeginPage multiplies the media size by it, which makes one unit one pixel, so
  // coordinates are used as pixels without scaling.
  double units_ = 600;
  State gs_;
  std::vector<State> stack_;
  std::vector<SubPath> path_;
  Pt cursor_{0, 0};
  double originX_ = 0, originY_ = 0;
  std::map<int, Pattern> patterns_;
  std::map<std::string, Font> fonts_;
  std::string fontBeingSent_;
  Raster image_, pattern_;
  bool patternBegun_ = false;
  // Spares TextOp from building the same note for each text operator; SetFont clears it.
  bool noteResident_ = false;
  // Scratch coverage of the page and the box of what is set in it.
  std::vector<uint8_t> scratch_;
  // The box is inclusive, and it is empty while its end lies below its start, as here.
  int bx0_ = 0, by0_ = 0, bx1_ = -1, by1_ = -1;

  // The number of elements the renderer reads of an attribute (0: it counts them itself).
  static size_t ElementsRead(uint8_t id) {
    // Covers the attributes that are read with a fixed index and no count at the point of use; a
    // new read of that sort needs an entry here. RGBColor is absent because FromValue checks for
    // three elements itself.
    switch (id) {
      case aBoundingBox: return 4;
      case aDestinationSize: case aNewDestinationSize: case aPatternOrigin: case aPageOrigin: case aPoint:
      case aEndPoint: case aStartPoint: case aControlPoint1: case aControlPoint2: case aCharScale:
      case aCustomMediaSize: return 2;
      case aUnitsPerMeasure: case aGrayLevel: case aPatternSelectID: case aCharSize: case aCharAngle: return 1;
      default: return 0;
    }
  }

  bool ShapeIsSound(const XlOperator& op) {
    for (const XlAttribute& a : op.attributes) {
      const size_t need = ElementsRead(a.id);
      // A need of 0 passes whatever the count. A pair sent as a scalar ends the run with "has 1
      // element, 2 expected".
      if (a.value.Count() >= need) continue;
      const char* opName = XlOperatorName(op.op);
      const char* attrName = XlAttributeName(a.id);
      out_.error = std::string(attrName ? attrName : "an attribute") + " of " + (opName ? opName : "an operator") +
                   " at offset " + std::to_string(op.offset) + " has " + std::to_string(a.value.Count()) +
                   (a.value.Count() == 1 ? " element, " : " elements, ") + std::to_string(need) + " expected";
      return false;
    }
    return true;
  }

  // A raster pattern is kept when it ends and painted from its pixels: one begun without a
  // side has none, and an end with no pattern begun would keep whatever came before.
  bool PatternIsSound(const XlOperator& op) {
    std::string why;
    if (op.op == kBeginRastPattern && (op.Int(aSourceWidth, 0) == 0 || op.Int(aSourceHeight, 0) == 0)) {
      why = "BeginRastPattern at offset " + std::to_string(op.offset) + " has a source of " +
            std::to_string(op.Int(aSourceWidth, 0)) + " x " + std::to_string(op.Int(aSourceHeight, 0)) + " pixels";
    } else if (op.op == kEndRastPattern && !patternBegun_) {
      why = "EndRastPattern at offset " + std::to_string(op.offset) + " ends no pattern begun";
    }
    if (why.empty()) return true;
    out_.error = why;
    return false;
  }

  // Takes the elements as they are, trailing spaces included, so a font is found only when its
  // name is equal byte for byte.
  static std::string Name(const XlValue& v) {
    std::string s;
    for (int64_t c : v.ints) s.push_back(static_cast<char>(c));
    return s;
  }

  // Keeps one copy of each note, however many pages give rise to it.
  void Note(const std::string& s) {
    if (std::find(out_.notes.begin(), out_.notes.end(), s) == out_.notes.end()) out_.notes.push_back(s);
  }

  // ---- pixels ----

  Color PaintAt(const Paint& p, int x, int y) const {
    // Kind 0 returns here too, with the black that SetPaint leaves in it. Fill and Stroke turn
    // back before they paint with that kind, while DrawImage uses the colour.
    if (p.kind != 2) return p.c;
    auto it = patterns_.find(p.pattern);
    // An id that was never defined paints black, and so does a pattern that BeginRaster refused
    // and left at 0 x 0.
    if (it == patterns_.end() || it->second.w == 0) return Color{0, 0, 0};
    const Pattern& pat = it->second;
    const double dw = p.dw > 0 ? p.dw : pat.w, dh = p.dh > 0 ? p.dh : pat.h;
    // The place within the tile as a fraction. For a pattern 8 wide drawn 16 wide from origin 0, x
    // = 19 gives 0.1875 and column 1; x = -4 gives -0.25, lifted to 0.75 and column 6. fmod keeps
    // the sign of its first argument, hence the two corrections below.
    double fx = std::fmod((x - p.ox) / dw, 1.0), fy = std::fmod((y - p.oy) / dh, 1.0);
    if (fx < 0) fx += 1;
    if (fy < 0) fy += 1;
    // A tiny negative fraction plus 1 can round to exactly 1, which would index one past the last
    // column without the limit.
    const uint32_t px = std::min<uint32_t>(static_cast<uint32_t>(fx * pat.w), pat.w - 1);
    const uint32_t py = std::min<uint32_t>(static_cast<uint32_t>(fy * pat.h), pat.h - 1);
    return pat.px[static_cast<size_t>(py) * pat.w + px];
  }

  // The one place where drawing changes a page pixel. The bounds test has to stay first, because
  // the index made from x and y is used on both the clip and the page.
  void Put(int x, int y, const Paint& paint, Color s) {
    if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= page_.width || static_cast<uint32_t>(y) >= page_.height) return;
    const size_t i = static_cast<size_t>(y) * page_.width + x;
    if (!gs_.clip.empty() && gs_.clip[i] == 0) return;
    // Under the transparent modes a white source or a white paint pixel leaves the page as it was,
    // whatever the raster operation would have made of it.
    if (gs_.sourceTx && s.r == 255 && s.g == 255 && s.b == 255) return;
    const Color p = PaintAt(paint, x, y);
    if (gs_.paintTx && p.r == 255 && p.g == 255 && p.b == 255) return;
    uint8_t* d = &page_.rgb[i * 3];
    d[0] = RopBits(gs_.rop, p.r, s.r, d[0]);
    d[1] = RopBits(gs_.rop, p.g, s.g, d[1]);
    d[2] = RopBits(gs_.rop, p.b, s.b, d[2]);
  }

  // Sets the mask's pixels whose centres lie inside the polygons.
  void FillPolygons(const std::vector<std::vector<Pt>>& polys, bool evenOdd, std::vector<uint8_t>& mask) {
    double minY = 1e18, maxY = -1e18;
    for (const auto& p : polys) {
      for (const Pt& q : p) minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    // Polygons without any points leave minY above maxY and cover nothing.
    if (polys.empty() || minY > maxY) return;
    const int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min<int>(page_.height - 1, static_cast<int>(std::ceil(maxY)));
    std::vector<std::pair<double, int>> xs;
    for (int y = y0; y <= y1; ++y) {
      const double cy = y + 0.5;
      xs.clear();
      for (const auto& p : polys) {
        for (size_t i = 0; i < p.size(); ++i) {
          const Pt a = p[i], b = p[(i + 1) % p.size()];
          // One end counts and the other does not, so a path passing through a vertex on the
          // centre line crosses once, not twice. Horizontal edges never match, which also keeps
          // the divisor below from being zero.
          if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy)) {
            xs.emplace_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y), a.y < b.y ? 1 : -1);
          }
        }
      }
      std::sort(xs.begin(), xs.end());
      int winding = 0;
      for (size_t k = 0; k + 1 < xs.size() + 1 && k < xs.size(); ++k) {
        // Even-odd counts crossings, the other rule adds up directions. Inside two nested squares
        // drawn the same way round the sum is 2: filled by winding, a hole by even-odd.
        winding += evenOdd ? 1 : xs[k].second;
        const bool inside = evenOdd ? (winding & 1) != 0 : winding != 0;
        if (!inside || k + 1 >= xs.size()) continue;
        // A pixel belongs to the span when its centre does, left end included and right end not.
        // Crossings at 2.3 and 5.5 give pixels 2 to 4; pixel 5, centred on 5.5, goes to the shape
        // that starts there, so shapes that abut do not share a column.
        const int from = std::max(0, static_cast<int>(std::ceil(xs[k].first - 0.5)));
        const int to = std::min<int>(page_.width - 1, static_cast<int>(std::ceil(xs[k + 1].first - 0.5)) - 1);
        if (from > to) continue;
        std::memset(&mask[static_cast<size_t>(y) * page_.width + from], 1, static_cast<size_t>(to - from + 1));
        // Only the scratch mask is painted by its box; clip masks are used whole and must not
        // widen it.
        if (&mask == &scratch_) {
          bx0_ = std::min(bx0_, from), bx1_ = std::max(bx1_, to), by0_ = std::min(by0_, y), by1_ = std::max(by1_, y);
        }
      }
    }
  }

  // Paints the scratch coverage and clears it.
  void PaintMask(std::vector<uint8_t>& mask, const Paint& paint) {
    for (int y = by0_; y <= by1_; ++y) {
      uint8_t* row = &mask[static_cast<size_t>(y) * page_.width];
      for (int x = bx0_; x <= bx1_; ++x) {
        // The source is black: under the default code 252 the result is then the paint colour, and
        // source transparency, which drops white, never removes it.
        if (row[x]) Put(x, y, paint, Color{0, 0, 0}), row[x] = 0;
      }
    }
    bx0_ = by0_ = 1 << 30, bx1_ = by1_ = -1;
  }

  // Hands out the shared mask without clearing it, relying on PaintMask to have left it zero.
  // Whoever fills it must call PaintMask before the next NewMask, or the old coverage is painted
  // again. It is rebuilt only when the pixel count of the page changes.
  std::vector<uint8_t>& NewMask() {
    if (scratch_.size() != static_cast<size_t>(page_.width) * page_.height) {
      scratch_.assign(static_cast<size_t>(page_.width) * page_.height, 0);
      bx0_ = by0_ = 1 << 30, bx1_ = by1_ = -1;
    }
    return scratch_;
  }
  std::vector<uint8_t> FullMask() const { return std::vector<uint8_t>(static_cast<size_t>(page_.width) * page_.height, 0); }

  // ---- paths ----

  Pt Dev(double x, double y) const { return Pt{x + originX_, y + originY_}; }

  // Opens a subpath even if no line follows; text and images use the same cursor to place
  // themselves, and Polygons drops a lone point.
  void MoveTo(Pt p) {
    path_.push_back(SubPath{{p}, false});
    cursor_ = p;
  }
  void LineTo(Pt p) {
    // After a close or a cleared path the line needs a subpath of its own, which begins at the
    // cursor.
    if (path_.empty() || path_.back().closed) path_.push_back(SubPath{{cursor_}, false});
    path_.back().pts.push_back(p);
    cursor_ = p;
  }

  void Ellipse(double x0, double y0, double x1, double y1, double a0, double a1, int kind) {
    // kind 0 ellipse, 1 arc, 2 pie, 3 chord; angles anticlockwise on the page.
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, rx = std::fabs(x1 - x0) / 2, ry = std::fabs(y1 - y0) / 2;
    // The whole ellipse runs from 0 to one turn. For the other kinds the loop below lifts the end
    // angle above the start: 350 to 10 degrees becomes 350 to 370, and equal angles make a full
    // turn.
    if (kind == 0) a0 = 0, a1 = 2 * M_PI;
    while (a1 <= a0) a1 += 2 * M_PI;
    const int n = 96;
    std::vector<Pt> pts;
    // With the centre as first point, closing the shape draws the two straight sides of the pie. A
    // chord has only the points of the arc, so closing it draws the chord.
    if (kind == 2) pts.push_back(Pt{cx, cy});
    for (int i = 0; i <= n; ++i) {
      const double a = a0 + (a1 - a0) * i / n;
      // The sine is subtracted because y grows downwards on the page, which makes rising angles
      // run anticlockwise.
      pts.push_back(Pt{cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    if (kind == 1) {
      // An arc stays open and leaves the cursor on its last point. The closed kinds leave it on
      // their first, which for a pie is the centre.
      MoveTo(pts[0]);
      for (size_t i = 1; i < pts.size(); ++i) LineTo(pts[i]);
      return;
    }
    path_.push_back(SubPath{pts, true});
    cursor_ = pts.front();
  }

  // Scales the point by the radii first, so it need not lie on the ellipse; only its direction
  // counts. In the box 0,0 to 200,100 the point 100,0 gives atan2(1, 0), a quarter turn. A radius
  // of 0 is replaced by 1 to avoid dividing by zero.
  double AngleOf(double cx, double cy, double rx, double ry, Pt p) const {
    return std::atan2(-(p.y - cy) / (ry != 0 ? ry : 1), (p.x - cx) / (rx != 0 ? rx : 1));
  }

  void ArcOp(const XlOperator& op, int kind) {
    const XlAttribute* box = op.Find(aBoundingBox);
    const XlAttribute* s = op.Find(aStartPoint);
    const XlAttribute* e = op.Find(aEndPoint);
    if (box == nullptr || box->value.Count() < 4) return;
    const Pt a = Dev(box->value.At(0), box->value.At(1)), b = Dev(box->value.At(2), box->value.At(3));
    // An arc, pie or chord without both of its points is drawn as the whole ellipse.
    if (kind == 0 || s == nullptr || e == nullptr || s->value.Count() < 2 || e->value.Count() < 2) {
      Ellipse(a.x, a.y, b.x, b.y, 0, 0, 0);
      return;
    }
    const double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2, rx = std::fabs(b.x - a.x) / 2, ry = std::fabs(b.y - a.y) / 2;
    const double a0 = AngleOf(cx, cy, rx, ry, Dev(s->value.At(0), s->value.At(1)));
    const double a1 = AngleOf(cx, cy, rx, ry, Dev(e->value.At(0), e->value.At(1)));
    Ellipse(a.x, a.y, b.x, b.y, a0, a1, kind);
  }

  // Gathers the points first, from one EndPoint (with two control points for a curve) or else from
  // the embedded data, then feeds them to LineTo. An operator with neither adds nothing to the
  // path.
  void Points(const XlOperator& op, bool bezier, bool relative) {
    std::vector<Pt> pts;
    if (const XlAttribute* one = op.Find(aEndPoint)) {
      if (bezier) {
        const XlAttribute* c1 = op.Find(aControlPoint1);
        const XlAttribute* c2 = op.Find(aControlPoint2);
        if (c1 == nullptr || c2 == nullptr) return;
        pts = {Pt{c1->value.At(0), c1->value.At(1)}, Pt{c2->value.At(0), c2->value.At(1)}, Pt{one->value.At(0), one->value.At(1)}};
      } else {
        pts = {Pt{one->value.At(0), one->value.At(1)}};
      }
    } else if (op.hasData) {
      // Embedded points: NumberOfPoints of the PointType (0 ubyte, 1 uint16, 2 sint16 ... pairs).
      const int64_t n = op.Int(aNumberOfPoints, 0);
      const int64_t type = op.Int(aPointType, 3);
      // eUByte 0, eSByte 1, eUInt16 2, eSInt16 3.
      const size_t size = type == 0 || type == 1 ? 1 : 2;
      const bool sign = type == 1 || type == 3;
      // The count in the attribute is only an upper limit: 10 bytes of 16-bit pairs give 2 points
      // even if it says 3.
      for (int64_t i = 0; i < n && (2 * i + 2) * size <= op.data.size(); ++i) {
        auto read = [&](size_t at) -> double {
          if (size == 1) return sign ? static_cast<int8_t>(op.data[at]) : op.data[at];
          const uint16_t v = static_cast<uint16_t>(op.data[at] | (op.data[at + 1] << 8));
          return sign ? static_cast<int16_t>(v) : v;
        };
        pts.push_back(Pt{read(2 * i * size), read((2 * i + 1) * size)});
      }
    }
    Pt base = cursor_;
    for (size_t i = 0; i < pts.size();) {
      if (bezier) {
        // One or two points left over do not make a curve and are ignored.
        if (i + 3 > pts.size()) break;
        Pt c[3];
        // All three points of a relative curve count from the cursor at its start; base moves on
        // only when the curve is done.
        for (int k = 0; k < 3; ++k) c[k] = relative ? Pt{base.x + pts[i + k].x, base.y + pts[i + k].y} : Dev(pts[i + k].x, pts[i + k].y);
        // Copied, because each LineTo below moves cursor_ while the formula still needs the start
        // of the curve.
        const Pt p0 = cursor_;
        for (int k = 1; k <= 16; ++k) {
          const double t = k / 16.0, u = 1 - t;
          LineTo(Pt{u * u * u * p0.x + 3 * u * u * t * c[0].x + 3 * u * t * t * c[1].x + t * t * t * c[2].x,
                    u * u * u * p0.y + 3 * u * u * t * c[0].y + 3 * u * t * t * c[1].y + t * t * t * c[2].y});
        }
        base = cursor_;
        i += 3;
      } else {
        const Pt p = relative ? Pt{base.x + pts[i].x, base.y + pts[i].y} : Dev(pts[i].x, pts[i].y);
        LineTo(p);
        base = cursor_;
        ++i;
      }
    }
  }

  std::vector<std::vector<Pt>> Polygons() const {
    std::vector<std::vector<Pt>> polys;
    for (const SubPath& s : path_) {
      // A lone point from a cursor move covers nothing. Open subpaths are kept, since FillPolygons
      // closes them itself.
      if (s.pts.size() >= 2) polys.push_back(s.pts);
    }
    return polys;
  }

  // Builds a rectangle of the pen's width around each line or dash, adds discs at the joints,
  // gathers it all in one mask and paints that once. Without the common mask, overlapping pieces
  // would go through the raster operation twice.
  void Stroke() {
    if (gs_.pen.kind == 0) return;
    std::vector<uint8_t>& mask = NewMask();
    // A pen thinner than one pixel, width 0 included, is drawn one pixel wide.
    const double hw = std::max(gs_.penWidth, 1.0) / 2;
    std::vector<std::vector<Pt>> pieces;
    auto segment = [&](Pt a, Pt b) {
      const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      if (len == 0) return;
      // The line's unit normal times half the width: from 0,0 to 10,0 with hw 2 the corners lie at
      // y = 2 and y = -2.
      const double nx = -dy / len * hw, ny = dx / len * hw;
      pieces.push_back({Pt{a.x + nx, a.y + ny}, Pt{b.x + nx, b.y + ny}, Pt{b.x - nx, b.y - ny}, Pt{a.x - nx, a.y - ny}});
    };
    for (const SubPath& s : path_) {
      std::vector<Pt> pts = s.pts;
      if (s.closed && pts.size() > 1) pts.push_back(pts.front());
      // The dash position carries on round the corners of a subpath and starts afresh with the
      // next one.
      double dashAt = gs_.dashOffset;
      double total = 0;
      for (double d : gs_.dash) total += d;
      for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Pt a = pts[i], b = pts[i + 1];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        // Dashes that add up to almost nothing would need a huge number of steps, and one of zero
        // or less has no length to walk, so both are drawn solid.
        const bool solid = gs_.dash.empty() || total < 0.5 ||
                           std::any_of(gs_.dash.begin(), gs_.dash.end(), [](double d) { return d <= 0; });
        if (solid) {
          segment(a, b);
        } else {
          double t = 0;
          while (t < len) {
            // Finds the dash element at the current position and walks to its end or the line's
            // end, whichever is nearer; even elements are drawn, odd ones are gaps. With dashes
            // 30, 10 and a line of 100 the drawn parts are 0 to 30, 40 to 70 and 80 to 100.
            double pos = std::fmod(dashAt, total);
            size_t k = 0;
            while (k < gs_.dash.size() && pos >= gs_.dash[k]) pos -= gs_.dash[k], ++k;
            const double left = gs_.dash[k % gs_.dash.size()] - pos;
            const double step = std::min(left, len - t);
            if (k % 2 == 0) {
              const Pt p{a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len};
              const Pt q{a.x + (b.x - a.x) * (t + step) / len, a.y + (b.y - a.y) * (t + step) / len};
              segment(p, q);
            }
            t += step, dashAt += step;
          }
        }
        // Pens more than 3 pixels wide get a 16-sided disc at the end of each line, which fills
        // the wedge that two rectangles leave open on the outside of a corner.
        if (hw > 1.5) {
          std::vector<Pt> joint;
          for (int k = 0; k < 16; ++k) joint.push_back(Pt{b.x + hw * std::cos(k * M_PI / 8), b.y + hw * std::sin(k * M_PI / 8)});
          pieces.push_back(joint);
        }
      }
    }
    // One piece at a time: the discs run round the opposite way to the rectangles, so filled
    // together their windings would cancel to 0 where they overlap and leave holes.
    for (const auto& piece : pieces) FillPolygons({piece}, false, mask);
    PaintMask(mask, gs_.pen);
  }

  // Fill mode 1 selects even-odd. The path is left in place, since Stroke follows on the same one.
  void Fill() {
    if (gs_.brush.kind == 0) return;
    std::vector<uint8_t>& mask = NewMask();
    FillPolygons(Polygons(), gs_.fillMode == 1, mask);
    PaintMask(mask, gs_.brush);
  }

  // The polygons go into a mask of their own that becomes the clip. Polygons that cover nothing
  // give a mask of zeros, which hides all drawing, whereas an empty vector means no clip at all.
  void ClipTo(const std::vector<std::vector<Pt>>& polys, bool evenOdd, bool intersect) {
    std::vector<uint8_t> mask = FullMask();
    FillPolygons(polys, evenOdd, mask);
    if (intersect && !gs_.clip.empty()) {
      for (size_t i = 0; i < mask.size(); ++i) mask[i] &= gs_.clip[i];
    }
    gs_.clip = std::move(mask);
  }

  // ---- colours and paints ----

  Color FromValue(const XlOperator& op) const {
    Color c;
    if (const XlAttribute* rgb = op.Find(aRGBColor)) {
      if (rgb->value.Count() >= 3) c = Color{static_cast<uint8_t>(rgb->value.At(0)), static_cast<uint8_t>(rgb->value.At(1)), static_cast<uint8_t>(rgb->value.At(2))};
    } else if (const XlAttribute* g = op.Find(aGrayLevel)) {
      const uint8_t v = static_cast<uint8_t>(g->value.At(0));
      c = Color{v, v, v};
    }
    return c;
  }

  void SetPaint(Paint& p, const XlOperator& op) {
    // Starting from a fresh Paint drops the old pattern, its origin and its size. A null attribute
    // wins over a pattern, and a pattern over a colour.
    p = Paint{};
    if (op.Find(aNullBrush) != nullptr || op.Find(aNullPen) != nullptr) {
      p.kind = 0;
    } else if (const XlAttribute* id = op.Find(aPatternSelectID)) {
      p.kind = 2;
      // Only the id is stored and PaintAt looks it up for each pixel, so a pattern defined again
      // under this id changes what the paint draws from then on.
      p.pattern = static_cast<int>(id->value.At(0));
      if (const XlAttribute* o = op.Find(aPatternOrigin)) p.ox = o->value.At(0) + originX_, p.oy = o->value.At(1) + originY_;
      if (const XlAttribute* d = op.Find(aNewDestinationSize)) p.dw = d->value.At(0), p.dh = d->value.At(1);
    } else {
      p.kind = 1;
      p.c = FromValue(op);
    }
  }

  Color IndexColor(const std::vector<uint8_t>& palette, int space, uint32_t index) const {
    // Space 2 has three palette bytes to a colour, so index 2 reads bytes 6, 7 and 8; otherwise
    // one byte gives a grey. An index past the palette gives black.
    if (space == 2) {
      if (3 * index + 2 < palette.size()) return Color{palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]};
      return Color{};
    }
    const uint8_t v = index < palette.size() ? palette[index] : 0;
    return Color{v, v, v};
  }

  // ---- raster ----

  void BeginRaster(Raster& r, const XlOperator& op) {
    r = Raster{};
    r.depth = static_cast<int>(op.Int(aColorDepth, 2));
    r.mapping = static_cast<int>(op.Int(aColorMapping, 0));
    r.sw = static_cast<uint32_t>(op.Int(aSourceWidth, 0));
    r.sh = static_cast<uint32_t>(op.Int(aSourceHeight, 0));
    if (const XlAttribute* d = op.Find(aDestinationSize)) r.dw = static_cast<uint32_t>(d->value.At(0)), r.dh = static_cast<uint32_t>(d->value.At(1));
    r.id = static_cast<int>(op.Int(aPatternDefineID, 0));
    r.space = gs_.space;
    r.palette = gs_.palette;
    r.x = cursor_.x, r.y = cursor_.y;
    // A negative size has become a huge unsigned one and is refused here too. At 0 x 0 StoreRow
    // ignores the rows that follow and DrawImage draws nothing. The product is taken in 64 bits so
    // that it cannot wrap.
    if (r.sw > kMaxSide || r.sh > kMaxSide || static_cast<uint64_t>(r.sw) * r.sh > maxPixels_) r.sw = r.sh = 0;
    // Rows that no block delivers stay white.
    r.px.assign(static_cast<size_t>(r.sw) * r.sh, Color{255, 255, 255});
  }

  // The bytes of one row before padding: 10 pixels of 4 bits take 40 bits, 5 bytes; 10 pixels of 1
  // bit round up to 2. Direct colour in space 2 has three components, while indexed pixels have
  // one in any space.
  size_t RowBytes(const Raster& r) const {
    const int bits = r.depth == 0 ? 1 : r.depth == 1 ? 4 : 8;
    const int comps = r.mapping == 0 && r.space == 2 ? 3 : 1;
    return (static_cast<size_t>(r.sw) * bits * comps + 7) / 8;
  }

  void StoreRow(Raster& r, uint32_t row, const uint8_t* data) {
    // A block may reach past the height given at the begin operator; the surplus rows are ignored.
    if (row >= r.sh) return;
    const int bits = r.depth == 0 ? 1 : r.depth == 1 ? 4 : 8;
    for (uint32_t x = 0; x < r.sw; ++x) {
      Color c;
      if (r.mapping == 1) {
        // The leftmost pixel sits in the highest bits: a byte 0xA5 holds the 4-bit pixels 10 and
        // 5, in that order.
        uint32_t v = bits == 8 ? data[x] : bits == 4 ? (data[x / 2] >> ((x & 1) ? 0 : 4)) & 15 : (data[x / 8] >> (7 - (x & 7))) & 1;
        c = IndexColor(r.palette, r.space, v);
      } else if (r.space == 2) {
        c = Color{data[3 * x], data[3 * x + 1], data[3 * x + 2]};
      } else {
        // Stretches the value to 0..255: 4 bits by 17, so 15 becomes 255, and 1 bit by 255.
        uint32_t v = bits == 8 ? data[x] : bits == 4 ? ((data[x / 2] >> ((x & 1) ? 0 : 4)) & 15) * 17 : ((data[x / 8] >> (7 - (x & 7))) & 1) * 255;
        c = Color{static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v)};
      }
      r.px[static_cast<size_t>(row) * r.sw + x] = c;
    }
  }

  bool DecodeJpeg(Raster& r, const std::vector<uint8_t>& data, uint32_t startLine) {
    struct Err {
      jpeg_error_mgr mgr;
      jmp_buf jump;
    } err;
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&err.mgr);
    // libjpeg's own handler ends the process, and a handler must not return, so this one jumps
    // back to the setjmp below. The cast works because mgr is the first member of Err.
    err.mgr.error_exit = [](j_common_ptr c) { longjmp(reinterpret_cast<Err*>(c->err)->jump, 1); };
    if (setjmp(err.jump)) {
      jpeg_destroy_decompress(&cinfo);
      return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Has to follow jpeg_read_header, which sets the default output space. RGB output gives the
    // three bytes per pixel that the line buffer is sized for.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::vector<uint8_t> line(static_cast<size_t>(cinfo.output_width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW rows[1] = {line.data()};
      const uint32_t y = cinfo.output_scanline;
      jpeg_read_scanlines(&cinfo, rows, 1);
      // The JPEG's own size may differ from the raster's: rows and columns beyond the raster are
      // dropped, and those it does not reach stay as they were.
      if (startLine + y < r.sh) {
        for (uint32_t x = 0; x < r.sw && x < cinfo.output_width; ++x) {
          r.px[static_cast<size_t>(startLine + y) * r.sw + x] = Color{line[3 * x], line[3 * x + 1], line[3 * x + 2]};
        }
      }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
  }

  void ReadRaster(Raster& r, const XlOperator& op) {
    const int mode = static_cast<int>(op.Int(aCompressMode, 0));
    const uint32_t start = static_cast<uint32_t>(op.Int(aStartLine, 0));
    const uint32_t rows = static_cast<uint32_t>(op.Int(aBlockHeight, 0));
    // Rows inside a block are padded to a multiple of four bytes: 10 bytes take up 12.
    const size_t rowBytes = RowBytes(r), padded = (rowBytes + 3) / 4 * 4;
    std::string error;
    if (mode == 2) {
      // The first error is the one kept.
      if (!DecodeJpeg(r, op.data, start)) out_.error = out_.error.empty() ? "a JPEG block does not decode" : out_.error;
      return;
    }
    if (mode == 3) {
      if (r.seed.size() != padded) r.seed.assign(padded, 0);
      size_t at = 0;
      for (uint32_t i = 0; i < rows && at + 2 <= op.data.size(); ++i) {
        // Each row brings its own length in two bytes, low byte first. A length of 0 changes
        // nothing in the seed, so the row repeats the one before it.
        const size_t n = op.data[at] | (op.data[at + 1] << 8);
        at += 2;
        if (at + n > op.data.size()) break;
        // Decodes in place: the seed goes in as the previous row and comes out as this one.
        DecodeDeltaRow(op.data.data() + at, n, r.seed, &error);
        at += n;
        StoreRow(r, start + i, r.seed.data());
      }
      return;
    }
    std::vector<uint8_t> all;
    if (mode == 1) {
      all.assign(padded * rows, 0);
      // The whole block is unpacked as a single long row, padding included, so a run may cross
      // from one row into the next.
      DecodePackBitsRow(op.data.data(), op.data.size(), all, &error);
    } else {
      all = op.data;
      all.resize(padded * rows, 0);
    }
    for (uint32_t i = 0; i < rows; ++i) StoreRow(r, start + i, all.data() + padded * i);
  }

  void DrawImage(const Raster& r) {
    if (r.sw == 0 || r.sh == 0) return;
    const uint32_t dw = r.dw ? r.dw : r.sw, dh = r.dh ? r.dh : r.sh;
    // Only the rows and columns that land on the page.
    const long top = std::lround(r.y), left = std::lround(r.x);
    // Skips the part above the page: with top = -30 drawing starts at destination row 30. The end
    // is cut in the same way: a page 6600 high and top = 6500 leave 100 rows of an image 300 high.
    const uint32_t y0 = top < 0 ? static_cast<uint32_t>(std::min<long>(-top, dh)) : 0;
    const uint32_t y1 = static_cast<uint32_t>(std::clamp<long>(static_cast<long>(page_.height) - top, 0, dh));
    const uint32_t x0 = left < 0 ? static_cast<uint32_t>(std::min<long>(-left, dw)) : 0;
    const uint32_t x1 = static_cast<uint32_t>(std::clamp<long>(static_cast<long>(page_.width) - left, 0, dw));
    for (uint32_t y = y0; y < y1; ++y) {
      // Picks the nearest source row without blending: 100 rows drawn over 300 take row 50 for y =
      // 150. The product needs 64 bits before the division.
      const uint32_t sy = std::min<uint32_t>(static_cast<uint32_t>(static_cast<uint64_t>(y) * r.sh / dh), r.sh - 1);
      for (uint32_t x = x0; x < x1; ++x) {
        const uint32_t sx = std::min<uint32_t>(static_cast<uint32_t>(static_cast<uint64_t>(x) * r.sw / dw), r.sw - 1);
        // The image pixel is the source and the brush the paint, so under code 252 a black brush
        // shows the image unchanged and a coloured one is ORed into it.
        Put(static_cast<int>(std::lround(r.x + x)), static_cast<int>(std::lround(r.y + y)), gs_.brush, r.px[static_cast<size_t>(sy) * r.sw + sx]);
      }
    }
  }

  // ---- text ----

  static uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
  static uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

  void ParseHeader(Font& f) {
    const auto& h = f.header;
    // Runs again after each part of the header and reads it from the start. A segment that is
    // still incomplete ends the walk and is taken up when the rest has come.
    if (h.size() < 8) return;
    f.trueType = h[4] == 1;
    size_t at = 8;
    while (at + 6 <= h.size()) {
      const uint16_t tag = Be16(&h[at]);
      const uint32_t size = Be32(&h[at + 2]);
      at += 6;
      if (tag == 0xFFFF || at + size > h.size()) break;
      // The segment holds a directory with entries of 16 bytes after the first 12. Only unitsPerEm
      // is taken from it; without a matching entry the default of 2048 stays.
      if (tag == (('G' << 8) | 'T') && size >= 12) {
        const uint8_t* gt = &h[at];
        const uint16_t n = Be16(gt + 4);
        for (uint16_t i = 0; i < n && 12 + 16u * (i + 1) <= size; ++i) {
          const uint8_t* e = gt + 12 + 16 * i;
          const uint32_t off = Be32(e + 8), len = Be32(e + 12);
          if (Be32(e) == 0x68656164 && off + 20 <= size && len >= 20) f.unitsPerEm = Be16(gt + off + 18);
        }
      }
      at += size;
    }
  }

  // Contours of a glyph in font units, following components.
  void GlyphContours(const Font& f, uint16_t id, double dx, double dy, int depth, std::vector<std::vector<Pt>>& out,
                     int& budget) const {
    auto it = f.glyphs.find(id);
    // The depth stops glyphs that contain themselves, and the budget, shared by the whole
    // recursion, limits the total: eight levels with many components each could otherwise multiply
    // without end in practice.
    if (it == f.glyphs.end() || depth > 8 || --budget < 0) return;
    const std::vector<uint8_t>& g = it->second;
    if (g.size() < 10) return;
    const int16_t contours = static_cast<int16_t>(Be16(&g[0]));
    // A negative contour count marks a compound glyph: a list of records, each naming another
    // glyph and its offset.
    if (contours < 0) {
      size_t at = 10;
      while (at + 4 <= g.size()) {
        const uint16_t flags = Be16(&g[at]), comp = Be16(&g[at + 2]);
        at += 4;
        double ax = 0, ay = 0;
        if (flags & 1) {
          if (at + 4 > g.size()) return;
          ax = static_cast<int16_t>(Be16(&g[at])), ay = static_cast<int16_t>(Be16(&g[at + 2]));
          at += 4;
        } else {
          if (at + 2 > g.size()) return;
          ax = static_cast<int8_t>(g[at]), ay = static_cast<int8_t>(g[at + 1]);
          at += 2;
        }
        // Moves on to the next record past the scale values, whose size depends on the flags.
        at += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
        // Offsets add up on the way down. Without flag 2 the two numbers are not distances, so the
        // component stays at its parent's offset.
        GlyphContours(f, comp, dx + ((flags & 2) ? ax : 0), dy + ((flags & 2) ? ay : 0), depth + 1, out, budget);
        if (!(flags & 0x20)) break;
      }
      return;
    }
    size_t at = 10;
    std::vector<uint16_t> ends;
    for (int i = 0; i < contours && at + 2 <= g.size(); ++i, at += 2) ends.push_back(Be16(&g[at]));
    if (ends.empty() || at + 2 > g.size()) return;
    // The last end index gives the number of points; it sizes the flag and coordinate arrays.
    const size_t n = ends.back() + 1u;
    // Jumps over the instructions, whose length stands in the two bytes read here.
    at += 2 + Be16(&g[at]);
    std::vector<uint8_t> flags;
    while (flags.size() < n && at < g.size()) {
      const uint8_t fl = g[at++];
      flags.push_back(fl);
      // Bit 8 says that the next byte counts further copies of this flag, so a count of 3 makes
      // four points in all. Copies beyond n are dropped.
      if ((fl & 8) && at < g.size()) {
        for (int r = g[at++]; r > 0 && flags.size() < n; --r) flags.push_back(fl);
      }
    }
    if (flags.size() < n) return;
    std::vector<double> xs(n), ys(n);
    double v = 0;
    // Coordinates are stored as differences and v adds them up. Bit 2 means one byte with its sign
    // in bit 16; without bit 2, bit 16 means no change, and otherwise a signed 16-bit difference
    // follows. The y loop below does the same with bits 4 and 32.
    for (size_t i = 0; i < n; ++i) {
      if (flags[i] & 2) {
        if (at >= g.size()) return;
        v += (flags[i] & 16) ? g[at] : -g[at];
        ++at;
      } else if (!(flags[i] & 16)) {
        if (at + 2 > g.size()) return;
        v += static_cast<int16_t>(Be16(&g[at]));
        at += 2;
      }
      xs[i] = v;
    }
    v = 0;
    for (size_t i = 0; i < n; ++i) {
      if (flags[i] & 4) {
        if (at >= g.size()) return;
        v += (flags[i] & 32) ? g[at] : -g[at];
        ++at;
      } else if (!(flags[i] & 32)) {
        if (at + 2 > g.size()) return;
        v += static_cast<int16_t>(Be16(&g[at]));
        at += 2;
      }
      ys[i] = v;
    }
    size_t first = 0;
    for (uint16_t end : ends) {
      // End indexes must not fall back or pass the last point, as the count below would wrap or
      // the arrays be overrun. Contours already added are kept.
      if (end < first || end >= n) return;
      std::vector<Pt> poly;
      const size_t count = end - first + 1;
      for (size_t k = 0; k < count; ++k) {
        const size_t i = first + k, j = first + (k + 1) % count;
        const Pt p{xs[i] + dx, ys[i] + dy}, q{xs[j] + dx, ys[j] + dy};
        const bool on = flags[i] & 1, nextOn = flags[j] & 1;
        if (on) poly.push_back(p);
        if (!on) {
          // A quadratic from the midpoint before to the midpoint (or point) after.
          const size_t h = first + (k + count - 1) % count;
          const Pt prev = (flags[h] & 1) ? Pt{xs[h] + dx, ys[h] + dy} : Pt{(xs[h] + xs[i]) / 2 + dx, (ys[h] + ys[i]) / 2 + dy};
          const Pt next = nextOn ? q : Pt{(p.x + q.x) / 2, (p.y + q.y) / 2};
          // Starts at 1 because the start of the curve is already in the polygon, as a point on
          // the curve or as the end of the curve before; for a contour that begins with a curve
          // the closing edge supplies it. From 0,0 through 10,20 to 20,0 the middle step lands on
          // 10,10.
          for (int s = 1; s <= 8; ++s) {
            const double t = s / 8.0, u = 1 - t;
            poly.push_back(Pt{u * u * prev.x + 2 * u * t * p.x + t * t * next.x, u * u * prev.y + 2 * u * t * p.y + t * t * next.y});
          }
        }
      }
      if (poly.size() >= 3) out.push_back(poly);
      first = end + 1u;
    }
  }

  void TextOp(const XlOperator& op) {
    const XlAttribute* text = op.Find(aTextData);
    if (text == nullptr) return;
    auto fit = fonts_.find(gs_.font);
    // Only fonts sent in the stream can be drawn. Text in any other font leaves a note and returns
    // before the cursor moves.
    if (fit == fonts_.end()) {
      if (!noteResident_) Note("printer-resident font " + gs_.font + " not drawn");
      noteResident_ = true;
      return;
    }
    const Font& f = fit->second;
    const XlAttribute* xsp = op.Find(aXSpacingData);
    const XlAttribute* ysp = op.Find(aYSpacingData);
    for (size_t i = 0; i < text->value.Count(); ++i) {
      const uint16_t code = static_cast<uint16_t>(text->value.At(i));
      auto c = f.chars.find(code);
      if (c != f.chars.end()) {
        const std::vector<uint8_t>& d = c->second;
        std::vector<uint8_t>& mask = NewMask();
        // A bitmap character: a header of 10 bytes, then rows padded to whole bytes. It is drawn
        // at its own size; character size, scale and angle do not apply. Rows that the data does
        // not fully hold are left out.
        if (!f.trueType && d.size() >= 10 && d[0] == 0) {
          const int left = static_cast<int16_t>(Be16(&d[2])), top = static_cast<int16_t>(Be16(&d[4]));
          const uint16_t w = Be16(&d[6]), h = Be16(&d[8]);
          const size_t row = (w + 7u) / 8;
          for (uint32_t y = 0; y < h && 10 + row * (y + 1) <= d.size(); ++y) {
            for (uint32_t x = 0; x < w; ++x) {
              if ((d[10 + row * y + x / 8] >> (7 - (x & 7))) & 1) {
                // top is the distance from the baseline up to the first row: with top 20 and the
                // cursor at y = 100 the bitmap starts at row 80.
                const long px = std::lround(cursor_.x) + left + x, py = std::lround(cursor_.y) - top + y;
                if (px >= 0 && py >= 0 && px < page_.width && py < page_.height) {
                  mask[static_cast<size_t>(py) * page_.width + px] = 1;
                  bx0_ = std::min<int>(bx0_, px), bx1_ = std::max<int>(bx1_, px), by0_ = std::min<int>(by0_, py), by1_ = std::max<int>(by1_, py);
                }
              }
            }
          }
        } else if (f.trueType && d.size() >= 6 && d[0] == 1) {
          const uint16_t id = Be16(&d[d[1] == 1 ? 8 : 4]);
          std::vector<std::vector<Pt>> contours;
          int budget = 256;  // glyphs a character may pull in through its components
          GlyphContours(f, id, 0, 0, 0, contours, budget);
          // Font units to pixels: at size 100 and 2048 units to the em, 1024 units become 50
          // pixels.
          const double s = gs_.charSize / (f.unitsPerEm > 0 ? f.unitsPerEm : 2048);
          // Degrees to radians, negated because y grows downwards: an angle of 90 sends the text
          // up the page.
          const double a = -gs_.angle * M_PI / 180.0;
          for (auto& poly : contours) {
            for (Pt& p : poly) {
              // Glyph outlines have y upwards, the page has it downwards, hence the minus. Scaling
              // comes before the turn, so the scales follow the letters and not the page.
              const double x = p.x * s * gs_.scaleX, y = -p.y * s * gs_.scaleY;
              p = Pt{cursor_.x + x * std::cos(a) - y * std::sin(a), cursor_.y + x * std::sin(a) + y * std::cos(a)};
            }
          }
          FillPolygons(contours, false, mask);
        }
        // Painted one character at a time, so characters that overlap pass through the raster
        // operation one after the other.
        PaintMask(mask, gs_.brush);
      }
      // The cursor moves only by the spacing in the operator, never by a width from the font, and
      // it also moves for a code that has no character.
      if (xsp != nullptr && i < xsp->value.Count()) cursor_.x += xsp->value.At(i);
      if (ysp != nullptr && i < ysp->value.Count()) cursor_.y += ysp->value.At(i);
    }
  }

  // ---- pages ----

  void BeginPage(const XlOperator& op) {
    double wi = 8.5, hi = 11;
    if (const XlAttribute* m = op.Find(aMediaSize)) {
      // An array is a media name, a single number an index into the list below; a number outside
      // the list counts as Letter.
      if (m->value.array) {
        wi = MediaInches(Name(m->value), &hi);
      } else {
        static const char* kEnums[] = {"LETTER", "LEGAL", "A4", "EXEC", "LEDGER", "A3"};
        const int64_t e = m->value.ints.empty() ? 0 : m->value.ints[0];
        wi = MediaInches(e >= 0 && e < 6 ? kEnums[e] : "LETTER", &hi);
      }
    } else if (const XlAttribute* c = op.Find(aCustomMediaSize)) {
      const int64_t u = op.Int(aCustomMediaSizeUnits, 0);
      // Brings millimetres (1) and tenths of a millimetre (2) to inches: 2100 tenths are 8.27
      // inches, or 4961 pixels at 600 units per inch.
      const double k = u == 1 ? 1 / 25.4 : u == 2 ? 1 / 254.0 : 1.0;
      wi = c->value.At(0) * k, hi = c->value.At(1) * k;
    }
    const int64_t orientation = op.Int(aOrientation, 0);
    if (orientation == 1 || orientation == 3) std::swap(wi, hi);
    double w = std::round(wi * units_), h = std::round(hi * units_);
    // A fixed canvas replaces the media size only; coordinates are still taken as pixels and not
    // scaled to fit.
    if (canvasWidth_ != 0 && canvasHeight_ != 0) w = canvasWidth_, h = canvasHeight_;
    page_ = XlPage{};
    // Tested as doubles, before the casts to integers. After a refusal inPage_ is false, so the
    // drawing operators are ignored until a later page begins.
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || w * h > static_cast<double>(maxPixels_)) {
      out_.error = "a page of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is refused";
      inPage_ = false;
      return;
    }
    page_.width = static_cast<uint32_t>(w), page_.height = static_cast<uint32_t>(h);
    page_.rgb.assign(static_cast<size_t>(page_.width) * page_.height * 3, 255);
    // A clip mask is indexed by page pixel, so none may outlive its page. Fonts and patterns are
    // not reset: what was sent for one page serves the later ones.
    gs_ = State{};
    stack_.clear();
    path_.clear();
    originX_ = originY_ = 0;
    inPage_ = true;
  }

  void Do(const XlOperator& op) {
    switch (op.op) {
      case kBeginSession:
        if (const XlAttribute* u = op.Find(aUnitsPerMeasure)) {
          units_ = u->value.At(0);
          const int64_t measure = op.Int(aMeasure, 0);
          // Turns units per millimetre, or per tenth of one, into units per inch: 24 per
          // millimetre become 609.6. Only the first of the two elements is used, for both
          // directions.
          if (measure == 1) units_ *= 25.4;
          if (measure == 2) units_ *= 254;
        }
        return;
      case kBeginPage: BeginPage(op); return;
      case kEndPage:
        if (inPage_ && sink_) {
          // The page is dropped as soon as the sink has seen it, so only one is held at a time. A
          // false from the sink makes Run stop at the next operator.
          stopped_ = !sink_(page_);
          page_ = XlPage{};
        } else if (inPage_) {
          out_.pages.push_back(std::move(page_));
        }
        inPage_ = false;
        return;
      case kBeginFontHeader:
        // A font sent again under the same name starts empty, so characters of the old one do not
        // mix with the new. The name is remembered for the read operators, which do not look for
        // one.
        if (const XlAttribute* n = op.Find(aFontName)) fontBeingSent_ = Name(n->value), fonts_[fontBeingSent_] = Font{};
        return;
      case kReadFontHeader: {
        Font& f = fonts_[fontBeingSent_];
        f.header.insert(f.header.end(), op.data.begin(), op.data.end());
        ParseHeader(f);
        return;
      }
      case kBeginChar:
        if (const XlAttribute* n = op.Find(aFontName)) fontBeingSent_ = Name(n->value);
        return;
      case kReadChar: {
        Font& f = fonts_[fontBeingSent_];
        const uint16_t code = static_cast<uint16_t>(op.Int(aCharCode, 0));
        // Code 0xFFFF is not stored as a character; such data can still enter the glyph table
        // below, where compound glyphs find it.
        if (code != 0xFFFF) f.chars[code] = op.data;
        // Depends on the header having been read first, since that sets trueType. The glyph data
        // begins after 10 bytes in class 1 and after 6 otherwise, and the id is the last 16-bit
        // number before it.
        if (f.trueType && op.data.size() >= 6 && op.data[0] == 1) {
          const bool class1 = op.data[1] == 1;
          const size_t head = class1 ? 10 : 6;
          if (op.data.size() >= head) {
            f.glyphs[Be16(&op.data[class1 ? 8 : 4])] = std::vector<uint8_t>(op.data.begin() + head, op.data.end());
          }
        }
        return;
      }
      case kRemoveFont:
        if (const XlAttribute* n = op.Find(aFontName)) fonts_.erase(Name(n->value));
        return;
      default: break;
    }
    // From here on the operators use the page's pixels and size, so they are ignored between pages
    // and after a refused one.
    if (!inPage_) return;
    switch (op.op) {
      case kPushGS: stack_.push_back(gs_); break;
      case kPopGS:
        if (!stack_.empty()) gs_ = stack_.back(), stack_.pop_back();
        break;
      case kSetPageOrigin:
        // Each new origin counts from the one before: 100,50 twice puts it at 200,100.
        if (const XlAttribute* o = op.Find(aPageOrigin)) originX_ += o->value.At(0), originY_ += o->value.At(1);
        break;
      case kSetColorSpace:
        gs_.space = static_cast<int>(op.Int(aColorSpace, 1));
        if (const XlAttribute* p = op.Find(aPaletteData)) {
          gs_.palette.clear();
          for (int64_t v : p->value.ints) gs_.palette.push_back(static_cast<uint8_t>(v));
        } else {
          // A colour space set without a palette also removes the old one.
          gs_.palette.clear();
        }
        break;
      case kSetBrushSource: SetPaint(gs_.brush, op); break;
      case kSetPenSource: SetPaint(gs_.pen, op); break;
      case kSetROP: gs_.rop = static_cast<uint8_t>(op.Int(aROP3, 252)); break;
      case kSetSourceTxMode: gs_.sourceTx = op.Int(aTxMode, 0) == 1; break;
      case kSetPaintTxMode: gs_.paintTx = op.Int(aTxMode, 0) == 1; break;
      case kSetFillMode: gs_.fillMode = static_cast<int>(op.Int(aFillMode, 0)); break;
      case kSetPenWidth: gs_.penWidth = static_cast<double>(op.Int(aPenWidth, 1)); break;
      case kSetLineDash:
        // An absent style leaves the list empty, which Stroke takes as a solid line.
        gs_.dash.clear();
        if (const XlAttribute* d = op.Find(aLineDashStyle)) {
          for (size_t i = 0; i < d->value.Count(); ++i) gs_.dash.push_back(d->value.At(i));
        }
        gs_.dashOffset = static_cast<double>(op.Int(aDashOffset, 0));
        break;
      case kSetClipToPage: gs_.clip.clear(); break;
      case kSetClipRectangle:
        if (const XlAttribute* b = op.Find(aBoundingBox)) {
          const Pt a = Dev(b->value.At(0), b->value.At(1)), c = Dev(b->value.At(2), b->value.At(3));
          ClipTo({{a, Pt{c.x, a.y}, c, Pt{a.x, c.y}}}, false, false);
        }
        break;
      // The clip takes the current path: the path is gone after it (the current point is
      // unknown, as after NewPath), and the next drawing starts a path of its own.
      case kSetClipReplace:
        ClipTo(Polygons(), gs_.fillMode == 1, false);
        path_.clear();
        break;
      case kSetClipIntersect:
        ClipTo(Polygons(), gs_.fillMode == 1, true);
        path_.clear();
        break;
      case kNewPath: path_.clear(); break;
      case kSetCursor:
        if (const XlAttribute* p = op.Find(aPoint)) MoveTo(Dev(p->value.At(0), p->value.At(1)));
        break;
      case kSetCursorRel:
        if (const XlAttribute* p = op.Find(aPoint)) MoveTo(Pt{cursor_.x + p->value.At(0), cursor_.y + p->value.At(1)});
        break;
      case kLinePath: Points(op, false, false); break;
      case kLineRelPath: Points(op, false, true); break;
      case kBezierPath: Points(op, true, false); break;
      case kBezierRelPath: Points(op, true, true); break;
      case kEllipsePath: ArcOp(op, 0); break;
      case kArcPath: ArcOp(op, 1); break;
      case kPiePath: ArcOp(op, 2); break;
      case kChordPath: ArcOp(op, 3); break;
      case kRectanglePath:
      case kRectangle:
        if (const XlAttribute* b = op.Find(aBoundingBox)) {
          const Pt a = Dev(b->value.At(0), b->value.At(1)), c = Dev(b->value.At(2), b->value.At(3));
          // The rectangle is painted by itself: an unfinished path is discarded before it, and its
          // own after it.
          if (op.op == kRectangle) path_.clear();
          path_.push_back(SubPath{{a, Pt{c.x, a.y}, c, Pt{a.x, c.y}}, true});
          if (op.op == kRectangle) {
            Fill();
            Stroke();
            path_.clear();
          }
        }
        break;
      case kCloseSubPath:
        if (!path_.empty()) {
          // Stroke draws the closing line because of this flag, and the next LineTo opens a new
          // subpath at the point where this one began.
          path_.back().closed = true;
          cursor_ = path_.back().pts.front();
        }
        break;
      case kPaintPath:
        Fill();
        Stroke();
        break;
      case kSetFont:
        if (const XlAttribute* n = op.Find(aFontName)) gs_.font = Name(n->value);
        if (const XlAttribute* s = op.Find(aCharSize)) gs_.charSize = s->value.At(0);
        // Lets the next text look at its font afresh; Note still drops a message that is already
        // there.
        noteResident_ = false;
        break;
      case kSetCharScale:
        if (const XlAttribute* s = op.Find(aCharScale)) gs_.scaleX = s->value.At(0), gs_.scaleY = s->value.At(1);
        break;
      case kSetCharAngle:
        if (const XlAttribute* a = op.Find(aCharAngle)) gs_.angle = a->value.At(0);
        break;
      case kText: TextOp(op); break;
      case kBeginImage: BeginRaster(image_, op); break;
      case kReadImage: ReadRaster(image_, op); break;
      case kEndImage: DrawImage(image_); break;
      case kBeginRastPattern:
        BeginRaster(pattern_, op);
        patternBegun_ = true;
        break;
      case kReadRastPattern: ReadRaster(pattern_, op); break;
      case kEndRastPattern: {
        Pattern p;
        p.w = pattern_.sw, p.h = pattern_.sh, p.px = pattern_.px;
        // Replaces any pattern with the same id. Brushes and pens refer to patterns by id, so they
        // see the new one at once.
        patterns_[pattern_.id] = std::move(p);
        patternBegun_ = false;
        break;
      }
      default: break;
    }
  }
};

}  // namespace

XlRenderResult RenderXl(const std::vector<uint8_t>& stream, uint64_t maxPixels, const PageSink& sink) {
  XlRenderResult result;
  static const char kHeader[] = ") HP-PCL XL";
  const std::string text(stream.begin(), stream.end());
  const size_t at = text.find(kHeader);
  // Whatever comes before the header is cut off. If the header is not found the whole stream is
  // passed on, and the reader decides.
  std::vector<uint8_t> body(stream.begin() + static_cast<std::ptrdiff_t>(at == std::string::npos ? 0 : at), stream.end());
  std::string error;
  const std::vector<XlOperator> ops = ReadAllXl(body, &error);
  Renderer(result, maxPixels, 0, 0, sink).Run(ops);
  // The renderer's own error goes before the reader's.
  if (result.error.empty()) result.error = error;
  return result;
}

XlRenderResult RenderXlOnCanvas(const std::vector<uint8_t>& stream, uint32_t width, uint32_t height,
                                const PageSink& sink) {
  XlRenderResult result;
  static const char kHeader[] = ") HP-PCL XL";
  const std::string text(stream.begin(), stream.end());
  const size_t at = text.find(kHeader);
  std::vector<uint8_t> body(stream.begin() + static_cast<std::ptrdiff_t>(at == std::string::npos ? 0 : at), stream.end());
  std::string error;
  const std::vector<XlOperator> ops = ReadAllXl(body, &error);
  // Takes no limit from the caller: 160000000 pixels is the most for the canvas as for each image.
  // A width or height of 0 falls back to the media size.
  Renderer(result, 160000000, width, height, sink).Run(ops);
  if (result.error.empty()) result.error = error;
  return result;
}

bool WritePagePng(const std::string& path, const XlPage& page, std::string& error) {
  // Written beside the target and renamed over it: a link placed at the name (or at the
  // temporary one) is replaced, never followed, and a failed write leaves the old file.
  qv::platform::StagedFile file(path);
  if (!file.Open()) {
    error = "cannot write " + path + ": " + file.ErrorText();
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  volatile bool ok = png != nullptr && info != nullptr;  // kept across the error jump
  // Errors inside the libpng calls below come back here as a non-zero value and take the else
  // branch; both ways then release the structures once.
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(
        png, &file,
        [](png_structp p, png_bytep data, png_size_t size) {
          // Turns a failed write into a libpng error. png_error does not return, so no further
          // rows are encoded for a file that will be discarded.
          if (!static_cast<qv::platform::StagedFile*>(png_get_io_ptr(p))->Write(data, size)) png_error(p, "write");
        },
        [](png_structp) {});
    png_set_IHDR(png, info, page.width, page.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // A page is a hundred megabytes of mostly white: one filter (a row like the one above it
    // becomes zeros) and run-length coding at the fastest level write it three times faster
    // than libpng's choice of a filter per row and its search for matches, in under twice
    // the size.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (uint32_t y = 0; y < page.height; ++y) png_write_row(png, const_cast<png_bytep>(page.At(0, y)));
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(&png, &info);
  if (!ok || !file.UseUmaskMode() || !file.Commit(false)) {
    // Read before Discard, so that the message gives the reason for the failure and not the
    // outcome of the cleanup.
    const int why = file.error();
    file.Discard();
    error = "cannot write " + path + (why != 0 ? std::string(": ") + std::strerror(why) : std::string());
    return false;
  }
  return true;
}

}  // namespace pcl
