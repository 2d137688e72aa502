#include "simulation/CoinTossTally.h"

#include "PerInstructionSetTest.h"
#include "ReferenceStream.h"
#include "TallyOfRuns.h"
#include "simulation/OutOfMemory.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/resource.h>
#endif

#include <climits>
#include <fstream>
#include <numeric>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace simulation {
namespace {

using testing::ignoreProgress;
using testing::ReferenceStream;
using testing::referenceTally;
using testing::Slots;
using testing::slotsOf;

std::uint64_t sumOf(const CoinTossTally& tally)
{
    return std::accumulate(tally.Tally().begin(), tally.Tally().end(), std::uint64_t{0});
}

// Every path through the engine, for coin counts of every kind (none, one,
// divisors of 64, others below and above 64), against the stream read bit by
// bit. The operations mix single tosses, short runs and runs long enough for
// the whole-word tables, so tosses straddle words and buffer refills.
class TallyAgainstReferenceTest : public ::testing::TestWithParam<std::tuple<InstructionSet, int>> {
protected:
    void SetUp() override { testing::skipUnlessTheProcessorHas(std::get<0>(GetParam())); }
};

TEST_P(TallyAgainstReferenceTest, CountsEveryTossUnderItsNumberOfHeads)
{
    const auto [set, coins] = GetParam();
    constexpr std::uint64_t seed = 0x5eed;
    CoinTossTally tally(set);
    tally.start(coins, seed);
    ReferenceStream reference(seed);
    Slots expected(static_cast<std::size_t>(coins) + 1);

    const auto check = [&](std::int64_t tosses, const char* what) {
        expected = referenceTally(reference, coins, tosses, expected);
        ASSERT_EQ(slotsOf(tally), expected) << "after " << what;
    };
    tally.TossCoins();
    check(1, "one toss");
    ASSERT_EQ(tally.tossRepeatedly(37, ignoreProgress), 37);
    check(37, "a short run");
    const std::int32_t longRun = coins <= 64 ? (64 / std::max(coins, 1) + 1) * 20'000 : 3000;
    ASSERT_EQ(tally.tossRepeatedly(longRun, ignoreProgress), longRun);
    check(longRun, "a long run");
    tally.TossCoins();
    check(1, "one toss after the runs");
}

INSTANTIATE_TEST_SUITE_P(EveryPathAndCoinCount, TallyAgainstReferenceTest,
                         ::testing::Combine(testing::allInstructionSets,
                                            ::testing::Values(0, 1, 2, 3, 4, 8, 16, 17, 32, 63, 64, 65, 100, 512,
                                                              1000)),
                         [](const auto& test) {
                             return std::string(name(std::get<0>(test.param))) + "_" +
                                 std::to_string(std::get<1>(test.param)) + "_coins";
                         });

TEST(CoinTossTallyTest, BeforeTheFirstStartNothingIsCounted)
{
    CoinTossTally tally;
    tally.TossCoins();
    EXPECT_EQ(tally.tossRepeatedly(10, ignoreProgress), 10);
    EXPECT_EQ(tally.CoinCount(), 0);
    EXPECT_TRUE(tally.Tally().empty());
}

TEST(CoinTossTallyTest, StartGivesOneZeroSlotPerPossibleHeadCount)
{
    CoinTossTally tally;
    tally.start(16);
    (void)tally.tossRepeatedly(1000, ignoreProgress);
    tally.start(16);
    EXPECT_EQ(tally.CoinCount(), 16);
    EXPECT_EQ(slotsOf(tally), Slots(17, 0));
    tally.start(0);
    EXPECT_EQ(slotsOf(tally), Slots(1, 0));
}

TEST(CoinTossTallyTest, ATossOfNoCoinsShowsNoHeads)
{
    CoinTossTally tally;
    tally.start(0);
    tally.TossCoins();
    (void)tally.tossRepeatedly(4, ignoreProgress);
    EXPECT_EQ(slotsOf(tally), Slots{5});
}

TEST(CoinTossTallyTest, CountersGoPastTwoToTheThirtyOne)
{
    CoinTossTally tally;
    tally.start(0);
    (void)tally.tossRepeatedly(INT32_MAX, ignoreProgress);
    (void)tally.tossRepeatedly(INT32_MAX, ignoreProgress);
    EXPECT_EQ(tally.Tally()[0], 2ULL * INT32_MAX);

    tally.start(1);
    (void)tally.tossRepeatedly(INT32_MAX, ignoreProgress);
    (void)tally.tossRepeatedly(INT32_MAX, ignoreProgress);
    EXPECT_EQ(sumOf(tally), 2ULL * INT32_MAX);
}

TEST(CoinTossTallyTest, EveryStartTakesAFreshSeed)
{
    CoinTossTally first, second;
    first.start(64);
    second.start(64);
    (void)first.tossRepeatedly(1000, ignoreProgress);
    (void)second.tossRepeatedly(1000, ignoreProgress);
    EXPECT_NE(slotsOf(first), slotsOf(second));
}

TEST(CoinTossTallyTest, RefusedStartChangesNothing)
{
    constexpr std::uint64_t seed = 42;
    CoinTossTally tally, twin;
    tally.start(16, seed);
    twin.start(16, seed);
    (void)tally.tossRepeatedly(100, ignoreProgress);
    (void)twin.tossRepeatedly(100, ignoreProgress);

    for (const std::int32_t refused : {-1, INT32_MIN, CoinTossTally::maxCoinCount + 1, INT32_MAX}) {
        try {
            tally.start(refused);
            ADD_FAILURE() << "start(" << refused << ") was accepted";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "Range check error");
        }
        EXPECT_EQ(tally.CoinCount(), 16);
        EXPECT_EQ(slotsOf(tally), slotsOf(twin));
    }
    // The random sequence went on where it was.
    (void)tally.tossRepeatedly(100, ignoreProgress);
    (void)twin.tossRepeatedly(100, ignoreProgress);
    EXPECT_EQ(slotsOf(tally), slotsOf(twin));
}

// Resident sizes are read from Linux's /proc.
#ifdef __linux__
std::uint64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// The resident size may also shrink meanwhile (memory freed and given back):
// that is no growth.
std::uint64_t residentGrowthSince(std::uint64_t before)
{
    const std::uint64_t after = residentBytes();
    return after > before ? after - before : 0;
}

TEST(CoinTossTallyTest, LargestCoinCountTossesWithoutTouchingItsSlots)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer's calloc writes its zeros, touching every page";
#endif
    CoinTossTally tally;
    const std::uint64_t before = residentBytes();
    try {
        tally.start(CoinTossTally::maxCoinCount);
    } catch (const OutOfMemory&) {
        // A kernel that does not overcommit (vm.overcommit_memory 2) or a
        // small machine may refuse 4 GiB outright; untouched slots cannot be
        // shown there.
        GTEST_SKIP() << "the system refused the 4 GiB of slots of " << CoinTossTally::maxCoinCount
                     << " coins (Out of memory)";
    }
    EXPECT_LT(residentGrowthSince(before), 64U << 20) << "the 4 GiB of slots must not be touched";
    tally.TossCoins();
    ASSERT_EQ(tally.Tally().size(), 536'870'911U);
    // Reading all 4 GiB would touch them too: the counted slots say where the toss went.
    const auto counted = tally.countedSlots();
    ASSERT_EQ(counted.end - counted.first, 1U);
    EXPECT_EQ(tally.Tally()[counted.first], 1U);
}
#endif

// Outside the counted slots every slot is 0; with many coins the range is
// just wide enough for the tosses, on the calling thread or split among workers.
TEST(CoinTossTallyTest, CountedSlotsHoldEveryToss)
{
    struct Case {
        std::int32_t coins;
        CoinTossTally::Sharing sharing;
        std::int32_t tosses;
    };
    for (const auto& [coins, sharing, tosses] : {Case{16, {1, 0}, 1000}, Case{65'536, {1, 0}, 300},
                                                 Case{65'536, {2, 1 << 20}, 300}, Case{1'000'000, {2, 0}, 40}}) {
        SCOPED_TRACE(::testing::Message() << coins << " coins on " << sharing.workers << " workers");
        CoinTossTally tally;
        tally.setSharing(sharing);
        tally.start(coins, 3);
        EXPECT_EQ(tally.countedSlots().end - tally.countedSlots().first, std::size_t(coins < 65'536 ? coins + 1 : 0));
        tally.TossCoins();
        ASSERT_EQ(tally.tossRepeatedly(tosses - 1, ignoreProgress), tosses - 1);
        const auto [first, end] = tally.countedSlots();
        const auto counted = tally.Tally().subspan(first, end - first);
        EXPECT_EQ(std::accumulate(counted.begin(), counted.end(), std::uint64_t{0}), std::uint64_t(tosses));
        if (coins < 65'536) {
            EXPECT_EQ(counted.size(), tally.Tally().size());
        } else {
            EXPECT_NE(counted.front(), 0U);
            EXPECT_NE(counted.back(), 0U);
        }
    }
}

#ifdef __linux__
// In a child process whose address space is held to its present size plus a
// little, the 4 GiB of slots cannot be had. Returns 0 when the start was
// refused with the program's message and changed nothing.
int startWithoutMemory()
{
    constexpr std::uint64_t seed = 7;
    CoinTossTally tally, twin;
    tally.start(16, seed);
    twin.start(16, seed);
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    const rlimit limit{pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + (256U << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 1;
    try {
        tally.start(CoinTossTally::maxCoinCount);
        return 2;
    } catch (const OutOfMemory& error) {
        if (std::string(error.what()) != "Out of memory")
            return 3;
    }
    (void)tally.tossRepeatedly(100, ignoreProgress);
    (void)twin.tossRepeatedly(100, ignoreProgress);
    return tally.CoinCount() == 16 && slotsOf(tally) == slotsOf(twin) ? 0 : 4;
}

TEST(CoinTossTallyDeathTest, StartWithoutMemoryIsRefusedAndChangesNothing)
{
    EXPECT_EXIT(std::exit(startWithoutMemory()), ::testing::ExitedWithCode(0), "");
}
#endif

TEST(CoinTossTallyTest, RunReportsProgressAndAlwaysTheLastToss)
{
    CoinTossTally tally;
    tally.start(1000);
    std::vector<std::int32_t> reports;
    const std::int32_t made = tally.tossRepeatedly(50'000, [&](std::int32_t tossesMade) {
        reports.push_back(tossesMade);
        return true;
    });
    EXPECT_EQ(made, 50'000);
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_EQ(reports.back(), 50'000);
    EXPECT_EQ(sumOf(tally), 50'000U);
}

TEST(CoinTossTallyTest, StoppedRunCountsExactlyTheTossesMade)
{
    // 16 coins takes the whole-word tables, which must be folded in when
    // the run stops early. On the calling thread on any machine: stopped
    // shared runs have tests of their own.
    constexpr std::uint64_t seed = 11;
    CoinTossTally tally;
    tally.setSharing({1, 0});
    tally.start(16, seed);
    const std::int32_t made = tally.tossRepeatedly(INT32_MAX, [](std::int32_t) { return false; });
    ASSERT_GT(made, 0);
    ASSERT_LT(made, INT32_MAX);
    ReferenceStream reference(seed);
    EXPECT_EQ(slotsOf(tally), referenceTally(reference, 16, made, Slots(17)));
}

// A run is shared once its bits pass a piece, and only with two workers or more.
TEST(CoinTossTallyTest, SharesRunsLongerThanAPiece)
{
    CoinTossTally tally;
    tally.setSharing({2, 1000});
    tally.start(16, 1);
    EXPECT_FALSE(tally.sharesRunOf(62)); // 992 bits
    EXPECT_TRUE(tally.sharesRunOf(63));  // 1008 bits
    tally.setSharing({1, 1000});
    EXPECT_FALSE(tally.sharesRunOf(1'000'000));
}

// Tallies written down from a run on x86-64: every path, every worker count
// and every processor the engine is built for (the cross builds run this
// test under an emulator) must make the same ones from the same seed.
TEST(FixedSeedTallyTest, IsTheSameOnEveryPathAndProcessor)
{
    const std::vector<std::pair<HeadsProbability, Slots>> cases = {
        {HeadsProbability{1, 2},
         {2, 25, 184, 813, 2774, 6605, 12277, 17230, 19722, 17759, 12260, 6561, 2713, 863, 182, 30, 0}},
        {HeadsProbability{3, 10},
         {323, 2272, 7216, 14770, 20463, 20961, 16548, 10063, 4846, 1865, 538, 107, 26, 1, 1, 0, 0}},
    };
    for (const InstructionSet set : {InstructionSet::Scalar, InstructionSet::Avx2, InstructionSet::Avx512}) {
        if (!isSupported(set))
            continue;
        for (const std::int32_t workers : {1, 2}) {
            for (const auto& [p, expected] : cases) {
                SCOPED_TRACE(std::string(name(set)) + ", " + std::to_string(workers) +
                             " workers, p = " + std::to_string(p.numerator) + "/" + std::to_string(p.denominator));
                CoinTossTally tally(set);
                tally.setSharing({workers, 0});
                tally.start(16, 2026, p);
                EXPECT_EQ(tally.tossRepeatedly(100'000, ignoreProgress), 100'000);
                EXPECT_EQ(slotsOf(tally), expected);
            }
        }
    }
}

} // namespace
} // namespace simulation
