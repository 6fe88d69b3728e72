// A realised font on FreeType: size, metrics, glyph outlines and masks, font tables.
#include "gdi/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SFNT_NAMES_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <climits>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>

#include "gdi/font_ft.h"

namespace qv::platform::gdi {

// ---- shared helpers ------------------------------------------------------------------------

std::mutex& FtLibraryMutex() {
  // Guards the one FT_Library: faces are opened and released and outlines rasterised under it.
  // Loading glyphs takes the shared face's own mutex instead.
  static std::mutex m;
  return m;
}

FT_Library FtLibrary() {
  // The lambda runs once, on the first call; C++ makes threads that arrive meanwhile wait for it.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    FT_Init_FreeType(&l);
    return l;
  }();
  return lib;
}

// Looks through the name records for nameId. A US English one is returned at once; otherwise the
// first non-empty one in another language serves, and with none the result is empty. The caller
// holds the face's mutex, since FreeType may read the string from the face's stream here.
std::u16string SfntName(FT_Face face, FT_UShort nameId) {
  std::u16string fallback;
  const FT_UInt n = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < n; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameId) continue;
    // Platform 3 is Windows, with encoding 1 (Unicode) or 0 (symbol); both store UTF-16, which the
    // loop below relies on.
    if (name.platform_id != 3 || (name.encoding_id != 1 && name.encoding_id != 0)) continue;
    std::u16string s;
    // The strings are big-endian: bytes 00 41 give u'A'. An odd last byte is left out.
    for (FT_UInt k = 0; k + 1 < name.string_len; k += 2)
      s.push_back(static_cast<char16_t>((name.string[k] << 8) | name.string[k + 1]));
    if (name.language_id == 0x0409) return s;
    if (fallback.empty()) fallback = s;
  }
  return fallback;
}

// A surrogate without its partner becomes U+FFFD, so that the output stays valid UTF-8.
std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      // D83D DE00, for example, gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The low half is
      // consumed here, hence the extra ++i.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // Three bytes carry 4 + 6 + 6 bits: U+20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    // What a byte that starts no sequence gives: a stray continuation byte, or a lead byte whose
    // sequence would run past the end, becomes one U+FFFD and the scan moves on by a single byte.
    char32_t c = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b >> 5) == 6 && i + 1 < s.size()) {
      // C3 A9 gives (3 << 6) | 0x29 = 0xE9. Masking with 0x3F also removes the sign extension
      // where char is signed.
      c = ((b & 0x1F) << 6) | (s[i + 1] & 0x3F);
      len = 2;
    } else if ((b >> 4) == 14 && i + 2 < s.size()) {
      c = ((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      len = 3;
    } else if ((b >> 3) == 30 && i + 3 < s.size()) {
      c = ((b & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
      len = 4;
    }
    i += len;
    if (c >= 0x10000 && c < 0x110000) {
      // Beyond the BMP a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, which splits
      // into D83D and DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

// Folds case for a-z only; other letters, accented ones included, must match exactly.
bool FaceNameEquals(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// ---- the face ------------------------------------------------------------------------------

namespace {

constexpr double kMaxEm = 8192;        // pixels; larger requests are clamped
// The slant of simulated italic, 0.3162 in 16.16: the shear the printer languages give the same
// face to print GDI's simulated italic (PCL XL's character shear; PDF's text matrix slants it by
// 0.29 of the height at its 600 dpi), so that a page and its print lean alike.
constexpr FT_Fixed kItalicShear = 20723;
constexpr double kPi = 3.14159265358979323846;

LONG Round(double v) { return static_cast<LONG>(std::lround(v)); }

// FreeType positions are 26.6 fixed point, 64 units to a pixel. Clearing the low six bits rounds
// down for negative values too: -10 becomes -64. CeilPx takes 100 to 128.
FT_Pos FloorPx(FT_Pos v) { return v & ~63; }
FT_Pos CeilPx(FT_Pos v) { return (v + 63) & ~63; }

// fract counts upwards from value even below zero: -0.5 is value -1 with fract 0x8000, giving
// -65536 + 32768 = -32768 in 16.16.
LONG FixedToLong(FIXED f) { return (static_cast<LONG>(f.value) << 16) | f.fract; }

// From 26.6 to 16.16 is a factor of 1024. One and a half pixels, 96, becomes 0x18000: value 1,
// fract 0x8000.
FIXED PosToFixed(FT_Pos v26) {
  const std::int64_t f = static_cast<std::int64_t>(v26) * 1024;
  const auto u = static_cast<std::uint32_t>(static_cast<std::int32_t>(f));
  return FIXED{static_cast<WORD>(u & 0xFFFF), static_cast<SHORT>(static_cast<std::int16_t>(u >> 16))};
}

// Picks the charset to report: the requested one if the face supports it, ANSI for
// DEFAULT_CHARSET, and otherwise the face's first supported one, with OEM_CHARSET passed through
// as asked.
BYTE CharsetFor(BYTE requested, const std::vector<BYTE>& supported) {
  if (requested == DEFAULT_CHARSET) return ANSI_CHARSET;
  if (std::find(supported.begin(), supported.end(), requested) != supported.end()) return requested;
  // A charset the face cannot show is still reported as asked for the Western ones it covers.
  if (requested == OEM_CHARSET) return OEM_CHARSET;
  return supported.empty() ? ANSI_CHARSET : supported.front();
}

}  // namespace

// A glyph's outline as loaded (hinted or not) with the simulations applied, and its advances.
struct KeptOutline {
  // False when the glyph did not load or is no outline. Such entries are kept as well, so a
  // failing glyph is not loaded again while its entry lasts.
  bool ok = false;
  int flags = 0;
  // Advance in 26.6 pixels, after hinting if the outline was hinted; linearAdvance is the unhinted
  // one in 16.16 pixels.
  FT_Pos advanceX = 0;
  FT_Fixed linearAdvance = 0;
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> contours;
  // The entry's approximate cost, counted against kMaxKeptOutlineBytes.
  size_t Bytes() const {
    return sizeof(KeptOutline) + points.size() * sizeof(FT_Vector) + tags.size() + contours.size() * sizeof(short);
  }
};

// What a face keeps of its glyphs' outlines: loading one (and hinting it) is most of the work of
// every glyph question, and a job asks about the same glyphs again and again.
constexpr size_t kMaxKeptOutlineBytes = size_t{2} << 20;
// Masks kept per face; past this the face starts afresh.
constexpr size_t kMaxRenderedBytes = size_t{4} << 20;

namespace {

// A font file's face, opened once and shared by every FontFace made from it, each with an
// FT_Size of its own: opening a face reads and checks the file's tables, and a job realises its
// fonts at some fifty sizes of a handful of files. FreeType's calls on one face (and its glyph
// slot) must not run at the same time: every use of it holds the mutex and makes its own size
// the face's current one first.
struct SharedFtFace {
  FT_Face face = nullptr;
  std::mutex mutex;
  std::shared_ptr<const FontFileData> file;  // the bytes the face reads
  // Set when the face has no Unicode charmap and its Microsoft symbol one was selected instead;
  // GlyphIndex then looks characters up differently.
  bool symbolCmap = false;
  ~SharedFtFace() {
    if (face) {
      // FT_Done_Face changes the library's own list of faces. This body runs before the members
      // are destroyed, so file still holds the bytes the face reads.
      std::lock_guard lock(FtLibraryMutex());
      FT_Done_Face(face);
    }
  }
};

std::shared_ptr<SharedFtFace> OpenSharedFace(const std::shared_ptr<const FontFileData>& file, int index) {
  static std::mutex openMutex;
  // Files are kept for the process (LoadFontFile), so their addresses name them; a face lives
  // while a FontFace uses it.
  static std::map<std::pair<const FontFileData*, int>, std::weak_ptr<SharedFtFace>> open;
  // Held through the whole opening, so that two threads asking for the same file and index end up
  // with one face.
  std::lock_guard lock(openMutex);
  // A new or expired slot is an empty weak_ptr. It stays empty when opening fails, and the next
  // call tries again.
  std::weak_ptr<SharedFtFace>& slot = open[{file.get(), index}];
  if (auto kept = slot.lock()) return kept;
  auto shared = std::make_shared<SharedFtFace>();
  {
    std::lock_guard library(FtLibraryMutex());
    if (FT_New_Memory_Face(FtLibrary(), file->bytes.data(), static_cast<FT_Long>(file->bytes.size()), index,
                           &shared->face) != 0) {
      shared->face = nullptr;
      return nullptr;
    }
  }
  // Unicode is preferred; the symbol charmap is tried only when there is none.
  if (FT_Select_Charmap(shared->face, FT_ENCODING_UNICODE) != 0) {
    if (FT_Select_Charmap(shared->face, FT_ENCODING_MS_SYMBOL) == 0) shared->symbolCmap = true;
  }
  // FT_New_Memory_Face does not copy the bytes, so the face has to keep the file alive.
  shared->file = file;
  slot = shared;
  return shared;
}

}  // namespace

struct FontFace::FtState {
  std::shared_ptr<SharedFtFace> shared;
  FT_Face face = nullptr;  // shared->face
  FT_Size size = nullptr;  // this FontFace's size of it
  // The outline the face's questions work on (moved, turned, rendered): a copy of a kept one.
  FT_Outline work{};
  // These three vectors are the storage that work points into. Since work belongs to the FontFace
  // and each LoadOutline overwrites it, two glyph calls on one FontFace must not overlap.
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> contours;
  FT_Pos advanceX = 0;
  FT_Fixed linearAdvance = 0;
  // Keyed by glyph index and hinting (see LoadOutline); keptBytes is the sum of the entries'
  // Bytes().
  std::unordered_map<std::uint64_t, KeptOutline> kept;
  size_t keptBytes = 0;
  ~FtState() {
    if (size) {
      // FT_Done_Size takes the size off the face's list, which other FontFaces may be using.
      // shared is destroyed only after this body, so the face still exists here.
      std::lock_guard lock(shared->mutex);
      FT_Done_Size(size);
    }
  }
};

// Holds the shared face for one use by a FontFace, with that FontFace's size current.
class FaceUse {
 public:
  // The lock comes first, then the size: whoever used the face last left its own size current. The
  // mutex is not recursive, so a method holding a FaceUse must not call another that takes one,
  // such as FontData or GlyphIndex.
  FaceUse(std::mutex& mutex, FT_Size size) : lock_(mutex) { FT_Activate_Size(size); }

 private:
  std::lock_guard<std::mutex> lock_;
};

// Defined here because destroying ft_ needs the complete FtState.
FontFace::~FontFace() = default;

// Reads the sfnt table directory of one face in the file. The result is empty for anything that is
// not an sfnt, for a bad index or for a directory cut short, and FontData then asks FreeType for
// tables instead.
std::vector<SfntTable> ReadTableDirectory(std::span<const BYTE> file, int index) {
  const BYTE* p = file.data();
  const size_t size = file.size();
  size_t dir = 0;
  if (ReadBE32(p, size, 0) == 0x74746366u) {  // 'ttcf'
    // A collection has its face count at byte 8 and one 4-byte directory offset per face from byte
    // 12. A plain font file has only face 0.
    if (index < 0 || static_cast<DWORD>(index) >= ReadBE32(p, size, 8)) return {};
    dir = ReadBE32(p, size, 12 + 4 * static_cast<size_t>(index));
  } else if (index != 0) {
    return {};
  }
  const DWORD version = ReadBE32(p, size, dir);
  if (version != 0x00010000u && version != 0x4F54544Fu && version != 0x74727565u) return {};  // 'OTTO', 'true'
  const WORD count = ReadBE16(p, size, dir + 4);
  // The directory must fit in the file whole: 12 bytes of header and 16 per table, so 172 bytes
  // for ten tables.
  if (dir + 12 + 16 * static_cast<size_t>(count) > size) return {};
  std::vector<SfntTable> out;
  out.reserve(count);
  for (WORD i = 0; i < count; ++i) {
    const size_t e = dir + 12 + 16 * static_cast<size_t>(i);
    const DWORD tag = ReadBE32(p, size, e), offset = ReadBE32(p, size, e + 8);
    DWORD length = ReadBE32(p, size, e + 12);
    // Checked first, so that size - offset below cannot wrap around.
    if (offset > size) continue;
    if (length > size - offset) {
      // A table running past the end of the file is dropped, except the two metrics tables. Those
      // are cut to the whole 4-byte units that are there: 1003 bytes left give a length of 1000.
      if (tag != 0x686D7478u && tag != 0x766D7478u) continue;  // 'hmtx', 'vmtx'
      length = static_cast<DWORD>(size - offset) & ~3u;
    }
    // FontData's tags are the file's four bytes read as a little-endian DWORD.
    const DWORD le = (tag >> 24) | ((tag >> 8) & 0xFF00u) | ((tag << 8) & 0xFF0000u) | (tag << 24);
    // 'kern' is 0x6B65726E in the file's order and becomes 0x6E72656B, the value KerningPairs
    // passes to FontData.
    out.push_back(SfntTable{le, offset, length});
  }
  return out;
}

// Matches the logical font to a file first; null when nothing matches or the file cannot be
// realised.
std::unique_ptr<FontFace> FontFace::Create(const LOGFONTW& lf, double scaleX, double scaleY) {
  auto choice = MatchFont(lf);
  if (!choice) return nullptr;
  return CreateFrom(*choice, lf, scaleX, scaleY);
}

// Realises exactly the given file, without matching. It fixes the em size in pixels, then derives
// the text metrics and line positions from the font's tables, so later calls only read them.
// scaleX and scaleY are pixels per logical unit, and a value of zero or less counts as 1. Null
// when the file does not load, is not scalable or takes no size.
std::unique_ptr<FontFace> FontFace::CreateFrom(const FontChoice& picked, const LOGFONTW& lf, double scaleX,
                                               double scaleY) {
  const FontChoice* choice = &picked;
  auto file = LoadFontFile(choice->path);
  if (!file) return nullptr;
  std::shared_ptr<SharedFtFace> shared = OpenSharedFace(file, choice->index);
  // A face with bitmap strikes only is refused, because the glyph methods all work on outlines.
  if (!shared || !FT_IS_SCALABLE(shared->face)) return nullptr;
  std::unique_ptr<FontFace> f(new FontFace());
  f->ft_ = std::make_unique<FtState>();
  f->ft_->shared = shared;
  f->ft_->face = shared->face;
  FT_Face face = shared->face;
  // Declared after f, so on an early return the lock is released before f is destroyed. ~FtState
  // takes the same mutex to release the size and would deadlock otherwise.
  std::lock_guard use(shared->mutex);
  if (FT_New_Size(face, &f->ft_->size) != 0) {
    // Null tells ~FtState that there is no size to release.
    f->ft_->size = nullptr;
    return nullptr;
  }
  // A new size is not the current one until activated; without this, FT_Set_Char_Size below would
  // change another FontFace's size.
  FT_Activate_Size(f->ft_->size);
  f->symbolCmap_ = shared->symbolCmap;
  f->file_ = file;
  f->tables_ = ReadTableDirectory(file->bytes, choice->index);
  f->choice_ = *choice;
  f->lf_ = lf;
  FT_ULong cffLen = 0;
  // With a null buffer FreeType only reports the table's length, so this tests for a 'CFF ' table
  // without reading it.
  f->cff_ = FT_Load_Sfnt_Table(face, FT_MAKE_TAG('C', 'F', 'F', ' '), 0, nullptr, &cffLen) == 0 && cffLen > 0;
  f->type1_ = !FT_IS_SFNT(face);

  const double upem = face->units_per_EM ? face->units_per_EM : 2048;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table with version 0xFFFF.
  if (os2 && os2->version == 0xFFFF) os2 = nullptr;
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  // The cell comes from the OS/2 Windows metrics, then hhea, then the face's own values.
  // Descenders in the last two are negative below the baseline and are negated to match
  // usWinDescent.
  const double winAsc = os2 ? os2->usWinAscent : (hhea ? hhea->Ascender : face->ascender);
  const double winDesc = os2 ? os2->usWinDescent : (hhea ? -hhea->Descender : -face->descender);
  const double cellUnits = winAsc + winDesc > 0 ? winAsc + winDesc : upem;

  const double sx = scaleX > 0 ? scaleX : 1;
  const double sy = scaleY > 0 ? scaleY : 1;
  // A height of 0 asks for the default size, taken here as an em of 16 logical units.
  const LONG height = lf.lfHeight == 0 ? -16 : lf.lfHeight;
  // A negative lfHeight is the em height and a positive one the cell height. With 2048 units per
  // em and a cell of 2288 units, -16 gives an em of 16 pixels, but 16 gives 16 * 2048 / 2288,
  // about 14.3.
  double emY = height < 0 ? -static_cast<double>(height) * sy : height * sy * upem / cellUnits;
  emY = std::clamp(emY, 1.0, kMaxEm);
  double emX = emY * sx / sy;
  if (lf.lfWidth != 0) {
    const double avg = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
    // lfWidth sets the average character width independently of the height: 10 pixels with an
    // average of 1024 units out of 2048 make emX 20.
    emX = std::abs(static_cast<double>(lf.lfWidth)) * sx * upem / avg;
  }
  emX = std::clamp(emX, 1.0, kMaxEm);
  f->emX_ = emX;
  f->emY_ = emY;
  // Tenths of a degree to radians: 900 becomes pi / 2.
  f->escapement_ = (lf.lfEscapement % 3600) * kPi / 1800.0;
  // At 72 dpi a point is a pixel, so the pixel sizes go in directly as 26.6 values.
  if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(emX * 64)),
                       static_cast<FT_F26Dot6>(std::lround(emY * 64)), 72, 72) != 0)
    return nullptr;

  const double ys = emY / upem;
  const double xs = emX / upem;
  TEXTMETRICW& tm = f->tm_;
  tm.tmAscent = Round(winAsc * ys);
  tm.tmDescent = Round(winDesc * ys);
  // For a cell height, the descent takes what the ascent leaves, so that the two add up to the
  // rounded request. At 14.4 pixels, parts of 8.64 and 5.76 would round to 9 and 6, 15 in all; the
  // descent becomes 14 - 9 = 5.
  if (height > 0) tm.tmDescent = std::max<LONG>(0, Round(height * sy) - tm.tmAscent);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - Round(emY));
  if (hhea) {
    // The part of hhea's line spacing that the cell does not cover already. If the hhea ascent and
    // descent also add up to cellUnits, the whole line gap remains; a larger cell eats into it,
    // down to zero.
    const double extra = hhea->Line_Gap - (cellUnits - (hhea->Ascender - hhea->Descender));
    tm.tmExternalLeading = std::max<LONG>(0, Round(extra * ys));
  }
  // Simulated bold widens glyphs by this many whole pixels, so the width metrics grow with it, as
  // Advance does.
  const int bold = f->BoldStrength() / 64;
  tm.tmAveCharWidth = Round((os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2) * xs) + bold;
  tm.tmMaxCharWidth = Round((hhea ? hhea->advance_Width_Max : face->max_advance_width) * xs) + bold;
  // Simulated bold reports FW_BOLD although the file's own weight is lighter.
  tm.tmWeight = choice->simBold ? FW_BOLD : (os2 ? os2->usWeightClass : choice->faceWeight);
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  if (os2) {
    tm.tmFirstChar = os2->usFirstCharIndex;
    tm.tmLastChar = os2->usLastCharIndex;
    // The default and break characters exist in OS/2 from version 2 on, and a zero there counts as
    // not given.
    tm.tmDefaultChar = os2->version >= 2 && os2->usDefaultChar ? os2->usDefaultChar : u'\x1f';
    tm.tmBreakChar = os2->version >= 2 && os2->usBreakChar ? os2->usBreakChar : u' ';
  } else {
    tm.tmFirstChar = u' ';
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = u'\x1f';
    tm.tmBreakChar = u' ';
  }
  tm.tmItalic = (lf.lfItalic || choice->faceItalic) ? 255 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 255 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 255 : 0;
  const bool fixed = FT_IS_FIXED_WIDTH(face) || (post && post->isFixedPitch);
  BYTE family = FF_SWISS;
  // PANOSE family kind 2 is Latin text, and serif styles 11 to 13 are the sans ones: 2, 11 gives
  // FF_SWISS and 2, 2 gives FF_ROMAN. Other kinds keep FF_SWISS, and a fixed pitch overrides
  // either.
  if (os2 && os2->panose[0] == 2) family = os2->panose[1] >= 11 && os2->panose[1] <= 13 ? FF_SWISS : FF_ROMAN;
  if (fixed) family = FF_MODERN;
  // TMPF_FIXED_PITCH means the opposite of its name in Win32: the bit is set for variable-pitch
  // fonts.
  tm.tmPitchAndFamily = static_cast<BYTE>(family | TMPF_VECTOR | TMPF_TRUETYPE | (fixed ? 0 : TMPF_FIXED_PITCH));
  // Code page bits exist from OS/2 version 1 on. Without them the face counts as covering Latin 1,
  // which is bit 0.
  tm.tmCharSet = f->symbolCmap_ ? SYMBOL_CHARSET
                                : CharsetFor(lf.lfCharSet, CharsetsFromCodePages(os2 && os2->version >= 1
                                                                                     ? static_cast<DWORD>(os2->ulCodePageRange1)
                                                                                     : 1u));

  if (post && post->underlineThickness > 0) {
    f->underlineSize_ = std::max<LONG>(1, Round(post->underlineThickness * ys));
    // The font gives the position as negative below the baseline. Negated it is a distance
    // downwards, and at least 1 keeps the line off the baseline.
    f->underlinePos_ = std::max<LONG>(1, -Round(post->underlinePosition * ys));
  } else {
    f->underlineSize_ = std::max<LONG>(1, Round(emY / 14));
    f->underlinePos_ = std::max<LONG>(1, Round(emY / 10));
  }
  if (os2 && os2->yStrikeoutSize > 0) {
    f->strikeoutSize_ = std::max<LONG>(1, Round(os2->yStrikeoutSize * ys));
    // Negative is above the baseline, as device y grows downwards.
    f->strikeoutPos_ = -Round(os2->yStrikeoutPosition * ys);
  } else {
    f->strikeoutSize_ = f->underlineSize_;
    f->strikeoutPos_ = -Round(emY * 0.3);
  }
  return f;
}

namespace {

// Faces kept for sharing, the most recently used first.
// A document's fonts come twice (the application's and the driver's own logical fonts of each):
// fewer than its fonts would make a page's cycle through them miss every time.
constexpr size_t kMaxSharedFaces = 64;

// One kept face with its key: the normalised logical font and both scales, compared exactly.
struct SharedFace {
  LOGFONTW lf;
  double sx;
  double sy;
  std::shared_ptr<FontFace> face;
};

struct SharedFaces {
  std::mutex mutex;
  std::vector<SharedFace> faces;
  // The FontMatchGeneration value that the kept faces were made under. Shared empties the list
  // when it meets another value.
  std::uint64_t generation = 0;
};

SharedFaces& Kept() {
  static SharedFaces kept;
  return kept;
}

// The logical font as matching and realising read it: nothing after the face name's end.
LOGFONTW KeyOf(const LOGFONTW& lf) {
  // SameKey compares raw bytes, so leftovers behind the terminator would make equal fonts differ.
  // They are zeroed in a copy.
  LOGFONTW key = lf;
  auto* end = std::find(key.lfFaceName, key.lfFaceName + LF_FACESIZE, u'\0');
  std::fill(end, key.lfFaceName + LF_FACESIZE, u'\0');
  return key;
}

// LOGFONTW has no padding, so comparing bytes compares the fields. Names differing only in case
// count as different keys and get a face each.
bool SameKey(const LOGFONTW& a, const LOGFONTW& b) { return std::memcmp(&a, &b, sizeof(LOGFONTW)) == 0; }

}  // namespace

// Looks for a kept face, makes one without holding the lock if there is none, then takes the lock
// again and checks once more before keeping it. Null when Create fails, and a failure is not
// remembered.
std::shared_ptr<FontFace> FontFace::Shared(const LOGFONTW& lf, double scaleX, double scaleY) {
  const LOGFONTW key = KeyOf(lf);
  SharedFaces& kept = Kept();
  // Read before matching starts, so that a change of the font files during Create is noticed
  // below.
  const std::uint64_t generation = FontMatchGeneration();
  {
    std::lock_guard lock(kept.mutex);
    if (kept.generation != generation) {
      kept.faces.clear();
      kept.generation = generation;
    }
    for (auto it = kept.faces.begin(); it != kept.faces.end(); ++it) {
      if (it->sx != scaleX || it->sy != scaleY || !SameKey(it->lf, key)) continue;
      // Copied before the rotation, which moves the entries and leaves the iterator on another
      // one.
      std::shared_ptr<FontFace> face = it->face;
      // Moves the found entry to the front and the ones before it back by one, which keeps the
      // list in order of last use.
      std::rotate(kept.faces.begin(), it, it + 1);
      return face;
    }
  }
  std::shared_ptr<FontFace> face = Create(lf, scaleX, scaleY);
  if (!face) return nullptr;
  std::lock_guard lock(kept.mutex);
  // A face made against files that have changed since is handed out but not kept.
  if (kept.generation != generation) return face;
  for (const auto& k : kept.faces)
    if (k.sx == scaleX && k.sy == scaleY && SameKey(k.lf, key)) return k.face;  // made meanwhile elsewhere
  // The last entry is the least recently used one. Its face lives on for as long as somebody holds
  // the shared_ptr.
  if (kept.faces.size() >= kMaxSharedFaces) kept.faces.pop_back();
  kept.faces.insert(kept.faces.begin(), SharedFace{key, scaleX, scaleY, face});
  return face;
}

// In 26.6 units and in whole pixels: one pixel per 24 of em height, at least one. An em of 16
// gives 64, one of 72 gives 192. Callers divide by 64 to get pixels.
int FontFace::BoldStrength() const {
  if (!choice_.simBold) return 0;
  return std::max(1, static_cast<int>(std::lround(emY_ / 24.0))) * 64;
}

UINT FontFace::GlyphCount() const { return static_cast<UINT>(ft_->face->num_glyphs); }

UINT FontFace::GlyphIndex(UINT ch) {
  FaceUse use(ft_->shared->mutex, ft_->size);
  if (symbolCmap_) {
    // Symbol fonts usually place their characters at U+F000 to U+F0FF, so 0x41 is looked up as
    // 0xF041 first and as itself when that finds nothing. Result 0 is the missing glyph.
    UINT g = FT_Get_Char_Index(ft_->face, ch < 0x100 ? 0xF000 + ch : ch);
    return g ? g : FT_Get_Char_Index(ft_->face, ch);
  }
  return FT_Get_Char_Index(ft_->face, ch);
}

// Puts a fresh copy of the glyph's outline into ft_->work, with simulated bold and italic applied
// but without escapement. It loads through FreeType only when no copy is kept. False for an index
// out of range or a glyph without an outline format; a blank glyph succeeds with no points.
bool FontFace::LoadOutline(UINT glyph, bool hinted) {
  if (glyph >= GlyphCount()) return false;
  FtState& st = *ft_;
  // The lowest bit tells hinted from unhinted: glyph 5 is kept under 11 and 10.
  const std::uint64_t key = (std::uint64_t{glyph} << 1) | (hinted ? 1 : 0);
  auto it = st.kept.find(key);
  if (it == st.kept.end()) {
    KeptOutline k;
    // Hinting is for black-and-white rendering, which is how masks are drawn. FT_LOAD_NO_BITMAP
    // keeps an embedded bitmap from being returned in place of the outline.
    const FT_Int32 flags = FT_LOAD_NO_BITMAP | (hinted ? FT_LOAD_TARGET_MONO : FT_LOAD_NO_HINTING);
    FaceUse use(st.shared->mutex, st.size);
    if (FT_Load_Glyph(st.face, glyph, flags) == 0 && st.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline* o = &st.face->glyph->outline;
      // Only the x strength is set, so bold makes stems wider without making the glyph taller.
      if (const int s = BoldStrength(); s && o->n_points) FT_Outline_EmboldenXY(o, s, 0);
      if (choice_.simItalic && o->n_points) {
        // x grows by 0.3162 of y while y stays: a point 640 units (10 pixels) above the baseline
        // moves right by about 202 units, or 3.2 pixels.
        FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
        FT_Outline_Transform(o, &shear);
      }
      k.ok = true;
      k.flags = o->flags;
      // Emboldening changed the outline only, so Advance and LinearAdvance add the bold width
      // themselves.
      k.advanceX = st.face->glyph->advance.x;
      k.linearAdvance = st.face->glyph->linearHoriAdvance;
      const auto points = static_cast<size_t>(std::max<int>(o->n_points, 0));
      const auto contours = static_cast<size_t>(std::max<int>(o->n_contours, 0));
      k.points.assign(o->points, o->points + points);
      k.tags.assign(o->tags, o->tags + points);
      k.contours.assign(o->contours, o->contours + contours);
    }
    // Over budget, everything kept is dropped rather than the oldest entries. The new outline is
    // then stored in any case, even one larger than the limit.
    if (st.keptBytes + k.Bytes() > kMaxKeptOutlineBytes) {
      st.kept.clear();
      st.keptBytes = 0;
    }
    st.keptBytes += k.Bytes();
    it = st.kept.emplace(key, std::move(k)).first;
  }
  const KeptOutline& k = it->second;
  if (!k.ok) return false;
  // Copied because callers transform and translate work in place, while the kept outline must stay
  // as loaded. The pointers below are set after the copying, which may reallocate the vectors.
  st.points = k.points;
  st.tags = k.tags;
  st.contours = k.contours;
  st.work.n_points = static_cast<decltype(st.work.n_points)>(k.points.size());
  st.work.n_contours = static_cast<decltype(st.work.n_contours)>(k.contours.size());
  st.work.points = st.points.data();
  st.work.tags = st.tags.data();
  st.work.contours = st.contours.data();
  st.work.flags = k.flags;
  st.advanceX = k.advanceX;
  st.linearAdvance = k.linearAdvance;
  return true;
}

int FontFace::Advance(UINT glyph) {
  if (auto it = advances_.find(glyph); it != advances_.end()) return it->second;
  int adv = 0;
  // The hinted advance rounded to whole pixels: 500 units, 7.8 pixels, give (500 + 32) >> 6 = 8. A
  // glyph that does not load is cached with 0.
  if (LoadOutline(glyph, true)) adv = static_cast<int>((ft_->advanceX + 32) >> 6) + BoldStrength() / 64;
  advances_.emplace(glyph, adv);
  return adv;
}

double FontFace::LinearAdvance(UINT glyph) {
  if (!LoadOutline(glyph, false)) return 0;
  // Unhinted and unrounded, in pixels; the bold width is still a whole number of them.
  return ft_->linearAdvance / 65536.0 + BoldStrength() / 64.0;
}

bool FontFace::Abc(UINT glyph, ABC& abc) {
  const int adv = Advance(glyph);
  if (!LoadOutline(glyph, true)) return false;
  FT_Outline* o = &ft_->work;
  if (o->n_points == 0) {
    // A blank glyph such as a space has no ink, so its whole advance goes into C.
    abc = ABC{0, 0, adv};
    return true;
  }
  FT_BBox box;
  // The control box also encloses off-curve points, so it can be somewhat larger than the ink.
  FT_Outline_Get_CBox(o, &box);
  const int left = static_cast<int>(FloorPx(box.xMin) >> 6);
  const int right = static_cast<int>(CeilPx(box.xMax) >> 6);
  abc.abcA = left;
  abc.abcB = static_cast<UINT>(std::max(1, right - left));
  // C takes what is left, so that A + B + C is the advance. Ink from 40 to 500 units spans pixels
  // 0 to 8; with an advance of 9 that gives A 0, B 8 and C 1. C is negative when the ink
  // overhangs.
  abc.abcC = adv - left - static_cast<int>(abc.abcB);
  return true;
}

bool FontFace::AbcFloat(UINT glyph, ABCFLOAT& abc) {
  const double adv = LinearAdvance(glyph);
  if (!LoadOutline(glyph, false)) return false;
  FT_Outline* o = &ft_->work;
  if (o->n_points == 0) {
    abc = ABCFLOAT{0, 0, static_cast<FLOAT>(adv)};
    return true;
  }
  FT_BBox box;
  FT_Outline_Get_CBox(o, &box);
  abc.abcfA = static_cast<FLOAT>(box.xMin / 64.0);
  abc.abcfB = static_cast<FLOAT>((box.xMax - box.xMin) / 64.0);
  // The ink's right edge already contains A, so the three widths add up to adv here too.
  abc.abcfC = static_cast<FLOAT>(adv - (box.xMax / 64.0));
  return true;
}

GlyphAdvance FontFace::RotateAdvance(double adv) const {
  if (escapement_ == 0) return {adv, 0};
  // The angle is counterclockwise and device y grows downwards, hence the minus: at 90 degrees an
  // advance of 10 becomes about (0, -10), upwards.
  return {adv * std::cos(escapement_), -adv * std::sin(escapement_)};
}

namespace {

// GGO_NATIVE and GGO_BEZIER records built from FreeType's decomposition of an outline.
class OutlineWriter {
 public:
  explicit OutlineWriter(bool bezier) : bezier_(bezier) {}

  static int MoveTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWriter*>(user);
    // FreeType reports no end of a contour, so the next MoveTo closes the one before and Finish
    // closes the last.
    w->CloseContour();
    w->contourStart_ = w->out_.size();
    // The size field stays 0 until CloseContour knows the contour's length.
    TTPOLYGONHEADER h{0, TT_POLYGON_TYPE, {PosToFixed(to->x), PosToFixed(to->y)}};
    w->Append(&h, sizeof h);
    w->cur_ = *to;
    // Matches no record type, so the first segment of the contour starts a new record.
    w->lastType_ = 0;
    return 0;
  }
  static int LineTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWriter*>(user);
    // A line of no length adds nothing, for instance the closing line when the contour is already
    // back at its start.
    if (to->x == w->cur_.x && to->y == w->cur_.y) return 0;
    w->AddPoints(TT_PRIM_LINE, {*to});
    w->cur_ = *to;
    return 0;
  }
  static int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWriter*>(user);
    if (w->bezier_) {
      const FT_Vector p0 = w->cur_;
      // Raises a quadratic curve to a cubic one: each cubic control lies two thirds of the way
      // from an end point to the quadratic control. With x of 0, 30 and 60, the controls land at
      // 20 and 40.
      const FT_Vector c1{p0.x + 2 * (c->x - p0.x) / 3, p0.y + 2 * (c->y - p0.y) / 3};
      const FT_Vector c2{to->x + 2 * (c->x - to->x) / 3, to->y + 2 * (c->y - to->y) / 3};
      w->AddPoints(TT_PRIM_CSPLINE, {c1, c2, *to});
    } else if (w->lastType_ == TT_PRIM_QSPLINE && w->cur_.x == (w->lastControl_.x + c->x) / 2 &&
               w->cur_.y == (w->lastControl_.y + c->y) / 2) {
      // The on-curve point between two controls is implied: drop it and go on with the run.
      w->ReplaceLastPoint(*c);
      w->AddPoints(TT_PRIM_QSPLINE, {*to});
    } else {
      w->AddPoints(TT_PRIM_QSPLINE, {*c, *to});
    }
    w->lastControl_ = *c;
    w->cur_ = *to;
    return 0;
  }
  static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWriter*>(user);
    w->AddPoints(TT_PRIM_CSPLINE, {*c1, *c2, *to});
    w->cur_ = *to;
    return 0;
  }

  // Moves the buffer out, so the writer is used up afterwards.
  std::vector<BYTE> Finish() {
    CloseContour();
    return std::move(out_);
  }

 private:
  void Append(const void* p, size_t n) {
    const auto* b = static_cast<const BYTE*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  void AddPoints(WORD type, std::initializer_list<FT_Vector> pts) {
    if (lastType_ != type) {
      curveStart_ = out_.size();
      TTPOLYCURVE c{type, 0, {}};
      // Only the type and count, four bytes; the struct's built-in point is left out and the
      // points follow one by one.
      Append(&c, 4);
      lastType_ = type;
    }
    for (const auto& p : pts) {
      POINTFX fx{PosToFixed(p.x), PosToFixed(p.y)};
      Append(&fx, sizeof fx);
    }
    WORD count;
    // The count sits two bytes into the record, after the type, and is brought up to date with
    // each addition.
    std::memcpy(&count, out_.data() + curveStart_ + 2, 2);
    count = static_cast<WORD>(count + pts.size());
    std::memcpy(out_.data() + curveStart_ + 2, &count, 2);
  }
  void ReplaceLastPoint(const FT_Vector& p) {
    POINTFX fx{PosToFixed(p.x), PosToFixed(p.y)};
    std::memcpy(out_.data() + out_.size() - sizeof fx, &fx, sizeof fx);
  }
  void CloseContour() {
    // SIZE_MAX means no contour is open, as before the first MoveTo or for an empty outline.
    if (contourStart_ == SIZE_MAX) return;
    const DWORD cb = static_cast<DWORD>(out_.size() - contourStart_);
    std::memcpy(out_.data() + contourStart_, &cb, 4);
    contourStart_ = SIZE_MAX;
  }

  bool bezier_;
  std::vector<BYTE> out_;
  size_t contourStart_ = SIZE_MAX;
  size_t curveStart_ = 0;
  WORD lastType_ = 0;
  FT_Vector cur_{};
  FT_Vector lastControl_{};
};

// GGO_NATIVE: the outline's own points, contour by contour from its first on-curve point. Runs
// of on-curve points are TT_PRIM_LINE records; off-curve points up to the next on-curve point a
// TT_PRIM_QSPLINE record (consecutive controls imply the on-curve point between them), cubic
// controls TT_PRIM_CSPLINE. Each contour ends back on its start point.
std::vector<BYTE> NativeRecords(const FT_Outline& o) {
  std::vector<BYTE> out;
  auto append = [&](const void* p, size_t n) {
    const auto* b = static_cast<const BYTE*>(p);
    out.insert(out.end(), b, b + n);
  };
  auto putPoint = [&](const FT_Vector& v) {
    POINTFX fx{PosToFixed(v.x), PosToFixed(v.y)};
    append(&fx, sizeof fx);
  };
  int first = 0;
  for (int c = 0; c < o.n_contours; ++c) {
    // FreeType stores the index of each contour's last point: ends of 3 and 9 mean points 0 to 3
    // and 4 to 9.
    const int last = o.contours[c];
    const int n = last - first + 1;
    if (n <= 0 || last >= o.n_points) break;
    // The index wraps around the contour both ways, so a walk may start at any point s and run
    // past the end.
    auto pt = [&](int k) { return o.points[first + ((k % n) + n) % n]; };
    auto tag = [&](int k) { return FT_CURVE_TAG(o.tags[first + ((k % n) + n) % n]); };
    int s = 0;
    while (s < n && tag(s) != FT_CURVE_TAG_ON) ++s;
    FT_Vector start;
    bool synthetic = false;
    if (s == n) {  // no on-curve point at all: start between the last and first controls
      start = FT_Vector{(pt(n - 1).x + pt(0).x) / 2, (pt(n - 1).y + pt(0).y) / 2};
      s = 0;
      synthetic = true;
    } else {
      start = pt(s);
    }
    const size_t contourStart = out.size();
    TTPOLYGONHEADER h{0, TT_POLYGON_TYPE, {PosToFixed(start.x), PosToFixed(start.y)}};
    append(&h, sizeof h);
    size_t record = SIZE_MAX;
    WORD recordType = 0;
    auto add = [&](WORD type, const FT_Vector& v) {
      // A new record starts when the type changes or when the loop below has reset record after a
      // finished curve.
      if (record == SIZE_MAX || recordType != type) {
        record = out.size();
        recordType = type;
        TTPOLYCURVE cur{type, 0, {}};
        append(&cur, 4);
      }
      putPoint(v);
      WORD count;
      std::memcpy(&count, out.data() + record + 2, 2);
      ++count;
      std::memcpy(out.data() + record + 2, &count, 2);
    };
    FT_Vector prev = start;
    // A real start point leaves n - 1 others to visit. A computed one is no point of the outline,
    // so all n remain. The loop makes one more step to return to the start.
    const int steps = synthetic ? n : n - 1;
    for (int k = 1; k <= steps + 1; ++k) {
      const bool closing = k == steps + 1;
      const FT_Vector v = closing ? start : pt(s + k - (synthetic ? 1 : 0));
      const int t = closing ? FT_CURVE_TAG_ON : tag(s + k - (synthetic ? 1 : 0));
      if (t == FT_CURVE_TAG_ON) {
        // An on-curve point after controls is the curve's end and belongs to its record. The
        // record is then finished, so the next curve gets one of its own.
        if (recordType == TT_PRIM_QSPLINE || recordType == TT_PRIM_CSPLINE) {
          add(recordType, v);
          record = SIZE_MAX;
          recordType = 0;
        } else if (!(closing && v.x == prev.x && v.y == prev.y)) {
          add(TT_PRIM_LINE, v);
        }
      } else {
        const WORD type = t == FT_CURVE_TAG_CUBIC ? TT_PRIM_CSPLINE : TT_PRIM_QSPLINE;
        // Off-curve points after a line, or of the other curve kind, open a new record.
        if (recordType != type) {
          record = SIZE_MAX;
          recordType = 0;
        }
        add(type, v);
      }
      prev = v;
    }
    // The header's size covers the whole contour. A square takes 16 bytes of header, 4 of record
    // and four 8-byte points (three corners and the start again), 52 in all.
    const DWORD cb = static_cast<DWORD>(out.size() - contourStart);
    std::memcpy(out.data() + contourStart, &cb, 4);
    first = last + 1;
  }
  return out;
}

// Renders an outline (already placed with its black box's bottom-left at 0,0) into rows.
bool RenderOutline(FT_Outline* o, int width, int height, int pitch, bool gray, BYTE* buffer) {
  FT_Bitmap bm{};
  bm.rows = static_cast<unsigned>(height);
  bm.width = static_cast<unsigned>(width);
  // A positive pitch makes the first row in the buffer the top one. Both callers pass a zeroed
  // buffer, so pixels outside the outline read as 0.
  bm.pitch = pitch;
  bm.buffer = buffer;
  bm.num_grays = gray ? 256 : 2;
  bm.pixel_mode = gray ? FT_PIXEL_MODE_GRAY : FT_PIXEL_MODE_MONO;
  // The rasteriser belongs to the library and is shared by all faces, so a face's own mutex would
  // not be enough.
  std::lock_guard lock(FtLibraryMutex());
  return FT_Outline_Get_Bitmap(FtLibrary(), o, &bm) == 0;
}

}  // namespace

// Follows GetGlyphOutline's two-step use: without a buffer it returns the size needed, with one
// too small GDI_ERROR, and otherwise the bytes written. gm is filled in before the format is
// looked at, so a size query gets the metrics too.
DWORD FontFace::GlyphOutline(UINT glyph, UINT format, GLYPHMETRICS& gm, DWORD cb, void* buffer, const MAT2& mat) {
  const UINT kind = format & ~(GGO_GLYPH_INDEX | GGO_UNHINTED);
  if (kind > GGO_GRAY8_BITMAP) return GDI_ERROR;
  const bool hinted = !(format & GGO_UNHINTED);
  // Comes before LoadOutline because Advance may load the hinted outline into work, which would
  // replace an unhinted one asked for here.
  const int adv = Advance(glyph);
  if (!LoadOutline(glyph, hinted)) return GDI_ERROR;
  FT_Outline* o = &ft_->work;
  // FT_Matrix is ordered xx, xy, yx, yy, and xy is what y adds to x. In MAT2 that is eM21, hence
  // the swapped middle pair.
  FT_Matrix m{FixedToLong(mat.eM11), FixedToLong(mat.eM21), FixedToLong(mat.eM12), FixedToLong(mat.eM22)};
  const bool identity = m.xx == 0x10000 && m.yy == 0x10000 && m.xy == 0 && m.yx == 0;
  if (!identity) FT_Outline_Transform(o, &m);
  // The advance turns and scales with the glyph, so a rotating matrix gives it a vertical part.
  FT_Vector inc{static_cast<FT_Pos>(adv) * 64, 0};
  if (!identity) FT_Vector_Transform(&inc, &m);
  gm.gmCellIncX = static_cast<SHORT>(std::lround(inc.x / 64.0));
  gm.gmCellIncY = static_cast<SHORT>(std::lround(inc.y / 64.0));

  if (o->n_points == 0) {
    // A blank glyph reports a box of one pixel but no data, so its size is 0.
    gm.gmBlackBoxX = gm.gmBlackBoxY = 1;
    gm.gmptGlyphOrigin = POINT{0, 0};
    return kind == GGO_METRICS ? 1 : 0;
  }
  FT_BBox box;
  FT_Outline_Get_CBox(o, &box);
  const FT_Pos x0 = FloorPx(box.xMin), y0 = FloorPx(box.yMin);
  // Very thin shapes still get a box of at least one pixel each way.
  const FT_Pos x1 = std::max(CeilPx(box.xMax), x0 + 64), y1 = std::max(CeilPx(box.yMax), y0 + 64);
  // A MAT2 can blow a glyph up past anything a buffer size can describe: refuse such boxes.
  constexpr FT_Pos kMaxSide = FT_Pos{1} << 15;
  if (((x1 - x0) >> 6) > kMaxSide || ((y1 - y0) >> 6) > kMaxSide) return GDI_ERROR;
  const int width = static_cast<int>((x1 - x0) >> 6);
  const int height = static_cast<int>((y1 - y0) >> 6);
  gm.gmBlackBoxX = static_cast<UINT>(width);
  gm.gmBlackBoxY = static_cast<UINT>(height);
  // Measured from the baseline origin to the box's top-left corner, with y upwards.
  gm.gmptGlyphOrigin = POINT{static_cast<LONG>(x0 >> 6), static_cast<LONG>(y1 >> 6)};

  switch (kind) {
    case GGO_METRICS:
      return 1;
    case GGO_NATIVE: {
      const std::vector<BYTE> data = NativeRecords(*o);
      if (!buffer || cb == 0) return static_cast<DWORD>(data.size());
      if (cb < data.size()) return GDI_ERROR;
      std::memcpy(buffer, data.data(), data.size());
      return static_cast<DWORD>(data.size());
    }
    case GGO_BEZIER: {
      OutlineWriter w(true);
      FT_Outline_Funcs funcs{&OutlineWriter::MoveTo, &OutlineWriter::LineTo, &OutlineWriter::ConicTo,
                             &OutlineWriter::CubicTo, 0, 0};
      if (FT_Outline_Decompose(o, &funcs, &w) != 0) return GDI_ERROR;
      const std::vector<BYTE> data = w.Finish();
      if (!buffer || cb == 0) return static_cast<DWORD>(data.size());
      if (cb < data.size()) return GDI_ERROR;
      std::memcpy(buffer, data.data(), data.size());
      return static_cast<DWORD>(data.size());
    }
    default: {
      const bool gray = kind != GGO_BITMAP;
      // Rows are padded to four bytes: 9 gray pixels take 12 bytes, 33 one-bit pixels take 8.
      const int pitch = gray ? (width + 3) & ~3 : ((width + 31) / 32) * 4;
      const std::uint64_t size64 = static_cast<std::uint64_t>(pitch) * static_cast<std::uint64_t>(height);
      if (size64 >= GDI_ERROR) return GDI_ERROR;
      const DWORD size = static_cast<DWORD>(size64);
      if (!buffer || cb == 0) return size;
      if (cb < size) return GDI_ERROR;
      auto* out = static_cast<BYTE*>(buffer);
      std::memset(out, 0, size);
      // Moves the box's bottom-left corner to the origin, where RenderOutline expects it.
      FT_Outline_Translate(o, -x0, -y0);
      if (!RenderOutline(o, width, height, pitch, gray, out)) return GDI_ERROR;
      if (gray) {
        const int levels = kind == GGO_GRAY2_BITMAP ? 4 : kind == GGO_GRAY4_BITMAP ? 16 : 64;
        // Scales coverage 0-255 to 0-4, 0-16 or 0-64. For GGO_GRAY8_BITMAP, 128 becomes (128 * 64
        // + 127) / 255 = 32 and 255 becomes 64. Row padding is 0 and stays 0.
        for (DWORD i = 0; i < size; ++i) out[i] = static_cast<BYTE>((out[i] * levels + 127) / 255);
      }
      return size;
    }
  }
}

// Sizes and places a glyph's one-bit mask without rendering it. work is left rotated but not yet
// shifted, and the caller moves it by -x0 and -y0 before drawing. On false, for blank or oversized
// glyphs too, mask is empty.
bool FontFace::PlaceMask(UINT glyph, GlyphMask& mask, long& x0, long& y0) {
  constexpr std::int64_t kMaxMaskPixels = std::int64_t{1} << 28;
  mask = GlyphMask{};
  if (!LoadOutline(glyph, true)) return false;
  FT_Outline* o = &ft_->work;
  RotateLoaded();
  if (!o->n_points) return false;
  FT_BBox box;
  FT_Outline_Get_CBox(o, &box);
  x0 = FloorPx(box.xMin), y0 = FloorPx(box.yMin);
  const FT_Pos x1 = CeilPx(box.xMax), y1 = CeilPx(box.yMax);
  const std::int64_t w = (x1 - x0) >> 6, h = (y1 - y0) >> 6;
  if (w <= 0 || h <= 0 || w * h > kMaxMaskPixels) return false;
  mask.width = static_cast<int>(w);
  mask.height = static_cast<int>(h);
  // Rows are padded to whole bytes only, unlike GlyphOutline's bitmaps: a width of 9 takes 2
  // bytes.
  mask.pitch = (mask.width + 7) / 8;
  mask.left = static_cast<int>(x0 >> 6);
  // Relative to the baseline with y downwards: a top edge 640 units up gives -10.
  mask.top = -static_cast<int>(y1 >> 6);
  return true;
}

// The mask's place and size with no bits, for callers that need only the extent. A mask already
// rendered supplies it; otherwise the outline is measured but not drawn. Blank glyphs are
// remembered as empty boxes.
GlyphMask FontFace::GlyphBox(UINT glyph) {
  if (auto it = boxes_.find(glyph); it != boxes_.end()) return it->second;
  GlyphMask box;
  if (auto it = rendered_.find(glyph); it != rendered_.end()) {
    const GlyphMask& m = it->second;
    box.left = m.left, box.top = m.top, box.width = m.width, box.height = m.height, box.pitch = m.pitch;
  } else {
    long x0 = 0, y0 = 0;
    PlaceMask(glyph, box, x0, y0);
  }
  boxes_.emplace(glyph, box);
  return box;
}

// The reference holds only until the next call: that one may clear rendered_ or overwrite
// scratch_. A glyph that is blank or fails to render is kept as an empty mask.
const GlyphMask& FontFace::RenderedGlyph(UINT glyph) {
  if (auto it = rendered_.find(glyph); it != rendered_.end()) return it->second;
  // Masks of very large glyphs (watermarks, banners) are not kept: a few of them would hold
  // megabytes each for the life of the font.
  constexpr size_t kMaxCachedMask = 256 * 1024;
  GlyphMask mask;
  long x0 = 0, y0 = 0;
  if (PlaceMask(glyph, mask, x0, y0)) {
    FT_Outline* o = &ft_->work;
    mask.bits.assign(static_cast<size_t>(mask.pitch) * static_cast<size_t>(mask.height), 0);
    FT_Outline_Translate(o, -x0, -y0);
    if (!RenderOutline(o, mask.width, mask.height, mask.pitch, false, mask.bits.data())) mask = GlyphMask{};
  }
  if (mask.bits.size() > kMaxCachedMask) {
    // The one slot for large masks, so the same large glyph is rendered again each time.
    scratch_ = std::move(mask);
    return scratch_;
  }
  const size_t bytes = sizeof(GlyphMask) + mask.bits.size();
  // As with the outlines, going over budget drops every kept mask, then the new one is stored.
  if (renderedBytes_ + bytes > kMaxRenderedBytes) {
    rendered_.clear();
    renderedBytes_ = 0;
  }
  renderedBytes_ += bytes;
  return rendered_.emplace(glyph, std::move(mask)).first->second;
}

void FontFace::RotateLoaded() {
  FT_Outline* o = &ft_->work;
  if (escapement_ == 0 || !o->n_points) return;
  const FT_Fixed c = static_cast<FT_Fixed>(std::lround(std::cos(escapement_) * 65536));
  const FT_Fixed s = static_cast<FT_Fixed>(std::lround(std::sin(escapement_) * 65536));
  // Counterclockwise in FreeType's upward y: at 90 degrees (x, 0) goes to (0, x), the same
  // direction RotateAdvance gives.
  FT_Matrix rot{c, -s, s, c};
  FT_Outline_Transform(o, &rot);
}

namespace {

struct SinkAdapter {
  OutlineSink& sink;
  double cx = 0, cy = 0;
  bool open = false;
  static double X(const FT_Vector* v) { return v->x / 64.0; }
  // Flips y, since sinks take device pixels with y downwards.
  static double Y(const FT_Vector* v) { return -v->y / 64.0; }
  static int Move(const FT_Vector* to, void* u) {
    auto* a = static_cast<SinkAdapter*>(u);
    // Each figure is closed when the next one starts; DecomposeGlyph closes the last.
    if (a->open) a->sink.Close();
    a->sink.MoveTo(X(to), Y(to));
    a->cx = X(to);
    a->cy = Y(to);
    a->open = true;
    return 0;
  }
  static int Line(const FT_Vector* to, void* u) {
    auto* a = static_cast<SinkAdapter*>(u);
    a->sink.LineTo(X(to), Y(to));
    a->cx = X(to);
    a->cy = Y(to);
    return 0;
  }
  static int Conic(const FT_Vector* c, const FT_Vector* to, void* u) {
    auto* a = static_cast<SinkAdapter*>(u);
    const double qx = X(c), qy = Y(c), ex = X(to), ey = Y(to);
    // The same two-thirds rule as OutlineWriter::ConicTo, in doubles. It needs the current point,
    // which is why every callback stores cx and cy.
    a->sink.CubicTo(a->cx + 2 * (qx - a->cx) / 3, a->cy + 2 * (qy - a->cy) / 3, ex + 2 * (qx - ex) / 3,
                    ey + 2 * (qy - ey) / 3, ex, ey);
    a->cx = ex;
    a->cy = ey;
    return 0;
  }
  static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
    auto* a = static_cast<SinkAdapter*>(u);
    a->sink.CubicTo(X(c1), Y(c1), X(c2), Y(c2), X(to), Y(to));
    a->cx = X(to);
    a->cy = Y(to);
    return 0;
  }
};

}  // namespace

// Sends the hinted, rotated outline to the sink in pixels relative to the glyph's origin. A blank
// glyph returns true without a call to the sink; a failure midway may leave figures already sent.
bool FontFace::DecomposeGlyph(UINT glyph, OutlineSink& sink) {
  if (!LoadOutline(glyph, true)) return false;
  RotateLoaded();
  FT_Outline* o = &ft_->work;
  SinkAdapter a{sink};
  FT_Outline_Funcs funcs{&SinkAdapter::Move, &SinkAdapter::Line, &SinkAdapter::Conic, &SinkAdapter::Cubic, 0, 0};
  if (FT_Outline_Decompose(o, &funcs, &a) != 0) return false;
  if (a.open) sink.Close();
  return true;
}

DWORD FontFace::FontData(DWORD table, DWORD offset, void* buffer, DWORD cb) {
  FT_ULong length = 0;
  FT_ULong tag = 0;
  const BYTE* from = nullptr;  // the table's bytes, when the directory has them
  const bool whole = table == 0 || table == 0x66637474u;  // 0 or 'ttcf': the whole file
  if (whole) {
    length = file_->bytes.size();
    from = file_->bytes.data();
  } else if (!tables_.empty()) {
    // A glyph's download reads a few bytes of several tables at a time: found here in the
    // directory, where FreeType searched it and read through its stream for each.
    const auto t = std::find_if(tables_.begin(), tables_.end(), [&](const SfntTable& e) { return e.tag == table && e.length; });
    // A table of length zero counts as absent.
    if (t == tables_.end()) return GDI_ERROR;
    length = t->length;
    from = file_->bytes.data() + t->offset;
  } else {
    // Back from the little-endian DWORD to FreeType's big-endian tag.
    tag = FT_MAKE_TAG(table & 0xFF, (table >> 8) & 0xFF, (table >> 16) & 0xFF, table >> 24);
    FaceUse use(ft_->shared->mutex, ft_->size);
    // A null buffer makes FreeType fill in the length alone.
    if (FT_Load_Sfnt_Table(ft_->face, tag, 0, nullptr, &length) != 0) return GDI_ERROR;
  }
  // An offset exactly at the end is allowed and leaves 0 bytes.
  if (offset > length) return GDI_ERROR;
  const FT_ULong remaining = length - offset;
  if (!buffer || cb == 0) return static_cast<DWORD>(remaining);
  // A request past the end is shortened: offset 90 in a table of 100 bytes with cb 20 copies and
  // returns 10.
  FT_ULong n = std::min<FT_ULong>(cb, remaining);
  if (n == 0) return 0;
  if (from) {
    std::memcpy(buffer, from + offset, n);
  } else {
    FaceUse use(ft_->shared->mutex, ft_->size);
    if (FT_Load_Sfnt_Table(ft_->face, tag, static_cast<FT_Long>(offset), static_cast<FT_Byte*>(buffer), &n) != 0)
      return GDI_ERROR;
  }
  return static_cast<DWORD>(n);
}

std::vector<KERNINGPAIR> FontFace::KerningPairs() {
  if (kerning_) return *kerning_;
  std::vector<KERNINGPAIR> pairs;
  // FontData may take the face's mutex itself, so it is called before the FaceUse below.
  const DWORD size = FontData(0x6E72656Bu, 0, nullptr, 0);  // 'kern'
  if (size != GDI_ERROR && size >= 4) {
    std::vector<BYTE> kern(size);
    FontData(0x6E72656Bu, 0, kern.data(), size);
    const BYTE* p = kern.data();
    // Characters of each glyph, so that the pairs can be reported by character.
    std::unordered_multimap<UINT, WORD> chars;
    {
      FaceUse use(ft_->shared->mutex, ft_->size);
      FT_UInt g = 0;
      // FreeType sets g to 0 once the charmap has no more characters. Those above 0xFFFF do not
      // fit a KERNINGPAIR and are left out.
      for (FT_ULong c = FT_Get_First_Char(ft_->face, &g); g != 0; c = FT_Get_Next_Char(ft_->face, c, &g))
        if (c <= 0xFFFF) chars.emplace(g, static_cast<WORD>(c));
    }
    const double xs = emX_ / (ft_->face->units_per_EM ? ft_->face->units_per_EM : 2048);
    // Only version 0 of the table is read; any other first word leaves the list empty.
    if (ReadBE16(p, size, 0) == 0) {
      const WORD nTables = ReadBE16(p, size, 2);
      size_t off = 4;
      for (WORD t = 0; t < nTables && off + 6 <= size; ++t) {
        const WORD len = ReadBE16(p, size, off + 2);
        const WORD coverage = ReadBE16(p, size, off + 4);
        // Bit 0 means horizontal, bits 1 and 2 minimum values and cross-stream kerning, and the
        // high byte is the format. Only plain horizontal kerning in format 0, a list of pairs, is
        // taken.
        const bool horizontal = (coverage & 1) && !(coverage & 0x6) && (coverage >> 8) == 0;
        if (horizontal) {
          const WORD n = ReadBE16(p, size, off + 6);
          for (WORD i = 0; i < n; ++i) {
            // The pairs follow 6 bytes of subtable header and 8 of counts and search values, at 6
            // bytes each, so pair 2 starts at off + 26.
            const size_t e = off + 14 + 6u * i;
            if (e + 6 > size) break;
            const WORD left = ReadBE16(p, size, e), right = ReadBE16(p, size, e + 2);
            const auto value = static_cast<std::int16_t>(ReadBE16(p, size, e + 4));
            // Font units to pixels: -150 units at an em of 16 pixels and 2048 units are -1.17,
            // rounded to -1.
            const INT amount = Round(value * xs);
            auto [l0, l1] = chars.equal_range(left);
            for (auto li = l0; li != l1; ++li) {
              auto [r0, r1] = chars.equal_range(right);
              // Several characters can share a glyph, so a glyph pair yields every combination:
              // two characters on the left and one on the right make two entries.
              for (auto ri = r0; ri != r1; ++ri) pairs.push_back(KERNINGPAIR{li->second, ri->second, amount});
            }
          }
        }
        // A length shorter than the subtable's own header cannot lead to the next one, so reading
        // stops.
        if (len < 6) break;
        off += len;
      }
    }
    // Gives a fixed order by first, then second character; the multimap promises none between
    // characters of one glyph.
    std::sort(pairs.begin(), pairs.end(), [](const KERNINGPAIR& a, const KERNINGPAIR& b) {
      return a.wFirst != b.wFirst ? a.wFirst < b.wFirst : a.wSecond < b.wSecond;
    });
  }
  kerning_ = pairs;
  return pairs;
}

// All zeros without an OS/2 table; the code page bits stay zero for version 0, which lacks them.
FONTSIGNATURE FontFace::Signature() {
  FONTSIGNATURE sig{};
  FaceUse use(ft_->shared->mutex, ft_->size);
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft_->face, FT_SFNT_OS2));
  if (!os2 || os2->version == 0xFFFF) return sig;
  sig.fsUsb[0] = static_cast<DWORD>(os2->ulUnicodeRange1);
  sig.fsUsb[1] = static_cast<DWORD>(os2->ulUnicodeRange2);
  sig.fsUsb[2] = static_cast<DWORD>(os2->ulUnicodeRange3);
  sig.fsUsb[3] = static_cast<DWORD>(os2->ulUnicodeRange4);
  if (os2->version >= 1) {
    sig.fsCsb[0] = static_cast<DWORD>(os2->ulCodePageRange1);
    sig.fsCsb[1] = static_cast<DWORD>(os2->ulCodePageRange2);
  }
  return sig;
}

UINT FontFace::OutlineTextMetrics(UINT cb, OUTLINETEXTMETRICW* otm) {
  FT_Face face = ft_->face;
  FaceUse use(ft_->shared->mutex, ft_->size);
  // Name 3 is the unique identifier, reported as otmpFullName; the full name stands in when there
  // is none.
  std::u16string unique = SfntName(face, 3);
  if (unique.empty()) unique = choice_.fullName;
  const std::u16string names[4] = {choice_.family, choice_.fullName, choice_.style, unique};
  size_t size = sizeof(OUTLINETEXTMETRICW);
  // The four strings follow the structure, each with its terminator.
  for (const auto& n : names) size += (n.size() + 1) * sizeof(WCHAR);
  if (!otm || cb == 0) return static_cast<UINT>(size);
  if (cb < sizeof(OUTLINETEXTMETRICW)) return 0;

  // Everything is assembled here at full size and copied at the end, so a buffer that holds the
  // structure but not all the names gets a shortened copy.
  std::vector<BYTE> out(size, 0);
  OUTLINETEXTMETRICW r{};
  const double upem = face->units_per_EM ? face->units_per_EM : 2048;
  const double ys = emY_ / upem, xs = emX_ / upem;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version == 0xFFFF) os2 = nullptr;
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
  r.otmSize = static_cast<UINT>(size);
  r.otmTextMetrics = tm_;
  if (os2) {
    std::memcpy(&r.otmPanoseNumber, os2->panose, sizeof(PANOSE));
    r.otmfsSelection = os2->fsSelection;
    r.otmfsType = os2->fsType;
    r.otmAscent = Round(os2->sTypoAscender * ys);
    r.otmDescent = Round(os2->sTypoDescender * ys);
    r.otmLineGap = static_cast<UINT>(std::max<LONG>(0, Round(os2->sTypoLineGap * ys)));
    // Cap height and x-height are in the table from version 2 on.
    if (os2->version >= 2) {
      r.otmsCapEmHeight = static_cast<UINT>(std::max<LONG>(0, Round(os2->sCapHeight * ys)));
      r.otmsXHeight = static_cast<UINT>(std::max<LONG>(0, Round(os2->sxHeight * ys)));
    }
    r.otmptSubscriptSize = POINT{Round(os2->ySubscriptXSize * xs), Round(os2->ySubscriptYSize * ys)};
    r.otmptSubscriptOffset = POINT{Round(os2->ySubscriptXOffset * xs), Round(os2->ySubscriptYOffset * ys)};
    r.otmptSuperscriptSize = POINT{Round(os2->ySuperscriptXSize * xs), Round(os2->ySuperscriptYSize * ys)};
    r.otmptSuperscriptOffset = POINT{Round(os2->ySuperscriptXOffset * xs), Round(os2->ySuperscriptYOffset * ys)};
    r.otmsStrikeoutSize = static_cast<UINT>(strikeoutSize_);
    r.otmsStrikeoutPosition = Round(os2->yStrikeoutPosition * ys);
  }
  if (hhea) {
    r.otmsCharSlopeRise = hhea->caret_Slope_Rise;
    r.otmsCharSlopeRun = hhea->caret_Slope_Run;
    r.otmMacAscent = Round(hhea->Ascender * ys);
    r.otmMacDescent = Round(hhea->Descender * ys);
    r.otmMacLineGap = static_cast<UINT>(std::max<LONG>(0, Round(hhea->Line_Gap * ys)));
  }
  if (post) {
    // From 16.16 degrees to tenths of a degree: a slant of -12 degrees gives -120.
    r.otmItalicAngle = Round(post->italicAngle / 65536.0 * 10);
    r.otmsUnderscoreSize = Round(post->underlineThickness * ys);
    r.otmsUnderscorePosition = Round(post->underlinePosition * ys);
  }
  if (head) {
    // y grows upwards in the font, so the box's top is yMax.
    r.otmrcFontBox = RECT{Round(head->xMin * xs), Round(head->yMax * ys), Round(head->xMax * xs),
                          Round(head->yMin * ys)};
    r.otmusMinimumPPEM = head->Lowest_Rec_PPEM;
  }
  r.otmEMSquare = face->units_per_EM;
  size_t pos = sizeof(OUTLINETEXTMETRICW);
  // In the same order as names. Each field receives the string's byte offset from the start of the
  // structure, not an address.
  PSTR* fields[4] = {&r.otmpFamilyName, &r.otmpFaceName, &r.otmpStyleName, &r.otmpFullName};
  for (int i = 0; i < 4; ++i) {
    *fields[i] = reinterpret_cast<PSTR>(static_cast<uintptr_t>(pos));
    std::memcpy(out.data() + pos, names[i].c_str(), (names[i].size() + 1) * sizeof(WCHAR));
    pos += (names[i].size() + 1) * sizeof(WCHAR);
  }
  // Copied in last, once the offsets are set.
  std::memcpy(out.data(), &r, sizeof r);
  const size_t n = std::min<size_t>(cb, size);
  std::memcpy(otm, out.data(), n);
  return static_cast<UINT>(n);
}

}  // namespace qv::platform::gdi
