#include "platform/AvailableMemory.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

[[nodiscard]] bool listHas(const std::string& commaList, const std::string& item)
{
    std::istringstream items(commaList);
    std::string each;
    while (std::getline(items, each, ','))
        if (each == item)
            return true;
    return false;
}

// A control-group hierarchy that can hold the memory controller, and the
// names its files go by.
struct Hierarchy {
    bool unified; // cgroup v2
    const char* limitFile;
    const char* usageFile;

    // Whether a /proc/self/cgroup line "id:controllers:path" is this hierarchy's.
    [[nodiscard]] bool holds(const std::string& id, const std::string& controllers) const
    {
        return unified ? id == "0" && controllers.empty() : listHas(controllers, "memory");
    }

    [[nodiscard]] bool mountedAs(const std::string& fsType, const std::string& superOptions) const
    {
        return unified ? fsType == "cgroup2" : fsType == "cgroup" && listHas(superOptions, "memory");
    }
};

constexpr Hierarchy version1{false, "memory.limit_in_bytes", "memory.usage_in_bytes"};
constexpr Hierarchy version2{true, "memory.max", "memory.current"};

// This process's group in `hierarchy`, as /proc/self/cgroup names it.
std::optional<fs::path> groupPath(const fs::path& root, const Hierarchy& hierarchy)
{
    std::ifstream lines(root / "proc/self/cgroup");
    std::string line;
    while (std::getline(lines, line)) {
        const auto first = line.find(':');
        const auto second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second != std::string::npos &&
            hierarchy.holds(line.substr(0, first), line.substr(first + 1, second - first - 1)))
            return fs::path(line.substr(second + 1));
    }
    return std::nullopt;
}

// Where a hierarchy is mounted: the group shown at the mount point, and the mount point.
struct Mount {
    fs::path groupRoot;
    fs::path point;
};

// Every mount of `hierarchy` in /proc/self/mountinfo, whose lines read
// "id parent major:minor root point options [optional fields] - type source super-options".
std::vector<Mount> mountsOf(const fs::path& root, const Hierarchy& hierarchy)
{
    std::vector<Mount> mounts;
    std::ifstream lines(root / "proc/self/mountinfo");
    std::string line;
    while (std::getline(lines, line)) {
        const auto separator = line.find(" - "); // after the optional fields
        if (separator == std::string::npos)
            continue;
        std::istringstream head(line.substr(0, separator));
        std::istringstream tail(line.substr(separator + 3));
        std::string skipped;
        std::string groupRoot;
        std::string point;
        std::string fsType;
        std::string superOptions;
        if (head >> skipped >> skipped >> skipped >> groupRoot >> point && tail >> fsType >> skipped >> superOptions &&
            hierarchy.mountedAs(fsType, superOptions))
            mounts.push_back({groupRoot, point});
    }
    return mounts;
}

// A number from a group's file; none for "max" or a file that cannot be read.
std::optional<std::uint64_t> groupNumber(const fs::path& file)
{
    std::ifstream text(file);
    std::uint64_t value = 0;
    if (text >> value)
        return value;
    return std::nullopt;
}

std::uint64_t groupRoom(const fs::path& folder, const Hierarchy& hierarchy)
{
    const auto limit = groupNumber(folder / hierarchy.limitFile);
    const auto usage = groupNumber(folder / hierarchy.usageFile);
    if (!limit || !usage)
        return noLimit;
    return *limit > *usage ? *limit - *usage : 0;
}

// The smallest room under the group's limit and its ancestors' up to the
// mount point; a mount's root may be a group deep in the hierarchy, as in a
// container.
std::uint64_t hierarchyRoom(const fs::path& root, const Hierarchy& hierarchy)
{
    const auto group = groupPath(root, hierarchy);
    if (!group)
        return noLimit;
    for (const Mount& mount : mountsOf(root, hierarchy)) {
        const fs::path inside = group->lexically_relative(mount.groupRoot);
        if (inside.empty() || *inside.begin() == "..")
            continue; // the group lies outside what this mount shows
        fs::path level = root / mount.point.relative_path();
        std::uint64_t room = groupRoom(level, hierarchy);
        for (const fs::path& step : inside) {
            level /= step;
            room = std::min(room, groupRoom(level, hierarchy));
        }
        return room;
    }
    return noLimit;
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
