// CApiCtrlSetCollection: a module's collection of property-sheet pages and the gatekeeper of
// its private DEVMODE section. Created by the module's GetClass under the user-interface class
// of its record; deleted through the virtual destructor before the module is freed.
#pragma once

#include "platform/devmode.h"
#include "platform/types.h"

class CApiControlSet;
class CApiUIManager;
class CApiPrinterData;

// Sheet flags of GetControlSetCount and GetControlSet.
inline constexpr int CONTROLSET_SHEET_DEVICE = 1;
inline constexpr int CONTROLSET_SHEET_DOCUMENT = 2;
inline constexpr int CONTROLSET_SHEET_ALL = 3;

class CApiCtrlSetCollection {
 public:
  virtual ~CApiCtrlSetCollection() = default;                              // 0
  virtual void SetModuleIndex(int n) = 0;                                  // 1
  virtual int GetModuleIndex() = 0;                                        // 2
  virtual int GetControlSetCount(int sheetFlags) = 0;                      // 3
  virtual void SetUIManager(CApiUIManager* pManager) = 0;                  // 4
  virtual CApiControlSet* GetControlSet(int index, int sheetFlags) = 0;    // 5
  virtual CApiUIManager* GetUIManager() = 0;                               // 6
  virtual void SetPrinterData(CApiPrinterData* pPrinterData) = 0;          // 7
  virtual CApiPrinterData* GetPrinterData() = 0;                           // 8
  virtual void CheckPrivateData(CApiPrinterData* pPrinterData) = 0;        // 9
  virtual void VerifyPrivateData(CApiPrinterData* pPrinterData) = 0;       // 10
  virtual void AdjustPrinterSetup(CApiPrinterData* pPrinterData) = 0;      // 11
  virtual void DevModeChanged(CApiPrinterData* pPrinterData) = 0;          // 12
  virtual void PrivateDataChanged(int code) = 0;                           // 13
  virtual void InvalidateDevMode() = 0;                                    // 14
  virtual void Reserved15() = 0;                                           // 15
  virtual void NotifyControlSets(int value) = 0;                           // 16
  virtual void ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource,
                                  DEVMODEW* pTarget) = 0;                  // 17
  virtual void Reserved18() = 0;                                           // 18
};
