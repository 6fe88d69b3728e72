// A print job being spooled through one printer handle: its bytes go to a staged file that
// EndDocPrinter puts in place (file targets) or sends over loopback TCP (socket targets). The
// staged file has no name until it is put in place, so a killed job leaves no bytes behind. A
// job that lost bytes (a write failed) is never delivered; a job that is dropped without
// finishing removes its temporary file.
//
// While it lives, a job holds a lock on its mark file "<spool>/<id>.job", which names where its
// temporary file is when the file system gives it a name. A process that dies leaves its mark
// and job row (and such a named file) behind; SweepDeadJobs removes them when a process opens
// the store and when the next job starts, taking only what no live job holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/temp_file.h"
#include "platform/types.h"

namespace qv::platform::store {
class Db;
}

namespace qv::platform::spooler {

class Job {
 public:
  enum class Target { File, Socket };

  // A socket target sends to socketHost:socketPort (a name or a literal).
  Job(DWORD id, Target target, std::string finalPath, std::string socketHost, int socketPort);
  ~Job();
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // Creates and locks the job's mark file in spoolDir; false with the error in *error. Made
  // before the job's row is committed, so that a row always has its mark while its job lives.
  bool Mark(const std::string& spoolDir, DWORD* error);
  // Creates the temporary file; false with the error in *error.
  bool Open(const std::string& spoolDir, DWORD* error);
  // After a failed write the job takes no more bytes and cannot be delivered.
  bool Write(const void* data, DWORD size, DWORD* error);
  // Delivers the bytes: rename into place or send. The temporary file is gone afterwards. A
  // socket job succeeds once the printer acknowledged every byte; one that takes no byte (or
  // acknowledges none) for the stall limit fails with ERROR_TIMEOUT, and a printer that closes
  // or resets the connection first fails it with ERROR_BROKEN_PIPE.
  bool Finish(DWORD* error);
  // The stall limit of a socket target (the printer's transmission retry time-out).
  void SetStallTimeout(DWORD ms) { stallTimeoutMs_ = ms != 0 ? ms : kDefaultStallTimeoutMs; }
  static constexpr DWORD kDefaultStallTimeoutMs = 60000;
  void Discard();
  // The job holds a secret: a file target keeps the owner-only mode of its temporary file.
  void MarkConfidential() { confidential_ = true; }
  bool confidential() const { return confidential_; }

  DWORD id() const { return id_; }
  bool inPage = false;
  DWORD pages = 0;
  std::uint64_t size = 0;

 private:
  DWORD id_;
  Target target_;
  std::string finalPath_;
  std::string socketHost_;
  int socketPort_;
  DWORD stallTimeoutMs_ = kDefaultStallTimeoutMs;
  bool confidential_ = false;
  std::unique_ptr<qv::platform::StagedFile> file_;
  std::string markPath_;
  std::string tempPrefix_;  // ".qvjob-<id>-<random>-", the start of the temporary file's name
  int markFd_ = -1;
};

// Removes the rows of unfinished jobs whose process is gone (their mark is missing or no
// longer locked), with their temporary files and marks. Runs inside a write transaction of db,
// so no job row is committed meanwhile. Jobs kept after printing are left alone.
void SweepDeadJobs(qv::platform::store::Db& db, const std::string& spoolDir);
// The same on a store just opened, in a write transaction of its own when there are
// unfinished jobs; a sweep that cannot run now (the store busy) is left to the next one.
void SweepDeadJobsOnOpen(qv::platform::store::Db& db, const std::string& spoolDir);

}  // namespace qv::platform::spooler
