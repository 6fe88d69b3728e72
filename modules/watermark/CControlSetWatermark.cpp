#include "CControlSetWatermark.h"

#include <vector>

#include "CApiPrinterData.h"
#include "WMSelection.h"
#include "printerdata/PrivateChain.h"

CControlSetWatermark::CControlSetWatermark(HINSTANCE hInstance, std::unique_ptr<CApiControlSet> page)
    : m_page(std::move(page)), m_hInstance(hInstance) {
  if (m_page) m_page->SetCollection(this);
}

CControlSetWatermark::~CControlSetWatermark() = default;

int CControlSetWatermark::GetControlSetCount(int sheetFlags) {
  if (sheetFlags & CONTROLSET_SHEET_DOCUMENT) return 1;
  if (sheetFlags & CONTROLSET_SHEET_DEVICE) return 0;
  return -1;
}

CApiControlSet* CControlSetWatermark::GetControlSet(int index, int sheetFlags) {
  if (index != 0 || (sheetFlags & CONTROLSET_SHEET_ALL) == 0) return nullptr;
  return m_page.get();
}

void CControlSetWatermark::RemoveSection(CApiPrinterData* pPrinterData) {
  m_removing = true;
  m_pSection = nullptr;
  // The printer data does not answer a section too short for the layout, so it cannot remove
  // one either: such a section is taken out of the chain here, so that a good one appended
  // behind it is not hidden by it.
  if (!pPrinterData->RemovePrivateData(PRIVATE_DATA_ID_WATERMARK, 0)) {
    if (DEVMODEW* dm = pPrinterData->GetDevModeW()) {
      if (PRIVATE_SECTION_HEADER* left = qv::wmk::FindSection(dm, false)) qv::privdata::RemoveSection(dm, left);
    }
  }
  m_removing = false;
}

void CControlSetWatermark::CheckPrivateData(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  DEVMODEW* dm = pPrinterData->GetDevModeW();
  if (dm == nullptr) return;
  PRIVATE_SECTION_HEADER* h = qv::wmk::FindSection(dm, false);
  if (h != nullptr && h->dwSignature == PRIVATE_SECTION_TAG && h->wVersion >= WMARK_SELECTION_VERSION_CONVERT_MIN &&
      h->wVersion < WMARK_SELECTION_VERSION) {
    const DWORD total = static_cast<DWORD>(dm->dmSize) + dm->dmDriverExtra;
    std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(dm), reinterpret_cast<const BYTE*>(dm) + total);
    auto* copyDm = reinterpret_cast<DEVMODEW*>(copy.data());
    ConvertPrivateData(pPrinterData, dm, copyDm);
    DWORD whole = 0;
    PRIVATE_SECTION_HEADER* converted = qv::wmk::FindSection(copyDm, true, &whole);
    RemoveSection(pPrinterData);
    // A section cut by the end of its area is not carried over: a default one replaces it.
    if (converted != nullptr && whole == converted->dwSize) {
      converted->wVersion = WMARK_SELECTION_VERSION;
      pPrinterData->AppendPrivateData(converted);
    }
  }
  // Until the first section 20000 of the chain is a current one: one that is not goes (a
  // damaged chain may hold several), a missing one is made once.
  bool appended = false;
  for (int guard = 0; guard < static_cast<int>(PRIVATE_DATA_SIZE / sizeof(PRIVATE_SECTION_HEADER)); ++guard) {
    dm = pPrinterData->GetDevModeW();
    h = qv::wmk::FindSection(dm, false);
    if (h != nullptr && qv::wmk::IsCurrentSection(h)) break;
    if (h != nullptr) {
      RemoveSection(pPrinterData);
      continue;
    }
    if (appended) break;  // no room for it
    WMARK_SELECTION def;
    qv::wmk::BuildDefaultSection(pPrinterData, &def);
    pPrinterData->AppendPrivateData(&def.header);
    appended = true;
  }
  InvalidateDevMode();
}

void CControlSetWatermark::DevModeChanged(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr || pPrinterData->GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0) == nullptr) return;
  const int count = GetControlSetCount(CONTROLSET_SHEET_ALL);
  for (int i = 0; i < count; ++i) {
    if (CApiControlSet* page = GetControlSet(i, CONTROLSET_SHEET_ALL)) page->BindPrinterData(pPrinterData);
  }
}

void CControlSetWatermark::InvalidateDevMode() {
  if (m_removing || m_pPrinterData == nullptr) {
    m_pSection = nullptr;
    return;
  }
  m_pSection = reinterpret_cast<WMARK_SELECTION*>(m_pPrinterData->GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0));
}

void CControlSetWatermark::ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget) {
  CApiPrinterData* texts = pPrinterData != nullptr ? pPrinterData : m_pPrinterData;
  if (qv::wmk::CheckSection(texts, pSource) != qv::wmk::SectionCheck::Valid) return;
  Reserved18();
  qv::wmk::ConvertSection(pSource, pTarget);
}
