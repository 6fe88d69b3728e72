/*
 * Keeps one process-wide map from names to live kernel objects. Callers take LockNames first and
 * hold it across FindNamed and AddNamed, which do no locking themselves; taking it also empties
 * the map in a forked child.
 */
#include "sync/named_objects.h"
#include "base/process_id.h"

#include <unistd.h>

#include <map>
#include <mutex>

namespace qv::platform::sync {
namespace {

struct Names {
  std::mutex lock;
  // Weak references, so a name does not keep its object alive; an expired entry is dropped when
  // next looked up.
  std::map<std::u16string, std::weak_ptr<KernelObject>, std::less<>> objects;
  pid_t owner = qv::platform::detail::ProcessId();
};

Names& TheNames() {
  static Names names;
  return names;
}

// A forked child starts with no named objects: the copies it inherited belong to its parent.
void ForgetInChild(Names& n) {
  if (n.owner != qv::platform::detail::ProcessId()) {
    n.objects.clear();
    n.owner = qv::platform::detail::ProcessId();
  }
}

}  // namespace

std::unique_lock<std::mutex> LockNames() {
  std::unique_lock guard(TheNames().lock);
  ForgetInChild(TheNames());
  return guard;
}

std::shared_ptr<KernelObject> FindNamed(std::u16string_view name) {
  Names& n = TheNames();
  auto it = n.objects.find(name);
  if (it == n.objects.end()) return nullptr;
  auto object = it->second.lock();
  if (!object) n.objects.erase(it);
  return object;
}

void AddNamed(std::u16string_view name, const std::shared_ptr<KernelObject>& object) {
  TheNames().objects[std::u16string(name)] = object;
}

}  // namespace qv::platform::sync
