#include "DeviceDialogs.h"

#include "CBinReassignDlg.h"
#include "CFormAssignDlg.h"
#include "CPunchDlg.h"
#include "CUserDlg.h"
#include "PDLSettingDlg.h"

namespace qv::devdlg {

int RunDeviceDialog(DeviceDialog which, HWND owner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                    int optionKind) {
  INT_PTR answer = 0;
  switch (which) {
    case DeviceDialog::kUser: {
      CUserDlg dialog;
      answer = dialog.DoModal(owner, pPrivate, pCollection);
      break;
    }
    case DeviceDialog::kOutputLanguage: {
      PDLSettingDlg dialog;
      answer = dialog.DoModal(owner, pPrivate, pCollection);
      break;
    }
    case DeviceDialog::kCompatibility: {
      CBinReassignDlg dialog;
      answer = dialog.DoModal(owner, pPrivate, pCollection);
      break;
    }
    case DeviceDialog::kFormToTray: {
      CFormAssignDlg dialog;
      answer = dialog.DoModal(owner, pPrivate, pCollection);
      break;
    }
    case DeviceDialog::kPunch: {
      CPunchDlg dialog(static_cast<WORD>(optionKind));
      answer = dialog.DoModal(owner, pPrivate, pCollection, optionKind == 13 || optionKind == 25);
      break;
    }
  }
  return answer > 0 ? 1 : 0;
}

}  // namespace qv::devdlg
