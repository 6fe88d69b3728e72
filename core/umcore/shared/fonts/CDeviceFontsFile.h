// The device-font metric file (.fdf): the printer's resident fonts with their GDI metrics, glyph
// sets, advance widths and the blocks the output modules read. Little-endian throughout; header
// offsets count from the file start, font-entry offsets from the start of their entry. The file
// is outside input: every read here is checked against the loaded size.
//
// Layout:
//   FDF_HEADER, then u32 x (font count) offsets of the font entries (font i: number i + 1);
//   glyph sets (FDF_GLYPHSET + runs + u32 glyph handles), one after another from
//   dwFirstGlyphSet, each cjThis bytes; a run's dpHandles counts from its glyph set's start;
//   FDF_FONT_ENTRY per font, whose dp* fields point at: an IFIMETRICS block (184 bytes plus its
//   names and charset list, dpwsz* relative to the block), UTF-16 names, the 8-bit printer font
//   name, a u16 width table indexed by glyph handle (design units) and the modules' blocks.
#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/types.h"

namespace qv::fonts {

inline constexpr DWORD FDF_VERSION = 5;
inline constexpr DWORD FDF_GLYPHSET_SLOTS = 6;
// Slot 5 of the glyph-set table doubles as the modules' shared table.
inline constexpr DWORD FDF_SHARED_TABLE_SLOT = 5;
inline constexpr DWORD FDF_PRINTER_NAME_MAX = 16;
inline constexpr DWORD FDF_IFIMETRICS_SIZE = 184;

#pragma pack(push, 1)
struct FDF_HEADER {
  WORD wFontCount;          // the module side reads only the low byte
  WORD wReserved;
  DWORD dwFirstGlyphSet;
  DWORD dwVersion;          // FDF_VERSION
  DWORD dwGlyphSetCount;
  DWORD adwGlyphSet[FDF_GLYPHSET_SLOTS];
  // DWORD adwFontEntry[wFontCount] follows.
};

struct FDF_GLYPHSET {
  DWORD cjThis;
  DWORD flAccel;
  DWORD cGlyphsSupported;
  DWORD cRuns;
  // FDF_WCRUN runs[cRuns] follow.
};

struct FDF_WCRUN {
  WORD wcLow;
  WORD cGlyphs;
  DWORD dpHandles;          // from the glyph set's start; 0: handles equal the characters
};

struct FDF_FONT_ENTRY {
  DWORD dwReserved0;
  DWORD dpIfiMetrics;
  DWORD dwReserved8;
  DWORD dpBlock12;
  DWORD dwReserved16;
  DWORD dpStyleName;        // UTF-16, zero-terminated
  DWORD dwReserved24;
  DWORD dpFamilyName;       // UTF-16, zero-terminated
  DWORD dwReserved32;
  DWORD dpBlock36;
  DWORD dwReserved40;
  WORD wTypeface;           // PCL typeface number
  WORD wReserved46;
  DWORD dpPrinterName;      // 8-bit, at most 16 characters are used
  DWORD dwReserved52;
  DWORD dpFaceName;         // UTF-16, the name GETFACENAME reports
  WORD wValue60;
  WORD wReserved62;
  DWORD dpBlock64;
  WORD wValue68;
  WORD wReserved70;
  DWORD dpBlock72;          // UTF-16 units
  DWORD cbBlock72;
  DWORD dpWidths;           // u16 per glyph handle, design units
  WORD wValue84;
  WORD wReserved86;
  DWORD dwGlyphSet;         // slot of adwGlyphSet
};
#pragma pack(pop)

static_assert(sizeof(FDF_HEADER) == 40);
static_assert(offsetof(FDF_HEADER, dwFirstGlyphSet) == 4);
static_assert(offsetof(FDF_HEADER, dwVersion) == 8);
static_assert(offsetof(FDF_HEADER, dwGlyphSetCount) == 12);
static_assert(offsetof(FDF_HEADER, adwGlyphSet) == 16);
static_assert(sizeof(FDF_GLYPHSET) == 16);
static_assert(sizeof(FDF_WCRUN) == 8);
static_assert(sizeof(FDF_FONT_ENTRY) == 92);
static_assert(offsetof(FDF_FONT_ENTRY, dpIfiMetrics) == 4);
static_assert(offsetof(FDF_FONT_ENTRY, dpBlock12) == 12);
static_assert(offsetof(FDF_FONT_ENTRY, dpStyleName) == 20);
static_assert(offsetof(FDF_FONT_ENTRY, dpFamilyName) == 28);
static_assert(offsetof(FDF_FONT_ENTRY, dpBlock36) == 36);
static_assert(offsetof(FDF_FONT_ENTRY, wTypeface) == 44);
static_assert(offsetof(FDF_FONT_ENTRY, dpPrinterName) == 48);
static_assert(offsetof(FDF_FONT_ENTRY, dpFaceName) == 56);
static_assert(offsetof(FDF_FONT_ENTRY, wValue60) == 60);
static_assert(offsetof(FDF_FONT_ENTRY, dpBlock64) == 64);
static_assert(offsetof(FDF_FONT_ENTRY, wValue68) == 68);
static_assert(offsetof(FDF_FONT_ENTRY, dpBlock72) == 72);
static_assert(offsetof(FDF_FONT_ENTRY, cbBlock72) == 76);
static_assert(offsetof(FDF_FONT_ENTRY, dpWidths) == 80);
static_assert(offsetof(FDF_FONT_ENTRY, wValue84) == 84);
static_assert(offsetof(FDF_FONT_ENTRY, dwGlyphSet) == 88);

// Checked reads over a loaded file. Pointers it answers point into the bytes it was given and
// may be unaligned: read through them with memcpy (or the helpers here).
class CFdfImage {
 public:
  CFdfImage() = default;
  explicit CFdfImage(std::span<const BYTE> bytes) : bytes_(bytes) {}

  bool HasHeader() const { return bytes_.size() >= sizeof(FDF_HEADER); }
  size_t Size() const { return bytes_.size(); }
  const BYTE* Data() const { return bytes_.data(); }
  WORD FontCount() const;
  DWORD Version() const;

  // Offset of font i's entry, when the whole entry lies inside the file.
  bool EntryOffset(DWORD i, DWORD* offset) const;
  bool ReadEntry(DWORD i, FDF_FONT_ENTRY* entry) const;
  // Absolute offset of what an entry field points at, when at least cbNeeded bytes of it lie
  // inside the file.
  bool FieldTarget(DWORD i, DWORD fieldOffset, DWORD cbNeeded, DWORD* offset) const;
  // Absolute offset of the glyph set in slot n, when its FDF_GLYPHSET header is inside.
  bool GlyphSetOffset(DWORD slot, DWORD* offset) const;

  // UTF-16 text at an absolute offset, up to its zero; false when no zero is found inside.
  bool ReadText16(DWORD offset, std::u16string* text) const;
  // 8-bit text at an absolute offset, up to its zero or the file's end.
  bool ReadText8(DWORD offset, std::string* text) const;

  bool ReadU16(size_t offset, WORD* value) const;
  bool ReadU32(size_t offset, DWORD* value) const;
  bool Fits(size_t offset, size_t cb) const { return offset <= bytes_.size() && cb <= bytes_.size() - offset; }

 private:
  std::span<const BYTE> bytes_;
};

// Little-endian reads at unaligned addresses the caller has already bounds-checked.
inline WORD LoadU16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
inline DWORD LoadU32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

// Output-language codes of the setup block (byte 193) that the choice rules test.
inline constexpr BYTE FDF_PDL_PCLXL = 0;
inline constexpr BYTE FDF_PDL_PCL5C = 1;
inline constexpr BYTE FDF_PDL_PCL5E = 2;
inline constexpr BYTE FDF_PDL_VPDL = 3;   // the PostScript-compatible language
inline constexpr BYTE FDF_PDL_PDF = 7;

// BASE_FEATURES u32 at 194, bit 20: a model for the Japanese market.
inline constexpr DWORD BASE_FEATURES_JAPANESE_OFFSET = 194;
inline constexpr DWORD BASE_FEATURES_JAPANESE_BIT = 1u << 20;
// Main private section u32 at 16, bit 18: device fonts only for PCL5c/PCL5e, from QwPre2.fdf.
inline constexpr DWORD MAIN_FLAGS_OFFSET = 16;
inline constexpr DWORD MAIN_FLAG_DEVICE_FONT_RESTRICTED = 0x40000;

// What picks the device-font file of a model.
struct DEVICE_FONT_CHOICE {
  bool bJapaneseModel;      // the model's JWJapanese key
  bool bJapaneseUser;       // the user's default language is Japanese (low byte 0x11)
  bool bRestricted;         // MAIN_FLAG_DEVICE_FONT_RESTRICTED
  BYTE outputLanguage;      // setup block byte 193
};

// The file name (no directory) that a model's DEVICE_FONTS record (header included, cbRecord
// bytes) names under these settings; empty without a record, a readable name, or for a name
// that is not a plain file name (with a separator or a drive).
std::u16string ChooseDeviceFontFile(const BYTE* pRecord, DWORD cbRecord, const DEVICE_FONT_CHOICE& choice);
// The zero-terminated UTF-16 text at a byte offset of a model record; empty when it does not
// end inside the record.
std::u16string RecordText(const BYTE* pRecord, DWORD cbRecord, DWORD offset);
// The name's last "." starts ".fdf" or ".FDF".
bool HasFdfExtension(const std::u16string& name);

// Reads an open file whole into out and closes it; false (out emptied) on a short read, a
// failed allocation or an empty file.
bool ReadWholeFile(HANDLE hFile, std::vector<BYTE>* out);

// True when the restriction bit keeps device fonts from this output language.
inline bool DeviceFontsRestrictedFor(bool bRestricted, BYTE outputLanguage) {
  return bRestricted && outputLanguage != FDF_PDL_PCL5C && outputLanguage != FDF_PDL_PCL5E;
}

}  // namespace qv::fonts
