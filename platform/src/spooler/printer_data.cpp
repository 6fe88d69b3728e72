// Printer data: values below the printer's key, "PrinterDriverData" for the plain calls.
#include <map>
#include <mutex>
#include <tuple>

#include "platform/spooler.h"
#include "platform/spooler_seams.h"
#include "spooler/spooler_core.h"
#include "store/access.h"

using namespace qv::platform::spooler;
namespace store = qv::platform::store;

namespace {

// The printer of a handle and the key below it; an error code when there is none.
struct Target {
  std::u16string printer;
  KeyPath key;
};

DWORD Resolve(HANDLE hPrinter, std::u16string_view keyName, bool allowEmptyKey, Target* out) {
  auto h = Lookup(hPrinter);
  if (!h || h->kind != PrinterHandle::Kind::Printer) return ERROR_INVALID_HANDLE;
  if (keyName.empty() && !allowEmptyKey) return ERROR_INVALID_PARAMETER;
  for (auto part : store::SplitKey(keyName))
    if (part.size() > 255) return ERROR_INVALID_PARAMETER;
  out->printer = h->name;
  out->key = PrinterKey(h->name).Child(keyName);
  return ERROR_SUCCESS;
}

std::u16string Str(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }

// The job views of this process, by folded printer and value name (PrinterDriverData only).
struct JobView {
  DWORD offset = 0;
  std::vector<BYTE> bytes;
};
using ViewKey = std::pair<std::u16string, std::u16string>;
std::mutex& ViewMutex() {
  static std::mutex m;
  return m;
}
std::map<ViewKey, JobView>& Views() {
  static std::map<ViewKey, JobView> views;
  return views;
}
const JobView* FindView(const Target& t, std::u16string_view valueName) {
  if (Views().empty() || t.key.Folded() != PrinterKey(t.printer).Child(kDriverDataKey).Folded()) return nullptr;
  auto it = Views().find({store::Fold(t.printer), store::Fold(valueName)});
  return it == Views().end() ? nullptr : &it->second;
}
// Puts `from`'s bytes of the view's range into `into`, where both hold the whole range.
void CopyRange(const JobView& v, const std::vector<BYTE>& from, std::vector<BYTE>& into) {
  const size_t end = v.offset + v.bytes.size();
  if (from.size() >= end && into.size() >= end) std::copy(from.begin() + v.offset, from.begin() + end, into.begin() + v.offset);
}

DWORD GetData(HANDLE hPrinter, std::u16string_view keyName, std::u16string_view valueName, LPDWORD pType,
              LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded, bool ansi) {
  Target t;
  if (DWORD e = Resolve(hPrinter, keyName, false, &t)) return e;
  return GuardedCode([&](Db& db) -> DWORD {
    // The driver reads its data a value at a time, hundreds of times a job: the keys and values
    // come from what this process has read while the store is as it was.
    if (!PrinterExists(db, t.printer)) return ERROR_INVALID_PRINTER_NAME;
    const auto id = store::FindKey(db, t.key);
    if (!id) return ERROR_FILE_NOT_FOUND;
    const std::optional<store::Value> found = store::GetValue(db, *id, valueName);
    if (!found) return ERROR_FILE_NOT_FOUND;
    const store::Value* v = &*found;
    std::vector<BYTE> bytes = v->data;
    {
      std::lock_guard<std::mutex> lock(ViewMutex());
      const JobView* view = FindView(t, valueName);
      if (view != nullptr && bytes.size() >= view->offset + view->bytes.size()) {
        std::copy(view->bytes.begin(), view->bytes.end(), bytes.begin() + view->offset);
      }
    }
    if (ansi && (v->type == 1 || v->type == 2 || v->type == 7)) {
      std::u16string w(bytes.size() / 2, u'\0');
      std::memcpy(w.data(), bytes.data(), w.size() * 2);
      std::string a = store::WideToAnsi(w);
      bytes.assign(a.begin(), a.end());
    }
    if (pType) *pType = v->type;
    if (pcbNeeded) *pcbNeeded = static_cast<DWORD>(bytes.size());
    if (nSize < bytes.size() || (!pData && !bytes.empty())) return ERROR_MORE_DATA;
    if (!bytes.empty()) std::memcpy(pData, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
  });
}

// Whether the value is stored already as a write of it would leave it, so that the write can
// be left out: the driver tests whether it may write its data by writing the same probe value
// some ten times a job, each a commit with a sync of the log at the job's end. The value is read
// from the store as it is now, not from what this process read before: another process may
// have changed it since, and then the write must be made. A store this process cannot write is
// written to anyway, so that the write fails as before.
bool StoredAsAsked(Db& db, const Target& t, std::u16string_view valueName, DWORD type, const BYTE* pData,
                   DWORD cbData) {
  if (db.ReadOnly() || db.InTransaction()) return false;
  store::Stmt s(db,
                "SELECT v.type, v.data FROM reg_key k JOIN reg_value v ON v.key=k.id "
                "WHERE k.hive='HKLM' AND k.path=?1 AND v.fold=?2");
  s.Bind(1, t.key.Folded()).Bind(2, store::Fold(valueName));
  if (!s.Step() || static_cast<DWORD>(s.Int(0)) != type) return false;
  const std::vector<BYTE> stored = s.Blob(1);
  std::vector<BYTE> data(pData, pData + (pData ? cbData : 0));
  {
    std::lock_guard<std::mutex> lock(ViewMutex());
    if (const JobView* view = FindView(t, valueName)) CopyRange(*view, stored, data);
  }
  return data == stored;
}

DWORD SetData(HANDLE hPrinter, std::u16string_view keyName, std::u16string_view valueName, DWORD type, LPBYTE pData,
              DWORD cbData) {
  Target t;
  if (DWORD e = Resolve(hPrinter, keyName, false, &t)) return e;
  if (!pData && cbData) return ERROR_INVALID_PARAMETER;
  if (valueName.size() > 16383u) return ERROR_INVALID_PARAMETER;
  return GuardedCode([&](Db& db) -> DWORD {
    if (!PrinterExists(db, t.printer)) return ERROR_INVALID_PRINTER_NAME;
    if (store::PrinterWriteDenied(db, t.printer)) return ERROR_ACCESS_DENIED;
    if (StoredAsAsked(db, t, valueName, type, pData, cbData)) return ERROR_SUCCESS;
    db.Write([&] {
      std::int64_t id = store::EnsureKey(db, t.key);
      std::vector<BYTE> data(pData, pData + (pData ? cbData : 0));
      {
        // A value this process sees through its job's view keeps its stored bytes in the view's
        // range: the view is never stored.
        std::lock_guard<std::mutex> lock(ViewMutex());
        if (const JobView* view = FindView(t, valueName)) {
          if (auto stored = store::GetValue(db, id, valueName)) CopyRange(*view, stored->data, data);
        }
      }
      store::SetValue(db, id, valueName, type, data);
    });
    return ERROR_SUCCESS;
  });
}

DWORD DeleteData(HANDLE hPrinter, std::u16string_view keyName, std::u16string_view valueName) {
  Target t;
  if (DWORD e = Resolve(hPrinter, keyName, false, &t)) return e;
  return GuardedCode([&](Db& db) -> DWORD {
    if (!PrinterExists(db, t.printer)) return ERROR_INVALID_PRINTER_NAME;
    if (store::PrinterWriteDenied(db, t.printer)) return ERROR_ACCESS_DENIED;
    return db.Write([&]() -> DWORD {
      auto id = store::FindKey(db, t.key);
      if (!id) return ERROR_FILE_NOT_FOUND;
      return store::DeleteValue(db, *id, valueName) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
  });
}

}  // namespace

namespace qv::platform {

void SetJobPrinterDataView(std::u16string_view printer, std::u16string_view valueName, DWORD offset,
                           std::vector<BYTE> bytes) {
  std::lock_guard<std::mutex> lock(ViewMutex());
  const ViewKey key{store::Fold(printer), store::Fold(valueName)};
  if (bytes.empty()) {
    Views().erase(key);
  } else {
    Views()[key] = JobView{offset, std::move(bytes)};
  }
}

}  // namespace qv::platform

DWORD GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                      LPDWORD pcbNeeded) {
  return GetData(hPrinter, kDriverDataKey, Str(pValueName), pType, pData, nSize, pcbNeeded, false);
}

DWORD GetPrinterDataA(HANDLE hPrinter, LPSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                      LPDWORD pcbNeeded) {
  std::u16string name = pValueName ? store::AnsiToWide(pValueName) : std::u16string();
  return GetData(hPrinter, kDriverDataKey, name, pType, pData, nSize, pcbNeeded, true);
}

DWORD GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData,
                        DWORD nSize, LPDWORD pcbNeeded) {
  return GetData(hPrinter, Str(pKeyName), Str(pValueName), pType, pData, nSize, pcbNeeded, false);
}

DWORD SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
  return SetData(hPrinter, kDriverDataKey, Str(pValueName), Type, pData, cbData);
}

DWORD SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData,
                        DWORD cbData) {
  return SetData(hPrinter, Str(pKeyName), Str(pValueName), Type, pData, cbData);
}

DWORD DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName) {
  return DeleteData(hPrinter, kDriverDataKey, Str(pValueName));
}

DWORD DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName) {
  return DeleteData(hPrinter, Str(pKeyName), Str(pValueName));
}

DWORD DeletePrinterKeyW(HANDLE hPrinter, LPCWSTR pKeyName) {
  Target t;
  // The printer's own key is not printer data: an empty key name is refused.
  if (DWORD e = Resolve(hPrinter, Str(pKeyName), false, &t)) return e;
  if (store::SplitKey(Str(pKeyName)).empty()) return ERROR_INVALID_PARAMETER;
  return GuardedCode([&](Db& db) -> DWORD {
    if (!PrinterExists(db, t.printer)) return ERROR_INVALID_PRINTER_NAME;
    if (store::PrinterWriteDenied(db, t.printer)) return ERROR_ACCESS_DENIED;
    return db.Write([&]() -> DWORD {
      if (!store::FindKey(db, t.key)) return ERROR_FILE_NOT_FOUND;
      store::DeleteKeyTree(db, t.key);
      return ERROR_SUCCESS;
    });
  });
}

DWORD EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName, LPDWORD pcbValueName,
                       LPDWORD pType, LPBYTE pData, DWORD cbData, LPDWORD pcbData) {
  Target t;
  if (DWORD e = Resolve(hPrinter, kDriverDataKey, false, &t)) return e;
  return GuardedCode([&](Db& db) -> DWORD {
    if (!PrinterExists(db, t.printer)) return ERROR_INVALID_PRINTER_NAME;
    auto id = store::FindKey(db, t.key);
    if (!id) return ERROR_NO_MORE_ITEMS;
    if (cbValueName == 0 && cbData == 0) {
      // The size query: the largest name (bytes, terminator included) and data of the key.
      auto values = store::Values(db, *id);
      if (values.empty()) return ERROR_NO_MORE_ITEMS;
      DWORD maxName = 0, maxData = 0;
      for (const auto& v : values) {
        maxName = std::max(maxName, static_cast<DWORD>((v.name.size() + 1) * 2));
        maxData = std::max(maxData, static_cast<DWORD>(v.data.size()));
      }
      if (pcbValueName) *pcbValueName = maxName;
      if (pcbData) *pcbData = maxData;
      return ERROR_SUCCESS;
    }
    auto v = store::ValueAt(db, *id, dwIndex);
    if (!v) return ERROR_NO_MORE_ITEMS;
    DWORD nameBytes = static_cast<DWORD>((v->name.size() + 1) * 2);
    DWORD dataBytes = static_cast<DWORD>(v->data.size());
    if (pcbValueName) *pcbValueName = nameBytes;
    if (pcbData) *pcbData = dataBytes;
    if (pType) *pType = v->type;
    if (!pValueName || cbValueName < nameBytes || cbData < dataBytes || (!pData && dataBytes)) return ERROR_MORE_DATA;
    std::memcpy(pValueName, v->name.c_str(), nameBytes);
    if (dataBytes) std::memcpy(pData, v->data.data(), dataBytes);
    return ERROR_SUCCESS;
  });
}

DWORD EnumPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPBYTE pEnumValues, DWORD cbEnumValues,
                         LPDWORD pcbEnumValues, LPDWORD pnEnumValues) {
  if (pnEnumValues) *pnEnumValues = 0;
  Target t;
  if (DWORD e = Resolve(hPrinter, Str(pKeyName), false, &t)) return e;
  return GuardedCode([&](Db& db) -> DWORD {
    if (!PrinterExists(db, t.printer)) return ERROR_INVALID_PRINTER_NAME;
    auto id = store::FindKey(db, t.key);
    if (!id) return ERROR_FILE_NOT_FOUND;
    auto values = store::Values(db, *id);
    auto fill = [&](Packer& pk) {
      for (size_t i = 0; i < values.size(); ++i) {
        PRINTER_ENUM_VALUESW r{};
        r.pValueName = pk.Str(values[i].name);
        r.cbValueName = static_cast<DWORD>((values[i].name.size() + 1) * 2);
        r.dwType = values[i].type;
        r.pData = pk.Bytes(values[i].data, 4);
        r.cbData = static_cast<DWORD>(values[i].data.size());
        pk.Put(i * sizeof r, r);
      }
    };
    if (!PackInto(values.size() * sizeof(PRINTER_ENUM_VALUESW), fill, pEnumValues, cbEnumValues, pcbEnumValues))
      return ERROR_MORE_DATA;
    if (pnEnumValues) *pnEnumValues = static_cast<DWORD>(values.size());
    return ERROR_SUCCESS;
  });
}

DWORD EnumPrinterKeyW(HANDLE hPrinter, LPCWSTR pKeyName, LPWSTR pSubkey, DWORD cbSubkey, LPDWORD pcbSubkey) {
  Target t;
  if (DWORD e = Resolve(hPrinter, Str(pKeyName), true, &t)) return e;
  return GuardedCode([&](Db& db) -> DWORD {
    if (!PrinterExists(db, t.printer)) return ERROR_INVALID_PRINTER_NAME;
    auto id = store::FindKey(db, t.key);
    if (!id) return ERROR_FILE_NOT_FOUND;
    auto bytes = store::MultiSz(store::SubKeys(db, *id));
    if (pcbSubkey) *pcbSubkey = static_cast<DWORD>(bytes.size());
    if (!pSubkey || cbSubkey < bytes.size()) return ERROR_MORE_DATA;
    std::memcpy(pSubkey, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
  });
}
