// The Security Watermark page's choices by user-interface language: its template and code page,
// and the letters of its Add, Delete and Edit buttons.
#pragma once

#include <vector>

#include "platform/types.h"

namespace qv::swm {

struct PAGE_TEMPLATE {
  WORD templateId;
  UINT codePage;
};
// uiLanguage: the language the page shows (the fixed one where the printer fixes it);
// userLanguage: the user's own, which alone decides the newer template for the other languages.
PAGE_TEMPLATE ChoosePageTemplate(WORD uiLanguage, WORD userLanguage, DWORD windowsMajor);

struct BUTTON_LETTERS {
  char add, remove, edit;
};
BUTTON_LETTERS ButtonLetters(WORD uiLanguage);

// One correction of the page's layout after its texts are set, in pixels: grow adds to the right
// and bottom edges, move shifts the whole control.
struct LAYOUT_FIX {
  bool grow;
  int controlId;
  int dx, dy;
};
// The corrections of a user-interface language, in order (none for most languages).
std::vector<LAYOUT_FIX> PageLayoutFixes(WORD uiLanguage);

}  // namespace qv::swm
