// fdftool: builds a device-font metric file (.fdf) from its readable description, and dumps
// one as text.
//
//   fdftool build <description.txt> <out.fdf>
//   fdftool dump <file.fdf>
//   fdftool check <file.fdf>   (loads it as the device does; every font needs its glyph set and
//                               a width for each of its glyph handles)
//
// Description: '#' starts a comment; sections [FILE], [GLYPHSET n] (n = slot 0-5, glyph sets
// are stored in slot order) and [FONT n] (n = 1, 2, ... in order) hold Key=Value lines.
//   [FILE]        SharedSlot=n  (slot 5, the modules' shared table, points at glyph set n)
//   [GLYPHSET n]  Runs=first-last ...  (hexadecimal characters; handles count from 0 in order)
//   [FONT n]      Family, Style, Face, Unique (names); PrinterName (8-bit); Typeface; GlyphSet;
//                 CharSet; PitchAndFamily; Weight; Italic; FixedPitch; Ascender; Descender;
//                 LineGap; CapHeight; XHeight; UnderscoreSize; UnderscorePosition;
//                 StrikeoutSize; StrikeoutPosition; ItalicAngle; Widths (one value for every
//                 handle, or one per handle); Block12, Block36, Block64 (hex bytes);
//                 Block72 (text, stored as UTF-16); Value60, Value68, Value84.
// Design units are 1000 per em. Output goes to a temporary file renamed into place, so a
// failed build never leaves a half-written file.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "Cli.h"
#include "ImageFile.h"
#include "fonts/CDevFonts.h"
#include "fonts/CDeviceFontsFile.h"
#include "platform/ddi.h"
#include "platform/temp_file.h"
#include "platform/text.h"

using namespace qv::fonts;

namespace {

// Both ends are included, so a single character has first equal to last.
struct Run {
  WORD first = 0;
  WORD last = 0;
};

// Glyph handles are numbered through all runs in the order they were given, so that order decides
// which width belongs to which character.
struct GlyphSetDesc {
  std::vector<Run> runs;
  DWORD Handles() const {
    DWORD n = 0;
    // Each run adds last - first + 1: 0x20-0x7E gives 95 handles. The sum is a DWORD because the
    // full range 0-0xFFFF already gives 65536.
    for (const Run& r : runs) n += r.last - r.first + 1u;
    return n;
  }
};

using Keys = std::map<std::string, std::string>;

// The map keeps the glyph sets sorted by slot, which is the order Build stores them in. The vector
// holds [FONT 1] at index 0.
struct Description {
  Keys file;
  std::map<DWORD, GlyphSetDesc> glyphSets;
  std::vector<Keys> fonts;
};

// Carriage returns are stripped too, so a description with CRLF line ends reads the same. A line
// of blanks becomes empty.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Always returns false, so a parser can report and give up in one statement; functions that return
// an exit status write "Fail(...), 1" instead.
bool Fail(const std::string& where, const std::string& what) {
  std::cerr << "fdftool: " << qv::EscapeControls(where) << ": " << qv::EscapeControls(what) << "\n";
  return false;
}

// The offsets of the file are 32-bit, its real size a few kilobytes.
constexpr size_t kMaxFdfBytes = size_t{64} << 20;

// Base 0 lets the prefix choose the notation: 750, 0x2EE and 01356 are the same number. The whole
// text must be used up, and *value may have been written even when the answer is false.
bool ParseNumber(const std::string& text, long long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtoll(text.c_str(), &end, 0);
  return end && *end == 0;
}

// Reads line by line with at most one target open: `current` for sections of plain keys,
// `glyphSet` for runs. With neither open, a key is an error. The first error ends the reading, and
// the description may then be partly filled.
bool ReadDescription(const std::string& path, Description* d) {
  std::ifstream in(path);
  if (!in) return Fail(path, "cannot open");
  std::string line;
  int number = 0;
  Keys* current = nullptr;
  GlyphSetDesc* glyphSet = nullptr;
  while (std::getline(in, line)) {
    ++number;
    const std::string where = path + ":" + std::to_string(number);
    // The cut is made wherever the '#' stands, so a value cannot contain one.
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    line = Trim(line);
    if (line.empty()) continue;
    if (line.front() == '[') {
      current = nullptr;
      glyphSet = nullptr;
      long long n = 0;
      if (line == "[FILE]") {
        // The number lies between the prefix and the closing bracket: "[GLYPHSET 3]" has 12
        // characters, so one character is taken at position 10. An empty number fails in
        // ParseNumber.
        current = &d->file;
      } else if (line.rfind("[GLYPHSET ", 0) == 0 && line.back() == ']' &&
                 ParseNumber(line.substr(10, line.size() - 11), &n) && n >= 0 && n < FDF_GLYPHSET_SLOTS) {
        // Creates the slot even if no Runs line follows. Naming the same slot again adds to its
        // runs.
        glyphSet = &d->glyphSets[static_cast<DWORD>(n)];
      } else if (line.rfind("[FONT ", 0) == 0 && line.back() == ']' &&
                 ParseNumber(line.substr(6, line.size() - 7), &n) && n == static_cast<long long>(d->fonts.size()) + 1) {
        // Adding a font may move the earlier ones in memory. No pointer to them survives, because
        // `current` was cleared at the section line and is set to the new font only after the
        // insertion.
        d->fonts.emplace_back();
        current = &d->fonts.back();
      } else {
        return Fail(where, "unknown or out-of-order section " + line);
      }
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return Fail(where, "expected Key=Value");
    const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (glyphSet) {
      if (key != "Runs") return Fail(where, "a glyph set has only Runs");
      std::istringstream runs(value);
      std::string item;
      while (runs >> item) {
        const size_t dash = item.find('-');
        long long a = 0, b = 0;
        // Both ends must fit a 16-bit character and the run may not be reversed; the check must
        // precede the casts below, which would cut larger values silently.
        if (dash == std::string::npos || !ParseNumber(item.substr(0, dash), &a) ||
            !ParseNumber(item.substr(dash + 1), &b) || a < 0 || b < a || b > 0xFFFF) {
          return Fail(where, "bad run " + item);
        }
        glyphSet->runs.push_back({static_cast<WORD>(a), static_cast<WORD>(b)});
      }
    } else if (current) {
      (*current)[key] = value;
    } else {
      return Fail(where, "key outside a section");
    }
  }
  if (d->fonts.empty()) return Fail(path, "no fonts");
  if (d->fonts.size() > 0xFF) return Fail(path, "more than 255 fonts");
  return true;
}

// A growing byte buffer that writes numbers low byte first, whatever the host's byte order.
// Offsets taken with Here stay valid as the buffer grows, while pointers into it do not.
class Writer {
 public:
  std::vector<BYTE> bytes;
  // Pads with zeros to the next multiple of 4, counted from the start of this buffer: a size of
  // 186 becomes 188.
  void Align() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
  DWORD Here() const { return static_cast<DWORD>(bytes.size()); }
  void U16(WORD v) {
    bytes.push_back(static_cast<BYTE>(v));
    bytes.push_back(static_cast<BYTE>(v >> 8));
  }
  void U32(DWORD v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
  }
  // Overwrites four bytes that must already exist; it fills in offsets that were unknown when
  // their place was reserved.
  void PutU32(DWORD at, DWORD v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(v >> (8 * i));
  }
  void Raw(const void* p, size_t n) {
    const auto* b = static_cast<const BYTE*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  // Each byte becomes one 16-bit unit, so the text is taken as Latin-1 and not decoded as UTF-8.
  // "AB" is stored as 41 00 42 00 00 00.
  void Text16(const std::string& s) {
    for (unsigned char c : s) U16(c);
    U16(0);
  }
};

// Reads the typed values of one font section, with a fallback for a missing key. It keeps a
// reference to the keys, so they must outlive it. `ok` never returns to true after a bad value,
// which lets Build read everything and test it once at the end.
class FontBuilder {
 public:
  FontBuilder(const Keys& keys, std::string where) : keys_(keys), where_(std::move(where)) {}
  bool ok = true;
  std::string Text(const char* key, const std::string& fallback = {}) {
    auto it = keys_.find(key);
    return it == keys_.end() ? fallback : it->second;
  }
  long long Number(const char* key, long long fallback) {
    auto it = keys_.find(key);
    if (it == keys_.end()) return fallback;
    long long v = 0;
    // The error is reported here but a number is still returned, so the caller goes on and further
    // bad values of the font are reported as well.
    if (!ParseNumber(it->second, &v)) ok = Fail(where_, std::string("bad number for ") + key);
    return v;
  }
  std::vector<BYTE> Hex(const char* key) {
    std::vector<BYTE> out;
    std::istringstream in(Text(key));
    std::string item;
    while (in >> item) {
      long long v = 0;
      // The added prefix makes each item hexadecimal: "1F 0a" gives the bytes 31 and 10. A missing
      // key gives no bytes.
      if (!ParseNumber("0x" + item, &v) || v < 0 || v > 0xFF) ok = Fail(where_, std::string("bad byte in ") + key);
      out.push_back(static_cast<BYTE>(v));
    }
    return out;
  }

 private:
  const Keys& keys_;
  std::string where_;
};

// The IFIMETRICS block: the structure, a charset list at 184, then the four names.
std::vector<BYTE> MakeIfiMetrics(FontBuilder& f, const std::vector<WORD>& widths, const GlyphSetDesc& gs) {
  // The structure is filled first and copied to the front of the buffer last, because the offsets
  // of the names and the total size are known only after the names have been written.
  IFIMETRICS ifi{};
  const std::string family = f.Text("Family"), style = f.Text("Style", "Regular");
  const std::string face = f.Text("Face", family), unique = f.Text("Unique", family + " " + style);
  const long long ascender = f.Number("Ascender", 750), descender = f.Number("Descender", 250);
  ifi.jWinCharSet = static_cast<BYTE>(f.Number("CharSet", ANSI_CHARSET));
  ifi.jWinPitchAndFamily = static_cast<BYTE>(f.Number("PitchAndFamily", VARIABLE_PITCH | FF_SWISS));
  ifi.usWinWeight = static_cast<USHORT>(f.Number("Weight", FW_NORMAL));
  const bool italic = f.Number("Italic", 0) != 0, fixed = f.Number("FixedPitch", 0) != 0;
  ifi.flInfo = FM_INFO_TECH_OUTLINE_NOT_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_RETURNS_BITMAPS | FM_INFO_1BPP |
               (fixed ? FM_INFO_CONSTANT_WIDTH | FM_INFO_OPTICALLY_FIXED_PITCH : 0);
  // Bold follows from the weight, and regular is set only when neither bold nor italic applies:
  // upright 400 is regular, italic 700 is both italic and bold.
  ifi.fsSelection = static_cast<USHORT>((italic ? FM_SEL_ITALIC : 0) | (ifi.usWinWeight >= FW_BOLD ? FM_SEL_BOLD : 0) |
                                        (!italic && ifi.usWinWeight < FW_BOLD ? FM_SEL_REGULAR : 0));
  ifi.fwdUnitsPerEm = 1000;
  ifi.fwdLowestPPEm = 1;
  ifi.fwdWinAscender = ifi.fwdMacAscender = ifi.fwdTypoAscender = static_cast<SHORT>(ascender);
  // The description gives the descender as a positive distance. The Win field keeps that sign
  // while the Mac and Typo fields take it negated, so 250 is stored as 250 and -250.
  ifi.fwdWinDescender = static_cast<SHORT>(descender);
  ifi.fwdMacDescender = ifi.fwdTypoDescender = static_cast<SHORT>(-descender);
  ifi.fwdMacLineGap = ifi.fwdTypoLineGap = static_cast<SHORT>(f.Number("LineGap", 0));
  // Widths of 0 are left out of the average, which is rounded to the nearest unit: 0, 500 and 601
  // give (1101 + 1) / 2 = 551. If no width counts, the average is 0, not a division by zero.
  long long sum = 0, widest = 0, counted = 0;
  for (WORD w : widths) {
    if (w == 0) continue;
    sum += w;
    ++counted;
    if (w > widest) widest = w;
  }
  ifi.fwdAveCharWidth = static_cast<SHORT>(counted ? (sum + counted / 2) / counted : 0);
  ifi.fwdMaxCharInc = static_cast<SHORT>(widest);
  ifi.fwdCapHeight = static_cast<SHORT>(f.Number("CapHeight", 700));
  ifi.fwdXHeight = static_cast<SHORT>(f.Number("XHeight", 500));
  ifi.fwdSubscriptXSize = ifi.fwdSubscriptYSize = ifi.fwdSuperscriptXSize = ifi.fwdSuperscriptYSize = 650;
  ifi.fwdSubscriptYOffset = 150;
  ifi.fwdSuperscriptYOffset = 350;
  ifi.fwdUnderscoreSize = static_cast<SHORT>(f.Number("UnderscoreSize", 50));
  ifi.fwdUnderscorePosition = static_cast<SHORT>(f.Number("UnderscorePosition", -100));
  ifi.fwdStrikeoutSize = static_cast<SHORT>(f.Number("StrikeoutSize", 50));
  ifi.fwdStrikeoutPosition = static_cast<SHORT>(f.Number("StrikeoutPosition", 250));
  ifi.lItalicAngle = static_cast<LONG>(f.Number("ItalicAngle", 0));
  // Takes the start of the first run and the end of the last, so the runs have to be listed in
  // ascending order for these to be the true lowest and highest character.
  const WORD firstChar = gs.runs.empty() ? 0x20 : gs.runs.front().first;
  const WORD lastChar = gs.runs.empty() ? 0x20 : gs.runs.back().last;
  // The 8-bit fields cannot hold characters above 0xFF: a set of 0x100-0x17F gives 0x20 and 0xFF
  // here, while the wide fields below keep the real values.
  ifi.chFirstChar = static_cast<BYTE>(firstChar > 0xFF ? 0x20 : firstChar);
  ifi.chLastChar = static_cast<BYTE>(lastChar > 0xFF ? 0xFF : lastChar);
  ifi.chDefaultChar = ifi.chBreakChar = 0x20;
  ifi.wcFirstChar = firstChar;
  ifi.wcLastChar = lastChar;
  // The first character is known to be in the glyph set, whereas a space might not be.
  ifi.wcDefaultChar = ifi.wcBreakChar = firstChar;
  ifi.ptlBaseline = {1, 0};
  ifi.ptlAspect = {1, 1};
  ifi.ptlCaret = {0, 1};
  // The order is left, top, right, bottom with y pointing up, hence the negative bottom.
  ifi.rclFontBox = {0, static_cast<LONG>(ascender), static_cast<LONG>(widest), static_cast<LONG>(-descender)};
  std::memcpy(ifi.achVendId, "QVDF", 4);
  ifi.ulPanoseCulture = FM_PANOSE_CULTURE_LATIN;
  ifi.panose.bFamilyType = 2;

  Writer w;
  // Reserves the structure's place, so that every offset taken from Here below counts from the
  // start of the block.
  w.bytes.resize(sizeof(IFIMETRICS));
  w.bytes.push_back(ifi.jWinCharSet);
  w.bytes.push_back(DEFAULT_CHARSET);
  w.Align();
  // The list was written directly behind the structure, so this constant must equal
  // sizeof(IFIMETRICS).
  ifi.dpCharSets = static_cast<PTRDIFF>(FDF_IFIMETRICS_SIZE);
  ifi.dpwszFamilyName = static_cast<PTRDIFF>(w.Here());
  w.Text16(family);
  ifi.dpwszStyleName = static_cast<PTRDIFF>(w.Here());
  w.Text16(style);
  ifi.dpwszFaceName = static_cast<PTRDIFF>(w.Here());
  w.Text16(face);
  ifi.dpwszUniqueName = static_cast<PTRDIFF>(w.Here());
  w.Text16(unique);
  w.Align();
  // The size includes the names and their padding, so it can be taken only after the last Align.
  ifi.cjThis = w.Here();
  std::memcpy(w.bytes.data(), &ifi, sizeof ifi);
  return w.bytes;
}

// Lays out the header, a table with one offset per font, the glyph sets, and then each font's
// entry with its data. The header and the font entries are reserved as zeros and filled in once
// their offsets are known. On failure *out is not touched.
bool Build(const Description& d, std::vector<BYTE>* out, const std::string& path) {
  Writer w;
  const DWORD fonts = static_cast<DWORD>(d.fonts.size());
  // Four bytes per font follow the header; each is set by PutU32 when its font is reached.
  w.bytes.resize(sizeof(FDF_HEADER) + 4 * fonts);
  w.Align();
  FDF_HEADER header{};
  header.wFontCount = static_cast<WORD>(fonts);
  header.dwVersion = FDF_VERSION;
  header.dwFirstGlyphSet = w.Here();
  header.dwGlyphSetCount = static_cast<DWORD>(d.glyphSets.size());
  std::map<DWORD, DWORD> handles;  // slot -> handle count
  for (const auto& [slot, gs] : d.glyphSets) {
    const DWORD start = w.Here();
    header.adwGlyphSet[slot] = start;
    handles[slot] = gs.Handles();
    const DWORD runs = static_cast<DWORD>(gs.runs.size());
    // The size covers a 16-byte head, 8 bytes per run and 4 per handle. One run of 95 characters
    // takes 16 + 8 + 380 = 404 bytes.
    const DWORD cjThis = sizeof(FDF_GLYPHSET) + runs * sizeof(FDF_WCRUN) + 4 * gs.Handles();
    w.U32(cjThis);
    w.U32(GS_16BIT_HANDLES);
    w.U32(gs.Handles());
    w.U32(runs);
    // Handle tables are located from the start of the glyph set, not of the file. With two runs,
    // the first of 95 characters, they lie at 32 and 32 + 380 = 412.
    DWORD next = sizeof(FDF_GLYPHSET) + runs * sizeof(FDF_WCRUN);
    for (const Run& r : gs.runs) {
      w.U16(r.first);
      w.U16(static_cast<WORD>(r.last - r.first + 1));
      w.U32(next);
      next += 4u * (r.last - r.first + 1u);
    }
    DWORD handle = 0;
    for (const Run& r : gs.runs) {
      // The counter is wider than a character so that a run ending at 0xFFFF ends the loop; a
      // 16-bit one would wrap to 0. The handle goes on across runs.
      for (DWORD c = r.first; c <= r.last; ++c) w.U32(handle++);
    }
  }
  if (auto it = d.file.find("SharedSlot"); it != d.file.end()) {
    long long n = 0;
    if (!ParseNumber(it->second, &n) || !d.glyphSets.count(static_cast<DWORD>(n))) {
      return Fail(path, "SharedSlot names no glyph set");
    }
    // Both slots get the same offset, so the set is stored once and dwGlyphSetCount does not count
    // the shared slot. This must come after the glyph set loop, which supplies the offset.
    header.adwGlyphSet[FDF_SHARED_TABLE_SLOT] = header.adwGlyphSet[n];
  }

  for (DWORD i = 0; i < fonts; ++i) {
    FontBuilder f(d.fonts[i], path + " [FONT " + std::to_string(i + 1) + "]");
    const DWORD slot = static_cast<DWORD>(f.Number("GlyphSet", 0));
    if (!d.glyphSets.count(slot)) return Fail(path, "font " + std::to_string(i + 1) + " names no glyph set");
    const GlyphSetDesc& gs = d.glyphSets.at(slot);
    std::vector<WORD> widths;
    std::istringstream in(f.Text("Widths"));
    long long v = 0;
    std::string item;
    while (in >> item) {
      if (!ParseNumber(item, &v) || v < 0 || v > 0xFFFF) return Fail(path, "bad width " + item);
      widths.push_back(static_cast<WORD>(v));
    }
    // A single width is spread over the whole set: Widths=600 with 95 handles becomes 95 entries
    // of 600.
    if (widths.size() == 1) widths.assign(handles[slot], widths[0]);
    // Widths are stored without a count and follow the handle order, so their number must match
    // the handles exactly.
    if (widths.size() != handles[slot]) {
      return Fail(path, "font " + std::to_string(i + 1) + ": " + std::to_string(widths.size()) + " widths for " +
                            std::to_string(handles[slot]) + " glyphs");
    }
    const std::vector<BYTE> ifi = MakeIfiMetrics(f, widths, gs);

    w.Align();
    const DWORD entry = w.Here();
    w.PutU32(sizeof(FDF_HEADER) + 4 * i, entry);
    FDF_FONT_ENTRY e{};
    // The entry's room is taken before its data, so the data follows it and all its offsets are
    // positive.
    w.bytes.resize(w.bytes.size() + sizeof e);
    // Aligns, notes the position relative to the entry and then writes. Aligning has to come
    // first, or the offset would point at the padding. An empty block still gets an offset, to
    // whatever comes next.
    auto place = [&](auto&& write) -> DWORD {
      w.Align();
      const DWORD at = w.Here() - entry;
      write();
      return at;
    };
    e.dpIfiMetrics = place([&] { w.Raw(ifi.data(), ifi.size()); });
    const std::string style = f.Text("Style", "Regular"), family = f.Text("Family");
    e.dpStyleName = place([&] { w.Text16(style); });
    e.dpFamilyName = place([&] { w.Text16(family); });
    const std::vector<BYTE> b12 = f.Hex("Block12"), b36 = f.Hex("Block36"), b64 = f.Hex("Block64");
    e.dpBlock12 = place([&] { w.Raw(b12.data(), b12.size()); });
    e.dpBlock36 = place([&] { w.Raw(b36.data(), b36.size()); });
    const std::string printerName = f.Text("PrinterName", family);
    // The bytes are stored as they stand in the description, unlike the other names, which are
    // widened to 16 bits.
    e.dpPrinterName = place([&] {
      w.Raw(printerName.data(), printerName.size());
      w.bytes.push_back(0);
    });
    e.dpFaceName = place([&] { w.Text16(f.Text("Face", family)); });
    e.dpBlock64 = place([&] { w.Raw(b64.data(), b64.size()); });
    const std::string b72 = f.Text("Block72");
    // This text has no terminator; its length is given by cbBlock72 in bytes, so "AB" counts 4.
    e.dpBlock72 = place([&] {
      for (unsigned char c : b72) w.U16(c);
    });
    e.cbBlock72 = static_cast<DWORD>(2 * b72.size());
    e.dpWidths = place([&] {
      for (WORD width : widths) w.U16(width);
    });
    e.wTypeface = static_cast<WORD>(f.Number("Typeface", 0));
    e.wValue60 = static_cast<WORD>(f.Number("Value60", 0));
    e.wValue68 = static_cast<WORD>(f.Number("Value68", 0));
    e.wValue84 = static_cast<WORD>(f.Number("Value84", 0));
    e.dwGlyphSet = slot;
    // Tested only here, after the last value of the font has been read; the messages have already
    // been printed.
    if (!f.ok) return false;
    // The address is taken anew from the buffer, since the writes above may have moved it.
    std::memcpy(w.bytes.data() + entry, &e, sizeof e);
  }
  w.Align();
  std::memcpy(w.bytes.data(), &header, sizeof header);
  *out = std::move(w.bytes);
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::vector<BYTE>& bytes) {
  qv::platform::StagedFile file(path);
  // The steps stop at the first failure, so Commit is reached only when all the bytes and the file
  // mode are in place.
  if (!file.Open() || !file.Write(bytes.data(), bytes.size()) || !file.UseUmaskMode() || !file.Commit()) {
    return Fail(path, "cannot write: " + file.ErrorText());
  }
  return true;
}

// For display only: each unit outside ASCII becomes '?', so a surrogate pair shows as two.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// A device-font file read whole: a regular file, no larger than any the device loads.
bool ReadFdf(const std::string& path, std::vector<BYTE>* bytes) {
  std::string error;
  if (qv::host::ReadRegularFile(path, kMaxFdfBytes, *bytes, error)) return true;
  std::cerr << "fdftool: " << qv::EscapeControls(error) << "\n";
  return false;
}

// Prints every entry it can read; a file of another version, or with entries or glyph sets
// outside it, is reported as damaged after them.
int Dump(const std::string& path) {
  std::vector<BYTE> bytes;
  if (!ReadFdf(path, &bytes)) return 1;
  const CFdfImage image(bytes);
  // The checks of the header and the version come before any other field is read, since the fields
  // mean nothing in a file of another kind.
  if (!image.HasHeader()) return Fail(path, "shorter than the header"), 1;
  if (image.Version() != FDF_VERSION) {
    return Fail(path, "version " + std::to_string(image.Version()) + ", not " + std::to_string(FDF_VERSION) +
                          ": no device-font file"),
           1;
  }
  DWORD outside = 0;
  DWORD first = 0, sets = 0;
  image.ReadU32(4, &first);
  image.ReadU32(12, &sets);
  std::printf("fonts %u version %u glyphsets %u first %u size %zu\n", image.FontCount(), image.Version(), sets,
              first, bytes.size());
  for (DWORD slot = 0; slot < FDF_GLYPHSET_SLOTS; ++slot) {
    DWORD at = 0;
    // When the offset is refused, the stated value is read from the header directly, so that the
    // message can show it. Such a slot is counted and the dump goes on.
    if (!image.GlyphSetOffset(slot, &at)) {
      DWORD stated = 0;
      image.ReadU32(offsetof(FDF_HEADER, adwGlyphSet) + 4 * slot, &stated);
      if (stated != 0) {
        std::printf("glyphset slot %u at %u: outside the file\n", slot, stated);
        ++outside;
      }
      continue;
    }
    if (at == 0) continue;  // 0: an unused slot
    DWORD cj = 0, glyphs = 0, runs = 0;
    image.ReadU32(at, &cj);
    image.ReadU32(at + 8, &glyphs);
    image.ReadU32(at + 12, &runs);
    std::printf("glyphset slot %u at %u size %u glyphs %u runs %u:", slot, at, cj, glyphs, runs);
    // Prints at most 64 runs and stops at the first that cannot be read, so a damaged count cannot
    // keep the loop going.
    for (DWORD r = 0; r < runs && r < 64; ++r) {
      WORD low = 0, count = 0;
      // Each run is 8 bytes behind the 16-byte head, with its first character at 0 and its count
      // at 2; 0x20-0x7E prints as 0020+95.
      if (!image.ReadU16(at + 16 + 8 * r, &low) || !image.ReadU16(at + 18 + 8 * r, &count)) break;
      std::printf(" %04X+%u", low, count);
    }
    std::printf("\n");
  }
  for (DWORD i = 0; i < image.FontCount(); ++i) {
    FDF_FONT_ENTRY e{};
    if (!image.ReadEntry(i, &e)) {
      std::printf("font %u: entry outside the file\n", i + 1);
      ++outside;
      continue;
    }
    DWORD at = 0;
    // A name whose offset does not lead anywhere readable stays empty and is printed as "",
    // without counting as an entry outside the file.
    std::u16string face, family, style;
    std::string printer;
    if (image.FieldTarget(i, offsetof(FDF_FONT_ENTRY, dpFaceName), 2, &at)) image.ReadText16(at, &face);
    if (image.FieldTarget(i, offsetof(FDF_FONT_ENTRY, dpFamilyName), 2, &at)) image.ReadText16(at, &family);
    if (image.FieldTarget(i, offsetof(FDF_FONT_ENTRY, dpStyleName), 2, &at)) image.ReadText16(at, &style);
    if (image.FieldTarget(i, offsetof(FDF_FONT_ENTRY, dpPrinterName), 1, &at)) image.ReadText8(at, &printer);
    BYTE charset = 0, pitch = 0;
    // Asks for the whole structure's size, because the two bytes are then taken straight from the
    // image data without a further check.
    if (image.FieldTarget(i, offsetof(FDF_FONT_ENTRY, dpIfiMetrics), FDF_IFIMETRICS_SIZE, &at)) {
      charset = image.Data()[at + offsetof(IFIMETRICS, jWinCharSet)];
      pitch = image.Data()[at + offsetof(IFIMETRICS, jWinPitchAndFamily)];
    }
    std::printf("font %u: face \"%s\" family \"%s\" style \"%s\" printer \"%s\" typeface %u charset %u pitch 0x%02X "
                "glyphset %u\n",
                i + 1, Narrow(face).c_str(), Narrow(family).c_str(), Narrow(style).c_str(), printer.c_str(),
                e.wTypeface, charset, pitch, e.dwGlyphSet);
  }
  // Reported last, so the readable parts are on standard output even though the status is 1.
  if (outside != 0) return Fail(path, std::to_string(outside) + " entries outside the file"), 1;
  return 0;
}

// Walks every font through the loader's own queries and stops at the first thing missing, unlike
// Dump, which prints what it can of a damaged file.
int Check(const std::string& path) {
  std::vector<BYTE> bytes;
  if (!ReadFdf(path, &bytes)) return 1;
  CDevFonts fonts;
  // The bytes are handed over to the loader, so they must not be used after this call.
  if (!fonts.LoadImage(std::move(bytes), u"check.fdf")) return Fail(path, "refused by the device's loader"), 1;
  for (DWORD i = 0; i < fonts.FontCount(); ++i) {
    const std::string font = "font " + std::to_string(i + 1);
    FD_GLYPHSET* gs = fonts.GlyphSet(i);
    if (!gs) return Fail(path, font + " has no glyph set"), 1;
    for (ULONG r = 0; r < gs->cRuns; ++r) {
      const WCRUN& run = gs->awcrun[r];
      for (USHORT g = 0; g < run.cGlyphs; ++g) {
        WORD width = 0;
        // A run without a handle table uses the character codes themselves as handles.
        const HGLYPH hg = run.phg ? run.phg[g] : run.wcLow + g;
        if (!fonts.Width(i, hg, &width)) return Fail(path, font + " has no width for glyph " + std::to_string(hg)), 1;
      }
    }
    if (fonts.FaceName(i).empty()) return Fail(path, font + " has no face name"), 1;
  }
  std::printf("%s: %u fonts\n", path.c_str(), fonts.FontCount());
  return 0;
}

constexpr const char* kUsage =
    "usage: fdftool build <description.txt> <out.fdf>\n"
    "       fdftool dump <file.fdf>\n"
    "       fdftool check <file.fdf>\n"
    "       fdftool --help | --version\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 usage error.\n";

}  // namespace

int main(int argc, char** argv) {
  const qv::cli::Tool tool{"fdftool", kUsage, nullptr};
  std::vector<std::string> args;
  // No options are listed, so the handler has nothing to take; --help and --version are answered
  // inside Parse.
  const int parsed = qv::cli::Parse(tool, argc, argv, "", {}, [](int, const char*) { return std::string(); }, args);
  if (parsed >= 0) return parsed;
  if (args.empty()) return qv::cli::Usage(tool, "no command given");
  const std::string& command = args[0];
  if (command == "build" && args.size() == 3) {
    Description d;
    std::vector<BYTE> bytes;
    // Each step runs only if the one before succeeded, so a bad description never reaches the
    // output file.
    if (!ReadDescription(args[1].c_str(), &d) || !Build(d, &bytes, args[1].c_str()) ||
        !WriteFileAtomically(args[2].c_str(), bytes)) {
      return 1;
    }
    return 0;
  }
  if (command == "dump" && args.size() == 2) return Dump(args[1].c_str());
  if (command == "check" && args.size() == 2) return Check(args[1].c_str());
  // A known command arrives here only with the wrong number of arguments, which gets a different
  // message from an unknown one.
  return qv::cli::Usage(tool, command == "build" || command == "dump" || command == "check"
                                  ? "wrong arguments for " + command
                                  : "unknown command " + command);
}
