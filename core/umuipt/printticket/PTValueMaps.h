// DEVMODE and model values to the option keywords of tickets and capabilities. Each answers an
// index into a keyword run (PTKeywords.h) and whether the keyword is in the private namespace
// (flag 1) or in psk (flag 0).
#pragma once

#include "CApiPrinterData.h"
#include "platform/types.h"

// Keyword id = PTK_MEDIASIZE_RUN + index. Unknown sizes give Letter for the languages that use
// it (0x0409, 0x1009, 0x0C0C) and A4 otherwise.
DWORD PaperSizeToOptionIndex(DWORD paperSize, BYTE* pPrivate, WORD langId);
// Keyword id = PTK_OUTPUTBIN_RUN + index; the flag is always 1. pClass: 0 _Undefined_,
// 1 Finisher, 2 MailBox, 3 Sorter, 4 Stacker. pSubBin may be null.
DWORD OutputBinToOptionIndex(DWORD binKind, DWORD* pClass, BYTE* pPrivate, const DWORD* pSubBin);
// Keyword id = PTK_INPUTBIN_RUN + index; unknown sources give defaultIndex in psk; a null flag
// pointer answers defaultIndex at once.
DWORD DefaultSourceToOptionIndex(DWORD defaultSource, BYTE* pPrivate, DWORD defaultIndex);
// Keyword id = PTK_MEDIATYPE_RUN + index. Unknown types give Unspecified (private) on models
// with UnspecifiedMTSupport whose output language is 0-4, 7 or 11, AutoSelect (psk) otherwise.
DWORD MediaTypeToOptionIndexFor(DWORD mediaType, BYTE* pPrivate, CApiPrinterData* pPrinterData);
