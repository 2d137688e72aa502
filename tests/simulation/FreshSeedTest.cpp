#include "simulation/FreshSeed.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace simulation {
namespace {

TEST(FreshSeedTest, NeverRepeatsEvenWithinOneClockTick)
{
    // Far more calls than clock ticks pass in the loop.
    std::unordered_set<std::uint64_t> seeds;
    for (int i = 0; i < 100'000; ++i)
        ASSERT_TRUE(seeds.insert(freshSeed()).second) << "call " << i;
}

} // namespace
} // namespace simulation
