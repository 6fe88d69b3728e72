// Naming and reaching the sockets of pipes and mailslots under <root>/run/.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <optional>
#include <string>
#include <string_view>

namespace qv::platform::ipc {

enum class Kind { Pipe, Mailslot };

// The NAME part of \\.\pipe\NAME or \\.\mailslot\NAME (prefix in any case); nullopt when the
// name has another form, is empty or longer than 256 characters.
std::optional<std::u16string> ParseName(std::u16string_view full, Kind kind);

// Paths of the object's socket and its owner lock file, or nullopt with the last error.
struct ObjectPaths {
  std::string folder;
  std::string socketFile;  // file name inside folder
  std::string lockPath;
};
std::optional<ObjectPaths> PathsFor(Kind kind, std::u16string_view name);

// A socket fd bound or connected to folder/file, reaching long folders through
// /proc/self/fd so that the 108-byte sun_path limit never applies. -1 with errno on failure.
int BindLocal(int type, const ObjectPaths& paths);
int ConnectLocal(int type, const ObjectPaths& paths);

// The owner's lock: held for the object's life, so that a second owner is refused and a
// socket left by a dead owner is known to be stale. -1 when another process (or an open of
// this process) holds it.
int TakeOwnerLock(const std::string& lockPath);

// RAII for file descriptors.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& o) noexcept : fd_(o.release()) {}
  Fd& operator=(Fd&& o) noexcept {
    reset(o.release());
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }
  void reset(int fd = -1);
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace qv::platform::ipc
