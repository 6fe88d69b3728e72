#include "CControlSetSecurityWmark.h"

#include <cstring>
#include <vector>

#include "SWSelection.h"
#include "printerdata/PrivateChain.h"

CControlSetSecurityWmark::CControlSetSecurityWmark(HINSTANCE hInstance, std::unique_ptr<CApiControlSet> page)
    : m_hInstance(hInstance), m_page(std::move(page)) {
  if (m_page) m_page->SetCollection(this);
}

CControlSetSecurityWmark::~CControlSetSecurityWmark() = default;

int CControlSetSecurityWmark::GetControlSetCount(int sheetFlags) {
  if (sheetFlags & CONTROLSET_SHEET_DOCUMENT) return 1;
  if (sheetFlags & CONTROLSET_SHEET_DEVICE) return 0;
  return -1;
}

CApiControlSet* CControlSetSecurityWmark::GetControlSet(int index, int sheetFlags) {
  if (index != 0 || (sheetFlags & CONTROLSET_SHEET_ALL) == 0) return nullptr;
  return m_page.get();
}

CSWTextSource* CControlSetSecurityWmark::Texts(CApiPrinterData* pPrinterData) {
  if (!m_texts) {
    const bool narrow = pPrinterData != nullptr && pPrinterData->GetPlatform() == PLATFORM_WIN9X;
    m_texts = qv::swm::CreateTextSource(pPrinterData, narrow);
  }
  return m_texts.get();
}

void CControlSetSecurityWmark::RemoveSection(CApiPrinterData* pPrinterData) {
  m_removing = true;
  m_pSection = nullptr;
  // The printer data does not answer a section too short for the layout, so it cannot remove
  // one either: such a section is taken out of the chain here, before a good one is appended
  // behind it (where every look-up would stop at the short one first).
  if (!pPrinterData->RemovePrivateData(PRIVATE_DATA_ID_SECURITYWMARK, 0)) {
    if (DEVMODEW* dm = pPrinterData->GetDevModeW()) {
      if (PRIVATE_SECTION_HEADER* left = qv::swm::FindSelectionSection(dm)) qv::privdata::RemoveSection(dm, left);
    }
  }
  m_removing = false;
}

void CControlSetSecurityWmark::CheckPrivateData(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  DEVMODEW* dm = pPrinterData->GetDevModeW();
  if (dm == nullptr) return;
  PRIVATE_SECTION_HEADER* h = qv::swm::FindSelectionSection(dm);
  if (h != nullptr && h->wVersion >= WMARK_SELECTION_VERSION_CONVERT_MIN && h->wVersion < WMARK_SELECTION_VERSION) {
    const DWORD total = static_cast<DWORD>(dm->dmSize) + dm->dmDriverExtra;
    std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(dm), reinterpret_cast<const BYTE*>(dm) + total);
    auto* copyDm = reinterpret_cast<DEVMODEW*>(copy.data());
    qv::swm::ConvertSelection(dm, copyDm, Texts(pPrinterData));
    PRIVATE_SECTION_HEADER* converted = qv::swm::FindSelectionSection(copyDm);
    RemoveSection(pPrinterData);
    if (converted != nullptr) {
      converted->wVersion = WMARK_SELECTION_VERSION;
      pPrinterData->AppendPrivateData(converted);
    }
  }
  // Until the first section 60000 of the chain is a valid one: an invalid one goes (a damaged
  // chain may hold several), a missing one is made. Appending may grow the private area, which
  // can bring a section that ran past its old end into the chain, so the chain is looked at again.
  bool appended = false;
  for (int guard = 0; guard < static_cast<int>(PRIVATE_DATA_SIZE / sizeof(PRIVATE_SECTION_HEADER)); ++guard) {
    dm = pPrinterData->GetDevModeW();
    h = qv::swm::FindSelectionSection(dm);
    if (h != nullptr && qv::swm::IsValidSelection(h)) break;
    if (h != nullptr) {
      RemoveSection(pPrinterData);
      continue;
    }
    if (appended) break;  // no room for it
    WMARK_SELECTION def;
    qv::swm::BuildDefaultSelection(&def, Texts(pPrinterData), qv::swm::UiLanguage(pPrinterData));
    pPrinterData->AppendPrivateData(&def.header);
    appended = true;
  }
  if (m_pPrinterData != nullptr) InvalidateDevMode();
}

void CControlSetSecurityWmark::DevModeChanged(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  PRIVATE_SECTION_HEADER* h = qv::swm::FindSelectionSection(pPrinterData->GetDevModeW());
  if (h == nullptr) {
    m_pSection = nullptr;
    return;
  }
  // Only a whole section is handed out by pointer; a short one is seen through the copy.
  m_pSection = h->dwSize >= sizeof(WMARK_SELECTION) ? reinterpret_cast<WMARK_SELECTION*>(h) : nullptr;
  std::memset(&m_copy, 0, sizeof m_copy);
  std::memcpy(&m_copy, h, std::min<size_t>(h->dwSize, sizeof m_copy));
  m_copy.header = qv::privdata::MakeHeader(PRIVATE_DATA_ID_SECURITYWMARK, 0, sizeof(WMARK_SELECTION),
                                           WMARK_SELECTION_VERSION);
  const int count = GetControlSetCount(CONTROLSET_SHEET_ALL);
  for (int i = 0; i < count; ++i) {
    if (CApiControlSet* page = GetControlSet(i, CONTROLSET_SHEET_ALL)) page->BindPrinterData(pPrinterData);
  }
}

void CControlSetSecurityWmark::InvalidateDevMode() {
  if (m_removing || m_pPrinterData == nullptr) {
    m_pSection = nullptr;
    return;
  }
  m_pSection = reinterpret_cast<WMARK_SELECTION*>(
      m_pPrinterData->GetPrivateData(PRIVATE_DATA_ID_SECURITYWMARK, 0));
}

void CControlSetSecurityWmark::ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource,
                                                  DEVMODEW* pTarget) {
  qv::swm::ConvertSelection(pSource, pTarget, Texts(pPrinterData != nullptr ? pPrinterData : m_pPrinterData));
}
