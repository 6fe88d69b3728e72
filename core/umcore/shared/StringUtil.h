// Text helpers compiled into every component. Narrow texts are 8-bit code-page strings ending
// in a 0 byte, wide texts UTF-16 ending in a 0 character, both in caller-owned buffers whose
// size the caller guarantees. Code page 0 means no conversion: bytes are widened as signed
// 8-bit values and characters narrowed to their low byte.
#pragma once

#include "platform/types.h"

// At most this many characters (terminator included) are produced from a narrow text.
inline constexpr int COPYSTRING_MAX_WIDE = 129;
// At most this many bytes (terminator included) are produced from a wide text.
inline constexpr int COPYSTRING_MAX_NARROW = 16384;

WCHAR* CopyString(WCHAR* dest, const char* src, UINT codePage);
char* CopyString(char* dest, const WCHAR* src, UINT codePage);
WCHAR* CopyString(WCHAR* dest, const WCHAR* src);
char* CopyString(char* dest, const char* src);

// Change only a-z / A-Z, as the "C" locale's mapping does; return the length.
int ToUpperW(WCHAR* text);
int ToLowerW(WCHAR* text);

void SwapPointers(void** a, void** b);
