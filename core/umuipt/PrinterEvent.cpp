// DrvPrinterEvent: what the spooler tells the driver about a printer's life.
#include "AutoConfig.h"
#include "DriverInstall.h"
#include "PrinterCache.h"
#include "UiExports.h"

namespace {

// The two switches that Setup gets for an event, chosen before the printer is opened.
struct EventBinding {
  bool openWithDefaults;
  bool allowSave;
};

}  // namespace

BOOL DrvPrinterEvent(LPWSTR pPrinterName, INT DriverEvent, DWORD /*Flags*/, LPARAM /*lParam*/) {
  try {
    EventBinding binding{};
    // Delete events bind with saving off and the three connection or cache-delete events with
    // defaults off: PRINTER_EVENT_DELETE gives {true, false}. An unlisted event returns TRUE here,
    // even with a NULL name.
    switch (DriverEvent) {
      case PRINTER_EVENT_ADD_CONNECTION: binding = {false, true}; break;
      case PRINTER_EVENT_DELETE_CONNECTION: binding = {false, false}; break;
      case PRINTER_EVENT_INITIALIZE: binding = {true, true}; break;
      case PRINTER_EVENT_DELETE: binding = {true, false}; break;
      case PRINTER_EVENT_CACHE_REFRESH: binding = {true, true}; break;
      case PRINTER_EVENT_CACHE_DELETE: binding = {false, false}; break;
      case PRINTER_EVENT_CONFIGURATION_UPDATE: binding = {true, true}; break;
      default: return TRUE;  // nothing to do; the printer is not touched
    }
    if (pPrinterName == nullptr || *pPrinterName == 0) return FALSE;
    CUiPrinterData pd;
    if (!pd.Setup(nullptr, pPrinterName, 2, binding.openWithDefaults, binding.allowSave, 0, false)) return FALSE;
    switch (DriverEvent) {
      case PRINTER_EVENT_DELETE_CONNECTION:
      case PRINTER_EVENT_CACHE_DELETE:
        // The removal kind separates dropping a connection or cached copy from deleting the
        // printer itself.
        RemoveAllRegistryData(&pd, RemovalKind::Connection);
        break;
      case PRINTER_EVENT_DELETE:
        RemoveAllRegistryData(&pd, RemovalKind::Printer);
        break;
      default:
        // Reached by add connection, initialize, cache refresh and configuration update. The
        // driver check comes first, so the automatic configuration runs after any install attempt.
        if (!VerifyDriverInstalled(&pd)) InstallDriver(&pd);
        if (DriverEvent == PRINTER_EVENT_CACHE_REFRESH) ClearThreadPrinterCache();
        if (DriverEvent == PRINTER_EVENT_CONFIGURATION_UPDATE) RunSilentAutoConfig(&pd);
        break;
    }
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}
