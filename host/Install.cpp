#include "Install.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "ModelData.h"
#include "modules/CModuleMgr.h"
#include "ModelFileIo.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/spooler_seams.h"
#include "platform/sync.h"
#include "platform/temp_file.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"

namespace qv::host {
namespace {

// Size of the driver's setup block ("Setup" printer data). The modules' own install commands
// fill it in; until they run, the printer carries the block zero-filled (all features at their
// defaults), which is what the device needs to be created.
constexpr DWORD kSetupBlockSize = 2188;

// The printers an install has begun and not finished: a process stopped in the middle leaves
// its printer named here, half made, and the next install makes it again.
constexpr char16_t kInstallingKey[] = u"SOFTWARE\\QV Print Host\\Printers being installed";

void MarkInstalling(const std::u16string& printer, bool installing) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kInstallingKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  if (installing) {
    const DWORD one = 1;
    RegSetValueExW(key, printer.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  } else {
    RegDeleteValueW(key, printer.c_str());
  }
  RegCloseKey(key);
}

bool BeingInstalled(const std::u16string& printer) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstallingKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const bool marked = RegQueryValueExW(key, printer.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return marked;
}

// One install at a time in a machine root: a process that finds a printer missing while another
// installs it waits, and then finds it whole. The lock goes with its holder, should that die.
class InstallLock {
 public:
  InstallLock() : mutex_(CreateMutexW(nullptr, FALSE, u"QvPrintHostInstall")) {
    if (mutex_ != nullptr) WaitForSingleObject(mutex_, INFINITE);
  }
  ~InstallLock() {
    if (mutex_ == nullptr) return;
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
  InstallLock(const InstallLock&) = delete;
  InstallLock& operator=(const InstallLock&) = delete;

 private:
  HANDLE mutex_;
};

// Removes what a stopped install left of the printer, so that it is made again from the start.
void RemoveHalfMadePrinter(const std::u16string& printer) {
  std::u16string name = printer;
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (OpenPrinterW(name.data(), &h, &all)) {
    DeletePrinter(h);
    ClosePrinter(h);
  }
}

std::u16string Upper(std::string_view s) {
  std::u16string out;
  for (char c : s) out.push_back(static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  return out;
}

// A file of data/models/ copied whole into the driver directory under a temporary name, then
// renamed, so a failed copy never leaves a partial file behind.
bool CopyModelFile(const std::string& modelsDir, const std::string& file, const std::u16string& target,
                   std::string& error) {
  const std::string source = modelsDir + "/" + file;
  qv::platform::StagedFile copy(qv::platform::MapPath(target));
  if (!copy.Open() || !copy.CopyFrom(source) || !copy.Commit()) {
    error = "cannot copy " + source + " into the driver directory: " + std::generic_category().message(copy.error());
    return false;
  }
  return true;
}

// The universal family: its model list, its container pair and the mono default model (the
// colour default is the printer's own model file).
bool InstallUniversalFiles(const std::string& modelsDir, std::string& error) {
  const std::u16string driverDir = qv::platform::GetDriverDirectoryW();
  for (const char* f : {"VUZAD31UD.DAT", "VUZAD31UD.MDU", "VUZAD31UD.BIN"}) {
    if (!CopyModelFile(modelsDir, f, driverDir + qv::U16FromUtf8(f), error)) return false;
  }
  if (!CopyModelFile(modelsDir, "zuvor10.mds", driverDir + u"ZUVOR10.MDS", error)) return false;
  CModelData md;
  const std::string text = qv::platform::MapPath(driverDir + u"ZUVOR10.MDS");
  const std::string mdx = qv::platform::MapPath(driverDir + u"ZUVOR10.MDX");
  FILETIME textTime{};
  if (!qv::umcore::ModelFileTime(qv::umcore::ModelPathOf(text.c_str()), textTime) ||
      !md.CompileModelData(text.c_str(), mdx.c_str(), textTime, FILETIME{})) {
    error = "zuvor10.mds: " + md.LastErrorText();
    return false;
  }
  return true;
}

// The output modules and the language code each prints.
struct OutputModule {
  const char* file;
  WORD language;
};
constexpr OutputModule kOutputModules[] = {
    {"QWXL31RT.DLL", 0}, {"QW5C31RT.DLL", 1}, {"QW5E31RT.DLL", 2}, {"QWPD31RT.DLL", 7}};

// Every output module of a language the printer's model lists. The PCL modules install
// themselves when plug-in support is switched on; the PDF module waits to be added, as on the
// plug-in page, which a demo printer does at once so that each of its languages prints. A
// module that is not built is left out.
bool InstallOutputModules(const std::u16string& printer, std::string& error) {
  const std::string driverDir = qv::platform::MapPath(qv::platform::GetDriverDirectoryW());
  for (const OutputModule& m : kOutputModules) {
    std::error_code ec;
    const std::string stem(m.file, std::strlen(m.file) - 4);
    if (!std::filesystem::is_regular_file(driverDir + "/" + stem + ".so", ec)) continue;
    if (!CModuleMgr(printer.c_str()).IsPdlListed(m.language)) continue;
    if (!InstallModule(printer, m.file, error)) return false;
  }
  return true;
}

bool InstallOne(const DemoPrinter& p, const std::string& modelsDir, std::string& error) {
  const std::u16string driverDir = qv::platform::GetDriverDirectoryW();  // ends in a backslash
  const std::u16string stem = Upper(p.stem);
  const std::u16string textPath = driverDir + stem + u".MDS";
  const std::u16string mdxPath = driverDir + stem + u".MDX";
  const std::string source = modelsDir + "/" + p.stem + ".mds";

  std::error_code ec;
  std::filesystem::create_directories(qv::platform::MapPath(driverDir), ec);
  // The model text comes from outside the machine's root: copied whole under a temporary name,
  // then renamed, so a failed copy never leaves a partial text behind.
  qv::platform::StagedFile copy(qv::platform::MapPath(textPath));
  if (!copy.Open() || !copy.CopyFrom(source) || !copy.Commit()) {
    error = "cannot copy " + source + " into the driver directory: " + std::generic_category().message(copy.error());
    return false;
  }
  FILETIME textTime{};
  if (!qv::umcore::ModelFileTime(qv::umcore::ModelPathOf(textPath.c_str()), textTime)) {
    error = "cannot read " + qv::Utf8FromU16(textPath);
    return false;
  }
  CModelData md;
  const std::string textA = qv::platform::MapPath(textPath);
  const std::string mdxA = qv::platform::MapPath(mdxPath);
  if (!md.CompileModelData(textA.c_str(), mdxA.c_str(), textTime, FILETIME{})) {
    error = source + ": " + md.LastErrorText();
    return false;
  }
  if (p.universal && !InstallUniversalFiles(modelsDir, error)) return false;

  std::u16string name = p.name;
  std::u16string env = qv::platform::kEnvironmentX86;
  std::u16string driverPath = driverDir + u"QWUC31RT.DLL";
  std::u16string configFile = driverDir + u"DEVO31VE.DLL";
  std::u16string dataFile = mdxPath;
  // The driver's own libraries, as its installation lists them, then the model description.
  std::u16string dependent;
  for (const char16_t* file : {u"QWUC31RT.DLL", u"QWFS31RT.DLL", u"QWRC31RT.DLL", u"QWRG31RT.DLL", u"QWXL31RT.DLL",
                               u"QW5C31RT.DLL", u"QW5E31RT.DLL", u"QWPD31RT.DLL", u"QWSW31RT.DLL", u"QWWM31RT.DLL",
                               u"QWPF31RT.DLL", u"QWPO31RT.DLL", u"QWPE31RT.DLL"}) {
    dependent += file;
    dependent.push_back(u'\0');
  }
  dependent += stem + u".MDS";
  dependent.push_back(u'\0');
  std::u16string raw = u"RAW";
  DRIVER_INFO_3W di{};
  di.cVersion = 3;
  di.pName = name.data();
  di.pEnvironment = env.data();
  di.pDriverPath = driverPath.data();
  di.pDataFile = dataFile.data();
  di.pConfigFile = configFile.data();
  di.pDependentFiles = dependent.data();
  di.pDefaultDataType = raw.data();
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&di))) {
    error = "cannot add the driver " + qv::Utf8FromU16(name) + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }

  std::u16string port = u"FILE:";
  std::u16string proc = u"WinPrint";
  PRINTER_INFO_2W pi{};
  pi.pPrinterName = name.data();
  pi.pPortName = port.data();
  pi.pDriverName = name.data();
  pi.pPrintProcessor = proc.data();
  pi.pDatatype = raw.data();
  pi.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  pi.Priority = 1;
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
  if (!h) {
    error = "cannot add the printer " + qv::Utf8FromU16(name) + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  std::vector<BYTE> setup(kSetupBlockSize, 0);
  std::u16string setupName = u"Setup";
  const DWORD rc = SetPrinterDataW(h, setupName.data(), REG_BINARY, setup.data(), kSetupBlockSize);
  ClosePrinter(h);
  if (rc != ERROR_SUCCESS) {
    error = "cannot write the printer data of " + qv::Utf8FromU16(name) + " (error " + std::to_string(rc) + ")";
    return false;
  }
  // What the printer's first-use event writes: plug-in support, the records the driver
  // directory's modules register with their own install commands, "Installed", the checked
  // setup block.
  CPrinterData pd;
  if (!pd.Setup(nullptr, name.c_str(), PLATFORM_NT5, true, true, 0, false) || !pd.InstallDriverData()) {
    error = "cannot install the driver data of " + qv::Utf8FromU16(name);
    return false;
  }
  return InstallOutputModules(name, error);
}

}  // namespace

const std::vector<DemoPrinter>& DemoPrinters() {
  static const std::vector<DemoPrinter> printers = {
      {"qw7655c", u"QW 7655C MFP"},
      {"rx2065", u"RX2065"},
      // One queue for every model of the universal family; unlisted devices get its colour default.
      {"zuvor20", u"QW Universal Driver", true},
  };
  return printers;
}

bool PrinterInstalled(const std::u16string& name) {
  InstallLock lock;
  if (BeingInstalled(name)) return false;
  for (const auto& n : InstalledPrinters()) {
    if (qv::CompareIgnoreCase(n, name) == 0) return true;
  }
  return false;
}

bool InstallModule(const std::u16string& printer, const std::string& module, std::string& error) {
  // A module is a plain name inside the driver directory, never a path.
  if (module.empty() || module.find_first_of("\\/:") != std::string::npos || module == "." || module == "..") {
    error = "module " + module + ": give a file name of the driver directory";
    return false;
  }
  const std::u16string path = qv::platform::GetDriverDirectoryW() + qv::U16FromUtf8(module);
  CModuleMgr mgr(printer.c_str());
  const int rc = mgr.AddModule(path.c_str(), 0);
  if (rc != MODULE_RESULT_OK) {
    error = "module " + module + ": install command failed (" + std::to_string(rc) + ")";
    return false;
  }
  return true;
}

namespace {

struct LanguageChoice {
  const char* name;
  BYTE code;
  const char* module;
};
constexpr LanguageChoice kLanguages[] = {{"pclxl", 0, "QWXL31RT.DLL"},
                                         {"pcl5c", 1, "QW5C31RT.DLL"},
                                         {"pcl5e", 2, "QW5E31RT.DLL"},
                                         {"pdf", 7, "QWPD31RT.DLL"}};

// The setup block's language and module number for `language`, checked against the printer's
// module registry; false with a message when the printer, its setup or the module is missing.
bool FindOutputLanguage(CPrinterData& pd, const std::u16string& printer, const std::string& language, BYTE* code,
                        BYTE* number, std::string& error) {
  for (const auto& l : kLanguages) {
    if (qv::CompareIgnoreCase(qv::U16FromUtf8(language), qv::U16FromUtf8(l.name)) != 0) continue;
    if (!pd.Setup(nullptr, printer.c_str(), PLATFORM_NT5, true, true, 0, false)) {
      error = "cannot open the printer data of " + qv::Utf8FromU16(printer);
      return false;
    }
    if (pd.GetPrinterSetup() == nullptr) {
      error = "the printer " + qv::Utf8FromU16(printer) + " has no setup block";
      return false;
    }
    const DWORD found = pd.FindPdlRecordIndex(l.code);
    if (found == 0) {
      error = std::string("the printer has no ") + l.name + " module installed (--module " + l.module + ")";
      return false;
    }
    *code = l.code;
    *number = static_cast<BYTE>(found);
    return true;
  }
  error = "unknown output language " + language + " (pclxl, pcl5c, pcl5e or pdf)";
  return false;
}

}  // namespace

bool SelectOutputLanguage(const std::u16string& printer, const std::string& language, std::string& error) {
  CPrinterData pd;
  BYTE code = 0, number = 0;
  if (!FindOutputLanguage(pd, printer, language, &code, &number, error)) return false;
  PRINTER_SETUP_BLOCK* setup = pd.GetPrinterSetup();
  setup->pdlCode = code;
  setup->pdlModuleNumber = number;
  if (!pd.SavePrinterSetup()) {
    error = "cannot store the setup block of " + qv::Utf8FromU16(printer);
    return false;
  }
  return true;
}

bool JobOutputLanguage::Select(const std::u16string& printer, const std::string& language, std::string& error) {
  CPrinterData pd;
  BYTE code = 0, number = 0;
  if (!FindOutputLanguage(pd, printer, language, &code, &number, error)) return false;
  // A user who may not change the printer prints with a setup of their own, which the view does
  // not reach. (Asked without writing: the driver's own test writes a probe value.)
  std::u16string name = printer;
  HANDLE admin = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (OpenPrinterW(name.data(), &admin, &all)) {
    ClosePrinter(admin);
  } else if (GetLastError() == ERROR_ACCESS_DENIED) {
    error = "--pdl: this user may not change the printer's settings and prints with a copy of their own, in its "
            "language";
    return false;
  }
  static_assert(offsetof(PRINTER_SETUP_BLOCK, pdlCode) == offsetof(PRINTER_SETUP_BLOCK, pdlModuleNumber) + 1);
  qv::platform::SetJobPrinterDataView(printer, u"Setup", offsetof(PRINTER_SETUP_BLOCK, pdlModuleNumber), {number, code});
  printer_ = printer;
  return true;
}

JobOutputLanguage::~JobOutputLanguage() {
  if (!printer_.empty()) qv::platform::SetJobPrinterDataView(printer_, u"Setup", 0, {});
}

DWORD ChangePrinterInfo2(const std::u16string& printer, const std::function<void(PRINTER_INFO_2W&)>& change) {
  std::u16string name = printer;
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(name.data(), &h, &all)) {
    const DWORD rc = GetLastError();
    return rc != ERROR_SUCCESS ? rc : ERROR_INVALID_PRINTER_NAME;
  }
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  bool stored = false;
  if (needed >= sizeof(PRINTER_INFO_2W) && GetPrinterW(h, 2, info.data(), needed, &needed)) {
    change(*reinterpret_cast<PRINTER_INFO_2W*>(info.data()));
    stored = SetPrinterW(h, 2, info.data(), 0) != FALSE;
  }
  const DWORD rc = stored ? ERROR_SUCCESS : GetLastError();
  ClosePrinter(h);
  return stored || rc != ERROR_SUCCESS ? rc : ERROR_INVALID_FUNCTION;
}

bool SelectPort(const std::u16string& printer, const std::string& port, std::string& error) {
  std::u16string portName = qv::U16FromUtf8(port);
  if (portName.empty()) {
    error = "--port needs a port name";
    return false;
  }
  const DWORD rc = ChangePrinterInfo2(printer, [&](PRINTER_INFO_2W& pi) { pi.pPortName = portName.data(); });
  if (rc == ERROR_SUCCESS) return true;
  if (rc == ERROR_UNKNOWN_PORT) {
    const std::string problem = qv::platform::SocketPortProblem(portName);
    error = !problem.empty() ? "the port " + port + " cannot take jobs: " + problem
                             : "no port " + port + " (give a port of the spooler, a file path C:\\... or socket://HOST:PORT)";
  } else if (rc == ERROR_INVALID_PRINTER_NAME) {
    error = "no printer \"" + qv::Utf8FromU16(printer) + "\"";
  } else {
    error = "cannot connect " + qv::Utf8FromU16(printer) + " to " + port + " (error " + std::to_string(rc) + ")";
  }
  return false;
}

std::vector<std::u16string> InstalledPrinters() {
  DWORD needed = 0;
  DWORD count = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
  std::vector<std::u16string> names;
  if (needed == 0) return names;
  std::vector<BYTE> buf(needed);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buf.data(), needed, &needed, &count)) return names;
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buf.data());
  for (DWORD i = 0; i < count; ++i) names.emplace_back(info[i].pPrinterName);
  return names;
}

bool InstallPatternLibrary(const std::string& standinsDir, std::string& error) {
  std::error_code ec;
  const std::string driverDir = qv::platform::MapPath(qv::platform::GetDriverDirectoryW());
  std::filesystem::create_directories(driverDir, ec);
  for (const char* name : {"QWPLSWOP.so", "QWPLSWO1.so"}) {
    const std::filesystem::path source = std::filesystem::path(standinsDir) / name;
    const std::filesystem::path target = std::filesystem::path(driverDir) / name;
    if (!std::filesystem::is_regular_file(source, ec)) continue;
    if (std::filesystem::equivalent(source, target, ec)) continue;
    if (std::filesystem::exists(target, ec) &&
        std::filesystem::last_write_time(target, ec) >= std::filesystem::last_write_time(source, ec) &&
        std::filesystem::file_size(target, ec) == std::filesystem::file_size(source, ec)) {
      continue;
    }
    qv::platform::StagedFile copy(target.string());
    if (!copy.Open() || !copy.CopyFrom(source.string()) || !copy.Commit()) {
      error = "cannot copy " + source.string() + " into the driver directory: " +
              std::generic_category().message(copy.error());
      return false;
    }
  }
  return true;
}

bool InstallDemoPrinters(const std::string& modelsDir, std::string& error) {
  InstallLock lock;
#ifdef QV_STANDINS_DIR
  if (!InstallPatternLibrary(QV_STANDINS_DIR, error)) return false;
#endif
  for (const auto& p : DemoPrinters()) {
    if (PrinterInstalled(p.name)) continue;
    if (BeingInstalled(p.name)) RemoveHalfMadePrinter(p.name);
    MarkInstalling(p.name, true);
    if (!InstallOne(p, modelsDir, error)) return false;
    MarkInstalling(p.name, false);
  }
  return true;
}

bool StageLibrary(const std::string& given, std::u16string& windowsName, std::string& error) {
  // A Windows path is taken as it is.
  if (given.find('\\') != std::string::npos || given.find(':') != std::string::npos) {
    windowsName = qv::U16FromUtf8(given);
    return true;
  }
  windowsName = qv::platform::GetDriverDirectoryW() + qv::U16FromUtf8(given);
  if (given.find('/') == std::string::npos) return true;
  const std::filesystem::path from(given);
  const std::string dir = qv::platform::MapPath(qv::platform::GetDriverDirectoryW());
  const std::string target = dir + "/" + from.filename().string();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (std::filesystem::absolute(from, ec) != std::filesystem::absolute(target, ec)) {
    qv::platform::StagedFile copy(target);
    if (!copy.Open() || !copy.CopyFrom(given) || !copy.Commit()) {
      error = "cannot copy " + given + " into the driver directory: " + std::generic_category().message(copy.error());
      return false;
    }
  }
  windowsName = qv::platform::GetDriverDirectoryW() + qv::U16FromUtf8(from.stem().string()) + u".DLL";
  return true;
}

}  // namespace qv::host
