#include "simulation/CoinTossTally.h"

#include "ReferenceStream.h"
#include "TallyOfRuns.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace simulation {
namespace {

using testing::ignoreProgress;
using testing::ReferenceStream;
using testing::referenceTally;
using testing::Slots;
using testing::slotsOf;

// A run of a few million bits, so that every sharing below cuts it into
// several pieces; the largest coin counts split each toss between workers.
std::int32_t tossesFor(std::int32_t coins)
{
    return std::max(3, (1 << 22) / coins);
}

struct SharingCase {
    std::int32_t workers;
    std::int32_t pieces; // about this many pieces in the run
};

class SharedRunTest : public ::testing::TestWithParam<std::int32_t> { };

// Whatever the workers and the pieces, the run and the draws after it are
// the stream's, bit by bit.
TEST_P(SharedRunTest, TallyAndNextDrawsAreTheStreams)
{
    const std::int32_t coins = GetParam();
    const std::int32_t tosses = tossesFor(coins);
    constexpr std::uint64_t seed = 0xc0de;
    ReferenceStream reference(seed);
    const Slots afterRun = referenceTally(reference, coins, tosses, Slots(static_cast<std::size_t>(coins) + 1));
    const Slots afterMore = referenceTally(reference, coins, 4, afterRun);

    const auto runBits = static_cast<std::uint64_t>(tosses) * static_cast<std::uint64_t>(coins);
    for (const auto [workers, pieces] :
         {SharingCase{1, 1}, SharingCase{2, 2}, SharingCase{2, 7}, SharingCase{3, 50}, SharingCase{64, 300}}) {
        CoinTossTally tally;
        // An odd piece size, so that pieces begin inside words and blocks.
        tally.setSharing({workers, runBits / static_cast<std::uint64_t>(pieces) - 3});
        tally.start(coins, seed);
        const std::string sharing = std::to_string(workers) + " workers, about " + std::to_string(pieces) + " pieces";
        ASSERT_EQ(tally.tossRepeatedly(tosses, ignoreProgress), tosses) << sharing;
        EXPECT_EQ(slotsOf(tally), afterRun) << sharing;
        tally.TossCoins();
        (void)tally.tossRepeatedly(3, ignoreProgress);
        EXPECT_EQ(slotsOf(tally), afterMore) << sharing << ", the tosses after the run";
    }
}

INSTANTIATE_TEST_SUITE_P(CoinCounts, SharedRunTest,
                         ::testing::Values(1, 2, 3, 16, 63, 64, 65, 1000, 100'003, 2'500'001),
                         [](const auto& test) { return std::to_string(test.param) + "_coins"; });

class TimedSharingTest : public ::testing::TestWithParam<std::int32_t> { };

// The default sharing sizes its pieces by the time they take, so no two runs
// cut alike: a run long enough for many timed pieces, and the tosses after
// it, are the one-worker run's, bit for bit.
TEST_P(TimedSharingTest, GivesTheOneWorkerTally)
{
    const std::int32_t coins = GetParam();
    const std::int32_t tosses = (1 << 27) / coins + 1; // 2^27 bits and more
    constexpr std::uint64_t seed = 0x5eed;
    const auto tallyWith = [&](std::int32_t workers) {
        CoinTossTally tally;
        tally.setSharing({workers, 0});
        tally.start(coins, seed);
        EXPECT_EQ(tally.tossRepeatedly(tosses, ignoreProgress), tosses) << workers << " workers";
        tally.TossCoins();
        return slotsOf(tally);
    };
    const Slots alone = tallyWith(1);
    EXPECT_EQ(tallyWith(2), alone);
    EXPECT_EQ(tallyWith(4), alone);
}

INSTANTIATE_TEST_SUITE_P(WholeAndSplitTosses, TimedSharingTest, ::testing::Values(16, 100'003),
                         [](const auto& test) { return std::to_string(test.param) + "_coins"; });

class StoppedSharedRunTest : public ::testing::TestWithParam<std::int32_t> { };

// Stopped at its first, second or third report, a run has counted exactly
// the first tosses it returns, and the stream goes on after them.
TEST_P(StoppedSharedRunTest, CountsExactlyTheFirstTossesMade)
{
    const std::int32_t coins = GetParam();
    constexpr std::uint64_t seed = 31;
    for (int stopAt = 1; stopAt <= 3; ++stopAt) {
        CoinTossTally tally;
        // Small pieces, so that the run stops well before its end.
        tally.setSharing({3, static_cast<std::uint64_t>(coins) * (coins < 1000 ? 4001 : 1)});
        tally.start(coins, seed);
        int reports = 0;
        const std::int32_t made = tally.tossRepeatedly(INT32_MAX, [&](std::int32_t) { return ++reports < stopAt; });
        ASSERT_EQ(reports, stopAt);
        ASSERT_LT(made, INT32_MAX);
        const Slots counted = slotsOf(tally);
        // No worker goes on counting after the run has returned.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(slotsOf(tally), counted) << "stopped at report " << stopAt;

        ReferenceStream reference(seed);
        const Slots expected = referenceTally(reference, coins, made, Slots(static_cast<std::size_t>(coins) + 1));
        EXPECT_EQ(counted, expected) << made << " tosses, stopped at report " << stopAt;
        tally.TossCoins();
        EXPECT_EQ(slotsOf(tally), referenceTally(reference, coins, 1, expected)) << "the toss after the run";
    }
}

INSTANTIATE_TEST_SUITE_P(WholeAndSplitTosses, StoppedSharedRunTest, ::testing::Values(16, 1000, 100'003),
                         [](const auto& test) { return std::to_string(test.param) + "_coins"; });

TEST(SharingTest, StartsWithTheProcessorsAvailableAndKeepsAtLeastOneWorker)
{
    CoinTossTally tally;
    EXPECT_GE(tally.sharing().workers, 1);
    tally.setSharing({0, 0});
    EXPECT_EQ(tally.sharing().workers, 1);
}

} // namespace
} // namespace simulation
