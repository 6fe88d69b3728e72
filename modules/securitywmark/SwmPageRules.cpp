#include "SwmPageRules.h"

namespace qv::swm {

PAGE_TEMPLATE ChoosePageTemplate(WORD uiLanguage, WORD userLanguage, DWORD windowsMajor) {
  const bool vista = windowsMajor >= 6;
  const WORD classic = windowsMajor >= 5 ? 2501 : 2500;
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

}  // namespace qv::swm
