// The functions behind the exported settings API: a NULL handle never reaches the object.
#include "CDriverControl.h"

#include <memory>

HANDLE OpenPrinterAnyAccess(const WCHAR* name) {
  if (name == nullptr) return nullptr;
  std::u16string n = name;
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (OpenPrinterW(n.data(), &h, &all)) return h;
  PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
  if (OpenPrinterW(n.data(), &h, &use)) return h;
  if (OpenPrinterW(n.data(), &h, nullptr)) return h;
  return nullptr;
}

CDriverControl* CreateDriverControl(HANDLE printer, DEVMODEW* devMode, CApiPrinterData* printerData) {
  auto control = std::make_unique<CDriverControl>();
  if (!control->Initialize(printer, devMode, printerData)) return nullptr;
  return control.release();
}

JWPD_HANDLE OpenDriverControlByName(const WCHAR* name, DWORD version) {
  if (version >= JWPD_API_VERSION_REFUSED) return nullptr;
  HANDLE printer = OpenPrinterAnyAccess(name);
  if (printer == nullptr) return nullptr;
  CDriverControl* control = CreateDriverControl(printer, nullptr, nullptr);
  if (control == nullptr) {
    ClosePrinter(printer);
    return nullptr;
  }
  control->SetOwnsPrinter(true);
  return control;
}

JWPD_HANDLE OpenDriverControlByHandle(HANDLE printer, DWORD version) {
  if (printer == nullptr || version >= JWPD_API_VERSION_REFUSED) return nullptr;
  return CreateDriverControl(printer, nullptr, nullptr);
}

BOOL CloseDriverControl(JWPD_HANDLE handle) {
  if (handle == nullptr) return FALSE;
  std::unique_ptr<CDriverControl> control(static_cast<CDriverControl*>(handle));
  return TRUE;
}

BOOL DriverControlSetData(JWPD_HANDLE handle, DWORD id, void* block) {
  if (handle == nullptr) return FALSE;
  return static_cast<CDriverControl*>(handle)->DispatchSet(id, static_cast<BYTE*>(block));
}

BOOL DriverControlGetData(JWPD_HANDLE handle, DWORD id, void* block) {
  if (handle == nullptr) return FALSE;
  return static_cast<CDriverControl*>(handle)->DispatchGet(id, static_cast<BYTE*>(block));
}

DWORD SaveSettingsAsDefaultOrFail(JWPD_HANDLE handle) {
  if (handle == nullptr) return JWPD_ERROR_NULL_HANDLE;
  return static_cast<CDriverControl*>(handle)->SaveSettingsAsDefault() ? 1u : 0u;
}

DWORD GetLastErrorOrFail(JWPD_HANDLE handle) {
  if (handle == nullptr) return JWPD_ERROR_NULL_HANDLE;
  return static_cast<CDriverControl*>(handle)->GetLastError(nullptr);
}
