// The user's store: one SQLite database, <Config().root>/store.db (mode 0600), that holds the
// registry and the spooler's records for every process of the user. Each process keeps one
// connection, opened on first use and re-opened when Config().root changes. A store file that
// exists but is empty, is no database or fails SQLite's checks is never written over: every
// call fails and StoreProblem() says what is wrong with which file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::platform {

namespace store {
class Db;
}

// The Linux path of the store's database file for the current root.
std::string StoreFile();

// Closes this process's connection (it re-opens on next use) and forgets its problem; for
// hosts and tests that remove or replace a root folder. The store's log is folded into its
// database file first, so that the file alone holds the whole store.
void CloseStore();

// Opens the store now, making a new one on first use (no file yet); false when it cannot be
// used, with StoreProblem() saying why.
bool CheckStore();

// What the last failure of the store was, naming its file ("the store /x/store.db is damaged
// (...); it is left as it is"); empty while nothing failed. Hosts and tools report it, because
// the driver's own code may have answered a failed read with a default.
std::string StoreProblem();

// What the store holds, as a stamp: two equal stamps mean that no process changed the store
// between them (the process's connection, its own writes and rollbacks, and the commits of
// every other connection count). Not valid when the store cannot be read.
struct StoreStamp {
  std::uint64_t connection = 0;
  std::int64_t changes = 0;
  std::int64_t others = 0;
  std::uint64_t ends = 0;
  bool valid = false;
  bool operator==(const StoreStamp&) const = default;
};
StoreStamp CurrentStoreStamp();

// Values this process worked out from the store (and from whatever else their key names), kept
// while the store stays as it was: FindStoreDerived gives the bytes put under the key only when
// the stamp it is given equals the one they were put with. One list for the whole process, so
// that every library of it, each with its own copy of the code that works a value out, finds
// what another one made. A few keys at most are kept; the oldest goes first.
bool FindStoreDerived(std::string_view key, const StoreStamp& now, std::vector<unsigned char>& out);
void PutStoreDerived(std::string key, const StoreStamp& made, std::vector<unsigned char> bytes);

// One store transaction around several calls of this thread (BEGIN IMMEDIATE ... COMMIT): what
// they read is not changed by another process or thread before the writes commit. Other
// threads of the process wait while it is open. Without Commit() it rolls back.
class StoreTransaction {
 public:
  StoreTransaction();
  ~StoreTransaction();
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;

  // False when it could not begin (StoreProblem() says why); the calls then run on their own.
  bool Active() const { return active_; }
  // Makes the writes durable; false when that failed (everything is rolled back).
  bool Commit();

 private:
  bool active_ = false;
  store::Db* db_ = nullptr;
};

// The writes of one job in one durable commit. While a batch is open, the store's commits in
// this process only append to SQLite's log and do not wait for the disk: a process that is
// killed loses none of them, a power failure can take back some of the last ones, whole and in
// order, never a torn one. When the last batch of the process closes, what was written is made
// durable at once with one sync of the log, which the store keeps (it is checkpointed into the
// database file as it grows, not at every process's end). Batches nest; a transaction open
// when the last one closes keeps its own commit durable.
class StoreBatch {
 public:
  StoreBatch();
  ~StoreBatch();
  StoreBatch(const StoreBatch&) = delete;
  StoreBatch& operator=(const StoreBatch&) = delete;
};

}  // namespace qv::platform
