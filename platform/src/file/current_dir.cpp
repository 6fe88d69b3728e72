#include "file/current_dir.h"

#include <mutex>

#include "platform/paths.h"

namespace qv::platform::detail {
namespace {

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::u16string& Current() {
  // A service such as the spooler starts in the system directory.
  static std::u16string dir = kSystemDirectory;
  return dir;
}

}  // namespace

std::u16string CurrentDirectory() {
  std::lock_guard lock(Lock());
  return Current();
}

void SetCurrentDirectoryPath(std::u16string path) {
  std::lock_guard lock(Lock());
  Current() = std::move(path);
}

}  // namespace qv::platform::detail
