/*
 * Tests how tallies of heads are pooled and judged against the binomial law. A tally's index is
 * the number of heads, so its length gives the coin count and its sum the tosses; chiSquarePools
 * joins neighbouring categories until enough tosses are expected, and chiSquareTest derives the
 * statistic, degrees of freedom and p-value. Small tallies are checked against pools written by
 * hand, large ones against a plain loop over the categories. The chi-square tail and the z-score
 * are tested on their own with known values.
 */
#include "statistics/GoodnessOfFit.h"

#include "SparseTally.h"
#include "statistics/BinomialLaw.h"
#include "statistics/SampleMoments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace statistics {
namespace {

using testing::Slot;
using testing::SparseTally;
using Counts = std::vector<std::uint64_t>;

// Tallies of up to 63 coins whose tosses are a multiple of 2^n expect exact whole numbers, so a pool that reaches
// exactly 5 is told apart from one just below.
struct PoolingCase {
    // Becomes part of the googletest name, so it holds letters only.
    std::string name;
    Counts tally;
    // Each pool lists its first and last heads, the tosses observed and the tosses expected.
    std::vector<Pool> pools;

    friend void PrintTo(const PoolingCase& c, std::ostream* out) { *out << c.name; }
};

class PoolingTest : public ::testing::TestWithParam<PoolingCase> { };

TEST_P(PoolingTest, ClosesAtFiveAndMergesAShortLastPool)
{
    const PoolingCase& c = GetParam();
    EXPECT_EQ(chiSquarePools(c.tally), c.pools);
    const std::optional<ChiSquareTest> test = chiSquareTest(c.tally);
    // A single pool leaves no degree of freedom, as the observed and expected totals agree by
    // construction, so there is a result only from two pools on.
    ASSERT_EQ(test.has_value(), c.pools.size() >= 2);
    if (test) {
        EXPECT_EQ(test->degreesOfFreedom, std::int64_t(c.pools.size()) - 1);
    }
}

// Sixteen coins, 2^16 tosses: expected counts are C(16, k).
Counts sixteenCoinsAsExpected()
{
    Counts tally;
    // The numerators C(16, k) add up to 2^16, so the tally implies just the number of tosses for
    // which it is its own expectation.
    for (std::int64_t k = 0; k <= 16; ++k)
        tally.push_back(BinomialLaw(16).exactProbability(k)->numerator);
    return tally;
}

std::vector<Pool> sixteenCoinsPools()
{
    const Counts ways = sixteenCoinsAsExpected();
    // No heads are expected once, too few for a pool, so the 16 tosses with one head join it: 1 +
    // 16 = 17.
    std::vector<Pool> pools{{0, 1, 17, 17}};
    for (std::int64_t k = 2; k <= 14; ++k)
        pools.push_back({k, k, ways[std::size_t(k)], double(ways[std::size_t(k)])});
    // Fifteen heads reach 16 and close a pool by themselves. The single toss expected with sixteen
    // heads is then left over and merges backwards, giving 17 again and 15 pools in all.
    pools.push_back({15, 16, 17, 17});
    return pools;
}

INSTANTIATE_TEST_SUITE_P(
    HandMadeTallies, PoolingTest,
    ::testing::Values(
        // Expected 1, 4, 6, 4, 1: the first pool closes exactly at 5.
        PoolingCase{"ClosingAtExactlyFive", {1, 4, 6, 4, 1}, {{0, 1, 5, 5}, {2, 2, 6, 6}, {3, 4, 5, 5}}},
        PoolingCase{"ObservedAwayFromExpected", {0, 3, 8, 5, 0}, {{0, 1, 3, 5}, {2, 2, 8, 6}, {3, 4, 5, 5}}},
        // Expected 2, 8, 12, 8, 2: the last 2 joins the pool before it.
        PoolingCase{"ShortLastPoolMerged", {2, 8, 12, 8, 2}, {{0, 1, 10, 10}, {2, 2, 12, 12}, {3, 4, 10, 10}}},
        PoolingCase{"SixteenCoins", sixteenCoinsAsExpected(), sixteenCoinsPools()},
        // Expected 1, 2, 1: nothing reaches 5, one pool.
        PoolingCase{"NeverReachingFive", {0, 4, 0}, {{0, 2, 4, 4}}},
        // Expected 3, 6, 3: the short last pool joins the only other, leaving one.
        PoolingCase{"MergedIntoOne", {3, 6, 3}, {{0, 2, 12, 12}}}, PoolingCase{"NoCoins", {10}, {{0, 0, 10, 10}}},
        PoolingCase{"NoTosses", {0, 0, 0, 0, 0}, {{0, 4, 0, 0}}}),
    [](const auto& test) { return test.param.name; });

// The rule taken literally, one category at a time with single expected counts: the library must give the same
// pools for huge n, where it computes expectations only near the mode.
std::vector<Pool> poolsOneByOne(std::span<const std::uint64_t> tally, Fraction headsProbability)
{
    const BinomialLaw law(std::int64_t(tally.size()) - 1, headsProbability);
    const std::uint64_t tosses = tossCount(tally);
    std::vector<Pool> pools;
    Pool open{0, 0, 0, 0};
    for (std::int64_t k = 0; k <= law.coinCount(); ++k) {
        // The open pool always ends at the current k and carries the sums since its first heads.
        open = {open.firstHeads, k, open.observed + tally[std::size_t(k)],
                open.expected + law.expectedCount(tosses, k)};
        if (open.expected >= poolExpectation) {
            pools.push_back(open);
            // After a pool closes at the last category, firstHeads is n + 1, so the check after
            // the loop finds nothing left over. Expected 1, 4, 6, 4, 1 ends that way.
            open = {k + 1, k + 1, 0, 0};
        }
    }
    // What never reached the limit joins the last closed pool. With 2, 8, 12, 8, 2 the pool for 3
    // heads closes at 8, and the final 2 turns it into 3 ... 4 with 10 expected.
    if (open.firstHeads <= law.coinCount())
        pools.back() = {pools.back().firstHeads, open.lastHeads, pools.back().observed + open.observed,
                        pools.back().expected + open.expected};
    return pools;
}

struct LargeTallyCase {
    std::string name;
    std::int64_t coinCount;
    // Only the numbers of heads that occurred, each with its tosses; SparseTally spreads them over
    // the whole range of heads.
    std::vector<Slot> slots;
    Fraction headsProbability = fairCoin;

    friend void PrintTo(const LargeTallyCase& c, std::ostream* out) { *out << c.name; }
};

class LargeTallyPoolingTest : public ::testing::TestWithParam<LargeTallyCase> { };

TEST_P(LargeTallyPoolingTest, PoolsAsOneCategoryAtATime)
{
    const LargeTallyCase& c = GetParam();
    const SparseTally tally(c.coinCount, c.slots);
    const std::vector<Pool> expected = poolsOneByOne(tally.counts(), c.headsProbability);
    const std::vector<Pool> pools = chiSquarePools(tally.counts(), c.headsProbability);
    // Ends the test on a mismatch, as the loop below indexes both lists.
    ASSERT_EQ(pools.size(), expected.size());
    for (std::size_t i = 0; i < pools.size(); ++i) {
        EXPECT_EQ(pools[i].firstHeads, expected[i].firstHeads) << "pool " << i;
        EXPECT_EQ(pools[i].lastHeads, expected[i].lastHeads) << "pool " << i;
        EXPECT_EQ(pools[i].observed, expected[i].observed) << "pool " << i;
        // Summing in a different way rounds differently, so the expectations agree to a relative
        // 1e-9, while bounds and observed tosses must match exactly.
        EXPECT_NEAR(pools[i].expected, expected[i].expected, 1e-9 * expected[i].expected) << "pool " << i;
    }
    // Together with the last pool's end this shows that the pools reach from no heads to all
    // heads, although hardly any tosses are expected out there.
    EXPECT_EQ(pools.front().firstHeads, 0);
    EXPECT_EQ(pools.back().lastHeads, c.coinCount);
    EXPECT_EQ(chiSquarePools(tally.stretch(), c.headsProbability), pools) << "read only where the tosses are";
}

// Tosses at the very ends, where nothing is expected, land in the first and last pools.
INSTANTIATE_TEST_SUITE_P(
    LargeTallies, LargeTallyPoolingTest,
    ::testing::Values(LargeTallyCase{"MillionCoinsFewTosses", 1'000'000, {{0, 1}, {499'990, 20}, {1'000'000, 2}}},
                      LargeTallyCase{"MillionCoinsManyTosses",
                                     1'000'000,
                                     {{3, 7}, {480'000, 1'000'000'000}, {500'000, 123'456'789'012}, {999'999, 5}}},
                      LargeTallyCase{"OddCoinCount", 100'001, {{0, 3}, {50'000, 400}, {50'001, 600}}},
                      LargeTallyCase{"LargestCoinCount",
                                     BinomialLaw::maxCoinCount,
                                     {{0, 1}, {268'435'455, 1'000'000}, {BinomialLaw::maxCoinCount, 1}}},
                      LargeTallyCase{"MillionCoinsAtThreeInTen",
                                     1'000'000,
                                     {{0, 1}, {299'000, 500'000'000}, {300'000, 1'000'000'000}, {1'000'000, 3}},
                                     {3, 10}},
                      // Expectations stand near the first heads only, and far beyond them tosses still count.
                      LargeTallyCase{"MillionCoinsAtOneInAMillion",
                                     1'000'000,
                                     {{0, 30}, {1, 40}, {3, 20}, {50, 1}, {500'000, 2}, {1'000'000, 1}},
                                     {1, 1'000'000}}),
    [](const auto& test) { return test.param.name; });

TEST(ChiSquareTestTest, StatisticAndPValueOfAHandMadeTally)
{
    // Pools observe 3, 8, 5 against 5, 6, 5; with 2 degrees of freedom P(χ² ≥ x) = exp(−x / 2).
    const std::optional<ChiSquareTest> test = chiSquareTest(Counts{0, 3, 8, 5, 0});
    ASSERT_TRUE(test);
    // (3 − 5)² / 5 + (8 − 6)² / 6 + 0, about 1.47, which gives a p-value of about 0.48.
    EXPECT_DOUBLE_EQ(test->statistic, 4.0 / 5 + 4.0 / 6);
    EXPECT_EQ(test->degreesOfFreedom, 2);
    EXPECT_NEAR(test->pValue, std::exp(-test->statistic / 2), 1e-15);
}

TEST(ChiSquareTestTest, ATallyAsExpectedFitsPerfectly)
{
    const std::optional<ChiSquareTest> test = chiSquareTest(sixteenCoinsAsExpected());
    ASSERT_TRUE(test);
    EXPECT_EQ(test->statistic, 0);
    // One less than the 15 pools of sixteenCoinsPools.
    EXPECT_EQ(test->degreesOfFreedom, 14);
    EXPECT_EQ(test->pValue, 1);
}

// Tallies at the expected counts of lopsided coins, rounded to whole tosses, fit their own chance of heads and not a
// fair coin's.
TEST(ChiSquareTestTest, ATallyFitsTheChanceOfHeadsItWasDrawnFrom)
{
    for (const Fraction p : {Fraction{3, 10}, Fraction{1, 6}}) {
        // Rounding to whole tosses may shift the total slightly from a million, which does no
        // harm: the test takes the number of tosses from the tally itself.
        const std::vector<double> expected = BinomialLaw(20, p).expectedCounts(1'000'000, 0, 21);
        Counts tally;
        for (const double count : expected)
            tally.push_back(std::uint64_t(std::llround(count)));
        const std::optional<ChiSquareTest> own = chiSquareTest(tally, p);
        const std::optional<ChiSquareTest> fair = chiSquareTest(tally);
        ASSERT_TRUE(own && fair);
        // Rounding moves a category by at most half a toss, so the statistic stays close to 0 and
        // the p-value close to 1.
        EXPECT_GT(own->pValue, 0.999) << p.numerator << " in " << p.denominator;
        EXPECT_LT(fair->pValue, 1e-100) << p.numerator << " in " << p.denominator;
    }
}

TEST(ChiSquareTestTest, NoneWithoutTossesOrSlots)
{
    // Seventeen empty slots still make one pool with nothing expected, too few for a test. An
    // empty tally does not even have a coin count and gives no pools.
    EXPECT_FALSE(chiSquareTest(Counts(17, 0)));
    EXPECT_FALSE(chiSquareTest(Counts{}));
    EXPECT_TRUE(chiSquarePools(Counts{}).empty());
}

struct Quantile {
    double statistic;
    std::int64_t degreesOfFreedom;
    // The probability that chi-square reaches at least the statistic; at 0 that is the whole
    // distribution, so 1.
    double upperTail;
};

class ChiSquareQuantileTest : public ::testing::TestWithParam<Quantile> { };

TEST_P(ChiSquareQuantileTest, UpperTailMatchesTables)
{
    const Quantile& q = GetParam();
    // The tables round the statistic to three decimals, so the tail can only be compared coarsely.
    EXPECT_NEAR(chiSquareUpperTail(q.statistic, q.degreesOfFreedom), q.upperTail, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(PublishedQuantiles, ChiSquareQuantileTest,
                         ::testing::Values(Quantile{3.841, 1, 0.05}, Quantile{6.635, 1, 0.01},
                                           Quantile{18.307, 10, 0.05}, Quantile{23.209, 10, 0.01},
                                           Quantile{9.342, 10, 0.50}, Quantile{124.342, 100, 0.05}, Quantile{0, 5, 1}));

struct ZScoreCase {
    std::uint64_t observed;
    std::uint64_t tosses;
    double probability;
    // Empty where the standard deviation is 0 and the quotient undefined: without tosses, or with
    // a probability of 0 or 1, whatever was observed.
    std::optional<double> z;
};

class ZScoreTest : public ::testing::TestWithParam<ZScoreCase> { };

// The score is (observed − n · p) / √(n · p · (1 − p)). For 5 of 16 at 0.25 the mean is 4 and the
// variance 3, so it is 1 / √3; for 2 of 16 at 0.5 it is (2 − 8) / 2 = −3.
TEST_P(ZScoreTest, IsTheDeviationInStandardDeviations)
{
    const ZScoreCase& c = GetParam();
    const std::optional<double> z = zScore(c.observed, c.tosses, c.probability);
    // Must stop the test here, since the expected value is dereferenced whenever the computed one
    // exists.
    ASSERT_EQ(z.has_value(), c.z.has_value());
    if (z) {
        EXPECT_DOUBLE_EQ(*z, *c.z);
    }
}

INSTANTIATE_TEST_SUITE_P(SmallCases, ZScoreTest,
                         ::testing::Values(ZScoreCase{5, 16, 0.25, 1 / std::sqrt(3.0)}, ZScoreCase{8, 16, 0.5, 0.0},
                                           ZScoreCase{2, 16, 0.5, -3.0},
                                           ZScoreCase{0, 65'536, 0x1p-16, -1 / std::sqrt(1 - 0x1p-16)},
                                           ZScoreCase{0, 0, 0.5, std::nullopt}, ZScoreCase{3, 10, 0.0, std::nullopt},
                                           ZScoreCase{10, 10, 1.0, std::nullopt}));

} // namespace
} // namespace statistics
