/*
 * Turns the line-based text description of a print document into pages of drawing commands, taken
 * from memory or from a stream. Lines cuts the input, ReadLine skips blank and comment lines and
 * splits the rest into words, and Parser::Line checks one command and adds it to the Document or
 * changes the current state. A bad line throws a Failure, which Catching turns into a ParseError
 * with the line number reached. ParseDocument reads everything in one go, while DocumentReader
 * drives the same parser and hands out a page as soon as the next one begins. States, paths and
 * operands are immutable shared objects, so a command keeps what was in force on its line.
 */
#include "Document.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <istream>
#include <map>
#include <unordered_map>

#include "platform/text.h"

namespace qv::host {
namespace {

// Coordinates stay well inside what FIX 28.4 and 32-bit rectangle arithmetic can carry.
constexpr std::int64_t kMaxCoord = 1 << 24;
// Limits two things: the points of one command (ParsePoints) and the segments of one path
// (Segment). A Bézier segment counts once there although it holds three points.
constexpr std::size_t kMaxPoints = 65536;
// Counted in decoded bytes, so the hexadecimal text may be twice as long.
constexpr std::size_t kMaxEscapeBytes = 1 << 20;

// Carries only the message. The code that throws it doesn't know the line number, which Catching
// adds.
struct Failure {
  std::string what;
};

// Callers rely on this not returning: Keyword, for one, dereferences its iterator right after the
// check that calls it.
[[noreturn]] void Fail(std::string what) { throw Failure{std::move(what)}; }

// Splits a line into words; "..." is one word, with \" and \\ inside.
std::vector<std::string> Words(std::string_view line, std::vector<bool>& quoted) {
  // words and quoted grow in step, so quoted[i] tells whether words[i] stood in quotes; the caller
  // passes quoted empty. The line text 1 2 "a b" gives four words, of which only the last is
  // marked as quoted.
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // A quoted word may be empty, which an unquoted one can't be, so code that looks at the first
    // character of a word must allow for that.
    if (c == '"') {
      std::string w;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        // A backslash is dropped only before a quote or another backslash; anywhere else it stays
        // in the text, so "a\b" keeps its three characters. The bound check keeps a backslash at
        // the end of the line from reading past it.
        if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) d = line[i++];
        w.push_back(d);
      }
      if (!closed) Fail("unterminated quoted text");
      words.push_back(std::move(w));
      quoted.push_back(true);
      continue;
    }
    // Only a blank ends an unquoted word; a quote in the middle of it is an ordinary character.
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    words.emplace_back(line.substr(i, j - i));
    quoted.push_back(false);
    i = j;
  }
  return words;
}

// Reads a whole word as a decimal number, or as a hexadecimal one after 0x, and checks it against
// lo to hi inclusive. It works in 64 bits so that limits such as 0xFFFFFFFF fit and callers can
// narrow the result without loss once the range has held.
std::int64_t Integer(const std::string& w, std::int64_t lo, std::int64_t hi, const char* what) {
  std::int64_t v = 0;
  const char* b = w.data();
  const char* e = w.data() + w.size();
  int base = 10;
  if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
    b += 2;
    base = 16;
  }
  auto [p, ec] = std::from_chars(b, e, v, base);
  // p != e refuses trailing characters, as in "12mm", where reading stops at the m. b == e covers
  // an empty word, such as the gap in the dash list "3,,2".
  if (ec != std::errc() || p != e || b == e) Fail(std::string(what) + " is not a number: \"" + w + "\"");
  if (v < lo || v > hi) {
    Fail(std::string(what) + " " + w + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
  }
  return v;
}

// The cast can't lose anything, as the limit of 16777216 either way is far inside 32 bits.
std::int32_t Coord(const std::string& w) { return static_cast<std::int32_t>(Integer(w, -kMaxCoord, kMaxCoord, "coordinate")); }

// "#FF8000" is read as 0xFF8000 and returned as 0x0080FF, red in the low byte. The end pointer
// must reach the seventh character, so "#12G456", where reading stops at the G, is refused.
Colour ParseColour(const std::string& w) {
  if (w.size() != 7 || w[0] != '#') Fail("colour must be #RRGGBB: \"" + w + "\"");
  std::uint32_t rgb = 0;
  auto [p, ec] = std::from_chars(w.data() + 1, w.data() + 7, rgb, 16);
  if (ec != std::errc() || p != w.data() + 7) Fail("colour must be #RRGGBB: \"" + w + "\"");
  // COLORREF order: 0x00BBGGRR.
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Looks the word up exactly, case included. On a miss the message lists the accepted words in the
// map's sorted order, so a new entry in a table shows up there by itself.
template <typename E>
E Keyword(const std::string& w, const std::map<std::string, E>& names, const char* what) {
  auto it = names.find(w);
  if (it == names.end()) {
    std::string list;
    for (const auto& [k, v] : names) list += (list.empty() ? "" : ", ") + k;
    Fail(std::string("unknown ") + what + " \"" + w + "\" (one of " + list + ")");
  }
  return it->second;
}

// Quoted text as UTF-16; bytes that are no UTF-8 are refused rather than shown as U+FFFD.
std::u16string Utf8Text(const std::string& w, const char* what) {
  // The check comes before the conversion because the message needs the word as it was written.
  if (!qv::IsValidUtf8(w)) Fail(std::string(what) + " is not valid UTF-8: \"" + w + "\"");
  return qv::U16FromUtf8(w);
}

// The counts include the command word itself: "line X1 Y1 X2 Y2" is five words.
void Count(const std::vector<std::string>& w, std::size_t lo, std::size_t hi, const char* usage) {
  if (w.size() < lo || w.size() > hi) Fail(std::string("usage: ") + usage);
}

// Reads w[at] to w[at + 3] without a bounds check, so the caller must have checked the word count
// first. Empty and reversed rectangles are refused here; the stretched image, which may be
// mirrored, therefore doesn't use this function.
Rect ParseRect(const std::vector<std::string>& w, std::size_t at) {
  Rect r{Coord(w[at]), Coord(w[at + 1]), Coord(w[at + 2]), Coord(w[at + 3])};
  if (r.right <= r.left || r.bottom <= r.top) Fail("rectangle must have right > left and bottom > top");
  return r;
}

// Takes all words from at to the end, and may return no point at all. A command that needs a
// minimum number of points has to check that itself.
std::vector<Point> ParsePoints(const std::vector<std::string>& w, std::size_t at) {
  if ((w.size() - at) % 2 != 0) Fail("points come in pairs of x y");
  std::vector<Point> pts;
  for (std::size_t i = at; i + 1 < w.size(); i += 2) pts.push_back({Coord(w[i]), Coord(w[i + 1])});
  if (pts.size() > kMaxPoints) Fail("too many points (at most 65536)");
  return pts;
}

// "ON,OFF,..." of a user pen style: 1 to 16 lengths in pixels.
std::vector<std::uint32_t> ParseDashes(const std::string& list) {
  std::vector<std::uint32_t> out;
  std::size_t at = 0;
  // For "4,2" the first round takes "4" and moves at past the comma; the second finds no comma,
  // takes "2" and ends the loop. An empty item, as after a trailing comma, is refused by Integer.
  // The count is tested after each push, so the seventeenth length fails.
  while (true) {
    const std::size_t comma = list.find(',', at);
    const std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    out.push_back(static_cast<std::uint32_t>(Integer(item, 1, 10000, "dash length")));
    if (out.size() > 16) Fail("a user pen style has at most 16 lengths");
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return out;
}

// Takes two digits for each byte and no 0x prefix: "1B40" gives 0x1B and 0x40, while the pair "0x"
// fails because reading stops at the x. An empty quoted word gives no data.
std::vector<std::uint8_t> ParseHex(const std::string& w) {
  if (w.size() % 2 != 0) Fail("escape data must be an even number of hexadecimal digits");
  if (w.size() / 2 > kMaxEscapeBytes) Fail("escape data is longer than 1 MiB");
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < w.size(); i += 2) {
    std::uint8_t b = 0;
    auto [p, ec] = std::from_chars(w.data() + i, w.data() + i + 2, b, 16);
    if (ec != std::errc() || p != w.data() + i + 2) Fail("escape data is not hexadecimal: \"" + w + "\"");
    out.push_back(b);
  }
  return out;
}

// Paper sizes in tenths of a millimetre.
const std::map<std::string, std::pair<int, int>> kPapers = {
    {"A4", {2100, 2970}}, {"A5", {1480, 2100}}, {"A3", {2970, 4200}},
    {"letter", {2159, 2794}}, {"legal", {2159, 3556}},
};

// Four Béziers approximating the ellipse inscribed in r (kappa = 0.5523), from its rightmost
// point counter-clockwise as the page shows it (up first), GDI's default arc direction: a
// styled pen's dashes start there and run that way.
Path EllipsePath(const Rect& r) {
  // Centre and radii are kept doubled so that halves aren't lost before P divides by two. The four
  // extreme points then fall exactly on the edges of r: cx2 + rx is twice r.right.
  const std::int64_t cx2 = std::int64_t(r.left) + r.right;  // doubled centre
  const std::int64_t cy2 = std::int64_t(r.top) + r.bottom;
  const std::int64_t rx = r.right - r.left;  // doubled radii
  const std::int64_t ry = r.bottom - r.top;
  auto P = [](std::int64_t x2, std::int64_t y2) { return Point{std::int32_t(x2 / 2), std::int32_t(y2 / 2)}; };
  // The product needs 64 bits: an extent can reach 33554432, and that times 5523 is far beyond 32
  // bits. For the rectangle 0 0 100 50, kx is 55 and ky is 27, so the first curve runs from
  // (100,25) over (100,11) and (77,0) to (50,0).
  const std::int64_t kx = rx * 5523 / 10000;
  const std::int64_t ky = ry * 5523 / 10000;
  Path p;
  p.segments.push_back({PathSegment::Move, {P(cx2 + rx, cy2)}});
  p.segments.push_back({PathSegment::Bezier, {P(cx2 + rx, cy2 - ky), P(cx2 + kx, cy2 - ry), P(cx2, cy2 - ry)}});
  p.segments.push_back({PathSegment::Bezier, {P(cx2 - kx, cy2 - ry), P(cx2 - rx, cy2 - ky), P(cx2 - rx, cy2)}});
  p.segments.push_back({PathSegment::Bezier, {P(cx2 - rx, cy2 + ky), P(cx2 - kx, cy2 + ry), P(cx2, cy2 + ry)}});
  p.segments.push_back({PathSegment::Bezier, {P(cx2 + kx, cy2 + ry), P(cx2 + rx, cy2 + ky), P(cx2 + rx, cy2)}});
  p.segments.push_back({PathSegment::Close, {}});
  return p;
}

// Holds the state that lasts from line to line. Feed it each non-blank line in order through Line,
// then call Finish once. The Document is held by reference and must outlive the parser.
class Parser {
 public:
  // pageByPage: the pages are handed on as they are read (DocumentReader), so nothing is shared
  // across them: each page keeps only its own states and operands.
  explicit Parser(Document& doc, bool pageByPage = false) : doc_(doc), pageByPage_(pageByPage) {}

  // Handles one command; w must hold at least one word and quoted must match it. Drawing commands
  // fill c and pass it to Add, state commands go through SetState, and path commands build up
  // building_. Any fault throws Failure, which ends the parse.
  void Line(const std::vector<std::string>& w, const std::vector<bool>& quoted, int lineNo) {
    const std::string& cmd = w[0];
    Command c;
    c.line = lineNo;
    // Shares the state in force now. A later pen or brush line replaces state_ with another object
    // and leaves this one as it is.
    c.state = state_;
    // Shared leaves pending_ filled when it finds an equal set already stored, so without this
    // reset the next line would start with the operands of an earlier one.
    pending_.reset();

    // State commands are refused as well, so neither the state nor the page can change while a
    // path is being built.
    if (inPath_ && cmd != "moveto" && cmd != "lineto" && cmd != "bezierto" && cmd != "close" && cmd != "endpath") {
      Fail("\"" + cmd + "\" inside a path (end it with endpath)");
    }
    if (cmd == "document") {
      Count(w, 2, 2, "document \"NAME\"");
      // A drawing command with no page line before it also creates a page, so this line must
      // precede it too; escapes before the first page don't matter. A second document line
      // replaces the name.
      if (!doc_.pages.empty()) Fail("document must come before the first page");
      std::u16string name = Utf8Text(w[1], "document name");
      // Counts UTF-16 units, so a character beyond U+FFFF counts as two.
      if (name.size() > kMaxDocumentNameChars) {
        Fail("document name is longer than " + std::to_string(kMaxDocumentNameChars) + " characters");
      }
      doc_.name = std::move(name);
    } else if (cmd == "page") {
      Count(w, 2, 4, "page A4|A5|A3|letter|legal [portrait|landscape] | page WIDTH HEIGHT [portrait|landscape]");
      Page p;
      // The index of the word that may hold the orientation: 2 after a paper name, 3 after WIDTH
      // HEIGHT.
      std::size_t next = 2;
      if (auto it = kPapers.find(w[1]); it != kPapers.end()) {
        p.width = it->second.first;
        p.height = it->second.second;
      } else {
        if (w.size() < 3) Fail("unknown paper \"" + w[1] + "\"; give a name or WIDTH HEIGHT in 0.1 mm");
        p.width = static_cast<std::int32_t>(Integer(w[1], 100, 100000, "paper width"));
        p.height = static_cast<std::int32_t>(Integer(w[2], 100, 100000, "paper height"));
        next = 3;
      }
      if (next < w.size()) {
        // Only recorded: width and height stay as given and aren't swapped for landscape.
        p.orientation = Keyword<Orientation>(w[next], {{"portrait", Orientation::Portrait}, {"landscape", Orientation::Landscape}}, "orientation");
        if (next + 1 != w.size()) Fail("usage: page PAPER [portrait|landscape]");
      }
      // The page before is finished and gets no more commands, so its spare capacity can go.
      if (!doc_.pages.empty()) doc_.pages.back().commands.shrink_to_fit();
      doc_.pages.push_back(std::move(p));
      if (pageByPage_) {
        // Commands already read hold their own shared pointers, so clearing the tables frees only
        // what no command uses. It has to happen before the state is reset, which stores the
        // default state in the table anew.
        states_.clear();
        operands_.clear();
      }
      // Each page starts with GDI's defaults, as a fresh page of a DC does not: keep it simple
      // and predictable for documents; state carries over only within a page.
      ResetState();
    } else if (cmd == "pen") {
      Count(w, 2, 6, "pen WIDTH [STYLE] [CAP] [JOIN] [#RRGGBB] | pen null");
      // Starts from the defaults, not from the current pen, so attributes left out don't carry
      // over from an earlier pen line.
      Pen p;
      if (w[1] == "null") {
        Count(w, 2, 2, "pen null");
        p.style = PenStyle::Null;
        SetState([&](DrawState& s) { s.pen = p; });
        return;
      }
      p.width = static_cast<std::int32_t>(Integer(w[1], 0, 10000, "pen width"));
      static const std::map<std::string, PenStyle> kStyles = {
          {"solid", PenStyle::Solid}, {"dash", PenStyle::Dash}, {"dot", PenStyle::Dot},
          {"dashdot", PenStyle::DashDot}, {"dashdotdot", PenStyle::DashDotDot}, {"alternate", PenStyle::Alternate}};
      for (std::size_t i = 2; i < w.size(); ++i) {
        const std::string& a = w[i];
        // An empty quoted word is no trouble here: a[0] then reads the string's terminator, and
        // the word ends up as an unknown attribute.
        if (a[0] == '#') p.colour = ParseColour(a);
        else if (kStyles.count(a)) p.style = kStyles.at(a);
        else if (a.rfind("user=", 0) == 0) {
          p.style = PenStyle::User;
          p.dashes = ParseDashes(a.substr(5));
        } else if (a == "roundcap" || a == "squarecap" || a == "flatcap")
          p.cap = Keyword<LineCap>(a, {{"roundcap", LineCap::Round}, {"squarecap", LineCap::Square}, {"flatcap", LineCap::Flat}}, "cap");
        else if (a == "roundjoin" || a == "beveljoin" || a == "miterjoin")
          p.join = Keyword<LineJoin>(a, {{"roundjoin", LineJoin::Round}, {"beveljoin", LineJoin::Bevel}, {"miterjoin", LineJoin::Miter}}, "join");
        else Fail("unknown pen attribute \"" + a + "\" (style solid|dash|dot|dashdot|dashdotdot|alternate|user=ON,OFF,..., cap roundcap|squarecap|flatcap, join roundjoin|beveljoin|miterjoin, or #RRGGBB)");
      }
      // Tested after the loop, because attributes come in any order and a later style replaces an
      // earlier one.
      if (p.style == PenStyle::Alternate && p.width > 1) Fail("the alternate style is for cosmetic pens (width 0 or 1)");
      SetState([&](DrawState& s) { s.pen = p; });
    } else if (cmd == "brush") {
      Count(w, 2, 4, "brush null | brush solid #RRGGBB | brush hatch STYLE #RRGGBB | brush image FILE.png");
      Brush b;
      // The kind fixes how many words must follow, so each case checks the exact count before it
      // reads them.
      b.kind = Keyword<BrushKind>(w[1], {{"null", BrushKind::Null}, {"solid", BrushKind::Solid}, {"hatch", BrushKind::Hatch}, {"image", BrushKind::Image}}, "brush kind");
      switch (b.kind) {
        case BrushKind::Null: Count(w, 2, 2, "brush null"); break;
        case BrushKind::Solid: Count(w, 3, 3, "brush solid #RRGGBB"); b.colour = ParseColour(w[2]); break;
        case BrushKind::Hatch:
          Count(w, 4, 4, "brush hatch horizontal|vertical|fdiagonal|bdiagonal|cross|diagcross #RRGGBB");
          b.hatch = Keyword<Hatch>(w[2], {{"horizontal", Hatch::Horizontal}, {"vertical", Hatch::Vertical}, {"fdiagonal", Hatch::FDiagonal}, {"bdiagonal", Hatch::BDiagonal}, {"cross", Hatch::Cross}, {"diagcross", Hatch::DiagCross}}, "hatch style");
          b.colour = ParseColour(w[3]);
          break;
        case BrushKind::Image: Count(w, 3, 3, "brush image FILE.png"); b.image = File(w[2]); break;
      }
      SetState([&](DrawState& s) { s.brush = b; });
    } else if (cmd == "fillmode") {
      Count(w, 2, 2, "fillmode alternate|winding");
      const FillMode mode = Keyword<FillMode>(w[1], {{"alternate", FillMode::Alternate}, {"winding", FillMode::Winding}}, "fill mode");
      SetState([&](DrawState& s) { s.fillMode = mode; });
    } else if (cmd == "font") {
      Count(w, 3, 7, "font \"FACE\" SIZE [WEIGHT] [italic] [#RRGGBB] [escapement=TENTHS]");
      Font f;
      if (w[1].empty()) Fail("font face is empty");
      f.face = w[1];
      // The length is measured in UTF-16 units, while f.face keeps the UTF-8 bytes as written.
      if (Utf8Text(f.face, "font face").size() > kMaxFaceNameChars) {
        Fail("font face is longer than " + std::to_string(kMaxFaceNameChars) + " characters");
      }
      f.size = static_cast<std::int32_t>(Integer(w[2], 1, 20000, "font size"));
      for (std::size_t i = 3; i < w.size(); ++i) {
        // A word that is none of the named forms must be the weight, so a misspelt attribute is
        // reported as a font weight that is not a number.
        const std::string& a = w[i];
        if (a == "italic") f.italic = true;
        else if (a[0] == '#') f.colour = ParseColour(a);
        else if (a.rfind("escapement=", 0) == 0) f.escapement = static_cast<std::int32_t>(Integer(a.substr(11), -3600, 3600, "escapement"));
        else f.weight = static_cast<std::int32_t>(Integer(a, 100, 900, "font weight"));
      }
      SetState([&](DrawState& s) { s.font = f; });
    } else if (cmd == "text") {
      // The text has to be in quotes, even a single word. This keeps it apart from the advances
      // keyword and the numbers.
      if (w.size() < 4 || !quoted[3]) Fail("usage: text X Y \"TEXT\" [advances A1 A2 ...]");
      c.op = Op::Text;
      c.points = {{Coord(w[1]), Coord(w[2])}};
      M().text = Utf8Text(w[3], "text");
      if (M().text.empty()) Fail("text is empty");
      if (M().text.size() > 4096) Fail("text is longer than 4096 characters");
      if (w.size() > 4) {
        if (w[4] != "advances") Fail("expected \"advances\" after the text, found \"" + w[4] + "\"");
        for (std::size_t i = 5; i < w.size(); ++i) M().advances.push_back(static_cast<std::int32_t>(Integer(w[i], -kMaxCoord, kMaxCoord, "advance")));
        // One advance is needed for each UTF-16 unit: "ab" takes two, and a character stored as a
        // surrogate pair also takes two. The keyword with no numbers after it fails here, since
        // the text isn't empty.
        if (M().advances.size() != M().text.size()) {
          Fail("text has " + std::to_string(M().text.size()) + " characters but " + std::to_string(M().advances.size()) + " advances");
        }
      }
      Add(std::move(c));
    } else if (cmd == "line") {
      Count(w, 5, 5, "line X1 Y1 X2 Y2");
      c.op = Op::LineTo;
      // Both end points go into the command, so it doesn't depend on a current position left by an
      // earlier line.
      c.points = ParsePoints(w, 1);
      Add(std::move(c));
    } else if (cmd == "polyline") {
      if (w.size() < 5) Fail("usage: polyline X1 Y1 X2 Y2 [X Y ...] (at least two points)");
      c.op = Op::Polyline;
      c.points = ParsePoints(w, 1);
      Add(std::move(c));
    } else if (cmd == "bezier") {
      c.op = Op::Beziers;
      c.points = ParsePoints(w, 1);
      // The minimum is tested first, as size() - 1 would wrap round with no points at all. Seven
      // points pass: one start and two curves of three.
      if (c.points.size() < 4 || (c.points.size() - 1) % 3 != 0) Fail("usage: bezier X0 Y0 then three points per curve (4, 7, 10 ... points)");
      Add(std::move(c));
    } else if (cmd == "beginpath") {
      Count(w, 1, 1, "beginpath");
      inPath_ = true;
      building_ = Path{};
      // The old path is dropped at once, so an empty beginpath ... endpath leaves no path, and a
      // stroke after it is refused.
      path_.reset();
    } else if (cmd == "moveto" || cmd == "lineto") {
      if (!inPath_) Fail("\"" + cmd + "\" outside a path (start one with beginpath)");
      Count(w, 3, 3, cmd == "moveto" ? "moveto X Y" : "lineto X Y");
      // Every segment but a move needs one before it, here and in bezierto and close, so a path
      // that isn't empty always starts with a move.
      if (cmd == "lineto" && building_.segments.empty()) Fail("lineto before the first moveto");
      Segment();
      building_.segments.push_back({cmd == "moveto" ? PathSegment::Move : PathSegment::Line, {{Coord(w[1]), Coord(w[2])}}});
    } else if (cmd == "bezierto") {
      if (!inPath_) Fail("\"bezierto\" outside a path (start one with beginpath)");
      Count(w, 7, 7, "bezierto X1 Y1 X2 Y2 X3 Y3");
      if (building_.segments.empty()) Fail("bezierto before the first moveto");
      auto pts = ParsePoints(w, 1);
      Segment();
      building_.segments.push_back({PathSegment::Bezier, {pts[0], pts[1], pts[2]}});
    } else if (cmd == "close") {
      if (!inPath_) Fail("\"close\" outside a path (start one with beginpath)");
      Count(w, 1, 1, "close");
      if (building_.segments.empty()) Fail("close before the first moveto");
      Segment();
      building_.segments.push_back({PathSegment::Close, {}});
    } else if (cmd == "endpath") {
      if (!inPath_) Fail("endpath without beginpath");
      Count(w, 1, 1, "endpath");
      inPath_ = false;
      // From here on the path is const and may be shared by several commands and by a clip.
      if (!building_.segments.empty()) path_ = std::make_shared<const Path>(std::move(building_));
      building_ = Path{};
    } else if (cmd == "stroke" || cmd == "fill" || cmd == "strokefill") {
      Count(w, 1, 1, cmd.c_str());
      if (!path_) Fail("\"" + cmd + "\" without a path (beginpath ... endpath)");
      c.op = cmd == "stroke" ? Op::StrokePath : cmd == "fill" ? Op::FillPath : Op::StrokeFill;
      // The path stays current after use, so a fill may follow a stroke of the same path. It lasts
      // until the next beginpath or page.
      c.path = path_;
      Add(std::move(c));
    } else if (cmd == "rectangle" || cmd == "ellipse") {
      Count(w, 5, 5, (cmd + " LEFT TOP RIGHT BOTTOM").c_str());
      c.op = cmd == "rectangle" ? Op::Rectangle : Op::Ellipse;
      c.rect = ParseRect(w, 1);
      // An ellipse carries both its rectangle and the curves made from it.
      if (c.op == Op::Ellipse) c.path = std::make_shared<const Path>(EllipsePath(c.rect));
      Add(std::move(c));
    } else if (cmd == "fillrect") {
      if (w.size() != 5 && w.size() != 7) Fail("usage: fillrect LEFT TOP RIGHT BOTTOM [rop HEX]");
      c.op = Op::FillRect;
      c.rect = ParseRect(w, 1);
      if (w.size() == 7) {
        // The optional part starts at word 5: w[5] must be "rop" and w[6] is the number.
        M().rop = Rop(w, 5);
        if (RopReadsSource(*M().rop)) Fail("raster operation " + w[6] + " reads a source; fillrect has none (use image)");
      }
      Add(std::move(c));
    } else if (cmd == "paint") {
      Count(w, 1, 1, "paint");
      c.op = Op::Paint;
      Add(std::move(c));
    } else if (cmd == "clip") {
      if (w.size() < 2) Fail("usage: clip none | clip rect L T R B [L T R B ...] | clip path");
      // Belongs to the current state, so it is read only before SetState puts another state in its
      // place.
      const Clip* now = state_->clip.get();
      if (w[1] == "none") {
        Count(w, 2, 2, "clip none");
        SetState([&](DrawState& s) { s.clip.reset(); });
      } else if (w[1] == "rect") {
        if (w.size() < 6 || (w.size() - 2) % 4 != 0) Fail("usage: clip rect L T R B [L T R B ...]");
        if ((w.size() - 2) / 4 > 4096) Fail("too many clip rectangles (at most 4096)");
        auto clip = std::make_shared<Clip>();
        for (std::size_t i = 2; i < w.size(); i += 4) clip->rects.push_back(ParseRect(w, i));
        // Rectangles and path are two independent parts of the clip: setting one keeps the other,
        // and only "clip none" removes both. The old Clip isn't changed, because earlier commands
        // may still share it.
        if (now) {
          clip->path = now->path;
          clip->pathFillMode = now->pathFillMode;
        }
        SetState([&](DrawState& s) { s.clip = std::move(clip); });
      } else if (w[1] == "path") {
        Count(w, 2, 2, "clip path");
        if (!path_) Fail("\"clip path\" without a path (beginpath ... endpath)");
        auto clip = std::make_shared<Clip>();
        if (now) clip->rects = now->rects;
        clip->path = path_;
        // The fill mode is taken as it stands now; a later fillmode line doesn't alter this clip.
        clip->pathFillMode = state_->fillMode;
        SetState([&](DrawState& s) { s.clip = std::move(clip); });
      } else {
        Fail("unknown clip \"" + w[1] + "\" (none, rect or path)");
      }
    } else if (cmd == "image") {
      if (w.size() != 4 && w.size() != 6 && w.size() != 8) Fail("usage: image FILE.png X Y | image FILE.png L T R B [rop HEX]");
      c.op = Op::Image;
      M().file = File(w[1]);
      if (w.size() == 4) {
        // Without a target size only left and top count, and stretch stays unset to say so.
        c.rect = {Coord(w[2]), Coord(w[3]), 0, 0};
      } else {
        // Right < left or bottom < top mirrors the image, as negative StretchBlt extents do.
        c.rect = {Coord(w[2]), Coord(w[3]), Coord(w[4]), Coord(w[5])};
        // Only a zero extent is refused. "image a.png 100 0 0 50" passes and is mirrored from left
        // to right.
        if (c.rect.right == c.rect.left || c.rect.bottom == c.rect.top) Fail("image rectangle has no width or no height");
        M().stretch = true;
        if (w.size() == 8) M().rop = Rop(w, 6);
      }
      Add(std::move(c));
    } else if (cmd == "jpeg") {
      Count(w, 6, 6, "jpeg FILE.jpg L T R B");
      c.op = Op::Jpeg;
      M().file = File(w[1]);
      c.rect = ParseRect(w, 2);
      Add(std::move(c));
    } else if (cmd == "escape") {
      Count(w, 2, 3, "escape NUMBER [HEXDATA]");
      c.op = Op::Escape;
      M().escape = static_cast<std::uint32_t>(Integer(w[1], 0, 0xFFFFFFFF, "escape number"));
      if (w.size() == 3) M().data = ParseHex(w[2]);
      // Unlike Add, this doesn't create a page when there is none yet.
      AddAnywhere(std::move(c));
    } else if (cmd == "queryescape") {
      Count(w, 2, 2, "queryescape NUMBER");
      c.op = Op::QueryEscape;
      M().escape = static_cast<std::uint32_t>(Integer(w[1], 0, 0xFFFF, "escape number"));
      AddAnywhere(std::move(c));
    } else {
      Fail("unknown command \"" + cmd + "\"");
    }
  }

  void Finish() {
    if (inPath_) Fail("path not ended (endpath missing)");
    // A document name or state commands alone aren't enough, but an escape in the prologue is:
    // such a document gets one default page below.
    if (doc_.pages.empty() && doc_.prologue.empty()) {
      Fail("the description has no page and no drawing command (a blank page is \"page A4\")");
    }
    if (doc_.pages.empty()) doc_.pages.emplace_back();
    doc_.pages.back().commands.shrink_to_fit();
  }

 private:
  void ResetState() {
    // Also forgets the current path, so a path can't be used on a later page.
    state_ = Shared(DrawState{});
    path_.reset();
  }

  // A state command: later commands share the new state; commands before keep theirs.
  template <typename F>
  void SetState(F change) {
    // Changes a copy, never the shared state itself, which the commands already read still point
    // to.
    DrawState next = *state_;
    change(next);
    state_ = Shared(std::move(next));
  }

  // One object for each distinct state of the document: a long document that selects the same
  // pens, brushes and fonts page after page (each page starts from the defaults) keeps one copy
  // of each instead of one for every selection. Clips compare by identity.
  static bool Same(const DrawState& a, const DrawState& b) {
    // Decides whether two states may become one object. A field added to DrawState must be added
    // here, or states that differ only in it would merge and commands would draw with the wrong
    // one.
    return a.pen.width == b.pen.width && a.pen.style == b.pen.style && a.pen.cap == b.pen.cap &&
           a.pen.join == b.pen.join && a.pen.colour == b.pen.colour && a.pen.dashes == b.pen.dashes && a.pen.dashUnit == b.pen.dashUnit &&
           a.brush.kind == b.brush.kind && a.brush.colour == b.brush.colour && a.brush.hatch == b.brush.hatch &&
           a.brush.image == b.brush.image && a.font.face == b.font.face && a.font.size == b.font.size &&
           a.font.weight == b.font.weight && a.font.italic == b.font.italic && a.font.colour == b.font.colour &&
           a.font.escapement == b.font.escapement && a.fillMode == b.fillMode && a.clip == b.clip;
  }
  static std::size_t Hash(const DrawState& s) {
    // May leave out fields, such as the pen's cap and join, because Same makes the final decision.
    // It must not use a field that Same ignores, or equal states would land in different buckets
    // and not be shared.
    std::size_t h = 0;
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(s.pen.width));
    mix(static_cast<std::size_t>(s.pen.style));
    mix(s.pen.colour);
    mix(s.pen.dashes.size());
    mix(static_cast<std::size_t>(s.brush.kind));
    mix(s.brush.colour);
    mix(std::hash<std::string>{}(s.brush.image));
    mix(std::hash<std::string>{}(s.font.face));
    mix(static_cast<std::size_t>(s.font.size));
    mix(static_cast<std::size_t>(s.font.weight));
    mix(s.font.italic);
    mix(s.font.colour);
    mix(static_cast<std::size_t>(s.font.escapement));
    mix(static_cast<std::size_t>(s.fillMode));
    // By address, to match Same. A stored state keeps its clip alive, so the address can't be
    // taken by another clip while the state is in the table.
    mix(std::hash<const Clip*>{}(s.clip.get()));
    return h;
  }
  std::shared_ptr<const DrawState> Shared(DrawState&& s) {
    // The key is the hash itself, so different states with the same hash share a bucket and are
    // told apart by Same.
    auto& bucket = states_[Hash(s)];
    for (const auto& known : bucket) {
      if (Same(*known, s)) return known;
    }
    bucket.push_back(std::make_shared<const DrawState>(std::move(s)));
    return bucket.back();
  }

  // Likewise one object for each distinct set of operands (a heading or a footer that every
  // page repeats, the same picture drawn again).
  std::shared_ptr<const Operands> Shared(std::shared_ptr<Operands>&& m) {
    // A command that never called M() has no operands, and its more stays null.
    if (!m) return nullptr;
    std::size_t h = std::hash<std::u16string>{}(m->text);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    // Only the lengths of advances and data go into the hash; the comparison below looks at their
    // full contents.
    mix(m->advances.size());
    mix(std::hash<std::string>{}(m->file));
    mix(m->escape);
    mix(m->data.size());
    auto& bucket = operands_[h];
    for (const auto& known : bucket) {
      if (known->text == m->text && known->advances == m->advances && known->file == m->file &&
          known->stretch == m->stretch && known->rop == m->rop && known->escape == m->escape && known->data == m->data)
        return known;
    }
    // Stored as const from here on; the move empties pending_, so the parser can no longer change
    // the set.
    bucket.push_back(std::move(m));
    return bucket.back();
  }

  void Segment() {
    // Must be called before each push, which keeps a path at no more than kMaxPoints segments.
    if (building_.segments.size() >= kMaxPoints) Fail("path has too many segments (at most 65536)");
  }

  static std::string File(const std::string& f) {
    // Checks only the name; the file isn't opened during parsing.
    if (f.empty()) Fail("file name is empty");
    if (f.size() > kMaxFileNameBytes) Fail("file name is longer than " + std::to_string(kMaxFileNameBytes) + " bytes");
    return f;
  }

  // "rop HEX" at w[at]: a ROP4 whose two raster operations are the same, as BitBlt and
  // StretchBlt hand them on (two different ones need a mask, which the format has not).
  static std::uint32_t Rop(const std::vector<std::string>& w, std::size_t at) {
    if (w[at] != "rop") Fail("expected \"rop\", found \"" + w[at] + "\"");
    const auto rop = static_cast<std::uint32_t>(Integer(w[at + 1], 0, 0xFFFF, "raster operation"));
    // 0xCCCC passes, while 0xCC is refused: its high byte is 0 and its low byte 0xCC.
    if ((rop >> 8) != (rop & 0xFF)) Fail("raster operation " + w[at + 1] + " must have two equal bytes (such as 0xCCCC)");
    return rop;
  }
  // In a raster operation's truth table, bits 2, 3, 6 and 7 are the results with the source set,
  // and bits 0, 1, 4 and 5 those with it clear. Shifting by two lines them up; if they are equal,
  // the source has no effect. 0xCC gives 0x33 against 0x00 and reads the source; 0xF0 gives 0x30
  // on both sides and does not.
  static bool RopReadsSource(std::uint32_t rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }

  Operands& M() {
    // Created on first use, so that commands without such operands cost no allocation.
    if (!pending_) pending_ = std::make_shared<Operands>();
    return *pending_;
  }

  void Add(Command c) {
    // A description may draw without a page line and then gets a default page. The state isn't
    // reset here, so a pen chosen before that first drawing command applies to it.
    if (doc_.pages.empty()) doc_.pages.emplace_back();
    c.more = Shared(std::move(pending_));
    doc_.pages.back().commands.push_back(std::move(c));
  }

  // Escapes before the first page go to the document's start, as an application's ExtEscape
  // between CreateDC and StartPage would.
  void AddAnywhere(Command c) {
    if (!doc_.pages.empty()) return Add(std::move(c));
    c.more = Shared(std::move(pending_));
    doc_.prologue.push_back(std::move(c));
  }

  Document& doc_;
  bool pageByPage_;
  std::unordered_map<std::size_t, std::vector<std::shared_ptr<const DrawState>>> states_;  // by Hash
  std::unordered_map<std::size_t, std::vector<std::shared_ptr<const Operands>>> operands_;  // by hash
  // Must stay below states_: members are initialised in declaration order, and this initialiser
  // already stores the default state in that table.
  std::shared_ptr<const DrawState> state_ = Shared(DrawState{});
  Path building_;                     // between beginpath and endpath
  std::shared_ptr<const Path> path_;  // the current path, shared by the commands that use it
  bool inPath_ = false;
  std::shared_ptr<Operands> pending_;  // the operands of the line being read
};

[[noreturn]] void LineTooLong() {
  Fail("line is longer than " + std::to_string(kMaxLineBytes >> 20) + " MiB");
}

// The lines of a description, from a text or read a piece at a time from a stream.
class Lines {
 public:
  // The text isn't copied and must outlive this object, as must the stream in the other
  // constructor.
  explicit Lines(std::string_view text) : text_(text) {}
  explicit Lines(std::istream& in) : in_(&in) {}

  // The next line (false at the end); Failure for a line too long or a stream that fails.
  bool Next(std::string_view& line) { return in_ != nullptr ? FromStream(line) : FromText(line); }

 private:
  bool FromText(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    if (end - pos_ > kMaxLineBytes) LineTooLong();
    line = text_.substr(pos_, end - pos_);
    // Steps over the newline. A last line without one is still returned, and a final newline
    // doesn't produce an extra empty line.
    pos_ = end + 1;
    return true;
  }

  bool FromStream(std::string_view& line) {
    constexpr std::size_t kChunk = 64 * 1024;
    while (true) {
      // Starts at scanned_ and not at start_, so a long line that arrives in many pieces isn't
      // searched again from its beginning each time.
      const std::size_t nl = buf_.find('\n', scanned_);
      if (nl != std::string::npos) {
        if (nl - start_ > kMaxLineBytes) LineTooLong();
        line = std::string_view(buf_).substr(start_, nl - start_);
        start_ = scanned_ = nl + 1;
        return true;
      }
      // Tested before more is read, so a stream without newlines can't grow the buffer much beyond
      // the limit plus one piece.
      if (buf_.size() - start_ > kMaxLineBytes) LineTooLong();
      if (end_) {
        if (start_ >= buf_.size()) return false;
        // The rest after the last newline is a line of its own; moving start_ to the end makes the
        // next call return false.
        line = std::string_view(buf_).substr(start_);
        start_ = scanned_ = buf_.size();
        return true;
      }
      // Drops the lines already handed out. What remains is the start of an unfinished line known
      // to hold no newline, so scanned_ moves to its end.
      buf_.erase(0, start_);
      start_ = 0;
      scanned_ = buf_.size();
      const std::size_t had = buf_.size();
      buf_.resize(had + kChunk);
      in_->read(buf_.data() + had, static_cast<std::streamsize>(kChunk));
      // Cuts the buffer back to what arrived, since a read near the end of the stream brings less
      // than a full piece.
      buf_.resize(had + static_cast<std::size_t>(in_->gcount()));
      if (in_->bad()) Fail("the description cannot be read");
      // A short read sets the stream's state. The bytes it brought are still searched for lines
      // before the end is reported.
      if (!*in_) end_ = true;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::istream* in_ = nullptr;
  std::string buf_;
  std::size_t start_ = 0;    // where the next line starts in buf_
  std::size_t scanned_ = 0;  // buf_ before this holds no newline after start_
  bool end_ = false;
};

// Reads one line into the parser; false at the end of the lines.
bool ReadLine(Lines& lines, Parser& parser, int& lineNo) {
  std::string_view line;
  // Counted before reading, so an error in fetching the line already has its number. An error from
  // Finish gets the number after the last line.
  ++lineNo;
  if (!lines.Next(line)) return false;
  if (line.find('\0') != std::string_view::npos) Fail("line holds a NUL byte");
  std::vector<bool> quoted;
  auto words = Words(line, quoted);
  // Blank lines and comments count as read. A quoted word that starts with # is no comment and
  // fails on the next line.
  if (words.empty() || (!quoted[0] && words[0][0] == '#')) return true;
  if (quoted[0]) Fail("a line starts with a command, not quoted text");
  parser.Line(words, quoted, lineNo);
  return true;
}

// Runs step(), turning what it throws into error at the line it had reached; false when it threw.
template <typename Step>
bool Catching(const int& lineNo, ParseError& error, Step step) {
  // lineNo is a reference because step() advances it; the value is read only when something has
  // been thrown. Exceptions other than these two pass through to the caller.
  try {
    step();
    return true;
  } catch (const Failure& f) {
    error = {lineNo, f.what};
  } catch (const std::bad_alloc&) {
    error = {lineNo, "out of memory"};
  }
  return false;
}

bool Parse(Lines& lines, Document& doc, ParseError& error) {
  // Earlier contents are discarded. After a failure doc holds whatever was read before the bad
  // line, so use it only when the result is true.
  doc = Document{};
  Parser parser(doc);
  int lineNo = 0;
  return Catching(lineNo, error, [&] {
    while (ReadLine(lines, parser, lineNo)) {
    }
    parser.Finish();
  });
}

}  // namespace

Path RectanglePath(const Rect& r) {
  Path p;
  // Runs from the top left corner to the right and round, and Close draws the left side. r isn't
  // checked here.
  p.segments = {{PathSegment::Move, {{r.left, r.top}}},
                {PathSegment::Line, {{r.right, r.top}}},
                {PathSegment::Line, {{r.right, r.bottom}}},
                {PathSegment::Line, {{r.left, r.bottom}}},
                {PathSegment::Close, {}}};
  return p;
}

bool ParseDocument(std::string_view text, Document& doc, ParseError& error) {
  Lines lines(text);
  return Parse(lines, doc, error);
}

bool ParseDocument(std::istream& in, Document& doc, ParseError& error) {
  Lines lines(in);
  return Parse(lines, doc, error);
}

// The pages read and not yet handed on are the parser's document's: all but the last are
// whole, and the last is whole once the lines end.
struct DocumentReader::State {
  template <typename Source>
  explicit State(Source& source) : lines(source), parser(doc, true) {}
  // The order of these members matters: parser keeps a reference to doc, so doc is built before it
  // and destroyed after it.
  Lines lines;
  Document doc;
  Parser parser;
  int lineNo = 0;
  bool ended = false;   // the lines are read and the parser finished
  bool failed = false;  // an error was said: nothing more is read
  // Reads lines while more() and the lines last; false on an error.
  template <typename More>
  bool ReadWhile(More more, ParseError& error) {
    if (failed) return false;
    failed = !Catching(lineNo, error, [&] {
      // The condition is tested between single lines, so reading stops right after the line that
      // fulfils it and the rest stays unread.
      while (!ended && more()) {
        if (!ReadLine(lines, parser, lineNo)) {
          // Set before Finish, which may add the default page or throw, so that Finish runs only
          // once.
          ended = true;
          parser.Finish();
        }
      }
    });
    return !failed;
  }
};

DocumentReader::DocumentReader(std::string_view text) : state_(std::make_unique<State>(text)) {}
DocumentReader::DocumentReader(std::istream& in) : state_(std::make_unique<State>(in)) {}
DocumentReader::~DocumentReader() = default;

bool DocumentReader::Start(ParseError& error) {
  // Reads up to the first page or the first drawing command. Name and prologue are then final: a
  // document line is refused after that, and escapes go to the page.
  return state_->ReadWhile([&] { return state_->doc.pages.empty(); }, error);
}

const std::u16string& DocumentReader::Name() const { return state_->doc.name; }
const std::vector<Command>& DocumentReader::Prologue() const { return state_->doc.prologue; }

bool DocumentReader::Next(Page& page, ParseError& error) {
  // Cleared first, so that when no page is left the result is false with a blank error, while the
  // call that meets a bad line returns false with its number and message.
  error = ParseError{};
  State& s = *state_;
  // The front page is whole once a second one exists or the lines have ended. With pages A and B,
  // the first call reads up to B's page line and hands out A; the second reads to the end and
  // hands out B; the third finds no page.
  if (!s.ReadWhile([&] { return s.doc.pages.size() < 2; }, error)) return false;
  if (s.doc.pages.empty()) return false;
  page = std::move(s.doc.pages.front());
  // The page still being read moves to the front. The parser reaches it through pages.back() on
  // each command, so it goes on filling the right one.
  s.doc.pages.erase(s.doc.pages.begin());
  return true;
}

}  // namespace qv::host
