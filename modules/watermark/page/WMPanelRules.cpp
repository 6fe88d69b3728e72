/*
 * Turns a language id, a Windows version or the state of the watermark list into plain values,
 * keeping no state between calls. The template choice and the font test first reduce the language
 * id through one helper that splits Chinese by script, while the button letters use the raw low
 * byte. Name lookup yields a list position, which the clash rule then weighs against the first
 * four entries. The poster rule is the one function that writes to its arguments.
 */
#include "WMPanelRules.h"

#include "printerdata/UiCodePage.h"

namespace qv::wmpanel {

namespace {

constexpr DWORD kPosterBit = 0x10000000;  // the main flags' poster switch

// The primary language as the tables name it: Chinese (4) by its script, 192 Simplified
// (China, Singapore) and 193 Traditional.
DWORD Primary(DWORD language) {
  // The sublanguage sits in bits 10 to 15: 0x0804 gives 4 and 2, so 192, while 0x0404 gives 4 and
  // 1, so 193. A Chinese id without a sublanguage also ends as 193.
  const DWORD primary = language & 0xFF;
  if (primary != 4) return primary;
  const DWORD sub = (language >> 10) & 0x3F;
  return sub == 2 || sub == 4 ? 192 : 193;
}

WCHAR FoldLetter(WCHAR c) { return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - u'a' + u'A') : c; }

}  // namespace

PAGE_TEMPLATE ChoosePageTemplate(DWORD uiLanguage, DWORD user, DWORD windowsMajor) {
  const WORD older = windowsMajor >= 5 ? 237 : 4503;
  const WORD english = windowsMajor >= 6 ? 11099 : older;
  switch (Primary(uiLanguage)) {
    case 1: case 41: return {229, 1256};
    case 13: return {229, 1255};
    case 17: return {236, 932};
    case 18: return {240, 949};
    case 192: return {238, 936};
    case 193: return {239, 950};
    case 9: return {english, 1252};
    case 8: return {older, 1253};
    case 25: return {older, 1251};
    case 30: return {older, 874};
    case 2: return {english, 1251};
    case 5: case 14: case 21: case 24: return {english, 1250};
    case 31: return {english, 1254};
    case 39: return {english, 1257};
    // Only languages without a case of their own look at `user`; they get 11099 when Windows is at
    // least 6 and that language is western.
    default: return {windowsMajor >= 6 && UiLanguageIsWestern(user) ? english : older, 1252};
  }
}

bool UsesNinePointFont(DWORD uiLanguage) {
  const DWORD primary = Primary(uiLanguage);
  return primary == 17 || primary == 18 || primary == 192 || primary == 193;
}

BUTTON_LETTERS ButtonLetters(DWORD uiLanguage) {
  static constexpr struct {
    BYTE language;
    BUTTON_LETTERS letters;
  } kLetters[] = {{2, {'K', 'R', 'U'}},  {5, {'P', 'D', 'U'}},  {6, {'T', 'S', 'R'}},  {7, {'H', 'L', 'B'}},
                  {8, {'P', 'H', 'E'}},  {10, {'G', 'L', 'E'}}, {11, {'L', 'I', 'M'}}, {12, {'J', 'S', 'M'}},
                  {14, {'H', 'T', 'S'}}, {16, {'G', 'E', 'M'}}, {19, {'T', 'V', 'B'}}, {20, {'L', 'S', 'R'}},
                  {21, {'D', 'U', 'E'}}, {22, {'A', 'L', 'E'}}, {24, {'D', 'T', 'E'}}, {25, {'L', 'E', 'B'}},
                  {29, {'L', 'T', 'R'}}, {31, {'E', 'S', 'D'}}, {39, {'P', 'T', 'S'}}};
  const DWORD primary = uiLanguage & 0xFF;
  // Must come before the table: 1046 is 0x0416, whose low byte 22 would otherwise find the row
  // with A, L, E.
  if ((uiLanguage & 0xFFFF) == 1046) return {'A', 'X', 'E'};
  for (const auto& l : kLetters) {
    if (l.language == primary) return l.letters;
  }
  return {'A', 'D', 'E'};
}

bool SameName(const WCHAR* a, const WCHAR* b) {
  if (a == nullptr || b == nullptr) return a == b;
  // The bound keeps an unterminated field from being read past its end; 40 matching characters
  // count as equal.
  for (size_t i = 0; i < 40; ++i) {
    if (FoldLetter(a[i]) != FoldLetter(b[i])) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

int FindName(const std::vector<WATERMARK_RECORD*>& entries, const WCHAR* name) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] != nullptr && SameName(entries[i]->szName, name)) return static_cast<int>(i);
  }
  return -1;
}

NameClash ClassifyName(int found, bool readOnly, bool ownEntry) {
  if (found < 0) return NameClash::Free;
  // Ownership does not matter below position 4. Position 7 on read-only data is Default for a
  // foreign entry and Custom for the user's own.
  if (found < static_cast<int>(kDefaultEntries) || (readOnly && !ownEntry)) return NameClash::Default;
  return NameClash::Custom;
}

BUTTON_STATES DecideButtons(bool enabled, size_t count, bool chosen, bool builtIn, bool readOnly, bool ownEntry) {
  const bool mayChange = chosen && enabled && (!readOnly || ownEntry);
  return {enabled && count < kMaxEntries, mayChange && !builtIn, mayChange};
}

bool MakePosterOneTile(POSTER_SETTINGS* pPoster, MAIN_PRIVATE_DATA* pMain) {
  bool changed = false;
  if (pPoster != nullptr && (pPoster->dwTileLayout != POSTER_LAYOUT_OFF || pPoster->dwTileCount != 1)) {
    pPoster->dwTileLayout = POSTER_LAYOUT_OFF;
    pPoster->dwTileCount = 1;
    changed = true;
  }
  // Tested apart from the section, so a null `pPoster` still lets the bit be cleared and reported.
  if (pMain != nullptr && (pMain->flags & kPosterBit) != 0) {
    pMain->flags &= ~kPosterBit;
    changed = true;
  }
  return changed;
}

}  // namespace qv::wmpanel
