/*
 * Stores a tree of registry keys and their values in two SQL tables, reg_key and reg_value.
 * Callers turn a KeyPath into a row id with FindKey or EnsureKey and pass that id to the value
 * functions. Matching uses folded names, while the spelling first given is kept for listing. Key
 * ids and value rows are read through one cache for the process, dropped when the store's version
 * changes; sub-key lists, classes and write times are queried each time. The typed helpers at the
 * end convert between value bytes and strings, numbers or lists.
 */
#include "store/registry_core.h"

#include <cstring>
#include <map>

namespace qv::platform::store {
namespace {

// These texts are stored in the hive column and used in every lookup, so changing one would cut
// off the rows already written under it.
std::string_view HiveName(Hive h) {
  switch (h) {
    case Hive::ClassesRoot: return "HKCR";
    case Hive::LocalMachine: return "HKLM";
    case Hive::Users: return "HKU";
  }
  return "HKLM";
}

// Joins the first count parts, which must not exceed the size of parts. A count of 0 gives the
// empty path of the hive root.
std::u16string Join(const std::vector<std::u16string_view>& parts, size_t count) {
  std::u16string out;
  for (size_t i = 0; i < count; ++i) {
    if (i) out += u'\\';
    out += parts[i];
  }
  return out;
}

// What this process read of keys and values while the store is as it was (Db::CallVersion):
// a job reads the same printer's keys and values hundreds of times, each a read transaction of
// its own. Callers hold the store mutex.
struct Row {
  std::u16string fold;
  Value value;
};
// An empty optional in keys records that a key is known to be absent, so repeated lookups of a
// missing key are served from here too. The byte count covers the values map only.
struct ReadCache {
  Db::Version version;
  std::map<std::pair<Hive, std::u16string>, std::optional<std::int64_t>> keys;  // by folded path
  std::map<std::int64_t, std::vector<Row>> values;                              // in the key's order
  size_t bytes = 0;
};
constexpr size_t kMaxCachedBytes = size_t{4} << 20;
constexpr size_t kMaxCachedKeys = 1024;

// Each access to the cache has to come through here, since this is where a changed version empties
// it. Emptying it also ends any reference Rows returned earlier.
ReadCache& Cache(Db& db) {
  static ReadCache cache;
  const Db::Version version = db.CallVersion();
  if (!(cache.version == version)) {
    cache.keys.clear();
    cache.values.clear();
    cache.bytes = 0;
    cache.version = version;
  }
  return cache;
}

// Gives all values of a key, loading them on first use. The reference points into the cache and
// may be gone after the next call that reaches the cache, so callers copy what they need first.
const std::vector<Row>& Rows(Db& db, std::int64_t key) {
  ReadCache& cache = Cache(db);
  if (auto it = cache.values.find(key); it != cache.values.end()) return it->second;
  std::vector<Row> rows;
  size_t bytes = 0;
  {
    Stmt s(db, "SELECT fold, name, type, data FROM reg_value WHERE key=?1 ORDER BY id");
    s.Bind(1, key);
    while (s.Step()) {
      rows.push_back(Row{s.Text(0), Value{s.Text(1), static_cast<DWORD>(s.Int(2)), s.Blob(3)}});
      // Text counts 2 bytes a character: 10 bytes of data under a 4-character name add 10 + 2 * (4
      // + 4) = 26.
      bytes += rows.back().value.data.size() + 2 * (rows.back().fold.size() + rows.back().value.name.size());
    }
  }
  // When a limit would be passed, all cached values go at once. The new rows are still added
  // afterwards, so a single key larger than the limit is held until the next load.
  if (cache.bytes + bytes > kMaxCachedBytes || cache.values.size() >= kMaxCachedKeys) {
    cache.values.clear();
    cache.bytes = 0;
  }
  cache.bytes += bytes;
  return cache.values.emplace(key, std::move(rows)).first->second;
}

void Touch(Db& db, std::int64_t key) {
  Stmt(db, "UPDATE reg_key SET mtime=?1 WHERE id=?2").Bind(1, NowFileTime()).Bind(2, key).Run();
}

}  // namespace

std::vector<std::u16string_view> SplitKey(std::u16string_view sub) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  // Runs one step past the end so that the last component is closed like the others. The parts are
  // views into sub, which must outlive them.
  for (size_t i = 0; i <= sub.size(); ++i) {
    if (i == sub.size() || sub[i] == u'\\') {
      if (i > start) parts.push_back(sub.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Appends cleaned components, so "a" with "\b\\c" gives "a\b\c" and an empty sub gives the same
// key.
KeyPath KeyPath::Child(std::u16string_view sub) const {
  KeyPath k = *this;
  for (auto part : SplitKey(sub)) {
    if (!k.path.empty()) k.path += u'\\';
    k.path += part;
  }
  return k;
}

KeyPath CurrentUserRoot() { return KeyPath{Hive::Users, CurrentUserName()}; }

std::optional<std::int64_t> FindKey(Db& db, const KeyPath& key) {
  ReadCache& cache = Cache(db);
  std::pair<Hive, std::u16string> name{key.hive, key.Folded()};
  // A hit may be an empty optional, which means the key is known not to exist.
  if (auto it = cache.keys.find(name); it != cache.keys.end()) return it->second;
  std::optional<std::int64_t> id;
  {
    Stmt s(db, "SELECT id FROM reg_key WHERE hive=?1 AND path=?2");
    s.Bind(1, HiveName(key.hive)).Bind(2, name.second);
    if (s.Step()) id = s.Int(0);
  }
  if (cache.keys.size() >= kMaxCachedKeys) cache.keys.clear();
  cache.keys.emplace(std::move(name), id);
  return id;
}

// Walks from the hive root down, adding what is missing: for "a\b" it visits "", "a" and "a\b".
// Each row needs its parent's id, so the order cannot be turned round.
std::int64_t EnsureKey(Db& db, const KeyPath& key, bool* created) {
  auto parts = SplitKey(key.path);
  std::optional<std::int64_t> parent;
  bool isNew = false;
  for (size_t n = 0; n <= parts.size(); ++n) {
    KeyPath prefix{key.hive, Join(parts, n)};
    auto id = FindKey(db, prefix);
    // Reset on each step, so that only the last one, the key itself, decides what created reports.
    isNew = false;
    if (!id) {
      Stmt ins(db, "INSERT INTO reg_key(hive, path, name, parent, mtime) VALUES(?1, ?2, ?3, ?4, ?5)");
      ins.Bind(1, HiveName(key.hive)).Bind(2, prefix.Folded());
      // The name keeps the caller's spelling for enumeration, while the path beside it is folded
      // for lookup. The root has an empty name and a null parent.
      ins.Bind(3, n ? parts[n - 1] : std::u16string_view());
      if (parent) {
        ins.Bind(4, *parent);
      } else {
        ins.BindNull(4);
      }
      ins.Bind(5, NowFileTime()).Run();
      id = db.LastInsertId();
      isNew = true;
    }
    parent = id;
  }
  if (created) *created = isNew;
  // Always set, because the loop runs at least once, for the root.
  return *parent;
}

std::optional<Value> GetValue(Db& db, std::int64_t key, std::u16string_view name) {
  const std::u16string folded = Fold(name);
  for (const Row& row : Rows(db, key))
    if (row.fold == folded) return row.value;
  return std::nullopt;
}

void SetValue(Db& db, std::int64_t key, std::u16string_view name, DWORD type, std::span<const BYTE> data) {
  // An existing value keeps its place in the enumeration order (its row id).
  Stmt(db,
       "INSERT INTO reg_value(key, fold, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
       "ON CONFLICT(key, fold) DO UPDATE SET type=excluded.type, data=excluded.data")
      .Bind(1, key)
      .Bind(2, Fold(name))
      .Bind(3, name)
      .Bind(4, static_cast<std::int64_t>(type))
      .BindBlob(5, data)
      .Run();
  // The update leaves the name column alone, so a value first stored as "Port" and then set as
  // "PORT" is still listed as "Port".
  Touch(db, key);
}

bool DeleteValue(Db& db, std::int64_t key, std::u16string_view name) {
  Stmt(db, "DELETE FROM reg_value WHERE key=?1 AND fold=?2").Bind(1, key).Bind(2, Fold(name)).Run();
  // Read before Touch, whose own UPDATE would replace the count. Deleting a missing value leaves
  // the write time as it was.
  bool deleted = db.Changes() > 0;
  if (deleted) Touch(db, key);
  return deleted;
}

std::optional<Value> ValueAt(Db& db, std::int64_t key, DWORD index) {
  const std::vector<Row>& rows = Rows(db, key);
  if (index >= rows.size()) return std::nullopt;
  return rows[index].value;
}

std::vector<Value> Values(Db& db, std::int64_t key) {
  std::vector<Value> out;
  const std::vector<Row>& rows = Rows(db, key);
  out.reserve(rows.size());
  for (const Row& row : rows) out.push_back(row.value);
  return out;
}

std::optional<std::u16string> SubKeyAt(Db& db, std::int64_t key, DWORD index) {
  // Siblings share their parent's path as a prefix, so sorting by path sorts them by folded name.
  Stmt s(db, "SELECT name FROM reg_key WHERE parent=?1 ORDER BY path LIMIT 1 OFFSET ?2");
  s.Bind(1, key).Bind(2, static_cast<std::int64_t>(index));
  if (!s.Step()) return std::nullopt;
  return s.Text(0);
}

std::vector<std::u16string> SubKeys(Db& db, std::int64_t key) {
  std::vector<std::u16string> out;
  Stmt s(db, "SELECT name FROM reg_key WHERE parent=?1 ORDER BY path");
  s.Bind(1, key);
  while (s.Step()) out.push_back(s.Text(0));
  return out;
}

bool HasSubKeys(Db& db, std::int64_t key) {
  Stmt s(db, "SELECT 1 FROM reg_key WHERE parent=?1 LIMIT 1");
  s.Bind(1, key);
  return s.Step();
}

void DeleteKeyContents(Db& db, const KeyPath& key) {
  std::u16string folded = key.Folded();
  // Descendants are exactly the paths in [path + "\", path + "]"): ']' follows '\'.
  std::u16string lo = folded.empty() ? u"" : folded + u"\\";
  // For "a" the range runs from "a\" to "a]": "a\b" is inside, "a" and "ab" are not. For a hive
  // root it covers the whole hive, and path<>'' keeps the root's own row.
  std::u16string hi = folded.empty() ? u"\U0010FFFF" : folded + u"]";
  Stmt(db, "DELETE FROM reg_key WHERE hive=?1 AND path>=?2 AND path<?3 AND path<>''")
      .Bind(1, HiveName(key.hive))
      .Bind(2, lo)
      .Bind(3, hi)
      .Run();
  if (auto id = FindKey(db, key)) {
    Stmt(db, "DELETE FROM reg_value WHERE key=?1").Bind(1, *id).Run();
    Touch(db, *id);
  }
}

void DeleteKeyTree(Db& db, const KeyPath& key) {
  // The contents go first, because the key's values are found through its row id, which is lost
  // once the row is deleted.
  DeleteKeyContents(db, key);
  Stmt(db, "DELETE FROM reg_key WHERE hive=?1 AND path=?2").Bind(1, HiveName(key.hive)).Bind(2, key.Folded()).Run();
}

std::int64_t KeyWriteTime(Db& db, std::int64_t key) {
  Stmt s(db, "SELECT mtime FROM reg_key WHERE id=?1");
  s.Bind(1, key);
  return s.Step() ? s.Int(0) : 0;
}

std::u16string KeyClass(Db& db, std::int64_t key) {
  Stmt s(db, "SELECT class FROM reg_key WHERE id=?1");
  s.Bind(1, key);
  return s.Step() ? s.Text(0) : std::u16string();
}

// The vector starts zeroed and one character longer than the text, which supplies the terminator:
// "ab" gives 6 bytes.
std::vector<BYTE> StringBytes(std::u16string_view text) {
  std::vector<BYTE> out((text.size() + 1) * 2, 0);
  std::memcpy(out.data(), text.data(), text.size() * 2);
  return out;
}

namespace {

// Reads text up to the first NUL, or to the end if there is none. The value's type is not looked
// at, and an odd last byte is ignored.
std::u16string StringOf(const Value* v) {
  if (!v || v->data.size() < 2) return {};
  std::u16string s(v->data.size() / 2, u'\0');
  std::memcpy(s.data(), v->data.data(), s.size() * 2);
  if (auto nul = s.find(u'\0'); nul != std::u16string::npos) s.resize(nul);
  return s;
}

DWORD DwordOf(const Value* v, DWORD fallback) {
  // Too little data counts as no value and gives the fallback. Longer data is read by its first 4
  // bytes.
  if (!v || v->data.size() < 4) return fallback;
  DWORD d;
  std::memcpy(&d, v->data.data(), 4);
  return d;
}

}  // namespace

std::u16string ReadString(Db& db, std::int64_t key, std::u16string_view name) {
  auto v = GetValue(db, key, name);
  return StringOf(v ? &*v : nullptr);
}

DWORD ReadDword(Db& db, std::int64_t key, std::u16string_view name, DWORD fallback) {
  auto v = GetValue(db, key, name);
  return DwordOf(v ? &*v : nullptr, fallback);
}

// Copies the rows, so the object stays valid when the cache is emptied but does not see later
// writes.
KeyValues::KeyValues(Db& db, std::int64_t key) {
  for (const Row& row : Rows(db, key)) values_.emplace_back(row.fold, row.value);
}

// The pointer refers to this object's own copy and lives as long as the object does.
const Value* KeyValues::Find(std::u16string_view name) const {
  const std::u16string folded = Fold(name);
  for (const auto& [fold, value] : values_)
    if (fold == folded) return &value;
  return nullptr;
}

std::u16string KeyValues::String(std::u16string_view name) const { return StringOf(Find(name)); }

DWORD KeyValues::Dword(std::u16string_view name, DWORD fallback) const { return DwordOf(Find(name), fallback); }

void WriteString(Db& db, std::int64_t key, std::u16string_view name, std::u16string_view text, DWORD type) {
  SetValue(db, key, name, type, StringBytes(text));
}

void WriteDword(Db& db, std::int64_t key, std::u16string_view name, DWORD v) {
  BYTE b[4];
  std::memcpy(b, &v, 4);
  SetValue(db, key, name, 4, b);
}

// Ends each string with a NUL and the list with one more: "a" and "b" give 5 characters, 10 bytes.
// An empty list gives two NULs, 4 bytes.
std::vector<BYTE> MultiSz(const std::vector<std::u16string>& items) {
  std::u16string all;
  for (const auto& s : items) {
    if (s.empty()) continue;  // an empty string would end the list
    all += s;
    all += u'\0';
  }
  all += u'\0';
  if (items.empty()) all += u'\0';
  std::vector<BYTE> out(all.size() * 2);
  std::memcpy(out.data(), all.data(), out.size());
  return out;
}

std::vector<std::u16string> ParseMultiSz(std::span<const BYTE> data) {
  std::vector<std::u16string> out;
  std::u16string cur;
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    // Units are put together low byte first. The loop condition leaves out an odd last byte.
    char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == u'\0') {
      // A NUL with nothing before it is the end of the list, and whatever follows it is ignored.
      if (cur.empty()) break;
      out.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  // Keeps a last string that has no terminator.
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

}  // namespace qv::platform::store
