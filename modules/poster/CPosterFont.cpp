/*
 * Creates the label font on first use and lends it to one device context at a time, remembering
 * the font it displaced.
 */
#include "CPosterFont.h"

#include <cmath>
#include <cstring>

#include "platform/basics.h"

CPosterFont::CPosterFont(int resolution, double sizeFactor) : resolution_(resolution), sizeFactor_(sizeFactor) {}

CPosterFont::~CPosterFont() {
  // GDI does not delete a font that is still selected, so Deselect has to come first.
  if (font_ != nullptr) DeleteObject(font_);
}

void CPosterFont::GetLogFont(LOGFONTA* pLogFont) const {
  std::memset(pLogFont, 0, sizeof *pLogFont);
  const int points = static_cast<int>(std::trunc(11.0 * sizeFactor_));
  // Negative means character height without internal leading: 11 points at 600 dots per inch gives
  // -92.
  pLogFont->lfHeight = -MulDiv(points, resolution_, 72);
  pLogFont->lfWeight = 400;
  pLogFont->lfOutPrecision = OUT_TT_ONLY_PRECIS;
  pLogFont->lfCharSet = DEFAULT_CHARSET;
  std::strncpy(pLogFont->lfFaceName, "Arial", sizeof pLogFont->lfFaceName - 1);
}

bool CPosterFont::Select(HDC hdc) {
  if (hdc == nullptr) return false;
  // Selecting twice without this would save our own font as the previous one.
  Deselect();
  if (font_ == nullptr) {
    LOGFONTA lf{};
    GetLogFont(&lf);
    // On the NT platforms the default character set stands; nothing to settle afterwards.
    font_ = CreateFontIndirectA(&lf);
  }
  if (font_ == nullptr) return false;
  dc_ = hdc;
  previous_ = SelectObject(hdc, font_);
  return true;
}

void CPosterFont::Deselect() {
  if (dc_ != nullptr) SelectObject(dc_, previous_);
  dc_ = nullptr;
  previous_ = nullptr;
}
