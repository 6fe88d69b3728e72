// RunListDialog of QWSW31RT: the module's dialogs for a host that opens one on its own (the
// property-sheet host's --dialog), by the id of the dialog's template: 2503 edits the stored
// definition that the job's selection names, or adds one from the defaults when it names
// none; 2502 adjusts the calibration of a default definition. Nothing is stored in the list
// of definitions.
#include <cstring>

#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "CSWSettings.h"
#include "CSecurityWmarkPropertiesDlg.h"
#include "CSecurityWmarkLinkFromToReg.h"
#include "CalibrationDlg.h"
#include "fm/FeatureModuleEntry.h"
#include "wmark_selection.h"

#define QV_EXPORT extern "C" [[gnu::visibility("default")]]

// The dialog's answer (1 after OK, 0 after Cancel), or -1 for an unknown id or a missing
// collection or printer data.
QV_EXPORT INT_PTR RunListDialog(WORD dialogId, HWND owner, void* privateSettings, CApiCtrlSetCollection* collection) {
  CApiPrinterData* pd = collection != nullptr ? collection->GetPrinterData() : nullptr;
  if (pd == nullptr) return -1;
  HINSTANCE module = qv::fm::ModuleInstance();
  auto* main = static_cast<MAIN_PRIVATE_DATA*>(privateSettings);
  if (dialogId == CSecurityWmarkPropertiesDlg::kTemplate) {
    // The definition the job's selection names, by its stored name.
    CSWSettings named(pd);
    bool edit = false;
    const auto* h = pd->GetPrivateData(PRIVATE_DATA_ID_SECURITYWMARK, 0);
    if (h != nullptr && h->dwSize >= sizeof(WMARK_SELECTION)) {
      WMARK_SELECTION selection{};
      std::memcpy(&selection, h, sizeof selection);
      if (selection.dwEnabled != 0) {
        CSecurityWmarkLinkFromToReg store(reinterpret_cast<BYTE*>(main), &selection, pd);
        store.LoadList();
        if (const SECURITY_WMARK_NODE* node = store.FindNodeByName(selection.szName)) {
          named.Entry() = node->record;
          edit = true;
        }
      }
    }
    CSWSettings* holder = edit ? &named : nullptr;
    const bool ok = RunSecurityWmarkPropertiesDlg(pd, collection, owner, module,
                                                  edit ? CSecurityWmarkPropertiesDlg::kEdit
                                                       : CSecurityWmarkPropertiesDlg::kAdd,
                                                  collection->GetUIManager(), pd->GetDevModeW(), main, &holder);
    if (holder != &named) delete holder;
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
