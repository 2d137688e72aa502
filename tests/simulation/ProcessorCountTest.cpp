#include "simulation/ProcessorCount.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace simulation {
namespace {

TEST(ProcessorCountTest, QuotaAllowsItsProcessorsRoundedUp)
{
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

TEST(ProcessorCountTest, NoMoreThanTheAffinityMaskAndAtLeastOne)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_GE(availableProcessors(), 1);
    EXPECT_LE(availableProcessors(), CPU_COUNT(&set));
}

} // namespace
} // namespace simulation
