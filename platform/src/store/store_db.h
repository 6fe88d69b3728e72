// The store: one SQLite database <root>/store.db shared by every process of the user (mode
// 0600, and so its -wal and -shm files). It holds the registry hives; the spooler keeps its
// printers, drivers, forms and ports as registry keys (where Windows keeps them too) and its
// jobs and access marks in own tables. One connection per process, opened on first use and
// re-opened when the root changes (tests switch roots) or after fork(). Every access runs under
// one mutex; every write is one transaction with synchronous=FULL, so what a call reported
// saved survives a crash (inside a StoreBatch the durability comes at the batch's end). The
// log (-wal) is kept when the connection closes: the store is the database file with its log,
// and the log is checkpointed into the file as it grows. A store that exists but is empty, not
// a database or damaged is never written over: the failure is kept as the process's store
// problem and every call fails.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qv::platform::store {

class Db;

// A prepared statement from the connection's cache; reset and unbound when it goes.
class Stmt {
 public:
  Stmt(Db& db, const char* sql);
  ~Stmt();
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  Stmt& Bind(int index, std::int64_t v);
  Stmt& Bind(int index, std::u16string_view text);
  Stmt& Bind(int index, std::string_view utf8);
  Stmt& BindBlob(int index, std::span<const BYTE> bytes);
  Stmt& BindNull(int index);
  // True while there is a row; throws StoreError on failure.
  bool Step();
  void Run() { while (Step()) {} }
  std::int64_t Int(int col) const;
  std::u16string Text(int col) const;
  std::vector<BYTE> Blob(int col) const;
  bool IsNull(int col) const;

 private:
  Db& db_;
  sqlite3_stmt* stmt_;
};

// Failure of the database itself; carries the Windows error to report.
struct StoreError {
  DWORD error;
};

class Db {
 public:
  // Opens the store at path, making a new one when no file is there; throws StoreError (with
  // the store problem recorded) when the file cannot be used.
  explicit Db(const std::string& path);
  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  sqlite3_stmt* Prepare(const char* sql);
  sqlite3* Raw() const { return db_; }
  const std::string& Path() const { return path_; }
  void Exec(const char* sql);
  // Throws the StoreError of a failed SQLite call; a damaged file is checked with SQLite's
  // integrity check and recorded as the store problem first.
  void Check(int rc);
  [[noreturn]] void Fail(int rc);
  std::int64_t LastInsertId() const;
  int Changes() const;
  // Runs fn inside BEGIN IMMEDIATE ... COMMIT; rolls back when fn throws.
  template <class F>
  auto Write(F&& fn) {
    Begin();
    try {
      if constexpr (std::is_void_v<decltype(fn())>) {
        fn();
        Commit();
      } else {
        auto r = fn();
        Commit();
        return r;
      }
    } catch (...) {
      Rollback();
      throw;
    }
  }
  // Monotonic counter of writes made by this process; lets callers drop caches.
  std::uint64_t Generation() const { return generation_; }
  // What a cache of the store's contents checks that nothing changed since: the connection
  // (a number of its own in the process), the rows this connection changed, and SQLite's
  // count of commits by other connections. Equal versions mean equal contents.
  // The connection's own commits and rollbacks count too: a rolled-back change leaves the
  // count of changed rows as it was, not the contents.
  struct Version {
    std::uint64_t connection = 0;
    std::int64_t changes = 0;
    std::int64_t others = 0;
    std::uint64_t ends = 0;
    bool operator==(const Version&) const = default;
  };
  Version ContentVersion();
  // ContentVersion as it was at the start of the current store call (WithDb), with this
  // connection's own changes since: other processes' commits are looked for once a call, not at
  // every read. Not once a job: a job's later reads would join keys it found before another
  // process rebuilt them to values read after, and find neither.
  Version CallVersion();

  // A transaction level: the outermost Begin starts BEGIN IMMEDIATE, its Commit commits.
  void Begin();
  void Commit();
  void Rollback();

  // Commits that wait for the disk (the default) or not (while a StoreBatch is open).
  void SetDurableCommits(bool durable);
  // Makes every commit so far durable with one sync of the log, which keeps them (the log is
  // not emptied into the database file when a connection closes). A log grown past
  // kCheckpointFrames is instead checkpointed into the database file and emptied.
  void MakeDurable();
  // Frames in the log after which a commit that waits for the disk, or the end of a batch,
  // empties it into the database file. Every process that opens the store first reads the
  // whole log back and checks it (400 frames cost a process 5 to 8 ms of CPU time, most of a
  // store's opening); only emptying it makes that work go, as the next process does not learn
  // of a checkpoint that left the frames in the file. A one-page job adds about five frames, so
  // the log is emptied (two more syncs) about once in a dozen jobs.
  static constexpr int kCheckpointFrames = 64;
  // Checkpoints the whole log into the database file and empties it (durably); not inside a
  // transaction.
  void FoldLog();
  bool Written() const { return written_; }
  // The connection cannot write (the file or its folder is read-only to this process).
  bool ReadOnly() const;
  bool InTransaction() const { return depth_ > 0; }

 private:
  void OpenFile(const std::string& path);
  void Close();
  std::string path_;
  sqlite3* db_ = nullptr;
  std::vector<std::pair<const char*, sqlite3_stmt*>> cache_;
  int depth_ = 0;
  std::uint64_t generation_ = 0;
  std::uint64_t serial_ = 0;  // this connection's number in the process
  std::uint64_t versionCall_ = 0;  // the store call CallVersion last looked in
  Version callVersion_;
  bool written_ = false;  // a commit since the last MakeDurable
  bool durable_ = true;   // commits wait for the disk
  int logFrames_ = 0;     // frames in the log after the last commit, as SQLite reported them
  bool logExisted_ = false;  // the log was there before this connection opened
  static int OnCommitToLog(void* self, sqlite3* db, const char* name, int frames);
  // Checkpoints the whole log into the database file and truncates it, without waiting for
  // other processes: false when one of them is reading or writing, or the checkpoint failed
  // (the log stays whole, its commits not yet known to be on disk).
  bool EmptyLog();
};

// The process's connection and where it was opened; the last problem the store had, and
// whether it was found damaged (then nothing opens it again until CloseStore()).
struct Current {
  std::unique_ptr<Db> db;
  std::string root;
  int pid = 0;
  std::string problem;
  std::string problemRoot;
  bool damaged = false;
  int batches = 0;  // open StoreBatch scopes
  int calls = 0;             // WithDb scopes open (nested ones count)
  std::uint64_t call = 0;    // counts the outermost WithDb scopes
};
Current& State();

std::recursive_mutex& Mutex();
Db& Connection();  // caller holds Mutex()

// Runs fn(Db&) with the process's connection, under the store mutex. Exceptions pass through.
template <class F>
auto WithDb(F&& fn) {
  std::lock_guard lock(Mutex());
  struct Call {
    Call() {
      if (State().calls++ == 0) ++State().call;
    }
    ~Call() { --State().calls; }
  } call;
  return fn(Connection());
}

// Converts a store failure or an exception into the Windows error to report.
DWORD ErrorFromException();

// UTF-16 <-> UTF-8 for our own use (names inside the store, Linux paths).
std::string ToUtf8(std::u16string_view s);
std::u16string FromUtf8(std::string_view s);

// ANSI (the process's ANSI code page) <-> UTF-16 for the ...A entry points.
std::u16string AnsiToWide(std::string_view s);
std::string WideToAnsi(std::u16string_view s);

// The current Windows user name: Config().userName, else the Linux login name, else the uid.
std::u16string CurrentUserName();

// Case folding used for key, value, printer and form names: upper case of ASCII and Latin-1,
// as the registry compares names.
std::u16string Fold(std::u16string_view s);

// The current time as a FILETIME count (100 ns since 1601), honouring Config().fixedTime.
std::int64_t NowFileTime();

}  // namespace qv::platform::store
