// The Reg* entry points over the store's keys and values.
#include "platform/registry.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "store/access.h"
#include "store/registry_core.h"

using namespace qv::platform::store;

namespace {

// The access bits that count as a request to write. OpenOrCreate tests a requested mask against
// them, so a KEY_READ open of a read-only printer's machine key goes through while a
// KEY_ALL_ACCESS open of it is refused. A bit missing here would not trigger that check when the
// key is opened.
constexpr REGSAM kWriteAccess = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | 0x00010000 /*DELETE*/ |
                                0x00040000 /*WRITE_DAC*/ | 0x00080000 /*WRITE_OWNER*/;

// What a handle stands for: a place in the store and the access it was opened with. It holds a
// path, not a row id, so the row is looked up again on each call and may have been deleted since
// the open. The default sam is what predefined keys get in Resolve.
struct OpenKey {
  KeyPath path;
  REGSAM sam = KEY_ALL_ACCESS;
};

// Open handles of the process, keyed by their numeric value. The mutex guards both fields and is
// separate from the store's lock.
struct KeyTable {
  std::mutex mutex;
  std::map<ULONG_PTR, OpenKey> keys;
  ULONG_PTR next = 0x10000;
};

KeyTable& Keys() {
  static KeyTable t;
  return t;
}

// Turns a handle into its path and access, or nothing when the handle is unknown or closed.
// Predefined keys are matched before the table and carry KEY_ALL_ACCESS. The entry is returned as
// a copy, so the table lock is released before the store is used and another thread may close the
// handle meanwhile.
std::optional<OpenKey> Resolve(HKEY h) {
  if (h == HKEY_LOCAL_MACHINE) return OpenKey{{Hive::LocalMachine, u""}};
  if (h == HKEY_CLASSES_ROOT) return OpenKey{{Hive::ClassesRoot, u""}};
  if (h == HKEY_USERS) return OpenKey{{Hive::Users, u""}};
  // The current user's root is worked out on each call, not stored: it is the branch of HKEY_USERS
  // named after the user.
  if (h == HKEY_CURRENT_USER) return OpenKey{CurrentUserRoot()};
  // This is an ordinary path below HKEY_LOCAL_MACHINE, so unlike the hive roots it exists only if
  // its row does.
  if (h == HKEY_CURRENT_CONFIG) return OpenKey{{Hive::LocalMachine, u"SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current"}};
  auto& t = Keys();
  std::lock_guard lock(t.mutex);
  auto it = t.keys.find(reinterpret_cast<ULONG_PTR>(h));
  if (it == t.keys.end()) return std::nullopt;
  return it->second;
}

HKEY AddHandle(OpenKey key) {
  auto& t = Keys();
  std::lock_guard lock(t.mutex);
  ULONG_PTR v = t.next;
  // Numbers only move forward: the first handle is 0x10000, the next 0x10004. A closed number is
  // not put back, so a stale handle does not come to name a key opened soon after.
  t.next += 4;
  t.keys.emplace(v, std::move(key));
  return reinterpret_cast<HKEY>(v);
}

// The hive roots (and the current user's branch) exist before anything is stored in them.
bool IsHiveRoot(const KeyPath& p) {
  // An empty path is the root of its hive. The next test adds HKEY_USERS\<user>, compared in
  // folded form so that the spelling of the name does not matter.
  if (p.path.empty()) return true;
  return p.hive == Hive::Users && p.Folded() == Fold(CurrentUserName());
}

// A null name and an empty one become the same empty view. For values that is the key's default
// value, for sub-keys the key itself.
std::u16string_view View(LPCWSTR s) {
  return s ? std::u16string_view(s) : std::u16string_view();
}

// The limit applies to each component, not to the whole path, so a deep path of short names
// passes. An empty sub-key has no components and passes too.
bool BadKeyName(std::u16string_view sub) {
  for (auto part : SplitKey(sub))
    if (part.size() > QV_MAX_KEY_NAME) return true;
  return false;
}

// Exceptions must not leave an API that reports by status code, so whatever fn throws becomes an
// error code here. Store errors raised inside WithDb reach the caller this way.
template <class F>
LSTATUS Guard(F&& fn) {
  try {
    return fn();
  } catch (...) {
    return static_cast<LSTATUS>(ErrorFromException());
  }
}

// These are the types whose data the A functions convert between ANSI and UTF-16. Data of other
// types passes through byte for byte.
bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// An odd last byte is dropped: 5 bytes give 2 characters. The copy avoids reading char16_t through
// a byte pointer that may not be aligned.
std::u16string BytesToWide(const BYTE* data, DWORD cb) {
  std::u16string s(cb / 2, u'\0');
  if (!s.empty()) std::memcpy(s.data(), data, s.size() * 2);
  return s;
}

// Copies a value out as RegQueryValueEx does: size query, ERROR_MORE_DATA, exact bytes.
LSTATUS CopyOut(const Value& v, const std::vector<BYTE>& bytes, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpType) *lpType = v.type;
  if (!lpcbData) return lpData ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  DWORD need = static_cast<DWORD>(bytes.size());
  if (lpData) {
    if (*lpcbData < need) {
      *lpcbData = need;
      return ERROR_MORE_DATA;
    }
    if (need) std::memcpy(lpData, bytes.data(), need);
  }
  *lpcbData = need;
  return ERROR_SUCCESS;
}

// Shared body of the open and create calls. It resolves the base handle, forms the full path and
// checks write access before touching any row, and it makes a handle only once the key is known to
// exist.
LSTATUS OpenOrCreate(HKEY hKey, std::u16string_view sub, REGSAM sam, bool create, std::u16string_view cls,
                     PHKEY phkResult, LPDWORD disposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  auto base = Resolve(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  if (BadKeyName(sub)) return ERROR_INVALID_PARAMETER;
  KeyPath path = base->path.Child(sub);
  return WithDb([&](Db& db) -> LSTATUS {
    // Only a request with write bits is tested, and it is tested for an open as well as a create,
    // before EnsureKey could add rows.
    if ((sam & kWriteAccess) && MachineKeyWriteDenied(db, path)) return ERROR_ACCESS_DENIED;
    if (create) {
      bool created = false;
      db.Write([&] {
        std::int64_t id = EnsureKey(db, path, &created);
        // The class is stored only when this call made the key. Creating an existing key again
        // with another class keeps the first one.
        if (created && !cls.empty())
          Stmt(db, "UPDATE reg_key SET class=?1 WHERE id=?2").Bind(1, cls).Bind(2, id).Run();
      });
      // Set after the write has returned, so a write that throws reports no disposition.
      if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    } else if (!FindKey(db, path) && !IsHiveRoot(path)) {
      return ERROR_FILE_NOT_FOUND;
    }
    *phkResult = AddHandle(OpenKey{path, sam});
    return ERROR_SUCCESS;
  });
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  return Guard([&] { return OpenOrCreate(hKey, View(lpSubKey), samDesired, false, {}, phkResult, nullptr); });
}

// The outer Guard is needed although the W call has its own, because the text conversion can throw
// before that call is reached.
LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
  return Guard([&] {
    std::u16string sub = lpSubKey ? AnsiToWide(lpSubKey) : std::u16string();
    return RegOpenKeyExW(hKey, lpSubKey ? sub.c_str() : nullptr, ulOptions, samDesired, phkResult);
  });
}

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR lpClass, DWORD, REGSAM samDesired, const void*,
                        PHKEY phkResult, LPDWORD lpdwDisposition) {
  return Guard([&] {
    return OpenOrCreate(hKey, View(lpSubKey), samDesired, true, View(lpClass), phkResult, lpdwDisposition);
  });
}

LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                        REGSAM samDesired, const void* sa, PHKEY phkResult, LPDWORD lpdwDisposition) {
  return Guard([&] {
    std::u16string sub = lpSubKey ? AnsiToWide(lpSubKey) : std::u16string();
    std::u16string cls = lpClass ? AnsiToWide(lpClass) : std::u16string();
    return RegCreateKeyExW(hKey, sub.c_str(), Reserved, lpClass ? cls.data() : nullptr, dwOptions, samDesired, sa,
                           phkResult, lpdwDisposition);
  });
}

// Predefined keys are not in the table, so closing one succeeds and changes nothing. Closing an
// ordinary handle twice gives ERROR_INVALID_HANDLE the second time.
LSTATUS RegCloseKey(HKEY hKey) {
  if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CURRENT_USER || hKey == HKEY_CLASSES_ROOT || hKey == HKEY_USERS ||
      hKey == HKEY_CURRENT_CONFIG)
    return ERROR_SUCCESS;
  auto& t = Keys();
  std::lock_guard lock(t.mutex);
  return t.keys.erase(reinterpret_cast<ULONG_PTR>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegFlushKey(HKEY hKey) {
  // Every write is committed durably when it returns; there is nothing left to flush.
  return Resolve(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
  return Guard([&]() -> LSTATUS {
    auto key = Resolve(hKey);
    if (!key) return ERROR_INVALID_HANDLE;
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    return WithDb([&](Db& db) -> LSTATUS {
      // The row is looked up by path on each query, so a key deleted after it was opened gives
      // ERROR_FILE_NOT_FOUND, as a missing value does.
      auto id = FindKey(db, key->path);
      if (!id) return ERROR_FILE_NOT_FOUND;
      auto v = GetValue(db, *id, View(lpValueName));
      if (!v) return ERROR_FILE_NOT_FOUND;
      return CopyOut(*v, v->data, lpType, lpData, lpcbData);
    });
  });
}

// Looks the value up itself rather than calling the W version, since the type must be known before
// deciding whether to convert, and the sizes reported must be those of the ANSI text.
LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  return Guard([&]() -> LSTATUS {
    auto key = Resolve(hKey);
    if (!key) return ERROR_INVALID_HANDLE;
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    std::u16string name = lpValueName ? AnsiToWide(lpValueName) : std::u16string();
    return WithDb([&](Db& db) -> LSTATUS {
      auto id = FindKey(db, key->path);
      if (!id) return ERROR_FILE_NOT_FOUND;
      auto v = GetValue(db, *id, name);
      if (!v) return ERROR_FILE_NOT_FOUND;
      if (!IsStringType(v->type)) return CopyOut(*v, v->data, lpType, lpData, lpcbData);
      // The full stored data is converted, terminators included, before CopyOut compares sizes.
      // L"ab" with its terminator is 6 bytes in the store and 3 bytes to this caller, so a 3-byte
      // buffer is enough.
      std::string narrow = WideToAnsi(BytesToWide(v->data.data(), static_cast<DWORD>(v->data.size())));
      std::vector<BYTE> bytes(narrow.begin(), narrow.end());
      return CopyOut(*v, bytes, lpType, lpData, lpcbData);
    });
  });
}

namespace {

// Common end of both set calls, taking data already in stored form. The handle's own access is
// checked first, without the store. The printer rule is checked again here because it may have
// changed since the key was opened.
LSTATUS SetValueBytes(HKEY hKey, std::u16string_view name, DWORD type, std::span<const BYTE> data) {
  auto key = Resolve(hKey);
  if (!key) return ERROR_INVALID_HANDLE;
  if (!(key->sam & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (name.size() > QV_MAX_VALUE_NAME) return ERROR_INVALID_PARAMETER;
  return WithDb([&](Db& db) -> LSTATUS {
    if (MachineKeyWriteDenied(db, key->path)) return ERROR_ACCESS_DENIED;
    return db.Write([&]() -> LSTATUS {
      auto id = FindKey(db, key->path);
      // A missing row means one of two things: the key was deleted under an open handle, which is
      // an error, or it is a root not yet written to, which is created now.
      if (!id) {
        // The hive roots exist without a row until something is stored in them.
        if (!IsHiveRoot(key->path)) return ERROR_KEY_DELETED;
        id = EnsureKey(db, key->path);
      }
      SetValue(db, *id, name, type, data);
      return ERROR_SUCCESS;
    });
  });
}

}  // namespace

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  return Guard([&]() -> LSTATUS {
    // Null data is accepted only with a count of 0 and then stores an empty value.
    if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
    return SetValueBytes(hKey, View(lpValueName), dwType,
                         std::span<const BYTE>(lpData, lpData ? cbData : 0));
  });
}

// The store holds strings as UTF-16, so string data is widened before it is written. Other types,
// and a null pointer, skip the conversion.
LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  return Guard([&]() -> LSTATUS {
    if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
    std::u16string name = lpValueName ? AnsiToWide(lpValueName) : std::u16string();
    if (!IsStringType(dwType) || !lpData)
      return SetValueBytes(hKey, name, dwType, std::span<const BYTE>(lpData, lpData ? cbData : 0));
    // The length comes from cbData, not from the first NUL, so the strings inside a REG_MULTI_SZ
    // all survive. "ab" with its terminator goes in as 3 bytes and is stored as 6.
    std::u16string wide = AnsiToWide(std::string_view(reinterpret_cast<const char*>(lpData), cbData));
    std::vector<BYTE> bytes(wide.size() * 2);
    if (!bytes.empty()) std::memcpy(bytes.data(), wide.data(), bytes.size());
    return SetValueBytes(hKey, name, dwType, bytes);
  });
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  return Guard([&]() -> LSTATUS {
    auto key = Resolve(hKey);
    if (!key) return ERROR_INVALID_HANDLE;
    if (!(key->sam & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    return WithDb([&](Db& db) -> LSTATUS {
      if (MachineKeyWriteDenied(db, key->path)) return ERROR_ACCESS_DENIED;
      return db.Write([&]() -> LSTATUS {
        auto id = FindKey(db, key->path);
        // A missing key and a missing value give the same code. Unlike a set, a delete does not
        // create the row of a hive root.
        if (!id) return ERROR_FILE_NOT_FOUND;
        return DeleteValue(db, *id, View(lpValueName)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
      });
    });
  });
}

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  std::u16string name = lpValueName ? AnsiToWide(lpValueName) : std::u16string();
  return RegDeleteValueW(hKey, name.c_str());
}

namespace {

// Serves both delete calls. Without tree, a sub-key must be named and must have no sub-keys of its
// own. With tree, a named sub-key goes with all below it, while an empty name empties the key
// behind the handle but keeps that key.
LSTATUS DeleteKey(HKEY hKey, std::u16string_view sub, bool tree) {
  auto key = Resolve(hKey);
  if (!key) return ERROR_INVALID_HANDLE;
  if (!tree && SplitKey(sub).empty()) return ERROR_INVALID_PARAMETER;
  KeyPath path = key->path.Child(sub);
  // Judged by components, so a text of backslashes alone counts as empty, just as Child treats it.
  bool wholeKey = !SplitKey(sub).empty();
  // Below HKEY_USERS, a path of one component is a user's branch and is kept for every user, not
  // just the current one. HKEY_USERS\name is refused, HKEY_USERS\name\Software is not.
  if (wholeKey && (IsHiveRoot(path) || (path.hive == Hive::Users && SplitKey(path.path).size() == 1)))
    return ERROR_ACCESS_DENIED;  // a hive root stays
  return WithDb([&](Db& db) -> LSTATUS {
    if (MachineKeyWriteDenied(db, path)) return ERROR_ACCESS_DENIED;
    return db.Write([&]() -> LSTATUS {
      auto id = FindKey(db, path);
      // Only a tree delete with an empty name gets here with a root, since a named one was refused
      // above. A root without a row holds nothing, so it is already empty.
      if (!id) return IsHiveRoot(path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
      if (!tree) {
        // A plain delete refuses a key that still has sub-keys. Past this check DeleteKeyTree
        // removes just the key and its values.
        if (HasSubKeys(db, *id)) return ERROR_ACCESS_DENIED;
        DeleteKeyTree(db, path);
      } else if (wholeKey) {
        DeleteKeyTree(db, path);
      } else {
        DeleteKeyContents(db, path);
      }
      return ERROR_SUCCESS;
    });
  });
}

}  // namespace

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  // Null is refused here because View would turn it into an empty name.
  return Guard([&] { return lpSubKey ? DeleteKey(hKey, View(lpSubKey), false) : ERROR_INVALID_PARAMETER; });
}

LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  std::u16string sub = AnsiToWide(lpSubKey);
  return RegDeleteKeyW(hKey, sub.c_str());
}

// Null is allowed and means the contents of hKey itself.
LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) {
  return Guard([&] { return DeleteKey(hKey, View(lpSubKey), true); });
}

LSTATUS RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey) {
  std::u16string sub = lpSubKey ? AnsiToWide(lpSubKey) : std::u16string();
  return RegDeleteTreeW(hKey, lpSubKey ? sub.c_str() : nullptr);
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  return Guard([&]() -> LSTATUS {
    auto key = Resolve(hKey);
    if (!key) return ERROR_INVALID_HANDLE;
    if (!lpValueName || !lpcchValueName) return ERROR_INVALID_PARAMETER;
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    return WithDb([&](Db& db) -> LSTATUS {
      auto id = FindKey(db, key->path);
      // A root without a row, or a key deleted since the open, enumerates as empty instead of
      // failing.
      if (!id) return ERROR_NO_MORE_ITEMS;
      // The index counts values in the order they were first stored. Deleting one moves the later
      // ones down, so a loop that deletes as it goes should ask for index 0 again.
      auto v = ValueAt(db, *id, dwIndex);
      if (!v) return ERROR_NO_MORE_ITEMS;
      // The count passed in must include room for the terminator, and the count returned leaves it
      // out. A 4-character name needs 5 and reports 4. A name buffer that is too small leaves the
      // count unchanged.
      if (*lpcchValueName <= v->name.size()) return ERROR_MORE_DATA;
      std::memcpy(lpValueName, v->name.c_str(), (v->name.size() + 1) * 2);
      *lpcchValueName = static_cast<DWORD>(v->name.size());
      // The name is already written by now, so ERROR_MORE_DATA from here concerns the data, and
      // lpcbData then holds the size needed.
      return CopyOut(*v, v->data, lpType, lpData, lpcbData);
    });
  });
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR lpClass,
                      LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  return Guard([&]() -> LSTATUS {
    auto key = Resolve(hKey);
    if (!key) return ERROR_INVALID_HANDLE;
    if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
    return WithDb([&](Db& db) -> LSTATUS {
      auto id = FindKey(db, key->path);
      if (!id) return ERROR_NO_MORE_ITEMS;
      // Sub-keys come in the order of their folded paths, so adding or deleting one between calls
      // can shift the indexes.
      auto name = SubKeyAt(db, *id, dwIndex);
      if (!name) return ERROR_NO_MORE_ITEMS;
      if (*lpcchName <= name->size()) return ERROR_MORE_DATA;
      std::memcpy(lpName, name->c_str(), (name->size() + 1) * 2);
      *lpcchName = static_cast<DWORD>(name->size());
      // SubKeyAt gives only the name. The class and write time need the child's row id, found
      // again through its path.
      auto child = FindKey(db, key->path.Child(*name));
      if (lpcchClass) {
        std::u16string cls = child ? KeyClass(db, *child) : std::u16string();
        if (lpClass) {
          if (*lpcchClass <= cls.size()) return ERROR_MORE_DATA;
          std::memcpy(lpClass, cls.c_str(), (cls.size() + 1) * 2);
        }
        *lpcchClass = static_cast<DWORD>(cls.size());
      }
      if (lpftLastWriteTime) {
        // The time is one 64-bit number in the store and is split into two halves: 0x100000002
        // gives high 1 and low 2.
        auto t = static_cast<std::uint64_t>(child ? KeyWriteTime(db, *child) : 0);
        lpftLastWriteTime->dwLowDateTime = static_cast<DWORD>(t);
        lpftLastWriteTime->dwHighDateTime = static_cast<DWORD>(t >> 32);
      }
      return ERROR_SUCCESS;
    });
  });
}

LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         PFILETIME lpftLastWriteTime) {
  return Guard([&]() -> LSTATUS {
    auto key = Resolve(hKey);
    if (!key) return ERROR_INVALID_HANDLE;
    return WithDb([&](Db& db) -> LSTATUS {
      // A key without a row is no error here: the containers stay empty, and the call succeeds
      // with zero counts and a zero time.
      auto id = FindKey(db, key->path);
      std::vector<std::u16string> subs;
      std::vector<Value> values;
      std::u16string cls;
      std::int64_t mtime = 0;
      if (id) {
        subs = SubKeys(db, *id);
        values = Values(db, *id);
        cls = KeyClass(db, *id);
        mtime = KeyWriteTime(db, *id);
      }
      if (lpcchClass) {
        if (lpClass) {
          if (*lpcchClass <= cls.size()) return ERROR_MORE_DATA;
          std::memcpy(lpClass, cls.c_str(), (cls.size() + 1) * 2);
        }
        *lpcchClass = static_cast<DWORD>(cls.size());
      }
      // Name and class lengths are in characters without the terminator, so a caller adds 1 to
      // size a buffer. The data length is in bytes, as stored.
      DWORD maxSub = 0, maxClass = 0, maxName = 0, maxData = 0;
      for (const auto& s : subs) {
        maxSub = std::max(maxSub, static_cast<DWORD>(s.size()));
        // The longest class needs a lookup for each sub-key, even when the caller did not ask for
        // it, so the cost grows with their number.
        if (auto child = FindKey(db, key->path.Child(s)))
          maxClass = std::max(maxClass, static_cast<DWORD>(KeyClass(db, *child).size()));
      }
      for (const auto& v : values) {
        maxName = std::max(maxName, static_cast<DWORD>(v.name.size()));
        maxData = std::max(maxData, static_cast<DWORD>(v.data.size()));
      }
      if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(subs.size());
      if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxSub;
      if (lpcbMaxClassLen) *lpcbMaxClassLen = maxClass;
      if (lpcValues) *lpcValues = static_cast<DWORD>(values.size());
      if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxName;
      if (lpcbMaxValueLen) *lpcbMaxValueLen = maxData;
      // No security descriptor is looked up, so its size is always reported as 0.
      if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
      if (lpftLastWriteTime) {
        auto t = static_cast<std::uint64_t>(mtime);
        lpftLastWriteTime->dwLowDateTime = static_cast<DWORD>(t);
        lpftLastWriteTime->dwHighDateTime = static_cast<DWORD>(t >> 32);
      }
      return ERROR_SUCCESS;
    });
  });
}
