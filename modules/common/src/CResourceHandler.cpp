#include "fm/CResourceHandler.h"

#include <string>

#include "fm/FeatureModuleEntry.h"
#include "platform/loader.h"
#include "platform/text.h"
#include "printer_setup.h"

namespace qv::fm {

namespace {

constexpr char kStringsType[] = "Strings";
constexpr WORD kEnglishSection = 9;

void Empty(WCHAR* pBuffer, DWORD size) {
  if (pBuffer != nullptr && size > 0) pBuffer[0] = 0;
}

}  // namespace

WORD TextTableOfLanguage(const MODULE_TEXT_TABLES& tables, WORD language) {
  for (size_t i = 0; i < tables.count; ++i) {
    const MODULE_TEXT_TABLE_CHOICE& c = tables.choices[i];
    if (c.primaryLanguage != (language & 0xFF)) continue;
    if (c.exactLanguage == 0 || c.exactLanguage == language) return c.tableId;
  }
  return tables.englishTable;
}

CResourceHandler::CResourceHandler(BYTE fixedLanguageFlag, WORD fixedLanguage, BYTE narrowFlag)
    : CResourceHandler(fixedLanguageFlag, fixedLanguage, narrowFlag,
                       ModuleValues() != nullptr ? ModuleValues()->fileName : nullptr,
                       ModuleValues() != nullptr ? ModuleValues()->textTables : nullptr) {}

CResourceHandler::CResourceHandler(BYTE fixedLanguageFlag, WORD fixedLanguage, BYTE narrowFlag,
                                   const char* moduleFile, const MODULE_TEXT_TABLES* tables)
    : m_bNarrow(narrowFlag),
      m_bFixedLanguage(fixedLanguageFlag),
      m_wFixedLanguage(fixedLanguage),
      m_pszModuleFile(moduleFile),
      m_pTables(tables) {}

CResourceHandler::~CResourceHandler() = default;

std::unique_ptr<CResourceHandler> CResourceHandler::ForPrinter(CApiPrinterData* pPrinterData, bool bNarrowOnWin9x) {
  BYTE fixed = 0;
  WORD language = 0;
  BYTE narrow = 0;
  if (pPrinterData != nullptr) {
    if (const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup()) {
      fixed = setup->uiLanguageFixed;
      language = static_cast<WORD>(setup->uiLanguage & 0xFFFF);
    }
    narrow = bNarrowOnWin9x && pPrinterData->GetPlatform() == PLATFORM_WIN9X ? 1 : 0;
  }
  return std::make_unique<CResourceHandler>(fixed, language, narrow);
}

WORD CResourceHandler::GetLanguage() const {
  return m_bFixedLanguage == 1 ? m_wFixedLanguage : m_reader.GetUserLanguage();
}

bool CResourceHandler::LoadTables() {
  if (m_pszModuleFile == nullptr || m_pTables == nullptr) return false;
  if (m_hModule == nullptr) {
    // The ANSI form of the look-up converts the name in the ANSI code page; the wide form is
    // given the module's ASCII name as it stands.
    std::u16string name;
    if (m_bNarrow) {
      name = qv::U16FromCodePage(CP_ACP, m_pszModuleFile);
    } else {
      for (const char* c = m_pszModuleFile; *c != 0; ++c) name.push_back(static_cast<unsigned char>(*c));
    }
    m_hModule = GetModuleHandleW(name.c_str());
    if (m_hModule == nullptr) return false;
    m_source = std::make_unique<CResourceModule>(m_hModule);
  }
  if (!m_reader.LoadStrings(m_source.get(), m_pTables->englishTable, kStringsType)) return false;
  m_reader.SaveSelection();
  // The table of the handler's own language, also when the first text asked for was forced
  // to English: the language is fixed for the handler's life.
  const WORD table = TextTableOfLanguage(*m_pTables, GetLanguage());
  if (table != m_pTables->englishTable) m_reader.LoadStrings(m_source.get(), table, kStringsType);
  return true;
}

void CResourceHandler::SelectOwnSection() {
  if (!m_reader.SelectLanguage(GetLanguage())) m_reader.SelectLanguage(kEnglishSection);
}

int CResourceHandler::LoadString(WORD id, WCHAR* pBuffer, DWORD size, BYTE* pWide, bool forceEnglish) {
  if (pBuffer == nullptr) return 0;
  try {
    if (!m_reader.HasTables() && !LoadTables()) {
      Empty(pBuffer, size);
      return -1;
    }
    if (forceEnglish) {
      // The language's ANSI table may stand where the English one was loaded: English is read
      // from the kept fall-back table, and the language's table put back.
      m_reader.RestoreSelection();
      m_reader.SelectLanguage(kEnglishSection);
      const int english = m_reader.GetText(id, pBuffer, size, pWide);
      m_reader.RestoreDefaultTable();
      SelectOwnSection();
      return english;
    }
    SelectOwnSection();
    const int answer = m_reader.GetText(id, pBuffer, size, pWide);
    if (answer > 0) return answer;
    // Missing or empty: the English text into the buffer for display, but the answer stays
    // the first look-up's.
    m_reader.RestoreSelection();
    m_reader.SelectLanguage(kEnglishSection);
    m_reader.GetText(id, pBuffer, size, pWide);
    m_reader.RestoreDefaultTable();
    SelectOwnSection();
    return answer;
  } catch (...) {
    Empty(pBuffer, size);
    return -1;
  }
}

}  // namespace qv::fm
