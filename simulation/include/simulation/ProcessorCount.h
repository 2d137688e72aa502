#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace simulation {

// How many processors the program may run on: those of its affinity mask
// (every processor where there is none), and within a container no more than
// its control groups' CPU quotas allow. At least 1.
[[nodiscard]] std::int32_t availableProcessors() noexcept;

// The processors that the CPU quotas of this process's control group and its
// ancestors allow, the least of them, read below `root` ("/" but in tests);
// none without a quota.
[[nodiscard]] std::optional<std::int32_t> groupProcessorLimit(const std::filesystem::path& root);

// The processors a CPU quota allows, rounded up: `quota` microseconds in
// every `period`, as cgroup v1 writes them (cpu.cfs_quota_us, -1 for none)
// or v2 ("max" in cpu.max). None for no quota or text that is no quota.
[[nodiscard]] std::optional<std::int32_t> processorsOfQuota(std::string_view quota, std::string_view period) noexcept;

} // namespace simulation
