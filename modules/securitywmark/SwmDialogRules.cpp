/*
 * Answers the dialogs' questions from constant tables and from the data the caller passes in,
 * keeping no state between calls. The list functions hand out spans over static tables, and the id
 * and colour functions map a stored value to a text, bitmap or colour. Printer setup words and the
 * main private section are read by byte offset, with length checks on the section before it is
 * touched. DecideColour only gives a verdict: a caller that gets kForceBlackAndWhite has to call
 * ForceBlackAndWhite itself to change the section.
 */
#include "SwmDialogRules.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace qv::swm {
namespace {

constexpr SwmListItem kLineItems[] = {{8080, 0}, {8079, 1}, {8070, 2}, {8071, 3}, {8072, 4}, {8073, 5},
                                      {8074, 6}, {8075, 7}, {8076, 8}, {8077, 9}, {8078, 10}};
constexpr SwmListItem kStyles[] = {{1880, 0}, {1881, 2}, {1882, 4}, {1883, 6}};
constexpr SwmListItem kSizes[] = {{8090, 36}, {8091, 48}, {8092, 72}};
constexpr SwmListItem kAngles[] = {{8100, 0},   {8101, 30},  {8102, 45},  {8103, 60}, {8104, 90},
                                   {8105, 120}, {8106, 135}, {8107, 150}, {8108, 180}};
constexpr SwmListItem kFooter[] = {{8110, 0}, {8111, 1}, {8112, 2}};
// The order here is the order of the list, not of the values: value 7 sits at index 0 and value 3
// at index 7. Go from a stored value to a row with FindItemByValue, not by using the value as an
// index.
constexpr SwmListItem kPatterns[] = {{8127, 7}, {8120, 0}, {8121, 1}, {8125, 5},
                                     {8126, 6}, {8122, 2}, {8124, 4}, {8123, 3}};
// The text ids do not rise with the values (1 is 8145, 2 is 8144), so ShadingTextId searches this
// table instead of adding to a base.
constexpr SwmListItem kShading[] = {{8140, 0}, {8145, 1}, {8144, 2}};
// ContrastTextId computes 8150 + value without looking here, so ids and values must stay in step.
constexpr SwmListItem kContrast[] = {{8150, 0}, {8151, 1}, {8152, 2}, {8153, 3}, {8154, 4},
                                     {8155, 5}, {8156, 6}, {8157, 7}, {8158, 8}};
// Black must stay first: without colour, ColourList returns just the first entry.
constexpr SwmColourItem kColours[] = {{1870, SWM_COLOR_BLACK}, {1875, SWM_COLOR_CYAN}, {1877, SWM_COLOR_MAGENTA}};

// Main private section fields, by their offset from the section's start.
constexpr size_t kColorMode = 408;
constexpr size_t kColorCorrection = 412;
constexpr size_t kMonitorSimulation = 420;
constexpr size_t kGlossFlags = 428;
// The highest offset used. Its end, 678 + 2 = 680 bytes, is the length both section functions
// require, which covers the lower offsets as well.
constexpr size_t kColorTableId = 678;

// Copies byte by byte, so the offset needs no alignment. There is no bounds check; callers test
// the section's length first.
template <class T>
T Read(const BYTE* p, size_t at) {
  T v{};
  std::memcpy(&v, p + at, sizeof v);
  return v;
}
template <class T>
void Write(BYTE* p, size_t at, T v) {
  std::memcpy(p + at, &v, sizeof v);
}

// A null setup reads as 0, so every flag tested through this function then counts as clear.
DWORD SetupWord(const PRINTER_SETUP_BLOCK* setup, size_t at) {
  return setup != nullptr ? Read<DWORD>(reinterpret_cast<const BYTE*>(setup), at) : 0;
}

// Stops at the terminator or at the capacity, so a full field without a terminator is not overrun.
// An empty text is blank; of the characters only the space counts, not a tab.
bool Blank(const WCHAR* text, size_t capacity) {
  for (size_t i = 0; i < capacity && text[i] != 0; ++i) {
    if (text[i] != u' ') return false;
  }
  return true;
}

// Folds A to Z only and ignores the locale; other bytes come back unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const SwmListItem> LineItemList() { return kLineItems; }
std::span<const SwmListItem> StyleList() { return kStyles; }
std::span<const SwmListItem> SizeList() { return kSizes; }
std::span<const SwmListItem> AngleList() { return kAngles; }
std::span<const SwmListItem> FooterPositionList() { return kFooter; }
std::span<const SwmListItem> PatternList() { return kPatterns; }
std::span<const SwmListItem> ShadingList() { return kShading; }
std::span<const SwmListItem> ContrastList() { return kContrast; }
std::span<const SwmColourItem> ColourList(bool colourAvailable) {
  return std::span<const SwmColourItem>(kColours, colourAvailable ? std::size(kColours) : 1);
}

// The result is a position in the list, not a text id or value.
int FindItemByValue(std::span<const SwmListItem> items, DWORD value) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].value == value) return static_cast<int>(i);
  }
  return -1;
}

// Item data is cut to its low 16 bits before the comparison, so 0x10002 matches 2. A result of 0
// can mean the first entry, no match or an empty list.
int SelectIndexByItemData(std::span<const DWORD> itemData, WORD value) {
  for (size_t i = 0; i < itemData.size(); ++i) {
    if (static_cast<WORD>(itemData[i]) == value) return static_cast<int>(i);
  }
  return 0;
}

// A code page that is not in the table gives 1, DEFAULT_CHARSET; for example 932 gives 128, while
// 437 gives 1.
BYTE CharsetFromCodePage(UINT codePage) {
  static constexpr struct {
    UINT cp;
    BYTE set;
  } kSets[] = {{1, 255},    {42, 2},     {866, 204},  {874, 222},  {932, 128},  {936, 134},
               {949, 129},  {950, 136},  {1250, 238}, {1252, 0},   {1253, 161}, {1254, 162},
               {1255, 177}, {1256, 178}, {1257, 186}, {1361, 130}};
  for (const auto& s : kSets) {
    if (s.cp == codePage) return s.set;
  }
  return 1;
}

WORD ShadingTextId(DWORD shading) {
  const int i = FindItemByValue(kShading, shading);
  return i < 0 ? 0 : kShading[i].textId;
}

WORD ContrastTextId(DWORD contrast) { return contrast <= 8 ? static_cast<WORD>(8150 + contrast) : 0; }

bool BlackAndWhiteLocked(const PRINTER_SETUP_BLOCK* setup) {
  return setup != nullptr && (setup->lockFlags & (1u << 7)) != 0;
}

bool OverprintForced(const PRINTER_SETUP_BLOCK* setup) { return (SetupWord(setup, 48) & 1u) != 0; }

DWORD SwatchFamily(DWORD colorNameId, const PRINTER_SETUP_BLOCK* setup) {
  return BlackAndWhiteLocked(setup) ? SWM_COLOR_NAME_BLACK : colorNameId;
}

COLORREF CalibrationSwatchColour(DWORD family, DWORD shading) {
  // The colour rows are stored as light, dark, normal, so shading 2 takes column 1 and shading 1
  // takes column 2. COLORREF keeps red in the low byte: cyan with shading 1 gives 0x00FFFF95, red
  // 0x95 with full green and blue.
  const int column = shading == 0 ? 0 : shading == 2 ? 1 : 2;
  static constexpr COLORREF kCyan[] = {0x00FFFFD5, 0x00FFFF00, 0x00FFFF95};
  static constexpr COLORREF kMagenta[] = {0x00FFD5FF, 0x00FF00FF, 0x00FF95FF};
  static constexpr COLORREF kBlack[] = {0x00E2E2E2, 0x002C2C2C, 0x00909090};
  if (family == SWM_COLOR_NAME_CYAN) return kCyan[column];
  if (family == SWM_COLOR_NAME_MAGENTA) return kMagenta[column];
  return kBlack[column];
}

WORD ContrastBitmapId(DWORD family, DWORD level) {
  // The level is replaced before the family is looked at, so an out-of-range level also goes
  // through the cyan exchange below: level 9 becomes 4, giving 2625 for cyan, 2633 for magenta and
  // 2615 for the rest.
  if (level > 8) level = 4;
  if (family == SWM_COLOR_NAME_MAGENTA) return static_cast<WORD>(2629 + level);
  if (family == SWM_COLOR_NAME_CYAN) {
    // The cyan pictures of levels 4 and 5 are stored the other way round.
    if (level == 4) return 2625;
    if (level == 5) return 2624;
    return static_cast<WORD>(2620 + level);
  }
  return static_cast<WORD>(2611 + level);
}

WORD PatternBitmapId(DWORD family, DWORD pattern) {
  if (pattern > SWM_PATTERN_LAST) pattern = 0;
  // Ids advance by two per pattern, so cyan with pattern 3 is 2575 + 6 = 2581. A family other than
  // cyan or magenta takes the black base.
  const WORD base = family == SWM_COLOR_NAME_CYAN ? 2575 : family == SWM_COLOR_NAME_MAGENTA ? 2591 : 2508;
  return static_cast<WORD>(base + 2 * pattern);
}

WORD ColourBitmapId(DWORD itemData) { return itemData <= 2 ? static_cast<WORD>(2504 + itemData) : 2504; }

// The order of the tests decides. A printer without colour is unavailable even when locked, and
// the lock outranks the section's own mode, so a locked colour printer is always reported as one
// to be forced.
SwmColour DecideColour(const SwmColourFacts& facts, const PRINTER_SETUP_BLOCK* setup, const BYTE* pMain,
                       size_t cbMain) {
  if (!facts.colorPrinter) return SwmColour::kUnavailable;
  if (BlackAndWhiteLocked(setup)) return SwmColour::kForceBlackAndWhite;
  if (facts.monochromeOnly && (SetupWord(setup, 8) & (1u << 10)) != 0) return SwmColour::kUnavailable;
  // A null or short section skips the mode tests, and the answer is then kAvailable.
  if (pMain != nullptr && cbMain >= kColorTableId + 2) {
    // The mode is the low three bits. Mode 2 is the one ForceBlackAndWhite writes, so a section it
    // has changed reads as unavailable once no lock applies; mode 3 rules colour out only together
    // with bit 6 of the gloss word.
    const WORD mode = Read<WORD>(pMain, kColorMode) & 7;
    if (mode == 2) return SwmColour::kUnavailable;
    if (mode == 3 && (Read<WORD>(pMain, kGlossFlags) & (1u << 6)) != 0) return SwmColour::kUnavailable;
  }
  return SwmColour::kAvailable;
}

void ForceBlackAndWhite(BYTE* pMain, size_t cbMain, LONG colorUIType) {
  if (pMain == nullptr || cbMain < kColorTableId + 2) return;
  // Only the low three bits are replaced: 0x0B becomes 0x0A.
  Write<WORD>(pMain, kColorMode, static_cast<WORD>((Read<WORD>(pMain, kColorMode) & ~7u) | 2u));
  DWORD correction = Read<DWORD>(pMain, kColorCorrection);
  // Bit 3 gates this whole step; when it is clear, the correction, monitor simulation and colour
  // table stay as they are. When set, bits 1 to 3 are cleared and bit 0 is set, so 0x0E becomes
  // 0x01.
  if ((correction & (1u << 3)) != 0) {
    correction = (correction | 1u) & ~((1u << 3) | (1u << 1) | (1u << 2));
    Write<DWORD>(pMain, kColorCorrection, correction);
    Write<DWORD>(pMain, kMonitorSimulation, Read<DWORD>(pMain, kMonitorSimulation) & ~1u);
    const WORD table = Read<WORD>(pMain, kColorTableId);
    if (colorUIType >= 4 && colorUIType <= 6 && (table == 21 || table == 100)) Write<WORD>(pMain, kColorTableId, 0);
  }
  WORD gloss = Read<WORD>(pMain, kGlossFlags);
  gloss = static_cast<WORD>(gloss & ~((1u << 3) | (1u << 11)));
  // UI type 5 keeps bits 4 and 12; the other types lose them along with bits 3 and 11.
  if (colorUIType != 5) gloss = static_cast<WORD>(gloss & ~((1u << 4) | (1u << 12)));
  Write<WORD>(pMain, kGlossFlags, gloss);
}

// The checks run in a fixed order and the first failure is reported: name, then items, then texts.
SwmValidation ValidateDefinition(const SECURITY_WMARK_RECORD& r) {
  if (Blank(r.szName, std::size(r.szName))) return {8029, 0};
  const DWORD items[] = {r.dwLine1Item, r.dwLine2Item, r.dwLine3Item};
  int focus = 0;
  for (int i = 0; i < 3 && focus == 0; ++i) {
    if (items[i] == SWM_TEXT_USER_DEFINED) focus = i + 1;
  }
  if (items[0] == 0 && items[1] == 0 && items[2] == 0) return {8033, focus};
  // One line with text is enough, whichever item that line has. The focus found above goes along
  // with the message.
  if (Blank(r.szLine1Text, 40) && Blank(r.szLine2Text, 40) && Blank(r.szLine3Text, 40)) return {8030, focus};
  return {};
}

std::vector<std::string> BuildFaceList(const std::vector<SwmFace>& reported) {
  constexpr DWORD kTrueType = 4;
  std::vector<std::string> faces;
  for (const SwmFace& f : reported) {
    // The type is tested as a bit, so a face reported with other flags beside TrueType is still
    // taken. Faces without a name are dropped.
    if ((f.fontType & kTrueType) == 0 || f.name.empty()) continue;
    const bool seen = std::any_of(faces.begin(), faces.end(),
                                  [&](const std::string& s) { return SameIgnoringCase(s, f.name.c_str()); });
    if (!seen) faces.push_back(f.name);
  }
  // Sorting comes after the removal of duplicates, so the spelling kept is the one reported first,
  // not the one that sorts first. Byte order puts "Z" before "a".
  std::sort(faces.begin(), faces.end(),
            [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
  return faces;
}

// The text id is optional: pass null to skip it. When given, it is written on both paths, so the
// caller need not preset it. The face is a string literal and must not be freed.
const char* DefaultFaceOf(BYTE uiType, WORD* localizedTextId) {
  static constexpr struct {
    BYTE type;
    const char* face;
    WORD text;
  } kDefaults[] = {{17, "MS PGothic", 1885}, {18, "Gulim", 1888}, {192, "SimSun", 1886}, {193, "MingLiU", 1887}};
  for (const auto& d : kDefaults) {
    if (d.type == uiType) {
      if (localizedTextId != nullptr) *localizedTextId = d.text;
      return d.face;
    }
  }
  if (localizedTextId != nullptr) *localizedTextId = 0;
  return nullptr;
}

int SelectFaceIndex(const std::vector<std::string>& faces, const char* stored, BYTE uiType,
                    const std::string& localizedDefault) {
  if (stored == nullptr) return 0;
  for (size_t i = 0; i < faces.size(); ++i) {
    if (SameIgnoringCase(faces[i], stored)) return static_cast<int>(i);
  }
  const char* face = DefaultFaceOf(uiType, nullptr);
  // This comparison is exact, unlike the search above: for type 17 a stored "MS PGothic" may fall
  // back to the localized name, "ms pgothic" may not. It covers systems that list the face under
  // its localized name only.
  if (face != nullptr && std::strcmp(face, stored) == 0 && !localizedDefault.empty()) {
    for (size_t i = 0; i < faces.size(); ++i) {
      if (faces[i] == localizedDefault) return static_cast<int>(i);
    }
  }
  // Index 0 is also returned for an empty list, so check the list before using the result.
  return 0;
}

// The operations form a sequence in which an id may occur more than once, so keep their order and
// do not merge them by id. An empty result means no corrections.
std::vector<SwmLayoutOp> PropertiesLayout(BYTE uiType, WORD language, bool vista) {
  using V = std::vector<SwmLayoutOp>;
  switch (uiType) {
    case 2:
      return V{{'T', 2535, 20}};
    case 7:
      return vista ? V{{'W', 2537, 10}, {'T', 2542, 5}} : V{};
    case 8:
      return V{{'W', 2558, 30}, {'T', 2556, 30}, {'T', 2555, 30}, {'W', 2559, 20},
               {'T', 2557, 20}, {'T', 2539, 20}, {'W', 2538, 10}, {'T', 2544, 10}};
    case 10:
      return vista ? V{{'T', 2557, 30}, {'T', 2539, 30}, {'T', 2542, 18}, {'W', 2537, 30},
                       {'W', 2538, 5},  {'W', 2559, 10}, {'T', 2544, 10}}
                   : V{{'W', 2537, 15}, {'T', 2542, 5}};
    case 12:
      // The language matters for this type only. Both variants start with the same widening of
      // 2538; the one without vista names 2538 again, for 20 pixels in total.
      if (language == 1036) {
        V ops{{'W', 2538, 10}};
        const V more = vista ? V{{'T', 2535, 30}, {'T', 2544, 12}, {'T', 2542, 5}, {'W', 2537, 5}, {'W', 2534, 25}}
                             : V{{'W', 2534, 10}, {'T', 2535, 20}, {'W', 2534, 10}, {'W', 2538, 10}, {'T', 2544, 10}};
        ops.insert(ops.end(), more.begin(), more.end());
        return ops;
      }
      return V{{'W', 2534, 30}, {'T', 2535, 40}, {'T', 2544, 5}};
    case 16: {
      V ops = vista ? V{{'W', 2569, 30}, {'T', 2562, 10}, {'T', 2568, 10}, {'W', 2560, 5}} : V{};
      ops.push_back({'W', 2537, 22});
      ops.push_back({'T', 2542, 12});
      return ops;
    }
    case 19: {
      V ops{{'W', 2537, 22}, {'T', 2542, 8}};
      if (vista) {
        const V more{{'T', 2556, 20}, {'T', 2555, 20}, {'W', 2558, 20}, {'T', 2542, 10},
                     {'W', 2537, 10}, {'W', 2538, 15}, {'T', 2544, 7}};
        ops.insert(ops.end(), more.begin(), more.end());
      }
      return ops;
    }
    case 20:
      return V{{'W', 2537, 12}, {'T', 2542, 10}};
    case 22: {
      // With vista the extra entries add to the first ones: 2537 is widened by 25 and by another
      // 12.
      V ops{{'T', 2535, 30}, {'W', 2534, 20}, {'W', 2569, 50}, {'W', 2537, 25}, {'T', 2542, 10}};
      if (vista) {
        const V more{{'T', 2544, 10}, {'W', 2538, 10}, {'W', 2537, 12}, {'T', 2542, 12}};
        ops.insert(ops.end(), more.begin(), more.end());
      }
      return ops;
    }
    case 25:
      return V{{'T', 2535, 40}, {'W', 2534, 40}, {'T', 2555, 18}, {'T', 2556, 18}, {'W', 2561, 20}, {'W', 2544, 5},
               {'T', 2542, 5},  {'S', 2544, -15}, {'W', 2544, 10}, {'W', 2537, 18}, {'W', 2569, 10}};
    case 30:
    case 31:
      return V{{'W', 2537, 25}, {'T', 2542, 25}};
    default:
      return V{};
  }
}

int LineListDropWidth(BYTE uiType) {
  if (uiType == 12) return 170;
  if (uiType == 21 || uiType == 2) return 180;
  return 0;
}

bool RightToLeftUiType(BYTE uiType) { return uiType == 1 || uiType == 13 || uiType == 41; }

}  // namespace qv::swm
