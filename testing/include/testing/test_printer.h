// A printer in the platform's spooler for tests: a driver of the given name whose library
// file is written into the driver directory, and a printer of it on FILE: (or on the port
// given, such as a file path).
#pragma once

#include <fstream>
#include <string>

#include "platform/spooler.h"

namespace qv::testing {

// The spooler's handle of the new printer; null when the driver or the printer cannot be added.
inline HANDLE AddTestPrinter(const std::string& driverDir, std::u16string driverName, std::u16string printerName,
                             std::u16string configFile = u"DEVO31VE.DLL", std::u16string port = u"FILE:") {
  std::u16string env = u"Windows NT x86", path = u"QWUC31RT.DLL", data = u"QW7655C.MDS";
  std::ofstream(driverDir + "/QWUC31RT.DLL") << "library";
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = driverName.data();
  d.pEnvironment = env.data();
  d.pDriverPath = path.data();
  d.pDataFile = data.data();
  d.pConfigFile = configFile.data();
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d))) return nullptr;
  PRINTER_INFO_2W p{};
  p.pPrinterName = printerName.data();
  p.pPortName = port.data();
  p.pDriverName = driverName.data();
  return AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
}

}  // namespace qv::testing
