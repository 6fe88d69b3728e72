/*
 * Turns the tokens of a PCL5 job into RGB page bitmaps. RenderPcl5 reads the whole stream, then
 * Run sends each token to the PCL, text or HP-GL/2 part, which all work on one shared state of
 * cursor, paper, palette, pattern and logical operation. Every mark, whatever draws it, ends in
 * Put. A page's bitmap is made at its first use, and from then on its size, unit and orientation
 * are fixed until EndPage hands it over. The first error stops the run, while features that are
 * not drawn leave a note and the job goes on.
 */
#include "Pcl5PageRender.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "Pcl5Reader.h"
#include "RasterDecode.h"

namespace pcl {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The longest side of a page in pixels. EnsurePage tests both sides against it before it
// multiplies them, so the product stays at or below 4e8 when it is turned into an integer.
constexpr uint32_t kMaxSide = 20000;
// Values past this are no sane coordinate: they are held here so that products stay finite.
constexpr double kMaxValue = 1e7;
// A printer's top margin and line spacing until a job sets them: half an inch, six lines an inch.
constexpr double kDefaultTopMargin = 0.5;
constexpr double kDefaultVmi = 1.0 / 6;

// NaN and infinity become 0, anything else is held within 1e7 either way. That range fits an int,
// so the callers' casts of a sane value are defined: a parameter of 1e12 arrives as 10000000.
double Sane(double v) { return std::isfinite(v) ? std::clamp(v, -kMaxValue, kMaxValue) : 0.0; }

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  // Exact white stands for "no ink": Put lets such a pixel of a transparent source or pattern
  // leave the page as it is. A colour of 254, 255, 255 is ink.
  bool White() const { return r == 255 && g == 255 && b == 255; }
};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

struct Point {
  double x = 0, y = 0;
};

// Paper sizes of ESC&l#A in millimetres, and whether the logical page offsets are the metric
// ones (PCL5 reference, logical page tables).
struct Paper {
  int code;
  // The sides of a table entry are those of the upright sheet, the shorter one first. PaperMm
  // swaps them for landscape, and CurrentPaper compares w with the shorter side of a canvas, so a
  // new entry must keep that order.
  double w, h;
  bool metric;
};
// The second entry is also what PaperMm falls back on when no entry fits, by its place in the
// table and not by its code, so entries must not be put in before it.
constexpr Paper kPapers[] = {{1, 184.15, 266.7, false}, {2, 215.9, 279.4, false}, {3, 215.9, 355.6, false},
                             {6, 279.4, 431.8, false},  {25, 148, 210, true},     {26, 210, 297, true},
                             {27, 297, 420, true},      {45, 182, 257, true},     {46, 257, 364, true},
                             {80, 98.425, 190.5, false}, {81, 104.775, 241.3, false}, {90, 110, 220, true},
                             {91, 162, 229, true},      {100, 176, 250, true}};
constexpr int kPclCustomSize = 101;

// Paper sizes of the maker's command "SPSZ" (its size codes); 19 is the custom size that
// "SCSZ" gives.
constexpr int kCustomSizeCode = 19;
constexpr Paper kBraxolPapers[] = {{1, 98.425, 190.5, false}, {2, 104.775, 241.3, false}, {3, 110, 220, true},
                                   {4, 162, 229, true},       {5, 184.15, 266.7, false},  {6, 215.9, 279.4, false},
                                   {7, 215.9, 355.6, false},  {8, 210, 297, true},        {9, 182, 257, true},
                                   {10, 297, 420, true},      {11, 257, 364, true},       {12, 279.4, 431.8, false},
                                   {13, 148, 210, true},      {16, 98.425, 225.425, false}, {30, 229, 324, true},
                                   {31, 100, 148, true},      {50, 139.7, 215.9, false},  {51, 215.9, 330.2, false}};

// A user pattern: 1 bit (1 = foreground) or palette indices, with the resolution it was made at.
struct UserPattern {
  // Both are at least 1 and at most 2048 for a stored pattern. The dots lie row by row, width *
  // height of them, in pixels for a colour pattern and in ink for a 1-bit one; the other vector
  // stays empty.
  uint32_t width = 0, height = 0;
  bool colour = false;
  std::vector<Rgb> pixels;  // colour patterns resolved against the palette when defined
  std::vector<uint8_t> ink; // 1-bit patterns
  uint32_t dpi = 300;
};

// How a figure is coloured: the current pattern's kind, the colour and the pattern's id.
struct Fill {
  int kind = 0;  // 0 solid colour, 1 white, 2 shading (value %), 3 cross-hatch (value 1-6), 4 user pattern
  Rgb colour = kBlack;
  int value = 0;
};

// A bitmap character's dots as its data holds them: class 1 rows uncompressed, (width + 7) / 8
// bytes each; class 2 rows of runs, each encoded row a repeat count and the alternating white
// and black runs across the row, with where each begins. Kept so, a character costs what its
// data does whatever size its header claims; rows are decoded as they are drawn.
struct Glyph {
  // The cell's upper left corner from the cursor, in dots: left counts to the right and top counts
  // upwards, so a letter standing 30 dots above the baseline has a top of 30. Both may be
  // negative.
  int left = 0, top = 0;
  uint32_t width = 0, height = 0;
  double advance = 0;  // in dots of the font's resolution
  uint8_t compression = 1;
  std::vector<uint8_t> data;
  struct Row {
    uint32_t first;  // the first dot row the encoded row makes
    size_t at;       // where its runs begin in data (after the repeat count)
  };
  // Sorted by first, beginning at 0, with each dot row below height covered by exactly one entry.
  // DrawGlyph finds a row by binary search and depends on this order.
  std::vector<Row> rows;  // class 2
};

// Where the reading of a class 2 character stands while its continuations come.
struct RunRows {
  // Counted from the start of the pending data, character header included. The offsets in rows are
  // counted the same way until BuildGlyph moves them to the start of the glyph's own data.
  size_t at = 0;         // the next byte of the character's data to read
  uint32_t covered = 0;  // dot rows the complete encoded rows make
  bool inRow = false;    // within an encoded row: its runs so far cover x dots
  uint32_t x = 0;
  std::vector<Glyph::Row> rows;
};

// A bitmap font uses glyphs and the pending fields; a TrueType font uses glyphIds, outlines and
// unitsPerEm. A new header under the same id replaces the whole entry, and the characters of the
// old one go with it.
struct SoftFont {
  bool bitmap = false;
  uint32_t dpi = 300;
  uint32_t unitsPerEm = 2048;  // TrueType fonts: the descriptor's scale factor
  std::map<uint32_t, Glyph> glyphs;
  // TrueType fonts: the glyph id of each character code, and the glyph data of each glyph id.
  std::map<uint32_t, uint32_t> glyphIds;
  std::map<uint32_t, std::vector<uint8_t>> outlines;
  // Empty once the character is whole or has been given up, which is how a stray continuation is
  // told from an awaited one.
  std::vector<uint8_t> pending;  // a character whose continuation may follow
  uint32_t pendingCode = 0;
  RunRows pendingRuns;
};

// A directed segment in device pixels. The direction matters: it gives the sign with which
// FillEdges counts a crossing under the nonzero rule.
struct Edge {
  double x0, y0, x1, y1;
};

// The interpreter of one job. It keeps references to the sink in the options and to the result, so
// both must outlive it; the canvas list is copied.
class Renderer {
 public:
  Renderer(const Pcl5RenderOptions& options, Pcl5RenderResult& out)
      : m_maxPixels(options.maxPixels),
        m_canvas(options.canvas),
        m_renderDpi(options.dpi),
        m_sink(options.sink),
        m_out(out) {
    // Run in the body, when all members are initialised: the default picture frame that it works
    // out needs the canvas list, the resolution and the count of finished pages.
    ResetState();
  }

  void Run(const std::vector<Pcl5Token>& tokens) {
    for (const Pcl5Token& t : tokens) {
      // Tested before each token, so that after an error or a page the sink refused nothing more
      // of the job is interpreted.
      if (!m_out.error.empty() || m_stopped) return;
      switch (t.kind) {
        case Pcl5Token::Command: Command(t); break;
        case Pcl5Token::Text: Text(t); break;
        // A form feed prints the sheet even when nothing was drawn on it, so two in a row give a
        // blank page; a reset passes false and gives none.
        case Pcl5Token::FormFeed: EndPage(true); break;
        case Pcl5Token::Hpgl: Hpgl(t); break;
      }
    }
    // A job may end without a form feed. A last page that has marks is still handed over, an
    // untouched one is not.
    if (m_marked) EndPage(true);
  }

 private:
  // ---- page ----

  void ResetState() {
    m_unit = 300;
    m_paper = 2;
    m_named = false;
    m_custom = false;
    m_landscape = false;
    m_orientation = 0;
    m_regU = m_regZ = 0;
    m_cursorX = m_cursorY = 0;
    m_patternRefX = m_patternRefY = 0;
    m_topMargin = kDefaultTopMargin;
    m_vmi = kDefaultVmi;
    m_palette.assign(2, kWhite);
    m_palette[1] = kBlack;
    m_foreground = kBlack;
    m_colourImages = false;
    m_encoding = 0;
    m_bitsPerIndex = 1;
    m_patternKind = 0;
    m_patternId = 0;
    m_rop = 252;
    m_sourceOpaque = false;
    m_patternOpaque = false;
    m_rectW = m_rectH = 0;
    // Negative means not set: FrameW and FrameH then follow the logical page and the paper, and
    // FrameTop follows the top margin, also when these change later.
    m_frameW = m_frameH = -1;
    m_frameX = 0;
    m_frameY = -1;
    m_fontId = 0;
    m_selected = -1;
    m_inBraxol = false;
    m_compression = 0;
    m_rasterWidth = m_rasterHeight = 0;
    m_destW = m_destH = 0;
    m_parsing = 0;
    // Last, because the plotter's default P1 and P2 come from the unit, paper, orientation and
    // frame set above.
    HpglDefaults();
  }

  // The canvas of the page being drawn, 0 x 0 without one.
  std::pair<uint32_t, uint32_t> Canvas() const {
    if (m_canvas.empty()) return {0, 0};
    // Pages past the end of the list take its last entry: with two entries, the pages 0, 1 and 2
    // get the entries 0, 1 and 1.
    return m_canvas[std::min(m_pagesDone, m_canvas.size() - 1)];
  }
  // The paper in force, or the end of kPapers when m_paper is not in the table, which callers must
  // test before they read it. With a canvas the nearest table paper is chosen whichever way the
  // canvas lies: 1240 x 1754 pixels at 150 dpi are 210 x 297 mm, so code 26. Its metric flag then
  // sets the margins, while the size itself still comes from the canvas.
  const Paper* CurrentPaper() const {
    const auto [cw, ch] = Canvas();
    if (cw == 0) {
      if (m_named) return &m_namedPaper;
      return std::find_if(std::begin(kPapers), std::end(kPapers), [&](const Paper& q) { return q.code == m_paper; });
    }
    const double w = std::min(cw, ch) * 25.4 / Dpi(), h = std::max(cw, ch) * 25.4 / Dpi();
    return std::min_element(std::begin(kPapers), std::end(kPapers), [&](const Paper& a, const Paper& b) {
      return std::hypot(a.w - w, a.h - h) < std::hypot(b.w - w, b.h - h);
    });
  }
  // The sheet's width or height as it is printed. A canvas already lies that way and is taken as
  // it is; a table or named paper stands upright and is turned for landscape.
  double PaperMm(bool width) const {
    const auto [cw, ch] = Canvas();
    if (cw != 0) return (width ? cw : ch) * 25.4 / Dpi();
    const Paper* p = CurrentPaper();
    const Paper letter = kPapers[1];
    const Paper& use = p != std::end(kPapers) ? *p : letter;
    const double w = m_landscape ? use.h : use.w, h = m_landscape ? use.w : use.h;
    return width ? w : h;
  }
  bool Metric() const {
    const Paper* p = CurrentPaper();
    return p != std::end(kPapers) && p->metric;
  }
  // The logical page starts this far right of the sheet's edge (PCL5 reference: 75 or 71 dots
  // in portrait, 60 or 59 in landscape, at 300 dots an inch).
  double LogicalLeft() const {
    // The counts are dots at 300 an inch, brought to the current unit: 75 in portrait become 150
    // when the unit is 600.
    return (m_landscape ? (Metric() ? 59 : 60) : (Metric() ? 71 : 75)) * m_unit / 300.0;
  }
  // The margin is taken off on both sides: Letter in portrait at a unit of 300 is 2550 - 2 * 75 =
  // 2400 units wide.
  double LogicalWidth() const { return PaperMm(true) * m_unit / 25.4 - 2 * LogicalLeft(); }
  // Cursor positions are from the logical page's left edge and from the top margin: the sheet
  // position in PCL units.
  double SheetX(double cursorX) const { return LogicalLeft() + RegisteredX() + cursorX; }
  // The margin is kept in inches and converted at each use, so a change of the unit of measure
  // leaves it at the same place on the sheet.
  double TopMargin() const { return m_topMargin * m_unit; }
  double SheetY(double cursorY) const { return TopMargin() + RegisteredY() + cursorY; }
  // The offset registration (ESC&l#U, ESC&l#Z: decipoints across and down the physical sheet
  // as it lies upright) moves the logical page; here across and down the page as it is printed,
  // in PCL units.
  double RegisteredX() const {
    // Decipoints are 720 to the inch. In orientation 1 a shift of 720 across the upright sheet
    // (ESC&l720U) gives nothing here and 300 units in RegisteredY at a unit of 300: what is across
    // on the upright sheet is down on the turned page. The two functions must be changed together.
    const double u = m_regU * m_unit / 720.0, z = m_regZ * m_unit / 720.0;
    switch (m_orientation) {
      case 1: return -z;
      case 2: return -u;
      case 3: return z;
      default: return u;
    }
  }
  double RegisteredY() const {
    const double u = m_regU * m_unit / 720.0, z = m_regZ * m_unit / 720.0;
    switch (m_orientation) {
      case 1: return u;
      case 2: return -z;
      case 3: return -u;
      default: return z;
    }
  }
  // The picture frame's top: its anchor, by default the top margin.
  double FrameTop() const { return m_frameY >= 0 ? m_frameY : TopMargin(); }

  // Makes the white bitmap if there is none yet; a width of 0 means no page is open. From here on
  // the commands for unit, paper, orientation and registration are ignored until the page ends,
  // since the bitmap's size came from them. Whatever draws must call this first and give up when
  // it returns false.
  bool EnsurePage() {
    if (m_page.width != 0) return true;
    const auto [cw, ch] = Canvas();
    const double w = cw != 0 ? cw : std::round(PaperMm(true) * Dpi() / 25.4);
    const double h = cw != 0 ? ch : std::round(PaperMm(false) * Dpi() / 25.4);
    // The sides are tested before the product, which is therefore small enough for the cast. A
    // refused page is an error, so Run ends at the next token.
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || static_cast<uint64_t>(w * h) > m_maxPixels) {
      Fail("page of " + std::to_string(static_cast<long long>(w)) + " x " + std::to_string(static_cast<long long>(h)) +
           " pixels refused");
      return false;
    }
    m_page.width = static_cast<uint32_t>(w);
    m_page.height = static_cast<uint32_t>(h);
    // Three bytes a pixel, rows from the top without padding, which is the layout Put computes its
    // addresses from.
    m_page.rgb.assign(static_cast<size_t>(m_page.width) * m_page.height * 3, 255);
    return true;
  }

  // With always false the page is dropped from the output unless Put has changed a pixel. So the
  // reset that opens a job does not print an empty sheet.
  void EndPage(bool always) {
    if (!always && !m_marked) return;
    // A blank page has no bitmap yet, since nothing was drawn; it gets one here so that the
    // receiver sees a white sheet of the right size.
    if (!EnsurePage()) return;
    if (m_sink) {
      // A sink that returns false has had enough: Run sees the flag before the next token. Without
      // a sink the pages are collected in the result.
      m_stopped = !m_sink(m_page);
    } else {
      m_out.pages.push_back(std::move(m_page));
    }
    ++m_pagesDone;
    m_out.logicalLeft.push_back((LogicalLeft() + RegisteredX()) * Scale());
    // The width is 0 again, so the next mark opens a new bitmap and the commands that set the page
    // up are heard until then.
    m_page = XlPage{};
    m_marked = false;
    // The next page starts at the top margin, while the horizontal position is carried over.
    m_cursorY = 0;
  }

  void Fail(const std::string& what) {
    // The first error is kept, as later ones may follow from it. It returns nothing, so that a
    // handler can leave with "return Fail(...)".
    if (m_out.error.empty()) m_out.error = what;
  }
  void Note(const std::string& what) {
    // The set holds the texts already given, so a job that repeats a feature a thousand times gets
    // one note for it.
    if (m_noted.insert(what).second) m_out.notes.push_back(what);
  }

  // ---- painting ----

  static uint8_t Rop3(uint8_t rop, uint8_t d, uint8_t s, uint8_t p) {
    // Bit i of the operation is the result for the case i = 4 * pattern + 2 * source +
    // destination, taken for each bit of a colour byte. White is all ones: under 252 (source or
    // pattern) a black source gives the pattern's colour and a white one stays white. Under 184 a
    // black source also gives the pattern, but a white one keeps the page. The four listed here
    // are short cuts for the loop below, with the same results.
    switch (rop) {
      case 204: return s;
      case 240: return p;
      case 252: return static_cast<uint8_t>(s | p);
      case 184: return static_cast<uint8_t>(((d ^ p) & s) ^ p);
      default: break;
    }
    uint8_t out = 0;
    // The other operations are built from their truth table: each set bit adds the places where
    // pattern, source and destination have just that combination.
    for (int i = 0; i < 8; ++i) {
      if ((rop & (1 << i)) == 0) continue;
      const uint8_t pp = (i & 4) ? p : static_cast<uint8_t>(~p);
      const uint8_t ss = (i & 2) ? s : static_cast<uint8_t>(~s);
      const uint8_t dd = (i & 1) ? d : static_cast<uint8_t>(~d);
      out |= static_cast<uint8_t>(pp & ss & dd);
    }
    return out;
  }

  // The colour of the pattern at a device pixel. White stands for the places the pattern leaves
  // open; Put decides whether these cover the page or not.
  Rgb PatternAt(const Fill& f, int64_t x, int64_t y) const {
    switch (f.kind) {
      case 0: return f.colour;
      case 1: return kWhite;
      case 2: {
        // An 8 x 8 ordered dither of the shading level.
        static constexpr uint8_t kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
                                                 {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                                                 {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                                                 {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
        // The share of the 64 thresholds that print: 50 % gives level 32 and half the pixels, 100
        // % gives 64 and all of them, 1 % is cut down to 0 and prints white.
        const int level = std::clamp(f.value, 0, 100) * 64 / 100;
        return kBayer[static_cast<size_t>(y & 7)][static_cast<size_t>(x & 7)] < level ? f.colour : kWhite;
      }
      case 3: {
        const int64_t cell = std::max<int64_t>(1, static_cast<int64_t>(16 * Dpi() / 300));
        const int64_t line = std::max<int64_t>(1, static_cast<int64_t>(2 * Dpi() / 300));
        const int64_t a = ((x % cell) + cell) % cell, b = ((y % cell) + cell) % cell;
        // The remainder of a negative number is negative in C++, and x - y is negative above the
        // diagonal. Adding the cell once more folds it back: x = 2, y = 5 in a cell of 16 gives
        // 13, not -3, so the lines go on unbroken.
        const int64_t d1 = (((x + y) % cell) + cell) % cell, d2 = (((x - y) % cell) + cell) % cell;
        bool on = false;
        switch (f.value) {
          case 1: on = b < line; break;
          case 2: on = a < line; break;
          case 3: on = d2 < line; break;
          case 4: on = d1 < line; break;
          case 5: on = a < line || b < line; break;
          default: on = d1 < line || d2 < line; break;
        }
        return on ? f.colour : kWhite;
      }
      case 4: {
        const auto it = m_patterns.find(f.value);
        if (it == m_patterns.end() || it->second.width == 0 || it->second.height == 0) return f.colour;
        const UserPattern& p = it->second;
        // Tiling starts at the pattern reference point, so the same pattern meets without a seam
        // in neighbouring figures as long as that point stays.
        x -= std::llround(m_patternRefX * Scale()), y -= std::llround(m_patternRefY * Scale());
        // Pattern dots to a device pixel: a 300 dpi pattern on a 600 dpi page gives 0.5, so each
        // dot covers two pixels each way.
        const double k = std::max<uint32_t>(p.dpi, 1) / Dpi();
        // Rounded down and not towards zero, or the dots on both sides of the reference point
        // would fall together into one of double width.
        const int64_t sx = static_cast<int64_t>(std::floor(x * k)), sy = static_cast<int64_t>(std::floor(y * k));
        // Left of the reference point sx is negative; -1 in a pattern 8 dots wide becomes 7, its
        // last column.
        const uint32_t px = static_cast<uint32_t>((sx % p.width + p.width) % p.width);
        const uint32_t py = static_cast<uint32_t>((sy % p.height + p.height) % p.height);
        if (p.colour) return p.pixels[static_cast<size_t>(py) * p.width + px];
        return p.ink[static_cast<size_t>(py) * p.width + px] ? f.colour : kWhite;
      }
      default: return f.colour;
    }
  }

  // One pixel through the logical operation: source s, pattern of `fill`.
  void Put(int64_t x, int64_t y, Rgb s, const Fill& fill, uint8_t rop, bool sourceOpaque, bool patternOpaque) {
    // Figures may reach past the sheet, and this test is what keeps the write below inside the
    // bitmap. While no page is open the size is 0 and nothing gets through.
    if (x < 0 || y < 0 || x >= m_page.width || y >= m_page.height) return;
    // Left, top, right and bottom in device pixels, all four still inside the window; an empty
    // vector means no window.
    if (!m_clip.empty() && (x < m_clip[0] || y < m_clip[1] || x > m_clip[2] || y > m_clip[3])) return;
    if (!sourceOpaque && s.White()) return;
    // A fill with a user pattern that was never defined prints nothing.
    if (fill.kind == 4 && m_patterns.find(fill.value) == m_patterns.end()) return;
    const Rgb p = PatternAt(fill, x, y);
    // With a transparent pattern its open places leave the page alone where the source has ink. So
    // a 50 % shading touches half the pixels and what lies below shows through the rest. Where the
    // source itself is white and opaque, the operation still runs.
    if (!patternOpaque && p.White() && !s.White()) return;
    uint8_t* d = &m_page.rgb[(static_cast<size_t>(y) * m_page.width + static_cast<size_t>(x)) * 3];
    d[0] = Rop3(rop, d[0], s.r, p.r);
    d[1] = Rop3(rop, d[1], s.g, p.g);
    d[2] = Rop3(rop, d[2], s.b, p.b);
    // Set when a pixel gets this far, so a page whose figures all lay off the sheet, or were
    // transparent, still counts as unmarked.
    m_marked = true;
  }

  // The id is read when something is drawn, not when the kind is chosen, so ESC*c#G takes effect
  // for either order of the two commands. An unknown kind paints solid.
  Fill CurrentPattern() const {
    Fill f;
    f.colour = m_foreground;
    switch (m_patternKind) {
      case 0: f.kind = 0; break;
      case 1: f.kind = 1; break;
      case 2: f.kind = 2, f.value = m_patternId; break;
      case 3: f.kind = 3, f.value = m_patternId; break;
      case 4: f.kind = 4, f.value = m_patternId; break;
      default: f.kind = 0; break;
    }
    return f;
  }

  // Spans of a set of closed polygons, filled by the rule (nonzero or even-odd).
  void FillEdges(const std::vector<Edge>& edges, bool nonzero, const Fill& fill, uint8_t rop, bool patternOpaque) {
    // Goes down the rows of the figure's bounds, cut to the page, and collects where the edges
    // cross each row's centre line; the pixels between two crossings are painted when the rule
    // calls them inside. No pixel is painted twice in one call, which matters under an operation
    // that inverts the page.
    if (edges.empty() || !EnsurePage()) return;
    double top = 1e18, bottom = -1e18;
    for (const Edge& e : edges) top = std::min({top, e.y0, e.y1}), bottom = std::max({bottom, e.y0, e.y1});
    const int64_t y0 = std::max<int64_t>(0, static_cast<int64_t>(std::floor(top)));
    const int64_t y1 = std::min<int64_t>(m_page.height - 1, static_cast<int64_t>(std::ceil(bottom)));
    std::vector<std::pair<double, int>> xs;
    for (int64_t y = y0; y <= y1; ++y) {
      const double cy = y + 0.5;
      xs.clear();
      for (const Edge& e : edges) {
        // One end counts and the other does not, so a corner shared by two edges that go on in the
        // same direction gives one crossing, not two. A horizontal edge passes neither test, which
        // also keeps the division below from meeting zero.
        if ((e.y0 <= cy && e.y1 > cy) || (e.y1 <= cy && e.y0 > cy)) {
          const double t = (cy - e.y0) / (e.y1 - e.y0);
          xs.emplace_back(e.x0 + t * (e.x1 - e.x0), e.y1 > e.y0 ? 1 : -1);
        }
      }
      if (xs.empty()) continue;
      std::sort(xs.begin(), xs.end());
      int winding = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        // For two squares one inside the other and drawn the same way round, the count inside the
        // inner one is 2: the nonzero rule fills it, the even-odd rule leaves a hole.
        winding += nonzero ? xs[i].second : 1;
        const bool inside = nonzero ? winding != 0 : (winding & 1) != 0;
        if (!inside) continue;
        // A pixel belongs to the span when its centre does: from 2.0 to 5.0 gives ceil(1.5) = 2 up
        // to ceil(4.5) - 1 = 4. Two figures with a common edge therefore neither overlap nor leave
        // a gap.
        const int64_t a = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(xs[i].first - 0.5)));
        const int64_t b = std::min<int64_t>(m_page.width - 1, static_cast<int64_t>(std::ceil(xs[i + 1].first - 0.5)) - 1);
        for (int64_t x = a; x <= b; ++x) Put(x, y, kBlack, fill, rop, true, patternOpaque);
      }
    }
  }

  static void AddPolygon(std::vector<Edge>& edges, const std::vector<Point>& pts) {
    // Closes the figure itself, so callers need not repeat the first point. One that is repeated
    // adds an edge of no length, which no row crosses.
    for (size_t i = 0; i + 1 < pts.size(); ++i) edges.push_back({pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y});
    if (pts.size() > 2) edges.push_back({pts.back().x, pts.back().y, pts.front().x, pts.front().y});
  }

  static void AddCircle(std::vector<Edge>& edges, Point c, double r) {
    std::vector<Point> pts;
    // Two sides for each pixel of radius, from 8 to 180 of them: a radius of 10 pixels gives 20.
    const int n = static_cast<int>(std::clamp(r * 2, 8.0, 180.0));
    for (int i = 0; i < n; ++i) pts.push_back({c.x + r * std::cos(2 * kPi * i / n), c.y + r * std::sin(2 * kPi * i / n)});
    AddPolygon(edges, pts);
  }

  // A polyline widened by `width` pixels with round joins.
  static void AddStroke(std::vector<Edge>& edges, const std::vector<Point>& pts, double width) {
    // Each segment becomes a rectangle of its own, half the width to either side of the line. A
    // line thinner than a pixel is widened to one, or it could pass between the pixel centres and
    // vanish.
    const double h = std::max(width, 1.0) / 2;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const Point a = pts[i], b = pts[i + 1];
      const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      // Without a length there is no direction, and the division below would have no meaning.
      if (len == 0) continue;
      const double nx = -dy / len * h, ny = dx / len * h;
      AddPolygon(edges, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
    }
    if (h > 1) {
      for (const Point& p : pts) AddCircle(edges, p, h);
    } else if (pts.size() == 1) {
      AddPolygon(edges, {{pts[0].x - h, pts[0].y - h}, {pts[0].x + h, pts[0].y - h}, {pts[0].x + h, pts[0].y + h},
                         {pts[0].x - h, pts[0].y + h}});
    }
  }

  // ---- PCL commands ----

  double Decipoints(double v) const { return v * m_unit / 720.0; }
  // Device pixels: at the resolution asked for, else at the unit of measure.
  double Dpi() const { return m_renderDpi > 0 ? m_renderDpi : m_unit; }
  // Device pixels to one PCL unit: 2 for a page asked for at 600 dpi with a unit of 300, and 1
  // when no resolution was asked for.
  double Scale() const { return Dpi() / m_unit; }

  // Finds the handler by the command's group and its last letter; what matches nothing is passed
  // over without a note. The number comes as v with its fraction and as n cut to an integer, both
  // within the range of Sane.
  void Command(const Pcl5Token& t) {
    const std::string& g = t.group;
    const char l = t.letter;
    const double v = Sane(t.Number());
    const int n = static_cast<int>(v);
    // A sign makes a position relative, and the number alone can't show it: +30 and 30 have the
    // same value. So the text of the parameter is looked at.
    const bool relative = !t.value.empty() && (t.value[0] == '+' || t.value[0] == '-');
    if (g == "E") {
      // The page goes first, because its end still reads the margins and registration that the
      // reset puts back.
      EndPage(false);
      ResetState();
      m_started = true;
      return;
    }
    if (g == "%") {
      if (l == 'B') EnterHpgl(n);
      if (l == 'A') ExitHpgl(n);
      return;
    }
    if (g == "&u" && l == 'D') {
      // Fixed once the page is open: without a resolution asked for, the unit is also the
      // resolution of the bitmap.
      if (n >= 96 && n <= 7200 && m_page.width == 0) m_unit = n;
      return;
    }
    if (g == "&l") {
      if (l == 'A' && m_page.width == 0) PageSize(n);
      // Odd values are the two landscape ones. The full value from 0 to 3 is kept as well, since
      // RegisteredX and RegisteredY tell the reversed orientations apart.
      if (l == 'O' && m_page.width == 0) m_landscape = (n & 1) != 0, m_orientation = static_cast<int>(n & 3);
      if (l == 'U' && m_page.width == 0) m_regU = v;
      if (l == 'Z' && m_page.width == 0) m_regZ = v;
      // A new page size or orientation restores the default top margin.
      if (l == 'A' || l == 'O') m_topMargin = kDefaultTopMargin;
      // The line spacing comes in 1/48 of an inch here and in lines an inch below: ESC&l8C and
      // ESC&l6D both give 1/6.
      if (l == 'C' && v >= 0 && v <= 5040) m_vmi = v / 48.0;
      if (l == 'D' && v > 0 && v <= 48) m_vmi = 1.0 / v;
      if (l == 'E' && v >= 0) {
        // Top margins below the logical page's end are ignored.
        const double margin = static_cast<double>(n) * m_vmi;
        if (margin < PaperMm(false) / 25.4) m_topMargin = margin;
      }
      return;
    }
    if (g == "*p") {
      if (l == 'X') m_cursorX = Sane(relative ? m_cursorX + v : v);
      if (l == 'Y') m_cursorY = Sane(relative ? m_cursorY + v : v);
      // Set Pattern Reference Point: user patterns tile from the cursor.
      if (l == 'R') m_patternRefX = SheetX(m_cursorX), m_patternRefY = SheetY(m_cursorY);
      return;
    }
    if (g == "&a") {
      if (l == 'H') m_cursorX = Sane(relative ? m_cursorX + Decipoints(v) : Decipoints(v));
      if (l == 'V') m_cursorY = Sane(relative ? m_cursorY + Decipoints(v) : Decipoints(v));
      return;
    }
    if (g == "*v") {
      ColourCommand(t, l, v, n);
      return;
    }
    if (g == "&p") {
      return;  // palette control: one palette
    }
    if (g == "*l") {
      if (l == 'O') m_rop = static_cast<uint8_t>(n);
      return;
    }
    if (g == "*c") {
      PictureAndPattern(t, l, v, n);
      return;
    }
    if (g == "*r" || g == "*b" || g == "*t") {
      Raster(t, g, l, v, n);
      return;
    }
    if (g == "(" && l == 'X') {
      const auto it = m_fonts.find(static_cast<uint32_t>(n));
      // An id without a font becomes -2 and not -1, so that the text which follows is noted as not
      // drawn instead of being dropped in silence.
      m_selected = it != m_fonts.end() ? n : -2;
      if (it == m_fonts.end()) Note("a font selected by an id that was never downloaded");
      return;
    }
    if (g == "(s" && l == 'W') {
      CharacterData(t);
      return;
    }
    if (g == "(s" && l == 'V') {
      m_fontPoints = v;
      return;
    }
    if (g == "(s" && l == 'T') {
      m_selected = -2;
      Note("printer-resident fonts are not drawn");
      return;
    }
    if (g == ")s" && l == 'W') {
      FontHeader(t);
      return;
    }
    if (g == "&t" && l == 'P') m_parsing = n;
  }

  void ColourCommand(const Pcl5Token& t, char l, double v, int n) {
    switch (l) {
      case 'A': m_component[0] = v; break;
      case 'B': m_component[1] = v; break;
      case 'C': m_component[2] = v; break;
      case 'I':
        if (n >= 0 && n < 256) {
          // A palette grows to the index that is set; the entries in between are black until they
          // get a colour.
          if (static_cast<size_t>(n) >= m_palette.size()) m_palette.resize(static_cast<size_t>(n) + 1, kBlack);
          m_palette[static_cast<size_t>(n)] = {Byte(m_component[0]), Byte(m_component[1]), Byte(m_component[2])};
        }
        // The next entry starts from zeros, so a component that a job leaves out is 0 and not the
        // one of the entry before.
        m_component = {0, 0, 0};
        break;
      // The colour is copied, so a later change of that palette entry does not change what is
      // drawn in the chosen foreground. An index outside the palette gives black.
      case 'S': m_foreground = n >= 0 && static_cast<size_t>(n) < m_palette.size() ? m_palette[static_cast<size_t>(n)] : kBlack; break;
      case 'T': m_patternKind = n; break;
      case 'N': m_sourceOpaque = n == 1; break;
      case 'O': m_patternOpaque = n == 1; break;
      case 'W':
        if (t.data.size() >= 6) {
          m_colourImages = true;
          m_encoding = t.data[1];
          m_bitsPerIndex = t.data[2];
          // Indexed encodings get an entry for each value: 4 bits give 16. The bit count is held
          // at 8, so that a wild byte in the header cannot ask for more than 256.
          const size_t size = m_encoding <= 1 ? (size_t{1} << std::min<int>(m_bitsPerIndex, 8)) : 2;
          m_palette.assign(size, kBlack);
          // Default palettes of one and more bits: white and black first.
          m_palette[0] = kWhite;
        }
        break;
      default: break;
    }
  }
  // Fractions are cut off and values outside 0 to 255 held at the ends, which keeps the cast
  // defined.
  static uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); }

  void PictureAndPattern(const Pcl5Token& t, char l, double v, int n) {
    switch (l) {
      case 'A': m_rectW = v; break;
      case 'B': m_rectH = v; break;
      case 'H': m_rectW = Decipoints(v); break;
      case 'V': m_rectH = Decipoints(v); break;
      case 'G': m_patternId = n; break;
      case 'P': RectangleFill(n); break;
      case 'W': DefinePattern(t.data); break;
      // Each change of the frame also resets P1, P2 and the user scaling, as these are measured on
      // the frame.
      case 'X': m_frameW = Decipoints(v), HpglFrameDefaults(); break;
      case 'Y': m_frameH = Decipoints(v), HpglFrameDefaults(); break;
      case 'T':
        // The height is kept as a place on the sheet and not as a cursor position, so a later
        // change of the top margin does not move the frame.
        m_frameX = m_cursorX, m_frameY = SheetY(m_cursorY);
        HpglFrameDefaults();
        break;
      case 'D': m_fontId = static_cast<uint32_t>(n); break;
      case 'E': m_charCode = static_cast<uint32_t>(n); break;
      case 'F':
        // Deletes all fonts for 0 and 1, and the one of the current id for 2; other values are
        // ignored here.
        if (n == 0 || n == 1) m_fonts.clear();
        if (n == 2) m_fonts.erase(m_fontId);
        break;
      default: break;
    }
  }

  void RectangleFill(int type) {
    if (!EnsurePage()) return;
    Fill f;
    f.colour = m_foreground;
    switch (type) {
      case 0: f.kind = 0; break;
      case 1: f.kind = 1; break;
      case 2: f.kind = 2, f.value = m_patternId; break;
      case 3: f.kind = 3, f.value = m_patternId; break;
      case 4: f.kind = 4, f.value = m_patternId; break;
      case 5: f = CurrentPattern(); break;
      default: return;
    }
    const double k = Scale();
    // The edges are rounded, not the width and height: rectangles from 10.4 to 20.6 and from 20.6
    // to 30.2 pixels cover 10 to 20 and 21 to 29, without a gap or an overlap.
    const int64_t x0 = std::llround(SheetX(m_cursorX) * k), y0 = std::llround(SheetY(m_cursorY) * k);
    const int64_t w = std::llround(SheetX(m_cursorX + m_rectW) * k) - x0;
    const int64_t h = std::llround(SheetY(m_cursorY + m_rectH) * k) - y0;
    // Cut to the page before the loops, so that a rectangle of a huge size costs no more than the
    // sheet.
    const int64_t xe = std::min<int64_t>(x0 + w, m_page.width), ye = std::min<int64_t>(y0 + h, m_page.height);
    // Rectangles are the source: black, opaque, under the logical operation.
    for (int64_t y = std::max<int64_t>(y0, 0); y < ye; ++y) {
      // A white fill has to be opaque whatever the mode says: Put would pass over its white
      // pattern and the rectangle would erase nothing.
      for (int64_t x = std::max<int64_t>(x0, 0); x < xe; ++x) Put(x, y, kBlack, f, m_rop, true, m_patternOpaque || type == 1);
    }
  }

  void DefinePattern(const std::vector<uint8_t>& d) {
    if (d.size() < 8) {
      Fail("pattern shorter than its header");
      return;
    }
    UserPattern p;
    const uint8_t format = d[0];
    const uint32_t bits = d[2];
    // All numbers are big-endian, and the height stands before the width.
    p.height = static_cast<uint32_t>((d[4] << 8) | d[5]);
    p.width = static_cast<uint32_t>((d[6] << 8) | d[7]);
    size_t at = 8;
    // Formats 20 and above carry the resolution the pattern was made at.
    if (format >= 20) {
      if (d.size() < 12) return Fail("pattern shorter than its header");
      p.dpi = static_cast<uint32_t>((d[8] << 8) | d[9]);
      at = 12;
    }
    // Printers take 1-bit patterns (formats 0 and 20) and colour patterns of palette indices
    // (format 1, 1 or 8 bits); they ignore any other download, and fills that select it.
    const bool known = ((format == 0 || format == 20) && bits == 1) || (format == 1 && (bits == 1 || bits == 8));
    if (!known) {
      // An older pattern under this id goes too, so that fills which select it print nothing, as
      // Put finds no pattern there.
      m_patterns.erase(m_patternId);
      Note("a pattern of format " + std::to_string(format) + " and " + std::to_string(bits) + " bits is not printed");
      return;
    }
    if (p.width == 0 || p.height == 0 || p.width > 2048 || p.height > 2048) {
      Note("a pattern of a form not drawn");
      return;
    }
    // Rows end on whole bytes: 10 dots of 1 bit take 2 bytes. The check that follows covers all
    // rows, so the loops read without further tests.
    const size_t row = (static_cast<size_t>(p.width) * bits + 7) / 8;
    if (d.size() < at + row * p.height) return Fail("pattern data shorter than its size");
    p.colour = format == 1;
    for (uint32_t y = 0; y < p.height; ++y) {
      for (uint32_t x = 0; x < p.width; ++x) {
        const uint8_t* r = d.data() + at + row * y;
        const uint32_t index = bits == 1 ? (r[x / 8] >> (7 - x % 8)) & 1 : r[x];
        if (p.colour) {
          // An index past the palette's end is drawn black.
          p.pixels.push_back(index < m_palette.size() ? m_palette[index] : kBlack);
        } else {
          p.ink.push_back(static_cast<uint8_t>(index));
        }
      }
    }
    m_patterns[m_patternId] = std::move(p);
  }

  // ---- raster graphics ----

  void Raster(const Pcl5Token& t, const std::string& g, char l, double v, int n) {
    if (g == "*t") {
      // The printed size of a scaled raster. It counts when the raster is started with 2 or 3 and
      // its width and height in dots are known, as ScaleX and ScaleY test.
      if (l == 'H') m_destW = Decipoints(v);
      if (l == 'V') m_destH = Decipoints(v);
      if (l == 'R' && n > 0) m_rasterDpi = n;
      return;
    }
    if (g == "*r") {
      switch (l) {
        case 'S': m_rasterWidth = std::max(n, 0); break;
        case 'T': m_rasterHeight = std::max(n, 0); break;
        case 'U': SimpleColour(n); break;
        case 'A':
          m_inRaster = true;
          m_rasterScaled = n >= 2;
          // 0 and 2 start at the left edge of the logical page, 1 and 3 at the cursor; 2 and 3
          // also scale the raster to its printed size.
          m_rasterX = n == 0 || n == 2 ? 0 : m_cursorX;
          m_rasterY = m_cursorY;
          m_row = 0;
          ClearSeeds();
          break;
        case 'B':
        case 'C':
          // The cursor goes below the rows sent: 100 rows of 150 dpi at a unit of 300 move it down
          // by 200 units. A second end command changes nothing.
          if (m_inRaster) m_cursorY = m_rasterY + RowsDown(m_row);
          m_inRaster = false;
          break;
        default: break;
      }
      return;
    }
    switch (l) {
      case 'M': m_compression = n; break;
      case 'Y':
        if (!m_inRaster) StartImplicitRaster();
        m_row += std::max(n, 0);
        // Rows skipped are blank ones, so a delta row that follows builds on zeros and not on the
        // last row drawn.
        ClearSeeds();
        break;
      case 'V': RasterPlane(t.data, false); break;
      case 'W':
        if (Planes() > 1) {
          RasterPlane(t.data, true);
        } else {
          RasterRow(t.data);
        }
        break;
      default: break;
    }
  }

  void StartImplicitRaster() {
    // Row data or a skip may come without a start command. The raster then begins at the cursor's
    // height, at the left edge and unscaled.
    m_inRaster = true;
    m_rasterScaled = false;
    m_rasterX = 0;
    m_rasterY = m_cursorY;
    m_row = 0;
    ClearSeeds();
  }

  void ClearSeeds() {
    // An empty seed is made anew with zeros, in the row's size, when the next row comes. Planes of
    // a row that was never completed are dropped.
    m_seed.clear();
    m_planeSeeds.clear();
    m_planeRows.clear();
    m_plane = 0;
  }

  // Simple Color (ESC*r#U): 1 plane in black and white, 3 planes of the RGB palette, -3 of the
  // CMY one; a pixel's index has plane 1 as its lowest bit (PCL5 colour reference).
  void SimpleColour(int n) {
    static constexpr Rgb kRgb[8] = {{0, 0, 0},     {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    if (n == 1) {
      m_colourImages = false;
      m_encoding = 0;
      m_bitsPerIndex = 1;
      m_palette.assign({kWhite, kBlack});
      return;
    }
    if (n != 3 && n != -3) return Note("simple colour mode " + std::to_string(n) + " is not drawn");
    m_colourImages = true;
    m_encoding = 0;
    m_bitsPerIndex = 3;
    m_palette.clear();
    // The index bits are red, green and blue from the lowest up, and the CMY palette is the same
    // table backwards: index 0 is white there and index 1, the complement of red, is cyan.
    for (int i = 0; i < 8; ++i) m_palette.push_back(n == 3 ? kRgb[i] : kRgb[7 - i]);
  }

  // Images indexed by plane (encoding 0) of more than one bit send each row as that many
  // planes, every plane but the last with ESC*b#V.
  int Planes() const { return m_colourImages && m_encoding == 0 ? std::clamp(m_bitsPerIndex, 1, 8) : 1; }

  // One plane of a row, decoded against its own seed; the last plane completes the row (planes
  // not sent are zeros, planes past the image's count are dropped).
  void RasterPlane(const std::vector<uint8_t>& data, bool last) {
    if (!m_inRaster) StartImplicitRaster();
    const int planes = Planes();
    const uint32_t pixels = RowPixels();
    const size_t planeBytes = (static_cast<size_t>(pixels) + 7) / 8;
    // A row without pixels, or one of more than 1 MiB a plane, is passed over before any memory is
    // taken for it.
    if (planeBytes == 0 || planeBytes > (1u << 20)) return;
    // A change of the plane count or the row's width makes the old seeds useless, so all planes
    // start from zeros again.
    if (m_planeSeeds.size() != static_cast<size_t>(planes) || m_planeSeeds[0].size() != planeBytes) {
      m_planeSeeds.assign(static_cast<size_t>(planes), std::vector<uint8_t>(planeBytes, 0));
    }
    if (m_planeRows.empty()) m_planeRows.assign(static_cast<size_t>(planes), std::vector<uint8_t>(planeBytes, 0));
    if (m_plane < planes) {
      std::vector<uint8_t>& r = m_planeRows[static_cast<size_t>(m_plane)];
      std::vector<uint8_t>& seed = m_planeSeeds[static_cast<size_t>(m_plane)];
      std::string error;
      switch (m_compression) {
        case 0:
          // Short data leaves the rest of the row at zero, and bytes past the row's end are
          // ignored.
          std::fill(r.begin(), r.end(), 0);
          std::copy_n(data.begin(), std::min(data.size(), planeBytes), r.begin());
          break;
        case 2:
          if (!DecodePackBitsRow(data.data(), data.size(), r, &error)) return Fail(error);
          break;
        case 3:
          // A delta row lists its changes against the row before, so the decoder works on a copy
          // of this plane's seed.
          r = seed;
          if (!DecodeDeltaRow(data.data(), data.size(), r, &error)) return Fail(error);
          break;
        default:
          Note("raster compression method " + std::to_string(m_compression) + " by plane is not drawn");
          return;
      }
      // Kept after each method, so that a delta row may follow a plane sent in another one.
      seed = r;
      ++m_plane;
    }
    if (!last) return;
    // The row as one index byte a pixel, drawn as an 8-bit indexed row.
    std::vector<uint8_t> row(pixels, 0);
    // Plane k gives bit k of the index: planes with the bits 1, 0 and 1 at a pixel give 1 + 4 = 5.
    // Planes that were not sent add nothing.
    for (int k = 0; k < m_plane; ++k) {
      const std::vector<uint8_t>& r = m_planeRows[static_cast<size_t>(k)];
      for (uint32_t x = 0; x < pixels; ++x) row[x] |= static_cast<uint8_t>(((r[x / 8] >> (7 - x % 8)) & 1) << k);
    }
    m_plane = 0;
    m_planeRows.clear();
    // Rows past the raster's height are dropped here, after the planes were cleared for the next
    // row.
    if (m_rasterHeight > 0 && m_row >= static_cast<uint32_t>(m_rasterHeight)) return;
    // Tells BitsPerPixel that this row has one byte a pixel, although the image is still set up
    // for planes. It must be taken back after drawing, or later rows would be measured wrongly.
    m_indexRow = true;
    DrawRasterRow(row, pixels);
    m_indexRow = false;
    ++m_row;
  }

  int BitsPerPixel() const {
    // Tested first, as an assembled row no longer has the depth that the image's header states.
    if (m_indexRow) return 8;
    if (!m_colourImages) return 1;
    if (m_encoding == 2 || m_encoding == 3) return 24;
    return std::clamp<int>(m_bitsPerIndex, 1, 8);
  }
  uint32_t RowPixels() const {
    if (m_rasterWidth > 0) return static_cast<uint32_t>(m_rasterWidth);
    // Without a width set, a row reaches from the raster's left edge to the right end of the
    // logical page.
    return static_cast<uint32_t>(std::max(0.0, LogicalWidth() - m_rasterX));
  }
  // A raster dot of an unscaled raster is a dot of the raster resolution (ESC*t#R).
  double RasterDot() const { return m_rasterDpi > 0 ? static_cast<double>(m_unit) / m_rasterDpi : 1.0; }
  double ScaleX() const {
    // Units to a dot: 600 units for 200 dots give 3. If the raster is not scaled or a size is
    // missing, the raster resolution decides.
    return m_rasterScaled && m_destW > 0 && m_rasterWidth > 0 ? m_destW / m_rasterWidth : RasterDot();
  }
  double ScaleY() const {
    return m_rasterScaled && m_destH > 0 && m_rasterHeight > 0 ? m_destH / m_rasterHeight : RasterDot();
  }
  double RowsDown(uint32_t rows) const { return rows * ScaleY(); }

  void RasterRow(const std::vector<uint8_t>& data) {
    if (!m_inRaster) StartImplicitRaster();
    const uint32_t pixels = RowPixels();
    // Rounded up to whole bytes, also for depths that do not divide 8: 10 pixels of 3 bits take 4
    // bytes.
    const size_t rowBytes = (static_cast<size_t>(pixels) * BitsPerPixel() + 7) / 8;
    if (rowBytes == 0 || rowBytes > (1u << 20)) return;
    // A new row length starts from a blank seed, so the decoders get a row of the size they are to
    // fill.
    if (m_seed.size() != rowBytes) m_seed.assign(rowBytes, 0);
    std::string error;
    std::vector<std::vector<uint8_t>> rows;
    switch (m_compression) {
      case 0: {
        std::vector<uint8_t> r(rowBytes, 0);
        std::copy_n(data.begin(), std::min(data.size(), rowBytes), r.begin());
        rows.push_back(r);
        break;
      }
      case 2: {
        std::vector<uint8_t> r(rowBytes, 0);
        if (!DecodePackBitsRow(data.data(), data.size(), r, &error)) return Fail(error);
        rows.push_back(r);
        break;
      }
      case 3: {
        std::vector<uint8_t> r = m_seed;
        if (!DecodeDeltaRow(data.data(), data.size(), r, &error)) return Fail(error);
        rows.push_back(r);
        break;
      }
      case 5:
        // Drawn as decoded: a repeat entry's thousands of rows are never held.
        if (!DecodeAdaptiveBlock(data.data(), data.size(), m_seed,
                                 [&](const std::vector<uint8_t>& r, size_t times) {
                                   PlaceRows(r, pixels, times);
                                   return true;
                                 },
                                 &error)) {
          return Fail(error);
        }
        // The block decoder has handed its rows to PlaceRows and worked on m_seed itself, so the
        // common part below is not for it.
        return;
      default:
        Note("raster compression method " + std::to_string(m_compression) + " is not drawn");
        return;
    }
    for (const std::vector<uint8_t>& r : rows) {
      // The seed is taken before the row is placed, also when it lies outside the page, since the
      // next delta row counts on it.
      m_seed = r;
      PlaceRows(r, pixels, 1);
    }
  }

  // Places a raster row `times` times down from the current row, up to the raster's height.
  // The rows wholly above or below the page are counted for the cursor without a look at their
  // pixels, so that what a repeat costs is bounded by the page, not by its count.
  void PlaceRows(const std::vector<uint8_t>& r, uint32_t pixels, size_t times) {
    if (m_rasterHeight > 0) {
      // What is left up to the raster's height: with a height of 100 and row 90 next, a repeat of
      // 50 is cut to 10.
      times = std::min<size_t>(times, m_row < static_cast<uint32_t>(m_rasterHeight) ? m_rasterHeight - m_row : 0);
    }
    const auto skip = [this](size_t n) {
      // Held at the largest value instead of wrapping round, or a huge repeat would bring the
      // raster back to the top of the page.
      m_row = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{m_row} + n, UINT32_MAX));
    };
    // Row i covers device rows from floor(top + i * sy + 0.5): those before i < (-0.5 - top) / sy
    // - 1 end above the page.
    const double sy = ScaleY() * Scale(), top = SheetY(m_rasterY) * Scale();
    const double above = std::floor((-0.5 - top) / sy - 1) - m_row;
    if (above > 0) {
      // The cast to an integer is made when the number is known to be below the repeat count, and
      // so in range.
      const size_t n = above >= static_cast<double>(times) ? times : static_cast<size_t>(above);
      skip(n);
      times -= n;
    }
    // Rows smaller than a device row fall several onto the same device rows. Drawing the same
    // row there once more changes nothing, but under an operation that inverts the destination,
    // which two drawings undo: an odd number of them is drawn once, an even number twice.
    const auto rowTop = [&](double row) { return static_cast<int64_t>(std::floor(top + row * sy + 0.5)); };
    for (size_t k = 0; k < times;) {
      const int64_t y0 = rowTop(m_row);
      // An estimate of the last row that starts on this device row; the two loops below correct it
      // by asking rowTop itself, so rounding cannot miscount. With half a pixel a row and a top of
      // 0, rows 1 and 2 both start on device row 1: from row 1 the estimate is 3 rows, which the
      // first loop brings down to 2.
      const double next = std::floor((static_cast<double>(y0) + 0.5 - top) / sy);
      size_t same = next > m_row ? static_cast<size_t>(std::min(next - m_row + 1, static_cast<double>(times - k))) : 1;
      while (same > 1 && rowTop(static_cast<double>(m_row) + same - 1) != y0) --same;
      while (same < times - k && rowTop(static_cast<double>(m_row) + same) == y0) ++same;
      // Once a row starts below the page the rest can't show; it is still counted, so that the
      // cursor ends up where the raster does.
      if (!DrawRasterRow(r, pixels)) return skip(times - k);
      if (same % 2 == 0) DrawRasterRow(r, pixels);
      skip(same);
      k += same;
    }
  }

  Rgb RasterPixel(const std::vector<uint8_t>& r, uint32_t x) const {
    const int bpp = BitsPerPixel();
    if (bpp == 24) return {r[3 * x], r[3 * x + 1], r[3 * x + 2]};
    // Pixels are packed from the high bit down; one of 3, 5, 6 or 7 bits may span two bytes (the
    // row holds every bit of its last pixel, so the second byte is there whenever it is read).
    const size_t bit = static_cast<size_t>(x) * bpp, at = bit / 8;
    const uint32_t shift = static_cast<uint32_t>(bit % 8);
    // Two bytes are read as one number. With 3 bits a pixel, pixel 2 starts at bit 6 and needs the
    // next byte too; the shift is then 16 - 3 - 6 = 7. The second byte is left out when the pixel
    // ends in the first, as there may be none at the row's end.
    const uint32_t pair = (uint32_t{r[at]} << 8) | (shift + bpp > 8 ? r[at + 1] : 0u);
    const uint32_t index = (pair >> (16 - bpp - shift)) & ((1u << bpp) - 1);
    // A black and white image is drawn in black here; the foreground colour comes in through the
    // current pattern when Put combines the two.
    if (!m_colourImages) return index ? m_foregroundRaster : kWhite;
    return index < m_palette.size() ? m_palette[index] : kBlack;
  }

  // False once the row starts below the page, as every row after it does.
  bool DrawRasterRow(const std::vector<uint8_t>& r, uint32_t pixels) {
    if (!EnsurePage()) return false;
    const double k = Scale();
    const double sx = ScaleX() * k, sy = ScaleY() * k;
    const double left = SheetX(m_rasterX) * k, top = SheetY(m_rasterY) * k;
    const int64_t y0 = static_cast<int64_t>(std::floor(top + m_row * sy + 0.5));
    // A row ends where the next one begins, so enlarged rows join without gaps. One smaller than a
    // pixel still gets a device row.
    const int64_t y1 = std::max<int64_t>(y0 + 1, static_cast<int64_t>(std::floor(top + (m_row + 1) * sy + 0.5)));
    if (y0 >= static_cast<int64_t>(m_page.height)) return false;
    // Above the page there is nothing to draw, but rows further down may show, so the answer is
    // true.
    if (y1 <= 0) return true;
    const Fill pattern = CurrentPattern();
    for (uint32_t x = 0; x < pixels; ++x) {
      const Rgb s = RasterPixel(r, x);
      int64_t x0 = static_cast<int64_t>(std::floor(left + x * sx + 0.5));
      int64_t x1 = std::max<int64_t>(x0 + 1, static_cast<int64_t>(std::floor(left + (x + 1) * sx + 0.5)));
      // The pixels go from left to right, so once one starts past the right edge all the rest do.
      if (x0 >= static_cast<int64_t>(m_page.width)) break;
      x0 = std::max<int64_t>(x0, 0), x1 = std::min<int64_t>(x1, m_page.width);
      for (int64_t y = std::max<int64_t>(y0, 0); y < std::min<int64_t>(y1, m_page.height); ++y) {
        for (int64_t px = x0; px < x1; ++px) Put(px, y, s, pattern, m_rop, m_sourceOpaque, m_patternOpaque);
      }
    }
    return true;
  }

  // ---- soft fonts ----

  void FontHeader(const Pcl5Token& t) {
    const std::vector<uint8_t>& d = t.data;
    if (d.size() < 64) return Fail("font header shorter than its descriptor");
    SoftFont f;
    const uint8_t format = d[2];
    // Format 16 may hold either kind of font, and the byte at 70 tells which; it is read when the
    // header is long enough to have it.
    f.bitmap = format == 0 || format == 20 || (format == 16 && d.size() > 70 && d[70] == 254);
    if (format == 16) {
      // Segments after the descriptor: "BR" gives the resolution of a bitmap font.
      const size_t size = static_cast<size_t>((d[0] << 8) | d[1]);
      // Each segment is a two-letter name, a length of four bytes and its data, so the next one is
      // 6 + length further on. A length greater than the whole header ends the search.
      for (size_t at = size; at + 6 <= d.size();) {
        const uint32_t len = static_cast<uint32_t>((d[at + 2] << 24) | (d[at + 3] << 16) | (d[at + 4] << 8) | d[at + 5]);
        if (d[at] == 'B' && d[at + 1] == 'R' && len >= 4 && at + 10 <= d.size()) f.dpi = static_cast<uint32_t>((d[at + 6] << 8) | d[at + 7]);
        if (d[at] == 0xFF && d[at + 1] == 0xFF) break;
        if (len > d.size()) break;
        at += 6 + len;
      }
    } else if (format == 20 && d.size() >= 68) {
      f.dpi = static_cast<uint32_t>((d[64] << 8) | d[65]);
    }
    // DrawGlyph divides by the resolution, and DrawOutline by the units of the em below, so a zero
    // in the header is replaced.
    if (f.dpi == 0) f.dpi = 300;
    if (!f.bitmap && d.size() >= 66) f.unitsPerEm = static_cast<uint32_t>((d[64] << 8) | d[65]);
    if (f.unitsPerEm == 0) f.unitsPerEm = 2048;
    m_fonts[m_fontId] = std::move(f);
  }

  void CharacterData(const Pcl5Token& t) {
    const auto it = m_fonts.find(m_fontId);
    if (it == m_fonts.end()) return;
    SoftFont& f = it->second;
    const std::vector<uint8_t>& d = t.data;
    if (d.size() < 2) return Fail("character data shorter than its header");
    if (!f.bitmap) {
      // Class 15: data size, glyph id, the glyph's outline, a reserved byte and a checksum.
      if (d.size() < 10 || d[0] != 15 || d[3] != 15) {
        Note("TrueType characters of another form are not drawn");
        return;
      }
      // The size counts from byte 4, itself and the glyph id included: with a size of 20 the
      // outline is the 16 bytes from 8 up to 24.
      const size_t size = static_cast<size_t>((d[4] << 8) | d[5]);
      if (size < 4 || 4 + size + 2 > d.size() + 2 || 4 + size > d.size()) return Fail("TrueType character shorter than its size");
      const uint32_t glyph = static_cast<uint32_t>((d[6] << 8) | d[7]);
      f.outlines[glyph].assign(d.begin() + 8, d.begin() + static_cast<std::ptrdiff_t>(4 + size));
      // The code 0xFFFF marks a glyph that no character stands for. Its outline is kept all the
      // same, as composites take their parts from there.
      if (m_charCode != 0xFFFF) f.glyphIds[m_charCode] = glyph;
      return;
    }
    if (d[1] != 0) {
      // A continuation of the character before (none once that one is whole).
      if (f.pending.empty()) return;
      // The two bytes at the front are the block's own header and not part of the character.
      f.pending.insert(f.pending.end(), d.begin() + 2, d.end());
    } else {
      // A first block replaces whatever was pending, so a character whose continuation never came
      // is given up.
      f.pending = d;
      f.pendingCode = m_charCode;
      f.pendingRuns = {};
    }
    BuildGlyph(f);
  }

  // Makes the glyph of the pending character once its data is complete; incomplete data waits
  // for its continuation. Each continuation costs what it brings: the runs read so far are
  // not read again.
  void BuildGlyph(SoftFont& f) {
    const std::vector<uint8_t>& d = f.pending;
    // With fewer than 16 bytes the descriptor can't be read yet, and the data waits. Another
    // format is given up at once, so that its continuations are passed over too.
    if (d.size() < 16 || d[0] != 4) {
      if (d.size() >= 1 && d[0] != 4) {
        Note("character formats other than 4 are not drawn");
        f.pending.clear();
      }
      return;
    }
    Glyph g;
    // The offsets are signed 16-bit numbers: the bytes FF FE mean -2.
    g.left = static_cast<int16_t>((d[6] << 8) | d[7]);
    g.top = static_cast<int16_t>((d[8] << 8) | d[9]);
    g.width = static_cast<uint32_t>((d[10] << 8) | d[11]);
    g.height = static_cast<uint32_t>((d[12] << 8) | d[13]);
    // The advance comes in quarter dots: 100 means 25 dots.
    g.advance = static_cast<int16_t>((d[14] << 8) | d[15]) / 4.0;
    g.compression = d[3];
    // The byte at 2 is the length of the descriptor counted from there: 14 puts the dots at byte
    // 16.
    const size_t start = 2 + static_cast<size_t>(d[2]);
    const size_t row = (g.width + 7) / 8;
    if (g.compression == 1) {
      // Compares whole rows at hand with the height. A cell without width has no rows to wait for
      // and is complete at once.
      if (d.size() < start || (row > 0 && (d.size() - start) / row < g.height)) return;  // waits for the rest
      g.data.assign(d.begin() + static_cast<std::ptrdiff_t>(start),
                    d.begin() + static_cast<std::ptrdiff_t>(start + row * g.height));
    } else if (g.compression == 2) {
      RunRows& r = f.pendingRuns;
      if (r.at < start) r.at = start;
      // Goes on where the last block left off: r keeps the place in the data, the dot rows made so
      // far and how far the runs of an open row reach.
      while (r.covered < g.height && r.at < d.size()) {
        if (!r.inRow) {
          // Noted before the repeat count itself is stepped over, hence the + 1: the runs begin
          // one byte later.
          r.rows.push_back({r.covered, r.at + 1});
          r.inRow = true;
          r.x = 0;
          ++r.at;
        }
        while (r.x < g.width && r.at < d.size()) r.x += d[r.at++];
        if (r.x < g.width) break;  // the row goes on in the continuation
        r.inRow = false;
        // Read back from the byte before the runs, because the row may have begun in an earlier
        // block.
        const uint32_t repeat = d[r.rows.back().at - 1];
        // The count is of further copies, so 2 makes three dot rows. The cut to the height keeps
        // covered from passing it.
        r.covered += std::min<uint32_t>(repeat + 1, g.height - r.covered);
      }
      if (r.covered < g.height) return;  // waits for the rest
      g.data.assign(d.begin() + static_cast<std::ptrdiff_t>(start), d.begin() + static_cast<std::ptrdiff_t>(r.at));
      g.rows = std::move(r.rows);
      // The glyph's data starts at its first encoded row and no longer at the character's header,
      // so the offsets move down with it.
      for (Glyph::Row& e : g.rows) e.at -= start;
    } else {
      Note("character class " + std::to_string(g.compression) + " is not drawn");
      f.pending.clear();
      return;
    }
    f.glyphs[f.pendingCode] = std::move(g);
    // Marks the character as whole: CharacterData passes over continuations while nothing is
    // pending.
    f.pending.clear();
    f.pendingRuns = {};
  }

  // The maker's printers read the blocks of their command language, "!R!" to "EXIT;", out of
  // the text; of their commands the top margin ("STM") bears on where PCL draws.
  std::vector<uint8_t> WithoutBraxol(const std::vector<uint8_t>& d) {
    std::vector<uint8_t> text;
    for (size_t i = 0; i < d.size(); ++i) {
      // The state lives in the class and not in this call, so a block that begins in one text
      // token may go on in the next.
      if (!m_inBraxol) {
        if (d[i] == '!' && i + 2 < d.size() && d[i + 1] == 'R' && d[i + 2] == '!') {
          m_inBraxol = true;
          m_braxol.clear();
          i += 2;
        } else {
          text.push_back(d[i]);
        }
        continue;
      }
      if (d[i] != ';') {
        // Spaces and control characters are dropped and letters made upper case, so "scsz 210,
        // 297, m" is compared as "SCSZ210,297,M". The limit of 64 characters keeps a block without
        // a semicolon from growing without end.
        if (d[i] > ' ' && m_braxol.size() < 64) m_braxol += static_cast<char>(std::toupper(d[i]));
        continue;
      }
      if (m_braxol == "EXIT") m_inBraxol = false;
      if (m_braxol.rfind("SCSZ", 0) == 0) CustomSize(m_braxol.substr(4));
      if (m_braxol.rfind("SPSZ", 0) == 0) NamedPaper(m_braxol.substr(4));
      if (m_braxol.rfind("STM", 0) == 0) {
        if (m_braxol == "STM0") {
          m_topMargin = 0;
        } else {
          Note("a top margin other than 0 in the printer's command language is not read");
        }
      }
      m_braxol.clear();
    }
    return text;
  }

  // "SCSZ w,h,i" or "SCSZ w,h,m": the custom size, in inches or millimetres, that a later
  // "SPSZ19" selects.
  void CustomSize(const std::string& args) {
    double w = 0, h = 0;
    char unit = 0;
    if (std::sscanf(args.c_str(), "%lf,%lf,%c", &w, &h, &unit) != 3 || (unit != 'I' && unit != 'M') ||
        !(w > 0 && h > 0 && w < 10000 && h < 10000)) {
      Note("custom paper size \"" + args + "\" is not read");
      return;
    }
    const double k = unit == 'I' ? 25.4 : 1.0;
    // 8.5 by 11 inches become 215.9 by 279.4 mm. A size in millimetres also gets the metric
    // margins.
    m_customPaper = {kCustomSizeCode, w * k, h * k, unit == 'M'};
    m_custom = true;
  }
  // ESC&l#A: a paper of the table; the custom size (101) and a code a printer does not know
  // leave the paper the maker's command language named, which says the custom size's measures.
  void PageSize(int code) {
    if (code == kPclCustomSize) return;
    if (std::none_of(std::begin(kPapers), std::end(kPapers), [&](const Paper& q) { return q.code == code; })) {
      return Note("page size code " + std::to_string(code) + " is not known");
    }
    m_paper = code;
    // From here on the table's paper counts again and the one named in the maker's language is
    // out.
    m_named = false;
  }
  // "SPSZn" (or "SPSZn,m"): the paper of the pages that follow, as ESC&l#A would name it.
  void NamedPaper(const std::string& args) {
    int code = 0;
    if (std::sscanf(args.c_str(), "%d", &code) != 1) return Note("paper size \"" + args + "\" is not read");
    // The open page keeps its paper, as it does for ESC&l#A.
    if (m_page.width != 0) return;
    if (code == kCustomSizeCode) {
      if (!m_custom) return Note("custom paper size selected before its size was given");
      // A copy, so a custom size given later has no effect until it is selected again.
      m_namedPaper = m_customPaper;
      m_named = true;
      return;
    }
    const auto* p = std::find_if(std::begin(kBraxolPapers), std::end(kBraxolPapers), [&](const Paper& q) { return q.code == code; });
    if (p == std::end(kBraxolPapers)) return Note("paper size code " + std::to_string(code) + " is not known");
    m_namedPaper = *p;
    m_named = true;
  }

  void Text(const Pcl5Token& t) {
    // Text ahead of the first ESC E is taken for something other than the page's content and is
    // skipped, as is text in HP-GL/2.
    if (!m_started || m_inHpgl) return;
    // Before the font is looked at: the commands taken out here set paper and margin, and must
    // count even when no font is selected.
    const std::vector<uint8_t> d = WithoutBraxol(t.data);
    if (d.empty()) return;
    if (m_selected < 0) {
      if (m_selected == -2) Note("text in fonts that are not drawn");
      return;
    }
    const auto it = m_fonts.find(static_cast<uint32_t>(m_selected));
    if (it == m_fonts.end()) return;
    const SoftFont& f = it->second;
    for (size_t i = 0; i < d.size(); ++i) {
      uint32_t code = d[i];
      // Which bytes open a two-byte character depends on the parsing method: under 21 the bytes 41
      // 42 are the one code 0x4142, under 38 they are two characters.
      const bool twoByte = (m_parsing == 21 && code >= 0x21) || (m_parsing == 38 && code >= 0x80) ||
                           (m_parsing == 31 && ((code >= 0x81 && code <= 0x9F) || (code >= 0xE0 && code <= 0xFC)));
      if (twoByte && i + 1 < d.size()) code = (code << 8) | d[++i];
      if (code == '\r') {
        m_cursorX = 0;
        continue;
      }
      if (code == '\n') continue;
      if (!f.bitmap) {
        const auto id = f.glyphIds.find(code);
        if (id != f.glyphIds.end()) DrawOutline(f, id->second);
        continue;
      }
      const auto g = f.glyphs.find(code);
      if (g == f.glyphs.end()) continue;
      DrawGlyph(g->second, f.dpi);
    }
  }

  // The dots of a class 2 row whose runs begin at `at`: white first, then black, in turn.
  static void DecodeRunRow(const Glyph& g, size_t at, std::vector<uint8_t>& line) {
    // The runs 3, 2, 3 in a cell 8 dots wide give 00011000. A run of 0 changes the colour and
    // nothing else, which is how a row starts in black; a run that is too long is cut at the
    // cell's edge.
    std::fill(line.begin(), line.end(), 0);
    uint32_t x = 0;
    bool black = false;
    while (x < g.width && at < g.data.size()) {
      const uint32_t end = std::min<uint32_t>(g.width, x + g.data[at++]);
      if (black) {
        for (; x < end; ++x) line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
      x = end;
      black = !black;
    }
  }

  void DrawGlyph(const Glyph& g, uint32_t fontDpi) {
    if (!EnsurePage()) return;
    // Device pixels to a dot of the font: a 600 dpi font on a 300 dpi page gives 0.5.
    const double scale = Dpi() / fontDpi;
    // The page counts downwards and the font's top upwards from the cursor, so the one is
    // subtracted where left is added.
    const double ox = SheetX(m_cursorX) * Scale() + g.left * scale, oy = SheetY(m_cursorY) * Scale() - g.top * scale;
    const Fill pattern = CurrentPattern();
    const size_t row = (g.width + 7) / 8;
    const int64_t w = static_cast<int64_t>(std::ceil(g.width * scale)), h = static_cast<int64_t>(std::ceil(g.height * scale));
    const int64_t left = std::llround(ox), top = std::llround(oy);
    // Only the part of the cell on the page is walked.
    const int64_t yFrom = std::max<int64_t>(0, -top), yTo = std::min<int64_t>(h, static_cast<int64_t>(m_page.height) - top);
    const int64_t xFrom = std::max<int64_t>(0, -left), xTo = std::min<int64_t>(w, static_cast<int64_t>(m_page.width) - left);
    // One row of dots at a time, decoded from the runs for class 2.
    std::vector<uint8_t> line(g.compression == 2 ? row : 0);
    // No row decoded yet; the value can't be an index into rows.
    size_t decoded = SIZE_MAX;
    for (int64_t y = yFrom; y < yTo; ++y) {
      const uint32_t gy = static_cast<uint32_t>(y / scale);
      if (gy >= g.height) break;
      const uint8_t* dots = nullptr;
      if (g.compression == 1) {
        dots = g.data.data() + row * gy;
      } else {
        // Finds the first entry that begins below gy and steps back one: with rows beginning at 0,
        // 3 and 4, dot row 2 belongs to the first. There is one to step back to, as the first
        // entry begins at 0.
        const auto next = std::upper_bound(g.rows.begin(), g.rows.end(), gy,
                                           [](uint32_t v, const Glyph::Row& r) { return v < r.first; });
        const size_t at = static_cast<size_t>(next - g.rows.begin()) - 1;
        // Repeated rows share one entry, and enlarged ones are met several times, so the runs are
        // decoded when the entry changes.
        if (at != decoded) {
          DecodeRunRow(g, g.rows[at].at, line);
          decoded = at;
        }
        dots = line.data();
      }
      for (int64_t x = xFrom; x < xTo; ++x) {
        const uint32_t gx = static_cast<uint32_t>(x / scale);
        if (gx >= g.width) break;
        const bool ink = (dots[gx / 8] >> (7 - gx % 8)) & 1;
        // Glyph cells are sources whose paper is transparent.
        if (ink) Put(left + x, top + y, kBlack, pattern, m_rop, true, m_patternOpaque);
      }
    }
    // From font dots to PCL units: 25 dots of a 300 dpi font are 50 units at a unit of 600. The
    // cursor's fraction is kept, so rounding does not add up along a line.
    m_cursorX += g.advance * m_unit / fontDpi;
  }

  // TrueType outlines (the 'glyf' format): contours of on- and off-curve points, quadratic
  // curves between them, composites as components moved and scaled.
  static int16_t Be16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }

  // Adds a glyph's contours to out in font units, with x' = a * x + c * y + dx and y' = b * x + d
  // * y + dy applied. Each read is tested against the data's end, and data that stops short ends
  // the glyph there; what was added before remains.
  void OutlineContours(const SoftFont& f, uint32_t glyph, double a, double b, double c, double d, double dx,
                       double dy, int depth, std::vector<std::vector<Point>>& out) const {
    const auto it = f.outlines.find(glyph);
    // The depth limit ends composites that contain themselves.
    if (it == f.outlines.end() || depth > 8) return;
    const std::vector<uint8_t>& g = it->second;
    if (g.size() < 10) return;
    // A negative count marks a composite, which is a list of component records instead of points.
    const int contours = Be16(g.data());
    size_t at = 10;
    if (contours < 0) {
      for (;;) {
        if (at + 4 > g.size()) return;
        const uint16_t flags = static_cast<uint16_t>((g[at] << 8) | g[at + 1]);
        const uint32_t component = static_cast<uint32_t>((g[at + 2] << 8) | g[at + 3]);
        at += 4;
        double ox = 0, oy = 0;
        if (flags & 1) {
          if (at + 4 > g.size()) return;
          ox = Be16(&g[at]), oy = Be16(&g[at + 2]);
          at += 4;
        } else {
          if (at + 2 > g.size()) return;
          ox = static_cast<int8_t>(g[at]), oy = static_cast<int8_t>(g[at + 1]);
          at += 2;
        }
        if ((flags & 2) == 0) ox = oy = 0;  // point matching is not followed
        double sa = 1, sb = 0, sc = 0, sd = 1;
        if (flags & 8) {
          if (at + 2 > g.size()) return;
          // Scales are fixed-point numbers with 14 bits after the point: 0x4000 is 1.0 and 0x2000
          // is 0.5.
          sa = sd = Be16(&g[at]) / 16384.0;
          at += 2;
        } else if (flags & 0x40) {
          if (at + 4 > g.size()) return;
          sa = Be16(&g[at]) / 16384.0, sd = Be16(&g[at + 2]) / 16384.0;
          at += 4;
        } else if (flags & 0x80) {
          if (at + 8 > g.size()) return;
          sa = Be16(&g[at]) / 16384.0, sb = Be16(&g[at + 2]) / 16384.0;
          sc = Be16(&g[at + 4]) / 16384.0, sd = Be16(&g[at + 6]) / 16384.0;
          at += 8;
        }
        // The component's transform, then the composite's.
        OutlineContours(f, component, a * sa + c * sb, b * sa + d * sb, a * sc + c * sd, b * sc + d * sd,
                        a * ox + c * oy + dx, b * ox + d * oy + dy, depth + 1, out);
        // This bit says that another component follows.
        if ((flags & 0x20) == 0) return;
      }
    }
    if (at + 2 * static_cast<size_t>(contours) + 2 > g.size()) return;
    std::vector<uint16_t> ends;
    for (int i = 0; i < contours; ++i) ends.push_back(static_cast<uint16_t>((g[at + 2 * i] << 8) | g[at + 2 * i + 1]));
    at += 2 * static_cast<size_t>(contours);
    if (ends.empty()) return;
    // The last contour's end is the index of the last point, so the count is one more.
    const size_t points = static_cast<size_t>(ends.back()) + 1;
    const size_t instructions = static_cast<size_t>((g[at] << 8) | g[at + 1]);
    at += 2 + instructions;
    std::vector<uint8_t> flags;
    while (flags.size() < points) {
      if (at >= g.size()) return;
      const uint8_t fl = g[at++];
      flags.push_back(fl);
      // A flag may stand for several points: the next byte says how many more take the same one.
      // The count is cut to the points expected.
      if (fl & 8) {
        if (at >= g.size()) return;
        for (int r = g[at++]; r > 0 && flags.size() < points; --r) flags.push_back(fl);
      }
    }
    std::vector<double> xs(points), ys(points);
    // All x values come before all y values, each as a step from the point before.
    for (int axis = 0; axis < 2; ++axis) {
      const uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
      double v = 0;
      for (size_t i = 0; i < points; ++i) {
        if (flags[i] & shortBit) {
          if (at >= g.size()) return;
          // For a one-byte step the second flag bit is its sign; without the short form, the same
          // bit means no step and no data. So 10 with the bit set adds 10, without it takes 10
          // away.
          v += (flags[i] & sameBit) ? g[at] : -static_cast<double>(g[at]);
          ++at;
        } else if ((flags[i] & sameBit) == 0) {
          if (at + 2 > g.size()) return;
          v += Be16(&g[at]);
          at += 2;
        }
        (axis == 0 ? xs : ys)[i] = v;
      }
    }
    size_t start = 0;
    for (uint16_t end : ends) {
      // Ends must rise and stay below the point count, as the points and flags are indexed from
      // them.
      if (end < start || end >= points) return;
      std::vector<Point> poly;
      const size_t n = end - start + 1;
      // The point k of the contour, counted round past its end and brought through the transform,
      // so the walk below may run over the last point.
      auto P = [&](size_t k) {
        const size_t i = start + k % n;
        return Point{a * xs[i] + c * ys[i] + dx, b * xs[i] + d * ys[i] + dy};
      };
      auto on = [&](size_t k) { return (flags[start + k % n] & 1) != 0; };
      // Start on an on-curve point, or midway between two off-curve points.
      size_t first = 0;
      while (first < n && !on(first)) ++first;
      Point begin = first < n ? P(first) : Point{(P(0).x + P(1).x) / 2, (P(0).y + P(1).y) / 2};
      if (first == n) first = 0;
      poly.push_back(begin);
      Point last = begin;
      for (size_t k = 1; k <= n; ++k) {
        const size_t i = first + k;
        const Point p = P(i);
        if (on(i)) {
          poly.push_back(p);
          last = p;
          continue;
        }
        // Two off-curve points in a row have an on-curve point implied midway between them.
        const Point next = on(i + 1) ? P(i + 1) : Point{(p.x + P(i + 1).x) / 2, (p.y + P(i + 1).y) / 2};
        // Each quadratic curve is drawn as six chords; the last one, at t = 1, ends on next
        // itself.
        for (int s = 1; s <= 6; ++s) {
          const double t = s / 6.0, u = 1 - t;
          poly.push_back({u * u * last.x + 2 * u * t * p.x + t * t * next.x, u * u * last.y + 2 * u * t * p.y + t * t * next.y});
        }
        last = next;
        // The curve has already reached that on-curve point, so it is not to be added a second
        // time.
        if (on(i + 1)) ++k;
      }
      out.push_back(std::move(poly));
      start = static_cast<size_t>(end) + 1;
    }
  }

  void DrawOutline(const SoftFont& f, uint32_t glyph) {
    if (!EnsurePage()) return;
    // Device pixels to a font unit: 12 points at 300 dpi are 50 pixels for the em, shared out over
    // its units.
    const double em = m_fontPoints * Dpi() / 72.0 / f.unitsPerEm;
    std::vector<std::vector<Point>> contours;
    OutlineContours(f, glyph, 1, 0, 0, 1, 0, 0, 0, contours);
    const double ox = SheetX(m_cursorX) * Scale(), oy = SheetY(m_cursorY) * Scale();
    std::vector<Edge> edges;
    for (std::vector<Point>& c : contours) {
      // Font outlines count y upwards from the baseline, the page downwards, hence the minus.
      for (Point& p : c) p = {ox + p.x * em, oy - p.y * em};
      AddPolygon(edges, c);
    }
    // All contours go into one fill: the hole of a letter runs the other way round and brings the
    // count back to 0 there.
    FillEdges(edges, true, CurrentPattern(), m_rop, m_patternOpaque);
  }

  // ---- HP-GL/2 ----

  void HpglDefaults() {
    m_inHpgl = false;
    m_pen = 1;
    m_penWidthMm.assign(256, 0.35);
    m_relativeWidth = false;
    m_scaled = false;
    m_penDown = false;
    m_pos = {0, 0};
    m_polygonMode = false;
    m_polygon.clear();
    m_subStart = 0;
    m_fillType = 1;
    m_fillValue = 0;
    m_screenType = 0;
    m_screenValue = 0;
    m_hpglTransparent = true;
    m_hpglRop = 252;
    m_clip.clear();
    m_lineType = 0;
    m_linePattern = 4;
    m_lineAbsolute = false;
    m_userLines.clear();
    m_colourRange = {0, 255, 0, 255, 0, 255};
    HpglFrameDefaults();
  }

  double FrameW() const { return m_frameW >= 0 ? m_frameW : LogicalWidth(); }
  double FrameH() const { return m_frameH >= 0 ? m_frameH : PaperMm(false) * m_unit / 25.4; }

  void HpglFrameDefaults() {
    m_p1 = {0, 0};
    // 1016 plotter units make an inch. For Letter in portrait at a unit of 300, the default frame
    // of 2400 x 3300 units puts P2 at 8128, 11176, with P1 in the lower left corner.
    m_p2 = {FrameW() * 1016.0 / m_unit, FrameH() * 1016.0 / m_unit};
    m_scaled = false;
  }

  // Plotter units to device pixels: the picture frame's lower-left corner is the origin, y up.
  Point PlotterToDevice(Point p) const {
    // The point 1016, 1016 lies, at 300 dpi, 300 pixels right of the frame's left edge and 300
    // above its bottom.
    return {SheetX(m_frameX) * Scale() + p.x * Dpi() / 1016.0, (FrameTop() + FrameH()) * Scale() - p.y * Dpi() / 1016.0};
  }
  Point UserToPlotter(Point u) const {
    if (!m_scaled) return u;
    // In type 2 the numbers are the user origin and the plotter units to one user unit, on each
    // axis. In the other types they are the ranges that P1 and P2 stand for: with 0 to 100 across
    // and P2 at 8128, user 50 is 4064. PlotterToUser is the inverse and must be changed along with
    // this.
    if (m_scaleType == 2) return {m_p1.x + (u.x - m_scale[0]) * m_scale[1], m_p1.y + (u.y - m_scale[2]) * m_scale[3]};
    const double sx = (m_scale[1] - m_scale[0]) != 0 ? (m_p2.x - m_p1.x) / (m_scale[1] - m_scale[0]) : 1;
    const double sy = (m_scale[3] - m_scale[2]) != 0 ? (m_p2.y - m_p1.y) / (m_scale[3] - m_scale[2]) : 1;
    return {m_p1.x + (u.x - m_scale[0]) * sx, m_p1.y + (u.y - m_scale[2]) * sy};
  }
  Point Device(Point user) const { return PlotterToDevice(UserToPlotter(user)); }
  // A user-unit distance along x in device pixels (for radii).
  double DeviceLength(double user) const {
    // The difference of two mapped points leaves the frame's position out and keeps the scale
    // across.
    const Point a = Device({0, 0}), b = Device({user, 0});
    return std::fabs(b.x - a.x);
  }

  void EnterHpgl(int n) {
    m_inHpgl = true;
    if (n == 1) {
      // The pen starts at the PCL cursor.
      const double px = (m_cursorX - m_frameX) * 1016.0 / m_unit;
      const double py = (FrameTop() + FrameH() - SheetY(m_cursorY)) * 1016.0 / m_unit;
      m_pos = PlotterToUser({px, py});
    }
  }
  void ExitHpgl(int n) {
    m_inHpgl = false;
    if (n == 1) {
      // Undoes what SheetX and SheetY add, so a figure's last point becomes a PCL cursor position.
      const Point d = Device(m_pos);
      m_cursorX = d.x / Scale() - LogicalLeft() - RegisteredX();
      m_cursorY = d.y / Scale() - TopMargin() - RegisteredY();
    }
  }
  Point PlotterToUser(Point p) const {
    if (!m_scaled) return p;
    if (m_scaleType == 2) {
      return {m_scale[1] != 0 ? (p.x - m_p1.x) / m_scale[1] + m_scale[0] : 0,
              m_scale[3] != 0 ? (p.y - m_p1.y) / m_scale[3] + m_scale[2] : 0};
    }
    const double sx = (m_scale[1] - m_scale[0]) != 0 ? (m_p2.x - m_p1.x) / (m_scale[1] - m_scale[0]) : 1;
    const double sy = (m_scale[3] - m_scale[2]) != 0 ? (m_p2.y - m_p1.y) / (m_scale[3] - m_scale[2]) : 1;
    return {(p.x - m_p1.x) / sx + m_scale[0], (p.y - m_p1.y) / sy + m_scale[2]};
  }

  Rgb PenColour() const {
    // A negative pen number turns into a huge one in the cast and so gives black, like any pen
    // past the palette's end.
    return static_cast<size_t>(m_pen) < m_palette.size() ? m_palette[static_cast<size_t>(m_pen)] : kBlack;
  }
  double PenWidthPixels() const {
    const double mm = m_penWidthMm[static_cast<size_t>(std::clamp(m_pen, 0, 255))];
    // Relative widths are percent of the distance from P1 to P2, absolute ones millimetres: 0.35
    // mm at 300 dpi is 4.1 pixels. Neither gets thinner than one pixel.
    if (m_relativeWidth) {
      const double diag = std::hypot(m_p2.x - m_p1.x, m_p2.y - m_p1.y) * Dpi() / 1016.0;
      return std::max(1.0, mm / 100.0 * diag);
    }
    return std::max(1.0, mm * Dpi() / 25.4);
  }
  // The pen's colour under a fill type (FT) or screen (SV): `shading` is the type's shading
  // number (10 for fills, 1 for screens); 21 cross-hatch, 22 user pattern.
  Fill PenFill(int type, int value, int shading) const {
    Fill f;
    f.colour = PenColour();
    f.value = value;
    // FT 10,50 and SV 1,50 both give a 50 % shading. Types that are not in this list paint solid
    // in the pen's colour.
    f.kind = type == shading ? 2 : type == 21 ? 3 : type == 22 ? 4 : 0;
    return f;
  }
  Fill HpglFill() const { return PenFill(m_fillType, m_fillValue, 10); }
  Fill HpglStrokeFill() const { return PenFill(m_screenType, m_screenValue, 1); }

  // A closed device figure filled with the fill type, or its edge stroked with the pen.
  void FillOrEdge(std::vector<Point> pts, bool fill) {
    std::vector<Edge> edges;
    if (fill) {
      AddPolygon(edges, pts);
      FillEdges(edges, true, HpglFill(), m_hpglRop, !m_hpglTransparent);
      return;
    }
    // An outline has to be closed by hand, since AddStroke leaves its line open. The figure must
    // have at least one point.
    pts.push_back(pts.front());
    AddStroke(edges, pts, PenWidthPixels());
    FillEdges(edges, true, HpglStrokeFill(), m_hpglRop, !m_hpglTransparent);
  }

  // The dashes of the current line type along a device polyline: the on pieces.
  std::vector<std::vector<Point>> Dashes(const std::vector<Point>& pts) const {
    if (m_lineType == 0 || pts.size() < 2) return {pts};
    const auto it = m_userLines.find(m_lineType);
    // A line type without a definition of its own dashes half on, half off.
    std::vector<double> parts = it != m_userLines.end() ? it->second : std::vector<double>{50, 50};
    double sum = 0;
    for (double v : parts) sum += std::max(v, 0.0);
    if (sum <= 0) return {pts};
    const double diag = std::hypot(m_p2.x - m_p1.x, m_p2.y - m_p1.y) * Dpi() / 1016.0;
    // The length of the whole pattern, in millimetres or as percent of the distance from P1 to P2.
    const double length = m_lineAbsolute ? m_linePattern * Dpi() / 25.4 : m_linePattern / 100.0 * diag;
    // Dashes finer than a pixel can't be seen, so the line is drawn solid.
    if (length < 1) return {pts};
    std::vector<std::vector<Point>> out;
    size_t part = 0;
    // Parts are shares of the pattern: 30 and 10 in a length of 80 pixels are 60 on and 20 off.
    double left = std::max(parts[0], 0.0) / sum * length;
    bool on = true;
    std::vector<Point> piece{pts[0]};
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      Point a = pts[i];
      const Point b = pts[i + 1];
      double seg = std::hypot(b.x - a.x, b.y - a.y);
      int guard = 0;
      // What is left of the current part outlives the segment, so the dashes run on round corners.
      // The guard bounds the pieces that one segment can be cut into.
      while (seg > left && ++guard < 100000) {
        const double t = left / seg;
        a = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        seg -= left;
        if (on) {
          piece.push_back(a);
          out.push_back(piece);
        }
        piece = {a};
        on = !on;
        part = (part + 1) % parts.size();
        left = std::max(parts[part], 0.0) / sum * length;
        // A part of length 0 still needs a tiny one, or the walk would stay where it is.
        if (left <= 0) left = 1e-3;
      }
      left -= seg;
      if (on) piece.push_back(b);
    }
    if (on && piece.size() > 1) out.push_back(piece);
    return out;
  }

  void StrokeUser(const std::vector<Point>& user) {
    std::vector<Point> pts;
    // Mapped to the device before dashing and widening, so user scales that differ across and down
    // do not distort the pen. All dashes go into one fill, so where they meet no pixel is put
    // twice.
    for (const Point& u : user) pts.push_back(Device(u));
    std::vector<Edge> edges;
    for (const std::vector<Point>& dash : Dashes(pts)) AddStroke(edges, dash, PenWidthPixels());
    FillEdges(edges, true, HpglStrokeFill(), m_hpglRop, !m_hpglTransparent);
  }

  // A move of the pen to `to`: drawn when down, a polygon edge in polygon mode.
  void MoveTo(Point to) {
    if (m_polygonMode) {
      // In polygon mode a move with the pen up starts a new subpolygon, one with the pen down adds
      // a corner; nothing is drawn until FP or EP.
      if (!m_penDown) {
        m_subStart = m_polygon.size();
        m_polygon.push_back({to});
      } else {
        if (m_polygon.empty()) m_polygon.push_back({m_pos});
        m_polygon.back().push_back(to);
      }
    } else if (m_penDown) {
      StrokeUser({m_pos, to});
    }
    // Held in range, as a long row of relative moves would otherwise grow without end.
    m_pos = {Sane(to.x), Sane(to.y)};
  }

  static std::vector<double> Params(const Pcl5Token& t) {
    std::vector<double> out;
    // Text that is no number reads as 0.
    for (const std::string& s : t.params) out.push_back(Sane(std::strtod(s.c_str(), nullptr)));
    return out;
  }

  std::vector<Point> ArcPoints(Point centre, Point from, double sweepDegrees) const {
    std::vector<Point> pts;
    const double r = std::hypot(from.x - centre.x, from.y - centre.y);
    const double a0 = std::atan2(from.y - centre.y, from.x - centre.x);
    const double sweep = sweepDegrees * kPi / 180.0;
    // About one chord for every 4 pixels of arc, from 2 to 720: a full circle of 100 pixels radius
    // gets 157. The starting point is left out of the result, the end point is in it.
    const int n = static_cast<int>(std::clamp(std::fabs(sweep) * std::max(DeviceLength(r), 1.0) / 4, 2.0, 720.0));
    for (int i = 1; i <= n; ++i) {
      const double a = a0 + sweep * i / n;
      pts.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return pts;
  }

  void Hpgl(const Pcl5Token& t) {
    const std::string& m = t.mnemonic;
    const std::vector<double> p = Params(t);
    if (m == "IN") {
      HpglDefaults();
      // HpglDefaults also clears the mode, but IN stands inside HP-GL/2 and the job is still
      // there.
      m_inHpgl = true;
      return;
    }
    if (m == "SP") {
      m_pen = p.empty() ? 0 : static_cast<int>(p[0]);
      return;
    }
    if (m == "PW") {
      // The default depends on how widths are read: percent of the diagonal or millimetres. A
      // second parameter names the pen; without it all pens are set.
      const double w = p.empty() ? (m_relativeWidth ? 0.1 : 0.35) : p[0];
      if (p.size() >= 2) {
        m_penWidthMm[static_cast<size_t>(std::clamp(static_cast<int>(p[1]), 0, 255))] = w;
      } else {
        std::fill(m_penWidthMm.begin(), m_penWidthMm.end(), w);
      }
      return;
    }
    if (m == "WU") {
      // Changes how the stored widths are read, not the numbers themselves.
      m_relativeWidth = !p.empty() && p[0] == 1;
      return;
    }
    if (m == "NP") {
      const size_t n = p.empty() ? 8 : static_cast<size_t>(std::clamp(p[0], 2.0, 256.0));
      // The palette grows to the number of pens and is not made smaller; new entries are black.
      if (m_palette.size() < n) m_palette.resize(n, kBlack);
      return;
    }
    if (m == "CR") {
      if (p.size() >= 6) std::copy_n(p.begin(), 6, m_colourRange.begin());
      return;
    }
    if (m == "PC") {
      if (p.size() >= 4) {
        const size_t pen = static_cast<size_t>(std::clamp(p[0], 0.0, 255.0));
        if (m_palette.size() <= pen) m_palette.resize(pen + 1, kBlack);
        auto ch = [&](double v, int k) {
          const double lo = m_colourRange[2 * k], hi = m_colourRange[2 * k + 1];
          // Maps the range given by CR to 0 to 255: 50 in a range of 0 to 100 gives 127.5, which
          // Byte cuts to 127. An empty range takes the value as it is.
          return Byte(hi != lo ? (v - lo) * 255.0 / (hi - lo) : v);
        };
        m_palette[pen] = {ch(p[1], 0), ch(p[2], 1), ch(p[3], 2)};
      }
      return;
    }
    if (m == "SC") {
      if (p.size() >= 4) {
        m_scaled = true;
        std::copy_n(p.begin(), 4, m_scale.begin());
        m_scaleType = p.size() >= 5 ? static_cast<int>(p[4]) : 0;
      } else {
        m_scaled = false;
      }
      return;
    }
    if (m == "IP") {
      if (p.size() >= 2) {
        // With P1 alone, P2 moves along and the distance between them stays, so the scale does
        // too.
        const Point size{m_p2.x - m_p1.x, m_p2.y - m_p1.y};
        m_p1 = {p[0], p[1]};
        m_p2 = p.size() >= 4 ? Point{p[2], p[3]} : Point{p[0] + size.x, p[1] + size.y};
      } else {
        HpglFrameDefaults();
      }
      return;
    }
    if (m == "IR") {
      const double w = FrameW() * 1016.0 / m_unit, h = FrameH() * 1016.0 / m_unit;
      if (p.size() >= 2) {
        const Point size{m_p2.x - m_p1.x, m_p2.y - m_p1.y};
        m_p1 = {w * p[0] / 100, h * p[1] / 100};
        m_p2 = p.size() >= 4 ? Point{w * p[2] / 100, h * p[3] / 100} : Point{m_p1.x + size.x, m_p1.y + size.y};
      } else {
        HpglFrameDefaults();
      }
      return;
    }
    if (m == "IW") {
      if (p.size() >= 4) {
        // The window is turned into pixels now, so a later change of the scale does not move it.
        // The smaller and larger values are sorted out below because y runs the other way on the
        // page.
        const Point a = Device({p[0], p[1]}), b = Device({p[2], p[3]});
        m_clip = {static_cast<int64_t>(std::floor(std::min(a.x, b.x))), static_cast<int64_t>(std::floor(std::min(a.y, b.y))),
                  static_cast<int64_t>(std::ceil(std::max(a.x, b.x))), static_cast<int64_t>(std::ceil(std::max(a.y, b.y)))};
      } else {
        m_clip.clear();
      }
      return;
    }
    if (m == "FT") {
      m_fillType = p.empty() ? 1 : static_cast<int>(p[0]);
      m_fillValue = p.size() >= 2 ? static_cast<int>(p[1]) : 0;
      return;
    }
    if (m == "SV") {
      m_screenType = p.empty() ? 0 : static_cast<int>(p[0]);
      m_screenValue = p.size() >= 2 ? static_cast<int>(p[1]) : 0;
      return;
    }
    if (m == "TR") {
      m_hpglTransparent = p.empty() || p[0] != 0;
      return;
    }
    if (m == "MC") {
      // A raster operation outside 0 to 255 is out of range: the instruction is ignored.
      if (p.size() >= 2 && !(p[1] >= 0 && p[1] <= 255)) return;
      m_hpglRop = !p.empty() && p[0] != 0 ? static_cast<uint8_t>(p.size() >= 2 ? p[1] : 252) : 252;
      return;
    }
    if (m == "PU" || m == "PD" || m == "PA" || m == "PR") {
      if (m == "PU") m_penDown = false;
      if (m == "PD") m_penDown = true;
      if (m == "PA") m_absolute = true;
      if (m == "PR") m_absolute = false;
      for (size_t i = 0; i + 1 < p.size(); i += 2) {
        // Each move updates m_pos, so every relative pair counts from the one before. A number
        // left over at the end is ignored.
        MoveTo(m_absolute ? Point{p[i], p[i + 1]} : Point{m_pos.x + p[i], m_pos.y + p[i + 1]});
      }
      return;
    }
    if (m == "PE") {
      for (const PePoint& pt : t.points) {
        // Each point of PE says for itself whether the pen is up and whether it is absolute; the
        // mode of PA and PR is neither used nor changed.
        const bool down = !pt.penUp;
        const Point to = pt.absolute ? Point{static_cast<double>(pt.x), static_cast<double>(pt.y)}
                                     : Point{m_pos.x + static_cast<double>(pt.x), m_pos.y + static_cast<double>(pt.y)};
        m_penDown = down;
        MoveTo(to);
      }
      m_penDown = false;
      return;
    }
    if (m == "PM") {
      const int n = p.empty() ? 0 : static_cast<int>(p[0]);
      if (n == 0) {
        m_polygonMode = true;
        m_polygon.clear();
        // The place where the pen stands is the polygon's first corner.
        m_polygon.push_back({m_pos});
      } else if (n == 1) {
        // Closes the subpolygon and begins the next at the pen's position; one that has no more
        // than its first point is simply used further.
        if (!m_polygon.empty() && m_polygon.back().size() > 1) m_polygon.push_back({m_pos});
      } else {
        m_polygonMode = false;
      }
      return;
    }
    if (m == "FP" || m == "EP") {
      std::vector<Edge> edges;
      // The polygon is kept after drawing, so FP and EP may both follow one definition. It is held
      // in user units and mapped with the scale in force now.
      for (const std::vector<Point>& sub : m_polygon) {
        std::vector<Point> pts;
        for (const Point& u : sub) pts.push_back(Device(u));
        if (m == "FP") {
          AddPolygon(edges, pts);
        } else if (pts.size() > 1) {
          pts.push_back(pts.front());
          AddStroke(edges, pts, PenWidthPixels());
        }
      }
      if (m == "FP") {
        // All subpolygons are filled together: by default even-odd, so an inner one cuts a hole,
        // and with parameter 1 by the nonzero rule.
        FillEdges(edges, !p.empty() && p[0] == 1, HpglFill(), m_hpglRop, !m_hpglTransparent);
      } else {
        FillEdges(edges, true, HpglStrokeFill(), m_hpglRop, !m_hpglTransparent);
      }
      return;
    }
    if (m == "RA" || m == "RR" || m == "EA" || m == "ER") {
      if (p.size() < 2) return;
      const Point c = (m == "RA" || m == "EA") ? Point{p[0], p[1]} : Point{m_pos.x + p[0], m_pos.y + p[1]};
      // The pen's position and the given point are opposite corners; the pen itself stays where it
      // is.
      const std::vector<Point> box = {m_pos, {c.x, m_pos.y}, c, {m_pos.x, c.y}};
      std::vector<Point> pts;
      for (const Point& u : box) pts.push_back(Device(u));
      FillOrEdge(pts, m[0] == 'R');
      return;
    }
    if (m == "CI") {
      if (p.empty()) return;
      const double r = std::fabs(p[0]);
      std::vector<Point> ring;
      for (const Point& q : ArcPoints(m_pos, {m_pos.x + r, m_pos.y}, 360)) ring.push_back(q);
      if (m_polygonMode) {
        m_polygon.push_back(ring);
        // The circle is a subpolygon of its own, and points that follow start again from its
        // centre.
        m_polygon.push_back({m_pos});
      } else {
        ring.push_back(ring.front());
        StrokeUser(ring);
      }
      return;
    }
    if (m == "AA" || m == "AR") {
      if (p.size() < 3) return;
      const Point c = m == "AA" ? Point{p[0], p[1]} : Point{m_pos.x + p[0], m_pos.y + p[1]};
      // Through MoveTo, so the arc is drawn, skipped or added to the polygon as the pen and the
      // mode say. The centre was worked out before, as each step changes m_pos.
      for (const Point& q : ArcPoints(c, m_pos, p[2])) MoveTo(q);
      return;
    }
    if (m == "BZ" || m == "BR") {
      for (size_t i = 0; i + 5 < p.size(); i += 6) {
        // Copied, because the moves below change m_pos. In BR all three points count from this
        // start, not each from the one before.
        const Point a = m_pos;
        const Point base = m == "BZ" ? Point{0, 0} : a;
        const Point b{base.x + p[i], base.y + p[i + 1]}, c{base.x + p[i + 2], base.y + p[i + 3]},
            d{base.x + p[i + 4], base.y + p[i + 5]};
        for (int k = 1; k <= 24; ++k) {
          const double s = k / 24.0, r = 1 - s;
          MoveTo({r * r * r * a.x + 3 * r * r * s * b.x + 3 * r * s * s * c.x + s * s * s * d.x,
                  r * r * r * a.y + 3 * r * r * s * b.y + 3 * r * s * s * c.y + s * s * s * d.y});
        }
      }
      return;
    }
    if (m == "WG" || m == "EW") {
      if (p.size() < 3) return;
      const double r = p[0], a0 = p[1] * kPi / 180.0;
      std::vector<Point> wedge = {m_pos};
      // The wedge starts at its angle on the circle; its sides to the centre come from closing the
      // figure, and the pen does not move.
      const Point start{m_pos.x + r * std::cos(a0), m_pos.y + r * std::sin(a0)};
      wedge.push_back(start);
      for (const Point& q : ArcPoints(m_pos, start, p[2])) wedge.push_back(q);
      std::vector<Point> pts;
      for (const Point& u : wedge) pts.push_back(Device(u));
      FillOrEdge(pts, m == "WG");
      return;
    }
    if (m == "LT") {
      m_lineType = p.empty() ? 0 : static_cast<int>(p[0]);
      // The pattern length stays when it is left out, while the mode goes back to relative.
      if (p.size() >= 2) m_linePattern = p[1];
      m_lineAbsolute = p.size() >= 3 && p[2] == 1;
      return;
    }
    if (m == "UL") {
      if (!p.empty()) {
        std::vector<double> parts(p.begin() + 1, p.end());
        // A type named without parts loses its definition and dashes evenly again, and a list of
        // more than 20 parts is ignored.
        if (parts.empty()) {
          m_userLines.erase(static_cast<int>(p[0]));
        } else if (parts.size() <= 20) {
          m_userLines[static_cast<int>(p[0])] = parts;
        }
      }
      return;
    }
    if (m == "LB") {
      Note("HP-GL/2 labels are not drawn");
      return;
    }
  }

  uint64_t m_maxPixels;
  std::vector<std::pair<uint32_t, uint32_t>> m_canvas;
  double m_renderDpi;
  const PageSink& m_sink;
  Pcl5RenderResult& m_out;
  size_t m_pagesDone = 0;  // pages finished
  bool m_stopped = false;  // the sink refused a page
  std::set<std::string> m_noted;
  XlPage m_page;
  // Whether Put has changed a pixel of the open page; decides if a reset or the job's end prints
  // it.
  bool m_marked = false;
  // Set by the first ESC E and not cleared after it.
  bool m_started = false;

  int m_unit = 300;
  int m_paper = 2;
  // The paper the maker's command language named, which stands for m_paper while m_named.
  bool m_named = false;
  Paper m_namedPaper{};
  bool m_custom = false;
  Paper m_customPaper{};
  bool m_landscape = false;
  int m_orientation = 0;          // ESC&l#O
  double m_regU = 0, m_regZ = 0;  // offset registration, decipoints
  double m_cursorX = 0, m_cursorY = 0;
  double m_patternRefX = 0, m_patternRefY = 0;  // where user patterns tile from, on the sheet
  double m_topMargin = kDefaultTopMargin;  // inches
  double m_vmi = kDefaultVmi;              // inches a line
  bool m_inBraxol = false;
  std::string m_braxol;                    // the command of a BRAXOL block being read

  std::vector<Rgb> m_palette;
  std::array<double, 3> m_component{};
  Rgb m_foreground = kBlack;
  Rgb m_foregroundRaster = kBlack;
  bool m_colourImages = false;
  int m_encoding = 0;
  int m_bitsPerIndex = 1;
  int m_patternKind = 0;
  int m_patternId = 0;
  std::map<int, UserPattern> m_patterns;
  uint8_t m_rop = 252;
  bool m_sourceOpaque = false, m_patternOpaque = false;
  double m_rectW = 0, m_rectH = 0;

  // Raster graphics.
  int m_compression = 0;
  int m_rasterWidth = 0, m_rasterHeight = 0;
  double m_destW = 0, m_destH = 0;
  int m_rasterDpi = 300;
  bool m_inRaster = false, m_rasterScaled = false;
  double m_rasterX = 0, m_rasterY = 0;
  // The next row of the raster, counted from its top. Rows above or below the page count too.
  uint32_t m_row = 0;
  std::vector<uint8_t> m_seed;
  // Rows sent by plane: each plane's seed, the planes of the row being sent, the next plane.
  std::vector<std::vector<uint8_t>> m_planeSeeds, m_planeRows;
  int m_plane = 0;
  bool m_indexRow = false;  // the row being drawn holds one index byte a pixel

  // Fonts.
  std::map<uint32_t, SoftFont> m_fonts;
  uint32_t m_fontId = 0, m_charCode = 0;
  int64_t m_selected = -1;  // -1 none, -2 a font that is not drawn
  int m_parsing = 0;
  double m_fontPoints = 12;

  // HP-GL/2.
  bool m_inHpgl = false;
  // The picture frame's size, and its anchor (x as a cursor position, y from the sheet's top;
  // -1 for the default anchor).
  double m_frameW = -1, m_frameH = -1, m_frameX = 0, m_frameY = -1;
  // In plotter units from the frame's lower left corner.
  Point m_p1, m_p2;
  bool m_scaled = false;
  int m_scaleType = 0;
  std::array<double, 4> m_scale{};
  int m_pen = 1;
  std::vector<double> m_penWidthMm;
  bool m_relativeWidth = false;
  bool m_penDown = false, m_absolute = true;
  // In user units, so a new scale gives the same numbers another place on the page.
  Point m_pos;
  bool m_polygonMode = false;
  std::vector<std::vector<Point>> m_polygon;
  size_t m_subStart = 0;
  int m_fillType = 1, m_fillValue = 0, m_screenType = 0, m_screenValue = 0;
  bool m_hpglTransparent = true;
  uint8_t m_hpglRop = 252;
  std::vector<int64_t> m_clip;
  int m_lineType = 0;  // 0 solid; positive types dash by the user line type of that number
  double m_linePattern = 4;
  bool m_lineAbsolute = false;
  std::map<int, std::vector<double>> m_userLines;
  std::array<double, 6> m_colourRange{};
};

}  // namespace

Pcl5RenderResult RenderPcl5(const std::vector<uint8_t>& stream, const Pcl5RenderOptions& options) {
  Pcl5RenderResult out;
  std::string error;
  const std::vector<Pcl5Token> tokens = ReadAllPcl5(stream, &error);
  Renderer(options, out).Run(tokens);
  // A reading error does not keep the tokens that came with it from being drawn. An error from
  // drawing has precedence, and the pages finished so far are returned either way.
  if (out.error.empty() && !error.empty()) out.error = error;
  return out;
}

}  // namespace pcl
