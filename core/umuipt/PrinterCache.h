// The per-thread cache of printer-data objects through which the property sheets and the
// document events reach a printer: entry 0 is the most recently used, at most 12 are kept.
#pragma once

#include <string>

#include "BlockArray.h"
#include "UiPrinterData.h"

using PRINTER_CACHE = CBlockArray<CPrinterData>;

inline constexpr LONG kPrinterCacheLimit = 12;

// The calling thread's cache, made on first use; NULL when it cannot be made. The cache is
// freed when the thread ends, or when the library is unloaded.
PRINTER_CACHE* GetThreadPrinterCache();
// The object of that printer in the thread's cache, moved to the front, or a new one bound to
// it; NULL when none can be made. A NULL handle never matches a cached object.
CPrinterData* GetPrinterClass(HANDLE hPrinter, const WCHAR* pszPrinterName, bool bOpenWithDefaults, DWORD allowSave);
// pPrinterName of GetPrinterW level 2 or 4 for the handle; empty when it cannot be read.
std::u16string PrinterNameOfHandle(HANDLE hPrinter, DWORD level);
// Removes the object from the calling thread's cache and deletes it; false when it is not there.
bool RemoveFromThreadPrinterCache(const CPrinterData* pd);
// Deletes the objects of the calling thread's cache; the cache stays.
void ClearThreadPrinterCache();
// Frees every thread's cache at library unload; no cache is made or used afterwards.
void FreeAllPrinterCaches();
