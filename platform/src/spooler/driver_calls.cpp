#include "spooler/driver_calls.h"

#include <cstring>

#include "platform/errors.h"
#include "platform/loader.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "spooler/spooler_core.h"

namespace qv::platform::spooler {
namespace {

// The configuration file of the printer's driver, read under the store lock.
std::u16string ConfigFileOf(std::u16string_view printerName) {
  try {
    return store::WithDb([&](Db& db) -> std::u16string {
      auto p = LoadPrinter(db, printerName);
      if (!p) return {};
      auto d = LoadDriver(db, p->driver);
      return d ? d->configFile : std::u16string();
    });
  } catch (...) {
    return {};
  }
}

std::vector<std::u16string> PrintersOfDriver(std::u16string_view driverName) {
  try {
    return store::WithDb([&](Db& db) {
      std::vector<std::u16string> out;
      for (const auto& n : PrinterNames(db)) {
        auto p = LoadPrinter(db, n);
        if (p && SameName(p->driver, driverName)) out.push_back(p->name);
      }
      return out;
    });
  } catch (...) {
    return {};
  }
}

}  // namespace

ConfigLibrary::ConfigLibrary(std::u16string_view printerName) {
  const std::u16string file = ConfigFileOf(printerName);
  if (file.empty()) return;
  // The driver's own failures are not the spooler's: its last error is kept.
  const DWORD saved = GetLastError();
  module_ = LoadLibraryW(file.c_str());
  SetLastError(saved);
}

ConfigLibrary::~ConfigLibrary() {
  if (module_ != nullptr) FreeLibrary(module_);
}

void* ConfigLibrary::Find(const char* name) const {
  if (module_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(module_, name));
}

BOOL SendPrinterEvent(std::u16string_view printerName, INT event, DWORD flags) {
  ConfigLibrary lib(printerName);
  auto fn = lib.Proc<PFN_DrvPrinterEvent>("DrvPrinterEvent");
  if (fn == nullptr) return FALSE;
  std::u16string name(printerName);
  const DWORD saved = GetLastError();
  const BOOL ok = fn(name.data(), event, flags, 0);
  SetLastError(saved);
  return ok;
}

void UpgradePrintersOfDriver(std::u16string_view driverName, std::u16string_view oldDriverDirectory) {
  for (std::u16string printer : PrintersOfDriver(driverName)) {
    ConfigLibrary lib(printer);
    auto fn = lib.Proc<PFN_DrvUpgradePrinter>("DrvUpgradePrinter");
    if (fn == nullptr) continue;
    std::u16string old(oldDriverDirectory);
    DRIVER_UPGRADE_INFO_1 info{printer.data(), old.data()};
    const DWORD saved = GetLastError();
    fn(1, reinterpret_cast<LPBYTE>(&info));
    SetLastError(saved);
  }
}

std::optional<std::vector<BYTE>> ConvertForDriver(std::u16string_view printerName, const std::vector<BYTE>& devmode) {
  if (devmode.empty()) return std::nullopt;
  ConfigLibrary lib(printerName);
  auto convert = lib.Proc<PFN_DrvConvertDevMode>("DrvConvertDevMode");
  if (convert == nullptr) return std::nullopt;
  const DWORD saved = GetLastError();
  std::u16string name(printerName);
  // The size query answers before the driver reads any printer data.
  LONG needed = 0;
  convert(name.data(), nullptr, nullptr, &needed, CDM_DRIVER_DEFAULT);
  std::optional<std::vector<BYTE>> result;
  if (needed > 0 && static_cast<size_t>(needed) != devmode.size()) {
    std::vector<BYTE> out(static_cast<size_t>(needed), 0);
    LONG size = needed;
    std::vector<BYTE> in = devmode;
    if (convert(name.data(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &size, CDM_DRIVER_DEFAULT) &&
        size == needed &&
        convert(name.data(), reinterpret_cast<DEVMODEW*>(in.data()), reinterpret_cast<DEVMODEW*>(out.data()), &size,
                CDM_CONVERT) &&
        size == needed && DevModeBytes(out.data(), out.size()) == out.size()) {
      result = std::move(out);
    }
  }
  SetLastError(saved);
  return result;
}

}  // namespace qv::platform::spooler

int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR /*pPort*/, WORD fwCapability, LPWSTR pOutput,
                        const DEVMODEW* pDevMode) {
  using namespace qv::platform::spooler;
  try {
    if (pDevice == nullptr || *pDevice == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    std::u16string name(pDevice);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return -1;
    int answer = -1;
    {
      ConfigLibrary lib(name);
      if (auto fn = lib.Proc<PFN_DrvDeviceCapabilities>("DrvDeviceCapabilities")) {
        answer = static_cast<int>(fn(printer, name.data(), fwCapability, pOutput, const_cast<DEVMODEW*>(pDevMode)));
      } else {
        SetLastError(ERROR_PROC_NOT_FOUND);
      }
    }
    ClosePrinter(printer);
    return answer;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return -1;
  }
}
