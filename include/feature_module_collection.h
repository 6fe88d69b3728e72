// The part of a feature module's property-sheet collection that every such collection answers
// the same way: the stored host context, UI manager and printer data, the one page shown on
// the document sheet, the slots that do nothing, and the removal of the module's own section
// from the current DEVMODE. A module derives from it and guards its section in CheckPrivateData,
// DevModeChanged, InvalidateDevMode and ConvertPrivateData.
#pragma once

#include <cstring>

#include "CApiControlSet.h"
#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "private_section.h"

class CFeatureModuleCollection : public CApiCtrlSetCollection {
 public:
  explicit CFeatureModuleCollection(HMODULE instance) : instance_(instance) {}

  void SetModuleIndex(int n) override { hostContext_ = n; }
  int GetModuleIndex() override { return hostContext_; }
  // One page on the document sheet (for both sheets too), none on the device sheet alone, -1
  // for neither.
  int GetControlSetCount(int sheetFlags) override {
    switch (sheetFlags & CONTROLSET_SHEET_ALL) {
      case CONTROLSET_SHEET_ALL:
      case CONTROLSET_SHEET_DOCUMENT:
        return 1;
      case CONTROLSET_SHEET_DEVICE:
        return 0;
      default:
        return -1;
    }
  }
  void SetUIManager(CApiUIManager* pManager) override { uiManager_ = pManager; }
  CApiControlSet* GetControlSet(int index, int sheetFlags) override {
    return index == 0 && (sheetFlags & CONTROLSET_SHEET_ALL) != 0 ? page_ : nullptr;
  }
  CApiUIManager* GetUIManager() override { return uiManager_; }
  void SetPrinterData(CApiPrinterData* pPrinterData) override { printerData_ = pPrinterData; }
  CApiPrinterData* GetPrinterData() override { return printerData_; }
  void VerifyPrivateData(CApiPrinterData*) override {}
  void AdjustPrinterSetup(CApiPrinterData*) override {}
  void PrivateDataChanged(int) override {}
  void Reserved15() override {}
  void NotifyControlSets(int) override {}
  void Reserved18() override {}

 protected:
  // Removes the section at h (id, sub-id 0) from the printer data's current DEVMODE, with the
  // removal flag set around it. A section too short for the module's layout is not found by
  // the printer data's lookup and is taken out of the chain here; one the printer data found
  // and kept (it changes sections only while verifying) stays, and the answer is false.
  bool RemoveSection(CApiPrinterData* pPrinterData, WORD id, PRIVATE_SECTION_HEADER* h) {
    removing_ = true;
    bool removed = pPrinterData->RemovePrivateData(id, 0);
    DEVMODEW* dm = pPrinterData->GetDevModeW();
    if (!removed && dm != nullptr && h != nullptr && pPrinterData->GetPrivateData(id, 0) == nullptr) {
      BYTE* area = qv::privdata::PrivateArea(dm);
      const DWORD extra = dm->dmDriverExtra;
      const DWORD offset = static_cast<DWORD>(reinterpret_cast<BYTE*>(h) - area);
      if (offset < extra) {
        // What follows moves down and zeros fill the end; a size past the area takes the rest.
        const DWORD size = h->dwSize < extra - offset ? h->dwSize : extra - offset;
        std::memmove(area + offset, area + offset + size, extra - offset - size);
        std::memset(area + extra - size, 0, size);
        removed = true;
      }
    }
    removing_ = false;
    return removed;
  }

  HMODULE instance_;         // handed to the page
  CApiControlSet* page_ = nullptr;  // the module's panel joins here; until then the sheet has none
  CApiUIManager* uiManager_ = nullptr;
  CApiPrinterData* printerData_ = nullptr;
  bool removing_ = false;    // a refresh during the removal forgets the section
  int hostContext_ = 0;
};
