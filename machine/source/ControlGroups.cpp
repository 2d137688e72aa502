#include "machine/ControlGroups.h"

#include <fstream>
#include <sstream>
#include <string>

namespace machine {
namespace {

namespace fs = std::filesystem;

[[nodiscard]] bool listHas(const std::string& commaList, std::string_view item)
{
    std::istringstream items(commaList);
    std::string each;
    while (std::getline(items, each, ','))
        if (each == item)
            return true;
    return false;
}

// Whether a /proc/self/cgroup line "id:controllers:path" is the hierarchy's.
[[nodiscard]] bool holds(GroupHierarchy hierarchy, const std::string& id, const std::string& controllers)
{
    return hierarchy.unified ? id == "0" && controllers.empty() : listHas(controllers, hierarchy.controller);
}

[[nodiscard]] bool mountedAs(GroupHierarchy hierarchy, const std::string& fsType, const std::string& superOptions)
{
    return hierarchy.unified ? fsType == "cgroup2" : fsType == "cgroup" && listHas(superOptions, hierarchy.controller);
}

// This process's group in the hierarchy, as /proc/self/cgroup names it.
std::optional<fs::path> groupPath(const fs::path& root, GroupHierarchy hierarchy)
{
    std::ifstream lines(root / "proc/self/cgroup");
    std::string line;
    while (std::getline(lines, line)) {
        const auto first = line.find(':');
        const auto second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second != std::string::npos &&
            holds(hierarchy, line.substr(0, first), line.substr(first + 1, second - first - 1)))
            return fs::path(line.substr(second + 1));
    }
    return std::nullopt;
}

// Where a hierarchy is mounted: the group shown at the mount point, and the mount point.
struct Mount {
    fs::path groupRoot;
    fs::path point;
};

// Every mount of the hierarchy in /proc/self/mountinfo, whose lines read
// "id parent major:minor root point options [optional fields] - type source super-options".
std::vector<Mount> mountsOf(const fs::path& root, GroupHierarchy hierarchy)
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
            mountedAs(hierarchy, fsType, superOptions))
            mounts.push_back({groupRoot, point});
    }
    return mounts;
}

} // namespace

std::vector<fs::path> controlGroupFolders(const fs::path& root, GroupHierarchy hierarchy)
{
    const auto group = groupPath(root, hierarchy);
    if (!group)
        return {};
    for (const Mount& mount : mountsOf(root, hierarchy)) {
        const fs::path inside = group->lexically_relative(mount.groupRoot);
        if (inside.empty() || *inside.begin() == "..")
            continue; // the group lies outside what this mount shows
        std::vector<fs::path> folders{root / mount.point.relative_path()};
        for (const fs::path& step : inside)
            if (step != ".")
                folders.push_back(folders.back() / step);
        return folders;
    }
    return {};
}

std::optional<std::string> firstLineOf(const fs::path& file)
{
    std::ifstream text(file);
    std::string line;
    if (!std::getline(text, line))
        return std::nullopt;
    return line;
}

} // namespace machine
