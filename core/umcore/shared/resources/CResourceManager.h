// CResourceManager: the language text tables ("Strings" resources) read in place.
//
// A table is UTF-16LE when it starts with the byte-order mark FF FE, refused when it starts
// with FE FF, and single-byte text otherwise (byte b is the character b, no code page). It
// holds sections "[%04x]" (a language id in lower-case hexadecimal) that count only right after
// a line break; a section holds entries: a decimal id at the start of a line (zeros, blanks and
// tabs may stand before it), then one or more double-quoted pieces joined across blanks and
// line breaks. There is no escape; every double quote opens or closes a piece, in comments too.
//
// Look-ups go through an index of each section, made on its first look-up: the position the
// scan of the section would stop at for every id it holds, so both answer alike. The manager
// owns only the indexes: every table points into its source's bytes, which must outlive it (or
// be loaded again). One thread at a time.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/types.h"

class CResourceSource;

// The "Strings" resource holding the text table of a language (by its primary language), 0 when
// the language has none of its own and English stands in.
inline constexpr WORD kStringsTableEnglish = 170;
WORD StringsTableOfLanguage(WORD language);

class CResourceManager {
 public:
  CResourceManager();
  virtual ~CResourceManager() = default;
  CResourceManager(const CResourceManager&) = delete;
  CResourceManager& operator=(const CResourceManager&) = delete;

  // Load a table into the main tables, the brand tables or the notice table: false, and
  // nothing changed, when the source has no such resource or it is big-endian UTF-16. Section
  // positions are not reset: select a section after loading.
  bool LoadStrings(CResourceSource* pSource, WORD id, const char* pszType);
  bool LoadStringsEx(CResourceSource* pSource, WORD id, const char* pszType);
  bool LoadStringsAlt(CResourceSource* pSource, WORD id, const char* pszType);

  // Selects the language's section in the main tables (single-byte searched first), falling
  // back from a full language id to its primary language; false keeps the previous section.
  bool SelectLanguage(WORD language);
  // The same in the brand tables; the active kind and the selected language stay.
  bool FindLanguageSection(WORD language);

  // The text of an id in the selected section: characters delivered (at most 400, and at most
  // cch - 1), or -1 with an empty buffer when there is none. A null buffer only counts.
  // *pKind (may be null) receives the active kind: 0 single-byte, 1 UTF-16.
  int GetText(WORD id, WCHAR* pBuffer, DWORD cch, BYTE* pKind);
  // The same from the brand tables, without the 400-character limit.
  int GetOemText(WORD id, WCHAR* pBuffer, DWORD cch, BYTE* pKind);
  // The single-byte notice table without its last byte: n = min(length - 1, cch); n - 1
  // characters and a terminator are delivered and n is the answer; -1 without a table.
  int GetNoticeText(WCHAR* pBuffer, DWORD cch);

  // The English fall-back of the owners: remember the single-byte table, put it back, and put
  // back the table last loaded of the active kind.
  void SaveSelection();
  void RestoreSelection();
  void RestoreDefaultTable();

  WORD GetSelectedLanguage() const { return m_wSelectedLanguage; }
  WORD GetUserLanguage() const { return m_wUserLanguage; }
  BYTE GetActiveKind() const { return m_bActiveKind; }
  bool HasTables() const { return m_wide.table.data != nullptr || m_narrow.table.data != nullptr; }

  // The user's interface language from the user locale, with the private Chinese codes and the
  // East Asian font check.
  static WORD GetUserUILanguage();
  // 0x0804 -> 192 (simplified Chinese); 0x0404, 0x0C04, 0x1404 -> 193 (traditional); 0x1004 -> 9.
  static void MapChineseLanguage(DWORD* pLanguage);
  // The language when a font of its script is installed (Japanese, Korean, Chinese), else 9.
  static WORD CheckLanguageFont(WORD language);
  // The system locale's language, as GetUserUILanguage without the font check; 1033 when none.
  static WORD GetSystemLanguage();

  // False: every look-up scans its section as the tables were first read, without the index
  // (for tests and measurements that compare the two).
  void UseIndex(bool bIndexed) { m_bIndexed = bIndexed; }

  // Test seam for CheckLanguageFont: answers whether a font of the character set (with the
  // face, or any face when it is empty) is installed. Null restores the font enumeration.
  using FontProbe = bool (*)(BYTE charSet, const WCHAR* pszFace);
  static void SetFontProbe(FontProbe probe);

 private:
  struct Table {
    const BYTE* data = nullptr;
    int32_t length = 0;  // in characters (UTF-16 units or bytes), the byte-order mark included
    bool wide = false;
    WCHAR At(int32_t i) const;
  };
  struct Section {
    Table table;
    int32_t position = -1;  // just after the selected header's "]"
  };

  // The ids of one section and where each entry's id starts, sorted by id, the first entry of
  // an id only.
  struct SectionIndex {
    const BYTE* data = nullptr;
    int32_t length = 0;
    int32_t position = -1;
    std::vector<std::pair<WORD, int32_t>> entries;

    static SectionIndex Of(const Table& t, int32_t position) { return SectionIndex{t.data, t.length, position, {}}; }
    bool Is(const Table& t, int32_t at) const { return data == t.data && length == t.length && position == at; }
  };

  bool Load(CResourceSource* pSource, WORD id, const char* pszType, Table* pTable);
  int32_t FindHeader(const Table& t, WORD language);
  static int32_t ScanForHeader(const Table& t, WORD language);
  static int32_t ScanFor(const Table& t, int32_t position, WORD id);
  static void BuildIndex(const Table& t, int32_t position, SectionIndex* pIndex);
  static int CopyText(const Table& t, int32_t match, WCHAR* pBuffer, DWORD cch, int limit);
  int Lookup(const Table& t, int32_t position, WORD id, WCHAR* pBuffer, DWORD cch, int limit);
  const SectionIndex& IndexOf(const Table& t, int32_t position);
  bool IsIndexed(const Table& t, int32_t position) const;
  // True once for each section (the first look-up in it), false after.
  bool FirstLookUp(const Table& t, int32_t position);
  bool SelectIn(Section& narrow, Section& wide, WORD language, bool* pWide, WORD* pMatched);

  WORD m_wSelectedLanguage = 9;
  WORD m_wUserLanguage = 9;
  Section m_wide;
  Table m_defaultWide;
  Section m_narrow;
  Table m_defaultNarrow;
  Table m_savedNarrow;
  BYTE m_bActiveKind = 0;
  Table m_noticeWide;
  Table m_noticeNarrow;
  Section m_brandWide;
  Section m_brandNarrow;
  bool m_bIndexed = true;
  std::vector<SectionIndex> m_indexes;
  std::vector<SectionIndex> m_scanned;  // sections looked up once, by a scan (no entries)
  // Where the header of a language was found in a table (-1: it has none), so that selecting a
  // language again does not scan the table again.
  struct HeaderAt {
    const BYTE* data = nullptr;
    int32_t length = 0;
    WORD language = 0;
    int32_t position = -1;
  };
  std::vector<HeaderAt> m_headers;
};
