// Drivers, forms and ports of the local machine, and the seams that set them up.
#include "platform/config.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "spooler/driver_calls.h"
#include "spooler/spooler_core.h"
#include "store/access.h"

using namespace qv::platform::spooler;
namespace store = qv::platform::store;

namespace {

bool IsX86(LPCWSTR env) { return !env || !*env || SameName(env, qv::platform::kEnvironmentX86); }

std::u16string InDriverDirectory(std::u16string_view file) {
  if (file.empty() || file.find(u'\\') != std::u16string_view::npos) return std::u16string(file);
  return qv::platform::GetDriverDirectoryW() + std::u16string(file);
}

// ---- forms -------------------------------------------------------------------------------

struct FormBlob {
  LONG cx, cy, left, top, right, bottom;
  DWORD flags;
  DWORD reserved;
};
static_assert(sizeof(FormBlob) == 32);

struct BuiltinForm {
  const char16_t* name;
  LONG cx, cy;  // thousandths of a millimetre
};

// In the order of the DEVMODE paper numbers (DMPAPER_LETTER = 1 ...), so a form's index + 1 is
// its paper number for the first 43, as callers of EnumForms expect.
constexpr BuiltinForm kBuiltinForms[] = {
    {u"Letter", 215900, 279400},
    {u"Letter Small", 215900, 279400},
    {u"Tabloid", 279400, 431800},
    {u"Ledger", 431800, 279400},
    {u"Legal", 215900, 355600},
    {u"Statement", 139700, 215900},
    {u"Executive", 184150, 266700},
    {u"A3", 297000, 420000},
    {u"A4", 210000, 297000},
    {u"A4 Small", 210000, 297000},
    {u"A5", 148000, 210000},
    {u"B4 (JIS)", 257000, 364000},
    {u"B5 (JIS)", 182000, 257000},
    {u"Folio", 215900, 330200},
    {u"Quarto", 215000, 275000},
    {u"10x14", 254000, 355600},
    {u"11x17", 279400, 431800},
    {u"Note", 215900, 279400},
    {u"Envelope #9", 98425, 225425},
    {u"Envelope #10", 104775, 241300},
    {u"Envelope #11", 114300, 263525},
    {u"Envelope #12", 120650, 279400},
    {u"Envelope #14", 127000, 292100},
    {u"C size sheet", 431800, 558800},
    {u"D size sheet", 558800, 863600},
    {u"E size sheet", 863600, 1117600},
    {u"Envelope DL", 110000, 220000},
    {u"Envelope C5", 162000, 229000},
    {u"Envelope C3", 324000, 458000},
    {u"Envelope C4", 229000, 324000},
    {u"Envelope C6", 114000, 162000},
    {u"Envelope C65", 114000, 229000},
    {u"Envelope B4", 250000, 353000},
    {u"Envelope B5", 176000, 250000},
    {u"Envelope B6", 176000, 125000},
    {u"Envelope", 110000, 230000},
    {u"Envelope Monarch", 98425, 190500},
    {u"6 3/4 Envelope", 92075, 165100},
    {u"US Std Fanfold", 377825, 279400},
    {u"German Std Fanfold", 215900, 304800},
    {u"German Legal Fanfold", 215900, 330200},
    {u"B4 (ISO)", 250000, 353000},
    {u"Japanese Postcard", 100000, 148000},
    {u"A6", 105000, 148000},
};

std::int64_t FormsKey(Db& db) {
  KeyPath key{store::Hive::LocalMachine, kFormsKey};
  if (auto id = store::FindKey(db, key)) return *id;
  return db.Write([&] {
    std::int64_t id = store::EnsureKey(db, key);
    for (const auto& f : kBuiltinForms) {
      FormBlob b{f.cx, f.cy, 0, 0, f.cx, f.cy, FORM_BUILTIN, 0};
      store::SetValue(db, id, f.name, 3, std::span(reinterpret_cast<const BYTE*>(&b), sizeof b));
    }
    return id;
  });
}

struct Form {
  std::u16string name;
  FormBlob blob;
};

std::vector<Form> Forms(Db& db) {
  std::vector<Form> out;
  for (auto& v : store::Values(db, FormsKey(db))) {
    if (v.data.size() != sizeof(FormBlob)) continue;  // not a form record
    Form f{v.name, {}};
    std::memcpy(&f.blob, v.data.data(), sizeof f.blob);
    out.push_back(std::move(f));
  }
  return out;
}

void PackForm(Packer& pk, size_t at, const Form& f) {
  FORM_INFO_1W r{};
  r.Flags = f.blob.flags;
  r.pName = pk.Str(f.name);
  r.Size = {f.blob.cx, f.blob.cy};
  r.ImageableArea = {f.blob.left, f.blob.top, f.blob.right, f.blob.bottom};
  pk.Put(at, r);
}

bool ValidHandle(HANDLE h) {
  auto p = Lookup(h);
  return p && (p->kind == PrinterHandle::Kind::Printer || p->kind == PrinterHandle::Kind::Server);
}

// ---- ports -------------------------------------------------------------------------------

bool LocalServerName(std::u16string_view name) {
  if (name.starts_with(u"\\\\")) name.remove_prefix(2);
  return name.empty() || SameName(name, qv::platform::Config().computerName) || SameName(name, u"localhost");
}

template <bool Ansi>
BOOL EnumPortsImpl(std::u16string_view server, DWORD Level, LPBYTE pPort, DWORD cbBuf, LPDWORD pcbNeeded,
                   LPDWORD pcReturned) {
  if (pcReturned) *pcReturned = 0;
  if (Level != 1 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
  if (!LocalServerName(server)) return Fail(ERROR_INVALID_NAME);
  return Guarded([&](Db& db) -> BOOL {
    auto ports = Ports(db);
    using Info1 = std::conditional_t<Ansi, PORT_INFO_1A, PORT_INFO_1W>;
    using Info2 = std::conditional_t<Ansi, PORT_INFO_2A, PORT_INFO_2W>;
    size_t each = Level == 1 ? sizeof(Info1) : sizeof(Info2);
    auto str = [](Packer& pk, const std::u16string& s) {
      if constexpr (Ansi) {
        return pk.StrA(s);
      } else {
        return pk.Str(s);
      }
    };
    BOOL ok = PackInto(
        each * ports.size(),
        [&](Packer& pk) {
          for (size_t i = 0; i < ports.size(); ++i) {
            if (Level == 1) {
              Info1 r{};
              r.pName = str(pk, ports[i].name);
              pk.Put(i * each, r);
            } else {
              Info2 r{};
              r.pPortName = str(pk, ports[i].name);
              r.pMonitorName = str(pk, ports[i].monitor);
              r.pDescription = str(pk, ports[i].description);
              r.fPortType = PORT_TYPE_WRITE | (ports[i].monitor == qv::platform::kLocalMonitor ? PORT_TYPE_READ : 0);
              pk.Put(i * each, r);
            }
          }
        },
        pPort, cbBuf, pcbNeeded);
    if (ok && pcReturned) *pcReturned = static_cast<DWORD>(ports.size());
    return ok;
  });
}

template <bool Ansi>
BOOL GetDriverImpl(HANDLE hPrinter, bool x86, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf, LPDWORD pcbNeeded) {
  auto h = Lookup(hPrinter);
  if (!h) return FALSE;
  if (h->kind != PrinterHandle::Kind::Printer) return Fail(ERROR_INVALID_HANDLE);
  if (!x86) return Fail(ERROR_INVALID_ENVIRONMENT);
  if (Level < 1 || Level > 3 || (Ansi && Level == 1)) return Fail(ERROR_INVALID_LEVEL);
  return Guarded([&](Db& db) -> BOOL {
    auto p = LoadPrinter(db, h->name);
    if (!p) return Fail(ERROR_INVALID_PRINTER_NAME);
    auto d = LoadDriver(db, p->driver);
    if (!d) return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
    using Info2 = std::conditional_t<Ansi, DRIVER_INFO_2A, DRIVER_INFO_2W>;
    using Info3 = std::conditional_t<Ansi, DRIVER_INFO_3A, DRIVER_INFO_3W>;
    auto str = [](Packer& pk, const std::u16string& s) {
      if constexpr (Ansi) {
        return pk.StrA(s);
      } else {
        return pk.Str(s);
      }
    };
    auto strOrNull = [&](Packer& pk, const std::u16string& s) { return s.empty() ? nullptr : str(pk, s); };
    size_t fixed = Level == 1 ? sizeof(DRIVER_INFO_1W) : Level == 2 ? sizeof(Info2) : sizeof(Info3);
    return PackInto(
        fixed,
        [&](Packer& pk) {
          if (Level == 1) {
            DRIVER_INFO_1W r{};
            r.pName = pk.Str(d->name);
            pk.Put(0, r);
            return;
          }
          Info3 r{};
          r.cVersion = d->version;
          r.pName = str(pk, d->name);
          r.pEnvironment = str(pk, qv::platform::kEnvironmentX86);
          r.pDriverPath = str(pk, d->driverPath);
          r.pDataFile = str(pk, d->dataFile);
          r.pConfigFile = str(pk, d->configFile);
          if (Level == 3) {
            r.pHelpFile = strOrNull(pk, d->helpFile);
            std::u16string deps;
            for (const auto& f : d->dependentFiles) deps += f + u'\0';
            if (!deps.empty()) {
              // Names each ended by a terminator, then the empty name that ends the list.
              auto first = str(pk, deps);
              r.pDependentFiles = first;
            }
            r.pMonitorName = strOrNull(pk, d->monitor);
            r.pDefaultDataType = strOrNull(pk, d->datatype);
            pk.Put(0, r);
          } else {
            Info2 r2{};
            std::memcpy(&r2, &r, sizeof r2);
            pk.Put(0, r2);
          }
        },
        pDriverInfo, cbBuf, pcbNeeded);
  });
}

}  // namespace

BOOL AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo) try {
  if (pName && *pName && !LocalServerName(pName)) return Fail(ERROR_INVALID_NAME);
  if (Level != 2 && Level != 3) return Fail(ERROR_INVALID_LEVEL);
  if (!pDriverInfo) return Fail(ERROR_INVALID_PARAMETER);
  const auto& in = *reinterpret_cast<const DRIVER_INFO_3W*>(pDriverInfo);  // level 2 is its prefix
  if (!IsX86(in.pEnvironment)) return Fail(ERROR_INVALID_ENVIRONMENT);
  std::u16string name = View(in.pName);
  if (name.empty() || name.size() > 255 || !in.pDriverPath || !*in.pDriverPath) return Fail(ERROR_INVALID_PARAMETER);
  std::vector<std::u16string> deps;
  if (Level == 3 && in.pDependentFiles) {
    for (const char16_t* p = in.pDependentFiles; *p; p += std::char_traits<char16_t>::length(p) + 1)
      deps.push_back(InDriverDirectory(p));
  }
  bool replaced = false;
  BOOL ok = Guarded([&](Db& db) -> BOOL {
    replaced = LoadDriver(db, name).has_value();
    db.Write([&] {
      store::DeleteKeyTree(db, DriverKey(name));
      std::int64_t id = store::EnsureKey(db, DriverKey(name));
      store::WriteString(db, id, u"Name", name);
      store::WriteDword(db, id, u"Version", in.cVersion ? in.cVersion : 3);
      store::WriteString(db, id, u"Driver", InDriverDirectory(View(in.pDriverPath)));
      store::WriteString(db, id, u"Data File", InDriverDirectory(View(in.pDataFile)));
      store::WriteString(db, id, u"Configuration File", InDriverDirectory(View(in.pConfigFile)));
      if (Level == 3) {
        store::WriteString(db, id, u"Help File", InDriverDirectory(View(in.pHelpFile)));
        store::WriteString(db, id, u"Monitor", View(in.pMonitorName));
        store::WriteString(db, id, u"Datatype", View(in.pDefaultDataType));
        store::SetValue(db, id, u"Dependent Files", 7, store::MultiSz(deps));
      }
    });
    return TRUE;
  });
  // A replaced driver upgrades the printers that use it; the files stay in one directory here.
  if (ok && replaced) UpgradePrintersOfDriver(name, qv::platform::GetDriverDirectoryW());
  return ok;
} catch (...) {
  return Fail(store::ErrorFromException());
}

BOOL GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded) {
  return GetDriverImpl<false>(hPrinter, IsX86(pEnvironment), Level, pDriverInfo, cbBuf, pcbNeeded);
}

BOOL GetPrinterDriverA(HANDLE hPrinter, LPSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded) {
  bool x86 = !pEnvironment || !*pEnvironment || SameName(store::AnsiToWide(pEnvironment), qv::platform::kEnvironmentX86);
  return GetDriverImpl<true>(hPrinter, x86, Level, pDriverInfo, cbBuf, pcbNeeded);
}

BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (pcReturned) *pcReturned = 0;
  if (!ValidHandle(hPrinter)) return Fail(ERROR_INVALID_HANDLE);
  if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
  return Guarded([&](Db& db) -> BOOL {
    auto forms = Forms(db);
    BOOL ok = PackInto(
        forms.size() * sizeof(FORM_INFO_1W),
        [&](Packer& pk) {
          for (size_t i = 0; i < forms.size(); ++i) PackForm(pk, i * sizeof(FORM_INFO_1W), forms[i]);
        },
        pForm, cbBuf, pcbNeeded);
    if (ok && pcReturned) *pcReturned = static_cast<DWORD>(forms.size());
    return ok;
  });
}

BOOL GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (!ValidHandle(hPrinter)) return Fail(ERROR_INVALID_HANDLE);
  if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
  return Guarded([&](Db& db) -> BOOL {
    for (const auto& f : Forms(db))
      if (SameName(f.name, View(pFormName)))
        return PackInto(sizeof(FORM_INFO_1W), [&](Packer& pk) { PackForm(pk, 0, f); }, pForm, cbBuf, pcbNeeded);
    return Fail(ERROR_INVALID_FORM_NAME);
  });
}

BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm) {
  if (!ValidHandle(hPrinter)) return Fail(ERROR_INVALID_HANDLE);
  if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
  if (!pForm) return Fail(ERROR_INVALID_PARAMETER);
  const auto& in = *reinterpret_cast<const FORM_INFO_1W*>(pForm);
  std::u16string name = View(in.pName);
  const RECTL& a = in.ImageableArea;
  if (name.empty() || name.size() >= 64 || in.Size.cx <= 0 || in.Size.cy <= 0 || a.left < 0 || a.top < 0 ||
      a.right > in.Size.cx || a.bottom > in.Size.cy || a.left >= a.right || a.top >= a.bottom)
    return Fail(ERROR_INVALID_PARAMETER);
  return Guarded([&](Db& db) -> BOOL {
    std::int64_t id = FormsKey(db);
    if (store::GetValue(db, id, name)) return Fail(ERROR_FILE_EXISTS);
    FormBlob b{in.Size.cx, in.Size.cy, a.left, a.top, a.right, a.bottom, in.Flags == FORM_PRINTER ? FORM_PRINTER : FORM_USER, 0};
    db.Write([&] { store::SetValue(db, id, name, 3, std::span(reinterpret_cast<const BYTE*>(&b), sizeof b)); });
    return TRUE;
  });
}

BOOL DeleteFormW(HANDLE hPrinter, LPWSTR pFormName) {
  if (!ValidHandle(hPrinter)) return Fail(ERROR_INVALID_HANDLE);
  return Guarded([&](Db& db) -> BOOL {
    std::int64_t id = FormsKey(db);
    auto v = store::GetValue(db, id, View(pFormName));
    if (!v || v->data.size() != sizeof(FormBlob)) return Fail(ERROR_INVALID_FORM_NAME);
    FormBlob b;
    std::memcpy(&b, v->data.data(), sizeof b);
    if (b.flags == FORM_BUILTIN) return Fail(ERROR_INVALID_PARAMETER);  // built-in forms stay
    db.Write([&] { store::DeleteValue(db, id, View(pFormName)); });
    return TRUE;
  });
}

BOOL EnumPortsW(LPWSTR pName, DWORD Level, LPBYTE pPort, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  return EnumPortsImpl<false>(View(pName), Level, pPort, cbBuf, pcbNeeded, pcReturned);
}

BOOL EnumPortsA(LPSTR pName, DWORD Level, LPBYTE pPort, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  return EnumPortsImpl<true>(pName ? store::AnsiToWide(pName) : std::u16string(), Level, pPort, cbBuf, pcbNeeded,
                             pcReturned);
}

namespace qv::platform {

bool SetPrinterReadOnlyForCurrentUser(std::u16string_view printerName, bool readOnly, bool machineKeyToo) {
  try {
    store::WithDb([&](Db& db) { store::SetPrinterDenied(db, printerName, readOnly, machineKeyToo); });
    return true;
  } catch (...) {
    return false;
  }
}

bool AddLocalPort(std::u16string_view portName) {
  try {
    return store::WithDb([&](Db& db) { return EnsureLocalPort(db, portName); });
  } catch (...) {
    return false;
  }
}

std::string SocketPortProblem(std::u16string_view portName) {
  if (portName.substr(0, 9) != u"socket://") return {};
  std::string why;
  return ParseHostPort(portName.substr(9), &why).port != 0 ? std::string() : why;
}

bool AddWsdPort(std::u16string_view portName, std::u16string_view endpoint) {
  if (portName.empty() || portName.size() >= 64 || endpoint.empty()) return false;
  try {
    return store::WithDb([&](Db& db) {
      db.Write([&] {
        const std::int64_t id = store::EnsureKey(
            db, store::KeyPath{store::Hive::LocalMachine, spooler::kWsdPortsKey}.Child(std::u16string(portName)));
        store::WriteString(db, id, u"EndpointAddress", endpoint);
      });
      return true;
    });
  } catch (...) {
    return false;
  }
}

bool AddMonitorPort(std::u16string_view portName, std::u16string_view monitor, std::u16string_view description) {
  if (portName.empty() || portName.size() >= 64 || monitor.empty()) return false;
  try {
    return store::WithDb([&](Db& db) {
      db.Write([&] {
        const std::int64_t id = store::EnsureKey(
            db, store::KeyPath{store::Hive::LocalMachine, spooler::kOtherPortsKey}.Child(std::u16string(portName)));
        store::WriteString(db, id, u"Monitor", monitor);
        store::WriteString(db, id, u"Description", description);
      });
      return true;
    });
  } catch (...) {
    return false;
  }
}

std::vector<WsdPortRecord> ListWsdPorts() {
  try {
    return store::WithDb([&](Db& db) {
      std::vector<WsdPortRecord> out;
      const store::KeyPath root{store::Hive::LocalMachine, spooler::kWsdPortsKey};
      if (auto id = store::FindKey(db, root)) {
        for (const auto& name : store::SubKeys(db, *id)) {
          if (auto port = store::FindKey(db, root.Child(name))) {
            out.push_back({name, store::ReadString(db, *port, u"EndpointAddress")});
          }
        }
      }
      return out;
    });
  } catch (...) {
    return {};
  }
}

bool AddTcpIpPort(std::u16string_view portName, const TcpIpPortSettings& s) {
  if (portName.empty() || portName.size() >= 64) return false;
  try {
    return store::WithDb([&](Db& db) { return spooler::SaveTcpIpPort(db, portName, s); });
  } catch (...) {
    return false;
  }
}

}  // namespace qv::platform
