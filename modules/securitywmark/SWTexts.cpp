/*
 * Supplies the module's texts and default font names in the user's language. CreateTextSource
 * chooses between an installed factory and the module's own tables, and LoadText reads through
 * whichever source it is given. LoadDefaultFace combines the language table, the Windows version
 * and a loaded text to settle on a face name. The results end up in fixed-size fields through
 * CopyField, which cuts and terminates them.
 */
#include "SWTexts.h"

#include <cstring>
#include <vector>

#include "constraint/UiLanguage.h"
#include "fm/CResourceHandler.h"
#include "printer_setup.h"
#include "platform/sysinfo.h"
#include "platform/text.h"

namespace qv::swm {

namespace {

// The module's own tables, found by the module's file name among the loaded modules.
class CModuleTexts final : public CSWTextSource {
 public:
  CModuleTexts(BYTE fixed, WORD language, BYTE narrow)
      : m_handler(fixed, language, narrow, kModuleFile, &qv::fm::kSecurityWmarkTextTables) {}
  int LoadString(WORD id, WCHAR* pBuffer, DWORD size, BYTE* pKind, bool forceEnglish) override {
    return m_handler.LoadString(id, pBuffer, size, pKind, forceEnglish);
  }

 private:
  static constexpr char kModuleFile[] = "QWSW31RT.dll";
  qv::fm::CResourceHandler m_handler;
};

// A function-local static is constructed on first use, so the factory can be set or read even
// while other static objects are still being initialised.
TextSourceFactory& Factory() {
  static TextSourceFactory factory;
  return factory;
}

}  // namespace

void SetTextSourceFactory(TextSourceFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<CSWTextSource> CreateTextSource(CApiPrinterData* pPrinterData, bool narrow) {
  if (Factory()) {
    // A factory may return null to decline, and the built-in tables are then used. Without printer
    // data or a setup block, they get 0 for both language values.
    if (std::unique_ptr<CSWTextSource> texts = Factory()(pPrinterData, narrow)) return texts;
  }
  BYTE fixed = 0;
  WORD language = 0;
  if (pPrinterData != nullptr) {
    if (const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup()) {
      fixed = setup->uiLanguageFixed;
      language = static_cast<WORD>(setup->uiLanguage & 0xFFFFu);
    }
  }
  return std::make_unique<CModuleTexts>(fixed, language, narrow ? 1 : 0);
}

WORD UiLanguage(CApiPrinterData* pPrinterData) {
  const WORD language = qv::constraint::EffectiveUiLanguage(pPrinterData);
  // Other languages are reduced to their low byte, so 0x0411 becomes 0x11, the form DefaultFaceOf
  // compares with.
  if (language == 192 || language == 193) return language;
  return static_cast<WORD>(language & 0xFFu);
}

DWORD WindowsMajorVersion() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  // A failed query gives 0, which LoadDefaultFace treats like a Windows older than 5.
  return GetVersionExW(&info) ? info.dwMajorVersion : 0;
}

// For languages not listed, the result holds the caller's otherFace pointer and not a copy, so
// that string must outlive it.
DefaultFace DefaultFaceOf(WORD uiLanguage, const char* otherFace) {
  switch (uiLanguage) {
    case 0x11: return {"MS PGothic", 128, 1885};
    case 0x12: return {"Gulim", 129, 1888};
    case 0x1E: return {"Microsoft Sans Serif", 222, 0};
    case 192: return {"SimSun", 134, 1886};
    case 193: return {"MingLiU", 136, 1887};
    default: return {otherFace, 1, 0};
  }
}

void LoadDefaultFace(CSWTextSource* pTexts, WORD uiLanguage, const char* otherFace, char* pFace40) {
  const DefaultFace face = DefaultFaceOf(uiLanguage, otherFace);
  // The built-in name goes in first and remains the answer if the translated one is not wanted or
  // comes back empty. For 0x11 on a Windows below 5, text 1885 replaces "MS PGothic" only when it
  // yields at least one character.
  CopyField(pFace40, 40, face.face);
  if (face.textId == 0 || WindowsMajorVersion() >= 5) return;
  WCHAR wide[260];
  char narrow[260];
  LoadText(pTexts, face.textId, wide, 260);
  ToAnsi260(narrow, wide);
  if (narrow[0] != 0) CopyField(pFace40, 40, narrow);
}

void ToAnsi260(char* pNarrow260, const WCHAR* pWide) {
  if (pNarrow260 == nullptr) return;
  std::memset(pNarrow260, 0, 260);
  // Only 259 bytes are offered, and the last one is set to zero afterwards, because
  // WideCharToMultiByte does not terminate its output when the text doesn't fit.
  if (pWide != nullptr) WideCharToMultiByte(CP_ACP, 0, pWide, -1, pNarrow260, 259, nullptr, nullptr);
  pNarrow260[259] = 0;
}

// Returns the source's own result, not the length stored: a 60-character text read into a field of
// 40 leaves 39 characters and a terminator. The field is emptied first, so it is a valid empty
// string even when there is no source.
int LoadText(CSWTextSource* pTexts, WORD id, WCHAR* pField, size_t capacity) {
  if (pField == nullptr || capacity == 0) return -1;
  pField[0] = 0;
  if (pTexts == nullptr) return -1;
  // Read into a full-size buffer first: the tables cut at the buffer, the field may be shorter.
  std::vector<WCHAR> text(401, 0);
  const int n = pTexts->LoadString(id, text.data(), static_cast<DWORD>(text.size()), nullptr, false);
  text.back() = 0;
  CopyField(pField, capacity, text.data());
  return n;
}

// The whole rest of the field is zeroed, not just one terminator, so no earlier content stays
// behind in a stored record. "abc" in a field of 40 writes 3 characters and 37 zeros; a null text
// clears the field.
void CopyField(WCHAR* pField, size_t capacity, const WCHAR* pText) {
  if (pField == nullptr || capacity == 0) return;
  size_t i = 0;
  for (; pText != nullptr && pText[i] != 0 && i + 1 < capacity; ++i) pField[i] = pText[i];
  for (; i < capacity; ++i) pField[i] = 0;
}

void CopyField(char* pField, size_t capacity, const char* pText) {
  if (pField == nullptr || capacity == 0) return;
  size_t i = 0;
  for (; pText != nullptr && pText[i] != 0 && i + 1 < capacity; ++i) pField[i] = pText[i];
  for (; i < capacity; ++i) pField[i] = 0;
}

}  // namespace qv::swm
