// Where the security watermark module's classes read their texts: the module's own text tables,
// in the user-interface language the printer setup fixes (else the user's), English standing in
// for what a language lacks. Every owner (collection, list store, entry holder) creates its own.
#pragma once

#include <functional>
#include <memory>

#include "CApiPrinterData.h"
#include "platform/types.h"

class CSWTextSource {
 public:
  virtual ~CSWTextSource() = default;
  // Characters written (an empty text is a valid 0), or below 1 when the chosen language has no
  // such text (the buffer may then hold the English one). At most size - 1 characters and a
  // terminator. *pKind, when given: 1 for a UTF-16 table, 0 for an ANSI one.
  virtual int LoadString(WORD id, WCHAR* pBuffer, DWORD size, BYTE* pKind, bool forceEnglish) = 0;
};

namespace qv::swm {

// The module's tables for this printer; narrow: the owner works with ANSI texts (Windows 9x).
std::unique_ptr<CSWTextSource> CreateTextSource(CApiPrinterData* pPrinterData, bool narrow);

// Test seam: a factory that answers in place of the module's tables; an empty one restores them.
using TextSourceFactory = std::function<std::unique_ptr<CSWTextSource>(CApiPrinterData*, bool narrow)>;
void SetTextSourceFactory(TextSourceFactory factory);

// The user-interface language the module's rules go by, as its primary language (the low byte:
// 0x11 Japanese, 0x07 German ...), or 192 / 193 for simplified / traditional Chinese.
WORD UiLanguage(CApiPrinterData* pPrinterData);

// The major version of Windows the system reports.
DWORD WindowsMajorVersion();

// A text of the source into a field of `capacity` characters (terminator included), empty when
// the source has none. Answers the source's result.
int LoadText(CSWTextSource* pTexts, WORD id, WCHAR* pField, size_t capacity);

// The face a new text gets in a user-interface language (as UiLanguage gives it), the character
// set the font check enumerates, and the text that names the face in the language's own code
// page on older systems (0: none). Other languages get `otherFace`.
struct DefaultFace {
  const char* face;
  BYTE charSet;
  WORD textId;
};
DefaultFace DefaultFaceOf(WORD uiLanguage, const char* otherFace);

// The face of DefaultFaceOf into a 40-byte field, taken from the module's table on Windows
// below major version 5 when the language names it there.
void LoadDefaultFace(CSWTextSource* pTexts, WORD uiLanguage, const char* otherFace, char* pFace40);

// Wide text to the ANSI code page into 260 bytes (emptied first).
void ToAnsi260(char* pNarrow260, const WCHAR* pWide);

// Bounded wide copy into a field, the rest of the field zeroed.
void CopyField(WCHAR* pField, size_t capacity, const WCHAR* pText);
void CopyField(char* pField, size_t capacity, const char* pText);

}  // namespace qv::swm
