/*
 * Writes the option word only when the block's pdlCode resolves to the stored module index,
 * leaving other modules' blocks untouched.
 */
#include "CPdlOptionCollection.h"

#include "CApiPrinterData.h"
#include "printer_setup.h"

void CPdlOptionCollection::AdjustPrinterSetup(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  if (setup == nullptr) return;
  if (pPrinterData->FindPdlRecordIndex(setup->pdlCode) == static_cast<DWORD>(m_nIndex)) setup->dword92 = m_optionWord;
}
