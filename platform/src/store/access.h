// Who may write what: printers marked read-only for a user (a test and host seam standing in
// for the spooler's security descriptors). Callers hold store::Mutex().
#pragma once

#include <string_view>

#include "store/registry_core.h"

namespace qv::platform::store {

// True when the current user may not change the printer's settings through the spooler.
bool PrinterWriteDenied(Db& db, std::u16string_view printerName);
// True when the key lies in the machine key of a printer that is read-only for the current
// user with its machine key included (HKLM\...\Print\Printers\<name>).
bool MachineKeyWriteDenied(Db& db, const KeyPath& key);
void SetPrinterDenied(Db& db, std::u16string_view printerName, bool denied, bool machineKey);

}  // namespace qv::platform::store
