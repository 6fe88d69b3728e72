/*
 * Looks up, by the low byte of the user-interface language, the page's template and code page, its
 * button letters and its layout corrections. The functions keep no state and can be called in any
 * order. Where variants of one language differ, the whole language id is compared as well, and
 * only ChoosePageTemplate also weighs the user's language and the Windows version.
 */
#include "SwmPageRules.h"

namespace qv::swm {

PAGE_TEMPLATE ChoosePageTemplate(WORD uiLanguage, WORD userLanguage, DWORD windowsMajor) {
  const bool vista = windowsMajor >= 6;
  const WORD classic = 2501;  // Windows 2000 and later; no template of its own for older systems
  switch (uiLanguage & 0xFF) {
    case 1: case 41: return {2700, 1256};
    case 13: return {2700, 1255};
    case 17: return {2607, 932};
    case 18: return {2696, 949};
    case 2: case 25: return {classic, 1251};
    case 5: case 14: case 21: case 24: return {classic, 1250};
    case 8: return {classic, 1253};
    case 30: return {classic, 874};
    case 31: return {classic, 1254};
    case 39: return {classic, 1257};
    case 9: return {vista ? WORD{2703} : classic, 1252};
    default: break;
  }
  // Only languages without a case above get here. On major version 6, a user language of 0x0407
  // gives template 2703, while 0x0C0C and 0x0816 are held back to 2501; below 6 it is 2501 for
  // all.
  const WORD primary = userLanguage & 0xFF;
  const bool newer = primary == 7 || primary == 9 || primary == 10 || primary == 16 || primary == 19 ||
                     (primary == 12 && userLanguage != 0x0C0C) || (primary == 22 && userLanguage != 0x0816);
  return {vista && newer ? WORD{2703} : classic, 1252};
}

BUTTON_LETTERS ButtonLetters(WORD uiLanguage) {
  switch (uiLanguage & 0xFF) {
    case 2: return {'K', 'R', 'U'};
    case 5: return {'P', 'D', 'U'};
    case 6: return {'T', 'S', 'R'};
    case 7: return {'H', 'L', 'B'};
    case 8: return {'P', 'D', 'E'};
    case 10: return {'G', 'L', 'E'};
    case 11: return {'L', 'I', 'M'};
    case 12: return {'J', 'S', 'M'};
    case 14: return {'H', 'T', 'S'};
    case 16: return {'G', 'E', 'M'};
    case 19: return {'T', 'V', 'B'};
    case 20: return {'L', 'S', 'R'};
    case 21: return {'D', 'U', 'E'};
    case 22: return {'A', uiLanguage == 0x0416 ? 'X' : 'L', 'E'};
    case 24: return {'D', 'T', 'E'};
    case 25: return {'L', 'E', 'G'};
    case 29: return {'L', 'T', 'R'};
    case 31: return {'E', 'S', 'D'};
    case 39: return {'P', 'T', 'S'};
    default: return {'A', 'D', 'E'};
  }
}

std::vector<LAYOUT_FIX> PageLayoutFixes(WORD uiLanguage) {
  constexpr int kLabel = 2550, kLine = 2642, kEdit = 2525, kThirdMode = 2551;
  // The label of the page choice and its separator line share the width between them.
  const auto share = [](int label, int line, int lineMove) {
    // With share(15, -20, 20) the label grows by 15 to the right, and the line shrinks by 20 and
    // moves right by 20, so its right end stays put.
    return std::vector<LAYOUT_FIX>{{true, kLabel, label, 0}, {true, kLine, line, 0}, {false, kLine, lineMove, 0}};
  };
  const auto join = [](std::vector<LAYOUT_FIX> a, const std::vector<LAYOUT_FIX>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  switch (uiLanguage & 0xFF) {
    case 2: return join({{true, kEdit, 5, 0}, {false, kEdit, -2, 0}}, share(30, -20, 25));
    case 5: return share(15, 5, -5);
    case 6: return join(share(-30, 30, -30), {{true, kThirdMode, 0, 3}});
    case 8:
      // Control 2551 gets 10 pixels taller here, so the four controls 2552, 2529, 2530 and 2553
      // move down by the same 10.
      return join(share(10, -2, 8), {{true, kEdit, 4, 0}, {false, kEdit, -2, 0}, {true, kThirdMode, -30, 10},
                                     {false, 2552, 0, 10}, {false, 2529, 0, 10}, {false, 2530, 0, 10},
                                     {false, 2553, 0, 10}});
    case 10: return share(25, -30, 30);
    // The extra height for 2553 goes to the bare id 12 alone; 0x040C gets just the shared width.
    case 12: return uiLanguage == 12 ? join(share(15, -20, 20), {{true, 2553, 0, 20}}) : share(15, -20, 20);
    case 14: return share(15, -20, 20);
    case 16: return share(10, -15, 15);
    case 18: return share(-25, 10, -10);
    case 20: return share(-35, 30, -30);
    case 21: return {{true, kLine, 10, 0}, {false, kLine, -10, 0}};
    case 22:
      return join({{true, kThirdMode, 0, 3}}, uiLanguage == 0x0416 ? share(20, -20, 22) : share(25, -23, 25));
    case 24: return share(10, -10, 13);
    case 25: return share(10, -5, 5);
    case 29: return share(-40, 40, -40);
    case 30: return share(-10, 10, -10);
    case 31: return share(-10, 10, -10);
    case 39: return share(30, -25, 28);
    default: return {};
  }
}

}  // namespace qv::swm
