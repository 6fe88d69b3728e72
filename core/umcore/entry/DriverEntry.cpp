#include "DriverEntry.h"

#include <cstring>

#include "AtExit.h"
#include "DdiTable.h"
#include "modules/ModuleLibraryCache.h"
#include "platform/errors.h"

namespace {

// The library's process attach and detach: the loaded-library cache lives from load to unload,
// and its list is dropped (not its libraries) when GDI disables the driver.
struct LibraryLifetime {
  LibraryLifetime() {
    ModuleLibraryCache::InitLock();
    RegisterExitCallback(&ModuleLibraryCache::ForgetEntries);
  }
  ~LibraryLifetime() { ModuleLibraryCache::Release(); }
};
const LibraryLifetime g_lifetime;

}  // namespace

BOOL DrvEnableDriver(ULONG /*iEngineVersion*/, ULONG /*cj*/, DRVENABLEDATA* pded) {
  if (!pded) return FALSE;
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT5_01_SP1;
  pded->c = kDdiFunctionCount;
  pded->pdrvfn = const_cast<DRVFN*>(DdiTable());
  return TRUE;
}

void DrvDisableDriver() {
  try {
    RunExitCallbacks();
  } catch (...) {
  }
}

BOOL DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  if (!pcbNeeded) return FALSE;
  if (dwMode != DRVQUERY_USERMODE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *pcbNeeded = sizeof(DWORD);
  if (!pBuffer || cbBuf < sizeof(DWORD)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const DWORD userMode = 1;
  std::memcpy(pBuffer, &userMode, sizeof userMode);
  return TRUE;
}
