// The Security Watermark page's choices by user-interface language: its template and code page,
// and the letters of its Add, Delete and Edit buttons.
#pragma once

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

}  // namespace qv::swm
