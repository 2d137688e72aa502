/*
 * Works out how many processors this process may use: the smaller of what the scheduler grants and
 * the tightest control-group quota. Quota and period texts become whole processors, and a text
 * that is no positive number means no limit rather than an error. A failure while reading the
 * groups leaves the scheduler's count standing.
 */
#include "simulation/ProcessorCount.h"

#include "machine/ControlGroups.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <charconv>
#include <thread>

namespace simulation {
namespace {

namespace fs = std::filesystem;

std::optional<std::int64_t> positiveNumber(std::string_view text) noexcept
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number above zero, so "max" and -1, the kernel's marks for no
    // quota, give none.
    if (error != std::errc() || end != text.data() + text.size() || value <= 0)
        return std::nullopt;
    return value;
}

// The processors the scheduler may give this process: its affinity mask on
// Linux, every processor elsewhere.
std::int32_t schedulableProcessors() noexcept
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    // Without a readable mask, one processor is the count that can't be too high.
    return 1;
#else
    return static_cast<std::int32_t>(std::max(1U, std::thread::hardware_concurrency()));
#endif
}

} // namespace

std::optional<std::int32_t> processorsOfQuota(std::string_view quota, std::string_view period) noexcept
{
    const auto microseconds = positiveNumber(quota);
    const auto every = positiveNumber(period);
    if (!microseconds || !every)
        return std::nullopt;
    // Rounds up, so part of a processor counts as one: 150000 over 100000 gives 249999 / 100000 =
    // 2, and 50000 over 100000 gives 1.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>((*microseconds + *every - 1) / *every, 1, INT32_MAX));
}

std::optional<std::int32_t> groupProcessorLimit(const fs::path& root)
{
    // Empty until some folder yields a quota; from then on the smallest wins, whichever of the two
    // hierarchies it came from.
    std::optional<std::int32_t> least;
    const auto keep = [&](std::optional<std::int32_t> processors) {
        if (processors)
            least = std::min(least.value_or(*processors), *processors);
    };
    for (const fs::path& folder : machine::controlGroupFolders(root, {true, ""})) {
        const std::string cpuMax = machine::firstLineOf(folder / "cpu.max").value_or("");
        const auto space = cpuMax.find(' ');
        if (space != std::string::npos)
            keep(processorsOfQuota(std::string_view(cpuMax).substr(0, space),
                                   std::string_view(cpuMax).substr(space + 1)));
    }
    for (const fs::path& folder : machine::controlGroupFolders(root, {false, "cpu"}))
        keep(processorsOfQuota(machine::firstLineOf(folder / "cpu.cfs_quota_us").value_or(""),
                               machine::firstLineOf(folder / "cpu.cfs_period_us").value_or("")));
    return least;
}

std::int32_t availableProcessors() noexcept
{
    std::int32_t processors = schedulableProcessors();
    try {
        if (const auto quota = groupProcessorLimit("/"))
            processors = std::min(processors, *quota);
    } catch (...) {
        // Unreadable control-group files set no limit.
    }
    return processors;
}

} // namespace simulation
