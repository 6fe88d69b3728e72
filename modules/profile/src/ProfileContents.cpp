/*
 * Turns a DEVMODE into rows of label and detail text, chiefly for the settings that differ from a
 * default DEVMODE. FindMain locates the main private section in each buffer, two Views read fields
 * from them by offset, and Builder compares the two and words the result through string ids and
 * model records. BuildContentsRows gives the full list and BuildSummaryRows a short one, each with
 * its own Builder. The call order in Build matters beyond the order of the rows: OutputBin decides
 * whether later rows may appear, and ColourModeRows may rewrite the shown colour mode that
 * ColourRows has read before it.
 */
#include "ProfileContents.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "ProfileDevModeFields.h"
#include "devmode/BaseFeatures.h"
#include "model_record.h"
#include "platform/devmode.h"
#include "platform/text.h"
#include "private_section.h"

namespace qv::profile {
namespace {

// Record types passed to the printer data's record calls: page sizes, media types, paper sources
// and output bins.
constexpr WORD kSizes = 3, kTypes = 4, kSources = 5, kBins = 6;
// String ids, resolved by Builder::Text in the language of the context.
constexpr WORD kYes = 917, kNo = 918, kInvalid = 2124, kColonText = 2709;
// Public fields are bounded by this size even when dmSize is larger, so a Public offset can't run
// into driver data.
constexpr size_t kPublic = sizeof(DEVMODEW);

// Widens char by char with no code page, so it suits ASCII such as snprintf output. Text in an
// ANSI code page goes through Builder::FromAnsi instead.
std::u16string U(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// `fmt` must consume exactly one long long. Output beyond 63 characters is cut by snprintf, not
// overrun.
std::u16string Format(const char* fmt, long long v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return U(buf);
}

// Where a setting lives: the public DEVMODE or the main section, its width, and a bit field.
enum class In : BYTE { Public, Main };
// Describes one setting by position, so the same Field can be read from the shown and the default
// View and compared. `at` counts from the start of the DEVMODE for Public and from the start of
// the main section for Main.
struct Field {
  In in;
  WORD at;
  BYTE width;  // 1, 2, 4 bytes; negative-capable when `sign`
  BYTE bit = 0;
  BYTE bits = 0;  // 0: the whole value
  bool sign = false;
};

// The 16-bit DEVMODEW members read here are signed shorts, hence `sign`. The offsets follow the
// DEVMODEW layout: 76 dmOrientation, 78 dmPaperSize, 86 dmCopies, 88 dmDefaultSource, 98
// dmTTOption.
constexpr Field Pub16(WORD at) { return {In::Public, at, 2, 0, 0, true}; }
constexpr Field Main(WORD at, BYTE width, BYTE bit = 0, BYTE bits = 0, bool sign = false) {
  return {In::Main, at, width, bit, bits, sign};
}

// The two DEVMODEs as the rows read them.
struct View {
  // Not owned; the buffer has to outlive the View.
  const std::vector<BYTE>* dm = nullptr;
  size_t main = 0;  // offset of the main section
  // Stays 0 when FindMain failed, which Build and Summary take as "no private data to show".
  size_t mainSize = 0;

  // A field that doesn't fit inside its area reads as 0, so an absent field looks the same as one
  // that is off or zero.
  long long Get(const Field& f) const {
    const size_t base = f.in == In::Public ? 0 : main;
    const size_t limit = f.in == In::Public ? kPublic : main + mainSize;
    if (base + f.at + f.width > limit || base + f.at + f.width > dm->size()) return 0;
    const BYTE* p = dm->data() + base + f.at;
    long long v = 0;
    if (f.width == 1) v = f.sign ? static_cast<signed char>(*p) : *p;
    if (f.width == 2) v = f.sign ? static_cast<SHORT>(U16(p, 0)) : U16(p, 0);
    if (f.width == 4) v = f.sign ? static_cast<LONG>(U32(p, 0)) : U32(p, 0);
    // The shift is done on the unsigned value so that a negative one brings no sign bits along.
    // For Main(16, 4, 20, 4) a stored 0x00300000 gives (v >> 20) & 15 = 3, which kLeanTone words
    // as text 1503.
    if (f.bits != 0) v = (static_cast<unsigned long long>(v) >> f.bit) & ((1ull << f.bits) - 1);
    return v;
  }
  double Double(WORD at) const {
    double v = 0;
    // memcpy because the offset into the byte buffer need not be aligned for a double. The check
    // against mainSize is enough here, since FindMain accepts only a section that lies inside the
    // buffer.
    if (at + sizeof v <= mainSize) std::memcpy(&v, dm->data() + main + at, sizeof v);
    return v;
  }
  // ANSI text of the main section, at most `room` bytes.
  std::string Ansi(WORD at, size_t room) const {
    if (at + room > mainSize) return {};
    const char* p = reinterpret_cast<const char*>(dm->data() + main + at);
    // strnlen stops at `room`, so a name that fills its whole space without a terminator is still
    // read correctly.
    return std::string(p, strnlen(p, room));
  }
};

// Accepts a DEVMODE only if the buffer holds both dmSize and dmDriverExtra bytes and the first
// private section is a main section of at least the expected size that fits in the driver data.
// The out parameters are written on success alone, so callers start them at 0.
bool FindMain(const std::vector<BYTE>& dm, size_t* at, size_t* size) {
  if (dm.size() < kPublic) return false;
  const auto* d = reinterpret_cast<const DEVMODEW*>(dm.data());
  // dmSize and dmDriverExtra come from the data itself, so they are checked against the buffer
  // before SectionAt follows them.
  if (d->dmSize < kPublic || size_t(d->dmSize) + d->dmDriverExtra > dm.size()) return false;
  const PRIVATE_SECTION_HEADER* h = qv::privdata::SectionAt(d, 0);
  if (h == nullptr || h->wId != PRIVATE_DATA_ID_MAIN || h->dwSize < PRIVATE_DATA_SIZE_MAIN ||
      h->dwSize > d->dmDriverExtra) {
    return false;
  }
  *at = d->dmSize;
  *size = h->dwSize;
  return true;
}

// A text id of a record of a type: the one whose value id equals `value` (the last such when
// `last`), with the record's index.
struct RecordMatch {
  // Needed beside textId, because 0 there can't tell "no match" from a record that holds 0.
  bool found = false;
  WORD textId = 0;
  LONG index = -1;
};

// Reads one WORD at byte `at` of a record. `ok` separates a stored 0 from a bad index, an absent
// record or one too short: offset 12 needs dwSize of 14 or more.
WORD RecordWord(CApiPrinterData* pd, WORD type, LONG index, size_t at, bool* ok) {
  *ok = false;
  // The index is narrowed to WORD below; without this check 0x10000 would wrap to record 0.
  if (index < 0 || index > 0xFFFF) return 0;
  const MODEL_RECORD_HEADER* r = pd->GetModelRecord(type, static_cast<WORD>(index));
  if (r == nullptr || r->dwSize < at + sizeof(WORD)) return 0;
  *ok = true;
  return U16(r, at);
}

// Linear search that passes over records too short to hold the value id. The id is an unsigned
// WORD, so a negative `value` matches nothing.
RecordMatch FindRecord(CApiPrinterData* pd, WORD type, size_t valueAt, long long value, bool last) {
  RecordMatch m;
  const LONG count = pd->GetModelRecordCount(type);
  for (LONG i = 0; i < count; ++i) {
    bool ok = false;
    const WORD id = RecordWord(pd, type, i, valueAt, &ok);
    if (!ok || id != value) continue;
    m.found = true;
    m.index = i;
    // Offset 12 holds the text id. The callers search at 14 or 16, so a record that got past the
    // value check is long enough for this read too and `ok` needs no second test.
    m.textId = RecordWord(pd, type, i, 12, &ok);
    // Without `last` the first duplicate wins; with it the scan runs on and later matches
    // overwrite the earlier one.
    if (!last) break;
  }
  return m;
}

// Row conditions and detail kinds of the table.
enum Gate : WORD {
  kNone = 0,
  kBookletOff = 1,     // the shown booklet is off
  kNoVxr = 2,          // no HideVXRMode and the output language is not 11
  kNoZadar = 4,        // no ZADARidiv (held but left out: it still counts)
  kEmf = 8,            // platform not 3 and EMFcheckBox
  kBinValid = 16,      // the output bin row did not show "Invalid Data"
  kNonZero = 32,       // the shown value is not 0
  kAlways = 64,        // shown whatever the default holds (with kNonZero: when set)
  kTrapRange = 128,    // the shown value is 0 to 4
  kPatternRange = 256  // the shown value is 1 to 3
};

// Chooses how TableRows words a value: yes or no, one fixed text, a lookup in the row's map, or a
// printf format.
enum class Detail : BYTE { YesNo, Fixed, Map, Format };

struct ValueText {
  long long value;
  WORD text;
};

const ValueText kOrientation[] = {{1, 116}};
const ValueText kLeanTone[] = {{1, kYes}, {2, 1502}, {3, 1503}};
const ValueText kTrueType[] = {{1, 101}, {2, 102}, {3, 103}, {257, 1550}};
const ValueText kOptimization[] = {{0, 131}, {1, 132}};
// Inverted on purpose of the lookup: a stored 0 reads as yes and a stored 1 as no, so this row
// can't use Detail::YesNo.
const ValueText kReduce[] = {{0, kYes}, {1, kNo}};
const ValueText kPattern[] = {{1, 4257}, {2, 4258}, {3, 4259}};
const ValueText kCompression[] = {{0, 6454}};
const ValueText kCmyk[] = {{1, 6481}, {2, 6482}, {3, 1180}};
const ValueText kTrapping[] = {{0, 6455}, {1, 6456}, {2, 6457}, {3, 6458}, {4, 6459}};
const ValueText kEmfOn[] = {{1, 561}};

// The helpers below fill this by position, so a member added or moved here must be changed in all
// four of them.
struct TableRow {
  WORD label;
  LabelKind kind;
  Field field;
  WORD gates;
  Detail detail;
  const ValueText* map;
  size_t mapSize;
  WORD other;  // the text for values the map lacks; 0: the plain value
  const char* format;
  // Label used in place of `label` when the primary language is 17; 0 means there is no
  // replacement.
  WORD label17;
  bool tabAfter;  // the label text is followed by a tab (not the replacement of language 17)
};

// Taking the map by array reference lets N be deduced, so mapSize can't get out of step with the
// table.
template <size_t N>
constexpr TableRow Mapped(WORD label, LabelKind kind, Field f, WORD gates, const ValueText (&m)[N], WORD other = 0) {
  return {label, kind, f, gates, Detail::Map, m, N, other, nullptr, 0, false};
}
constexpr TableRow YesNo(WORD label, LabelKind kind, Field f, WORD gates = kNone, WORD label17 = 0,
                         bool tabAfter = false) {
  return {label, kind, f, gates, Detail::YesNo, nullptr, 0, 0, nullptr, label17, tabAfter};
}
constexpr TableRow Fixed(WORD label, LabelKind kind, Field f, WORD gates, WORD text) {
  return {label, kind, f, gates, Detail::Fixed, nullptr, 0, text, nullptr, 0, false};
}
constexpr TableRow Formatted(WORD label, LabelKind kind, Field f, const char* fmt) {
  return {label, kind, f, kNone, Detail::Format, nullptr, 0, 0, fmt, 0, false};
}

using K = LabelKind;
// The plain custom rows, in the list's order, in three runs around the rows that need more.
const TableRow kLayoutRows[] = {
    Mapped(487, K::R, Pub16(76), kNone, kOrientation, 117),
    YesNo(118, K::Lr, Main(16, 4, 2, 1)),
    Formatted(196, K::R, Main(500, 2), "%lli"),
    Formatted(207, K::R, Main(386, 2), "%lli%%"),
    YesNo(199, K::Plain, Main(64, 2, 0, 1)),
    YesNo(208, K::Plain, Main(64, 2, 1, 1)),
};
const TableRow kImagingRows[] = {
    Mapped(277, K::Lr, Main(16, 4, 17, 1), kBookletOff, kReduce),
    Mapped(21, K::Lr, Main(16, 4, 20, 4), kNone, kLeanTone, kNo),
    YesNo(22, K::Lr, Main(16, 4, 4, 1), kNoVxr),
};
// The first map has no `other` text, so a dmTTOption outside 1, 2, 3 and 257 is printed as its
// number.
const TableRow kTextRows[] = {
    Mapped(100, K::Plain, Pub16(98), kNone, kTrueType),
    Mapped(130, K::P, Main(648, 2, 6, 4), kNoZadar, kOptimization),
    YesNo(129, K::Pr, Main(648, 2, 0, 1)),
    YesNo(833, K::Pr, Main(648, 2, 10, 1)),
    YesNo(121, K::Pr, Main(648, 2, 2, 1)),
    YesNo(123, K::Plain, Main(648, 2, 3, 1)),
    YesNo(120, K::Pr, Main(648, 2, 1, 1)),
};
// Rows gated by kBinValid depend on m_binValid, so this table has to run after OutputBin.
const TableRow kFinishingRows[] = {
    Mapped(1773, K::Pr, Main(16, 4, 27, 1), kEmf, kEmfOn),
    YesNo(6122, K::Pr, Main(16, 4, 7, 1)),
    YesNo(1050, K::Pr, Main(16, 4, 6, 1)),
    YesNo(6141, K::Pr, Main(16, 4, 3, 1), kBinValid),
    YesNo(449, K::Pr, Main(16, 4, 10, 1), kBinValid),
    Fixed(6161, K::Plain, Main(16, 4, 29, 1), kAlways | kNonZero, 6162),
    YesNo(6340, K::Pr, Main(902, 2, 9, 1), kBinValid),
    YesNo(455, K::Pr, Main(430, 2, 9, 1), kBinValid, 1959, true),
    YesNo(456, K::Pr, Main(432, 2, 15, 1), kBinValid),
};
// Rows with kAlways skip the comparison with the default and rely on their second gate to hide
// values that mean nothing to show. The Fixed rows without it need both a difference and a nonzero
// value.
const TableRow kOtherRows[] = {
    Mapped(4256, K::Plain, Main(648, 2, 11, 3), kAlways | kPatternRange, kPattern),
    Mapped(6452, K::Pr, Main(996, 1), kNone, kCompression, 6453),
    Mapped(6480, K::Plain, Main(648, 2, 14, 2), kAlways | kNonZero, kCmyk),
    Mapped(6424, K::Plain, Main(940, 2), kTrapRange, kTrapping),
    Fixed(6429, K::Pr, Main(952, 1), kNonZero, kYes),
    Fixed(6417, K::Pr, Main(428, 2, 5, 1), kNonZero, kYes),
    Fixed(6418, K::Pr, Main(428, 2, 4, 1), kNonZero, kYes),
    Fixed(6419, K::Pr, Main(428, 2, 3, 1), kNonZero, kYes),
    Fixed(8350, K::Pr, Main(997, 1), kNonZero, kYes),
};

// Single use: Build and Summary move `rows` out at the end. It keeps references to the context and
// to both buffers, which must outlive it.
class Builder {
 public:
  Builder(const ContentsContext& ctx, std::vector<BYTE>& shown, const std::vector<BYTE>& def)
      : m_ctx(ctx), m_lang(ctx.language), m_primary(PrimaryLanguage(ctx.language)) {
    m_rtl = IsRightToLeftLanguage(ctx.language);
    // Fetched once, after m_ctx is set, because Text reads the context. It is empty when the
    // string can't be resolved, and the colon helpers allow for that.
    m_colon = Text(kColonText);
    m_s.dm = &shown;
    m_d.dm = &def;
    FindMain(shown, &m_s.main, &m_s.mainSize);
    // When the default has no usable main section, the shown DEVMODE stands in for it. Differs is
    // then false for every field, public ones included, so only rows that don't depend on a
    // difference appear.
    if (!FindMain(def, &m_d.main, &m_d.mainSize)) m_d = m_s;
  }

  std::vector<ContentsRow> Build(std::u16string_view description);
  std::vector<ContentsRow> Summary(std::u16string_view description);

 private:
  // The context's callback takes precedence over the printer data. With neither, or when the
  // lookup fails, the text is empty, not an error.
  std::u16string Text(WORD id) const {
    if (m_ctx.text) return m_ctx.text(id);
    if (m_ctx.pd == nullptr) return {};
    WCHAR buf[260] = {};
    if (m_ctx.pd->GetString(id, buf, 260, nullptr, false, 0) <= 0) return {};
    return std::u16string(buf);
  }
  bool Has(const char* key) const { return qv::devmode::HasBaseFeature(m_ctx.baseFeatures, key); }
  // Every row passes through here, so labels and details alike lose a hot-key marker.
  void Add(std::u16string item, std::u16string detail) {
    rows.push_back({StripHotKeyMarker(std::move(item), m_lang), StripHotKeyMarker(std::move(detail), m_lang)});
  }
  // Adds a row without counting it as a custom setting. Use AddCustom for a setting that should
  // keep the closing "nothing custom" text 1944 away.
  void AddLabel(WORD id, LabelKind kind, std::u16string detail, WORD id17 = 0, bool tabAfter = false) {
    const bool replaced = m_primary == 17 && id17 != 0;
    std::u16string text = Text(replaced ? id17 : id);
    if (tabAfter && !replaced) text += u'\t';
    Add(DecorateLabel(std::move(text), kind, m_lang, m_colon), std::move(detail));
  }
  void AddCustom(WORD id, LabelKind kind, std::u16string detail, WORD id17 = 0, bool tabAfter = false) {
    AddLabel(id, kind, std::move(detail), id17, tabAfter);
    m_custom = true;
  }
  // A heading is a row with an empty detail. The colon is dropped because the text is put in
  // brackets.
  void Header(WORD id) { Add(u"[ " + RemoveTrailingColon(Text(id), m_colon) + u" ]", u""); }
  bool Differs(const Field& f) const { return m_s.Get(f) != m_d.Get(f); }
  std::u16string YesNoText(long long v) const { return Text(v != 0 ? kYes : kNo); }
  std::u16string FromAnsi(const std::string& s) const {
    // One wide character per byte is room enough, as the code pages chosen here never yield more
    // than that. The length is passed explicitly, so no terminator is written; empty input makes
    // the conversion return 0 and gives an empty string.
    std::vector<WCHAR> out(s.size() + 1, 0);
    const int n = MultiByteToWideChar(ContentsCodePage(m_lang), 0, s.data(), static_cast<int>(s.size()), out.data(),
                                      static_cast<int>(out.size()));
    return std::u16string(out.data(), n > 0 ? static_cast<size_t>(n) : 0);
  }

  void TableRows(const TableRow* rows, size_t n);
  void PageSize();
  void Resolution();
  // Under the black-and-white lock the shown colour mode is black and white.
  void ForceLockedMode() {
    // The colour mode word occupies bytes 408 and 409, so the section must reach 410.
    if (!m_ctx.blackAndWhiteLock || m_s.mainSize < 410) return;
    // The const_cast is valid because the constructor receives the shown buffer as non-const; View
    // merely holds it through a const pointer.
    BYTE* p = const_cast<std::vector<BYTE>*>(m_s.dm)->data() + m_s.main + 408;
    // Replaces the low three bits with 2 and keeps the others: 0x0019 becomes 0x001A.
    Put16(p, 0, static_cast<WORD>((U16(p, 0) & ~7u) | 2u));
  }
  // The resolution in dots per inch, worded for the language.
  std::u16string DpiText() const {
    const long long dpi = m_s.Get(Main(532, 4, 0, 0, true));
    // 3084 is compared with the full language id, the other two with the primary language. A value
    // of 600 gives "600 ppp", "600 ppt", "dpi 600" or "600 dpi".
    const char* fmt = m_lang == 3084 ? "%-lli ppp" : m_primary == 20 ? "%-lli ppt" : m_primary == 13 ? "dpi %-lli" : "%-lli dpi";
    return Format(fmt, dpi);
  }
  void Sections();
  void PrintSize();
  void ListRow(WORD label, LabelKind kind, const Field& f, WORD type);
  void Booklet();
  void ColourRows();
  void ColourModeRows();
  void OutputBin();
  void Publishing();
  void JobStorage();
  bool ShownBookletOff() const { return m_s.Get(Main(68, 2, 0, 1)) == 0; }
  // The size of the page (or print size) of the shown DEVMODE in tenths of a millimetre.
  bool SizeOf(WORD indexAt, WORD widthAt, WORD unitAt, long* w, long* h) const;

  const ContentsContext& m_ctx;
  WORD m_lang, m_primary;
  bool m_rtl = false;
  std::u16string m_colon;
  // m_s reads the shown DEVMODE and m_d the default one. Details take their values from m_s; m_d
  // serves for comparison.
  View m_s, m_d;
  // Set when a setting counts as custom, even if its row is left out. Build adds text 1944 when it
  // is still false at the end.
  bool m_custom = false;
  // Cleared by OutputBin when the shown bin matches no record.
  bool m_binValid = true;

 public:
  std::vector<ContentsRow> rows;
};

}  // namespace

// ANSI code page for the names stored in the DEVMODE, chosen by primary language; languages not
// listed use 1252.
UINT ContentsCodePage(WORD language) {
  switch (PrimaryLanguage(language)) {
    case 1: case 41: return 1256;
    case 2: case 25: return 1251;
    case 5: case 14: case 21: case 24: return 1250;
    case 8: return 1253;
    case 13: return 1255;
    case 17: return 932;
    case 18: return 949;
    case 30: return 874;
    case 31: return 1254;
    case 39: return 1257;
    case 192: return 936;
    case 193: return 950;
    default: return 1252;
  }
}

bool IsRightToLeftLanguage(WORD language) {
  const WORD p = PrimaryLanguage(language);
  return p == 1 || p == 13 || p == 41;
}

// Removes at most one character, either an ASCII colon or the first character of the localized
// colon. An empty `colon` is allowed.
std::u16string RemoveTrailingColon(std::u16string text, std::u16string_view colon) {
  if (text.empty()) return text;
  if (text.back() == u':' || (!colon.empty() && text.back() == colon.front())) text.pop_back();
  return text;
}

// Text that already ends in a colon of either form is returned unchanged, so no second one is
// added. Primary language 12 gets a space before the colon.
std::u16string AppendLabelColon(std::u16string text, WORD language, std::u16string_view colon) {
  if (!text.empty() && (text.back() == u':' || (!colon.empty() && text.back() == colon.front()))) return text;
  if (PrimaryLanguage(language) == 12) text += u' ';
  text += colon;
  return text;
}

// The kinds differ in where the colon goes. In a right-to-left language all but Plain, L and P put
// it in front: "Size" becomes ":Size". Otherwise R leaves the text as it is, L and Lr append the
// localized colon, and P, Pr and Pfr append a plain ASCII one, Pfr with a space before it for
// primary language 12.
std::u16string DecorateLabel(std::u16string text, LabelKind kind, WORD language, std::u16string_view colon) {
  const bool rtl = IsRightToLeftLanguage(language);
  auto colonInFront = [](const std::u16string& t) {
    // A colon already in front is kept as it is, not doubled.
    return t.compare(0, 1, u":") == 0 ? t : std::u16string(1, u':').append(t);
  };
  switch (kind) {
    case LabelKind::Plain: return text;
    case LabelKind::R: return rtl ? u":" + RemoveTrailingColon(std::move(text), colon) : text;
    case LabelKind::L: return AppendLabelColon(std::move(text), language, colon);
    case LabelKind::Lr: return rtl ? colonInFront(text) : AppendLabelColon(std::move(text), language, colon);
    case LabelKind::P:
    case LabelKind::Pr:
    case LabelKind::Pfr:
      if (kind != LabelKind::P && rtl) return colonInFront(text);
      if (!text.empty() && text.back() == u':') return text;
      if (kind == LabelKind::Pfr && PrimaryLanguage(language) == 12) text += u' ';
      return text + u":";
  }
  return text;
}

// The listed languages write the hot key as a suffix such as "(&F)", so the whole four characters
// go: "File(&F)" becomes "File". Elsewhere only the first ampersand is removed, which turns
// "&File" into "File".
std::u16string StripHotKeyMarker(std::u16string text, WORD language) {
  switch (PrimaryLanguage(language)) {
    case 1: case 13: case 17: case 18: case 30: case 41: case 192: case 193: {
      const size_t at = text.find(u"(&");
      if (at != std::u16string::npos) text.erase(at, 4);
      return text;
    }
    default: {
      const size_t at = text.find(u'&');
      if (at != std::u16string::npos) text.erase(at, 1);
      return text;
    }
  }
}

// Drops single ampersands but keeps a doubled one as a pair, since Add strips one more afterwards.
// "&Black && White" becomes "Black && White" here and, outside the suffix languages, "Black &
// White" in the row.
std::u16string StripAllHotKeys(std::u16string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == u'&') {
      out += u"&&";
      ++i;
    }
  }
  return out;
}

std::u16string RemoveLineBreaks(std::u16string_view text) {
  std::u16string out(text);
  // Searching from the start each time also catches a pair that forms when another is removed, as
  // in "\r\r\n\n". No space is put in, so the text on both sides is joined directly; a lone \r or
  // \n stays.
  for (size_t at; (at = out.find(u"\r\n")) != std::u16string::npos;) out.erase(at, 2);
  return out;
}

// Applies the same test as Builder, so a buffer accepted here yields more than the headings, given
// printer data.
bool IsWholeDevMode(const std::vector<BYTE>& dm) {
  size_t at = 0, size = 0;
  return FindMain(dm, &at, &size);
}

// Length of one side of a poster of n pages, in the display unit: inches for 0, millimetres for 2.
// It works from the printer data's current DEVMODE, not from the shown one, and returns 0 when
// that or its main section is absent.
float PosterSide(const ContentsContext& ctx, int n, bool height) {
  CApiPrinterData* pd = ctx.pd;
  DEVMODEW* cur = pd != nullptr ? pd->GetDevModeW() : nullptr;
  const BYTE* m = pd != nullptr ? reinterpret_cast<const BYTE*>(pd->GetMainPrivateData()) : nullptr;
  if (cur == nullptr || m == nullptr) return 0;
  const bool portrait = cur->dmOrientation == DMORIENT_PORTRAIT;
  // Sizes are stored for portrait, so any other orientation swaps width and height.
  const bool wantHeight = portrait ? height : !height;
  const WORD index = U16(m, 372);
  const WORD unit = ctx.displayUnit;
  double side = 0;
  if (index < pd->GetModelRecordCount(kSizes)) {
    bool ok = false;
    const WORD v = RecordWord(pd, kSizes, index, wantHeight ? 26 : 24, &ok);
    // Records hold tenths of a millimetre: 2100 is 210 mm or about 8.27 in.
    side = unit == 0 ? v / 254.0 : v / 10.0;
  } else {
    const LONG v = static_cast<LONG>(U32(m, wantHeight ? 276 : 272));
    // An index beyond the records means a custom size, whose unit is in the low four bits: 0 for
    // thousandths of an inch, 2 for tenths of a millimetre. A stored 8500 with unit 0 gives 8.5
    // in, or 8500 / 100 * 2.54 = 215.9 mm.
    const DWORD custom = U32(m, 284) & 0xF;
    side = v;
    if (unit == 0 && custom == 0) side = v / 1000.0;
    if (unit == 2 && custom == 2) side = v / 10.0;
    if (unit == 0 && custom == 2) side = v / 254.0;
    if (unit == 2 && custom == 0) side = v / 100.0 * 2.54;
  }
  return static_cast<float>(n * side);
}

// Emits the rows of one table in order. A row appears when its value differs from the default, or
// regardless of that with kAlways, and when no other gate rejects it.
void Builder::TableRows(const TableRow* table, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const TableRow& r = table[i];
    const long long v = m_s.Get(r.field);
    if ((r.gates & kAlways) == 0 && !Differs(r.field)) continue;
    if ((r.gates & kNonZero) && v == 0) continue;
    if ((r.gates & kBookletOff) && !ShownBookletOff()) continue;
    if ((r.gates & kBinValid) && !m_binValid) continue;
    if ((r.gates & kTrapRange) && (v < 0 || v > 4)) continue;
    if ((r.gates & kPatternRange) && (v < 1 || v > 3)) continue;
    if ((r.gates & kNoVxr) && (Has("HideVXRMode") || m_ctx.pdlCode == 11)) continue;
    if ((r.gates & kEmf) && ((m_ctx.pd != nullptr && m_ctx.pd->GetPlatform() == 3) || !Has("EMFcheckBox"))) continue;
    // Tested last, so that the left-out row counts as custom only if it would otherwise have been
    // shown.
    if ((r.gates & kNoZadar) && Has("ZADARidiv")) {
      m_custom = true;  // held, left out
      continue;
    }
    std::u16string detail;
    switch (r.detail) {
      case Detail::YesNo: detail = YesNoText(v); break;
      case Detail::Fixed: detail = Text(r.other); break;
      case Detail::Format: detail = Format(r.format, v); break;
      case Detail::Map: {
        const ValueText* hit = std::find_if(r.map, r.map + r.mapSize, [&](const ValueText& t) { return t.value == v; });
        // A value the map lacks takes the row's `other` text, or its plain number when `other` is
        // 0.
        detail = hit != r.map + r.mapSize ? Text(hit->text) : r.other != 0 ? Text(r.other) : Format("%lli", v);
        break;
      }
    }
    AddCustom(r.label, r.kind, std::move(detail), r.label17, r.tabAfter);
  }
}

void Builder::PageSize() {
  const long long paper = m_s.Get(Pub16(78));
  // The WORD cast undoes the sign extension of Pub16, so that ids above 32767 can match the
  // unsigned record id. Among duplicate ids the last record names the page. An id without a record
  // uses the name stored in the main section, at most 32 bytes.
  const RecordMatch m = FindRecord(m_ctx.pd, kSizes, 16, static_cast<WORD>(paper), true);
  Add(Text(111), m.found ? Text(m.textId) : FromAnsi(m_s.Ansi(288, 32)));
}

void Builder::Resolution() {
  static constexpr WORD kChoices[] = {41, 42, 43, 44, 45};
  const long long choice = m_s.Get(Main(524, 2));
  std::u16string detail;
  // Choices 0 to 4 have names, so 2 gives text 43; any other value is shown as dots per inch.
  if (choice >= 0 && choice <= 4) {
    detail = Text(kChoices[choice]);
  } else {
    detail = DpiText();
  }
  AddLabel(39, K::Lr, std::move(detail));
}

// Walks the private sections that follow the main one and adds a row for each known feature that
// is switched on. These rows are not compared with the default and don't count as custom.
void Builder::Sections() {
  const auto* d = reinterpret_cast<const DEVMODEW*>(m_s.dm->data());
  const BYTE* area = m_s.dm->data() + d->dmSize;
  DWORD offset = static_cast<DWORD>(m_s.mainSize);
  while (const PRIVATE_SECTION_HEADER* h = qv::privdata::SectionAt(d, offset)) {
    // A section that claims more than the remaining driver data is cut to what is there. The two
    // lambdas check against this size: a number beyond it reads as 0 and a name ends at it.
    const DWORD size = std::min(DWORD{h->dwSize}, d->dmDriverExtra - offset);
    const BYTE* s = area + offset;
    auto u32 = [&](size_t at) { return at + 4 <= size ? U32(s, at) : 0u; };
    auto name = [&](size_t at) {
      std::u16string out;
      for (size_t i = at; i + 2 <= size; i += 2) {
        const WCHAR c = U16(s, i);
        if (c == 0) break;
        out += c;
      }
      return out;
    };
    switch (h->wId) {
      case PRIVATE_DATA_ID_SECURITYWMARK:
        if (u32(20) != 0) AddLabel(8000, K::Lr, name(24), 1956);
        break;
      case PRIVATE_DATA_ID_SECURITYPKG:
        if (u32(20) != 0) AddLabel(8200, K::Lr, name(24), 1966);
        break;
      case PRIVATE_DATA_ID_POSTER: {
        const DWORD tiles = u32(28);
        // 0x10001 is one tile by one, which is no poster. This break leaves the switch, so the
        // walk goes on.
        if (tiles == 0x10001) break;
        const int n = static_cast<int>(tiles & 0xFFFF);
        std::u16string detail;
        // The high and low words hold the two tile counts. 0x20002 is shown as "2 x 2" with the
        // sheet size, while unequal counts such as 0x30002 are shown as the plain number 196610.
        if ((tiles >> 16) == static_cast<DWORD>(n) && n >= 2 && n <= 5) {
          char buf[96];
          std::snprintf(buf, sizeof buf, "%d x %d (%.2f x %.2f %s)", n, n, PosterSide(m_ctx, n, false),
                        PosterSide(m_ctx, n, true), m_ctx.displayUnit != 0 ? "mm." : "in.");
          detail = U(buf);
        } else {
          detail = Format("%lli", tiles);
        }
        AddLabel(12, K::Lr, std::move(detail), 1958);
        break;
      }
      case PRIVATE_DATA_ID_PROLOGEPILOG:
        if (u32(16) != 0) AddLabel(8, K::Lr, Text(kYes));
        break;
      case PRIVATE_DATA_ID_WATERMARK:
        if (u32(20) != 0) AddLabel(9, K::Lr, name(24), 1957);
        break;
      default: break;
    }
    // After a cut section there is nothing further to walk. Stopping here also keeps `offset`
    // within dmDriverExtra, so the subtraction above can't wrap.
    if (h->dwSize > d->dmDriverExtra - offset) break;
    offset += h->dwSize;
  }
}

// Returns false only when the index names a record too short for either side. An index at or
// beyond the record count selects the custom size, with the height 4 bytes after the width.
bool Builder::SizeOf(WORD indexAt, WORD widthAt, WORD unitAt, long* w, long* h) const {
  const long long index = m_s.Get(Main(indexAt, 2));
  if (index < m_ctx.pd->GetModelRecordCount(kSizes)) {
    bool ok1 = false, ok2 = false;
    *w = RecordWord(m_ctx.pd, kSizes, static_cast<LONG>(index), 24, &ok1);
    *h = RecordWord(m_ctx.pd, kSizes, static_cast<LONG>(index), 26, &ok2);
    return ok1 && ok2;
  }
  const bool thou = (m_s.Get(Main(unitAt, 4)) & 0xF) == 0;
  // Thousandths of an inch become rounded tenths of a millimetre: 8500 / 100 * 25.4 gives 2159.
  // Any other unit is taken as it stands.
  auto conv = [&](long long v) { return thou ? static_cast<long>(v / 100.0 * 25.4 + 0.5) : static_cast<long>(v); };
  *w = conv(m_s.Get(Main(widthAt, 4, 0, 0, true)));
  *h = conv(m_s.Get(Main(static_cast<WORD>(widthAt + 4), 4, 0, 0, true)));
  return true;
}

void Builder::PrintSize() {
  // With the top bit of this field set no print size row is added. Otherwise the row appears
  // without comparison with the default and counts as custom.
  if ((m_s.Get(Main(380, 4)) & 0x80000000ll) != 0) return;
  const long long index = m_s.Get(Main(376, 2));
  std::u16string name;
  if (index >= m_ctx.pd->GetModelRecordCount(kSizes)) {
    name = FromAnsi(m_s.Ansi(336, 36));
  } else {
    bool ok = false;
    const WORD id = RecordWord(m_ctx.pd, kSizes, static_cast<LONG>(index), 12, &ok);
    if (ok) name = Text(id);
  }
  long pw = 0, ph = 0, gw = 0, gh = 0;
  // The scale is added only for left-to-right languages and when both sizes are known; the checks
  // on gw and gh prevent a division by zero.
  if (!m_rtl && SizeOf(376, 320, 332, &pw, &ph) && SizeOf(372, 272, 284, &gw, &gh) && gw > 0 && gh > 0) {
    // Percentages are truncated and the smaller one is shown. A 2100 x 2970 page printed at 1480 x
    // 2100 gives 70.4 and 70.7, hence "[70%]".
    const int a = static_cast<int>(static_cast<double>(pw) / gw * 100);
    const int b = static_cast<int>(static_cast<double>(ph) / gh * 100);
    name += Format(" [%lli%%]", std::min(a, b));
  }
  AddCustom(112, K::Plain, std::move(name));
}

// Row for a setting whose value is the id at offset 14 of a record of `type`. The first match
// supplies the text, and an id without a record shows the "Invalid Data" text.
void Builder::ListRow(WORD label, LabelKind kind, const Field& f, WORD type) {
  if (!Differs(f)) return;
  const RecordMatch m = FindRecord(m_ctx.pd, type, 14, m_s.Get(f), false);
  AddCustom(label, kind, Text(m.found ? m.textId : kInvalid));
}

void Builder::Booklet() {
  const Field booklet = Main(68, 2, 0, 1);
  if (Differs(booklet)) {
    const long long on = m_s.Get(booklet);
    // Bits 2 and 3 select the wording while the booklet is on: 1 gives text 204, anything else
    // 203. When it was turned off against the default, the detail is the plain 0.
    AddCustom(202, K::R, on != 0 ? Text(m_s.Get(Main(68, 2, 2, 2)) == 1 ? 204 : 203) : Format("%lli", on));
  }
  // The two offsets below are listed only while the booklet is off.
  if (!ShownBookletOff()) return;
  static constexpr const char16_t* kAxes[] = {u"X", u"Y"};
  for (int axis = 0; axis < 2; ++axis) {
    // The doubles lie side by side: X at 824, Y at 832.
    const WORD at = static_cast<WORD>(824 + 8 * axis);
    const double v = m_s.Double(at);
    if (v == m_d.Double(at)) continue;
    char buf[48];
    if (m_ctx.displayUnit == 0) {
      std::snprintf(buf, sizeof buf, "%.2f in", static_cast<double>(static_cast<float>(v + 0.2)));
    } else {
      // The stored value is in inches, and both units add a base amount before printing. A stored
      // 0.5 reads "0.70 in", or 12.7 + 5.0 = "17.7 mm".
      std::snprintf(buf, sizeof buf, "%.1f mm", static_cast<double>(static_cast<float>(v * 25.4 + 5.0)));
    }
    // Add doesn't mark the list as custom the way AddCustom does, so it is set by hand.
    m_custom = true;
    Add(AppendLabelColon(Text(273) + u" " + kAxes[axis], m_lang, m_colon), U(buf));
  }
}

void Builder::ColourRows() {
  // Printer profile.
  const Field mode = Main(408, 2, 0, 3);
  const Field profile = Main(678, 2);
  // In mode 2, black and white, the profile is skipped. The mode is read before ColourModeRows
  // applies the lock, so this is the value as stored.
  if (Differs(profile) && m_s.Get(mode) != 2) {
    static constexpr WORD kNew[] = {1180, 1181, 1182, 1183, 1184, 1185};
    static constexpr WORD kOld[] = {1160, 1161, 1162, 1163, 1164, 1165};
    static constexpr long long kSlots[] = {0, 1, 2, 3, 10, 11};
    const long long v = m_s.Get(profile);
    const bool fresh = Has("NewColorReproduct");
    WORD text = 0;
    for (size_t i = 0; i < 6; ++i) {
      // Position in kSlots picks the text: value 10 is at index 4, giving 1184 with
      // NewColorReproduct and 1164 without.
      if (kSlots[i] == v) text = fresh ? kNew[i] : kOld[i];
    }
    if (v == 12) text = 1166;
    if (v == 13) text = 6471;
    if (v == 14) text = 6472;
    if (v == 20) text = 1167;
    if (v == 21) text = 1168;
    if (text != 0) {
      AddCustom(6422, K::Lr, Text(text));
    } else {
      // A value without a text gets no row but still counts as a custom setting.
      m_custom = true;
    }
  }
  // Grayscale adjustment, unless a colour model shows colour.
  const Field brightness = Main(486, 2, 0, 0, true), contrast = Main(488, 2, 0, 0, true);
  const long long shownMode = m_s.Get(mode);
  const bool bit6 = m_s.Get(Main(428, 2, 6, 1)) != 0;
  // Mode 3 counts as colour only while bit 6 of the word at 428 is clear. ColourModeRows applies
  // the same rule.
  const bool colourShown = shownMode == 0 || shownMode == 1 || (shownMode == 3 && !bit6);
  if ((Differs(brightness) || Differs(contrast)) && !(Has("ColorPrinter") && colourShown)) {
    // A heading with no detail, followed by two indented rows. Both values are listed even if just
    // one of them differs.
    AddCustom(28, K::L, u"");
    Add(u"  " + DecorateLabel(Text(29), K::Lr, m_lang, m_colon), Format("%lli", m_s.Get(brightness)));
    Add(u"  " + DecorateLabel(Text(30), K::Lr, m_lang, m_colon), Format("%lli", m_s.Get(contrast)));
  }
}

void Builder::ColourModeRows() {
  const Field mode = Main(408, 2, 0, 3);
  // Taken before ForceLockedMode, which can change whether the mode differs from the default.
  // Under the lock the mode row is wanted either way.
  const bool held = Differs(mode) || m_ctx.blackAndWhiteLock;
  ForceLockedMode();
  const long long v = m_s.Get(mode);
  if (held) {
    static constexpr WORD kModes[] = {140, 141, 6426, 398};
    // On a printer without the ColorPrinter feature black and white is not worth a row, yet the
    // difference counts as custom.
    if (v == 2 && !Has("ColorPrinter")) {
      m_custom = true;
    } else {
      AddCustom(700, K::Plain, v <= 3 ? StripAllHotKeys(Text(kModes[v])) : Format("%lli", v));
    }
  }
  const bool bit6 = m_s.Get(Main(428, 2, 6, 1)) != 0;
  // The rows below concern colour output. Black and white stops here, which includes every case
  // where the lock was applied; modes 4 to 7 pass only when held.
  const bool allowed = v == 0 || v == 1 || (v == 3 && !bit6) || (v >= 4 && held);
  if (!allowed) return;
  const long long bits = m_s.Get(Main(412, 4));
  if ((bits & 1) == 0) {
    // The last of these that holds names the row.
    const bool monitor = m_s.Get(Main(420, 4, 0, 1)) != 0;
    // Removes the last character of the text, whatever it is; an empty string is left alone.
    auto cut = [&](WORD id) {
      std::u16string t = Text(id);
      if (!t.empty()) t.pop_back();
      return t;
    };
    // The order of these tests is the priority, lowest first. With bits = 6 both text 703 and the
    // cut 704 apply and 704 stays; with none set the number itself is shown.
    std::u16string detail = Format("%lli", bits);
    if (bits & 8) detail = Text(149);
    if (bits & 2) detail = Text(703);
    if (monitor) detail = cut(705);
    if (bits & 4) detail = cut(704);
    AddCustom(701, K::Plain, std::move(detail));
  }
  const Field adjust = Main(612, 4, 0, 0, true);
  if (Differs(adjust)) {
    const long long a = m_s.Get(adjust);
    // Values 1 to 3 map to the consecutive ids 306 to 308.
    AddCustom(706, K::Plain, a >= 1 && a <= 3 ? Text(static_cast<WORD>(305 + a)) : Format("%lli", a));
  }
}

// The bin field has two forms: below 1000 it is a record index, from 1000 up it is 1000 plus the
// record's value id. Both must be brought to one form before they can be compared.
void Builder::OutputBin() {
  const Field bin = Main(404, 2);
  CApiPrinterData* pd = m_ctx.pd;
  auto valueOf = [&](LONG index, bool* ok) { return RecordWord(pd, kBins, index, 14, ok); };
  // Converts to the 1000-plus-id form. If record 2 has id 7, then 2 and 1007 both become 1007 and
  // count as equal. An index without a record becomes 1000.
  auto normal = [&](long long v) -> long long {
    if (v >= 1000) return v;
    bool ok = false;
    const WORD id = valueOf(static_cast<LONG>(v), &ok);
    return 1000 + (ok ? id : 0);
  };
  const long long shown = m_s.Get(bin);
  const long long form = normal(shown);
  if (form == normal(m_d.Get(bin))) return;
  const RecordMatch found = FindRecord(pd, kBins, 14, form - 1000, false);
  if (!found.found) {
    // Besides the row itself, this suppresses the kBinValid rows of kFinishingRows later in Build.
    m_binValid = false;
    AddCustom(6103, K::R, Text(kInvalid));
    return;
  }
  LONG index = found.index;
  LONG fallback = found.index;
  if (shown < 1000) {
    // An index picks its own record for the text, since `found` is the first record with that id
    // and may be another one when ids repeat.
    index = static_cast<LONG>(shown);
  } else {
    fallback = pd->GetModelRecordCount(kBins) - 1;
    if (m_ctx.host != nullptr) {
      int value = static_cast<int>(form - 1000);
      const int answer = m_ctx.host->QueryControlSets(5, &value, 1001);
      // Only a positive answer from the host replaces the record found by id.
      if (answer > 0) index = answer;
    }
  }
  bool ok = false;
  WORD text = RecordWord(pd, kBins, index, 12, &ok);
  // Second try when the chosen record has no readable text: the matching record for an index, the
  // last bin record for an id.
  if (!ok) text = RecordWord(pd, kBins, fallback, 12, &ok);
  AddCustom(6103, K::R, ok ? Text(text) : std::u16string());
}

void Builder::Publishing() {
  if (Has("HidePublishing")) return;
  static constexpr struct {
    WORD label, first, second;
  } kRows[] = {{500, 76, 116}, {505, 88, 128}, {509, 108, 148}};
  for (const auto& r : kRows) {
    // Each row joins two bits in separate fields. It appears if either differs from the default
    // and says yes if either is set.
    const Field a = Main(r.first, 4, 0, 1), b = Main(r.second, 4, 0, 1);
    if (!Differs(a) && !Differs(b)) continue;
    AddCustom(r.label, K::Pfr, YesNoText(m_s.Get(a) | m_s.Get(b)));
  }
}

void Builder::JobStorage() {
  static constexpr struct {
    long long mode;
    WORD text;
  } kModes[] = {{0, 464}, {1, 465}, {2, 467}, {3, 466}, {5, 470}, {6, 471}, {7, 1104}, {10, 7001}};
  // Bit 20 is the switch and the low 20 bits are the mode: 0x100003 is on with mode 3, text 466.
  // The default is not consulted.
  if (m_s.Get(Main(240, 4, 20, 1)) == 0) return;
  const long long mode = m_s.Get(Main(240, 4, 0, 20));
  for (const auto& m : kModes) {
    // The mode's name is the label and the detail is yes. A mode the table lacks, such as 4, adds
    // no row.
    if (m.mode == mode) AddCustom(m.text, K::Pr, Text(kYes), mode == 0 ? 1960 : 0);
  }
}

std::vector<ContentsRow> Builder::Build(std::u16string_view description) {
  if (!description.empty()) {
    Header(1933);
    const std::u16string joined = RemoveLineBreaks(description);
    // A description made of line breaks alone leaves its heading without a text row.
    if (!joined.empty()) Add(joined, u"");
    Add(u"", u"");
  }
  Header(1942);
  // The methods called from here on use m_ctx.pd without a test and read dmSize from the buffer,
  // so this check has to come first.
  if (m_s.mainSize == 0 || m_ctx.pd == nullptr) return std::move(rows);
  PageSize();
  Resolution();
  Sections();
  Add(u"", u"");
  Header(1943);
  PrintSize();
  ListRow(114, K::Plain, Pub16(88), kSources);
  ListRow(115, K::R, Field{In::Public, 196, 4, 0, 0, true}, kTypes);
  TableRows(kLayoutRows, std::size(kLayoutRows));
  Booklet();
  TableRows(kImagingRows, std::size(kImagingRows));
  ColourRows();
  TableRows(kTextRows, std::size(kTextRows));
  ColourModeRows();
  const Field copies = Pub16(86);
  if (Differs(copies)) AddCustom(451, K::Plain, Format("%-lli", m_s.Get(copies)));
  // Must precede kFinishingRows, whose kBinValid rows read the flag set here.
  OutputBin();
  Publishing();
  TableRows(kFinishingRows, std::size(kFinishingRows));
  JobStorage();
  TableRows(kOtherRows, std::size(kOtherRows));
  if (!m_custom) Add(Text(1944), u"");
  return std::move(rows);
}

// Short form with page size, resolution and colour mode. Unlike Build it keeps line breaks in the
// description, and it tracks custom settings with its own local flag instead of m_custom.
std::vector<ContentsRow> Builder::Summary(std::u16string_view description) {
  if (!description.empty()) {
    Header(1933);
    Add(std::u16string(description), u"");
    Add(u"", u"");
  }
  Header(1942);
  if (m_s.mainSize == 0 || m_ctx.pd == nullptr) return std::move(rows);
  PageSize();
  // Bit 0 of the field at 528 chooses the named text over the dots per inch; the full list decides
  // by the field at 524 instead.
  AddLabel(39, K::Lr, m_s.Get(Main(528, 4, 0, 1)) != 0 ? StripAllHotKeys(Text(34)) : DpiText());
  Add(u"", u"");
  Header(1943);
  const Field mode = Main(408, 2, 0, 3);
  bool shown = false;
  if (Differs(mode) || m_ctx.blackAndWhiteLock) {
    ForceLockedMode();
    static constexpr WORD kModes[] = {140, 141, 6426, 398};
    const long long v = m_s.Get(mode);
    // Set even when the row below is left out, so that text 1944 doesn't claim that nothing was
    // changed.
    shown = true;
    if (!(v == 2 && !Has("ColorPrinter"))) {
      AddLabel(700, K::Plain, v <= 3 ? StripAllHotKeys(Text(kModes[v])) : Format("%lli", v));
    }
  }
  if (!shown) Add(Text(1944), u"");
  return std::move(rows);
}

// `shown` is taken by value because the black-and-white lock writes into the buffer; the caller's
// DEVMODE stays as it was.
std::vector<ContentsRow> BuildSummaryRows(const ContentsContext& ctx, std::vector<BYTE> shown,
                                          const std::vector<BYTE>& def, std::u16string_view description) {
  Builder b(ctx, shown, def);
  return b.Summary(description);
}

std::vector<ContentsRow> BuildContentsRows(const ContentsContext& ctx, std::vector<BYTE> shown,
                                           const std::vector<BYTE>& def, std::u16string_view description) {
  Builder b(ctx, shown, def);
  return b.Build(description);
}

}  // namespace qv::profile
