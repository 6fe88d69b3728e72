// The profile list of a printer as other libraries use it (the Quick Print tab asks the module's
// GetClass for "CProfilLinkFromToReg"). The slot order is part of the contract: never reorder.
#pragma once

#include "platform/devmode.h"
#include "platform/types.h"
#include "profile/profile_records.h"

class CApiCtrlSetCollection;
class CApiPrinterData;
struct MAIN_PRIVATE_DATA;

// A node of the list in memory: the stored record and the link to the next node.
struct PROFILE_NODE {
  PROFILE_ENTRY entry;
  PROFILE_NODE* pNext;
};

class CApiProfilLinkFromToReg {
 public:
  virtual ~CApiProfilLinkFromToReg() = default;
  virtual DWORD GetStoredCount() = 0;
  virtual bool Load() = 0;
  virtual bool Save() = 0;
  virtual void Init(MAIN_PRIVATE_DATA* pMain, DEVMODEW* pDevMode, CApiPrinterData* pPrinterData,
                    CApiCtrlSetCollection* pCollection, UINT codePage) = 0;
  // The head node (no entry of its own); the entries follow it. Null before Load.
  virtual PROFILE_NODE* GetList() = 0;
  virtual PROFILE_ENTRY* FindByName(const char* pszName) = 0;
  virtual PROFILE_NODE* Append(const PROFILE_ENTRY* pEntry, bool bUnused) = 0;
  virtual void SetRemovePending(bool bPending) = 0;
  virtual void SetAddPending(bool bPending) = 0;
  // Moves the named entry behind the anchor (first for an empty anchor); 1, or 0 unchanged.
  virtual int MoveAfter(const char* pszName, const char* pszAnchor) = 0;
};
