// The Device Settings tab's own dialogs, run for its buttons and option list.
#pragma once

#include "CApiCtrlSetCollection.h"
#include "main_private_data.h"
#include "platform/types.h"
#include "platform/window.h"

namespace qv::devdlg {

enum class DeviceDialog { kUser, kOutputLanguage, kCompatibility, kFormToTray, kPunch };

// 1 after OK, 0 after Cancel or when the dialog cannot be shown. `optionKind` is the finisher
// option's kind for the punch unit (9, 13 or 25).
int RunDeviceDialog(DeviceDialog which, HWND owner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                    int optionKind);

}  // namespace qv::devdlg
