// A print job being spooled through one printer handle: its bytes go to a temporary file that
// EndDocPrinter renames into place (file targets) or sends over loopback TCP (socket targets).
// A job that is dropped without finishing removes its temporary file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace qv::platform::spooler {

class Job {
 public:
  enum class Target { File, Socket };

  Job(DWORD id, Target target, std::string finalPath, int socketPort);
  ~Job();
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // Creates the temporary file; false with the error in *error.
  bool Open(const std::string& spoolDir, DWORD* error);
  bool Write(const void* data, DWORD size, DWORD* error);
  // Delivers the bytes: rename into place or send. The temporary file is gone afterwards.
  bool Finish(DWORD* error);
  void Discard();

  DWORD id() const { return id_; }
  bool inPage = false;
  DWORD pages = 0;
  std::uint64_t size = 0;

 private:
  DWORD id_;
  Target target_;
  std::string finalPath_;
  int socketPort_;
  std::string tempPath_;
  int fd_ = -1;
};

}  // namespace qv::platform::spooler
