// What /proc tells the benchmarks of a process's memory.
#include "process_status.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

long StatusKiB(pid_t pid, std::string_view field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

}  // namespace bench
