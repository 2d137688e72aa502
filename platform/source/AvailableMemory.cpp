#include "platform/AvailableMemory.h"

#include "machine/ControlGroups.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t noLimit = std::numeric_limits<std::uint64_t>::max();

// The number after `key` in a /proc file of "Key: number kB" lines, in bytes.
std::uint64_t procKilobytes(const fs::path& file, const std::string& key)
{
    std::ifstream lines(file);
    std::string name;
    std::uint64_t kilobytes = 0;
    while (lines >> name) {
        if (name == key && lines >> kilobytes)
            return kilobytes * 1024;
        lines.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return noLimit; // unknown: no limit from here
}

// The memory controller's hierarchies, and the names their files go by.
struct MemoryFiles {
    machine::GroupHierarchy hierarchy;
    const char* limitFile;
    const char* usageFile;
};

constexpr MemoryFiles version1{{false, "memory"}, "memory.limit_in_bytes", "memory.usage_in_bytes"};
constexpr MemoryFiles version2{{true, ""}, "memory.max", "memory.current"};

// A number from a group's file; none for "max" or a file that cannot be read.
std::optional<std::uint64_t> groupNumber(const fs::path& file)
{
    std::ifstream text(file);
    std::uint64_t value = 0;
    if (text >> value)
        return value;
    return std::nullopt;
}

std::uint64_t groupRoom(const fs::path& folder, const MemoryFiles& files)
{
    const auto limit = groupNumber(folder / files.limitFile);
    const auto usage = groupNumber(folder / files.usageFile);
    if (!limit || !usage)
        return noLimit;
    return *limit > *usage ? *limit - *usage : 0;
}

// The smallest room under the limits of the process's group and its ancestors.
std::uint64_t hierarchyRoom(const fs::path& root, const MemoryFiles& files)
{
    std::uint64_t room = noLimit;
    for (const fs::path& folder : machine::controlGroupFolders(root, files.hierarchy))
        room = std::min(room, groupRoom(folder, files));
    return room;
}

// What the address-space limit leaves beside what the process has mapped.
std::uint64_t addressSpaceRoom()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return noLimit;
    const std::uint64_t used = procKilobytes("/proc/self/status", "VmSize:");
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

} // namespace

std::uint64_t systemMemoryRoom(const fs::path& root)
{
    return std::min({procKilobytes(root / "proc/meminfo", "MemAvailable:"), hierarchyRoom(root, version1),
                     hierarchyRoom(root, version2)});
}

void requireMemoryFor(std::uint64_t bytes)
{
    if (bytes > std::min(systemMemoryRoom("/"), addressSpaceRoom()))
        throw OutOfMemory();
}

} // namespace platform
