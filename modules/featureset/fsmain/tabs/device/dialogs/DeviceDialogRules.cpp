/*
 * Holds the calculations behind the device dialogs as functions over plain values and byte
 * buffers, with no window calls. Stored tables are checked for their size, copied into typed
 * records, worked on and turned back into bytes of the same layout. Positions carry meaning here:
 * a tray keeps the index of its source, and a custom size gets its form number from its place in
 * the sorted list. Nothing is remembered between calls, and what has to be asked of the system
 * comes in through callbacks.
 */
#include "DeviceDialogRules.h"

#include <algorithm>
#include <cstring>

namespace qv::devdlg {
namespace {

// Takes the low 8 bits, so 1033 (0x409) gives 9. The codes 192 and 193 stay whole and act as
// primary languages of their own.
BYTE Primary(DWORD language) { return static_cast<BYTE>(language & 0xFF); }

// Folds only the letters A to Z and compares other bytes as unsigned values, so the order does not
// depend on the locale. If one name begins the other, the shorter comes first.
int CompareNoCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : static_cast<unsigned char>(a[i]);
    const int y = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

// ---- bin numbers ----

BinTable ModelBinTable(const std::vector<WORD>& valueIds) {
  BinTable table;
  table.reserve(valueIds.size());
  for (size_t i = 0; i < valueIds.size(); ++i) table.push_back({static_cast<WORD>(i), valueIds[i]});
  return table;
}

BinTable OpeningBinTable(const BinTable& model, const BYTE* stored, size_t storedSize, bool* reassigned) {
  // Without the flag the stored bytes are not looked at, even if they are valid.
  if (!*reassigned) return model;
  // The size must match exactly: three sources need 12 bytes. A table saved for another number of
  // sources is dropped whole, since its entries could not be matched by position.
  if (stored == nullptr || storedSize == 0 || storedSize != model.size() * sizeof(BIN_REASSIGN_ENTRY)) {
    *reassigned = false;
    return model;
  }
  BinTable working(model.size());
  std::memcpy(working.data(), stored, storedSize);
  *reassigned = IsReassigned(working, model);
  return working;
}

bool IsReassigned(const BinTable& working, const BinTable& model) {
  for (size_t i = 0; i < working.size() && i < model.size(); ++i) {
    // Entries are compared by position and by value only; wSourceIndex plays no part.
    if (working[i].wValue != model[i].wValue) return true;
  }
  return false;
}

bool IsValueUsed(const BinTable& table, DWORD value) {
  return std::any_of(table.begin(), table.end(),
                     [value](const BIN_REASSIGN_ENTRY& e) { return e.wValue == static_cast<WORD>(value); });
}

std::vector<BYTE> BinTableBytes(const BinTable& table) {
  std::vector<BYTE> bytes(table.size() * sizeof(BIN_REASSIGN_ENTRY));
  // An empty vector may return a null pointer from data(), which memcpy must not be given even for
  // zero bytes.
  if (!bytes.empty()) std::memcpy(bytes.data(), table.data(), bytes.size());
  return bytes;
}

TypedBinValue ReadBinValue(std::u16string_view text) {
  TypedBinValue out;
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    out.number = true;
    // Digits are still consumed after the limit is passed but no longer added, so the value never
    // exceeds 655359 and cannot overflow however long the input is. The text 70000 ends as 65535
    // with limited set, 12a gives 12, and an empty text leaves number false.
    if (out.value <= 65535) out.value = out.value * 10 + (text[i] - u'0');
  }
  if (out.value > 65535) {
    out.value = 65535;
    out.limited = true;
  }
  return out;
}

std::u16string SourceLine(std::u16string_view name, int tabs, WORD value) {
  std::u16string line(name);
  line += u":\t";
  // A negative count is taken as 0; converted to size_t directly, it would become a huge length.
  line.append(static_cast<size_t>(std::max(tabs, 0)), u'\t');
  line += u'<';
  const std::string digits = std::to_string(value);
  line.append(digits.begin(), digits.end());
  line += u'>';
  return line;
}

bool IsLargeCapacity(WORD valueId) { return valueId >= 264 && valueId <= 266; }

// ---- forms on trays ----

std::vector<Tray> BuildTrays(const std::vector<SourceFacts>& sources, DWORD installedSources) {
  std::vector<Tray> trays;
  for (size_t i = 0; i < sources.size(); ++i) {
    const SourceFacts& s = sources[i];
    if (s.valueId == 7) continue;
    Tray t;
    // This is the position among all sources, not among the trays. If the first of three sources
    // is skipped, the two trays carry 1 and 2, which keeps them in step with the installed bits
    // and the stored entries.
    t.sourceIndex = static_cast<WORD>(i);
    t.stringId = s.stringId;
    // The shift makes room for bit 0, the entry for no form. A mask of 5 (sizes 0 and 2) becomes
    // 11, which offers entries 0, 1 and 3.
    t.offered = (s.mediaSizeMask << 1) | 1u;
    t.maxSecond = s.maxSecond;
    t.minSecond = s.minSecond;
    t.maxFirst = s.maxFirst;
    t.minFirst = s.minFirst;
    t.customPaper = s.customPaper;
    // The bound comes first because shifting a 32-bit value by 32 or more is undefined; sources
    // from the 33rd on count as not installed.
    t.installed = i < 32 && (installedSources >> i & 1u) != 0;
    trays.push_back(t);
  }
  return trays;
}

void ApplyFormToTray(std::vector<Tray>& trays, const BYTE* stored, size_t storedSize) {
  const size_t count = stored != nullptr ? storedSize / sizeof(FORM_TO_TRAY_ENTRY) : 0;
  for (Tray& t : trays) {
    // Trays without a stored entry end with no form, whatever they held before; null data resets
    // them all.
    t.form = 0;
    for (size_t i = 0; i < count; ++i) {
      FORM_TO_TRAY_ENTRY e{};
      // The bytes are copied out because the buffer need not be aligned for the record.
      std::memcpy(&e, stored + i * sizeof e, sizeof e);
      if (e.wSourceIndex == t.sourceIndex) {
        t.form = e.wForm;
        break;
      }
    }
  }
}

std::vector<BYTE> FormToTrayBytes(const std::vector<Tray>& trays) {
  std::vector<BYTE> bytes;
  for (const Tray& t : trays) {
    const FORM_TO_TRAY_ENTRY e{t.sourceIndex, t.form};
    const BYTE* p = reinterpret_cast<const BYTE*>(&e);
    bytes.insert(bytes.end(), p, p + sizeof e);
  }
  return bytes;
}

std::vector<int> OfferedForms(DWORD offered, int formEntries) {
  std::vector<int> out;
  // The loop ends once no higher bit is set. With offered 11 the result is 0, 1, 3 for four form
  // entries, but 0, 1 for three.
  for (int i = 0; i < formEntries && i < 32 && (offered >> i) != 0; ++i) {
    if ((offered >> i & 1u) != 0) out.push_back(i);
  }
  return out;
}

std::vector<CustomSize> ReadCustomSizes(const BYTE* data, size_t size, DWORD count) {
  constexpr size_t kRecord = 48;
  std::vector<CustomSize> out;
  // A record is read only if it lies wholly inside the data: 100 bytes hold two records, even if
  // count says five.
  for (size_t k = 0; data != nullptr && k < count && (k + 1) * kRecord <= size; ++k) {
    const BYTE* r = data + k * kRecord;
    CustomSize s;
    const char* name = reinterpret_cast<const char*>(r);
    s.name.assign(name, strnlen(name, 31));
    std::memcpy(&s.first, r + 32, 4);
    std::memcpy(&s.second, r + 36, 4);
    std::memcpy(&s.unit, r + 40, 4);
    out.push_back(std::move(s));
  }
  return out;
}

void SortCustomSizes(std::vector<CustomSize>& sizes) {
  std::vector<CustomSize> sorted;
  for (CustomSize& s : sizes) {
    // Each size goes in front of the first name that is not smaller, so b, A, a becomes a, A, b.
    // Stored form numbers depend on this order; a change to the comparison would make them point
    // to other sizes.
    auto at = std::find_if(sorted.begin(), sorted.end(),
                           [&](const CustomSize& o) { return CompareNoCase(s.name, o.name) <= 0; });
    sorted.insert(at, std::move(s));
  }
  sizes = std::move(sorted);
}

bool CustomSizeFits(const CustomSize& size, const Tray& tray) {
  if (size.unit != 0) {
    return size.first >= tray.minFirst && size.first <= tray.maxFirst && size.second >= tray.minSecond &&
           size.second <= tray.maxSecond;
  }
  // For sizes in thousandths of an inch the tray's limits are converted, not the size: one tenth
  // of a millimetre is 3.937 thousandths. An upper limit of 2100 becomes 8268.2, so 8268 still
  // fits and 8269 does not.
  const auto inch = [](WORD tenths) { return tenths * 3.937 + 0.5; };
  return size.first >= inch(tray.minFirst) && size.first <= inch(tray.maxFirst) &&
         size.second >= inch(tray.minSecond) && size.second <= inch(tray.maxSecond);
}

// ---- the output language ----

PdlList BuildPdlList(const std::vector<WORD>& modelKinds, const std::vector<PdlRecord>& records, bool universal,
                     bool hideKind4) {
  PdlList list;
  bool pcl5LeftOut = false;
  // The model's kinds set the order of the list, and each takes its first enabled record. Kind 4
  // with record 3 gives the item data 0x00040003.
  for (WORD kind : modelKinds) {
    if (hideKind4 && kind == 4) continue;
    for (const PdlRecord& r : records) {
      if (!r.enabled) continue;
      if (universal && (r.kind == 1 || r.kind == 2)) {
        pcl5LeftOut = true;
        continue;
      }
      if (r.kind == kind) {
        list.entries.push_back({static_cast<DWORD>(r.kind) << 16 | r.number, r.moduleId});
        break;
      }
    }
  }
  if (list.entries.empty()) list.entries.push_back({kXpsItemData, 0});
  // Counted after the XPS fallback is added, and one higher if a record of kind 1 or 2 was left
  // out. Model kinds 2 and 4, both enabled, give one entry and a bound of 2 when universal is set.
  list.scanBound = static_cast<WORD>(list.entries.size() + (pcl5LeftOut ? 1 : 0));
  return list;
}

int SelectCurrentPdl(const PdlList& list, WORD kind, WORD record) {
  // The whole list is searched for the kind before any record number is tried, so a later entry of
  // the right kind wins over an earlier one with the right number.
  for (size_t i = 0; i < list.entries.size(); ++i) {
    if (list.entries[i].Kind() == kind) return static_cast<int>(i);
  }
  for (size_t i = 0; i < list.entries.size(); ++i) {
    if (list.entries[i].Record() == record) return static_cast<int>(i);
  }
  return list.entries.empty() ? -1 : 0;
}

bool HidesKind4(DWORD language) {
  // Only the primary language counts: 1049 gives 25 and hides the kind, while 1033 gives 9 and
  // does not.
  switch (Primary(language)) {
    case 1: case 5: case 8: case 13: case 14: case 17: case 18: case 21: case 25: case 29: case 30: case 31:
    case 39: case 41: case 57: case 192: case 193:
      return true;
    default:
      return false;
  }
}

bool GdiCheckState(const GdiFacts& facts, WORD kind, bool initial, bool current) {
  // This comes before the kinds, so it also turns off those that are otherwise fixed on.
  if (facts.hideGdiMode && !facts.setupFlag) return false;
  switch (kind) {
    case 2:
      if (facts.legacyModel) return true;
      if (initial) return facts.setupFlag;
      // After the opening, the values 1 and 2 switch the box on when kind 2 is chosen; any other
      // value leaves it as it was.
      return facts.enableGdiPcl5e == 1 || facts.enableGdiPcl5e == 2 ? true : current;
    case 5: case 9: return true;
    case 4: case 7: return false;
    default: return initial ? facts.setupFlag : current;
  }
}

bool GdiCheckEnabled(WORD kind, bool legacyModel) {
  // The box is locked for the kinds whose state GdiCheckState fixes, namely 4, 5, 7, 9 and kind 2
  // on a legacy model, so a change to one function has to be made in the other.
  if (kind == 2 && legacyModel) return false;
  return !(kind == 4 || kind == 5 || kind == 7 || kind == 9);
}

bool SetOverprint(std::vector<BYTE>& data, size_t recordSize, DWORD index, size_t flagOffset, size_t choiceOffset,
                  bool force) {
  if (recordSize == 0 || flagOffset >= recordSize || choiceOffset >= recordSize) return false;
  // Dividing counts whole records only and avoids a product that could overflow: 100 bytes with
  // records of 24 allow the indexes 0 to 3. The test for a zero record size has to come before it.
  if (static_cast<size_t>(index) >= data.size() / recordSize) return false;
  BYTE* record = data.data() + static_cast<size_t>(index) * recordSize;
  // The user's choice stays in its own byte, so a later call without force can bring it back.
  record[flagOffset] = force ? 1 : record[choiceOffset];
  return true;
}

// ---- the punch unit ----

WORD CorrectedPunchType(WORD stored, bool twoAndFour) {
  if ((twoAndFour && stored == 4) || (!twoAndFour && stored == 3)) return 1;
  return stored;
}

WORD PunchHintText(WORD finisherKind, WORD finisherText) {
  switch (finisherKind) {
    case 9: return 1965;
    case 13: return finisherText == 1061 ? 1952 : 1963;
    case 25: return 1964;
    default: return 0;
  }
}

// ---- the user ----

namespace {

struct LanguageName {
  WORD textId;
  DWORD language;
};
// Read from text id to language by StringIdToLanguage. Some languages here are short codes: 16 has
// no sublanguage, yet its low byte leads LanguageToStringId back to 715.
constexpr LanguageName kLanguageNames[] = {
    {711, 1033}, {712, 1031}, {713, 1036}, {714, 3084}, {715, 16},   {716, 2058}, {717, 1034}, {718, 1043},
    {719, 1046}, {720, 1053}, {721, 1030}, {722, 1044}, {723, 1045}, {724, 1037}, {725, 1025}, {726, 1049},
    {727, 1035}, {728, 1029}, {729, 192},  {730, 193},  {731, 1041}, {732, 1042}, {733, 1038}, {734, 1055},
    {735, 1065}, {736, 1063}, {737, 1048}, {738, 1026}, {739, 2070}, {740, 1054}, {741, 1032},
};

}  // namespace

DWORD StringIdToLanguage(WORD stringId) {
  for (const LanguageName& n : kLanguageNames) {
    if (n.textId == stringId) return n.language;
  }
  // An unknown id, 0 included, gives US English.
  return 1033;
}

WORD LanguageToStringId(DWORD language) {
  const WORD id = static_cast<WORD>(language & 0xFFFF);
  // Most variants of a language share one text, so the way back can lose the variant: 3084 gives
  // 713, and StringIdToLanguage turns that into 1036. The result is 0 for a language without a
  // text.
  switch (Primary(language)) {
    // Here the full id decides, since one primary language covers two texts: 2052 gives 729 and
    // 1028 gives 730.
    case 4:
      if (id == 192 || id == 2052 || id == 4100) return 729;
      if (id == 193 || id == 1028 || id == 3076 || id == 5124) return 730;
      return 0;
    case 5: return 728;
    case 6: return 721;
    case 7: return 712;
    case 9: return 711;
    case 10: return 716;
    case 11: return 727;
    case 12: return 713;
    case 14: return 733;
    case 16: return 715;
    case 17: return 731;
    case 18: return 732;
    case 19: return 718;
    case 20: return 722;
    case 21: return 723;
    case 22: return id == 2070 ? 739 : 719;
    case 24: return 737;
    case 29: return 720;
    case 31: return 734;
    case 192: return 729;
    case 193: return 730;
    default: return 0;
  }
}

std::vector<WORD> InstalledLanguageTexts(bool (*installed)(DWORD language)) {
  // The order of this table is the order of the result. Languages without a text id drop out
  // below; 1025, for instance, has the low byte 1, which has no case.
  static constexpr DWORD kOrder[] = {1033, 1031, 1036, 1040, 1034, 1043, 1046, 1053, 1030, 1044, 1035, 1049,
                                     1055, 1029, 1038, 1045, 1025, 1065, 1026, 1048, 1054, 1032, 1037, 1063};
  std::vector<WORD> out;
  for (DWORD language : kOrder) {
    // Without a callback every language counts as installed.
    if (installed != nullptr && !installed(language)) continue;
    const WORD text = LanguageToStringId(language);
    if (text == 0) continue;
    out.push_back(text);
    // 2070 is not in the table, so its text 739 comes in together with 719 when 1046 is installed.
    if (text == 719) out.push_back(739);
  }
  return out;
}

WORD DefaultUnits(DWORD language) { return (language & 0xFFFF) == 1033 ? 0 : 2; }

bool HasNoLanguagePreference(DWORD language) {
  const BYTE p = Primary(language);
  return p == 17 || p == 18 || p == 192 || p == 193 || p == 13;
}

std::string CutName(std::string_view text, bool (*leadByte)(BYTE)) {
  std::string out;
  for (size_t i = 0; i < text.size() && text[i] != 0;) {
    // A lead byte at the very end has no second byte and is taken as a single one, so the copy
    // never runs past the text.
    const bool lead = leadByte != nullptr && leadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size();
    const size_t width = lead ? 2 : 1;
    // After 30 bytes a double-byte character would make 32, so the name ends at 30. Stopping here,
    // rather than skipping, keeps a later single byte from being added out of place.
    if (out.size() + width > 31) break;
    out.append(text.substr(i, width));
    i += width;
  }
  return out;
}

std::u16string WithoutQuotes(std::u16string_view text, bool* removed) {
  std::u16string out;
  bool any = false;
  for (char16_t c : text) {
    if (c == u'"') {
      any = true;
      continue;
    }
    out += c;
  }
  if (removed != nullptr) *removed = any;
  return out;
}

}  // namespace qv::devdlg
