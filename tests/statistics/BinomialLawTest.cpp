#include "statistics/BinomialLaw.h"

#include "Reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace statistics {
namespace {

using testing::Decimal50;
using testing::referenceBinomialProbability;
using testing::relativeError;

constexpr std::int64_t largestCoinCount = BinomialLaw::maxCoinCount;
constexpr double smallestHeldProbability = 1e-300;
constexpr double heldRelativeError = 1e-9;

// The smallest k whose probability is at least 1e-300, found on the reference.
std::int64_t lowerTailEdge(std::int64_t n)
{
    std::int64_t below = -1;
    std::int64_t atLeast = n / 2;
    while (atLeast - below > 1) {
        const std::int64_t middle = below + (atLeast - below) / 2;
        (referenceBinomialProbability(n, middle) >= smallestHeldProbability ? atLeast : below) = middle;
    }
    return atLeast;
}

// Where a chart looks: the mode and its neighbours, from half a standard deviation to thirty out, the ends, and in
// both tails the last k whose probability is at least 1e-300 with its neighbours.
std::vector<std::int64_t> placesToCheck(const BinomialLaw& law)
{
    const std::int64_t n = law.coinCount();
    const std::int64_t mode = n / 2;
    const std::int64_t edge = lowerTailEdge(n);
    std::vector<std::int64_t> places{0, n, mode - 1, mode, mode + 1, mode + 2, edge - 1, edge, edge + 1};
    for (const double deviations : {0.5, 1.0, 3.0, 10.0, 20.0, 30.0})
        places.push_back(mode - std::llround(deviations * law.standardDeviation()));
    for (const std::int64_t k : std::vector(places))
        places.push_back(n - k);
    std::erase_if(places, [n](std::int64_t k) { return k < 0 || k > n; });
    std::ranges::sort(places);
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

void expectHeld(double value, const Decimal50& reference, std::int64_t k)
{
    if (reference >= smallestHeldProbability) {
        EXPECT_LE(relativeError(value, reference), heldRelativeError) << "k = " << k << ", value " << value;
    } else {
        EXPECT_GE(value, 0) << "k = " << k;
        EXPECT_LE(value, smallestHeldProbability) << "k = " << k;
    }
}

class LawAgainstReferenceTest : public ::testing::TestWithParam<std::int64_t> { };

TEST_P(LawAgainstReferenceTest, SingleValuesAreWithinTheHeldError)
{
    const BinomialLaw law(GetParam());
    for (const std::int64_t k : placesToCheck(law))
        expectHeld(law.probability(k), referenceBinomialProbability(law.coinCount(), k), k);
}

// One range over both tails' edges and a little beyond, so the values far from the mode come from long runs of the
// recurrence; sampled also at a prime stride that falls at every position within the recurrence's blocks.
TEST_P(LawAgainstReferenceTest, RangeValuesAreWithinTheHeldError)
{
    const BinomialLaw law(GetParam());
    const std::int64_t n = law.coinCount();
    const std::int64_t first = std::max<std::int64_t>(0, lowerTailEdge(n) - 1000);
    const std::vector<double> values = law.probabilities(first, std::size_t(n - 2 * first + 1));
    for (const std::int64_t k : placesToCheck(law))
        if (k >= first && k <= n - first)
            expectHeld(values[std::size_t(k - first)], referenceBinomialProbability(n, k), k);
    constexpr std::size_t stride = 4099;
    for (std::size_t i = 0; i < values.size(); i += stride)
        expectHeld(values[i], referenceBinomialProbability(n, first + std::int64_t(i)), first + std::int64_t(i));
    EXPECT_TRUE(std::ranges::all_of(values, [](double value) { return std::isfinite(value) && value >= 0; }));
}

INSTANTIATE_TEST_SUITE_P(CoinCounts, LawAgainstReferenceTest,
                         ::testing::Values(0, 1, 2, 16, 63, 64, 1000, 1'000'000, largestCoinCount),
                         [](const auto& test) { return std::to_string(test.param) + "_coins"; });

TEST(ReferenceTest, LogarithmsOfFactorialsAgreeWithTheMultipliedOutValue)
{
    for (const std::int64_t k : {0, 1, 300, 500, 999}) {
        const Decimal50 exact = testing::exactBinomialProbability(1000, k);
        EXPECT_LT(abs(testing::lgammaBinomialProbability(1000, k) - exact) / exact, Decimal50(1e-40)) << "k = " << k;
    }
}

// Up to 63 coins every probability is the correctly rounded C(n, k) / 2^n, so expected counts of 2^n · m tosses
// are exact.
TEST(BinomialLawTest, UpTo63CoinsProbabilitiesAreCorrectlyRounded)
{
    for (const std::int64_t n : {5, 16, 52, 53, 63}) {
        const BinomialLaw law(n);
        const std::vector<double> values = law.probabilities(0, std::size_t(n + 1));
        for (std::int64_t k = 0; k <= n; ++k) {
            const double rounded = static_cast<double>(testing::exactBinomialProbability(n, k));
            EXPECT_EQ(law.probability(k), rounded) << "n = " << n << ", k = " << k;
            EXPECT_EQ(values[std::size_t(k)], rounded) << "n = " << n << ", k = " << k;
        }
    }
}

// A range gives what single values give, wherever it starts and however far it reaches past the ends.
class RangeTest : public ::testing::TestWithParam<std::tuple<std::int64_t, std::int64_t, std::size_t>> { };

TEST_P(RangeTest, MatchesSingleValuesAndIsZeroOutside)
{
    const auto [n, first, count] = GetParam();
    const BinomialLaw law(n);
    const std::vector<double> values = law.probabilities(first, count);
    ASSERT_EQ(values.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t k = first + std::int64_t(i);
        const double single = law.probability(k);
        if (k < 0 || k > n)
            EXPECT_EQ(values[i], 0) << "k = " << k;
        else if (single >= smallestHeldProbability)
            EXPECT_LE(std::abs(values[i] - single) / single, 1e-12) << "k = " << k;
        else
            EXPECT_LE(values[i], smallestHeldProbability) << "k = " << k;
    }
}

constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(Ranges, RangeTest,
                         ::testing::Values(std::tuple{0, -3, 7}, std::tuple{16, -5, 30}, std::tuple{16, 17, 3},
                                           std::tuple{16, lowest, 4}, std::tuple{16, highest, 1}, std::tuple{16, 8, 0},
                                           std::tuple{64, -1, 67}, std::tuple{1001, 0, 1002},
                                           std::tuple{1'000'000, 499'000, 5000}, std::tuple{1'000'000, 0, 10},
                                           std::tuple{1'000'000, 479'000, 3000},
                                           std::tuple{largestCoinCount, largestCoinCount / 2 - 9000, 20'000},
                                           std::tuple{largestCoinCount, largestCoinCount - 5, 10}));

TEST(BinomialLawTest, ExpectedCountsAreTossesTimesProbabilities)
{
    const BinomialLaw sixteen(16);
    const std::vector<double> expected = sixteen.expectedCounts(3 << 16, 0, 17);
    for (std::int64_t k = 0; k <= 16; ++k) {
        const double threeTimesWays = 3 * static_cast<double>(testing::exactBinomialProbability(16, k) * 65536);
        EXPECT_EQ(expected[std::size_t(k)], threeTimesWays) << "k = " << k;
        EXPECT_EQ(sixteen.expectedCount(3 << 16, k), threeTimesWays) << "k = " << k;
    }

    const BinomialLaw million(1'000'000);
    constexpr std::uint64_t tosses = 1'234'567'890'123;
    const std::vector<double> probabilities = million.probabilities(490'000, 20'000);
    const std::vector<double> counts = million.expectedCounts(tosses, 490'000, 20'000);
    for (std::size_t i = 0; i < counts.size(); ++i)
        ASSERT_EQ(counts[i], double(tosses) * probabilities[i]) << "i = " << i;
    EXPECT_EQ(million.expectedCount(tosses, 500'000), double(tosses) * million.probability(500'000));
}

struct FractionCase {
    std::int64_t n;
    std::int64_t k;
    std::optional<Fraction> fraction;
};

class ExactProbabilityTest : public ::testing::TestWithParam<FractionCase> { };

TEST_P(ExactProbabilityTest, IsWaysOverOutcomesWhenBothFit)
{
    const FractionCase& c = GetParam();
    EXPECT_EQ(BinomialLaw(c.n).exactProbability(c.k), c.fraction);
}

INSTANTIATE_TEST_SUITE_P(
    SmallCases, ExactProbabilityTest,
    ::testing::Values(FractionCase{0, 0, Fraction{1, 1}}, FractionCase{1, 0, Fraction{1, 2}},
                      FractionCase{1, 1, Fraction{1, 2}}, FractionCase{2, 1, Fraction{2, 4}},
                      FractionCase{16, 8, Fraction{12'870, 65'536}}, FractionCase{16, 3, Fraction{560, 65'536}},
                      FractionCase{16, -1, Fraction{0, 65'536}}, FractionCase{16, 17, Fraction{0, 65'536}},
                      FractionCase{63, 0, Fraction{1, std::uint64_t{1} << 63}},
                      FractionCase{63, 31, Fraction{916'312'070'471'295'267, std::uint64_t{1} << 63}},
                      FractionCase{63, 62, Fraction{63, std::uint64_t{1} << 63}}, FractionCase{64, 0, std::nullopt},
                      FractionCase{64, 32, std::nullopt}, FractionCase{1000, 500, std::nullopt}));

// Beyond the non-zero range every probability is below half the smallest subnormal double, so it rounds to 0.
TEST(BinomialLawTest, OutsideTheNonZeroRangeProbabilitiesRoundToZero)
{
    EXPECT_EQ(BinomialLaw(16).nonZeroHeads(), (HeadsRange{0, 16}));
    const Decimal50 halfTheSmallestDouble = Decimal50(std::numeric_limits<double>::denorm_min()) / 2;
    for (const std::int64_t n : {std::int64_t{10'000}, std::int64_t{1'000'000}, largestCoinCount}) {
        const BinomialLaw law(n);
        const HeadsRange range = law.nonZeroHeads();
        ASSERT_GT(range.first, 0);
        ASSERT_EQ(range.last, n - range.first);
        EXPECT_LT(referenceBinomialProbability(n, range.first - 1), halfTheSmallestDouble) << "n = " << n;
        EXPECT_EQ(law.probability(range.first - 1), 0) << "n = " << n;
        EXPECT_EQ(law.probabilities(range.last + 1, 1).front(), 0) << "n = " << n;
    }
}

TEST(BinomialLawTest, KnowsItsMeanAndStandardDeviation)
{
    EXPECT_EQ(BinomialLaw(16).mean(), 8);
    EXPECT_EQ(BinomialLaw(16).standardDeviation(), 2);
    EXPECT_EQ(BinomialLaw(largestCoinCount).mean(), 268'435'455);
    EXPECT_DOUBLE_EQ(BinomialLaw(largestCoinCount).standardDeviation(), std::sqrt(536'870'910.0) / 2);
}

TEST(BinomialLawTest, RefusesCoinCountsOutOfRange)
{
    EXPECT_THROW(BinomialLaw(-1), std::out_of_range);
    EXPECT_THROW(BinomialLaw(largestCoinCount + 1), std::out_of_range);
    EXPECT_NO_THROW(BinomialLaw(0));
}

} // namespace
} // namespace statistics
