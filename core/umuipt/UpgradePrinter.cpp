// DrvUpgradePrinter and DevQueryPrintEx.
#include "DriverInstall.h"
#include "UiExports.h"
#include "UiPrinterData.h"
#include "platform/errors.h"

BOOL DevQueryPrintEx(PDEVQUERYPRINT_INFO /*pDQPInfo*/) { return TRUE; }

BOOL DrvUpgradePrinter(DWORD /*Level*/, LPBYTE pDriverUpgradeInfo) {
  try {
    if (pDriverUpgradeInfo == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // Levels 1 and 2 begin with the printer's name.
    const auto* info = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(pDriverUpgradeInfo);
    if (info->pPrinterName == nullptr || *info->pPrinterName == 0) return FALSE;
    CUiPrinterData pd;
    if (!pd.Setup(nullptr, info->pPrinterName, 2, true, true, 0, false)) return FALSE;
    // Setup runs before the lock is taken. From here the lock is held until return, so the
    // upgrade, its setup, the default devmode save and the driver-name write form one unit against
    // other holders of UpgradeLock. UpgradePrinter must succeed before the later three run.
    std::lock_guard lock(UpgradeLock());
    if (!pd.UpgradePrinter()) return FALSE;
    pd.UpgradeSetup();
    pd.ProfileSaveDefaultDevMode(0);
    WriteUserModeDriverName(&pd);
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}
