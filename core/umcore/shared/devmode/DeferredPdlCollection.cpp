/*
 * Forwards each call to a collection that m_bind supplies on demand, through one of two gates.
 * InUse guards the calls that check, adjust or convert a given printer data object: until binding
 * has been tried, it goes on only when the setup block's language and the record number both
 * match. Bound, behind the other forwarding calls, binds without such a test. SetModuleIndex uses
 * neither gate and never binds. Both gates share m_bTried and m_pBound, so the binder is asked at
 * most once and a failed bind turns later calls into no-ops or zero and null answers.
 */
#include "devmode/DeferredPdlCollection.h"

#include "CApiPrinterData.h"
#include "printer_setup.h"

CApiCtrlSetCollection* CDeferredPdlCollection::Bound() {
  if (!m_bTried) {
    // Set before the binder runs, so a call that comes back here during binding gets null instead
    // of starting a second bind.
    m_bTried = true;
    m_pBound.reset(m_bind());
    // Frees whatever the callable captured, as it is not called again.
    m_bind = nullptr;
  }
  return m_pBound.get();
}

CApiCtrlSetCollection* CDeferredPdlCollection::InUse(CApiPrinterData* pPrinterData) {
  // After a bind attempt the language is no longer compared: a module bound through any call keeps
  // getting these notifications even when the printer's language is another.
  if (m_bTried) return m_pBound.get();
  if (pPrinterData == nullptr) return nullptr;
  const PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  // The language test first: it spares the record walk for every module but the chosen one.
  if (setup == nullptr || setup->pdlCode != m_language) return nullptr;
  // The language alone does not decide: of two collections with the same language, only the one
  // whose number the lookup answers is bound.
  if (pPrinterData->FindPdlRecordIndex(setup->pdlCode) != m_nIndex) return nullptr;
  return Bound();
}

void CDeferredPdlCollection::SetModuleIndex(int n) {
  m_nIndex = static_cast<DWORD>(n);
  // An unbound module is left unbound; the stored number is what InUse compares.
  if (m_bTried && m_pBound) m_pBound->SetModuleIndex(n);
}

int CDeferredPdlCollection::GetModuleIndex() {
  // Even this getter binds, as the answer comes from the module and not from m_nIndex.
  CApiCtrlSetCollection* c = Bound();
  return c != nullptr ? c->GetModuleIndex() : 0;
}

int CDeferredPdlCollection::GetControlSetCount(int sheetFlags) {
  CApiCtrlSetCollection* c = Bound();
  return c != nullptr ? c->GetControlSetCount(sheetFlags) : 0;
}

void CDeferredPdlCollection::SetUIManager(CApiUIManager* pManager) {
  if (CApiCtrlSetCollection* c = Bound()) c->SetUIManager(pManager);
}

CApiControlSet* CDeferredPdlCollection::GetControlSet(int index, int sheetFlags) {
  CApiCtrlSetCollection* c = Bound();
  return c != nullptr ? c->GetControlSet(index, sheetFlags) : nullptr;
}

CApiUIManager* CDeferredPdlCollection::GetUIManager() {
  CApiCtrlSetCollection* c = Bound();
  return c != nullptr ? c->GetUIManager() : nullptr;
}

void CDeferredPdlCollection::SetPrinterData(CApiPrinterData* pPrinterData) {
  if (CApiCtrlSetCollection* c = Bound()) c->SetPrinterData(pPrinterData);
}

CApiPrinterData* CDeferredPdlCollection::GetPrinterData() {
  CApiCtrlSetCollection* c = Bound();
  return c != nullptr ? c->GetPrinterData() : nullptr;
}

void CDeferredPdlCollection::CheckPrivateData(CApiPrinterData* pPrinterData) {
  if (CApiCtrlSetCollection* c = InUse(pPrinterData)) c->CheckPrivateData(pPrinterData);
}

void CDeferredPdlCollection::VerifyPrivateData(CApiPrinterData* pPrinterData) {
  if (CApiCtrlSetCollection* c = InUse(pPrinterData)) c->VerifyPrivateData(pPrinterData);
}

void CDeferredPdlCollection::AdjustPrinterSetup(CApiPrinterData* pPrinterData) {
  if (CApiCtrlSetCollection* c = InUse(pPrinterData)) c->AdjustPrinterSetup(pPrinterData);
}

void CDeferredPdlCollection::DevModeChanged(CApiPrinterData* pPrinterData) {
  if (CApiCtrlSetCollection* c = InUse(pPrinterData)) c->DevModeChanged(pPrinterData);
}

void CDeferredPdlCollection::PrivateDataChanged(int code) {
  if (CApiCtrlSetCollection* c = Bound()) c->PrivateDataChanged(code);
}

void CDeferredPdlCollection::InvalidateDevMode() {
  if (CApiCtrlSetCollection* c = Bound()) c->InvalidateDevMode();
}

void CDeferredPdlCollection::Reserved15() {
  if (CApiCtrlSetCollection* c = Bound()) c->Reserved15();
}

void CDeferredPdlCollection::NotifyControlSets(int value) {
  if (CApiCtrlSetCollection* c = Bound()) c->NotifyControlSets(value);
}

void CDeferredPdlCollection::ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource,
                                                DEVMODEW* pTarget) {
  if (CApiCtrlSetCollection* c = InUse(pPrinterData)) c->ConvertPrivateData(pPrinterData, pSource, pTarget);
}

void CDeferredPdlCollection::Reserved18() {
  if (CApiCtrlSetCollection* c = Bound()) c->Reserved18();
}
