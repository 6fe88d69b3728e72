// The font of the Quick Print page's own controls (the icon bar and the profile list), by the
// user-interface language: its size in points, character set and face.
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"

namespace qv::quickprint {

struct FontChoice {
  int points = 8;
  BYTE charset = 1;  // DEFAULT_CHARSET
  const char16_t* narrowFace = u"Sans Serif";
  const char16_t* wideFace = u"Microsoft Sans Serif";
};

// `language` is the primary language id (192 and 193 for the two Chinese); `modernWestern` is
// true on Windows Vista and later with one of the western languages of the page templates.
FontChoice ChooseQuickFont(DWORD language, bool modernWestern);

// The font of `choice` with its narrow face, for the screen; the caller deletes it.
HFONT CreateChosenFont(const FontChoice& choice);

}  // namespace qv::quickprint
