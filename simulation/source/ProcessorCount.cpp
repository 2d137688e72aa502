#include "simulation/ProcessorCount.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>

namespace simulation {
namespace {

namespace fs = std::filesystem;

std::optional<std::int64_t> positiveNumber(std::string_view text) noexcept
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0)
        return std::nullopt;
    return value;
}

std::string firstLine(const fs::path& file)
{
    std::ifstream text(file);
    std::string line;
    std::getline(text, line);
    return line;
}

// The group of this process in the hierarchy whose /proc/self/cgroup line
// has these controllers ("" for cgroup v2).
std::optional<fs::path> groupOf(std::string_view controllers)
{
    std::ifstream lines("/proc/self/cgroup");
    std::string line;
    while (std::getline(lines, line)) {
        const auto first = line.find(':');
        const auto second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second != std::string::npos && line.substr(first + 1, second - first - 1) == controllers)
            return fs::path(line.substr(second + 1)).relative_path();
    }
    return std::nullopt;
}

// The least quota of the group and its ancestors, up to the mount point.
template <class QuotaOf>
std::optional<std::int32_t> leastQuota(const fs::path& mount, const fs::path& group, QuotaOf quotaOf)
{
    std::optional<std::int32_t> least;
    fs::path level = mount;
    const auto take = [&] {
        if (const auto processors = quotaOf(level))
            least = std::min(least.value_or(*processors), *processors);
    };
    take();
    for (const fs::path& step : group) {
        level /= step;
        take();
    }
    return least;
}

std::optional<std::int32_t> quotaProcessors()
{
    std::optional<std::int32_t> least;
    const auto keep = [&](std::optional<std::int32_t> processors) {
        if (processors)
            least = std::min(least.value_or(*processors), *processors);
    };
    if (const auto group = groupOf(""))
        keep(leastQuota("/sys/fs/cgroup", *group, [](const fs::path& level) {
            const std::string cpuMax = firstLine(level / "cpu.max");
            const auto space = cpuMax.find(' ');
            return space == std::string::npos ? std::nullopt
                                              : processorsOfQuota(std::string_view(cpuMax).substr(0, space),
                                                                  std::string_view(cpuMax).substr(space + 1));
        }));
    for (const char* controllers : {"cpu", "cpu,cpuacct", "cpuacct,cpu"}) {
        if (const auto group = groupOf(controllers))
            keep(leastQuota(fs::path("/sys/fs/cgroup") / controllers, *group, [](const fs::path& level) {
                return processorsOfQuota(firstLine(level / "cpu.cfs_quota_us"), firstLine(level / "cpu.cfs_period_us"));
            }));
    }
    return least;
}

} // namespace

std::optional<std::int32_t> processorsOfQuota(std::string_view quota, std::string_view period) noexcept
{
    const auto microseconds = positiveNumber(quota);
    const auto every = positiveNumber(period);
    if (!microseconds || !every)
        return std::nullopt;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>((*microseconds + *every - 1) / *every, 1, INT32_MAX));
}

std::int32_t availableProcessors() noexcept
{
    std::int32_t processors = 1;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        processors = std::max(1, CPU_COUNT(&set));
    try {
        if (const auto quota = quotaProcessors())
            processors = std::min(processors, *quota);
    } catch (...) {
        // Unreadable control-group files set no limit.
    }
    return processors;
}

} // namespace simulation
