// CProfilLinkFromToReg: the list of a printer's profiles ("QvProfileCount", "QvProfileData"),
// shared in the printer data or kept per user, as a linked list behind a head node.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "profile/CApiProfilLinkFromToReg.h"

class CProfilLinkFromToReg : public CApiProfilLinkFromToReg {
 public:
  CProfilLinkFromToReg() = default;
  CProfilLinkFromToReg(MAIN_PRIVATE_DATA* pMain, DEVMODEW* pDevMode, CApiPrinterData* pPrinterData,
                       CApiCtrlSetCollection* pCollection, UINT codePage);
  ~CProfilLinkFromToReg() override;
  CProfilLinkFromToReg(const CProfilLinkFromToReg&) = delete;
  CProfilLinkFromToReg& operator=(const CProfilLinkFromToReg&) = delete;

  DWORD GetStoredCount() override;
  bool Load() override;
  bool Save() override;
  void Init(MAIN_PRIVATE_DATA* pMain, DEVMODEW* pDevMode, CApiPrinterData* pPrinterData,
            CApiCtrlSetCollection* pCollection, UINT codePage) override;
  PROFILE_NODE* GetList() override;
  PROFILE_ENTRY* FindByName(const char* pszName) override;
  PROFILE_NODE* Append(const PROFILE_ENTRY* pEntry, bool bUnused) override;
  void SetRemovePending(bool bPending) override { m_bRemovePending = bPending; }
  void SetAddPending(bool bPending) override { m_bAddPending = bPending; }
  int MoveAfter(const char* pszName, const char* pszAnchor) override;

  int RemoveByName(const char* pszName);
  int IndexOf(const char* pszName);
  DWORD NextFreeNumber();
  void SetAddCount(int n) { m_nAddCount = n < 2 ? 0 : n - 1; }
  void DecrementAddCount() { --m_nAddCount; }
  void SetSharedMode(bool bShared) { m_bShared = bShared; }
  bool IsShared() const { return m_bShared; }
  DWORD Count() const { return m_dwCount; }
  void FreeList();
  // The entry of a profile number, null when none.
  PROFILE_ENTRY* FindByNumber(DWORD number);
  CApiPrinterData* PrinterData() const { return m_pPrinterData; }

 private:
  bool InPrinterData();
  bool ReadValue(const char* pszValue, void* pBuffer, DWORD* pcb);
  // Text 1940 or 1941 in the store's code page; the English text when the table has none.
  std::string DefaultText(WORD id);

  CApiCtrlSetCollection* m_pCollection = nullptr;
  UINT m_codePage = 0;
  CApiPrinterData* m_pPrinterData = nullptr;
  DWORD m_dwCount = 0;
  PROFILE_NODE* m_pFirst = nullptr;
  PROFILE_NODE* m_pHead = nullptr;
  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  bool m_bShared = false;
  bool m_bAddPending = true;
  int m_nAddCount = 0;
  bool m_bRemovePending = false;
  // The nodes, owned here; the links give the order.
  std::vector<std::unique_ptr<PROFILE_NODE>> m_nodes;
};
