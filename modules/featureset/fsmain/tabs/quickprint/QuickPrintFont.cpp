/*
 * Maps a user-interface language to a small font description and turns that into a GDI font sized
 * for the screen's resolution. East Asian languages replace the whole description, while the other
 * listed languages change only the character set.
 */
#include "QuickPrintFont.h"

#include "platform/basics.h"
#include "platform/gdi_text.h"

namespace qv::quickprint {

FontChoice ChooseQuickFont(DWORD language, bool modernWestern) {
  FontChoice c;
  if (modernWestern) c.narrowFace = c.wideFace = u"Segoe UI";
  switch (language) {
    case 1: case 41: c.charset = 178; break;
    case 8: c.charset = 161; break;
    case 13: c.charset = 177; break;
    case 25: c.charset = 204; break;
    case 30: c.charset = 222; break;
    case 17: c = {9, 128, u"Ms UI Gothic", u"Ms UI Gothic"}; break;
    case 18: c = {9, 129, u"Gulim", u"Gulim"}; break;
    case 192: c = {9, 134, u"Simsun", u"Simsun"}; break;
    case 193: c = {9, 136, u"PMingliu", u"PMingliu"}; break;
    default: break;
  }
  return c;
}

HFONT CreateChosenFont(const FontChoice& choice) {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  // The negative height asks for character height without internal leading: 8 points at 96 dpi
  // gives -11.
  return CreateFontW(-MulDiv(choice.points, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, choice.charset, OUT_TT_PRECIS,
                     CLIP_EMBEDDED, PROOF_QUALITY, 0, choice.narrowFace);
}

}  // namespace qv::quickprint
