// The project's own stand-in for the maker's security pattern library (QWPLSWOP, and QWPLSWO1
// for the models of shading method 1): its one export `CreateBackGround` answers the security
// watermark module's two calls (the size call with no buffer, then the fill call) with
//   - a PCL XL pattern page: a tiled diagonal hatch drawn with the font "PCLXLPATTERNFONT",
//     rows of the three lines in "PCLXLTEXTFONT" and the footer in "PCLXLFOOTFONT"; the three
//     fonts are defined on the page when bDownloadFonts is 1 and used as defined otherwise;
//   - a one-bit bottom-up bitmap of the printable area for overprint (index 0 the ink: hatch
//     and text bars; index 1 white);
//   - the calibration page of CALIBRATION_PAGE, in PCL XL or PostScript;
//   - the PostScript (VPDL) form of the pattern page for output mode 1.
// It draws simply: glyphs come from a 5 x 7 cell font (capitals, digits, a few signs; small
// letters print as capitals, anything else as "?"), shading sets the hatch spacing and contrast
// the grey of the text. Everything it writes depends on the block alone, so its output is the
// same for the same block.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "SwmPatternRecords.h"

namespace {

// ---- the 5 x 7 cell font: rows top down, bit 4 the left column ----

struct Glyph {
  // Callers also read this field as the normalised character: GlyphOf('b').c is 'B'.
  char c;
  // Each row uses the low five bits: 0x11 is 10001, which sets the leftmost and the rightmost dot.
  uint8_t rows[7];
};

// The '?' entry must stay, because GlyphOf falls back to it. The table's order is also the order
// in which CellFont sends glyphs.
constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}}, {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}}, {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}},
    {'@', {0x0E, 0x11, 0x17, 0x15, 0x17, 0x10, 0x0E}}, {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
};

// A character without an entry makes the function call itself once with '?', which the table
// holds, so the recursion ends there. The reference points into the constant table and stays
// valid.
const Glyph& GlyphOf(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kGlyphs) {
    if (g.c == c) return g;
  }
  return GlyphOf('?');
}

// Stops at the first zero or at `capacity`, so a field filled to its last element is not read past
// its end; a null pointer gives an empty string. The result holds only characters that have an
// entry in kGlyphs, which CellFont and TextAt rely on.
std::string Narrow(const WCHAR* text, size_t capacity) {
  std::string out;
  for (size_t i = 0; i < capacity && text != nullptr && text[i] != 0; ++i) {
    // The range is tested before the cast, since the cast alone would drop the upper bits and turn
    // 0x0141 into 'A' (0x41).
    const char c = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    out.push_back(GlyphOf(c).c);
  }
  return out;
}

// ---- PCL XL writing (little-endian binding) ----

class Xl {
 public:
  // The stream so far. It contains zero bytes, so its length must come from size().
  std::string bytes;
  void U8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
  // Low byte first: 277 (0x0115) is written as 15 01. Bits above the sixteenth are dropped.
  void U16(uint32_t v) { U8(v & 0xFF), U8((v >> 8) & 0xFF); }
  void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
  // In PCL XL a value comes before the id of its attribute, and the operator follows its
  // attributes. That is why the typed writers end with this call and Op comes after them.
  void Attr(uint8_t id) { U8(0xF8), U8(id); }
  void UByte(uint8_t v, uint8_t id) { U8(0xC0), U8(v), Attr(id); }
  void UInt16(uint32_t v, uint8_t id) { U8(0xC1), U16(v), Attr(id); }
  // The tag means signed 16-bit coordinates; the cast keeps the two's complement bits, so -1 is
  // written as FF FF.
  void XY(int x, int y, uint8_t id) { U8(0xD3), U16(static_cast<uint16_t>(x)), U16(static_cast<uint16_t>(y)), Attr(id); }
  void Box(int l, int t, int r, int b, uint8_t id) {
    U8(0xE3), U16(static_cast<uint16_t>(l)), U16(static_cast<uint16_t>(t)), U16(static_cast<uint16_t>(r)),
        U16(static_cast<uint16_t>(b)), Attr(id);
  }
  // Copies the float's bit pattern into an integer so that U32 can order the bytes: 1.0 is
  // 0x3F800000 and is written as 00 00 80 3F.
  void Real(float v, uint8_t id) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    U8(0xC5), U32(u), Attr(id);
  }
  // The array length is itself a tagged 16-bit value, so `s` may hold at most 65535 bytes.
  void Bytes(const std::string& s, uint8_t id) {
    U8(0xC8), U8(0xC1), U16(static_cast<uint32_t>(s.size()));
    bytes += s;
    Attr(id);
  }
  // The length counts elements, not bytes: three spacings give length 3 and six bytes of data.
  void Spacing(const std::vector<int16_t>& v, uint8_t id) {
    U8(0xCB), U8(0xC1), U16(static_cast<uint32_t>(v.size()));
    for (int16_t x : v) U16(static_cast<uint16_t>(x));
    Attr(id);
  }
  void Op(uint8_t op) { U8(op); }
  // Embedded data has a 32-bit length and no attribute id. It must directly follow the operator
  // that reads it, as in DefineFont.
  void Data(const std::string& d) {
    U8(0xFA), U32(static_cast<uint32_t>(d.size()));
    bytes += d;
  }
};

// Attribute ids and operator codes overlap: 0xA8 is both aFontName and oText. Only the 0xF8 that
// Attr writes first tells them apart, so an id must never go through Op.
enum : uint8_t {
  aColorSpace = 0x03, aGrayLevel = 0x09, aRGBColor = 0x0B, aNullBrush = 0x04, aNullPen = 0x05, aPenWidth = 0x4B,
  aPoint = 0x4C, aEndPoint = 0x45, aBoundingBox = 0x42, aCharCode = 0xA2, aCharDataSize = 0xA3, aCharSize = 0xA6,
  aFontHeaderLength = 0xA7, aFontName = 0xA8, aFontFormat = 0xA9, aSymbolSet = 0xAA, aTextData = 0xAB,
  aXSpacingData = 0xAF,
};
enum : uint8_t {
  oBeginFontHeader = 0x4F, oReadFontHeader = 0x50, oEndFontHeader = 0x51, oBeginChar = 0x52, oReadChar = 0x53,
  oEndChar = 0x54, oPopGS = 0x60, oPushGS = 0x61, oSetBrushSource = 0x63, oSetColorSpace = 0x6A, oSetCursor = 0x6B,
  oSetFont = 0x6F, oSetPenSource = 0x79, oSetPenWidth = 0x7A, oNewPath = 0x85, oPaintPath = 0x86, oLinePath = 0x9B,
  oRectangle = 0xA0, oText = 0xA8,
};

// A bitmap font header: format 0, portrait, symbol set 277 (Roman-8), bitmap technology, then
// the resolution segment and the closing segment.
std::string FontHeader(uint16_t chars, uint16_t dpi) {
  // Numbers inside the font header are high byte first, unlike the stream around it: 0x01, 0x15 is
  // 256 + 21 = 277, the symbol set that SetFont asks for.
  std::string h = {0, 0, 0x01, 0x15, static_cast<char>(254), 0, static_cast<char>(chars >> 8), static_cast<char>(chars & 0xFF)};
  // The last four bytes are the segment's length, here 4 for the two 16-bit resolutions that
  // follow.
  const char br[] = {'B', 'R', 0, 0, 0, 4};
  // The count is passed because the array contains zero bytes and has no terminator.
  h.append(br, 6);
  h.push_back(static_cast<char>(dpi >> 8)), h.push_back(static_cast<char>(dpi & 0xFF));
  h.push_back(static_cast<char>(dpi >> 8)), h.push_back(static_cast<char>(dpi & 0xFF));
  const char null[] = {static_cast<char>(0xFF), static_cast<char>(0xFF), 0, 0, 0, 0};
  h.append(null, 6);
  return h;
}

// A glyph cell of the font at `scale` pixels per dot: format 0, class 0, offsets, size, rows.
std::string CellGlyph(const Glyph& g, int scale) {
  // Rows are padded to whole bytes: at scale 3 the cell is 15 x 21 pixels, a row takes 2 bytes,
  // and the glyph takes 10 + 42 = 52 bytes.
  const int w = 5 * scale, h = 7 * scale, row = (w + 7) / 8;
  // These numbers are high byte first too. The top offset equals the height, so the cell stands on
  // the cursor and the y given to TextAt is the bottom of the text.
  std::string d = {0, 0, 0, 0, static_cast<char>((h >> 8) & 0xFF), static_cast<char>(h & 0xFF),
                   static_cast<char>((w >> 8) & 0xFF), static_cast<char>(w & 0xFF), static_cast<char>((h >> 8) & 0xFF),
                   static_cast<char>(h & 0xFF)};
  // The pixel bytes must be zero before the loop, which only sets bits.
  d.resize(10 + static_cast<size_t>(row) * h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Each font dot becomes a square of scale x scale pixels. At scale 2, x = 9 is column 9 / 2
      // = 4, which is bit 0 of the row, and it lands in the second byte under mask 0x40.
      if ((g.rows[y / scale] >> (4 - x / scale)) & 1) d[10 + y * row + x / 8] |= static_cast<char>(0x80 >> (x & 7));
    }
  }
  return d;
}

// The hatch cell: a diagonal stroke of `width` pixels across a tile of `tile` pixels.
std::string HatchGlyph(int tile, int width) {
  const int row = (tile + 7) / 8;
  // The top offset is the full tile height, so a tile reaches upwards from its cursor position;
  // XlHatch therefore starts one tile below the top.
  std::string d = {0, 0, 0, 0, static_cast<char>((tile >> 8) & 0xFF), static_cast<char>(tile & 0xFF),
                   static_cast<char>((tile >> 8) & 0xFF), static_cast<char>(tile & 0xFF),
                   static_cast<char>((tile >> 8) & 0xFF), static_cast<char>(tile & 0xFF)};
  d.resize(10 + static_cast<size_t>(row) * tile, 0);
  for (int y = 0; y < tile; ++y) {
    for (int k = 0; k < width; ++k) {
      // The remainder carries the stroke round the edge, so neighbouring tiles join without a gap:
      // with a tile of 8 and a width of 2, row 7 sets columns 7 and 0, and column 0 continues the
      // stroke of the tile to the left.
      const int x = (y + k) % tile;
      d[10 + y * row + x / 8] |= static_cast<char>(0x80 >> (x & 7));
    }
  }
  return d;
}

// The header has to be complete before the characters start, and it carries their number, so all
// glyphs must be known when this is called.
void DefineFont(Xl& x, const char* name, const std::vector<std::pair<uint16_t, std::string>>& glyphs, uint16_t dpi) {
  x.Bytes(name, aFontName);
  x.UByte(0, aFontFormat);
  x.Op(oBeginFontHeader);
  const std::string header = FontHeader(static_cast<uint16_t>(glyphs.size()), dpi);
  x.UInt16(static_cast<uint32_t>(header.size()), aFontHeaderLength);
  x.Op(oReadFontHeader);
  x.Data(header);
  x.Op(oEndFontHeader);
  // The name is given again because BeginFontHeader has already used up the first one.
  x.Bytes(name, aFontName);
  x.Op(oBeginChar);
  for (const auto& [code, data] : glyphs) {
    x.UInt16(code, aCharCode);
    x.UInt16(static_cast<uint32_t>(data.size()), aCharDataSize);
    x.Op(oReadChar);
    x.Data(data);
  }
  x.Op(oEndChar);
}

// The glyphs of the characters the texts use (as GlyphOf maps them), each once.
std::vector<std::pair<uint16_t, std::string>> CellFont(int scale, const std::string& used) {
  std::vector<std::pair<uint16_t, std::string>> glyphs;
  for (const Glyph& g : kGlyphs) {
    // Walking the table instead of the text is what keeps repeated letters from being sent twice.
    // `used` must have gone through Narrow: a small letter would match no entry and leave its
    // capital out of the font.
    if (used.find(g.c) != std::string::npos) glyphs.emplace_back(static_cast<uint8_t>(g.c), CellGlyph(g, scale));
  }
  return glyphs;
}

// Callers pass the pixel height of the bitmap cell as the size, for instance 7 * scale for text.
// The symbol set must match the one in FontHeader.
void SetFont(Xl& x, const char* name, float size) {
  x.Bytes(name, aFontName);
  x.Real(size, aCharSize);
  x.UInt16(277, aSymbolSet);
  x.Op(oSetFont);
}

// The colour space is set on each call, because the colour attribute that follows must fit it and
// an earlier call may have chosen the other one. Values other than 1 and 2 give grey.
void Ink(Xl& x, DWORD color, uint8_t grey) {
  // Cyan and magenta at the grey's strength; black as grey.
  if (color == 1 || color == 2) {
    x.UByte(2, aColorSpace);
    x.Op(oSetColorSpace);
    // Only one component varies: cyan at grey 155 is 9B FF FF, and at grey 0 it is full cyan.
    const std::string rgb = color == 1 ? std::string{static_cast<char>(grey), '\xFF', '\xFF'}
                                       : std::string{'\xFF', static_cast<char>(grey), '\xFF'};
    x.Bytes(rgb, aRGBColor);
  } else {
    x.UByte(1, aColorSpace);
    x.Op(oSetColorSpace);
    x.UByte(grey, aGrayLevel);
  }
  x.Op(oSetBrushSource);
}

// `py` is the bottom edge of the characters. Empty text writes nothing, so callers can pass blank
// lines without a test.
void TextAt(Xl& x, const std::string& text, int px, int py, int advance) {
  if (text.empty()) return;
  x.XY(px, py, aPoint);
  x.Op(oSetCursor);
  x.Bytes(text, aTextData);
  // One entry per character, each the distance to the next character's origin. The text callers
  // use 6 * scale: five dots of cell and one of space.
  x.Spacing(std::vector<int16_t>(text.size(), static_cast<int16_t>(advance)), aXSpacingData);
  x.Op(oText);
}

// Geometry every form shares, in device pixels.
struct Layout {
  // `scale` is the number of pixels per font dot; `lineGap` is nine dots, the seven of a cell and
  // two of space.
  int width, height, dpi, tile, stroke, scale, lineGap;
  // 0 is black and 255 is white, so a smaller value prints darker.
  uint8_t hatchGrey, textGrey;
};

Layout LayoutOf(const SWM_BACKGROUND_PARAMS& p) {
  Layout l{};
  l.dpi = p.dwResolution > 0 && p.dwResolution <= 2400 ? static_cast<int>(p.dwResolution) : 600;
  // The limit is applied while the value is still unsigned, so a huge number cannot turn negative
  // in the cast, and 32000 stays within the signed 16-bit coordinates of Xl::XY.
  l.width = static_cast<int>(std::min<DWORD>(p.cxPrintable, 32000));
  l.height = static_cast<int>(std::min<DWORD>(p.cyPrintable, 32000));
  // Light, normal, dark: wider to narrower hatch spacing; the base density thins or thickens it.
  const int shading = static_cast<int>(std::min<DWORD>(p.dwShading, 2));
  const int density = static_cast<int>(std::clamp<DWORD>(p.dwBaseDensity, 1, 10));
  // The division runs from left to right in integers: 600 dpi, shading 1 and density 5 give 600 /
  // 3 * 5 / 10 = 100 pixels, and shading 2 gives 75. The lower bound of 8 also keeps the tile from
  // reaching zero, which would stop the hatch loops from advancing.
  l.tile = std::max(8, l.dpi / (2 + shading) * 5 / (density + 5));
  l.stroke = std::max(1, l.dpi / 300);
  // 36 points at 600 dpi are 300 pixels; the scale below is then 300 / 9 / 2 = 16 pixels per dot,
  // and the line gap 144 pixels.
  const int points = static_cast<int>(std::clamp<DWORD>(p.dwSize, 8, 144));
  // A text dot is at most 24 pixels: the glyphs stay small enough to send with the page.
  l.scale = std::clamp(points * l.dpi / 72 / 9 / 2, 1, 24);
  l.lineGap = 9 * l.scale;
  // Shading 0, 1 and 2 give 200, 170 and 140.
  l.hatchGrey = static_cast<uint8_t>(200 - 30 * shading);
  // Contrast 1 gives 230, a pale text, and contrast 9 gives 30, nearly black. The clamp keeps the
  // subtraction from going below zero.
  l.textGrey = static_cast<uint8_t>(255 - 25 * std::clamp<DWORD>(p.dwContrast, 1, 9));
  return l;
}

// Each row of tiles is one text of '*' characters, the code under which XlPatternPage defines the
// hatch cell. This changes both brush and font, so the caller must set its own again afterwards.
void XlHatch(Xl& x, const Layout& l, DWORD color, int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  Ink(x, color, l.hatchGrey);
  SetFont(x, SWM_FONT_PATTERN, static_cast<float>(l.tile));
  // Rounded up, so a partly covered last column still gets a tile: a width of 4850 with tiles of
  // 100 gives 49 columns.
  const int columns = (right - left + l.tile - 1) / l.tile;
  // `y` is the lower edge of a row of tiles, and a row is drawn only if it ends at or above
  // `bottom`.
  for (int y = top + l.tile; y <= bottom; y += l.tile) TextAt(x, std::string(static_cast<size_t>(columns), '*'), left, y, l.tile);
}

std::string XlPatternPage(const SWM_BACKGROUND_PARAMS& p) {
  const Layout l = LayoutOf(p);
  Xl x;
  const std::string lines[3] = {Narrow(p.szLine1, 64), Narrow(p.szLine2, 64), Narrow(p.szLine3, 64)};
  const std::string footer = Narrow(p.szFooter, 128);
  // With any value other than 1 the page only names the fonts, so they must have been defined in
  // the printer before.
  if (p.bDownloadFonts == 1) {
    DefineFont(x, SWM_FONT_PATTERN, {{'*', HatchGlyph(l.tile, l.stroke)}}, static_cast<uint16_t>(l.dpi));
    DefineFont(x, SWM_FONT_TEXT, CellFont(l.scale, lines[0] + lines[1] + lines[2]), static_cast<uint16_t>(l.dpi));
    // The scale here must equal `s` in the footer block below, or the glyphs would not fit the
    // size and spacing used there.
    if (!footer.empty()) DefineFont(x, SWM_FONT_FOOTER, CellFont(std::max(1, l.scale / 3), footer), static_cast<uint16_t>(l.dpi));
  }
  // Brush and font changes up to PopGS stay inside this page part.
  x.Op(oPushGS);
  // The hatch goes first so that the text is painted over it.
  if (p.dwPattern != 0) XlHatch(x, l, p.dwColor, 0, 0, l.width, l.height);
  Ink(x, p.dwColor, l.textGrey);
  SetFont(x, SWM_FONT_TEXT, static_cast<float>(7 * l.scale));
  int row = 0;
  // With a line gap of 144 the baselines are 288, 720, 1152 and so on. An empty line still counts
  // as a row and leaves its place free.
  for (int y = 2 * l.lineGap; y < l.height - l.lineGap; y += 3 * l.lineGap, ++row) {
    const std::string& text = lines[row % 3];
    // Odd rows move right by three character widths, 288 pixels at scale 16.
    const int indent = (row % 2) * 6 * l.scale * 3;
    TextAt(x, text, indent, y, 6 * l.scale);
  }
  if (!footer.empty()) {
    const int s = std::max(1, l.scale / 3), width = static_cast<int>(footer.size()) * 6 * s;
    // 1 centres the footer, 2 sets it to the right, and other values to the left. A footer wider
    // than the page gives a negative start, which the call below raises to 0.
    const int fx = p.dwFooterPosition == 1 ? (l.width - width) / 2 : p.dwFooterPosition == 2 ? l.width - width : 0;
    SetFont(x, SWM_FONT_FOOTER, static_cast<float>(7 * s));
    TextAt(x, footer, std::max(0, fx), l.height - 2 * s, 6 * s);
  }
  x.Op(oPopGS);
  return x.bytes;
}

// ---- overprint bitmap ----

std::string Bitmap(const SWM_BACKGROUND_PARAMS& p, DWORD* width, DWORD* height) {
  const Layout l = LayoutOf(p);
  *width = static_cast<DWORD>(l.width), *height = static_cast<DWORD>(l.height);
  // The two sizes are already stored at this point, so the caller gets them even when there is no
  // bitmap.
  if (l.width <= 0 || l.height <= 0) return {};
  // Bitmap rows end on a 32-bit boundary: 33 pixels need two words, so 8 bytes.
  const size_t stride = (static_cast<size_t>(l.width) + 31) / 32 * 4;
  std::string bits(stride * static_cast<size_t>(l.height), '\xFF');  // index 1: white
  // Points outside the area are dropped here, so the loops below may run over the edges.
  auto ink = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= l.width || y >= l.height) return;
    const size_t row = static_cast<size_t>(l.height - 1 - y);  // bottom-up
    // Ink is index 0, so drawing clears the bit; a point drawn twice stays ink.
    bits[row * stride + static_cast<size_t>(x) / 8] &= static_cast<char>(~(0x80 >> (x & 7)));
  };
  if (p.dwPattern != 0) {
    for (int y = 0; y < l.height; ++y) {
      // The start moves one pixel to the right per row and begins again after a tile, which gives
      // the same slope as HatchGlyph.
      for (int x = (y % l.tile); x < l.width; x += l.tile) {
        for (int k = 0; k < l.stroke; ++k) ink(x + k, y);
      }
    }
  }
  const std::string lines[3] = {Narrow(p.szLine1, 64), Narrow(p.szLine2, 64), Narrow(p.szLine3, 64)};
  int row = 0;
  // The baselines are those of XlPatternPage, but each row starts at the left edge.
  for (int base = 2 * l.lineGap; base < l.height - l.lineGap; base += 3 * l.lineGap, ++row) {
    const std::string& text = lines[row % 3];
    for (size_t i = 0; i < text.size(); ++i) {
      const Glyph& g = GlyphOf(text[i]);
      for (int gy = 0; gy < 7 * l.scale; ++gy) {
        for (int gx = 0; gx < 5 * l.scale; ++gx) {
          if ((g.rows[gy / l.scale] >> (4 - gx / l.scale)) & 1) {
            // `base` is the lower edge of the cell, so its top row lies 7 * scale above it.
            ink(static_cast<int>(i) * 6 * l.scale + gx, base - 7 * l.scale + gy);
          }
        }
      }
    }
  }
  return bits;
}

// ---- PostScript (VPDL) ----

std::string PsString(const std::string& s) {
  std::string out = "(";
  for (char c : s) {
    // A bare parenthesis could end the PostScript string early or leave it open: A(B) has to be
    // written as (A\(B\)).
    if (c == '(' || c == ')' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + ")";
}

std::string PsPatternPage(const SWM_BACKGROUND_PARAMS& p) {
  // Only the extent of the rectangle is used, and a reversed one counts as zero. The drawing
  // starts at the current origin.
  const int w = std::max<LONG>(0, p.nRight - p.nLeft), h = std::max<LONG>(0, p.nBottom - p.nTop);
  const int shading = static_cast<int>(std::min<DWORD>(p.dwShading, 2));
  const int tile = 24 - 6 * shading;
  std::string out = "gsave\n";
  const char* rgb = p.dwColor == 1 ? "0 1 1" : p.dwColor == 2 ? "1 0 1" : "0 0 0";
  out += std::string(rgb) + " setrgbcolor 0.5 setlinewidth\n";
  if (p.dwPattern != 0) {
    // The loop leaves its counter i on the stack, and each pass draws from (i, 0) to (i - h, h).
    // Running to w + h is needed to reach the upper right corner: for 600 x 800 the line from
    // (1400, 0) ends at (600, 800).
    out += "0 " + std::to_string(tile) + " " + std::to_string(w + h) + " {dup 0 moveto " + std::to_string(h) +
           " sub " + std::to_string(h) + " lineto stroke} for\n";
  }
  // The text is a third of the row distance `gap`: size 36 gives 12-point letters on rows 36
  // apart.
  out += "/Helvetica findfont " + std::to_string(std::clamp<DWORD>(p.dwSize, 8, 144) / 3) + " scalefont setfont\n";
  const std::string lines[3] = {Narrow(p.szLine1, 64), Narrow(p.szLine2, 64), Narrow(p.szLine3, 64)};
  int row = 0;
  const int gap = static_cast<int>(std::clamp<DWORD>(p.dwSize, 8, 144));
  // PostScript's y grows upwards, so the rows go down from the top. The gap is at least 8, so the
  // loop ends.
  for (int y = h - gap; y > 0; y -= gap, ++row) {
    if (!lines[row % 3].empty()) out += "20 " + std::to_string(y) + " moveto " + PsString(lines[row % 3]) + " show\n";
  }
  const std::string footer = Narrow(p.szFooter, 128);
  if (!footer.empty()) out += "20 12 moveto " + PsString(footer) + " show\n";
  return out + "grestore\n";
}

// ---- calibration page ----

std::string Text(const WCHAR* t) { return t != nullptr ? Narrow(t, 400) : std::string(); }

// The page pointer must not be null; Page checks it before the call.
std::string PsCalibration(const SWM_BACKGROUND_PARAMS& p) {
  const CALIBRATION_PAGE& c = *p.pCalibrationPage;
  std::string out = "gsave 0 setgray 1 setlinewidth\n";
  auto text = [&](const SWM_PAGE_TEXT& t) {
    const std::string s = Text(t.pText);
    if (s.empty()) return;
    // This leaves the string and its width on the stack. The next part turns the width into a
    // shift: half for centred text, all of it for right-aligned, 0 for left. A centred text 80
    // wide at x = 300 thus starts at 260.
    out += "/Helvetica findfont " + std::to_string(t.size) + " scalefont setfont\n" + PsString(s) + " dup stringwidth pop ";
    out += t.alignment == 1 ? "2 div " : t.alignment == 2 ? "" : "pop 0 ";
    out += std::to_string(t.x) + " exch sub " + std::to_string(t.y) + " moveto show\n";
  };
  auto box = [&](const SWM_PAGE_BOX& b, int width) {
    // rectstroke takes a corner, a width and a height; with y growing upwards the corner is the
    // lower left one.
    out += std::to_string(width) + " setlinewidth newpath " + std::to_string(b.left) + " " + std::to_string(b.bottom) + " " +
           std::to_string(b.right - b.left) + " " + std::to_string(b.top - b.bottom) + " rectstroke\n";
  };
  auto line = [&](const SWM_PAGE_LINE& l) {
    out += "1 setlinewidth newpath " + std::to_string(l.x1) + " " + std::to_string(l.y1) + " moveto " +
           std::to_string(l.x2) + " " + std::to_string(l.y2) + " lineto stroke\n";
  };
  for (const SWM_PAGE_TEXT* t : {&c.title, &c.printerName, &c.banner, &c.date, &c.version, &c.instruction1,
                                 &c.instruction2, &c.settingsHeading, &c.colorLabel, &c.colorName, &c.patternLabel,
                                 &c.patternName, &c.shadingLabel, &c.shadingName, &c.selectionLabel}) {
    text(*t);
  }
  box(c.bannerBox, 1);
  line(c.rule1), line(c.rule2), line(c.rule3);
  const std::string sample = Narrow(p.szLine1, 64);
  for (const SWM_CONTRAST_SAMPLE& s : c.samples) {
    box(SWM_PAGE_BOX{s.boxLeft, s.boxRight, s.boxTop, s.boxBottom, 0}, 1);
    // Contrast 3 gives grey 0.7. The inner gsave and grestore keep this grey from reaching the
    // label drawn next.
    out += "gsave " + std::to_string(1.0 - s.contrast / 10.0) + " setgray /Helvetica findfont 10 scalefont setfont " +
           std::to_string(s.boxLeft + 4) + " " + std::to_string((s.boxTop + s.boxBottom) / 2) + " moveto " +
           PsString(sample.empty() ? "SAMPLE" : sample) + " show grestore\n";
    text(SWM_PAGE_TEXT{s.pLabel, s.labelX, s.labelY, s.labelSize, s.labelStyle, 0});
  }
  box(c.selectionFrame, 3);
  return out + "grestore\n";
}

std::string XlCalibration(const SWM_BACKGROUND_PARAMS& p) {
  const CALIBRATION_PAGE& c = *p.pCalibrationPage;
  const int dpi = p.dwResolution > 0 && p.dwResolution <= 2400 ? static_cast<int>(p.dwResolution) : 600;
  // The page height in points is derived from the first sample box: a top above 800 cannot lie on
  // a page of 792, so 841 is taken.
  const int pageHeight = c.samples[0].boxTop > 800 ? 841 : 792;
  auto px = [&](LONG v) { return static_cast<int>(v * dpi / 72); };
  // The records count y upwards from the foot of the page, the device downwards from the top: on a
  // page of 792, y = 720 at 600 dpi becomes 72 * 600 / 72 = 600.
  auto py = [&](LONG v) { return static_cast<int>((pageHeight - v) * dpi / 72); };
  // One font serves the whole page, and the sizes in the records are not used here. At 600 dpi:
  // 6600 / 72 = 91, and 91 / 9 = 10 pixels per dot.
  const int scale = std::max(1, 11 * dpi / 72 / 9);
  const std::string sample = Narrow(p.szLine1, 64).empty() ? "SAMPLE" : Narrow(p.szLine1, 64);
  std::string used = sample;
  // This list must cover each text the second loop draws; a text missing here could need a
  // character that the font does not hold.
  for (const SWM_PAGE_TEXT* t : {&c.title, &c.printerName, &c.banner, &c.date, &c.version, &c.instruction1,
                                 &c.instruction2, &c.settingsHeading, &c.colorLabel, &c.colorName, &c.patternLabel,
                                 &c.patternName, &c.shadingLabel, &c.shadingName, &c.selectionLabel}) {
    used += Text(t->pText);
  }
  for (const SWM_CONTRAST_SAMPLE& s : c.samples) used += Text(s.pLabel);
  Xl x;
  // The font is sent with this page whatever bDownloadFonts says.
  DefineFont(x, SWM_FONT_TEXT, CellFont(scale, used), static_cast<uint16_t>(dpi));
  x.Op(oPushGS);
  Ink(x, 0, 0);
  SetFont(x, SWM_FONT_TEXT, static_cast<float>(7 * scale));
  auto text = [&](const SWM_PAGE_TEXT& t) {
    const std::string s = Text(t.pText);
    // The pitch is fixed, so the width follows from the length: ten characters at scale 10 are 600
    // pixels.
    const int width = static_cast<int>(s.size()) * 6 * scale;
    const int left = t.alignment == 1 ? px(t.x) - width / 2 : t.alignment == 2 ? px(t.x) - width : px(t.x);
    TextAt(x, s, std::max(0, left), py(t.y), 6 * scale);
  };
  auto frame = [&](LONG l, LONG r, LONG t, LONG b, int width) {
    x.Op(oNewPath);
    // No fill, so that the rectangle does not cover the text inside it. The brush stays empty
    // afterwards, which is why the frames come after all the text; later text would need Ink
    // first.
    x.UByte(1, aNullBrush);
    x.Op(oSetBrushSource);
    x.UByte(0, aGrayLevel);
    x.Op(oSetPenSource);
    x.UInt16(static_cast<uint32_t>(width), aPenWidth);
    x.Op(oSetPenWidth);
    x.Box(px(l), py(t), px(r), py(b), aBoundingBox);
    x.Op(oRectangle);
  };
  for (const SWM_PAGE_TEXT* t : {&c.title, &c.printerName, &c.banner, &c.date, &c.version, &c.instruction1,
                                 &c.instruction2, &c.settingsHeading, &c.colorLabel, &c.colorName, &c.patternLabel,
                                 &c.patternName, &c.shadingLabel, &c.shadingName, &c.selectionLabel}) {
    text(*t);
  }
  for (const SWM_CONTRAST_SAMPLE& s : c.samples) {
    // The previous sample left its own grey in the brush, so black is set again for the label.
    Ink(x, 0, 0);
    text(SWM_PAGE_TEXT{s.pLabel, s.labelX, s.labelY, s.labelSize, s.labelStyle, 0});
    // The hidden text at this sample's contrast, in the middle of its box.
    Ink(x, 0, static_cast<uint8_t>(255 - 25 * std::clamp<LONG>(s.contrast, 1, 9)));
    // The text is cut to what fits in 126 points: at 600 dpi and scale 10 that is 1050 / 60 = 17
    // characters.
    TextAt(x, sample.substr(0, 126 * dpi / 72 / (6 * scale)), px(s.boxLeft) + 2 * scale, py((s.boxTop + s.boxBottom) / 2),
           6 * scale);
  }
  Ink(x, 0, 0);
  for (const SWM_CONTRAST_SAMPLE& s : c.samples) frame(s.boxLeft, s.boxRight, s.boxTop, s.boxBottom, dpi / 150);
  frame(c.bannerBox.left, c.bannerBox.right, c.bannerBox.top, c.bannerBox.bottom, dpi / 150);
  // Three times as thick as the other frames, 12 pixels against 4 at 600 dpi, and drawn last so
  // that it lies on top.
  frame(c.selectionFrame.left, c.selectionFrame.right, c.selectionFrame.top, c.selectionFrame.bottom, dpi / 50);
  x.Op(oPopGS);
  return x.bytes;
}

std::string Page(const SWM_BACKGROUND_PARAMS& p, DWORD* width, DWORD* height) {
  *width = *height = 0;
  // Checked before the other fields are used, since their meaning depends on the version. An empty
  // result is the only sign of refusal.
  if (p.dwVersion != SWM_PARAMS_VERSION) return {};
  const bool ps = p.dwOutputMode == SWM_OUTPUT_VPDL;
  // Calibration wins over overprint, and overprint wins over the output mode, so the bitmap is
  // also produced in VPDL mode.
  if (p.bCalibration != 0) {
    if (p.pCalibrationPage == nullptr) return {};
    return ps ? PsCalibration(p) : XlCalibration(p);
  }
  if (p.bOverprint != 0) return Bitmap(p, width, height);
  return ps ? PsPatternPage(p) : XlPatternPage(p);
}

}  // namespace

// The page is built in full on both calls, so the size from the first fits the second only if the
// caller leaves the other fields unchanged in between.
extern "C" __attribute__((visibility("default"))) void CreateBackGround(SWM_BACKGROUND_PARAMS* p) {
  if (p == nullptr) return;
  DWORD width = 0, height = 0;
  const std::string page = Page(*p, &width, &height);
  // The condition matches the path on which Page calls Bitmap; for other pages the two fields are
  // left as the caller set them. A refused version stores zeros.
  if (p->bOverprint != 0 && p->bCalibration == 0) p->dwBitmapWidth = width, p->dwBitmapHeight = height;
  if (p->pOutput == nullptr) {
    p->cbOutput = static_cast<DWORD>(page.size());
    return;
  }
  // On entry cbOutput is the room in the buffer, on return the bytes written. A smaller buffer
  // receives just the start of the page, so the caller can only notice by comparing with the size
  // from the first call.
  const size_t n = std::min<size_t>(page.size(), p->cbOutput);
  std::memcpy(p->pOutput, page.data(), n);
  p->cbOutput = static_cast<DWORD>(n);
}
