// Printers: handles, installation, information records.
#include <algorithm>
#include <map>
#include <atomic>

#include "platform/config.h"
#include "platform/spooler.h"
#include "platform/spooler_seams.h"
#include "spooler/driver_calls.h"
#include "spooler/job.h"
#include "spooler/spooler_core.h"
#include "store/access.h"

using namespace qv::platform::spooler;
namespace store = qv::platform::store;

namespace {

// The mask is tested with a plain AND, so one of these bits in the requested access is enough to
// count as administration. PRINTER_ACCESS_USE alone does not touch it, while PRINTER_ALL_ACCESS
// does.
constexpr DWORD kAdministerRights = PRINTER_ACCESS_ADMINISTER | 0x000F0000;  // standard rights too

// Expects the bare server name: callers take the leading backslashes off first. An empty name
// means this machine.
bool IsLocalServer(std::u16string_view server) {
  return server.empty() || SameName(server, qv::platform::Config().computerName) || SameName(server, u"localhost") ||
         server == u"127.0.0.1";
}

// Lengths 1 to 220 pass. A backslash would be read as the end of a server name by OpenByName, and
// a leading comma could be mistaken for its ",XcvPort " and ",XcvMonitor " forms, so neither may
// occur in a printer's name.
bool ValidPrinterName(std::u16string_view name) {
  if (name.empty() || name.size() > 220) return false;
  return std::none_of(name.begin(), name.end(), [](char16_t c) { return c == u'\\' || c == u',' || c < 0x20; });
}

// Counted again only when the store has changed (the caller holds the store mutex): every
// GetPrinter reports the count, some thirty times a job.
DWORD JobCount(Db& db, std::u16string_view printer) {
  // Both statics are shared by all callers and have no lock of their own, which is why the store
  // mutex must be held here.
  static store::Db::Version version;
  static std::map<std::u16string, DWORD> counts;
  const store::Db::Version now = db.CallVersion();
  // Counts belong to one store version. On a change all of them are dropped, not just the one
  // asked for, since the version does not tell which printer's jobs changed.
  if (!(now == version)) {
    counts.clear();
    version = now;
  }
  // Jobs are stored under the folded printer name, so the same form serves as the cache key and as
  // the query's parameter.
  std::u16string folded = store::Fold(printer);
  if (auto it = counts.find(folded); it != counts.end()) return it->second;
  store::Stmt s(db, "SELECT COUNT(*) FROM job WHERE printer=?1");
  s.Bind(1, folded);
  const DWORD count = s.Step() ? static_cast<DWORD>(s.Int(0)) : 0;
  // Bounds the cache for a store that stays unchanged: with 64 names held, the next new one
  // empties the map and is then its only entry.
  if (counts.size() >= 64) counts.clear();
  counts.emplace(std::move(folded), count);
  return count;
}

// Fills one PRINTER_INFO_<level> at offset `at` of the packer.
void PackPrinter(Packer& pk, size_t at, DWORD level, const PrinterRecord& p, DWORD jobs) {
  // In each case the strings are packed first, because the record needs the pointers that yields;
  // the finished record is put at its offset last. The levels here must match those of
  // PrinterInfoSize.
  switch (level) {
    case 1: {
      PRINTER_INFO_1W r{};
      r.Flags = 0x00800000;  // PRINTER_ENUM_ICON8: a printer, not a container
      r.pDescription = pk.Str(p.name + u"," + p.driver + u"," + p.location);
      r.pName = pk.Str(p.name);
      r.pComment = pk.Str(p.comment);
      pk.Put(at, r);
      break;
    }
    case 2: {
      PRINTER_INFO_2W r{};
      r.pServerName = nullptr;
      r.pPrinterName = pk.Str(p.name);
      r.pShareName = pk.Str(p.share);
      r.pPortName = pk.Str(p.port);
      r.pDriverName = pk.Str(p.driver);
      r.pComment = pk.Str(p.comment);
      r.pLocation = pk.Str(p.location);
      r.pSepFile = pk.Str(p.sepFile);
      r.pPrintProcessor = pk.Str(p.printProcessor);
      r.pDatatype = pk.Str(p.datatype);
      r.pParameters = pk.Str(p.parameters);
      // A printer without a stored DEVMODE reports a null pointer, not a pointer to zero bytes.
      r.pDevMode = p.devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(pk.Bytes(p.devmode));
      r.pSecurityDescriptor = nullptr;
      r.Attributes = p.attributes;
      r.Priority = p.priority;
      r.DefaultPriority = p.defaultPriority;
      r.StartTime = p.startTime;
      r.UntilTime = p.untilTime;
      r.Status = p.status;
      r.cJobs = jobs;
      pk.Put(at, r);
      break;
    }
    case 4: {
      PRINTER_INFO_4W r{};
      r.pPrinterName = pk.Str(p.name);
      r.pServerName = nullptr;
      r.Attributes = p.attributes;
      pk.Put(at, r);
      break;
    }
    case 5: {
      PRINTER_INFO_5W r{};
      r.pPrinterName = pk.Str(p.name);
      r.pPortName = pk.Str(p.port);
      r.Attributes = p.attributes;
      r.DeviceNotSelectedTimeout = p.dnsTimeout;
      r.TransmissionRetryTimeout = p.retryTimeout;
      pk.Put(at, r);
      break;
    }
    default: break;
  }
}

// Doubles as the test for a supported level: callers turn 0 into ERROR_INVALID_LEVEL, so level 3,
// for instance, is refused before anything is packed. A level added here also needs a case in
// PackPrinter, or its record would never be filled.
size_t PrinterInfoSize(DWORD level) {
  switch (level) {
    case 1: return sizeof(PRINTER_INFO_1W);
    case 2: return sizeof(PRINTER_INFO_2W);
    case 4: return sizeof(PRINTER_INFO_4W);
    case 5: return sizeof(PRINTER_INFO_5W);
    default: return 0;
  }
}

// An empty result has two meanings, told apart by *error: no DEVMODE was given, or its size could
// not be accepted. *error is written only in the second case, so the caller must set it to 0
// beforehand.
std::vector<BYTE> CopyDevMode(const DEVMODEW* dm, DWORD* error) {
  if (!dm) return {};
  auto size = DevModeBytes(dm);
  if (!size) {
    *error = ERROR_INVALID_PARAMETER;
    return {};
  }
  const auto* p = reinterpret_cast<const BYTE*>(dm);
  return std::vector<BYTE>(p, p + *size);
}

// Replaces the printer's stored DEVMODE (the driver's conversion of the one it was given).
void StoreDevMode(const std::u16string& name, std::vector<BYTE> devmode) {
  // The record is loaded afresh and only its DEVMODE replaced, so that whatever else changed in it
  // since the caller last saw it, for example during the driver's event, is not overwritten. A
  // printer that has gone meanwhile is not created again.
  Guarded([&](Db& db) -> BOOL {
    auto p = LoadPrinter(db, name);
    if (!p) return FALSE;
    p->devmode = std::move(devmode);
    db.Write([&] { SavePrinter(db, *p); });
    return TRUE;
  });
}

// One switch for the whole process, atomic because it can be set while other threads open handles.
// It is consulted only for monitor handles that ask for SERVER_ACCESS_ADMINISTER.
std::atomic<bool> g_serverAdministerDenied{false};

// Shared by the wide and ANSI calls. The handle object is filled in step by step but registered
// only after every check has passed, so a failed open leaves nothing to close and *phPrinter null.
BOOL OpenByName(std::u16string name, HANDLE* phPrinter, DWORD access, const DEVMODEW* devmode) {
  if (!phPrinter) return Fail(ERROR_INVALID_PARAMETER);
  *phPrinter = nullptr;
  auto h = std::make_shared<PrinterHandle>();
  // A request for no particular access is taken as plain use, which needs no write permission on
  // the printer.
  h->access = access ? access : PRINTER_ACCESS_USE;
  DWORD error = 0;
  h->devmode = CopyDevMode(devmode, &error);
  if (error) return Fail(error);
  // Strips a local server prefix. In "\\localhost\Office" the next backslash is at index 11, so
  // the server is the 9 characters from index 2 and the name becomes "Office". "\\localhost" alone
  // leaves an empty name, which opens the server itself below.
  if (name.size() >= 2 && name[0] == u'\\' && name[1] == u'\\') {
    auto slash = name.find(u'\\', 2);
    std::u16string server = name.substr(2, slash == std::u16string::npos ? std::u16string::npos : slash - 2);
    if (!IsLocalServer(server)) return Fail(ERROR_INVALID_PRINTER_NAME);
    name = slash == std::u16string::npos ? std::u16string() : name.substr(slash + 1);
  }
  return Guarded([&](Db& db) -> BOOL {
    constexpr std::u16string_view kXcvPort = u",XcvPort ";
    constexpr std::u16string_view kXcvMonitor = u",XcvMonitor ";
    if (name.empty()) {
      h->kind = PrinterHandle::Kind::Server;
    } else if (name.starts_with(kXcvPort)) {
      h->kind = PrinterHandle::Kind::XcvPort;
      // The trailing space belongs to the prefix, so ",XcvPort LPT1:" leaves "LPT1:" as the
      // handle's name.
      h->name = name.substr(kXcvPort.size());
      if (!PortExists(db, h->name)) return Fail(ERROR_INVALID_PRINTER_NAME);
    } else if (name.starts_with(kXcvMonitor)) {
      h->kind = PrinterHandle::Kind::XcvMonitor;
      h->name = name.substr(kXcvMonitor.size());
      if (!SameName(h->name, qv::platform::kTcpIpMonitor) && !SameName(h->name, qv::platform::kLocalMonitor))
        return Fail(ERROR_INVALID_PRINTER_NAME);
      // Refused at opening, and only when administration is asked for; a handle with lesser access
      // to the same monitor still opens.
      if ((h->access & SERVER_ACCESS_ADMINISTER) != 0 && g_serverAdministerDenied.load())
        return Fail(ERROR_ACCESS_DENIED);
    } else {
      auto p = LoadPrinter(db, name);
      if (!p) return Fail(ERROR_INVALID_PRINTER_NAME);
      // Write permission matters only to callers that ask for administrative rights, so a user who
      // may only print can still open the printer.
      if ((h->access & kAdministerRights) && store::PrinterWriteDenied(db, p->name)) return Fail(ERROR_ACCESS_DENIED);
      // Takes the name as the record has it rather than as the caller typed it; later calls on the
      // handle look the printer up by this name.
      h->name = p->name;
    }
    *phPrinter = AddHandle(h);
    return TRUE;
  });
}

}  // namespace

void qv::platform::SetServerAdministerDenied(bool denied) { g_serverAdministerDenied.store(denied); }

BOOL OpenPrinterW(LPWSTR pPrinterName, HANDLE* phPrinter, PRINTER_DEFAULTSW* pDefault) {
  try {
    return OpenByName(View(pPrinterName), phPrinter, pDefault ? pDefault->DesiredAccess : 0,
                      pDefault ? pDefault->pDevMode : nullptr);
  } catch (...) {
    return Fail(store::ErrorFromException());
  }
}

BOOL OpenPrinterA(LPSTR pPrinterName, HANDLE* phPrinter, PRINTER_DEFAULTSA* pDefault) {
  try {
    // An ANSI DEVMODE in the defaults is not carried over: jobs take the printer's own.
    return OpenByName(pPrinterName ? store::AnsiToWide(pPrinterName) : std::u16string(), phPrinter,
                      pDefault ? pDefault->DesiredAccess : 0, nullptr);
  } catch (...) {
    return Fail(store::ErrorFromException());
  }
}

BOOL ClosePrinter(HANDLE hPrinter) {
  try {
    // Removing the handle comes first, so a second close of it finds nothing and fails with
    // ERROR_INVALID_HANDLE. The pointer held here keeps the object alive for the abort below.
    auto h = RemoveHandle(hPrinter);
    if (!h) return Fail(ERROR_INVALID_HANDLE);
    // A job still attached at this point was not finished by its owner and is aborted, not
    // printed.
    if (h->job) AbortPrinterJob(*h);
    return TRUE;
  } catch (...) {
    return Fail(store::ErrorFromException());
  }
}

// Works in three stages: the input is checked and copied into a record, the record is saved in one
// guarded step, and then the driver is told. The last stage needs the printer to exist already, so
// it cannot move ahead of the save.
HANDLE AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter) {
  try {
    // Both "\\localhost" and "localhost" are accepted, since two leading backslashes are skipped
    // before the comparison.
    if (pName && *pName && !IsLocalServer(View(pName).substr(View(pName).starts_with(u"\\\\") ? 2 : 0))) {
      SetLastError(ERROR_INVALID_NAME);
      return nullptr;
    }
    if (Level != 2) {
      SetLastError(ERROR_INVALID_LEVEL);
      return nullptr;
    }
    if (!pPrinter) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    const auto& in = *reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
    PrinterRecord p;
    p.name = View(in.pPrinterName);
    p.share = View(in.pShareName);
    p.port = View(in.pPortName);
    p.driver = View(in.pDriverName);
    p.comment = View(in.pComment);
    p.location = View(in.pLocation);
    p.sepFile = View(in.pSepFile);
    p.printProcessor = in.pPrintProcessor && *in.pPrintProcessor ? View(in.pPrintProcessor) : u"WinPrint";
    p.datatype = in.pDatatype && *in.pDatatype ? View(in.pDatatype) : u"RAW";
    p.parameters = View(in.pParameters);
    // Every printer kept here is local whatever the caller says: attributes of 0x10 (network)
    // become 0x50 and then 0x40 (local).
    p.attributes = (in.Attributes | PRINTER_ATTRIBUTE_LOCAL) & ~PRINTER_ATTRIBUTE_NETWORK;
    // Priority 0 means none was given and becomes 1; larger values are capped, so 150 is stored as
    // 99.
    p.priority = std::clamp<DWORD>(in.Priority ? in.Priority : 1, 1, 99);
    p.defaultPriority = in.DefaultPriority;
    p.startTime = in.StartTime;
    p.untilTime = in.UntilTime;
    DWORD error = 0;
    p.devmode = CopyDevMode(in.pDevMode, &error);
    if (error) {
      SetLastError(error);
      return nullptr;
    }
    if (!ValidPrinterName(p.name)) {
      SetLastError(ERROR_INVALID_PRINTER_NAME);
      return nullptr;
    }
    BOOL ok = Guarded([&](Db& db) -> BOOL {
      if (LoadPrinter(db, p.name)) return Fail(ERROR_PRINTER_ALREADY_EXISTS);
      if (!LoadDriver(db, p.driver)) return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
      if (!EnsureLocalPort(db, p.port)) return Fail(ERROR_UNKNOWN_PORT);
      // A key left by direct registry writes of a former printer of this name goes first.
      db.Write([&] {
        // Must come before SavePrinter: DeletePrinter removes a printer by deleting this same
        // tree, so clearing it afterwards would take the new record with it.
        store::DeleteKeyTree(db, PrinterKey(p.name));
        SavePrinter(db, p);
        // Gives the printer its data key from the start, so that EnumPrinterDataExW on a printer
        // without values finds the key instead of answering ERROR_FILE_NOT_FOUND.
        store::EnsureKey(db, PrinterKey(p.name).Child(kDriverDataKey));
      });
      return TRUE;
    });
    if (!ok) return nullptr;
    // The driver sets the new printer up; a DEVMODE given in another form is then converted.
    SendPrinterEvent(p.name, PRINTER_EVENT_INITIALIZE, 0);
    // No result from the conversion means the DEVMODE saved above stays as it is.
    if (auto converted = ConvertForDriver(p.name, p.devmode)) StoreDevMode(p.name, std::move(*converted));
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    std::u16string name = p.name;
    return OpenPrinterW(name.data(), &h, &def) ? h : nullptr;
  } catch (...) {
    SetLastError(store::ErrorFromException());
    return nullptr;
  }
}

BOOL DeletePrinter(HANDLE hPrinter) {
  auto h = Lookup(hPrinter);
  if (!h || h->kind != PrinterHandle::Kind::Printer) return Fail(ERROR_INVALID_HANDLE);
  // Used twice, before the driver's event and again before the deletion, because the printer may
  // vanish or its permissions change while the driver runs. It sets the error code itself, so
  // callers just return FALSE.
  auto deletable = [&](Db& db) -> BOOL {
    if (!LoadPrinter(db, h->name)) return Fail(ERROR_INVALID_PRINTER_NAME);
    if (store::PrinterWriteDenied(db, h->name)) return Fail(ERROR_ACCESS_DENIED);
    return TRUE;
  };
  if (!Guarded(deletable)) return FALSE;
  // The driver clears up after the printer while it still exists.
  SendPrinterEvent(h->name, PRINTER_EVENT_DELETE, 0);
  return Guarded([&](Db& db) -> BOOL {
    if (!deletable(db)) return FALSE;
    db.Write([&] {
      // The key tree and the jobs go in the same write, so that no jobs stay behind for a later
      // printer of the same name to inherit. Open handles are not touched; GetPrinterW on one then
      // reports ERROR_INVALID_PRINTER_NAME.
      store::DeleteKeyTree(db, PrinterKey(h->name));
      store::Stmt(db, "DELETE FROM job WHERE printer=?1").Bind(1, store::Fold(h->name)).Run();
    });
    return TRUE;
  });
}

BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  auto h = Lookup(hPrinter);
  if (!h) return FALSE;
  if (h->kind != PrinterHandle::Kind::Printer) return Fail(ERROR_INVALID_HANDLE);
  if (!PrinterInfoSize(Level)) return Fail(ERROR_INVALID_LEVEL);
  return Guarded([&](Db& db) -> BOOL {
    // Read from the store on each call, as the handle holds only the name; changes made through
    // other handles therefore show up here.
    auto p = LoadPrinter(db, h->name);
    if (!p) return Fail(ERROR_INVALID_PRINTER_NAME);
    DWORD jobs = JobCount(db, p->name);
    return PackInto(
        PrinterInfoSize(Level), [&](Packer& pk) { PackPrinter(pk, 0, Level, *p, jobs); }, pPrinter, cbBuf, pcbNeeded);
  });
}

// Loads the stored record, changes it in memory and saves it once at the end, so a refusal on the
// way leaves the record as it was.
BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  auto h = Lookup(hPrinter);
  if (!h) return FALSE;
  if (h->kind != PrinterHandle::Kind::Printer) return Fail(ERROR_INVALID_HANDLE);
  if (Level != 0 && Level != 2 && Level != 5) return Fail(ERROR_INVALID_LEVEL);
  if ((Level == 2 || Level == 5) && !pPrinter) return Fail(ERROR_INVALID_PARAMETER);
  if (Level == 0 && Command > PRINTER_CONTROL_SET_STATUS) return Fail(ERROR_INVALID_PARAMETER);
  // A DEVMODE in another form than the driver's is converted by the driver before it is stored.
  std::vector<BYTE> devmode;
  // Done before the guarded step below, so that the driver is not called in the middle of changing
  // the record.
  if (Level == 2 && reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter)->pDevMode) {
    DWORD error = 0;
    devmode = CopyDevMode(reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter)->pDevMode, &error);
    if (error) return Fail(error);
    if (auto converted = ConvertForDriver(h->name, devmode)) devmode = std::move(*converted);
  }
  return Guarded([&](Db& db) -> BOOL {
    auto p = LoadPrinter(db, h->name);
    if (!p) return Fail(ERROR_INVALID_PRINTER_NAME);
    if (store::PrinterWriteDenied(db, p->name)) return Fail(ERROR_ACCESS_DENIED);
    if (Level == 2) {
      const auto& in = *reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
      // Renaming is not offered: the name must be null or that of the printer itself.
      if (in.pPrinterName && !SameName(View(in.pPrinterName), p->name)) return Fail(ERROR_NOT_SUPPORTED);
      // For driver, port, print processor and datatype both null and an empty string mean "keep",
      // as a printer cannot do without them. For share, comment, location, separator file and
      // parameters only null keeps the old text; an empty string clears it.
      if (in.pDriverName && *in.pDriverName) {
        if (!LoadDriver(db, View(in.pDriverName))) return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
        p->driver = View(in.pDriverName);
      }
      if (in.pPortName && *in.pPortName) {
        if (!EnsureLocalPort(db, View(in.pPortName))) return Fail(ERROR_UNKNOWN_PORT);
        p->port = View(in.pPortName);
      }
      if (in.pDevMode) p->devmode = devmode;
      if (in.pShareName) p->share = View(in.pShareName);
      if (in.pComment) p->comment = View(in.pComment);
      if (in.pLocation) p->location = View(in.pLocation);
      if (in.pSepFile) p->sepFile = View(in.pSepFile);
      if (in.pPrintProcessor && *in.pPrintProcessor) p->printProcessor = View(in.pPrintProcessor);
      if (in.pDatatype && *in.pDatatype) p->datatype = View(in.pDatatype);
      if (in.pParameters) p->parameters = View(in.pParameters);
      // The numeric fields have no "keep" value and are always replaced, so a caller changing one
      // field should pass the others as GetPrinterW returned them. A zeroed record would reset the
      // priority to 1 and the attributes to local only.
      p->attributes = (in.Attributes | PRINTER_ATTRIBUTE_LOCAL) & ~PRINTER_ATTRIBUTE_NETWORK;
      p->priority = std::clamp<DWORD>(in.Priority ? in.Priority : 1, 1, 99);
      p->defaultPriority = in.DefaultPriority;
      p->startTime = in.StartTime;
      p->untilTime = in.UntilTime;
    }
    if (Level == 5) {
      const auto& in = *reinterpret_cast<const PRINTER_INFO_5W*>(pPrinter);
      if (in.pPrinterName && !SameName(View(in.pPrinterName), p->name)) return Fail(ERROR_NOT_SUPPORTED);
      if (in.pPortName && *in.pPortName) {
        if (!EnsureLocalPort(db, View(in.pPortName))) return Fail(ERROR_UNKNOWN_PORT);
        p->port = View(in.pPortName);
      }
      p->attributes = (in.Attributes | PRINTER_ATTRIBUTE_LOCAL) & ~PRINTER_ATTRIBUTE_NETWORK;
      p->dnsTimeout = in.DeviceNotSelectedTimeout;
      p->retryTimeout = in.TransmissionRetryTimeout;
    }
    // The status changes only through a command; the Status field of a level 2 record is not taken
    // over.
    switch (Command) {
      case PRINTER_CONTROL_PAUSE: p->status |= PRINTER_STATUS_PAUSED; break;
      case PRINTER_CONTROL_RESUME: p->status &= ~PRINTER_STATUS_PAUSED; break;
      case PRINTER_CONTROL_SET_STATUS:
        if (Level == 0 && pPrinter) p->status = *reinterpret_cast<const DWORD*>(pPrinter);
        break;
      default: break;
    }
    db.Write([&] {
      SavePrinter(db, *p);
      // Purging only marks the jobs. The bit is added to each status, leaving the others set, and
      // the rows stay, so JobCount still includes them until they are deleted.
      if (Command == PRINTER_CONTROL_PURGE)
        store::Stmt(db, "UPDATE job SET status=status|?2 WHERE printer=?1")
            .Bind(1, store::Fold(p->name))
            .Bind(2, std::int64_t{JOB_STATUS_DELETING})
            .Run();
    });
    return TRUE;
  });
}

BOOL EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                   LPDWORD pcReturned) {
  // Set before the first check, so that a failed call reports no printers; the real count is
  // written only once the records have been packed.
  if (pcReturned) *pcReturned = 0;
  if (!PrinterInfoSize(Level)) return Fail(ERROR_INVALID_LEVEL);
  std::u16string server = View(Name);
  if (server.starts_with(u"\\\\")) server = server.substr(2);
  // Other flags alone, or a foreign server, are not an error: the list is simply empty.
  bool local = (Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS | PRINTER_ENUM_NAME | PRINTER_ENUM_DEFAULT)) &&
               IsLocalServer(server);
  return Guarded([&](Db& db) -> BOOL {
    std::vector<PrinterRecord> printers;
    if (local) {
      for (const auto& n : PrinterNames(db))
        if (auto p = LoadPrinter(db, n)) printers.push_back(std::move(*p));
    }
    std::vector<DWORD> jobs;
    for (const auto& p : printers) jobs.push_back(JobCount(db, p.name));
    size_t each = PrinterInfoSize(Level);
    BOOL ok = PackInto(
        each * printers.size(),
        [&](Packer& pk) {
          // The fixed-size records stand one after another from offset 0, as callers index them as
          // an array: with 24-byte records, the third starts at 48.
          for (size_t i = 0; i < printers.size(); ++i) PackPrinter(pk, i * each, Level, printers[i], jobs[i]);
        },
        pPrinterEnum, cbBuf, pcbNeeded);
    if (ok && pcReturned) *pcReturned = static_cast<DWORD>(printers.size());
    return ok;
  });
}
