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

struct PRINTER_SETUP_BLOCK;

// The language the user interface shows: the user's, or the printer's fixed user-interface
// language where the setup block holds one. For the users of the scripts that keep their own
// code page the fixed language is switched off in the block (in memory only).
DWORD UiLanguageFromSetup(DWORD userLanguage, PRINTER_SETUP_BLOCK* setup);

// The code page of the language, or the system's ANSI code page for a language without one.
UINT UiLanguageCodePageOrAnsi(DWORD uiLanguage);

// The languages read from right to left (Arabic, Hebrew, Persian).
bool UiLanguageIsRightToLeft(DWORD uiLanguage);

// The western languages that have the pages laid out for them (German, English, Spanish,
// French but that of Canada, Italian, Dutch, Portuguese but that of Portugal).
bool UiLanguageIsWestern(DWORD uiLanguage);
