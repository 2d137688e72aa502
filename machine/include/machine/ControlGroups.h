#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace machine {

// A control-group hierarchy: the unified one (cgroup v2), or the version-1
// hierarchy that holds a controller ("memory", "cpu").
struct GroupHierarchy {
    bool unified;
    std::string_view controller; // version 1 only
};

// The folders of this process's control group in `hierarchy` and of each
// ancestor up to the hierarchy's mount point, the mount point first: the
// places whose limits hold the process. A mount's root may be a group deep
// in the hierarchy, as in a container. Read below `root` ("/" but in
// tests) from /proc/self/cgroup and /proc/self/mountinfo; none where the
// hierarchy is not mounted, or the system has no control groups.
[[nodiscard]] std::vector<std::filesystem::path> controlGroupFolders(const std::filesystem::path& root,
                                                                     GroupHierarchy hierarchy);

// The first line of a control group's file; none where it cannot be read.
[[nodiscard]] std::optional<std::string> firstLineOf(const std::filesystem::path& file);

} // namespace machine
