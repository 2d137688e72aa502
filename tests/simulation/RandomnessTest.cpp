#include "simulation/CoinTossTally.h"
#include "simulation/FreshSeed.h"
#include "simulation/LaneStream.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace simulation {
namespace {

// Fresh seeds on every run, so that the tests sample the engine rather than
// one sequence; each threshold is passed by a correct engine in all but about
// one run in a million. A failure names its seed, and RANDOMNESS_SEED set to
// it replays the run.
constexpr const char* seedVariable = "RANDOMNESS_SEED";

std::uint64_t randomnessSeed()
{
    const char* text = std::getenv(seedVariable);
    if (text == nullptr)
        return freshSeed();
    const std::string_view digits(text);
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
    if (error != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument(std::string(seedVariable) + " must be a decimal 64-bit seed, not '" + text + "'");
    return seed;
}

std::string replayNote(std::uint64_t seed)
{
    return "seed " + std::to_string(seed) + " (" + seedVariable + "=" + std::to_string(seed) + " replays it)";
}

constexpr double upperNormalQuantile = 4.7534; // P(Z > z) = 1e-6

// Critical value of the chi-square distribution with `degrees` degrees of
// freedom at an upper tail of 1e-6 (Wilson-Hilferty; errs on the high side
// for few degrees of freedom).
double chiSquareCritical(double degrees)
{
    const double h = 2.0 / (9.0 * degrees);
    return degrees * std::pow(1.0 - h + upperNormalQuantile * std::sqrt(h), 3.0);
}

double binomialProbability(int coins, int heads, HeadsProbability p)
{
    const double chance = p.value();
    const double against = double(p.denominator - p.numerator) / double(p.denominator);
    return std::exp(std::lgamma(coins + 1.0) - std::lgamma(heads + 1.0) - std::lgamma(coins - heads + 1.0) +
                    heads * std::log(chance) + (coins - heads) * std::log(against));
}

struct ChiSquare {
    double statistic = 0;
    int degrees = -1;
};

// Adjacent head counts are pooled until each cell expects at least 20 tosses.
ChiSquare againstBinomial(std::span<const std::uint64_t> slots, double tosses, HeadsProbability p = {})
{
    const int coins = static_cast<int>(slots.size()) - 1;
    ChiSquare result;
    double expected = 0, observed = 0, expectedLater = tosses;
    for (int heads = 0; heads <= coins; ++heads) {
        const double expectedHere = tosses * binomialProbability(coins, heads, p);
        expected += expectedHere;
        expectedLater -= expectedHere;
        observed += static_cast<double>(slots[static_cast<std::size_t>(heads)]);
        if ((expected >= 20 && expectedLater >= 20) || heads == coins) {
            result.statistic += (observed - expected) * (observed - expected) / expected;
            ++result.degrees;
            expected = observed = 0;
        }
    }
    return result;
}

// Coin counts, and whether the run is shared by three workers in pieces of
// about a 37th of it.
class HeadCountDistributionTest : public ::testing::TestWithParam<std::tuple<int, bool>> { };

TEST_P(HeadCountDistributionTest, FollowsTheBinomialDistribution)
{
    const auto [coins, shared] = GetParam();
    const std::int32_t tosses = coins >= 1000 ? 200'000 : 4'000'000;
    CoinTossTally tally;
    tally.setSharing({shared ? 3 : 1, static_cast<std::uint64_t>(tosses) * static_cast<std::uint64_t>(coins) / 37});
    const std::uint64_t seed = randomnessSeed();
    tally.start(coins, seed);
    (void)tally.tossRepeatedly(tosses, [](std::int32_t) { return true; });
    const ChiSquare test = againstBinomial(tally.Tally(), tosses);
    ASSERT_GT(test.degrees, 0);
    EXPECT_LT(test.statistic, chiSquareCritical(test.degrees))
        << coins << " coins, " << replayNote(seed) << ", " << test.degrees << " degrees of freedom";
}

INSTANTIATE_TEST_SUITE_P(SeveralCoinCounts, HeadCountDistributionTest,
                         ::testing::Combine(::testing::Values(1, 2, 5, 16, 64, 100, 1000), ::testing::Bool()),
                         [](const auto& test) {
                             return std::to_string(std::get<0>(test.param)) + "_coins" +
                                 (std::get<1>(test.param) ? "_shared" : "");
                         });

// Unfair coins, on one worker and shared by three.
class UnfairHeadCountDistributionTest : public ::testing::TestWithParam<std::tuple<int, HeadsProbability>> { };

TEST_P(UnfairHeadCountDistributionTest, FollowsTheBinomialDistributionOfItsChance)
{
    const auto [coins, p] = GetParam();
    const std::int32_t tosses = coins >= 1000 ? 100'000 : 1'000'000;
    const std::uint64_t seed = randomnessSeed();
    for (const std::int32_t workers : {1, 3}) {
        CoinTossTally tally;
        tally.setSharing({workers, static_cast<std::uint64_t>(tosses) * static_cast<std::uint64_t>(coins) / 37});
        tally.start(coins, seed, p);
        (void)tally.tossRepeatedly(tosses, [](std::int32_t) { return true; });
        const ChiSquare test = againstBinomial(tally.Tally(), tosses, p);
        ASSERT_GT(test.degrees, 0);
        EXPECT_LT(test.statistic, chiSquareCritical(test.degrees))
            << coins << " coins at " << p.numerator << "/" << p.denominator << ", " << workers << " workers, "
            << replayNote(seed) << ", " << test.degrees << " degrees of freedom";
    }
}

INSTANTIATE_TEST_SUITE_P(SeveralCoinCounts, UnfairHeadCountDistributionTest,
                         ::testing::Combine(::testing::Values(1, 16, 100, 1000),
                                            ::testing::Values(HeadsProbability{3, 10}, HeadsProbability{1, 6})),
                         [](const auto& test) {
                             return std::to_string(std::get<0>(test.param)) + "_coins_at_" +
                                 std::to_string(std::get<1>(test.param).numerator) + "_over_" +
                                 std::to_string(std::get<1>(test.param).denominator);
                         });

// The stream as read from the seed, and as a worker reads it after jumping
// far ahead.
class BitBalanceTest : public ::testing::TestWithParam<std::uint64_t> { };

TEST_P(BitBalanceTest, EveryBitPositionIsFair)
{
    // Ones per bit position of the stream's words: a stuck or biased bit in
    // any lane or position shows here.
    const std::uint64_t seed = randomnessSeed();
    LaneStream stream(seed);
    stream.jump(GetParam());
    constexpr std::size_t words = 1 << 20;
    std::vector<std::uint64_t> block(4096);
    std::vector<double> ones(64);
    for (std::size_t done = 0; done < words; done += block.size()) {
        stream.fill(block);
        for (const std::uint64_t word : block)
            for (int bit = 0; bit < 64; ++bit)
                ones[static_cast<std::size_t>(bit)] += static_cast<double>((word >> bit) & 1U);
    }
    double statistic = 0, total = 0;
    for (const double count : ones) {
        statistic += (count - words / 2.0) * (count - words / 2.0) / (words / 4.0);
        total += count;
    }
    EXPECT_LT(statistic, chiSquareCritical(64)) << replayNote(seed);
    const double z = (total - 32.0 * words) / std::sqrt(16.0 * words);
    EXPECT_LT(std::abs(z), 4.892) << replayNote(seed); // two-sided 1e-6
}

INSTANTIATE_TEST_SUITE_P(FromTheSeedAndJumped, BitBalanceTest, ::testing::Values(0, 0x2545f4914f6cdd1dULL >> 12));

// Sets RANDOMNESS_SEED (or unsets it, for nullopt) for one test and puts
// back what was there.
class SeedVariable {
public:
    explicit SeedVariable(const std::optional<std::string>& value)
    {
        if (const char* old = std::getenv(seedVariable))
            m_old = old;
        set(value);
    }
    ~SeedVariable() { set(m_old); }
    SeedVariable(const SeedVariable&) = delete;
    SeedVariable& operator=(const SeedVariable&) = delete;

private:
    static void set(const std::optional<std::string>& value)
    {
#ifdef _WIN32
        _putenv_s(seedVariable, value ? value->c_str() : ""); // an empty value removes it
#else
        if (value)
            setenv(seedVariable, value->c_str(), 1);
        else
            unsetenv(seedVariable);
#endif
    }

    std::optional<std::string> m_old;
};

TEST(RandomnessSeedTest, ReplaysTheSeedThatRandomnessSeedNames)
{
    const struct {
        const char* text;
        std::uint64_t seed;
    } replays[] = {{"0", 0}, {"42", 42}, {"18446744073709551615", UINT64_MAX}};
    for (const auto& [text, seed] : replays) {
        const SeedVariable variable(text);
        EXPECT_EQ(randomnessSeed(), seed) << text;
        EXPECT_EQ(randomnessSeed(), seed) << text << ", a second time";
        EXPECT_NE(replayNote(seed).find(std::string("RANDOMNESS_SEED=") + text), std::string::npos) << replayNote(seed);
    }
}

TEST(RandomnessSeedTest, RefusesASeedItCannotReplay)
{
    std::vector<const char*> texts{"abc", "-1", "12x", " 7", "18446744073709551616"};
#ifndef _WIN32
    texts.push_back(""); // Windows keeps no empty variables: setting one to "" removes it
#endif
    for (const char* text : texts) {
        const SeedVariable variable(text);
        EXPECT_THROW((void)randomnessSeed(), std::invalid_argument) << "'" << text << "'";
    }
}

TEST(RandomnessSeedTest, WithoutRandomnessSeedEveryTestTakesAFreshSeed)
{
    const SeedVariable variable(std::nullopt);
    EXPECT_NE(randomnessSeed(), randomnessSeed());
}

} // namespace
} // namespace simulation
