// devconfig: the device-option auto-configuration of a printer from the command line, run as
// the Device Settings tab runs it, and the device queries behind it.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "CVSACT.h"
#include "Cli.h"
#include "platform/store.h"
#include "platform/text.h"
#include "printerdata/CPrinterData.h"

namespace {

constexpr const char* kUsage =
    "usage: devconfig PRINTER autoconfig [--force]\n"
    "       devconfig PRINTER probe\n"
    "       devconfig --help | --version\n"
    "\n"
    "autoconfig  starts the maker's configuration tool for PRINTER, reads its answers and maps\n"
    "            them onto the printer's installable options, as the Device Settings tab does;\n"
    "            the result is saved into the printer's setup block when it changed (always\n"
    "            with --force). Prints each option's state and the memory.\n"
    "probe       prints the port kind and the device's address, the model and colour the\n"
    "            device reports over SNMP, the universal driver's values and the three SNMP\n"
    "            option detections (which store what they find).\n"
    "\n"
    "Option states: 1 available, 2 installed, 3 disabled by a conflict, 4 unavailable,\n"
    "5 installed and fixed.\n"
    "Exit status: 0 done, 1 the printer, its model or the run failed (the reason is printed),\n"
    "2 usage error.\n";

// A state outside the five known ones gives "?", so the listing still prints its number.
const char* StateName(SHORT s) {
  switch (s) {
    case OPTION_AVAILABLE: return "available";
    case OPTION_INSTALLED: return "installed";
    case OPTION_CONFLICT: return "conflict";
    case OPTION_UNAVAILABLE: return "unavailable";
    case OPTION_FIXED: return "fixed";
    default: return "?";
  }
}

// Adds a second line when the store reports a problem of its own, since that may be the cause
// behind the first message. Returns 1 so that callers can return the call itself as their exit
// status.
int Failed(const std::string& why) {
  std::fprintf(stderr, "devconfig: %s\n", qv::EscapeControls(why).c_str());
  const std::string store = qv::platform::StoreProblem();
  if (!store.empty()) std::fprintf(stderr, "devconfig: %s\n", qv::EscapeControls(store).c_str());
  return 1;
}

// Init, the configuration run and the save must follow in this order, and the first that fails
// ends the command with its reason. The options are therefore printed only after the result was
// saved.
int AutoConfig(CPrinterData& pd, bool force) {
  CVSACT act(&pd);
  if (!act.Init()) return Failed(act.LastError());
  if (!act.SilentAutoConfig(true)) return Failed(act.LastError());
  if (!act.SaveData(force)) return Failed("the setup block could not be saved");
  for (int i = 0; i < act.OptionCount(); ++i) {
    // The kind, text and path come from the option's record, while the state belongs to the entry
    // itself.
    const OPTION_ENTRY* o = act.Option(i);
    std::printf("option %d: kind %u text %u path %u: %d %s\n", i, o->pRecord->Description, o->pRecord->StringID,
                o->pRecord->Path, o->state, StateName(o->state));
  }
  // The setup block may be absent; its four lines are then left out and the command still
  // succeeds.
  const PRINTER_SETUP_BLOCK* setup = pd.GetPrinterSetup();
  if (setup != nullptr) {
    std::printf("installed options: 0x%08X\n", setup->installedOptionMask);
    std::printf("memory: %u MB\n", setup->installedMemory);
    std::printf("RAM disk size: %u\n", setup->ramDiskSize);
    std::printf("punch unit: %u\n", setup->punchUnitKind);
  }
  return 0;
}

// Works on with whatever can be learned: a query without an answer is printed as "no", "(none)" or
// 0 and does not change the exit status, which is 0 on every path through here.
int Probe(CPrinterData& pd) {
  CVSACT act(&pd);
  // The result is not looked at, unlike in AutoConfig, so the port lines and the stored values are
  // printed even if Init fails.
  act.Init();
  std::string server;
  const std::string port = pd.PrinterPortName(&server);
  std::printf("port: %s (%s%s)\n", port.c_str(), act.IsLocalPort() ? "local" : "not local",
              act.IsNetworkPort() ? ", network" : "");
  if (!server.empty()) std::printf("server: %s\n", server.c_str());
  // Has to come before the SNMP queries below, which depend on these settings.
  act.LoadSnmpSettings();
  const bool named = act.GetModelNameBySnmp();
  // ModelName is used only when the query succeeded, so a name left from elsewhere is not shown as
  // the device's answer.
  std::printf("SNMP model: %s\n", named ? act.ModelName() : "(none)");
  std::printf("device answered: %s\n", act.DeviceAnswered() ? "yes" : "no");
  std::printf("colour: %s\n", act.GetColorModeBySnmp() ? "yes" : "no");
  char text[264] = {};
  std::printf("UniversalModelName: %s\n", pd.GetUniversalModelName(text));
  std::printf("UniversalDriverInstalled: %d\n", pd.GetUniversalDriverInstalled() ? 1 : 0);
  std::printf("UniversalDriverOFF: %d\n", pd.GetUniversalDriverOFF() ? 1 : 0);
  std::printf("UniversalDriverColorMode: %d\n", pd.GetUniversalDriverColorMode() ? 1 : 0);
  std::printf("UniversalVovarizDevice: %d\n", pd.GetUniversalVovarizDevice() ? 1 : 0);
  std::printf("UniversalSupportedDevice: %d\n", pd.GetUniversalSupportedDevice() ? 1 : 0);
  std::printf("UniversalOEMID: %u\n", pd.GetUniversalOEMID());
  std::printf("UniversalMDXFile of the family: %s\n", pd.CheckUniversalMDXFile() ? "yes" : "no");
  // One writable buffer goes through all three detections, starting as the port name (cut to 263
  // characters if longer). It is printed after them, so the line shows the address as they left
  // it.
  char address[264] = {};
  std::snprintf(address, sizeof address, "%s", port.c_str());
  pd.DetectDuplexer(address);
  pd.DetectHardDisk(address);
  pd.DetectRAMDisk(address);
  std::printf("address: %s\n", address);
  // The detections' results are read back from the printer data, not from return values, so these
  // lines must stay after the three calls.
  std::printf("duplexer detected: %d\n", pd.GetUniversalDuplexerDetected() ? 1 : 0);
  std::printf("hard disk detected: %d\n", pd.GetUniversalHardDiskDetected() ? 1 : 0);
  std::printf("RAM disk detected: %d\n", pd.GetUniversalRAMDiskDetected() ? 1 : 0);
  return 0;
}

// Checks the whole command line before it looks at the printer: a usage error gives 2 without
// touching the device or the store, and later failures give 1.
int Run(int argc, char** argv) {
  const qv::cli::Tool tool{"devconfig", kUsage, nullptr};
  bool force = false;
  std::vector<std::string> args;
  // The 'f' is only the id passed to the handler. The short option list is empty, so -f is not
  // accepted, and the handler can ignore the id because --force is the one option it can be called
  // for.
  const int parsed = qv::cli::Parse(tool, argc, argv, "", {{"force", no_argument, nullptr, 'f'}},
                                    [&](int, const char*) -> std::string {
                                      force = true;
                                      return {};
                                    }, args);
  if (parsed >= 0) return parsed;
  if (args.empty()) return qv::cli::Usage(tool, "no printer given");
  if (args.size() < 2) return qv::cli::Usage(tool, "no command given");
  const std::string& command = args[1];
  if (command != "autoconfig" && command != "probe") return qv::cli::Usage(tool, "unknown command " + command);
  if (args.size() > 2) return qv::cli::Usage(tool, command + " takes no arguments");
  // An option that would have no effect is refused instead of being ignored.
  if (force && command != "autoconfig") return qv::cli::Usage(tool, "--force goes with autoconfig");
  // Asked before Setup so that a mistyped printer name gets a different message from a printer
  // whose data cannot be read.
  if (!qv::cli::PrinterExists(args[0])) return qv::cli::Fail("devconfig", qv::cli::PrinterObject(args[0]), qv::cli::kNoSuchPrinter);
  const std::u16string printer = qv::U16FromUtf8(args[0]);
  CPrinterData pd;
  if (!pd.Setup(nullptr, printer.c_str(), 2, true, true, 0, false)) {
    return qv::cli::Fail("devconfig", qv::cli::PrinterObject(args[0]),
                         "its printer data cannot be read; qvprint --install installs it again");
  }
  return command == "probe" ? Probe(pd) : AutoConfig(pd, force);
}

}  // namespace

int main(int argc, char** argv) {
  // An exception that escapes Run ends as a message and status 1, the same status as other
  // failures, instead of terminating the program abnormally.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "devconfig: %s\n", e.what());
    return 1;
  }
}
