#include "HandOverKeys.h"

std::u16string HandOverPrinterName(CApiPrinterData* pd, HandOverKind kind) {
  const WCHAR* full = pd != nullptr ? pd->GetFullPrinterName() : nullptr;
  std::u16string name = full != nullptr ? full : u"";
  // The job start's login taker drops the two characters of a server mark.
  if (kind == HandOverKind::kLogin && name.size() >= 2 && name[0] == u'\\') name.erase(0, 2);
  return name;
}
