// CResourceHandler: a feature module's own per-language text tables ("Strings" resources of
// the module library, one table per language, English the fall-back), read in place through
// the shared reader CResourceManager.
#pragma once

#include <cstddef>
#include <memory>

#include "CApiPrinterData.h"
#include "platform/types.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"

namespace qv::fm {

// One language's table: the table for a primary language, or for one exact language id.
struct MODULE_TEXT_TABLE_CHOICE {
  BYTE primaryLanguage;
  WORD exactLanguage;  // 0: any language of that primary language
  WORD tableId;
};

// The tables a module carries and which one each user-interface language reads; a language
// without a choice reads the English table. Choices are tried in order.
struct MODULE_TEXT_TABLES {
  WORD englishTable;
  const MODULE_TEXT_TABLE_CHOICE* choices;
  size_t count;
};

// The security watermark module's tables (its texts live in data/resources/QWSW31RT/).
inline constexpr MODULE_TEXT_TABLE_CHOICE kSecurityWmarkTableChoices[] = {
    {1, 0, 2691},  {5, 0, 2679},  {6, 0, 2676},  {7, 0, 2669},  {8, 0, 2685},  {10, 0, 2672},
    {11, 0, 2677}, {12, 0, 2668}, {13, 0, 2703}, {14, 0, 2692}, {16, 0, 2670}, {17, 0, 2639},
    {18, 0, 2680}, {19, 0, 2667}, {20, 0, 2678}, {21, 0, 2695}, {22, 0x0816, 2673},
    {22, 0, 2671}, {24, 0, 2688}, {25, 0, 2690}, {29, 0, 2693}, {31, 0, 2683}};
inline constexpr MODULE_TEXT_TABLES kSecurityWmarkTextTables{
    2638, kSecurityWmarkTableChoices, std::size(kSecurityWmarkTableChoices)};

// The table a language reads (the English table when it has none of its own).
WORD TextTableOfLanguage(const MODULE_TEXT_TABLES& tables, WORD language);

class CResourceHandler {
 public:
  // fixedLanguageFlag 1: texts in fixedLanguage, else in the user's language, found now.
  // narrowFlag: the module is found with the ANSI form of the call (Windows 9x callers).
  // moduleFile and tables default to the values the module attached with.
  CResourceHandler(BYTE fixedLanguageFlag, WORD fixedLanguage, BYTE narrowFlag);
  CResourceHandler(BYTE fixedLanguageFlag, WORD fixedLanguage, BYTE narrowFlag, const char* moduleFile,
                   const MODULE_TEXT_TABLES* tables);
  virtual ~CResourceHandler();
  CResourceHandler(const CResourceHandler&) = delete;
  CResourceHandler& operator=(const CResourceHandler&) = delete;

  // A handler for the printer's language choice: the "Setup" block's fixed language when
  // there is one; narrow as the printer data's platform is Windows 9x when asked.
  static std::unique_ptr<CResourceHandler> ForPrinter(CApiPrinterData* pPrinterData, bool bNarrowOnWin9x);

  // The text of an id: characters written (at most 400 and at most size - 1, then a
  // terminator; 0 for an empty text), or a value below 1 when the language's table lacks it.
  // Then the buffer holds the English text when there is one, for callers that only show it.
  // *pWide (may be null) receives 1 for a UTF-16 table, 0 for an ANSI one. forceEnglish
  // reads the English table whatever the language.
  int LoadString(WORD id, WCHAR* pBuffer, DWORD size, BYTE* pWide, bool forceEnglish);

  // The language texts are read in (the fixed or the user's language).
  WORD GetLanguage() const;

 private:
  bool LoadTables();
  void SelectOwnSection();

  CResourceManager m_reader;
  HMODULE m_hModule = nullptr;
  BYTE m_bNarrow;
  BYTE m_bFixedLanguage;
  WORD m_wFixedLanguage;
  const char* m_pszModuleFile;
  const MODULE_TEXT_TABLES* m_pTables;
  std::unique_ptr<CResourceModule> m_source;
};

}  // namespace qv::fm
