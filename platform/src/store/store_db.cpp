#include "store/store_db.h"
#include "base/process_id.h"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "platform/config.h"
#include "platform/errors.h"
#include "platform/store.h"
#include "platform/temp_file.h"
#include "platform/text.h"
#include "spooler/job.h"

namespace qv::platform::store {
namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS reg_key(
  id INTEGER PRIMARY KEY,
  hive TEXT NOT NULL,
  path TEXT NOT NULL,
  name TEXT NOT NULL,
  parent INTEGER REFERENCES reg_key(id) ON DELETE CASCADE,
  class TEXT NOT NULL DEFAULT '',
  mtime INTEGER NOT NULL DEFAULT 0,
  UNIQUE(hive, path));
CREATE INDEX IF NOT EXISTS reg_key_parent ON reg_key(parent, path);
CREATE TABLE IF NOT EXISTS reg_value(
  id INTEGER PRIMARY KEY,
  key INTEGER NOT NULL REFERENCES reg_key(id) ON DELETE CASCADE,
  fold TEXT NOT NULL,
  name TEXT NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE(key, fold));
CREATE TABLE IF NOT EXISTS printer_denied(
  printer TEXT NOT NULL,
  user TEXT NOT NULL,
  machine_key INTEGER NOT NULL,
  PRIMARY KEY(printer, user));
CREATE TABLE IF NOT EXISTS job(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  printer TEXT NOT NULL,
  printer_name TEXT NOT NULL,
  machine TEXT NOT NULL,
  user TEXT NOT NULL,
  document TEXT NOT NULL,
  datatype TEXT NOT NULL,
  status INTEGER NOT NULL,
  priority INTEGER NOT NULL,
  pages INTEGER NOT NULL DEFAULT 0,
  size INTEGER NOT NULL DEFAULT 0,
  submitted INTEGER NOT NULL,
  devmode BLOB);
CREATE INDEX IF NOT EXISTS job_printer ON job(printer, id);
)sql";

DWORD ErrorFromSqlite(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ERROR_BUSY;
    case SQLITE_NOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_FULL: return ERROR_DISK_FULL;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return ERROR_REGISTRY_CORRUPT;
    case SQLITE_CANTOPEN: return ERROR_CANTOPEN;
    case SQLITE_READONLY:
    case SQLITE_PERM: return ERROR_ACCESS_DENIED;
    case SQLITE_IOERR: return ERROR_WRITE_FAULT;
    case SQLITE_CONSTRAINT: return ERROR_KEY_DELETED;
    default: return ERROR_REGISTRY_CORRUPT;
  }
}

constexpr int kBusyMilliseconds = 10000;  // how long a call waits for another process's lock

bool IsDamage(int rc) { return (rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB; }

// A full disk shows as SQLITE_FULL, or as an I/O error when the log or its index cannot grow.
bool IsDiskFull(sqlite3* db, int rc) {
  if ((rc & 0xFF) == SQLITE_FULL) return true;
  if ((rc & 0xFF) != SQLITE_IOERR || db == nullptr) return false;
  const int error = sqlite3_system_errno(db);
  return error == ENOSPC || error == EDQUOT;
}

// The failures worth telling the user about; a constraint stands for a deleted key and is the
// caller's to report, memory is not the store's fault.
bool IsStoreProblem(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT:
    case SQLITE_NOMEM: return false;
    default: return true;
  }
}

void Record(const std::string& path, const std::string& what, bool damaged) {
  Current& c = State();
  c.problem = "the store " + path + " " + what;
  c.problemRoot = Config().root;
  c.damaged = c.damaged || damaged;
}

[[noreturn]] void Refuse(const std::string& path, const std::string& what, DWORD error, bool damaged) {
  Record(path, what, damaged);
  throw StoreError{error};
}

const char* Reason(int rc) { return sqlite3_errstr(rc); }

// SQLite's own check of the file, its first findings joined; "ok" when it finds nothing. The
// check's own result code goes to *status: a check that could not run found no damage.
std::string IntegrityCheck(sqlite3* db, const char* pragma, int* status = nullptr) {
  std::string out;
  char* msg = nullptr;
  const int rc = sqlite3_exec(
      db, pragma,
      [](void* arg, int n, char** values, char**) {
        auto& text = *static_cast<std::string*>(arg);
        if (n > 0 && values[0] != nullptr) {
          if (!text.empty()) text += "; ";
          text += values[0];
        }
        return 0;
      },
      &out, &msg);
  if (rc != SQLITE_OK) out = msg != nullptr ? msg : Reason(rc);
  if (status != nullptr) *status = rc;
  sqlite3_free(msg);
  // One line for a message: the findings come as lines under a heading.
  const std::string heading = "*** in database main ***\n";
  if (out.rfind(heading, 0) == 0) out.erase(0, heading.size());
  for (size_t at = out.find('\n'); at != std::string::npos; at = out.find('\n', at)) out.replace(at, 1, "; ");
  return out.empty() ? "no answer" : out;
}

void MakeDirs(const std::string& path) {
  // Every process opens the store: a folder that is there already is one look.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  std::string part;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!part.empty() && part != "/") ::mkdir(part.c_str(), 0755);
    }
    if (i < path.size()) part += path[i];
  }
}

// The folders every Windows machine has, which the driver writes into without making them
// (the spooler's environment folder keeps the colour page-count log).
void MakeMachineFolders(const std::string& root) {
  MakeDirs(root + "/c/Windows/System32/spool/drivers/W32X86");
}

// A store made before its files were kept private is made private now: it holds the user's
// settings, and its -wal and -shm files take their mode from it.
void MakePrivate(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string file = path + suffix;
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) != 0) {
      ::chmod(file.c_str(), st.st_mode & 0700);
    }
  }
}

}  // namespace

Current& State() {
  static Current c;
  return c;
}

Stmt::Stmt(Db& db, const char* sql) : db_(db), stmt_(db.Prepare(sql)) {}

Stmt::~Stmt() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

Stmt& Stmt::Bind(int index, std::int64_t v) {
  db_.Check(sqlite3_bind_int64(stmt_, index, v));
  return *this;
}

Stmt& Stmt::Bind(int index, std::u16string_view text) {
  std::string utf8 = ToUtf8(text);
  db_.Check(sqlite3_bind_text(stmt_, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
  return *this;
}

Stmt& Stmt::Bind(int index, std::string_view utf8) {
  db_.Check(sqlite3_bind_text(stmt_, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
  return *this;
}

Stmt& Stmt::BindBlob(int index, std::span<const BYTE> bytes) {
  static const BYTE empty = 0;
  db_.Check(sqlite3_bind_blob(stmt_, index, bytes.empty() ? &empty : bytes.data(),
                              static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
  return *this;
}

Stmt& Stmt::BindNull(int index) {
  db_.Check(sqlite3_bind_null(stmt_, index));
  return *this;
}

bool Stmt::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db_.Fail(rc);
}

std::int64_t Stmt::Int(int col) const { return sqlite3_column_int64(stmt_, col); }

std::u16string Stmt::Text(int col) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  int n = sqlite3_column_bytes(stmt_, col);
  return p ? FromUtf8(std::string_view(p, static_cast<size_t>(n))) : std::u16string();
}

std::vector<BYTE> Stmt::Blob(int col) const {
  const auto* p = static_cast<const BYTE*>(sqlite3_column_blob(stmt_, col));
  int n = sqlite3_column_bytes(stmt_, col);
  return p ? std::vector<BYTE>(p, p + n) : std::vector<BYTE>();
}

bool Stmt::IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

Db::Db(const std::string& path) : path_(path) {
  static std::atomic<std::uint64_t> connections{0};
  serial_ = ++connections;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) Refuse(path, std::string("cannot be read: ") + std::strerror(errno), ERROR_ACCESS_DENIED, false);
    // First use: the store is made whole under a temporary name and linked into place, so that
    // no process ever finds a half-made store (an empty file would read as a damaged one).
    const std::size_t slash = path.rfind('/');
    std::string temp;
    const int fd = CreateTempFileIn(slash == std::string::npos ? "." : path.substr(0, slash),
                                    path.substr(slash == std::string::npos ? 0 : slash + 1) + ".new-", "",
                                    &temp);  // mode 0600
    if (fd < 0) Refuse(path, std::string("cannot be created: ") + std::strerror(errno), ERROR_ACCESS_DENIED, false);
    ::close(fd);
    try {
      OpenFile(temp);
      Exec("PRAGMA journal_mode=WAL");
      Write([&] { Exec(kSchema); });
      Close();
    } catch (...) {
      Close();
      ::unlink(temp.c_str());
      throw;
    }
    const bool linked = ::link(temp.c_str(), path.c_str()) == 0;
    const int linkError = errno;
    ::unlink(temp.c_str());
    if (!linked && linkError != EEXIST) {
      Refuse(path, std::string("cannot be created: ") + std::strerror(linkError), ERROR_ACCESS_DENIED, false);
    }
    if (::lstat(path.c_str(), &st) != 0) Refuse(path, "cannot be read", ERROR_ACCESS_DENIED, false);
  }
  if (!S_ISREG(st.st_mode)) Refuse(path, "is not a regular file", ERROR_REGISTRY_CORRUPT, true);
  struct stat logStat {};
  logExisted_ = ::lstat((path + "-wal").c_str(), &logStat) == 0 && S_ISREG(logStat.st_mode);
  if (st.st_size == 0) Refuse(path, "is empty (damaged); it is left as it is", ERROR_REGISTRY_CORRUPT, true);
  MakePrivate(path);
  try {
    OpenFile(path);
    // The quick check reads every page once: cheap for a store, and it finds damaged pages
    // before a read of them answers with defaults.
    int status = SQLITE_OK;
    const std::string check = IntegrityCheck(db_, "PRAGMA quick_check(4)", &status);
    if (status != SQLITE_OK && !IsDamage(sqlite3_extended_errcode(db_))) Fail(sqlite3_extended_errcode(db_));
    if (check != "ok") {
      Refuse(path, "is damaged (" + check + "); it is left as it is", ERROR_REGISTRY_CORRUPT, true);
    }
    {
      Stmt tables(*this, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='reg_key'");
      if (!tables.Step()) Refuse(path, "holds no registry: it is not a store; it is left as it is",
                                 ERROR_REGISTRY_CORRUPT, true);
    }
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    Exec("PRAGMA foreign_keys=ON");
    // Closing leaves the log as it is: emptying it into the file at every process's end would
    // cost two more syncs a job. The log is checkpointed as it grows (OnCommitToLog).
    Check(sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr));
    sqlite3_wal_hook(db_, &Db::OnCommitToLog, this);
    // A store with all its tables and indexes (every store after its first open) is not
    // written to: making the schema is a write transaction with six statements to parse.
    bool whole = false;
    {
      Stmt schema(*this,
                  "SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                  "('reg_key','reg_key_parent','reg_value','printer_denied','job','job_printer')");
      whole = schema.Step() && schema.Int(0) == 6;
    }
    if (!whole) Write([&] { Exec(kSchema); });
  } catch (...) {
    Close();
    throw;
  }
}

void Db::OpenFile(const std::string& file) {
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                           nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    Fail(rc);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyMilliseconds);
}

void Db::Close() {
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  cache_.clear();
  // A checkpoint of the close (the new store's, made under its temporary name) syncs the log
  // before it writes the database file.
  if (db_) sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  depth_ = 0;
}

Db::~Db() { Close(); }

void Db::Check(int rc) {
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(rc);
}

void Db::Fail(int rc) {
  if (IsDiskFull(db_, rc)) {
    Record(path_, "cannot be used: the disk is full; nothing was changed", false);
    throw StoreError{ERROR_DISK_FULL};
  }
  if (IsDamage(rc)) {
    std::string detail = Reason(rc);
    // The integrity check says what is damaged; a file that is no database has nothing to check.
    if (db_ != nullptr && (rc & 0xFF) == SQLITE_CORRUPT) detail += "; " + IntegrityCheck(db_, "PRAGMA integrity_check(4)");
    Record(path_, "is damaged (" + detail + "); it is left as it is", true);
  } else if (IsStoreProblem(rc)) {
    Record(path_, std::string("cannot be used: ") + Reason(rc), false);
  }
  throw StoreError{ErrorFromSqlite(rc)};
}

sqlite3_stmt* Db::Prepare(const char* sql) {
  // Statements are string literals: their address identifies them.
  for (auto& [s, stmt] : cache_)
    if (s == sql) return stmt;
  sqlite3_stmt* stmt = nullptr;
  Check(sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr));
  cache_.emplace_back(sql, stmt);
  return stmt;
}

bool Db::ReadOnly() const { return sqlite3_db_readonly(db_, "main") != 0; }

std::int64_t Db::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Db::Changes() const { return sqlite3_changes(db_); }

Db::Version Db::ContentVersion() {
  Stmt s(*this, "PRAGMA data_version");
  const std::int64_t others = s.Step() ? s.Int(0) : -1;
  return Version{serial_, sqlite3_total_changes64(db_), others, generation_};
}

Db::Version Db::CallVersion() {
  const Current& c = State();
  // Outside WithDb every read looks afresh.
  const std::uint64_t scope = c.calls > 0 ? c.call : 0;
  if (scope == 0 || versionCall_ != scope || callVersion_.connection != serial_) {
    callVersion_ = ContentVersion();
    versionCall_ = scope;
    return callVersion_;
  }
  callVersion_.changes = sqlite3_total_changes64(db_);
  callVersion_.ends = generation_;
  return callVersion_;
}

void Db::Exec(const char* sql) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
  sqlite3_free(msg);
  Check(rc);
}

void Db::Begin() {
  if (depth_++ == 0) {
    try {
      Exec("BEGIN IMMEDIATE");
    } catch (...) {
      depth_ = 0;
      throw;
    }
  }
}

void Db::Commit() {
  if (--depth_ == 0) {
    try {
      Exec("COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    ++generation_;
    written_ = true;
    // A durable commit has synced the log: past the threshold it goes into the database file.
    // Inside a batch the commits only append to the log, and no checkpoint writes the database
    // file from a log that was not synced first, so nothing there can be torn.
    if (durable_ && logFrames_ >= kCheckpointFrames) EmptyLog();
  }
}

int Db::OnCommitToLog(void* self, sqlite3*, const char*, int frames) {
  static_cast<Db*>(self)->logFrames_ = frames;
  return SQLITE_OK;
}

bool Db::EmptyLog() {
  // The truncating checkpoint syncs the log before it writes the database file, and the file
  // before it empties the log. It waits for no one: a process reading or writing now leaves
  // the log for a later checkpoint.
  sqlite3_busy_timeout(db_, 0);
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_timeout(db_, kBusyMilliseconds);
  if (rc != SQLITE_OK) return false;  // busy, or the file could not take it: the log stays whole
  logFrames_ = 0;
  return true;
}

void Db::SetDurableCommits(bool durable) {
  Exec(durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
  durable_ = durable;
  // Commits made before were durable; MakeDurable is owed for the ones made from now on.
  if (!durable) written_ = false;
}

void Db::MakeDurable() {
  // A log past the threshold is emptied into the database file, which makes its commits
  // durable on the way.
  if (logFrames_ >= kCheckpointFrames && EmptyLog()) {
    written_ = false;
    return;
  }
  // The commits in the log are made durable there. SQLite's own sync of a log also syncs its
  // folder, once per connection, for a log it may have just made: a log that was there
  // before the connection opened needs its data synced only.
  if (logExisted_) {
    const int fd = ::open((path_ + "-wal").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const bool synced = fd >= 0 && ::fdatasync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (synced) {
      written_ = false;
      return;
    }
  }
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &file) == SQLITE_OK && file != nullptr &&
      file->pMethods != nullptr) {
    Check(file->pMethods->xSync(file, SQLITE_SYNC_NORMAL));
  }
  written_ = false;
}

void Db::FoldLog() {
  if (InTransaction()) return;
  SetDurableCommits(true);
  Check(sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr));
  written_ = false;
}

void Db::Rollback() {
  if (depth_ <= 0) return;
  if (--depth_ == 0) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    ++generation_;
  }
}

std::recursive_mutex& Mutex() {
  static std::recursive_mutex m;
  return m;
}

Db& Connection() {
  Current& c = State();
  const std::string& root = Config().root;
  pid_t pid = qv::platform::detail::ProcessId();
  if (c.db && c.pid != pid) {
    // A connection must not cross fork(): the child leaves the parent's alone (never closes it,
    // which could disturb the parent's locks) and opens its own.
    static std::vector<std::unique_ptr<Db>> inherited;
    inherited.push_back(std::move(c.db));
  }
  if (c.damaged && c.problemRoot == root) throw StoreError{ERROR_REGISTRY_CORRUPT};
  if (!c.db || c.root != root) {
    c.db.reset();
    if (c.problemRoot != root) {
      c.problem.clear();
      c.damaged = false;
    }
    MakeDirs(root);
    MakeMachineFolders(root);
    c.db = std::make_unique<Db>(root + "/store.db");
    c.root = root;
    c.pid = pid;
    if (c.batches > 0) c.db->SetDurableCommits(false);
    // What a killed job left (its row and mark) goes whenever a process opens the store, not
    // only when the next job starts.
    spooler::SweepDeadJobsOnOpen(*c.db, root + "/spool");
  }
  return *c.db;
}

DWORD ErrorFromException() {
  try {
    throw;
  } catch (const StoreError& e) {
    return e.error;
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  } catch (...) {
    return ERROR_INVALID_FUNCTION;
  }
}

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate cannot be carried in UTF-8
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string FromUtf8(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    char32_t c = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      if (i + len > s.size()) {
        len = 1;
      } else {
        c = b & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
          auto t = static_cast<unsigned char>(s[i + k]);
          if ((t & 0xC0) != 0x80) {
            c = 0xFFFD;
            len = k;
            break;
          }
          c = (c << 6) | (t & 0x3F);
        }
      }
    }
    i += len;
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c);
    }
  }
  return out;
}

std::u16string AnsiToWide(std::string_view s) { return U16FromCodePage(CP_ACP, s); }

std::string WideToAnsi(std::u16string_view s) { return CodePageFromU16(CP_ACP, s); }

std::u16string CurrentUserName() {
  const auto& configured = Config().userName;
  if (!configured.empty()) return configured;
  // Every open of the store names the user: the password database is read once per process
  // (again only should the process change its uid).
  static std::mutex lock;
  static bool known = false;
  static uid_t knownUid = 0;
  static std::u16string knownName;
  const uid_t uid = ::getuid();
  std::lock_guard<std::mutex> hold(lock);
  if (known && knownUid == uid) return knownName;
  passwd pw{};
  passwd* result = nullptr;
  char buf[4096];
  if (::getpwuid_r(uid, &pw, buf, sizeof buf, &result) == 0 && result && result->pw_name && *result->pw_name) {
    knownName = FromUtf8(result->pw_name);
  } else {
    knownName = FromUtf8(std::to_string(uid));
  }
  known = true;
  knownUid = uid;
  return knownName;
}

std::u16string Fold(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) {
    if (c >= u'a' && c <= u'z') {
      c = static_cast<char16_t>(c - 32);
    } else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
      c = static_cast<char16_t>(c - 32);
    }
  }
  return out;
}

std::int64_t NowFileTime() {
  using namespace std::chrono;
  auto t = Config().fixedTime.value_or(system_clock::now());
  auto us = duration_cast<microseconds>(t.time_since_epoch()).count();
  return us * 10 + 116444736000000000LL;
}

}  // namespace qv::platform::store

namespace qv::platform {

std::string StoreFile() { return Config().root + "/store.db"; }

void CloseStore() {
  std::lock_guard lock(store::Mutex());
  auto& c = store::State();
  if (c.db && c.pid == qv::platform::detail::ProcessId()) {
    // The log is folded into the database file first: whoever replaces or inspects the root
    // next finds the whole store in that one file.
    try {
      c.db->FoldLog();
    } catch (...) {
    }
    c.db.reset();
  }
  c.problem.clear();
  c.problemRoot.clear();
  c.damaged = false;
}

bool CheckStore() {
  try {
    store::WithDb([](store::Db&) {});
    return true;
  } catch (...) {
    std::lock_guard lock(store::Mutex());
    auto& c = store::State();
    if (c.problem.empty() || c.problemRoot != Config().root) {
      c.problem = "the store " + StoreFile() + " cannot be opened";
      c.problemRoot = Config().root;
    }
    return false;
  }
}

std::string StoreProblem() {
  std::lock_guard lock(store::Mutex());
  const auto& c = store::State();
  return c.problemRoot == Config().root ? c.problem : std::string();
}

StoreTransaction::StoreTransaction() {
  store::Mutex().lock();
  try {
    db_ = &store::Connection();
    db_->Begin();
    active_ = true;
  } catch (...) {
    active_ = false;
  }
}

StoreTransaction::~StoreTransaction() {
  if (active_) {
    try {
      db_->Rollback();
    } catch (...) {
    }
  }
  store::Mutex().unlock();
}

StoreBatch::StoreBatch() {
  std::lock_guard lock(store::Mutex());
  store::Current& c = store::State();
  // A connection not open yet starts in the batch's mode when it opens.
  if (c.batches++ == 0 && c.db && c.pid == qv::platform::detail::ProcessId() && c.root == Config().root) {
    try {
      c.db->SetDurableCommits(false);
    } catch (...) {
    }
  }
}

StoreBatch::~StoreBatch() {
  std::lock_guard lock(store::Mutex());
  store::Current& c = store::State();
  if (--c.batches != 0 || !c.db || c.pid != qv::platform::detail::ProcessId()) return;
  try {
    c.db->SetDurableCommits(true);
    // An open transaction's own commit is durable now, and with it everything before.
    if (c.db->Written() && !c.db->InTransaction()) c.db->MakeDurable();
  } catch (...) {
    // The store problem is recorded; the writes stay committed, durable at the next sync.
  }
}

bool StoreTransaction::Commit() {
  if (!active_) return false;
  active_ = false;
  try {
    db_->Commit();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace qv::platform
