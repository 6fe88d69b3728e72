// CSecurityWmarkLinkFromToReg: a printer's list of security watermark definitions in memory.
// Loads the list from the printer data (and the user's own additions from the per-user values
// of the same names), builds the four default entries when nothing usable is stored, repairs
// fonts and colours the machine or the job cannot honour, and writes the list back.
//
// The printer data and the two DEVMODE sections (main and security watermark) are borrowed.
// Entries handed out by pointer stay valid until they are removed or the store is cleared.
// One thread at a time; two stores of one printer do not see each other's unsaved changes.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "BlockArray.h"
#include "CApiPrinterData.h"
#include "SWTexts.h"
#include "platform/types.h"
#include "security_wmark_record.h"
#include "wmark_selection.h"

struct SECURITY_WMARK_NODE {
  SECURITY_WMARK_RECORD record;
  BYTE bUserEntry;  // from (and saved to) the user's own values
};

class CSecurityWmarkLinkFromToReg {
 public:
  // pMainSection: the job's main private section, may be null (the colour repairs then change
  // nothing). pSelection: the job's section 60000, may be null (the shared list is read).
  CSecurityWmarkLinkFromToReg(BYTE* pMainSection, WMARK_SELECTION* pSelection, CApiPrinterData* pPrinterData);
  virtual ~CSecurityWmarkLinkFromToReg();
  CSecurityWmarkLinkFromToReg(const CSecurityWmarkLinkFromToReg&) = delete;
  CSecurityWmarkLinkFromToReg& operator=(const CSecurityWmarkLinkFromToReg&) = delete;

  DWORD GetCount() const { return static_cast<DWORD>(m_nodes.size()); }
  // Write-back stores a default list built by LoadList at once; disabled at construction.
  void SetWriteBackDisabled(bool disabled) { m_writeBackDisabled = disabled; }

  // Appends the stored list (call Clear first to reload). False only when memory runs out.
  bool LoadList();
  // The user's entries to the per-user values when there are any, else the whole list to the
  // printer's. False only when memory runs out.
  bool SaveList();

  SECURITY_WMARK_NODE* Append(const SECURITY_WMARK_RECORD* pEntry, bool userEntry);
  int RemoveAt(DWORD index);  // 1 removed, 0 no such entry
  SECURITY_WMARK_RECORD* GetAt(DWORD index);
  // Exact comparison of szName; an empty name finds nothing.
  SECURITY_WMARK_NODE* FindNodeByName(const WCHAR* pName);
  // The named entry, else the first entry of the list (null for an empty list).
  SECURITY_WMARK_RECORD* FindByName(const WCHAR* pName);
  bool IsUserEntry(const WCHAR* pName);
  // Appends a pointer to each entry, in list order; the store keeps them (the array is made a
  // non-owning one).
  void CopyToArray(CBlockArray<SECURITY_WMARK_RECORD>& array);
  void Clear();
  SECURITY_WMARK_NODE* GetFirstLoaded() const { return m_pFirstLoaded; }

  // The four default entries into 2128 bytes.
  void BuildDefaultRecords(BYTE* pBuffer);
  void FixColors();
  void FixColorIds();
  // A text of the module's tables, and its ANSI form (260 bytes).
  bool LoadStringNarrow(WORD id, WCHAR* pWide260, char* pNarrow260);

  // Whether the job prints in colour: a colour model, not locked to black and white, a colour
  // mode that prints colour.
  bool IsColorOutputInEffect();

 private:
  struct StoredList {
    std::vector<BYTE> data;
    DWORD count = 0;
    DWORD entrySize = 0;
  };
  bool ReadCount(const char* name, bool user, DWORD* pCount);
  DWORD ReadSize(const char* name, bool user);
  bool ReadData(const char* name, bool user, StoredList* pList, DWORD size);
  void CheckFonts();
  void DefaultFace(char* pFace40, BYTE* pCharSet);
  void SetBlack(SECURITY_WMARK_RECORD& r);
  WORD Language();

  BYTE* m_pMain;
  WMARK_SELECTION* m_pSelection;
  CApiPrinterData* m_pPrinterData;
  std::list<SECURITY_WMARK_NODE> m_nodes;
  SECURITY_WMARK_NODE* m_pFirstLoaded = nullptr;
  bool m_writeBackDisabled = true;
  std::vector<std::string> m_faces;  // installed TrueType faces, at most 1024
  std::unique_ptr<CSWTextSource> m_texts;
};
