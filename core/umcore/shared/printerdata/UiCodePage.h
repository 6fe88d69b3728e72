// The ANSI code page that goes with a user-interface language. One table for the printer data,
// the tabs and the dialogs, so that a text converted by one reads the same in the others.
#pragma once

#include "platform/types.h"

// The code page of the primary language (the low byte of a Windows language id; 192 and 193
// stand for Simplified and Traditional Chinese), or 0 for a language without one of its own
// (the caller then takes the system's ANSI code page).
UINT UiLanguageCodePage(DWORD uiLanguage);

// The languages whose scripts need their own code page: the printer's fixed user-interface
// language is switched off for their users.
bool UiLanguageKeepsOwnScript(DWORD uiLanguage);
