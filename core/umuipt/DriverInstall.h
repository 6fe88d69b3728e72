// What the printer events and the DEVMODE conversion do to a printer's data: the first-use
// installation of the driver's values, and their removal when the printer or a connection goes.
#pragma once

#include <mutex>

#include "printerdata/CPrinterData.h"

// Serialises the installation and the deleting part of the removal between threads.
std::mutex& PrinterEventLock();
// Serialises driver upgrades.
std::mutex& UpgradeLock();

// True when "UMDriverInstalled" can be read (its number is not looked at).
bool VerifyDriverInstalled(CPrinterData* pd);
// Writes the driver's values, registers the modules and saves the checked setup block and the
// default DEVMODE. Always true.
bool InstallDriver(CPrinterData* pd);
// Writes "SPLUserModePrinterDriver": the legacy interface library's file name.
bool WriteUserModeDriverName(CPrinterData* pd);

enum class RemovalKind {
  Connection,  // a connection or the cache of one goes: the shared values stay
  Printer,     // the printer itself goes: every value of it is deleted
};
// Deletes the printer's per-user keys and, for the printer's own deletion, its printer data.
bool RemoveAllRegistryData(CPrinterData* pd, RemovalKind kind);
