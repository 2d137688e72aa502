#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace simulation {

// How many processors the program may run on: those of its affinity mask,
// and within a container no more than its control group's CPU quota allows.
// At least 1.
[[nodiscard]] std::int32_t availableProcessors() noexcept;

// The processors a CPU quota allows, rounded up: `quota` microseconds in
// every `period`, as cgroup v1 writes them (cpu.cfs_quota_us, -1 for none)
// or v2 ("max" in cpu.max). None for no quota or text that is no quota.
[[nodiscard]] std::optional<std::int32_t> processorsOfQuota(std::string_view quota, std::string_view period) noexcept;

} // namespace simulation
