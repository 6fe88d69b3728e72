// The print host's document description: a small text format, one command a line, that stands
// for what an application would draw. `qvprint --help` documents the format (FormatHelp()).
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::host {

// Colours are 0x00BBGGRR, as GDI's COLORREF.
using Colour = std::uint32_t;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Alternate, User, Null };
enum class LineCap { Round, Square, Flat };
enum class LineJoin { Round, Bevel, Miter };
enum class BrushKind { Null, Solid, Hatch, Image };
enum class Hatch { Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };
enum class FillMode { Alternate, Winding };

struct Pen {
  std::int32_t width = 1;  // device pixels; 0 and 1 are cosmetic
  PenStyle style = PenStyle::Solid;
  LineCap cap = LineCap::Round;
  LineJoin join = LineJoin::Round;
  Colour colour = 0;
  std::vector<std::uint32_t> dashes;  // User: on, off, on ... pixels; style units when cosmetic
  // Geometric dashes are in this many parts of a pixel: laid out at another resolution, a
  // pen's lengths are fractions of the new pixels, kept to a sixteenth (Layout).
  std::uint32_t dashUnit = 1;
};

struct Brush {
  BrushKind kind = BrushKind::Null;
  Colour colour = 0;
  Hatch hatch = Hatch::Horizontal;
  std::string image;  // PNG file, resolved against the document's folder
};

struct Font {
  std::string face = "DejaVu Sans";
  std::int32_t size = 48;  // character height in device pixels
  std::int32_t weight = 400;
  bool italic = false;
  Colour colour = 0;
  std::int32_t escapement = 0;  // tenths of a degree, counter-clockwise
};

// One path segment list, in device pixels: figures of lines and cubic Béziers.
struct PathSegment {
  enum Kind { Move, Line, Bezier, Close } kind = Move;
  Point pts[3]{};  // Move/Line: pts[0]; Bezier: two control points and the end point
};

struct Path {
  std::vector<PathSegment> segments;
};

// A clip as the description sets it: rectangles, a path, or both (their intersection).
struct Clip {
  std::vector<Rect> rects;           // empty: no rectangle clip
  std::shared_ptr<const Path> path;  // null: no path clip
  FillMode pathFillMode = FillMode::Alternate;  // the fill mode when the path was made the clip
};

// The state a command draws with. Commands share one state until a state command changes it,
// so a document's memory stays proportional to its text.
struct DrawState {
  Pen pen;
  Brush brush;
  Font font;
  FillMode fillMode = FillMode::Alternate;
  std::shared_ptr<const Clip> clip;  // null: no clip (the whole page)
};

enum class Op {
  Text,         // DrvTextOut
  LineTo,       // DrvLineTo (cosmetic solid pen), else DrvStrokePath
  Polyline,     // DrvStrokePath
  Beziers,      // DrvStrokePath with Bézier records
  StrokePath,   // DrvStrokePath of the current path
  FillPath,     // DrvFillPath of the current path
  StrokeFill,   // DrvStrokeAndFillPath of the current path
  Rectangle,    // DrvStrokeAndFillPath (or DrvFillPath with a null pen)
  Ellipse,      // DrvStrokeAndFillPath with four Béziers
  FillRect,     // DrvBitBlt, PATCOPY or the raster operation given
  Paint,        // DrvPaint over the clip
  Image,        // DrvCopyBits / DrvBitBlt / DrvStretchBlt / DrvStretchBltROP
  Jpeg,         // DrvQueryDeviceSupport, then DrvStretchBlt of a BMF_JPEG surface when allowed
  Escape,       // DrvEscape
  QueryEscape,  // DrvEscape(QUERYESCSUPPORT)
};

// Operands of the commands that have more than points, a rectangle or a path: kept apart so
// that the many commands without them stay small.
struct Operands {
  std::u16string text;                    // Text
  std::vector<std::int32_t> advances;     // Text: optional per-glyph advances
  std::string file;                       // Image, Jpeg
  bool stretch = false;                   // Image: destination given as a rectangle
  std::optional<std::uint32_t> rop;       // Image, FillRect: raster operation (ROP4, both bytes equal)
  std::uint32_t escape = 0;               // Escape, QueryEscape
  std::vector<std::uint8_t> data;         // Escape input
};

struct Command {
  Op op = Op::Text;
  int line = 0;  // line of the description, for messages
  std::shared_ptr<const DrawState> state;  // never null
  // Operands.
  std::vector<Point> points;              // LineTo, Polyline, Beziers, Text origin (points[0])
  Rect rect;                              // Rectangle, Ellipse, FillRect, Jpeg; Image: the destination,
                                          // right < left or bottom < top mirrors
  std::shared_ptr<const Path> path;       // StrokePath, FillPath, StrokeFill, Ellipse
  std::shared_ptr<const Operands> more;   // null when the command has none of them

  const Operands& More() const {
    static const Operands kNone;
    return more ? *more : kNone;
  }
};

enum class Orientation { Portrait, Landscape };

struct Page {
  // Paper size in tenths of a millimetre and its orientation.
  std::int32_t width = 2100;
  std::int32_t height = 2970;
  Orientation orientation = Orientation::Portrait;
  std::vector<Command> commands;
};

struct Document {
  std::u16string name = u"qvprint document";
  std::vector<Command> prologue;  // escapes before the first page (before DrvStartDoc's pages)
  std::vector<Page> pages;
};

struct ParseError {
  int line = 0;
  std::string what;
  std::string Message() const { return "line " + std::to_string(line) + ": " + what; }
};

// Limits of the format. A longer line is refused as soon as it is seen to be longer, without
// reading the rest of it (the longest lines the other limits allow are well under it).
inline constexpr std::size_t kMaxLineBytes = 4u << 20;
inline constexpr std::size_t kMaxDocumentNameChars = 259;  // what the driver keeps of it
inline constexpr std::size_t kMaxFileNameBytes = 4095;     // a Linux path
inline constexpr std::size_t kMaxFaceNameChars = 31;       // LOGFONT's face name field

// Parses a description. Returns false with the first error; the document is then incomplete.
// A description without a page command gets one default page; one without any command (empty,
// or only comments) is refused, as it is more likely a mistake than a wish for a blank page.
bool ParseDocument(std::string_view text, Document& doc, ParseError& error);
// The same from a stream, read a piece at a time: memory stays near the document's own size.
bool ParseDocument(std::istream& in, Document& doc, ParseError& error);

// Reads a description a page at a time, as a printing application hands its pages over: what
// it holds is the page being read, whatever the length of the document. The pages are those
// ParseDocument makes; an error is found when the reading reaches it.
class DocumentReader {
 public:
  // The text or stream must outlive the reader.
  explicit DocumentReader(std::string_view text);
  explicit DocumentReader(std::istream& in);
  ~DocumentReader();
  DocumentReader(const DocumentReader&) = delete;
  DocumentReader& operator=(const DocumentReader&) = delete;

  // Reads up to the first page: then the name and the escapes before the pages are known.
  // False with the error (a description without any command among them).
  bool Start(ParseError& error);
  const std::u16string& Name() const;
  const std::vector<Command>& Prologue() const;
  // The next page, whole (after Start); false at the end, or with the error that ends the
  // reading (then error.what is not empty).
  bool Next(Page& page, ParseError& error);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The figure a rectangle command hands the driver: its corners from the top left, clockwise as
// the page shows it, closed. The reference draws this figure too: a box rounded to the pixels
// of a coarser picture and made one of them smaller is not the rectangle the printer was given.
Path RectanglePath(const Rect& r);

// The format's reference, for --help.
const char* FormatHelp();

// The built-in sample document; it exercises every command. Image files are named relative to
// data/samples/.
std::string_view SampleDocument();

}  // namespace qv::host
