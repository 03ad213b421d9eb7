// What /proc tells the benchmarks of a process's memory.
#pragma once

#include <sys/types.h>

#include <string_view>

namespace bench {

// One field of /proc/PID/status in KiB (VmRSS, VmHWM); -1 if it cannot be read.
long StatusKiB(pid_t pid, std::string_view field);

}  // namespace bench
