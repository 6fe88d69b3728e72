// The spooler's calls into a printer's driver: its configuration file (the printer-interface
// library) is loaded for each call and freed after it, as the spooler process does. Every call
// is made outside the store lock, since the driver reads and writes the spooler itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer_interface.h"
#include "platform/types.h"

namespace qv::platform::spooler {

// The printer's driver's configuration file for one call; empty (false) when the printer, its
// driver or the file is missing.
class ConfigLibrary {
 public:
  explicit ConfigLibrary(std::u16string_view printerName);
  ~ConfigLibrary();
  ConfigLibrary(const ConfigLibrary&) = delete;
  ConfigLibrary& operator=(const ConfigLibrary&) = delete;
  explicit operator bool() const { return module_ != nullptr; }
  // NULL when the library is missing or does not export the name.
  template <class Fn>
  Fn Proc(const char* name) const {
    return reinterpret_cast<Fn>(Find(name));
  }

 private:
  void* Find(const char* name) const;
  HMODULE module_ = nullptr;
};

// DrvPrinterEvent of the printer's driver; FALSE when it cannot be called. Failures of the
// driver do not undo what the spooler did.
BOOL SendPrinterEvent(std::u16string_view printerName, INT event, DWORD flags);

// DrvUpgradePrinter (level 1) for every printer of the driver, after the driver was replaced.
void UpgradePrintersOfDriver(std::u16string_view driverName, std::u16string_view oldDriverDirectory);

// A DEVMODE in the driver's form: when its size is not that of the driver's default, the
// driver converts it (CDM_CONVERT into its default); nullopt when no conversion is needed or
// the driver cannot make one.
std::optional<std::vector<BYTE>> ConvertForDriver(std::u16string_view printerName, const std::vector<BYTE>& devmode);

}  // namespace qv::platform::spooler
