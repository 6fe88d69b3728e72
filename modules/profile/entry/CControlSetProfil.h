// CControlSetProfil: the profiles module's collection. It keeps the host's objects (UI manager,
// printer data) for the module's dialogs and exports, owns the Profile panel's state, and looks
// after the module's private DEVMODE section 40000: a header of 16 bytes at version 256 that
// the module never adds, removes when it is not sound, and carries nothing of when DEVMODEs
// are converted.
//
// The printer data and the host are borrowed; the panel is owned. Used on the property
// sheet's thread only.
#pragma once

#include <memory>

#include "ApiControlSetProfil.h"
#include "CApiCtrlSetCollection.h"
#include "platform/types.h"
#include "private_section.h"

inline constexpr WORD PROFIL_SECTION_VERSION = 256;
inline constexpr DWORD PROFIL_SECTION_SIZE = 16;

class CControlSetProfil : public CApiCtrlSetCollection {
 public:
  explicit CControlSetProfil(HMODULE instance);
  ~CControlSetProfil() override;
  CControlSetProfil(const CControlSetProfil&) = delete;
  CControlSetProfil& operator=(const CControlSetProfil&) = delete;

  void SetModuleIndex(int n) override { m_hostContext = n; }
  int GetModuleIndex() override { return m_hostContext; }
  // 1 for the document sheet (alone or with the device sheet), 0 for the device sheet alone,
  // -1 for neither.
  int GetControlSetCount(int sheetFlags) override;
  void SetUIManager(CApiUIManager* pManager) override { m_pManager = pManager; }
  // The panel for index 0 with either sheet's flag (also for the device sheet, whose count
  // offers none); null otherwise.
  CApiControlSet* GetControlSet(int index, int sheetFlags) override;
  CApiUIManager* GetUIManager() override { return m_pManager; }
  void SetPrinterData(CApiPrinterData* pPrinterData) override;
  CApiPrinterData* GetPrinterData() override { return m_pPrinterData; }
  // Removes a section 40000 that is not a 16-byte header at version 256.
  void CheckPrivateData(CApiPrinterData* pPrinterData) override;
  void VerifyPrivateData(CApiPrinterData*) override {}
  void AdjustPrinterSetup(CApiPrinterData*) override {}
  void DevModeChanged(CApiPrinterData* pPrinterData) override;
  void PrivateDataChanged(int) override {}
  void InvalidateDevMode() override;
  void Reserved15() override {}
  void NotifyControlSets(int) override {}
  // The section has no payload: the target keeps every byte.
  void ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget) override;
  void Reserved18() override {}

  HMODULE Instance() const { return m_instance; }
  PRIVATE_SECTION_HEADER* GetSection() const { return m_pSection; }
  ApiControlSetProfil& Panel() { return *m_pPanel; }

 private:
  PRIVATE_SECTION_HEADER* m_pSection = nullptr;
  int m_hostContext = 0;
  std::unique_ptr<ApiControlSetProfil> m_pPanel;
  CApiUIManager* m_pManager = nullptr;
  CApiPrinterData* m_pPrinterData = nullptr;
  bool m_removing = false;
  HMODULE m_instance;
};
