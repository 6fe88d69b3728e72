/*
 * Keeps one memory DC and remembers which font is in it, so that the DC's own font can go back
 * before a caller's font or the DC itself is deleted.
 */
#include "fonts/FontDC.h"

CFontDC::CFontDC(DWORD platform) : dc_(CreateCompatibleDC(nullptr)), platform_(platform) {}

CFontDC::~CFontDC() {
  if (dc_ && original_) SelectObject(dc_, original_);
  if (dc_) DeleteDC(dc_);
}

HDC CFontDC::SelectFont(HFONT font, bool release) {
  if (release) {
    if (font && font == current_) {
      if (displaced_) SelectObject(dc_, displaced_);
      current_ = nullptr;
      displaced_ = nullptr;
    }
    return nullptr;
  }
  if (!dc_ || !font) return nullptr;
  if (font == current_) return dc_;
  HGDIOBJ old = SelectObject(dc_, font);
  if (!old || old == HGDI_ERROR) {
    displaced_ = nullptr;
    return nullptr;
  }
  // Recorded once: the first font displaced is the DC's own, which the destructor and
  // ReleaseFontSelection select back.
  if (!original_) original_ = old;
  // A font displaced by another of ours is not kept: only the DC's own font goes back.
  displaced_ = current_ ? displaced_ : old;
  current_ = font;
  return dc_;
}

void CFontDC::ReleaseFontSelection() {
  if (dc_ && original_) SelectObject(dc_, original_);
  original_ = nullptr;
  current_ = nullptr;
  displaced_ = nullptr;
}
