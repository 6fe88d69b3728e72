// Keys and values of the store, below the Reg* API; the spooler keeps its records here too.
// Every function expects the caller to hold store::Mutex() and passes store errors as StoreError.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/store_db.h"

namespace qv::platform::store {

enum class Hive { ClassesRoot, LocalMachine, Users };

// A key's place: its hive and its path below the hive, components joined by '\' as created.
struct KeyPath {
  Hive hive = Hive::LocalMachine;
  std::u16string path;

  KeyPath Child(std::u16string_view sub) const;
  std::u16string Folded() const { return Fold(path); }
};

// Splits a sub-key text into components, skipping empty ones ("a\\b\" is a\b).
std::vector<std::u16string_view> SplitKey(std::u16string_view sub);
// HKEY_CURRENT_USER of the current user: HKEY_USERS\<user>.
KeyPath CurrentUserRoot();

struct Value {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

std::optional<std::int64_t> FindKey(Db& db, const KeyPath& key);
// Creates the key and any missing parents (in the caller's transaction); created tells whether
// the key itself was new.
std::int64_t EnsureKey(Db& db, const KeyPath& key, bool* created = nullptr);

std::optional<Value> GetValue(Db& db, std::int64_t key, std::u16string_view name);
void SetValue(Db& db, std::int64_t key, std::u16string_view name, DWORD type, std::span<const BYTE> data);
bool DeleteValue(Db& db, std::int64_t key, std::u16string_view name);
std::optional<Value> ValueAt(Db& db, std::int64_t key, DWORD index);
std::vector<Value> Values(Db& db, std::int64_t key);
std::optional<std::u16string> SubKeyAt(Db& db, std::int64_t key, DWORD index);
std::vector<std::u16string> SubKeys(Db& db, std::int64_t key);
bool HasSubKeys(Db& db, std::int64_t key);
// Deletes the key and everything below it.
void DeleteKeyTree(Db& db, const KeyPath& key);
// Deletes everything below the key, keeping the key.
void DeleteKeyContents(Db& db, const KeyPath& key);
std::int64_t KeyWriteTime(Db& db, std::int64_t key);
std::u16string KeyClass(Db& db, std::int64_t key);

// Small typed helpers over one key (the spooler's records).
std::u16string ReadString(Db& db, std::int64_t key, std::u16string_view name);
DWORD ReadDword(Db& db, std::int64_t key, std::u16string_view name, DWORD fallback = 0);

// Every value of one key read with one query, found by name as GetValue finds them: a record
// of many values (a printer's, a driver's) costs one read of the store, not one a field.
class KeyValues {
 public:
  KeyValues(Db& db, std::int64_t key);
  const Value* Find(std::u16string_view name) const;
  std::u16string String(std::u16string_view name) const;  // as ReadString reads it
  DWORD Dword(std::u16string_view name, DWORD fallback = 0) const;  // as ReadDword reads it

 private:
  std::vector<std::pair<std::u16string, Value>> values_;  // by folded name
};
void WriteString(Db& db, std::int64_t key, std::u16string_view name, std::u16string_view text,
                 DWORD type = 1 /*REG_SZ*/);
void WriteDword(Db& db, std::int64_t key, std::u16string_view name, DWORD v);
// REG_MULTI_SZ bytes from strings and back (an empty list is a single terminator pair).
std::vector<BYTE> MultiSz(const std::vector<std::u16string>& items);
std::vector<std::u16string> ParseMultiSz(std::span<const BYTE> data);
std::vector<BYTE> StringBytes(std::u16string_view text);  // with the terminator

}  // namespace qv::platform::store
