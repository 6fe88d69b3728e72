/*
 * Settles on one language number per call, trying the override first and the mapped user language
 * second, and keeps no state between calls.
 */
#include "constraint/UiLanguage.h"

#include "printer_setup.h"
#include "resources/CResourceManager.h"

namespace qv::constraint {

WORD EffectiveUiLanguage(CApiPrinterData* pd) {
  if (pd == nullptr) return 9;
  const PRINTER_SETUP_BLOCK* s = pd->GetPrinterSetup();
  if (s && s->uiLanguageFixed == 1) return static_cast<WORD>(s->uiLanguage & 0xFFFFu);
  DWORD language = pd->GetUserLanguage();
  CResourceManager::MapChineseLanguage(&language);
  if (language == 192 || language == 193) return static_cast<WORD>(language);
  // A user language of 0x0409 becomes 9, the same number that null printer data gets.
  return static_cast<WORD>(language & 0xFFu);
}

}  // namespace qv::constraint
