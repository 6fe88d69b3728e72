// Waiting for programs started with posix_spawn: shared by the program starts and the help
// viewers.
#pragma once

#include <sys/types.h>

#include <vector>

namespace qv::platform {

// Waits for each process in turn; its exit status, -1 for one that did not exit normally.
std::vector<int> WaitForExits(const std::vector<pid_t>& pids);

}  // namespace qv::platform
