#include "platform/AvailableMemory.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

namespace platform {
namespace {

// The number after `key` in a /proc file of "Key: number kB" lines, in bytes.
std::uint64_t procKilobytes(const char* file, const std::string& key)
{
    std::ifstream lines(file);
    std::string name;
    std::uint64_t kilobytes = 0;
    while (lines >> name) {
        if (name == key && lines >> kilobytes)
            return kilobytes * 1024;
        lines.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return std::numeric_limits<std::uint64_t>::max(); // unknown: no limit from here
}

} // namespace

bool memoryAvailableFor(std::uint64_t bytes)
{
    std::uint64_t room = procKilobytes("/proc/meminfo", "MemAvailable:");
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::uint64_t used = procKilobytes("/proc/self/status", "VmSize:");
        room = std::min(room, limit.rlim_cur > used ? limit.rlim_cur - used : 0);
    }
    return bytes <= room;
}

} // namespace platform
