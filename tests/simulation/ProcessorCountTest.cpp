/*
 * Checks how CPU quotas and scheduler affinity turn into a processor count. Quota strings are
 * first converted on their own. Then whole control-group layouts are written as small file trees
 * under the test temp directory and passed to groupProcessorLimit as its root, so those cases
 * don't depend on the host's own groups. The last test asks the running machine instead, so it
 * checks bounds rather than an exact number.
 */
#include "simulation/ProcessorCount.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace simulation {
namespace {

TEST(ProcessorCountTest, QuotaAllowsItsProcessorsRoundedUp)
{
    // 150000 in a period of 100000 is 1.5 processors and gives 2; 50000 is half of one and gives
    // 1. Empty or malformed text and a zero period give nullopt, meaning no limit.
    const struct {
        const char* quota;
        const char* period;
        std::optional<std::int32_t> processors;
    } cases[] = {
        {"200000", "100000", 2},         {"150000", "100000", 2},
        {"50000", "100000", 1},          {"100000", "100000", 1},
        {"max", "100000", std::nullopt}, {"-1", "100000", std::nullopt}, // v2 and v1 without a quota
        {"", "", std::nullopt},          {"100000", "0", std::nullopt},
        {"12x", "100000", std::nullopt},
    };
    for (const auto& [quota, period, processors] : cases)
        EXPECT_EQ(processorsOfQuota(quota, period), processors) << "'" << quota << "' in '" << period << "'";
}

// A file tree standing for "/": the files' paths and first lines.
std::filesystem::path systemRoot(const std::string& name, const std::map<std::string, std::string>& files)
{
    const auto root = std::filesystem::path(::testing::TempDir()) / ("processor-count-" + name);
    // Files left by an earlier run would otherwise add quotas to cases that rely on their absence.
    std::filesystem::remove_all(root);
    for (const auto& [path, text] : files) {
        // The keys must be relative: with a leading slash, operator/ would drop root and point at
        // the real system files.
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text << "\n";
    }
    return root;
}

TEST(ProcessorCountTest, TheLeastQuotaOfTheGroupAndItsAncestorsHolds)
{
    const std::string unifiedMount = "30 1 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw";
    // In the container case the mount's root is /pod, so /pod/app is found at sys/fs/cgroup/app;
    // its 1.5 beats the parent's 2.5 and rounds up to 2.
    const struct {
        const char* name;
        std::map<std::string, std::string> files;
        std::optional<std::int32_t> processors;
    } cases[] = {
        {"unified, the parent's quota",
         {{"proc/self/cgroup", "0::/a/b"},
          {"proc/self/mountinfo", unifiedMount},
          {"sys/fs/cgroup/a/cpu.max", "300000 100000"},
          {"sys/fs/cgroup/a/b/cpu.max", "max 100000"}},
         3},
        {"unified, in a container whose mount shows its own group",
         {{"proc/self/cgroup", "0::/pod/app"},
          {"proc/self/mountinfo", "30 1 0:26 /pod /sys/fs/cgroup rw - cgroup2 cgroup2 rw"},
          {"sys/fs/cgroup/cpu.max", "250000 100000"},
          {"sys/fs/cgroup/app/cpu.max", "150000 100000"}},
         2},
        {"version 1",
         {{"proc/self/cgroup", "4:cpu,cpuacct:/g\n3:memory:/g"},
          {"proc/self/mountinfo", "31 1 0:27 / /sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup rw,cpu,cpuacct"},
          {"sys/fs/cgroup/cpu,cpuacct/g/cpu.cfs_quota_us", "50000"},
          {"sys/fs/cgroup/cpu,cpuacct/g/cpu.cfs_period_us", "100000"}},
         1},
        {"no quota", {{"proc/self/cgroup", "0::/a"}, {"proc/self/mountinfo", unifiedMount}}, std::nullopt},
        {"no control groups", {{"proc/version", "none"}}, std::nullopt},
    };
    // Numbers each case's directory, keeping the trees apart and the descriptive names out of
    // paths.
    int index = 0;
    for (const auto& [name, files, processors] : cases)
        EXPECT_EQ(groupProcessorLimit(systemRoot(std::to_string(index++), files)), processors) << name;
}

TEST(ProcessorCountTest, NoMoreThanTheSchedulerGivesAndAtLeastOne)
{
    EXPECT_GE(availableProcessors(), 1);
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pid 0 means the calling thread; without its mask the count below would mean nothing, hence
    // ASSERT.
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_LE(availableProcessors(), CPU_COUNT(&set));
#endif
}

} // namespace
} // namespace simulation
