// Builds the system information record from facts the printer-data object gathers (system,
// printer, setup block, current DEVMODE and its main section, model texts).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "main_private_data.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "printer_setup.h"
#include "system_info_record.h"

namespace qv::devmode {

struct SystemInfoInputs {
  DWORD platformId = 2;  // VER_PLATFORM_WIN32s 0, _WINDOWS 1, _NT 2
  DWORD majorVersion = 6;
  DWORD minorVersion = 1;
  std::u16string csdVersion;
  std::string localeLanguage;   // LOCALE_IDEFAULTLANGUAGE of the user, e.g. "0409"
  std::u16string driverVersionText;  // text 2001
  std::u16string productType;   // "ProductType" of ProductOptions; empty when missing
  std::u16string ieVersion;
  unsigned long long totalPhys = 0;
  unsigned long long availPhys = 0;
  std::optional<DWORD> driverCVersion;  // DRIVER_INFO_3.cVersion when it could be read
  std::u16string portName;
  std::vector<std::u16string> installedOptionNames;  // PRINTER_SET_UP names whose mask bit is set
  std::u16string pageSizeName;   // empty for a user-defined size
  std::u16string printSizeName;
  std::u16string mediaSourceName;
  std::u16string mediaTypeName;
  bool watermarkOn = false;      // watermark section with its on/off field not 0
  bool prologEpilogOn = false;   // prologue/epilogue section with its on/off field not 0
};

// Fills `out` (zeroed first) in the record's order. False, with the fields written so far kept,
// when the DEVMODE, the setup block or the main section is missing.
bool BuildSystemInfo(const SystemInfoInputs& in, const DEVMODEW* dm,
                     const PRINTER_SETUP_BLOCK* setup, const MAIN_PRIVATE_DATA* main,
                     SYSTEM_INFO_RECORD& out);

// The English name of a LOCALE_IDEFAULTLANGUAGE string (exact comparison), or empty.
const char16_t* RegionalSettingName(const std::string& code);

}  // namespace qv::devmode
