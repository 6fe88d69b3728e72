// CWMarkLinkFromToReg: a printer's list of text watermarks in memory. Loads the list from the
// printer data and from the user's per-printer key, builds the four predefined watermarks when
// nothing is stored, repairs font and colour choices the computer or the output cannot honour,
// and saves the list back.
//
// The printer data and the two DEVMODE sections (main and watermark) are borrowed. Records
// handed out by pointer stay valid until their node is removed or the list is cleared. One
// thread at a time.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "BlockArray.h"
#include "CApiPrinterData.h"
#include "platform/types.h"
#include "watermark_record.h"

// One entry of the list: the record and where it came from (0 printer data or predefined,
// 1 the user's key).
struct WMARK_NODE {
  WATERMARK_RECORD record;
  BYTE origin;
};

inline constexpr DWORD WMARK_PREDEFINED_COUNT = 4;
inline constexpr DWORD WMARK_PREDEFINED_SIZE = WMARK_PREDEFINED_COUNT * sizeof(WATERMARK_RECORD);  // 1632

class CWMarkLinkFromToReg {
 public:
  CWMarkLinkFromToReg(CApiPrinterData* pPrinterData, BYTE* pMainSection, BYTE* pWatermarkSection);
  virtual ~CWMarkLinkFromToReg();
  CWMarkLinkFromToReg(const CWMarkLinkFromToReg&) = delete;
  CWMarkLinkFromToReg& operator=(const CWMarkLinkFromToReg&) = delete;

  // The print-ticket side reads the list and never writes it back.
  void ForbidSave(bool forbid) { m_noSave = forbid ? 1 : 0; }

  void LoadList();
  bool SaveList();
  void BuildDefaultRecords(BYTE* pBuffer1632);
  bool BuildDefaultList();

  WMARK_NODE* Append(const WATERMARK_RECORD* pRecord, BYTE origin);
  int RemoveAt(DWORD index);
  void Clear();
  WMARK_NODE* GetAt(DWORD index);
  WMARK_NODE* FindNodeByName(const WCHAR* pName);
  WATERMARK_RECORD* FindByName(const WCHAR* pName);
  BYTE GetFlagByName(const WCHAR* pName);
  void CopyToArray(CBlockArray<WATERMARK_RECORD>& array);
  DWORD GetCount() const { return static_cast<DWORD>(m_nodes.size()); }
  WMARK_NODE* GetFirstLoaded() const { return m_pFirst; }

  void FixColors();
  void FixColorsForOutput();

  void ToNarrow(char* pOut260, const WCHAR* pIn);
  void LoadStringNarrow(WORD id, WCHAR* pWide260, char* pNarrow260);

  DWORD GetStoredCount();
  DWORD GetStoredSize();
  bool ReadStoredData(BYTE* pBuffer, DWORD size);
  bool WriteStoredList(const BYTE* pData, DWORD size, DWORD count);

  // Whether the job prints in colour on this printer (model, locks, colour mode).
  bool IsColorOutput();

 private:
  struct StoredList {
    std::vector<BYTE> data;
    DWORD count = 0;
    bool malformed = false;  // values present but unusable: kept as they are
  };
  StoredList ReadPrinterList();
  void LoadFaceTable(BYTE charSet);
  void CheckFonts();
  WORD Language();
  void DefaultFace(char* pFace40, BYTE* pCharSet);
  void LoadText(WORD id, WCHAR* pBuffer, size_t capacity);
  void SetColor(WATERMARK_RECORD& r, DWORD nameId, COLORREF color);
  bool Has(const char* key);

  CApiPrinterData* m_pPrinterData;
  DWORD m_count = 0;
  WMARK_NODE* m_pFirst = nullptr;
  std::list<WMARK_NODE> m_nodes;
  BYTE* m_pMain;
  BYTE* m_pWatermark;
  BYTE m_noSave = 0;
  std::vector<std::string> m_faces;  // TrueType face names (ANSI), at most 1024
};
