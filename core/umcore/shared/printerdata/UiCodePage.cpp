#include "printerdata/UiCodePage.h"

#include "platform/text.h"
#include "printer_setup.h"

UINT UiLanguageCodePage(DWORD uiLanguage) {
  switch (uiLanguage & 0xFFu) {
    case 1: case 41: return 1256;
    case 2: case 25: return 1251;
    case 5: case 14: case 21: case 24: return 1250;
    case 6: case 7: case 9: case 10: case 11: case 12: case 16: case 19: case 20: case 22: case 29: return 1252;
    case 8: return 1253;
    case 13: return 1255;
    case 17: return 932;
    case 18: return 949;
    case 30: return 874;
    case 31: return 1254;
    case 39: return 1257;
    case 192: return 936;
    case 193: return 950;
    default: return 0;
  }
}

bool UiLanguageKeepsOwnScript(DWORD uiLanguage) {
  switch (uiLanguage & 0xFFu) {
    case 13: case 17: case 18: case 192: case 193: return true;
    default: return false;
  }
}

DWORD UiLanguageFromSetup(DWORD userLanguage, PRINTER_SETUP_BLOCK* setup) {
  if (setup == nullptr) return userLanguage;
  if (UiLanguageKeepsOwnScript(userLanguage)) {
    setup->uiLanguageFixed = 0;
    return userLanguage;
  }
  return setup->uiLanguageFixed != 0 ? setup->uiLanguage : userLanguage;
}

UINT UiLanguageCodePageOrAnsi(DWORD uiLanguage) {
  const UINT codePage = UiLanguageCodePage(uiLanguage);
  return codePage != 0 ? codePage : GetACP();
}

bool UiLanguageIsRightToLeft(DWORD uiLanguage) {
  switch (uiLanguage & 0xFFu) {
    case 1: case 13: case 41: return true;
    default: return false;
  }
}

bool UiLanguageIsWestern(DWORD uiLanguage) {
  switch (uiLanguage & 0xFFu) {
    case 7: case 9: case 10: case 16: case 19: return true;
    case 12: return (uiLanguage & 0xFFFFu) != 0x0C0C;  // French of Canada has its own
    case 22: return (uiLanguage & 0xFFFFu) != 0x0816;  // so has Portuguese of Portugal
    default: return false;
  }
}
