/*
 * Owns one page for its whole lifetime and hands out plain pointers to it according to the sheet
 * flags. The section pointer is borrowed from the printer data, so CheckPrivateData,
 * DevModeChanged and InvalidateDevMode each fetch it afresh instead of relying on the old one.
 * m_bBusy links the first and the last of these: while a removal runs, InvalidateDevMode forgets
 * the section and does not fetch it.
 */
#include "CRenderControlSets.h"

#include <algorithm>
#include <cstring>

#include "CApiPrinterData.h"

CRenderControlSets::CRenderControlSets(HINSTANCE instance) : m_pPage(std::make_unique<CControlSetDither>(instance)) {
  m_pPage->SetCollection(this);
}

CRenderControlSets::~CRenderControlSets() = default;

bool CRenderControlSets::DebugEnabled() const {
  if (m_pPrinterData == nullptr) return false;
  DWORD value = 0;
  DWORD size = sizeof value;
  if (!m_pPrinterData->GetPrinterRegData("Debug", &value, &size)) return false;
  return value != 0;
}

int CRenderControlSets::GetControlSetCount(int sheetFlags) {
  // Tested first, so a call with both flags is answered as for the device sheet.
  if ((sheetFlags & CONTROLSET_SHEET_DEVICE) != 0) return DebugEnabled() ? 1 : 0;
  if ((sheetFlags & CONTROLSET_SHEET_DOCUMENT) != 0) return 0;
  return -1;
}

// The page stays owned by m_pPage, so the caller must not delete it. The Debug value is not
// consulted here, only in the count.
CApiControlSet* CRenderControlSets::GetControlSet(int index, int sheetFlags) {
  return (sheetFlags & CONTROLSET_SHEET_DEVICE) != 0 && index == 0 ? m_pPage.get() : nullptr;
}

void CRenderControlSets::CheckPrivateData(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  // An area from outside may hold the section more than once: each bad one goes, until the
  // one found is good or none is left.
  for (;;) {
    m_pSection = pPrinterData->GetPrivateData(PRIVATE_DATA_ID_RENDER, 0);
    if (m_pSection == nullptr) return;
    if (m_pSection->dwSignature == PRIVATE_SECTION_TAG && m_pSection->wVersion == kSectionVersion &&
        m_pSection->dwSize == kSectionSize) {
      return;
    }
    // Set around the removal so that, if it leads back into InvalidateDevMode, the section being
    // removed is not picked up again.
    m_bBusy = 1;
    const bool removed = pPrinterData->RemovePrivateData(PRIVATE_DATA_ID_RENDER, 0);
    m_bBusy = 0;
    m_pSection = nullptr;
    // A section that cannot be removed would be found again on the next turn, and the loop would
    // never end.
    if (!removed) return;
  }
}

void CRenderControlSets::DevModeChanged(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  m_pSection = pPrinterData->GetPrivateData(PRIVATE_DATA_ID_RENDER, 0);
  if (m_pSection == nullptr) return;
  // Copies no more than the section claims to hold: a dwSize of 8 copies 8 bytes and leaves the
  // rest of m_header as it was.
  const size_t n = std::min<size_t>(sizeof m_header, m_pSection->dwSize);
  std::memcpy(&m_header, m_pSection, n);
  // Of the copied bytes only wReserved survives; the other fields return to the module's own
  // values.
  m_header = PRIVATE_SECTION_HEADER{PRIVATE_SECTION_TAG, PRIVATE_DATA_ID_RENDER, 0, kSectionVersion,
                                    m_header.wReserved, kSectionSize};
  const int count = GetControlSetCount(CONTROLSET_SHEET_ALL);
  for (int i = 0; i < count; ++i) {
    if (CApiControlSet* page = GetControlSet(i, CONTROLSET_SHEET_ALL)) page->BindPrinterData(pPrinterData);
  }
}

void CRenderControlSets::InvalidateDevMode() {
  if (m_bBusy == 0 && m_pPrinterData != nullptr) {
    m_pSection = m_pPrinterData->GetPrivateData(PRIVATE_DATA_ID_RENDER, 0);
  } else {
    m_pSection = nullptr;
  }
}
