// Shared parts of the spooler: printer handles, where its records live in the store, and the
// packing of information records into a caller's buffer.
#pragma once

#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/spooler.h"
#include "store/registry_core.h"

namespace qv::platform::spooler {

using store::Db;
using store::KeyPath;
using qv::platform::TcpIpPortSettings;

class Job;

struct PrinterHandle {
  enum class Kind { Printer, Server, XcvPort, XcvMonitor };
  Kind kind = Kind::Printer;
  std::u16string name;  // printer, port or monitor name as stored
  DWORD access = 0;
  std::vector<BYTE> devmode;  // PRINTER_DEFAULTS' DEVMODE: the default for this handle's jobs
  std::string hostOutput;  // SetDocumentOutputPath: where documents without an output file go
  std::unique_ptr<Job> job;
  ~PrinterHandle();
};

// Ends the handle's job without output (AbortPrinter, ClosePrinter with a job open).
void AbortPrinterJob(PrinterHandle& h);

// The handle's object, or nullptr (with ERROR_INVALID_HANDLE set) for an unknown handle.
std::shared_ptr<PrinterHandle> Lookup(HANDLE h);
HANDLE AddHandle(std::shared_ptr<PrinterHandle> p);
std::shared_ptr<PrinterHandle> RemoveHandle(HANDLE h);

// Registry places (HKEY_LOCAL_MACHINE) of the spooler's records.
inline constexpr char16_t kPrintersKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";
inline constexpr char16_t kDriversKey[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows NT x86\\Drivers\\Version-3";
inline constexpr char16_t kFormsKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms";
inline constexpr char16_t kLocalPortsKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports";
inline constexpr char16_t kTcpPortsKey[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports";
inline constexpr char16_t kWsdPortsKey[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\WSD Port\\Ports";
// Ports of the other port monitors (USB, vendor monitors): one key a port, with its monitor's
// name ("Monitor") and the description it lists ("Description").
inline constexpr char16_t kOtherPortsKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Other Monitor Ports";
inline constexpr char16_t kDriverDataKey[] = u"PrinterDriverData";

// A printer's key name: its name with '\' turned into ',' as the spooler keys connections.
std::u16string RegistryPrinterName(std::u16string_view name);
KeyPath PrinterKey(std::u16string_view name);
KeyPath DriverKey(std::u16string_view name);
KeyPath TcpPortKey(std::u16string_view name);

struct PrinterRecord {
  std::u16string name, share, port, driver, comment, location, sepFile, printProcessor, datatype, parameters;
  DWORD attributes = 0, priority = 1, defaultPriority = 0, startTime = 0, untilTime = 0, status = 0;
  // retryTimeout: how long a port may take no bytes before the job fails (milliseconds).
  DWORD dnsTimeout = 15000, retryTimeout = 60000;
  std::vector<BYTE> devmode;
};
std::optional<PrinterRecord> LoadPrinter(Db& db, std::u16string_view name);
void SavePrinter(Db& db, const PrinterRecord& p);
// Cheaper than LoadPrinter for the per-value paths: one indexed lookup.
bool PrinterExists(Db& db, std::u16string_view name);
std::vector<std::u16string> PrinterNames(Db& db);

struct DriverRecord {
  DWORD version = 3;
  std::u16string name, driverPath, dataFile, configFile, helpFile, monitor, datatype;
  std::vector<std::u16string> dependentFiles;
};
std::optional<DriverRecord> LoadDriver(Db& db, std::u16string_view name);

// Ports of the machine, local ports first.
struct PortRecord {
  std::u16string name, monitor, description;
};
std::vector<PortRecord> Ports(Db& db);
bool PortExists(Db& db, std::u16string_view name);
// "HOST:PORT" or "[IPV6]:PORT" -> host and port; port 0 for anything else, with the reason in
// *why. The host is the one the printer's port names: a name or a literal, never a text with
// blanks or controls.
struct HostPort {
  std::string host;
  int port = 0;
};
HostPort ParseHostPort(std::u16string_view hostPort, std::string* why = nullptr);
// Adds a local port named by a path or a socket URL a job can go to ("socket://HOST:PORT");
// false for other unknown names.
bool EnsureLocalPort(Db& db, std::u16string_view name);

// Writes a Standard TCP/IP port's settings (its monitor's registry key); false for a bad name.
bool SaveTcpIpPort(Db& db, std::u16string_view name, const TcpIpPortSettings& s);

// Bytes of a DEVMODE: dmSize + dmDriverExtra, checked against the bytes available.
std::optional<size_t> DevModeBytes(const void* dm, size_t available = SIZE_MAX);

std::u16string View(LPCWSTR s);
bool SameName(std::u16string_view a, std::u16string_view b);

// Lays out records and their strings in a caller's buffer: run the same fill twice, once to
// measure and once to write, so a short buffer is never touched.
class Packer {
 public:
  Packer(BYTE* buf, size_t fixed) : buf_(buf), end_(fixed) {}
  bool Writing() const { return buf_ != nullptr; }
  size_t Total() const { return end_; }
  template <class T>
  void Put(size_t offset, const T& record) {
    if (buf_) std::memcpy(buf_ + offset, &record, sizeof record);
  }
  LPWSTR Str(std::u16string_view s);
  LPWSTR StrOrNull(std::u16string_view s) { return s.empty() ? nullptr : Str(s); }
  LPSTR StrA(std::u16string_view s);
  BYTE* Bytes(std::span<const BYTE> data, size_t align = 8);

 private:
  void Align(size_t a) { end_ = (end_ + a - 1) / a * a; }
  BYTE* buf_;
  size_t end_;
};

// Measures, reports *pcbNeeded and fills when the buffer is large enough; FALSE with
// ERROR_INSUFFICIENT_BUFFER otherwise.
template <class Fill>
BOOL PackInto(size_t fixed, Fill&& fill, LPBYTE buf, DWORD cb, LPDWORD pcbNeeded) {
  Packer measure(nullptr, fixed);
  fill(measure);
  size_t need = measure.Total();
  if (pcbNeeded) *pcbNeeded = static_cast<DWORD>(need);
  if (need && (!buf || cb < need)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  Packer write(buf, fixed);
  fill(write);
  return TRUE;
}

// Runs fn under the store lock; store failures and exceptions become FALSE with the error set.
template <class F>
BOOL Guarded(F&& fn) {
  try {
    return store::WithDb(fn);
  } catch (...) {
    SetLastError(store::ErrorFromException());
    return FALSE;
  }
}

template <class F>
DWORD GuardedCode(F&& fn) {
  try {
    return store::WithDb(fn);
  } catch (...) {
    return store::ErrorFromException();
  }
}

inline BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace qv::platform::spooler
