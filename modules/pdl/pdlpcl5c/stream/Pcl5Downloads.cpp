// The download half of CPcl5cPrinter: user-defined patterns, font headers and characters, font
// selection by attributes and the text writers, with the download cache's six client slots.
#include <cmath>
#include <cstring>
#include <vector>

#include "CApiDeviceFonts.h"
#include "CApiPrinterData.h"
#include "CPcl5cPrinter.h"
#include "platform/devmode.h"
#include "platform/text.h"

namespace {

// Each group holds the characters after ESC that open a parameterized PCL sequence, and Command
// adds a value and a closing letter. Pattern number 5 with 'G' goes out as ESC*c5G. G_FONT_ID has
// no second group character, so font 5 is selected with ESC(5X.
constexpr WORD G_STAR_C = Pcl5Group('*', 'c');
constexpr WORD G_STAR_V = Pcl5Group('*', 'v');
constexpr WORD G_FONT = Pcl5Group('(', 's');
constexpr WORD G_FONT_ID = Pcl5Group('(');
constexpr WORD G_FONT_HEADER = Pcl5Group(')', 's');

// A pattern's description in the writer bytes of its cache header (the key is the pattern
// number).
enum { kWidth = 0, kHeight = 2, kBits = 4, kFormat = 5, kXRes = 6, kYRes = 8 };
// kYRes is the last field, so the writer bytes must hold at least 8 + 2 = 10 bytes. A field added
// behind it has to move this check along.
static_assert(kYRes + 2 <= static_cast<int>(sizeof(PATTERN_HEADER::writer)));
// The size of the pattern header a download sends, with the resolutions.
constexpr DWORD kHeaderSize = 12;

// A cached pattern's data block: the bytes behind its row header.
struct PatternData {
  // Points into the cache entry's own block, so it is valid only as long as that block is neither
  // moved nor freed.
  const BYTE* data;
  DWORD length;
};
// Index i must be below the block count. The row header is copied out with memcpy because the raw
// bytes need not be aligned for it.
PatternData BlockData(const PATTERN_CACHE_ENTRY* p, LONG i) {
  PATTERN_ROW_HEADER row;
  const BYTE* raw = p->blocks.GetAt(i);
  std::memcpy(&row, raw, sizeof row);
  return {raw + sizeof row, row.length};
}

// The cache header keeps its 16-bit values low byte first, written by Set16 and read back here.
// Only DownloadPattern turns them into the big-endian order the printer expects, through SetBig16.
WORD Get16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
void Set16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
void SetBig16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v >> 8);
  p[1] = static_cast<BYTE>(v);
}

// A null name counts as length 0, which lets HashFont skip it without a separate test.
size_t Length16(const WCHAR* s) { return s != nullptr ? std::char_traits<char16_t>::length(s) : 0; }
// Reads two characters unconditionally, so callers check the length first. "Ar" gives 0x00720041.
DWORD TwoChars(const WCHAR* s) { return static_cast<DWORD>(s[0]) | (static_cast<DWORD>(s[1]) << 16); }
// A null name equals an empty stored name, so a record without a style name still finds its entry.
bool SameText(const std::u16string& a, const WCHAR* b) {
  return b != nullptr ? a == std::u16string(b) : a.empty();
}

// Text of up to 62 characters converts on the stack.
class CodeBuffer {
 public:
  // Each character may need two bytes: 62 characters fill the 124 stack bytes exactly, and 63 is
  // the first count that goes to the heap.
  explicit CodeBuffer(size_t chars) {
    if (chars >= 63) m_heap.resize(2 * chars);
  }
  // An empty heap vector is the sign that the stack array is in use, so m_heap must not be resized
  // after the pointer has been handed out.
  BYTE* Data() { return m_heap.empty() ? m_stack : m_heap.data(); }

 private:
  BYTE m_stack[124];
  std::vector<BYTE> m_heap;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Patterns

int CPcl5cPrinter::SelectCachedPattern(WORD patternNumber) { return SelectPatternById(patternNumber); }

// The pattern goes into the cache in a fixed order: BeginPattern takes the header,
// AppendPatternData adds the whole of pData as a single block, and CommitPattern finishes the
// entry. The key is the current m_patternNumber, which must therefore be set before the call.
int CPcl5cPrinter::DefinePattern(BYTE format, BYTE bitsPerPixel, WORD width, WORD height, WORD xRes, WORD yRes,
                                 WORD size, const BYTE* pData) {
  PATTERN_HEADER header{};
  header.key = m_patternNumber;
  BYTE* h = header.writer;
  Set16(h + kWidth, width);
  Set16(h + kHeight, height);
  h[kBits] = bitsPerPixel;
  h[kFormat] = format;
  Set16(h + kXRes, xRes);
  Set16(h + kYRes, yRes);
  BeginPattern(&header);
  const PATTERN_ROW_HEADER block{{0, 0}, size};
  AppendPatternData(&block, pData);
  CommitPattern();
  return 1;
}

// Hashes just the fields that ComparePattern looks at, so two patterns that compare equal also
// hash equal. A field added to one of the two must be added to the other, or equal patterns stop
// matching.
DWORD CPcl5cPrinter::HashPattern(const PATTERN_CACHE_ENTRY* p) {
  const BYTE* h = p->header.writer;
  const DWORD w = Get16(h + kWidth), ht = Get16(h + kHeight), xr = Get16(h + kXRes), yr = Get16(h + kYRes);
  DWORD x;
  if (m_mono) {
    // Format and bit depth are left out in mono mode because DownloadPattern then sends 20 and 1
    // whatever the header says.
    x = (xr << 8) ^ w ^ (ht << 16) ^ (yr << 24);
  } else {
    x = w ^ (static_cast<DWORD>(h[kFormat]) << 8) ^ (ht << 16) ^ (static_cast<DWORD>(h[kBits]) << 24);
    // Resolutions count only from format 20 up, the same limit at which DownloadPattern sends
    // them.
    if (h[kFormat] >= 20) x ^= (xr << 4) ^ (yr << 20);
  }
  for (LONG i = 0; i < p->blocks.GetCount(); ++i) {
    const PatternData b = BlockData(p, i);
    DWORD s = 0;
    for (DWORD k = 0; k < b.length; ++k) {
      const BYTE v = b.data[k];
      // The shift grows by 7 per byte, modulo 32: 0, 7, 14, 21, 28, 3 and so on. As 7 and 32 share
      // no factor, all 32 positions are used before one repeats, so swapped bytes tend to change
      // the hash. The shift starts again at 0 in each block.
      x ^= static_cast<DWORD>(v) << (s % 32);
      x += v;
      s += 7;
    }
  }
  return x;
}

// The hash is a quick way out; equal hashes still need the full comparison, since different
// patterns can collide. The order of the tests matters at the end: lengths are compared before
// memcmp so that it never reads past the shorter block.
int CPcl5cPrinter::ComparePattern(const PATTERN_CACHE_ENTRY* a, const PATTERN_CACHE_ENTRY* b) {
  if (a->hash != b->hash) return 0;
  const BYTE* x = a->header.writer;
  const BYTE* y = b->header.writer;
  auto same16 = [&](int at) { return Get16(x + at) == Get16(y + at); };
  if (!same16(kWidth) || !same16(kHeight)) return 0;
  if (m_mono) {
    if (!same16(kXRes) || !same16(kYRes)) return 0;
  } else {
    if (x[kFormat] != y[kFormat] || x[kBits] != y[kBits]) return 0;
    if (x[kFormat] >= 20 && (!same16(kXRes) || !same16(kYRes))) return 0;
  }
  if (a->blocks.GetCount() != b->blocks.GetCount()) return 0;
  for (LONG i = 0; i < a->blocks.GetCount(); ++i) {
    const PatternData da = BlockData(a, i);
    const PatternData db = BlockData(b, i);
    if (da.length != db.length || std::memcmp(da.data, db.data, da.length) != 0) return 0;
  }
  return 1;
}

// Sends header and data as one ESC*c#W transfer, then makes the pattern current. Only block 0 is
// sent, which is all that DefinePattern stores. A 32-byte mono pattern announces 12 + 32 = 44
// bytes.
int CPcl5cPrinter::DownloadPattern(PATTERN_CACHE_ENTRY* p) {
  const BYTE* h = p->header.writer;
  const LONG code = p->printerCode;
  const bool mono = m_mono;
  const bool resolution = mono || h[kFormat] >= 20;
  BYTE out[kHeaderSize] = {};
  out[0] = mono ? 20 : h[kFormat];
  out[1] = 0;
  out[2] = mono ? 1 : h[kBits];
  out[3] = 0;
  SetBig16(out + 4, Get16(h + kHeight));
  SetBig16(out + 6, Get16(h + kWidth));
  SetBig16(out + 8, Get16(h + kXRes));
  SetBig16(out + 10, Get16(h + kYRes));
  const DWORD cbHeader = resolution ? 12 : 8;
  const PatternData first = p->blocks.GetCount() != 0 ? BlockData(p, 0) : PatternData{nullptr, 0};
  // The printer files the download under the pattern number in force, so the number must go out
  // before the 'W' command. m_s.patternId remembers the last one sent and saves a repeat.
  if (m_s.patternId != code) {
    m_s.patternId = code;
    Command(G_STAR_C, code, 'G');
  }
  Command(G_STAR_C, static_cast<LONG>(cbHeader + first.length), 'W');
  // The byte count's command must be closed before raw data follows, because the printer takes the
  // bytes right behind the 'W' as the pattern.
  EndEscape();
  Direct(out, cbHeader);
  if (first.length != 0) Direct(first.data, first.length);
  Command(G_STAR_C, code, 'G');
  m_s.patternType = 4;
  Command(G_STAR_V, 4, 'T');
  if (mono) m_s.currentPatternId = code;
  // Counts header and data as sent, without the bytes of the surrounding commands.
  p->size = cbHeader + first.length;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Fonts

DWORD CPcl5cPrinter::HashFont(CApiObjFont* pFont) {
  const FONT_RECORD* rec = pFont != nullptr ? pFont->GetFontRecord() : nullptr;
  if (rec == nullptr) return 0;
  const FONT_RECORD& r = *rec;
  // A device font is identified by its face number alone here; CompareFont tells apart entries
  // that differ in escapement.
  if (r.flFlags & FONT_RECORD_DEVICE) return r.dwDeviceFace;
  const size_t l2 = Length16(r.pszFamilyName), l3 = Length16(r.pszStyleName);
  DWORD h = 0;
  // Mixes the first two and last two characters: "Arial" gives "Ar" ^ "al" = 0x00720041 ^
  // 0x006C0061 = 0x001E0020. Names of one or two characters add only their length, through the
  // final multiplication.
  if (l2 > 2) h = TwoChars(r.pszFamilyName) ^ TwoChars(r.pszFamilyName + l2 - 2);
  if (l3 > 2) h ^= TwoChars(r.pszStyleName) << 8;
  if (r.flFlags & FONT_RECORD_GLYPH_INDICES) h += 1;
  DWORD extra = 0;
  // Size and simulated styles enter the hash only for kind 1. CompareFont ignores them for kind 2,
  // so hashing them there would split a font that is meant to share one entry.
  if (r.flFlags & FONT_RECORD_DOWNLOAD_KIND1) {
    // The detour through a signed 64-bit integer keeps a negative size defined, which a direct
    // conversion from double to an unsigned type would not.
    h ^= static_cast<DWORD>(static_cast<long long>(static_cast<double>(r.ePointSize) * 600.0));
    if (r.flFlags & FONT_RECORD_SIM_BOLD) extra += 64;
    if (r.flFlags & FONT_RECORD_SIM_ITALIC) extra += 128;
    // Adds the same 128 as the italic flag, so the hash alone can't tell the two apart;
    // CompareFont separates them by the italic flag.
    if (r.flFlags & FONT_RECORD_STRIKEOUT) extra += 128;
  }
  return h ^ ((static_cast<DWORD>(l2) + extra) * 1365u + 286327841u);
}

// Decides whether a cache entry can serve this font. The caller passes the hash from HashFont, and
// a mismatch, a null entry or a missing record all answer 0.
int CPcl5cPrinter::CompareFont(const FONT_CACHE_ENTRY* entry, DWORD hash, CApiObjFont* pFont) {
  const FONT_RECORD* rec = pFont != nullptr ? pFont->GetFontRecord() : nullptr;
  if (entry == nullptr || rec == nullptr || entry->hash != hash) return 0;
  const FONT_CACHE_ENTRY& e = *entry;
  const FONT_RECORD& r = *rec;
  const bool device = (r.flFlags & FONT_RECORD_DEVICE) != 0;
  if (e.IsDevice() != device) return 0;
  // Escapement is part of a device font's identity because LabelFont later reads it from the entry
  // to choose how text is written.
  if (device) return e.deviceFontNumber == r.dwDeviceFace && e.escapement == r.lEscapement ? 1 : 0;
  if (((e.flags & FONT_CACHE_KIND1) != 0) != ((r.flFlags & FONT_RECORD_DOWNLOAD_KIND1) != 0)) return 0;
  if (!SameText(e.familyName, r.pszFamilyName) || !SameText(e.styleName, r.pszStyleName)) return 0;
  if (((e.flags & FONT_CACHE_GLYPH_INDICES) != 0) != ((r.flFlags & FONT_RECORD_GLYPH_INDICES) != 0)) return 0;
  // A kind 2 font matches on names and flags alone, so one entry serves all sizes and transforms.
  // SelectFontByAttributes sends the height separately.
  if (r.flFlags & FONT_RECORD_DOWNLOAD_KIND2) return 1;
  // The order must be that of the entry's transform array. The comparison is bytewise, so 0.0 and
  // -0.0 count as different and lead to a separate entry.
  const FLOAT t[6] = {r.eM11, r.eM12, r.eM21, r.eM22, r.eDx, r.eDy};
  return e.pointSize == r.ePointSize &&
                 ((e.flags & FONT_CACHE_SIM_BOLD) != 0) == ((r.flFlags & FONT_RECORD_SIM_BOLD) != 0) &&
                 ((e.flags & FONT_CACHE_SIM_ITALIC) != 0) == ((r.flFlags & FONT_RECORD_SIM_ITALIC) != 0) &&
                 std::memcmp(e.transform, t, sizeof t) == 0
             ? 1
             : 0;
}

int CPcl5cPrinter::DeleteFont(FONT_CACHE_ENTRY* entry) { return entry != nullptr ? WriteDeleteFont(*entry) : 0; }

// The font's number is made current first, because the value 2 with 'F' deletes whichever font ID
// was set last.
int CPcl5cPrinter::WriteDeleteFont(const FONT_CACHE_ENTRY& entry) {
  Command(G_STAR_C, static_cast<LONG>(GetFontId(entry)), 'D');
  Command(G_STAR_C, 2, 'F');
  return 1;
}

// Sets one kind flag and clears the other, so that a record never carries both. HashFont and
// CompareFont read these flags, so the kind has to be settled before the font is looked up;
// changing it later leads to another cache entry. The font must have a record, as it is not
// checked for null.
int CPcl5cPrinter::SetFontKind(CApiObjFont* pFont, bool bitmap) {
  FONT_RECORD& r = *pFont->GetFontRecord();
  if (bitmap) {
    r.flFlags = (r.flFlags | FONT_RECORD_DOWNLOAD_KIND1) & ~FONT_RECORD_DOWNLOAD_KIND2;
  } else {
    r.flFlags = (r.flFlags | FONT_RECORD_DOWNLOAD_KIND2) & ~FONT_RECORD_DOWNLOAD_KIND1;
  }
  return 1;
}

int CPcl5cPrinter::IsFontDownloaded(CApiObjFont* pFont) {
  const FONT_CACHE_ENTRY* e = FindOrAddFont(pFont);
  return e != nullptr && e->downloadState != FONT_STATE_NOT_SENT ? 2 : 0;
}

int CPcl5cPrinter::ReserveMemory(DWORD bytes) { return ReservePrinterMemory(bytes); }

// Starts a download in three possible ways: 0 means no cache entry, 2 means the font is already on
// the printer and no header may follow, 1 means the command is out. After 1 the caller must pass
// exactly headerSize bytes to WriteFontData, since the printer takes that many as header whatever
// they are.
int CPcl5cPrinter::BeginFontHeader(CApiObjFont* pFont, DWORD headerSize) {
  FONT_CACHE_ENTRY* e = FindOrAddFont(pFont);
  if (e == nullptr) return 0;
  if (e->downloadState != FONT_STATE_NOT_SENT) return 2;
  SetFontBeingSent(e);
  Command(G_STAR_C, static_cast<LONG>(GetFontId(*e)), 'D');
  Command(G_FONT_HEADER, static_cast<LONG>(headerSize), 'W');
  EndEscape();
  return 1;
}

int CPcl5cPrinter::WriteFontData(DWORD length, const BYTE* pBytes) {
  AddFontMemory(length);
  Direct(pBytes, length);
  return 1;
}

// The entry is marked as sent only at this point, so a download that was begun but not ended still
// counts as not sent. With the current font cleared, GetCurrentCharCode answers 0 until another
// font is set.
int CPcl5cPrinter::EndFontDownload() {
  if (FONT_CACHE_ENTRY* e = GetFontBeingSent()) e->downloadState = FONT_STATE_SENT;
  SetFontBeingSent(nullptr);
  return 1;
}

// Besides selecting the font by its number, this makes it the font that DownloadChar and
// GetCurrentCharCode work on, so glyphs can be added to a font whose header went out earlier.
int CPcl5cPrinter::SelectFont(CApiObjFont* pFont) {
  FONT_CACHE_ENTRY* e = FindOrAddFont(pFont);
  if (e == nullptr) return 0;
  SetFontBeingSent(e);
  const LONG id = static_cast<LONG>(GetFontId(*e));
  Command(G_STAR_C, id, 'D');
  Command(G_FONT_ID, id, 'X');
  return 1;
}

// Filters the list in place down to the characters that have no code in this font yet, each kept
// once and in first-seen order. With nothing sent, "AABA" becomes "AB" and 2 is returned. A device
// font needs no glyphs and gets an empty list.
int CPcl5cPrinter::CollectUnsentChars(CApiObjFont* pFont, WCHAR* pChars) {
  FONT_CACHE_ENTRY* e = FindOrAddFont(pFont);
  if (e == nullptr || e->IsDevice()) {
    pChars[0] = 0;
    return 0;
  }
  size_t count = std::char_traits<char16_t>::length(pChars);
  // Glyph index 0 looks like the end of the string, so an empty list of indices is taken as the
  // single glyph 0. The buffer then needs room for two elements, since the terminator may be
  // written behind it.
  if (count == 0 && (e->flags & FONT_CACHE_GLYPH_INDICES)) count = 1;
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    const WCHAR c = pChars[i];
    BYTE hi, lo;
    if (GetGlyphCode(e, c, &hi, &lo)) continue;
    bool seen = false;
    for (size_t k = 0; k < kept && !seen; ++k) seen = pChars[k] == c;
    // kept never exceeds i, so writing here can't overwrite a character that is still to be read.
    if (!seen) pChars[kept++] = c;
  }
  pChars[kept] = 0;
  return static_cast<int>(kept);
}

// Packs the two code bytes high byte first. 0 stands for both no current font and a character
// without a code.
WORD CPcl5cPrinter::GetCurrentCharCode(WCHAR ch) {
  FONT_CACHE_ENTRY* e = GetFontBeingSent();
  BYTE hi = 0, lo = 0;
  if (e == nullptr || !GetGlyphCode(e, ch, &hi, &lo)) return 0;
  return static_cast<WORD>((hi << 8) | lo);
}

// Gives the character its code in the current font, then sends that code and the glyph data. A
// continuation goes through RecordCharCode instead of AssignGlyphCode, as it adds data to a
// character already begun.
int CPcl5cPrinter::DownloadChar(WCHAR ch, WORD size, const BYTE* pData, bool continuation) {
  FONT_CACHE_ENTRY* e = GetFontBeingSent();
  LONG code = ch;
  // 0xFFFF bypasses the code tables and is sent as it stands, as is any character while no font is
  // current.
  if (ch != 0xFFFF && e != nullptr) {
    BYTE hi, lo;
    const int ok = continuation ? RecordCharCode(e, ch, size, &hi, &lo)
                                : AssignGlyphCode(e, ch, size, &hi, &lo);
    if (ok) AddUsedBytes(size);
    BYTE out[2];
    const int n = EncodeTwoByteCode(e, ch, out);
    if (n == 1) code = out[0];
    // Code bytes 0x21 and 0x40 become the single number 0x2140 for the 'E' command.
    if (n == 2) code = (out[0] << 8) | out[1];
  }
  Command(G_STAR_C, code, 'E');
  Command(G_FONT, size, 'W');
  EndEscape();
  Direct(pData, size);
  return 1;
}

// Makes the font current and sends what the printer needs to pick it: spacing, size, style and
// weight, then symbol set, then font number or typeface. Returns 0 without a cache entry, 2 if
// nothing had to be sent, otherwise 1.
int CPcl5cPrinter::SelectFontByAttributes(CApiObjFont* pFont, FLOAT height, WORD symbolSet, SHORT style, SHORT weight) {
  FONT_CACHE_ENTRY* e = FindOrAddFont(pFont);
  if (e == nullptr) return 0;
  const FONT_RECORD& r = *pFont->GetFontRecord();
  CApiPrinterData* pd = GetPrintJob() != nullptr ? GetPrintJob()->GetPrinterData() : nullptr;
  const DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
  const bool substitute = dm != nullptr && dm->dmTTOption == 3;

  bool changed = false;
  if (m_s.fontHeight != height) m_s.fontHeight = height, changed = true;
  // A new escapement is stored in any case but forces a new selection only when it is a real
  // value.
  if (m_s.fontEscapement != r.lEscapement) m_s.fontEscapement = r.lEscapement, changed = changed || r.lEscapement != INVALID;
  if (m_s.fontStyle != style) m_s.fontStyle = style, changed = true;
  if (m_s.fontWeight != weight) m_s.fontWeight = weight, changed = true;
  // The base class compares only the entry, and a kind 2 entry is shared by all sizes. Without the
  // changed flag, going from 10 to 12 points in the same font would send nothing.
  if (CBasePrinter::SelectFont(e) == 2 && !changed) return 2;

  const bool device = (r.flFlags & FONT_RECORD_DEVICE) != 0;
  const bool fixed = (r.bPitchAndFamily & 3) == 1;
  // Characters per inch derived from the height: 14 points give 140 / 14 = 10. Very small heights
  // fall back to 140, and in colour mode the result never drops below 1, as 280 points would
  // otherwise give 0.5.
  const double pitch = m_mono ? (height < 2 ? 140.0 : 140.0 / height)
                              : std::max(1.0, height > 1 ? 140.0 / height : 140.0);
  // A kind 1 font is a bitmap with its size and style drawn in, so these attributes are skipped
  // unless a device font stands in for it.
  if ((r.flFlags & FONT_RECORD_DOWNLOAD_KIND1) == 0 || (substitute && r.bCharSet == 128)) {
    if (r.bCharSet == 128 && (device || substitute)) {
      Command(G_FONT, 0, 'P');
      CommandQuarters(G_FONT, height, 'V');
    } else {
      Command(G_FONT, fixed ? 0 : 1, 'P');
      // PCL picks a fixed-pitch device font by its pitch, and the others by their height.
      if (fixed && device) {
        CommandReal(G_FONT, pitch, 'H');
      } else {
        CommandQuarters(G_FONT, height, 'V');
      }
    }
    Command(G_FONT, style, 'S');
    Command(G_FONT, weight, 'B');
  }
  SetTextParsingMethod(r);
  if (r.bCharSet == 178) symbolSet = 2;
  SelectSymbolSet(symbolSet);
  // Downloaded fonts end with selection by number. Device faces count from 1, so 0 also takes this
  // way and never reaches the table lookup with index -1.
  if (!device || r.dwDeviceFace == 0) {
    Command(G_FONT_ID, static_cast<LONG>(GetFontId(*e)), 'X');
    return 1;
  }
  CApiDeviceFonts* fonts = pd != nullptr ? pd->GetDeviceFonts() : nullptr;
  const WORD typeface = fonts != nullptr ? fonts->GetFontValue44(r.dwDeviceFace - 1) : 0;
  Command(G_FONT, typeface, 'T');
  const LONG esc = r.lEscapement;
  // Unrotated text needs only the PCL selection. Escapement is in tenths of a degree, so 900 and
  // -900 both count as 90; WriteTextAt turns such text of character set 128 with the print
  // direction instead.
  if (esc == 0 || (std::abs(esc) / 10 == 90 && r.bCharSet == 128)) return 1;
  // HP-GL/2 takes the font as pairs of attribute and value: 1 symbol set, 2 spacing, 3 pitch, 4
  // height, 5 posture, 6 weight, 7 typeface. Either pitch or height is given, which makes six
  // pairs, or 12 of the 14 places.
  LONG sd[14];
  int n = 0;
  sd[n++] = 1;
  sd[n++] = symbolSet;
  if (fixed && !m_mono) {
    sd[n++] = 2, sd[n++] = 0, sd[n++] = 3, sd[n++] = static_cast<LONG>(pitch);
  } else {
    sd[n++] = 2, sd[n++] = 1, sd[n++] = 4, sd[n++] = static_cast<LONG>(height);
  }
  const bool italic = (r.flFlags & FONT_RECORD_SIM_ITALIC) || (m_mono && (r.flFlags & FONT_RECORD_ITALIC));
  const bool bold = (r.flFlags & FONT_RECORD_SIM_BOLD) || (m_mono && r.lWeight > 400);
  sd[n++] = 5, sd[n++] = italic ? 1 : 0;
  sd[n++] = 6, sd[n++] = bold ? 3 : 0;
  sd[n++] = 7, sd[n++] = typeface;
  BeginHpgl2Command(Hpgl2("SD"));
  PutIntList(static_cast<WORD>(n), sd);
  BeginHpgl2Command(Hpgl2("DI"));
  // DI takes the run and rise of the baseline. The negated eM12 turns the vertical sense of the
  // transform around.
  PutReal(r.eM11);
  AppendChar(',');
  PutReal(-static_cast<double>(r.eM12));
  EndParameters();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Text

DWORD CPcl5cPrinter::EncodeChars(WORD count, const WCHAR* pChars, BYTE* pOut) {
  FONT_CACHE_ENTRY* e = GetSelectedFont();
  DWORD n = 0;
  for (WORD i = 0; i < count; ++i) {
    BYTE code[2];
    const int k = e != nullptr ? EncodeTwoByteCode(e, pChars[i], code) : 0;
    if (k == 1) {
      pOut[n++] = code[0];
    } else if (k == 2) {
      pOut[n++] = code[0];
      pOut[n++] = code[1];
    } else {
      // A character without a code goes out as its own value, high byte first: U+0041 becomes 00
      // 41.
      pOut[n++] = static_cast<BYTE>(pChars[i] >> 8);
      pOut[n++] = static_cast<BYTE>(pChars[i]);
    }
  }
  return n;
}

// Picks out rotated device fonts, whose text goes out as HP-GL/2 labels. The test for a nonzero
// face and escapement goes with the SD and DI commands at the end of SelectFontByAttributes, so
// change the two together.
bool CPcl5cPrinter::LabelFont(const FONT_CACHE_ENTRY* e) const {
  return e != nullptr && (e->flags & FONT_CACHE_DEVICE) && e->deviceFontNumber != 0 && e->deviceFontNumber != 81 &&
         e->escapement != 0;
}

int CPcl5cPrinter::WriteText(WORD count, const WCHAR* pChars) {
  CodeBuffer buffer(count);
  BYTE* codes = buffer.Data();
  const DWORD n = EncodeChars(count, pChars, codes);
  if (LabelFont(GetSelectedFont())) {
    BYTE t = 3;
    // A label ends at its terminator, so one is sought that doesn't occur in the text. With 3 and
    // 4 both present, t becomes 5 and is announced with DT first. After 255 the byte wraps to 0,
    // and coming back to 3 ends the search.
    while (std::memchr(codes, t, n) != nullptr) {
      t = static_cast<BYTE>(t + 1);
      if (t == 3) break;
    }
    if (t != 3) {
      BeginHpgl2Command(Hpgl2("DT"));
      AppendChar(static_cast<char>(t));
    }
    BeginHpgl2Command(Hpgl2("LB"));
    FlushOutput();
    Direct(codes, n);
    AppendChar(static_cast<char>(t));
    EndHpgl2Command();
  } else {
    EndEscape();
    FlushOutput();
    Direct(codes, n);
  }
  // The printer moves on by the width of the text, which isn't known here. Marking the position as
  // unknown makes sure the next move isn't dropped as a repeat.
  m_s.cursorX = m_s.cursorY = INVALID;
  return 1;
}

// Writes one character at a time and moves between them. pPositions holds x and y pairs, but the
// first pair isn't read: the first character prints at the current position, so the caller must
// have moved there. For three characters, elements 2 to 5 are used.
int CPcl5cPrinter::WriteTextAt(WORD count, const WCHAR* pChars, const LONG* pPositions) {
  FONT_CACHE_ENTRY* e = GetSelectedFont();
  bool label = LabelFont(e);
  const bool far = e != nullptr && (e->flags & FONT_CACHE_DEVICE) && e->charSet == 128;
  bool vertical = false;
  if (far && e->deviceFontNumber != 0) {
    CApiPrinterData* pd = GetPrintJob() != nullptr ? GetPrintJob()->GetPrinterData() : nullptr;
    CApiDeviceFonts* fonts = pd != nullptr ? pd->GetDeviceFonts() : nullptr;
    const BYTE* name = fonts != nullptr ? fonts->GetFontBlock28(e->deviceFontNumber - 1) : nullptr;
    // Windows marks the vertical variant of a font by a leading '@' in its name.
    vertical = name != nullptr && name[0] == '@';
  }
  const LONG turn = e != nullptr ? std::abs(e->escapement) / 10 : 0;
  // These cases can be handled by PCL's own print direction or text path, so they leave the label
  // route.
  if (label && far && (turn == 90 || turn == 180 || vertical)) label = false;

  if (label) {
    ResetInputWindow();
    if (m_mono) SelectLabelFill();
    BYTE t = 3;
    for (WORD i = 0; i < count; ++i) {
      BYTE code[2];
      int k = EncodeTwoByteCode(e, pChars[i], code);
      const WORD value = k == 2 ? static_cast<WORD>((code[0] << 8) | code[1]) : k == 1 ? code[0] : 0;
      if (k > 0 && value == t) {
        BeginHpgl2Command(Hpgl2("DT"));
        AppendChar('0');
        EndParameters();
        t = '0';
      }
      BeginHpgl2Command(Hpgl2("LB"));
      for (int j = 0; j < k; ++j) AppendChar(static_cast<char>(code[j]));
      AppendChar(static_cast<char>(t));
      EndParameters();
      if (i + 1 < count) {
        // PA moves the pen to an absolute position, here that of the next character; after the
        // last one there is nothing to move to.
        PutHpgl2Parameters(Hpgl2("PA"), pPositions[2 * (i + 1)], pPositions[2 * (i + 1) + 1]);
        EndHpgl2Command();
      }
    }
    m_s.cursorX = m_s.cursorY = INVALID;
    return 1;
  }

  const LONG esc = e != nullptr ? e->escapement : 0;
  if (far) {
    if (vertical) {
      SetTextPathDirection(-1);
      EndEscape();
    }
    if (turn == 90) {
      SetPrintDirection(esc > 0 ? 90 : 270);
      EndEscape();
    } else if (turn == 180) {
      SetPrintDirection(180);
      EndEscape();
    }
  }
  for (WORD i = 0; i < count; ++i) {
    BYTE code[2];
    int k = e != nullptr ? EncodeTwoByteCode(e, pChars[i], code) : 0;
    // Code 12 is the form feed, which would eject the page in the middle of the text, so a space
    // is printed instead.
    if (m_mono && k == 1 && code[0] == 12 && e != nullptr && (e->flags & FONT_CACHE_GLYPH_INDICES) == 0) code[0] = 32;
    EndEscape();
    if (k > 0) Direct(code, static_cast<DWORD>(k));
    m_s.cursorX = m_s.cursorY = INVALID;
    if (far && esc != 0) SetPrintDirection(0);
    if (i + 1 < count) SetCursorPosition(pPositions[2 * (i + 1)], pPositions[2 * (i + 1) + 1]);
  }
  m_s.cursorX = m_s.cursorY = INVALID;
  return 1;
}

// Writes in the system's OEM code page, without the codes of the selected font.
int CPcl5cPrinter::WriteOemText(WORD count, const WCHAR* pChars) {
  EndEscape();
  FlushOutput();
  CodeBuffer buffer(count);
  BYTE* out = buffer.Data();
  // Two bytes per character are offered. If the conversion fails, or count is 0, n is 0 and no
  // text goes out, yet the cursor is still marked unknown and 1 returned.
  const int n = WideCharToMultiByte(CP_OEMCP, 0, pChars, count, reinterpret_cast<char*>(out), 2 * count, nullptr,
                                    nullptr);
  if (n > 0) Direct(out, static_cast<DWORD>(n));
  m_s.cursorX = m_s.cursorY = INVALID;
  return 1;
}
