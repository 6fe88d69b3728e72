// CPTPCSupport: the converters' and the capabilities builder's services: private sections of a
// DEVMODE, the interface language and its code page, text conversion, base64 (the whole DEVMODE
// travels in a ticket as base64), job names in UTF-8, and the digit helpers of the PJL texts.
#pragma once

#include "CApiPrinterData.h"
#include "private_section.h"
#include "platform/devmode.h"
#include "platform/types.h"

// Base64 flags.
inline constexpr DWORD PT_BASE64_NOPAD = 1;
inline constexpr DWORD PT_BASE64_NOCRLF = 2;

// Buffer sizes of the text conversions, terminator included.
inline constexpr int PT_WIDE_BUFFER = 400;
inline constexpr int PT_NARROW_BUFFER = 16384;

class CPTPCSupport {
 public:
  CPTPCSupport() = default;
  virtual ~CPTPCSupport() = default;

  // The header of section (id, subId) when it lies wholly inside the private part; null else.
  PRIVATE_SECTION_HEADER* FindPrivateBlock(DEVMODEW* pDevMode, WORD id, WORD subId);
  // true: the user locale's language (0x0409 when unreadable); false: the language of the
  // system's user.exe version resource (0 without one, 0x0409 when it cannot be read).
  LANGID GetUserUILanguage(bool bUserLocale);
  UINT GetCodePageForLanguage(LANGID langId);

  // pOut holds PT_WIDE_BUFFER characters. With bConvert the text is converted from the code page
  // (-1: the user's language's); an input that does not fit gives an empty text. Without it each
  // byte is sign-extended.
  WCHAR* ToWide(WCHAR* pOut, const char* pIn, bool bConvert, int codePage);
  // pOut holds PT_NARROW_BUFFER bytes; without bConvert each character keeps its low byte.
  char* ToNarrow(char* pOut, const WCHAR* pIn, bool bConvert, int codePage);

  // The space the encoder needs: with line breaks room for the terminator included, without
  // them the text length exactly. 0 when 4 * count exceeds 2147483647.
  DWORD Base64EncodedLength(DWORD count, DWORD flags);
  // *pLength: in the capacity in bytes, out the text length (terminator not counted).
  bool Base64Encode(const BYTE* pBytes, DWORD count, char* pOut, DWORD* pLength, DWORD flags);
  // *pLength: in the capacity, out the number of bytes the whole text decodes to. True only when
  // a buffer was given and every byte fitted; a group that does not fit is not written.
  bool Base64Decode(const char* pText, DWORD textLength, BYTE* pOut, DWORD* pLength);

  bool IsPrintableText(const char* pText);
  bool IsUnicodeModel();
  // pName holds 520 bytes and gets the stamped name back; pOut holds PT_NARROW_BUFFER bytes.
  char* MakeJobName(char* pName, char* pOut, CApiPrinterData* pPrinterData, bool bNoStamp);

  static BYTE* DigitsToValues(BYTE* pDest, const char* pSource);
  static char* ValuesToDigits(char* pDest, const BYTE* pSource, int length);
};
