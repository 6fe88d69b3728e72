// RunListDialog: the list and box dialogs, the form-to-tray assignment and the user-ID list, for a host that
// opens one of them on its own (the property-sheet host's --dialog), by the id of the dialog's
// template. Part of QWFS31RT itself, not of the dialogs' library, so that the export is linked
// in.
#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "CFormAssignDlg.h"
#include "CHDDUBOXDlg.h"
#include "CUserBoxListDlg.h"
#include "CUserBoxSelectDlg.h"
#include "CVMBDlg2.h"
#include "CVMBSelectDlg.h"
#include "ManageUserIDListDlg.h"

#define QV_EXPORT extern "C" [[gnu::visibility("default")]]

// The dialog's answer (1 or IDOK after OK, 0 after Cancel), or -1 for an unknown id, a missing
// collection or a dialog that cannot be shown. `privateSettings` is the main private section
// of the DEVMODE the job dialogs change; the list editors may be given none.
QV_EXPORT INT_PTR RunListDialog(WORD dialogId, HWND owner, void* privateSettings, CApiCtrlSetCollection* collection) {
  try {
    if (collection == nullptr || collection->GetPrinterData() == nullptr) return -1;
    auto* main = static_cast<MAIN_PRIVATE_DATA*>(privateSettings);
    switch (dialogId) {
      case 11091: return CHDDUBOXDlg().DoModal(owner, main, collection);
      case 4332:
        if (main == nullptr) return -1;
        return CUserBoxSelectDlg().DoModal(owner, main, collection);
      case 11092: return CUserBoxListDlg().DoModal(owner, main, collection);
      case 1034: return CVMBDlg2().DoModal(owner, main, collection);
      case 260:
        if (main == nullptr) return -1;
        return CVMBSelectDlg().DoModal(owner, main, collection, nullptr);
      case 375: return CFormAssignDlg().DoModal(owner, main, collection);
      case 1067: return ManageUserIDListDlg(nullptr).DoModal(owner, main, collection);
      default: return -1;
    }
  } catch (...) {
    return -1;
  }
}
