// CResourceHandler: the PDF module's own text tables ("Strings" resources of QWPD31RT, one per
// language, English the fall-back of every text), read through the shared reader
// CResourceManager. The dialogs of the module put these texts on their controls.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/types.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"

// One language's table: for a primary language, or for one exact language id.
struct PDF_TEXT_TABLE_CHOICE {
  BYTE primaryLanguage;
  WORD exactLanguage;  // 0: any language of that primary language
  WORD tableId;
};

struct PDF_TEXT_TABLES {
  WORD englishTable;
  const PDF_TEXT_TABLE_CHOICE* choices;  // tried in order
  std::size_t count;
};

// The tables QWPD31RT carries: the resource named for each primary language (the languages
// whose tables the module lacks read English).
inline constexpr PDF_TEXT_TABLE_CHOICE kPdfTextTableChoices[] = {
    {19, 0, 10001}, {12, 0, 10002}, {7, 0, 10003},  {16, 0, 10004}, {22, 0x0816, 10007}, {22, 0, 10005},
    {10, 0, 10006}, {6, 0, 10010},  {11, 0, 10011}, {20, 0, 10012}, {17, 0, 10013},      {5, 0, 10014},
    {18, 0, 10015}, {192, 0, 10016}, {193, 0, 10017}, {31, 0, 10018}, {8, 0, 10020},    {24, 0, 10023},
    {25, 0, 10025}, {1, 0, 10026},  {14, 0, 10027}, {29, 0, 10028}, {21, 0, 10030},     {13, 0, 10031}};
inline constexpr PDF_TEXT_TABLES kPdfTextTables{10000, kPdfTextTableChoices, std::size(kPdfTextTableChoices)};

// The resource name of a language's table.
WORD PdfTextTableOfLanguage(const PDF_TEXT_TABLES& tables, WORD language);

class CResourceHandler {
 public:
  // modulePath: the module's Windows path (the driver directory and "QWPD31RT.dll"); the
  // language is overrideLanguage when overrideFlag is 1, else the user's interface language
  // found now. ansi is kept for the ANSI property sheets and changes no look-up.
  CResourceHandler(const std::u16string& modulePath, BYTE overrideFlag, WORD overrideLanguage, BYTE ansi,
                   const PDF_TEXT_TABLES& tables = kPdfTextTables);
  virtual ~CResourceHandler();
  CResourceHandler(const CResourceHandler&) = delete;
  CResourceHandler& operator=(const CResourceHandler&) = delete;

  // The text of id into the buffer (at most 400 characters and size - 1, then a terminator):
  // the language's, else the English one, else empty. The answer is the first look-up's count
  // (below 1 when the language's table lacks the text). *pWide (may be null) is 1 when the text
  // came from a UTF-16 table.
  int LoadString(WORD id, WCHAR* pBuffer, DWORD size, BYTE* pWide, bool forceEnglish);

  WORD Language() const;
  bool Ansi() const { return m_ansi != 0; }

 private:
  bool LoadTables();
  void SelectLanguageSection(WORD language);

  CResourceManager m_reader;
  std::u16string m_modulePath;
  BYTE m_overrideFlag;
  WORD m_overrideLanguage;
  BYTE m_ansi;
  const PDF_TEXT_TABLES& m_tables;
  bool m_triedLoad = false;
  std::unique_ptr<CResourceModule> m_source;
};
