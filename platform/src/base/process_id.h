// The calling process's id without a system call each time: the store, the named objects and
// the mutexes ask for it at every call to tell a forked child from its parent (some 300 times a
// print job), and the thread ids the mutexes own by (some 100).
#pragma once

#include <sys/types.h>

namespace qv::platform::detail {

// getpid(), kept until the process forks: the child's first call asks again.
pid_t ProcessId();

// Counts the forks that made this process out of the one that first asked: what a thread keeps
// of its own (its id) holds while the count is the same.
unsigned ForkGeneration();

}  // namespace qv::platform::detail
