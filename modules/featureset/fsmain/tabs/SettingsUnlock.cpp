#include "SettingsUnlock.h"

#include "platform/basics.h"
#include "platform/gdi_text.h"
#include "printerdata/UiCodePage.h"
#include "ui/DialogUtil.h"

namespace fsmain {

LockButtonFont SelectLockButtonFont(CApiPrinterData* pd) {
  const WORD language = pd != nullptr ? pd->GetUserLanguage() : 0x0409;
  const bool vista = DialogUtil::IsVistaOrLater();
  auto plain = [&]() -> LockButtonFont {
    if (vista) return {DEFAULT_CHARSET, 8, u"Segoe UI"};
    return {DEFAULT_CHARSET, 8, pd != nullptr && pd->GetPlatform() == 1 ? u"MS Sans Serif" : u"Microsoft Sans Serif"};
  };
  switch (language & 0xFF) {
    case 9: return plain();
    case 17: return {SHIFTJIS_CHARSET, 9, u"Ms UI Gothic"};
    case 18: return {HANGUL_CHARSET, 9, u"Gulim"};
    case 192: return {GB2312_CHARSET, 9, u"Simsun"};
    case 193: return {CHINESEBIG5_CHARSET, 9, u"PMingliu"};
    default:
      if (vista && UiLanguageIsWestern(language)) return {DEFAULT_CHARSET, 8, u"Segoe UI"};
      return plain();
  }
}

HFONT CreateLockButtonFont(HWND page, const LockButtonFont& font) {
  HDC dc = GetDC(page);
  const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc != nullptr) ReleaseDC(page, dc);
  return CreateFontW(-MulDiv(font.points, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, font.charset, OUT_TT_PRECIS,
                     CLIP_EMBEDDED, PROOF_QUALITY, 0, font.face);
}

}  // namespace fsmain
