// Device-font metric files made byte by byte for tests, from the file layout (header, glyph
// sets, font entries with their IFIMETRICS, names, blocks and width tables), written apart
// from fdftool so that the readers are checked against an independent writer.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/ddi.h"

namespace qv::fonts::testing {

// A run of consecutive characters: {0x20, 95} covers 0x20 to 0x7E.
struct TestRun {
  WORD wcLow;
  WORD cGlyphs;
};

// One font entry with defaults that load cleanly, so a test changes just the fields it is about.
// Build writes the values as they stand, without checking them, which lets a test plant a bad one.
struct TestFont {
  std::u16string family = u"Test Sans";
  std::u16string style = u"Regular";
  std::u16string face = u"Test Sans";
  std::string printerName = "TestSans";
  BYTE charSet = 0;
  BYTE pitchAndFamily = 0x22;
  USHORT weight = 400;
  WORD typeface = 4148;
  // One width per glyph handle. The 95 entries match the 95 handles of TestFdf's default glyph
  // set, so a test that enlarges the set must enlarge this too.
  std::vector<WORD> widths = std::vector<WORD>(95, 500);
  DWORD glyphSlot = 0;
  SHORT aveCharWidth = 500;
  SHORT maxCharInc = 1000;
  RECTL fontBox{0, 800, 1000, -200};
  ULONG cjIfiExtra = 0;
  PTRDIFF dpCharSets = 184;
  std::vector<BYTE> block72;  // raw bytes; its size goes to entry offset 76
  WORD value84 = 0;
};

struct TestFdf {
  DWORD version = 5;
  std::vector<std::vector<TestRun>> glyphSets = {{{0x20, 95}}};  // slot n = n-th set
  DWORD sharedSlot = 0;
  std::vector<TestFont> fonts = {TestFont{}};

  // Appends the blocks in order and patches each offset into the header or entry once the block's
  // place is known. With the defaults, the font table ends at 44, the glyph set takes 404 bytes,
  // and the first entry starts at 448.
  std::vector<BYTE> Build() const {
    std::vector<BYTE> b(40 + 4 * fonts.size(), 0);
    auto align = [&] {
      while (b.size() % 4) b.push_back(0);
    };
    // Overwrites bytes that already exist, while add16 and add32 append. It copies the host's byte
    // order and they write the low byte first, so the two agree on a little-endian machine.
    auto put32 = [&](size_t at, DWORD v) { std::memcpy(b.data() + at, &v, 4); };
    auto add16 = [&](WORD v) {
      b.push_back(static_cast<BYTE>(v));
      b.push_back(static_cast<BYTE>(v >> 8));
    };
    auto add32 = [&](DWORD v) {
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
    };
    auto addText = [&](const std::u16string& s) {
      for (char16_t c : s) add16(c);
      add16(0);
    };
    align();
    b[0] = static_cast<BYTE>(fonts.size());
    b[1] = static_cast<BYTE>(fonts.size() >> 8);
    put32(4, static_cast<DWORD>(b.size()));
    put32(8, version);
    put32(12, static_cast<DWORD>(glyphSets.size()));
    std::vector<DWORD> setAt;
    for (const auto& runs : glyphSets) {
      const size_t start = b.size();
      setAt.push_back(static_cast<DWORD>(start));
      DWORD handles = 0;
      for (const TestRun& r : runs) handles += r.cGlyphs;
      // Size of the whole set: 16 bytes of header, 8 for each run and 4 for each handle. One run
      // of 95 gives 16 + 8 + 380 = 404.
      add32(static_cast<DWORD>(16 + 8 * runs.size() + 4 * handles));
      add32(0);
      add32(handles);
      add32(static_cast<DWORD>(runs.size()));
      // Handle offsets count from the start of the set, and the first run's handles follow the run
      // table: 24 when there is one run.
      DWORD next = static_cast<DWORD>(16 + 8 * runs.size());
      for (const TestRun& r : runs) {
        add16(r.wcLow);
        add16(r.cGlyphs);
        add32(next);
        next += 4u * r.cGlyphs;
      }
      // Handles are numbered on from run to run, so a handle is also its index into the width
      // table.
      for (DWORD h = 0; h < handles; ++h) add32(h);
    }
    for (size_t slot = 0; slot < setAt.size() && slot < 6; ++slot) put32(16 + 4 * slot, setAt[slot]);
    // Written after the slots, because a sixth set's slot falls on the same word at 36 and this
    // value is the one to stay.
    if (sharedSlot < setAt.size()) put32(36, setAt[sharedSlot]);

    for (size_t i = 0; i < fonts.size(); ++i) {
      const TestFont& f = fonts[i];
      align();
      const size_t entry = b.size();
      put32(40 + 4 * i, static_cast<DWORD>(entry));
      b.resize(b.size() + 92, 0);
      // Stores the distance from the entry to the end of the data so far, so it must be called
      // right before the block it points to is appended.
      auto field = [&](size_t offset) {
        align();
        put32(entry + offset, static_cast<DWORD>(b.size() - entry));
      };
      field(4);
      const size_t ifiAt = b.size();
      // Room for the metrics, filled in below once the name offsets are known. The charset list
      // follows directly, at 184, and DEFAULT_CHARSET ends it.
      b.resize(b.size() + 184, 0);
      add16(static_cast<WORD>(f.charSet | (DEFAULT_CHARSET << 8)));
      align();
      // Built apart from b, since appending the names may move the vector's storage and leave a
      // pointer into it dangling.
      IFIMETRICS ifi{};
      ifi.dpwszFamilyName = static_cast<PTRDIFF>(b.size() - ifiAt);
      addText(f.family);
      ifi.dpwszStyleName = static_cast<PTRDIFF>(b.size() - ifiAt);
      addText(f.style);
      ifi.dpwszFaceName = static_cast<PTRDIFF>(b.size() - ifiAt);
      addText(f.face);
      ifi.dpwszUniqueName = static_cast<PTRDIFF>(b.size() - ifiAt);
      addText(f.face + u" unique");
      align();
      ifi.cjThis = static_cast<ULONG>(b.size() - ifiAt);
      ifi.cjIfiExtra = f.cjIfiExtra;
      ifi.dpCharSets = f.dpCharSets;
      ifi.jWinCharSet = f.charSet;
      ifi.jWinPitchAndFamily = f.pitchAndFamily;
      ifi.usWinWeight = f.weight;
      ifi.fwdUnitsPerEm = 1000;
      ifi.fwdAveCharWidth = f.aveCharWidth;
      ifi.fwdMaxCharInc = f.maxCharInc;
      ifi.fwdCapHeight = 700;
      ifi.fwdXHeight = 500;
      ifi.fwdTypoAscender = 750;
      ifi.fwdTypoDescender = -250;
      ifi.lItalicAngle = -120;
      ifi.fwdUnderscoreSize = 51;
      ifi.fwdUnderscorePosition = -101;
      ifi.fwdStrikeoutSize = 49;
      ifi.fwdStrikeoutPosition = 259;
      ifi.fwdSuperscriptYOffset = 351;
      ifi.fwdSubscriptYOffset = 151;
      ifi.fwdSuperscriptYSize = 601;
      ifi.fwdSubscriptYSize = 602;
      ifi.rclFontBox = f.fontBox;
      std::memcpy(b.data() + ifiAt, &ifi, sizeof ifi);
      field(20);
      addText(f.style);
      field(28);
      addText(f.family);
      field(12);
      // A marker that repeats the field's decimal offset, 12, as do those at 36, 64 and 68.
      add32(0x12121212);
      field(36);
      add32(0x36363636);
      field(48);
      b.insert(b.end(), f.printerName.begin(), f.printerName.end());
      b.push_back(0);
      field(56);
      addText(f.face);
      field(64);
      add32(0x64646464);
      field(72);
      b.insert(b.end(), f.block72.begin(), f.block72.end());
      put32(entry + 76, static_cast<DWORD>(f.block72.size()));
      field(80);
      for (WORD w : f.widths) add16(w);
      b[entry + 44] = static_cast<BYTE>(f.typeface);
      b[entry + 45] = static_cast<BYTE>(f.typeface >> 8);
      b[entry + 68] = 0x68;
      b[entry + 84] = static_cast<BYTE>(f.value84);
      b[entry + 85] = static_cast<BYTE>(f.value84 >> 8);
      put32(entry + 88, f.glyphSlot);
    }
    align();
    return b;
  }
};

}  // namespace qv::fonts::testing
