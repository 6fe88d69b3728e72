/*
 * Keeps the process id in an atomic, which a pthread_atfork handler clears in the child while
 * raising the fork count.
 */
#include "base/process_id.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace qv::platform::detail {
namespace {

std::atomic<pid_t> g_pid{0};
std::atomic<unsigned> g_forks{0};

void ForgetInChild() {
  g_pid.store(0, std::memory_order_relaxed);
  g_forks.fetch_add(1, std::memory_order_relaxed);
}

void WatchForks() {
  static std::once_flag registered;
  std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, ForgetInChild); });
}

}  // namespace

pid_t ProcessId() {
  pid_t pid = g_pid.load(std::memory_order_relaxed);
  if (pid != 0) return pid;
  WatchForks();
  pid = ::getpid();
  g_pid.store(pid, std::memory_order_relaxed);
  return pid;
}

unsigned ForkGeneration() {
  // The handler must be in place before the count is read, or a later fork would go uncounted.
  WatchForks();
  return g_forks.load(std::memory_order_relaxed);
}

}  // namespace qv::platform::detail
