// DrvConvertDevMode: the spooler's conversions of a printer's DEVMODE.
#include <cstring>
#include <vector>

#include "DriverInstall.h"
#include "UiExports.h"
#include "UiPrinterData.h"
#include "platform/errors.h"

namespace {

constexpr DWORD kDriverDefaultSize = 2268;

// The readable size of a caller's DEVMODE, from its own header.
size_t DevModeSize(const DEVMODEW* dm) {
  if (dm == nullptr) return 0;
  return static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra;
}

bool UsesBitmapFonts(WORD language) {
  const BYTE primary = static_cast<BYTE>(language & 0xFF);
  return primary == 0x11 || primary == 0x12 || primary == 192 || primary == 193;
}

// Binds the conversion's printer data, installing the driver's values on first use.
void Bind(CUiPrinterData& pd, LPWSTR pPrinterName) {
  pd.JwSetup(nullptr, pPrinterName, 2, true, true, 0, false);
  if (!VerifyDriverInstalled(&pd)) InstallDriver(&pd);
}

}  // namespace

BOOL DrvConvertDevMode(LPWSTR pPrinterName, DEVMODEW* pdmIn, DEVMODEW* pdmOut, LONG* pcbNeeded, DWORD fMode) {
  try {
    if (fMode != CDM_CONVERT && fMode != CDM_CONVERT351 && fMode != CDM_DRIVER_DEFAULT) return TRUE;
    if (pcbNeeded == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (fMode == CDM_DRIVER_DEFAULT) {
      // The size is checked before any printer data is made.
      if (*pcbNeeded < static_cast<LONG>(kDriverDefaultSize)) {
        *pcbNeeded = kDriverDefaultSize;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
      }
      if (pdmOut == nullptr) return FALSE;
    }
    CUiPrinterData pd;
    Bind(pd, pPrinterName);
    switch (fMode) {
      case CDM_CONVERT: {
        DWORD size = *pcbNeeded < 0 ? 0 : static_cast<DWORD>(*pcbNeeded);
        const DWORD error = pd.JwCDMConvertDevMode(pdmIn, DevModeSize(pdmIn), pdmOut, &size);
        *pcbNeeded = static_cast<LONG>(size);
        if (error != 0) {
          SetLastError(error);
          return FALSE;
        }
        return TRUE;
      }
      case CDM_CONVERT351: {
        const DWORD needed = pd.GetDefaultDevModeSize();
        if (*pcbNeeded < 0 || static_cast<DWORD>(*pcbNeeded) < needed) {
          *pcbNeeded = static_cast<LONG>(needed);
          SetLastError(ERROR_INSUFFICIENT_BUFFER);
          return FALSE;
        }
        pd.ProcessDevMode(pdmIn, DevModeSize(pdmIn), pdmOut, static_cast<DWORD>(*pcbNeeded), DM_COPY | DM_MODIFY,
                          false);
        return TRUE;
      }
      default: {
        std::vector<BYTE> stored(kDriverDefaultSize);
        DWORD cb = 0;
        pd.GetPrinterRegData("QVP_0000_Default DevMode", nullptr, &cb);
        bool copied = false;
        if (cb == kDriverDefaultSize) {
          cb = kDriverDefaultSize;
          if (pd.GetPrinterRegData("QVP_0000_Default DevMode", stored.data(), &cb) && cb == kDriverDefaultSize) {
            auto* dm = reinterpret_cast<DEVMODEW*>(stored.data());
            dm->dmTTOption = UsesBitmapFonts(pd.GetUserLanguage()) ? DMTT_BITMAP : DMTT_DOWNLOAD;
            std::memcpy(pdmOut, stored.data(), kDriverDefaultSize);
            copied = true;
          }
        }
        if (!copied) pd.ProcessDevMode(nullptr, 0, pdmOut, kDriverDefaultSize, DM_COPY, false);
        SetLastError(0);
        return TRUE;
      }
    }
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
