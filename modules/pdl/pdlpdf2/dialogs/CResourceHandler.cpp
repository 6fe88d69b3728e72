#include "CResourceHandler.h"

#include "platform/loader.h"

namespace {

constexpr char kStringsType[] = "Strings";
constexpr WORD kEnglishSection = 9;

}  // namespace

WORD PdfTextTableOfLanguage(const PDF_TEXT_TABLES& tables, WORD language) {
  for (std::size_t i = 0; i < tables.count; ++i) {
    const PDF_TEXT_TABLE_CHOICE& c = tables.choices[i];
    if (c.primaryLanguage == (language & 0xFF) && (c.exactLanguage == 0 || c.exactLanguage == language)) return c.tableId;
  }
  return tables.englishTable;
}

CResourceHandler::CResourceHandler(const std::u16string& modulePath, BYTE overrideFlag, WORD overrideLanguage, BYTE ansi,
                                   const PDF_TEXT_TABLES& tables)
    : m_modulePath(modulePath),
      m_overrideFlag(overrideFlag),
      m_overrideLanguage(overrideLanguage),
      m_ansi(ansi),
      m_tables(tables) {}

CResourceHandler::~CResourceHandler() = default;

WORD CResourceHandler::Language() const {
  return m_overrideFlag == 1 ? m_overrideLanguage : m_reader.GetUserLanguage();
}

bool CResourceHandler::LoadTables() {
  if (m_triedLoad) return m_reader.HasTables();
  m_triedLoad = true;
  HMODULE module = GetModuleHandleW(m_modulePath.empty() ? nullptr : m_modulePath.c_str());
  if (module == nullptr) return false;
  m_source = std::make_unique<CResourceModule>(module);
  if (!m_reader.LoadStrings(m_source.get(), m_tables.englishTable, kStringsType)) return false;
  m_reader.SaveSelection();
  // An 8-bit table takes the English one's place (kept as the fall-back); a UTF-16 one stands
  // beside it. A language without a table reads English.
  const WORD table = PdfTextTableOfLanguage(m_tables, Language());
  if (table != m_tables.englishTable) m_reader.LoadStrings(m_source.get(), table, kStringsType);
  return true;
}

void CResourceHandler::SelectLanguageSection(WORD language) {
  if (!m_reader.SelectLanguage(language)) m_reader.SelectLanguage(kEnglishSection);
}

int CResourceHandler::LoadString(WORD id, WCHAR* pBuffer, DWORD size, BYTE* pWide, bool forceEnglish) {
  if (pBuffer == nullptr || size == 0) return 0;
  pBuffer[0] = 0;
  try {
    if (!LoadTables()) return -1;
    const WORD language = m_overrideFlag == 1 ? m_overrideLanguage : forceEnglish ? 1033 : m_reader.GetUserLanguage();
    if (forceEnglish) {
      m_reader.SelectLanguage(kEnglishSection);
    } else {
      SelectLanguageSection(language);
    }
    const int answer = m_reader.GetText(id, pBuffer, size, pWide);
    if (answer > 0) return answer;
    // The English text for display; the next look-up starts from the language's section.
    m_reader.RestoreSelection();
    m_reader.SelectLanguage(kEnglishSection);
    m_reader.GetText(id, pBuffer, size, pWide);
    m_reader.RestoreDefaultTable();
    m_reader.SelectLanguage(static_cast<WORD>(language & 0xFF));
    return answer;
  } catch (...) {
    pBuffer[0] = 0;
    return -1;
  }
}
