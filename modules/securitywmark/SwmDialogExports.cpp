// RunListDialog of QWSW31RT: the module's dialogs for a host that opens one on its own (the
// property-sheet host's --dialog), by the id of the dialog's template, until the security
// watermark page opens them: 2503 adds a definition from the defaults, 2502 adjusts the
// calibration of a default definition. Nothing is stored in the list of definitions.
#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "CSWSettings.h"
#include "CSecurityWmarkPropertiesDlg.h"
#include "CalibrationDlg.h"
#include "fm/FeatureModuleEntry.h"

#define QV_EXPORT extern "C" [[gnu::visibility("default")]]

// The dialog's answer (1 after OK, 0 after Cancel), or -1 for an unknown id or a missing
// collection or printer data.
QV_EXPORT INT_PTR RunListDialog(WORD dialogId, HWND owner, void* privateSettings, CApiCtrlSetCollection* collection) {
  CApiPrinterData* pd = collection != nullptr ? collection->GetPrinterData() : nullptr;
  if (pd == nullptr) return -1;
  HINSTANCE module = qv::fm::ModuleInstance();
  auto* main = static_cast<MAIN_PRIVATE_DATA*>(privateSettings);
  if (dialogId == CSecurityWmarkPropertiesDlg::kTemplate) {
    CSWSettings* holder = nullptr;
    const bool ok = RunSecurityWmarkPropertiesDlg(pd, collection, owner, module, CSecurityWmarkPropertiesDlg::kAdd,
                                                  collection->GetUIManager(), pd->GetDevModeW(), main, &holder);
    delete holder;
    return ok ? 1 : 0;
  }
  if (dialogId == CalibrationDlg::kTemplate) {
    CSWSettings settings(pd);
    settings.SetDefaults(pd);
    DWORD shading = settings.Entry().dwShading, contrast = settings.Entry().dwContrast;
    CalibrationDlg dlg(&shading, &contrast, TRUE, 0, &settings.Entry());
    return dlg.DoModal(owner, main, collection, module);
  }
  return -1;
}
