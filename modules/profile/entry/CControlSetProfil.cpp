/*
 * Hands the property sheet its one panel and tracks where the module's private section lies in the
 * current DEVMODE. The section pointer is borrowed, so DevModeChanged and InvalidateDevMode look
 * it up afresh, and CheckPrivateData clears it before removing the section. Until SetPrinterData
 * has supplied printer data, InvalidateDevMode can only clear it.
 */
#include "CControlSetProfil.h"

#include "CApiControlSet.h"
#include "CApiPrinterData.h"
#include "printerdata/PrivateChain.h"

CControlSetProfil::CControlSetProfil(HMODULE instance)
    : m_pPanel(std::make_unique<ApiControlSetProfil>(instance)), m_instance(instance) {
  m_pPanel->SetCollection(this);
}

CControlSetProfil::~CControlSetProfil() = default;

int CControlSetProfil::GetControlSetCount(int sheetFlags) {
  if (sheetFlags & CONTROLSET_SHEET_DOCUMENT) return 1;
  if (sheetFlags & CONTROLSET_SHEET_DEVICE) return 0;
  return -1;
}

CApiControlSet* CControlSetProfil::GetControlSet(int index, int sheetFlags) {
  return index == 0 && (sheetFlags & CONTROLSET_SHEET_ALL) != 0 ? m_pPanel.get() : nullptr;
}

void CControlSetProfil::SetPrinterData(CApiPrinterData* pPrinterData) {
  m_pPrinterData = pPrinterData;
  m_pPanel->SetCollection(this);
}

void CControlSetProfil::CheckPrivateData(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  DEVMODEW* dm = pPrinterData->GetDevModeW();
  // Whatever its size: one that claims more than the area holds goes too.
  PRIVATE_SECTION_HEADER* h = qv::privdata::FindAnySize(dm, PRIVATE_DATA_ID_PROFIL, 0);
  m_pSection = h;
  if (h == nullptr) return;
  // All three must match: a header with the right tag and version 256 but size 24 falls through to
  // removal.
  if (h->dwSignature == PRIVATE_SECTION_TAG && h->wVersion == PROFIL_SECTION_VERSION && h->dwSize == PROFIL_SECTION_SIZE) {
    return;
  }
  // While this is set, an InvalidateDevMode call during the removal only clears the pointer and
  // does not look up the section being removed.
  m_removing = true;
  m_pSection = nullptr;
  if (!pPrinterData->RemovePrivateData(PRIVATE_DATA_ID_PROFIL, 0)) {
    // After a failed removal the section is searched for again, since the earlier pointer may be
    // stale, and cut from the DEVMODE directly.
    if (PRIVATE_SECTION_HEADER* left = qv::privdata::FindAnySize(pPrinterData->GetDevModeW(), PRIVATE_DATA_ID_PROFIL, 0)) {
      qv::privdata::RemoveSection(pPrinterData->GetDevModeW(), left);
    }
  }
  m_removing = false;
}

void CControlSetProfil::DevModeChanged(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  m_pSection = pPrinterData->GetPrivateData(PRIVATE_DATA_ID_PROFIL, 0);
  // Without a section the panel is not bound again.
  if (m_pSection == nullptr) return;
  const int count = GetControlSetCount(CONTROLSET_SHEET_ALL);
  for (int i = 0; i < count; ++i) {
    if (CApiControlSet* page = GetControlSet(i, CONTROLSET_SHEET_ALL)) page->BindPrinterData(pPrinterData);
  }
}

void CControlSetProfil::InvalidateDevMode() {
  if (m_removing || m_pPrinterData == nullptr) {
    m_pSection = nullptr;
    return;
  }
  m_pSection = m_pPrinterData->GetPrivateData(PRIVATE_DATA_ID_PROFIL, 0);
}

void CControlSetProfil::ConvertPrivateData(CApiPrinterData*, DEVMODEW*, DEVMODEW*) {
  // The section is a header alone: there is no payload to carry over, so the target stays as
  // it is whatever the source holds.
}
