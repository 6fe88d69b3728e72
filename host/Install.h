// The spooler side of the print host: demo printers installed into the store as adding a
// printer through the spooler would, and the list of installed printers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/spooler.h"

namespace qv::host {

struct DemoPrinter {
  const char* stem;          // model description file name without extension, in data/models/
  const char16_t* name;      // printer and driver name
  bool universal = false;    // also carries the universal family's model files (data/models/)
};

// The demo printers of data/models/.
const std::vector<DemoPrinter>& DemoPrinters();

// Installs every demo printer not yet installed: the model description and its compiled MDX
// into the driver directory, the driver (QWUC31RT.DLL, data file = the MDX), the port FILE:,
// the printer and its printer data; first the pattern library's stand-in. modelsDir is the
// Linux folder of the .mds texts. One process installs at a time in a machine root, and a
// printer whose install was stopped half way (its process killed) is made again.
// Returns false with a message on the first failure.
bool InstallDemoPrinters(const std::string& modelsDir, std::string& error);

// Copies the project's stand-in of the security pattern library (QWPLSWOP and QWPLSWO1, built
// into standinsDir) into the driver directory, unless an up-to-date copy is there; a stand-in
// that was not built is skipped. InstallDemoPrinters does it first.
bool InstallPatternLibrary(const std::string& standinsDir, std::string& error);

// True when the store has a printer of that name, installed whole; asked while another process
// installs printers, it waits for that install to end.
bool PrinterInstalled(const std::u16string& name);

// Installs a module library of the driver directory (a plain file name such as
// "QWRP31RT.DLL") into the printer's module registry with the module's own install command.
bool InstallModule(const std::u16string& printer, const std::string& module, std::string& error);

// The Windows name to load a library by: a DLL name as given (in the driver directory), or a
// Linux path to a built library copied into the driver directory first, as the spooler copies
// a driver's files. False with a message when the copy fails.
bool StageLibrary(const std::string& given, std::u16string& windowsName, std::string& error);

// Makes the printer print in an output language ("pclxl", "pcl5c", "pcl5e" or "pdf"): the
// setup block's language and module number, as the printer's output-language setting stores
// them. The language's module must be installed in the printer's module registry.
bool SelectOutputLanguage(const std::u16string& printer, const std::string& language, std::string& error);

// The output language a job chose for itself, in this process's view of the printer's setup
// block (its language and module number): the driver prints the job in it, while the stored
// setting, and every other process, keep the printer's own. Nothing is stored, so nothing is
// left to put back however the job ends.
class JobOutputLanguage {
 public:
  JobOutputLanguage() = default;
  JobOutputLanguage(const JobOutputLanguage&) = delete;
  JobOutputLanguage& operator=(const JobOutputLanguage&) = delete;
  ~JobOutputLanguage();
  // False with a message when the language is unknown or its module is not installed.
  bool Select(const std::u16string& printer, const std::string& language, std::string& error);

 private:
  std::u16string printer_;
};

// Reads the printer's level-2 record, lets `change` edit it and stores it back, as the printers
// folder changes a printer. ERROR_SUCCESS, or the spooler's error (that of OpenPrinter when the
// printer cannot be opened, ERROR_INVALID_PRINTER_NAME for one that is not there).
DWORD ChangePrinterInfo2(const std::u16string& printer, const std::function<void(PRINTER_INFO_2W&)>& change);

// Connects the printer to a port of the spooler, as the printer's Ports page does: a port the
// spooler has, a file path such as C:\jobs\out.prn (a local port each job is written to) or
// socket://HOST:PORT. False with a message when the printer or the port cannot be had; the
// printer keeps its port then.
bool SelectPort(const std::u16string& printer, const std::string& port, std::string& error);

// Names of the installed printers, in the spooler's order.
std::vector<std::u16string> InstalledPrinters();

}  // namespace qv::host
