/*
 * Repairs the prologue/epilogue section inside a DEVMODE and tracks where it lies.
 * CheckPrivateData brings the section to the current layout first; DevModeChanged then points
 * bound_ at the live bytes, takes copy_ as a snapshot and passes the printer data to the page.
 * Removing or appending a section changes the private area, so bound_ is dropped before a removal
 * and looked up again afterwards. CheckSection is the common test for both the upgrade and the
 * transfer between two DEVMODEs.
 */
#include "CControlSetPrologEpilog.h"

#include <algorithm>
#include <cstring>

#include "CApiControlSet.h"
#include "CApiPrinterData.h"

CControlSetPrologEpilog::CControlSetPrologEpilog(HMODULE instance)
    : CFeatureModuleCollection(instance), panel_(std::make_unique<ApiControlSetPrologEpilog>(instance)) {
  panel_->SetCollection(this);
  // page_ only borrows the panel; panel_ owns it.
  page_ = panel_.get();
}

PROLOG_EPILOG_SETTINGS CControlSetPrologEpilog::DefaultSettings() {
  PROLOG_EPILOG_SETTINGS s{};
  s.header = qv::privdata::MakeHeader(PRIVATE_DATA_ID_PROLOGEPILOG, 0, PRIVATE_DATA_SIZE_PROLOGEPILOG);
  return s;
}

bool CControlSetPrologEpilog::CheckSection(PROLOG_EPILOG_SETTINGS* s) {
  const PRIVATE_SECTION_HEADER& h = s->header;
  bool valid = h.dwSignature == PRIVATE_SECTION_TAG && h.wVersion >= PRIVATE_DATA_VERSION_MIN &&
               h.wVersion <= PRIVATE_DATA_VERSION && h.wSubId == 0 && h.dwSize == PRIVATE_DATA_SIZE_PROLOGEPILOG;
  // An out-of-range nEnabled is set to 0 and also fails the section: the upgrade path ignores the
  // result and keeps the repaired values, while ConvertPrivateData refuses the section.
  if (s->nEnabled < 0 || s->nEnabled > PROLOG_EPILOG_MAX_ENABLED) {
    s->nEnabled = 0;
    valid = false;
  }
  if (s->nTempList < 0) s->nEnabled = 0;
  return valid;
}

void CControlSetPrologEpilog::CheckPrivateData(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  DEVMODEW* dm = pPrinterData->GetDevModeW();
  PRIVATE_SECTION_HEADER* h = qv::privdata::FindAnySize(dm, PRIVATE_DATA_ID_PROLOGEPILOG, 0);
  if (h != nullptr && h->dwSignature == PRIVATE_SECTION_TAG && h->wVersion >= PRIVATE_DATA_VERSION_MIN &&
      h->wVersion < PRIVATE_DATA_VERSION && h->dwSize == PRIVATE_DATA_SIZE_PROLOGEPILOG) {
    // An older layout: its settings come along into the current one, repaired as a carried
    // section is, so that the upgrade never keeps a value the check would refuse.
    PROLOG_EPILOG_SETTINGS upgraded;
    // The copy has to be taken before Remove, because h points into the private area that the
    // removal rewrites.
    std::memcpy(&upgraded, h, sizeof upgraded);
    CheckSection(&upgraded);
    if (!Remove(pPrinterData, h)) return;
    upgraded.header.wVersion = PROLOG_EPILOG_SETTINGS_VERSION;
    pPrinterData->AppendPrivateData(&upgraded.header);
    // The removal and the append both changed the private area, so the pointers are fetched again
    // before the test below.
    dm = pPrinterData->GetDevModeW();
    h = qv::privdata::FindAnySize(dm, PRIVATE_DATA_ID_PROLOGEPILOG, 0);
  }
  // Whatever still has a wrong tag, version or size goes, so that the lookup below finds nothing
  // and the default is appended. A section just upgraded passes.
  if (h != nullptr && (h->dwSignature != PRIVATE_SECTION_TAG || h->wVersion != PROLOG_EPILOG_SETTINGS_VERSION ||
                       h->dwSize != PRIVATE_DATA_SIZE_PROLOGEPILOG)) {
    if (!Remove(pPrinterData, h)) return;
  }
  if (pPrinterData->GetPrivateData(PRIVATE_DATA_ID_PROLOGEPILOG, 0) == nullptr) {
    const PROLOG_EPILOG_SETTINGS fresh = DefaultSettings();
    pPrinterData->AppendPrivateData(&fresh.header);
    if (printerData_ != nullptr) {
      bound_ = reinterpret_cast<PROLOG_EPILOG_SETTINGS*>(
          printerData_->GetPrivateData(PRIVATE_DATA_ID_PROLOGEPILOG, 0));
    }
  }
}

void CControlSetPrologEpilog::DevModeChanged(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  auto* s = reinterpret_cast<PROLOG_EPILOG_SETTINGS*>(pPrinterData->GetPrivateData(PRIVATE_DATA_ID_PROLOGEPILOG, 0));
  if (s != nullptr) {
    bound_ = s;
    // Clearing first leaves zeros in the tail when the section is shorter than copy_; the header
    // is then rewritten because it must state the full size.
    std::memset(&copy_, 0, sizeof copy_);
    std::memcpy(&copy_, s, std::min<std::size_t>(s->header.dwSize, sizeof copy_));
    copy_.header = qv::privdata::MakeHeader(PRIVATE_DATA_ID_PROLOGEPILOG, 0, PRIVATE_DATA_SIZE_PROLOGEPILOG);
  }
  if (page_ != nullptr) page_->BindPrinterData(pPrinterData);
}

void CControlSetPrologEpilog::InvalidateDevMode() {
  // While removing_ is set the section is about to go, so a pointer into it must not be kept.
  if (!removing_ && printerData_ != nullptr) {
    bound_ = reinterpret_cast<PROLOG_EPILOG_SETTINGS*>(printerData_->GetPrivateData(PRIVATE_DATA_ID_PROLOGEPILOG, 0));
  } else {
    bound_ = nullptr;
  }
}

void CControlSetPrologEpilog::ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource,
                                                 DEVMODEW* pTarget) {
  if (pPrinterData == nullptr || pSource == nullptr || pTarget == nullptr) return;
  // Only the current layout's full private area carries the section.
  if (pSource->dmDriverExtra >= 1 && pSource->dmDriverExtra < PRIVATE_DATA_SIZE) return;
  auto* from = reinterpret_cast<PROLOG_EPILOG_SETTINGS*>(
      pPrinterData->FindPrivateDataById(pSource, PRIVATE_DATA_ID_PROLOGEPILOG));
  // The check may write to the source DEVMODE, since it repairs in place. A refused section leaves
  // the target with the values it had.
  if (from == nullptr || !CheckSection(from)) return;
  PRIVATE_SECTION_HEADER* to = pPrinterData->FindPrivateDataById(pTarget, PRIVATE_DATA_ID_PROLOGEPILOG);
  if (to == nullptr || to->dwSize < from->header.dwSize || from->header.wVersion < PRIVATE_DATA_VERSION_MIN) return;
  // Only the bytes after the header are carried; the target keeps its own header. The size test
  // above keeps the copy inside the target's section.
  std::memcpy(reinterpret_cast<BYTE*>(to) + sizeof(PRIVATE_SECTION_HEADER),
              reinterpret_cast<const BYTE*>(from) + sizeof(PRIVATE_SECTION_HEADER),
              from->header.dwSize - sizeof(PRIVATE_SECTION_HEADER));
}
