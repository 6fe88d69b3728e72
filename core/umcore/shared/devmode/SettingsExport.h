// The settings export file: the values of one printer-data sub-key as text, one block per value
// (name, registry type, data in hexadecimal). Written only; nothing reads it back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"
#include "platform/types.h"

namespace qv::devmode {

struct ExportValue {
  std::u16string name;
  bool read = false;  // the data could be read
  DWORD type = 0;
  std::vector<BYTE> data;
};

// The file's bytes: header lines "QVDriver", sub-key, number, text + form feed, then the value
// blocks; every line ends with CR LF. Values with empty data give no block.
std::string FormatSettingsExport(std::string_view subKey, LONG number, std::string_view text,
                                 const std::vector<ExportValue>& values);

// The values of `keyPath` under `hive` in enumeration order; empty when the key cannot be
// opened.
std::vector<ExportValue> ReadExportValues(HKEY hive, std::u16string_view keyPath);

// Writes the export of hive\"System\CurrentControlSet\Control\Print\Printers\<printer>
// \PrinterDriverData\<subKey>" to `fileName` (a Windows path). The file is written beside its
// place and renamed into it, so a failed write never replaces an existing file. True when the
// whole file was written.
bool ExportSettingsToFile(HKEY hive, std::u16string_view registryPrinterName,
                          std::string_view subKey, LONG number, std::string_view text,
                          std::u16string_view fileName);

}  // namespace qv::devmode
