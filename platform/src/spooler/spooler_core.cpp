/*
 * Hands out printer handles from one locked table, and keeps printer, driver and port records as
 * values under registry keys in the store. Loading a printer or driver tries a small cache first,
 * whose entries count only while the store's version is unchanged, then reads the key value by
 * value. SavePrinter writes the value names that ReadPrinter reads, so the two lists must stay in
 * step. The Packer methods run once to measure and once to write, and must advance the end offset
 * alike in both passes.
 */
#include "spooler/spooler_core.h"

#include <map>
#include <mutex>

#include "platform/paths.h"
#include "spooler/job.h"

namespace qv::platform::spooler {
namespace {

struct HandleTable {
  std::mutex mutex;
  std::map<ULONG_PTR, std::shared_ptr<PrinterHandle>> handles;
  // Only grows, by 8 a handle: 0x51000, 0x51008, 0x51010. A removed number is not given out again
  // short of wrap-around, so a stale handle fails in Lookup instead of reaching another printer.
  ULONG_PTR next = 0x51000;
};

HandleTable& Handles() {
  static HandleTable t;
  return t;
}

// True for a drive letter, colon and backslash: "C:\out.prn" passes, "LPT1:" and "\\srv\share" do
// not. The length test comes first because it guards the three indexes.
bool IsPathPort(std::u16string_view name) {
  return name.size() >= 3 && ((name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'a' && name[0] <= u'z')) &&
         name[1] == u':' && name[2] == u'\\';
}

}  // namespace

// Defined here because the header only declares Job, and destroying the unique_ptr needs the full
// type from job.h.
PrinterHandle::~PrinterHandle() = default;

// Returns a shared reference, so the object stays alive for the caller even if another thread
// removes the handle meanwhile. The lock covers the table, not the object's fields.
std::shared_ptr<PrinterHandle> Lookup(HANDLE h) {
  auto& t = Handles();
  std::lock_guard lock(t.mutex);
  auto it = t.handles.find(reinterpret_cast<ULONG_PTR>(h));
  if (it == t.handles.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

HANDLE AddHandle(std::shared_ptr<PrinterHandle> p) {
  auto& t = Handles();
  std::lock_guard lock(t.mutex);
  ULONG_PTR v = t.next;
  t.next += 8;
  t.handles.emplace(v, std::move(p));
  return reinterpret_cast<HANDLE>(v);
}

std::shared_ptr<PrinterHandle> RemoveHandle(HANDLE h) {
  auto& t = Handles();
  std::lock_guard lock(t.mutex);
  auto it = t.handles.find(reinterpret_cast<ULONG_PTR>(h));
  if (it == t.handles.end()) return nullptr;
  // Moved out before the erase, so the object outlives its entry and its destructor does not run
  // under the table lock.
  auto p = std::move(it->second);
  t.handles.erase(it);
  return p;
}

// "\\srv\laser" becomes ",,srv,laser". A name already in key form comes back unchanged, which
// PrinterNames relies on.
std::u16string RegistryPrinterName(std::u16string_view name) {
  std::u16string r(name);
  for (auto& c : r)
    if (c == u'\\') c = u',';
  return r;
}

KeyPath PrinterKey(std::u16string_view name) {
  return KeyPath{store::Hive::LocalMachine, kPrintersKey}.Child(RegistryPrinterName(name));
}

KeyPath DriverKey(std::u16string_view name) {
  // A driver name is one key name: a backslash in it would reach another key.
  std::u16string n = RegistryPrinterName(name);
  return KeyPath{store::Hive::LocalMachine, kDriversKey}.Child(n);
}

KeyPath TcpPortKey(std::u16string_view name) {
  return KeyPath{store::Hive::LocalMachine, kTcpPortsKey}.Child(RegistryPrinterName(name));
}

// Makes an owning copy; null and an empty string both come out empty.
std::u16string View(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }

bool SameName(std::u16string_view a, std::u16string_view b) { return store::Fold(a) == store::Fold(b); }

namespace {

std::optional<PrinterRecord> ReadPrinter(Db& db, std::u16string_view name);

// Printer records read before, while the store is as it was: the driver and the host ask for
// the same printer's record some forty times a job, each a dozen reads of the store.
struct KeptPrinter {
  store::Db::Version version;
  // Empty when the read found no printer: misses are kept too, so asking again for an absent name
  // costs no read until the version changes.
  std::optional<PrinterRecord> record;
};
constexpr std::size_t kKeptPrinters = 64;

std::mutex& KeptPrintersMutex() {
  static std::mutex m;
  return m;
}
std::map<std::u16string, KeptPrinter>& KeptPrinters() {
  static std::map<std::u16string, KeptPrinter> kept;
  return kept;
}

}  // namespace

std::optional<PrinterRecord> LoadPrinter(Db& db, std::u16string_view name) {
  if (name.empty()) return std::nullopt;
  // Taken before the read. Taken after it, a change in between would file old values under the new
  // version, and later calls would keep returning them.
  const store::Db::Version version = db.CallVersion();
  const std::u16string key = store::Fold(name);
  {
    std::lock_guard lock(KeptPrintersMutex());
    if (auto it = KeptPrinters().find(key); it != KeptPrinters().end() && it->second.version == version) {
      return it->second.record;
    }
  }
  // Read without the cache lock, so other threads can still look up kept records. Two threads may
  // read the same printer at once; the later one overwrites the entry.
  std::optional<PrinterRecord> record = ReadPrinter(db, name);
  std::lock_guard lock(KeptPrintersMutex());
  // Clearing the whole map at 64 entries bounds it without tracking age; outdated entries
  // otherwise go only when their name is asked for again.
  if (KeptPrinters().size() >= kKeptPrinters) KeptPrinters().clear();
  KeptPrinters()[key] = KeptPrinter{version, record};
  return record;
}

namespace {

std::optional<PrinterRecord> ReadPrinter(Db& db, std::u16string_view name) {
  auto id = store::FindKey(db, PrinterKey(name));
  if (!id) return std::nullopt;
  const store::KeyValues v(db, *id);
  PrinterRecord p;
  p.name = v.String(u"Name");
  if (p.name.empty()) return std::nullopt;  // a key left by direct registry writes, not a printer
  p.share = v.String(u"Share Name");
  p.port = v.String(u"Port");
  p.driver = v.String(u"Printer Driver");
  p.comment = v.String(u"Description");
  p.location = v.String(u"Location");
  p.sepFile = v.String(u"Separator File");
  p.printProcessor = v.String(u"Print Processor");
  p.datatype = v.String(u"Datatype");
  p.parameters = v.String(u"Parameters");
  p.attributes = v.Dword(u"Attributes");
  p.priority = v.Dword(u"Priority", 1);
  p.defaultPriority = v.Dword(u"Default Priority");
  p.startTime = v.Dword(u"StartTime");
  p.untilTime = v.Dword(u"UntilTime");
  p.status = v.Dword(u"Status");
  p.dnsTimeout = v.Dword(u"dnsTimeout", 15000);
  // Field and value differ in name: retryTimeout is stored as txTimeout, here and in SavePrinter.
  p.retryTimeout = v.Dword(u"txTimeout", 60000);
  // A blob shorter than its own dmSize + dmDriverExtra is left out, and the record then has no
  // default DEVMODE. One with bytes to spare is kept whole.
  if (const store::Value* dm = v.Find(u"Default DevMode"); dm && DevModeBytes(dm->data.data(), dm->data.size()))
    p.devmode = dm->data;
  return p;
}

}  // namespace

// Asks for the Name value as well as the key, because ReadPrinter takes a key without one for no
// printer.
bool PrinterExists(Db& db, std::u16string_view name) {
  if (name.empty()) return false;
  const auto id = store::FindKey(db, PrinterKey(name));
  return id && store::GetValue(db, *id, u"Name");
}

// The key follows p.name, so saving under a changed name writes another key and leaves the old
// one. Opens no db.Write of its own, unlike EnsureLocalPort, so grouping these writes is up to the
// caller.
void SavePrinter(Db& db, const PrinterRecord& p) {
  std::int64_t id = store::EnsureKey(db, PrinterKey(p.name));
  using store::WriteDword;
  using store::WriteString;
  WriteString(db, id, u"Name", p.name);
  WriteString(db, id, u"Share Name", p.share);
  WriteString(db, id, u"Port", p.port);
  WriteString(db, id, u"Printer Driver", p.driver);
  WriteString(db, id, u"Description", p.comment);
  WriteString(db, id, u"Location", p.location);
  WriteString(db, id, u"Separator File", p.sepFile);
  WriteString(db, id, u"Print Processor", p.printProcessor);
  WriteString(db, id, u"Datatype", p.datatype);
  WriteString(db, id, u"Parameters", p.parameters);
  WriteDword(db, id, u"Attributes", p.attributes);
  WriteDword(db, id, u"Priority", p.priority);
  WriteDword(db, id, u"Default Priority", p.defaultPriority);
  WriteDword(db, id, u"StartTime", p.startTime);
  WriteDword(db, id, u"UntilTime", p.untilTime);
  WriteDword(db, id, u"Status", p.status);
  WriteDword(db, id, u"dnsTimeout", p.dnsTimeout);
  WriteDword(db, id, u"txTimeout", p.retryTimeout);
  // Deleted rather than skipped, or the previous DEVMODE would come back at the next load.
  if (p.devmode.empty()) {
    store::DeleteValue(db, id, u"Default DevMode");
  } else {
    store::SetValue(db, id, u"Default DevMode", 3 /*REG_BINARY*/, p.devmode);
  }
}

std::vector<std::u16string> PrinterNames(Db& db) {
  std::vector<std::u16string> names;
  auto id = store::FindKey(db, KeyPath{store::Hive::LocalMachine, kPrintersKey});
  if (!id) return names;
  // Subkeys carry the comma form, so the name returned is the stored Name: key ",,srv,laser" may
  // list as "\\srv\laser".
  for (const auto& key : store::SubKeys(db, *id))
    if (auto p = LoadPrinter(db, key)) names.push_back(p->name);
  return names;
}

namespace {

std::optional<DriverRecord> ReadDriver(Db& db, std::u16string_view name);

// Driver records read before, while the store is as it was: a job asks for its printer's driver
// some twenty times (GetPrinterDriver), each nine reads of the store. Kept by the name as asked,
// which a record without a name of its own answers with.
struct KeptDriver {
  store::Db::Version version;
  std::optional<DriverRecord> record;
};
constexpr std::size_t kKeptDrivers = 16;

std::mutex& KeptDriversMutex() {
  static std::mutex m;
  return m;
}
// The transparent std::less<> lets find take the string_view without building a string for each
// lookup.
std::map<std::u16string, KeptDriver, std::less<>>& KeptDrivers() {
  static std::map<std::u16string, KeptDriver, std::less<>> kept;
  return kept;
}

}  // namespace

std::optional<DriverRecord> LoadDriver(Db& db, std::u16string_view name) {
  if (name.empty()) return std::nullopt;
  const store::Db::Version version = db.CallVersion();
  {
    std::lock_guard lock(KeptDriversMutex());
    if (auto it = KeptDrivers().find(name); it != KeptDrivers().end() && it->second.version == version) {
      return it->second.record;
    }
  }
  std::optional<DriverRecord> record = ReadDriver(db, name);
  std::lock_guard lock(KeptDriversMutex());
  if (KeptDrivers().size() >= kKeptDrivers) KeptDrivers().clear();
  KeptDrivers()[std::u16string(name)] = KeptDriver{version, record};
  return record;
}

namespace {

std::optional<DriverRecord> ReadDriver(Db& db, std::u16string_view name) {
  auto id = store::FindKey(db, DriverKey(name));
  if (!id) return std::nullopt;
  const store::KeyValues v(db, *id);
  DriverRecord d;
  d.name = v.String(u"Name");
  // Unlike a printer key, a driver key without a Name still counts, under the name asked for.
  if (d.name.empty()) d.name = name;
  d.version = v.Dword(u"Version", 3);
  d.driverPath = v.String(u"Driver");
  d.dataFile = v.String(u"Data File");
  d.configFile = v.String(u"Configuration File");
  d.helpFile = v.String(u"Help File");
  d.monitor = v.String(u"Monitor");
  d.datatype = v.String(u"Datatype");
  if (const store::Value* files = v.Find(u"Dependent Files")) d.dependentFiles = store::ParseMultiSz(files->data);
  return d;
}

}  // namespace

std::vector<PortRecord> Ports(Db& db) {
  std::vector<PortRecord> out;
  // The local port monitor's ports always include FILE:.
  out.push_back({u"FILE:", kLocalMonitor, kLocalMonitor});
  // Local ports are values of one key, each named after its port; the other monitors keep one
  // subkey a port.
  if (auto id = store::FindKey(db, KeyPath{store::Hive::LocalMachine, kLocalPortsKey})) {
    for (const auto& v : store::Values(db, *id))
      if (!SameName(v.name, u"FILE:")) out.push_back({v.name, kLocalMonitor, kLocalMonitor});
  }
  if (auto id = store::FindKey(db, KeyPath{store::Hive::LocalMachine, kTcpPortsKey})) {
    for (const auto& name : store::SubKeys(db, *id)) out.push_back({name, kTcpIpMonitor, kTcpIpMonitor});
  }
  if (auto id = store::FindKey(db, KeyPath{store::Hive::LocalMachine, kWsdPortsKey})) {
    for (const auto& name : store::SubKeys(db, *id)) out.push_back({name, kWsdMonitor, kWsdMonitor});
  }
  const KeyPath others{store::Hive::LocalMachine, kOtherPortsKey};
  if (auto id = store::FindKey(db, others)) {
    for (const auto& name : store::SubKeys(db, *id)) {
      if (auto port = store::FindKey(db, others.Child(name))) {
        out.push_back({name, store::ReadString(db, *port, u"Monitor"), store::ReadString(db, *port, u"Description")});
      }
    }
  }
  return out;
}

// Matches without regard to case over the ports of every monitor, so "file:" is always found. Each
// call builds the full list from the store.
bool PortExists(Db& db, std::u16string_view name) {
  for (const auto& p : Ports(db))
    if (SameName(p.name, name)) return true;
  return false;
}

HostPort ParseHostPort(std::u16string_view hostPort, std::string* why) {
  auto fail = [why](const char* reason) {
    if (why != nullptr) *why = reason;
    return HostPort{};
  };
  // The last colon, since an IPv6 literal has its own: "[fe80::1]:9100" splits into "[fe80::1]"
  // and "9100", and the brackets come off next.
  const auto colon = hostPort.rfind(u':');
  if (colon == std::u16string_view::npos) return fail("it has no port number (socket://HOST:PORT)");
  std::u16string_view host = hostPort.substr(0, colon);
  if (host.size() >= 2 && host.front() == u'[' && host.back() == u']') host = host.substr(1, host.size() - 2);
  if (host.empty()) return fail("it names no host (socket://HOST:PORT)");
  if (host.size() > 255) return fail("its host name is longer than 255 characters");
  for (char16_t c : host) {
    // Refuses blanks, controls, DEL and everything beyond ASCII, as well as a bracket left over
    // from an unmatched pair such as "[host".
    if (c <= u' ' || c >= 0x7F || c == u'/' || c == u'\\' || c == u'[' || c == u']') {
      return fail("its host is not a host name or address");
    }
  }
  const std::u16string_view digits = hostPort.substr(colon + 1);
  if (digits.empty()) return fail("it has no port number (socket://HOST:PORT)");
  int port = 0;
  for (char16_t c : digits) {
    // Testing port before it is multiplied keeps the int from overflowing: "99999999" reaches
    // 99999 after five digits and is refused at the sixth.
    if (c < u'0' || c > u'9' || port > 65535) return fail("its port number is not a number from 1 to 65535");
    port = port * 10 + (c - u'0');
  }
  // The loop tests only the value before each digit, so "65536" gets through it and is caught
  // here, as is "0".
  if (port <= 0 || port > 65535) return fail("its port number is not a number from 1 to 65535");
  return {store::ToUtf8(host), port};
}

bool EnsureLocalPort(Db& db, std::u16string_view name) {
  // A known port of any monitor is accepted before its form is looked at.
  if (PortExists(db, name)) return true;
  bool socket = name.substr(0, 9) == u"socket://";
  if (socket && ParseHostPort(name.substr(9)).port == 0) return false;
  if (!socket && !IsPathPort(name)) return false;
  if (!socket && MapPath(name).empty()) return false;
  db.Write([&] {
    std::int64_t id = store::EnsureKey(db, KeyPath{store::Hive::LocalMachine, kLocalPortsKey});
    store::WriteString(db, id, name, u"");
  });
  return true;
}

std::optional<size_t> DevModeBytes(const void* dm, size_t available) {
  // Both sizes lie before dmFields, so this many bytes are enough to read them. With the default
  // SIZE_MAX the caller vouches for the memory.
  if (!dm || available < offsetof(DEVMODEW, dmFields)) return std::nullopt;
  WORD size, extra;
  // Copied out byte by byte because the data may come from a stored blob with no alignment
  // promised.
  std::memcpy(&size, static_cast<const BYTE*>(dm) + offsetof(DEVMODEW, dmSize), 2);
  std::memcpy(&extra, static_cast<const BYTE*>(dm) + offsetof(DEVMODEW, dmDriverExtra), 2);
  // The smallest public part Windows accepts ends after dmFields; larger than ours is fine.
  if (size < offsetof(DEVMODEW, dmFields) + 4) return std::nullopt;
  // With dmSize 220 and dmDriverExtra 100 the total is 320; if only 300 bytes are available the
  // result is nullopt.
  size_t total = size_t{size} + extra;
  if (total > available) return std::nullopt;
  return total;
}

LPWSTR Packer::Str(std::u16string_view s) {
  Align(2);
  size_t at = end_;
  // Moves on before the null check, so both passes count the same. From offset 41, "abc" is placed
  // at 42 and ends at 50: three characters and the terminator, two bytes each.
  end_ += (s.size() + 1) * 2;
  if (!buf_) return nullptr;
  auto* p = reinterpret_cast<LPWSTR>(buf_ + at);
  std::memcpy(p, s.data(), s.size() * 2);
  p[s.size()] = 0;
  return p;
}

LPSTR Packer::StrA(std::u16string_view s) {
  // Converted in the measuring pass too, since the ANSI byte count can differ from the number of
  // characters.
  std::string a = store::WideToAnsi(s);
  size_t at = end_;
  end_ += a.size() + 1;
  if (!buf_) return nullptr;
  auto* p = reinterpret_cast<LPSTR>(buf_ + at);
  std::memcpy(p, a.c_str(), a.size() + 1);
  return p;
}

BYTE* Packer::Bytes(std::span<const BYTE> data, size_t align) {
  // Aligns the offset, not the address, so the result is only as aligned as the caller's buffer.
  Align(align);
  size_t at = end_;
  end_ += data.size();
  if (!buf_) return nullptr;
  if (!data.empty()) std::memcpy(buf_ + at, data.data(), data.size());
  return buf_ + at;
}

}  // namespace qv::platform::spooler
