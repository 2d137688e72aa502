/*
 * Compares BinomialLaw with high-precision reference values and exact fractions, for fair and
 * lopsided coins, from no coins up to the largest count. Helpers locate the mode and the tails'
 * edges on the reference, placesToCheck turns them into the heads counts worth testing, and
 * expectHeld judges a value found there. The same places serve single values and ranges, so both
 * ways into the law meet one standard. Further tests cover expected counts, exact fractions, the
 * span of non-zero heads, the moments and refused arguments. The reference itself is tested by
 * computing it in two ways.
 */
#include "statistics/BinomialLaw.h"

#include "Reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace statistics {
namespace {

using testing::allButOneInAMillion;
using testing::Decimal50;
using testing::heldRelativeError;
using testing::oneInAMillion;
using testing::oneInSix;
using testing::referenceBinomialProbability;
using testing::relativeError;
using testing::smallestHeldProbability;
using testing::threeInTen;

// The mean expected further down, 268'435'455, is half of this, so it stands for 536'870'910
// coins, or 2^29 − 2.
constexpr std::int64_t largestCoinCount = BinomialLaw::maxCoinCount;

// Also names the parameterized tests, where googletest accepts only letters, digits and
// underscores; hence "1000_coins_at_3_in_10" rather than a slash or a decimal point.
std::string nameOf(std::int64_t n, Fraction p)
{
    return std::to_string(n) + "_coins_at_" + std::to_string(p.numerator) + "_in_" + std::to_string(p.denominator);
}

// The most likely number of heads is (n + 1) · p rounded down: 16 fair coins give 17 / 2, so 8. At
// p = 1 that would be n + 1, which the minimum brings back to n. The product is taken in cpp_int,
// so no numerator can overflow it.
std::int64_t modeOf(std::int64_t n, Fraction p)
{
    using boost::multiprecision::cpp_int;
    return std::min(n, static_cast<std::int64_t>(cpp_int(n + 1) * p.numerator / p.denominator));
}

enum class Tail { lower, upper };

// The k farthest into a tail whose probability is at least 1e-300, found on the reference between the mode and that
// tail's end.
std::int64_t tailEdge(std::int64_t n, Fraction p, Tail tail)
{
    // The search keeps two sides: atLeast holds a k that reaches 1e-300, beyond one that does not
    // or that lies just outside 0 ... n. The start values −1 and n + 1 are never evaluated, and if
    // the very end still qualifies the search closes on it. Bisection works because probabilities
    // only fall from the mode outwards.
    std::int64_t beyond = tail == Tail::lower ? -1 : n + 1;
    std::int64_t atLeast = modeOf(n, p);
    while (std::abs(atLeast - beyond) > 1) {
        // The difference is negative in the upper tail, and the division truncates towards zero,
        // so the same line serves both directions. As the two are more than 1 apart, middle lies
        // strictly between them and each round shrinks the gap. Even for the largest coin count
        // that takes about thirty reference values.
        const std::int64_t middle = beyond + (atLeast - beyond) / 2;
        (referenceBinomialProbability(n, middle, p) >= smallestHeldProbability ? atLeast : beyond) = middle;
    }
    return atLeast;
}

// Where a chart looks: the mode and its neighbours, from half a standard deviation to thirty out on either side, the
// ends, and in both tails the last k whose probability is at least 1e-300 with its neighbours.
std::vector<std::int64_t> placesToCheck(const BinomialLaw& law)
{
    const std::int64_t n = law.coinCount();
    const Fraction p = law.headsProbability();
    const std::int64_t mode = modeOf(n, p);
    // For few coins some of these fall outside 0 ... n or coincide: with no coins the mode is 0
    // and its neighbours are −1, 1 and 2. They are added without checks and sorted out at the end.
    std::vector<std::int64_t> places{0, n, mode - 1, mode, mode + 1, mode + 2};
    for (const std::int64_t edge : {tailEdge(n, p, Tail::lower), tailEdge(n, p, Tail::upper)})
        places.insert(places.end(), {edge - 1, edge, edge + 1});
    // Sixteen fair coins have a deviation of 2, so ten deviations out are −12 and 28, both dropped
    // below; for a million coins, with a deviation of 500, they are 495'000 and 505'000.
    for (const double deviations : {0.5, 1.0, 3.0, 10.0, 20.0, 30.0})
        for (const double side : {-1.0, 1.0})
            places.push_back(mode + std::llround(side * deviations * law.standardDeviation()));
    std::erase_if(places, [n](std::int64_t k) { return k < 0 || k > n; });
    // std::unique removes only neighbouring duplicates, so the sort has to come first.
    std::ranges::sort(places);
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

// Relative error is demanded only from 1e-300 upwards. Further out doubles approach the subnormal
// range, where they lose digits, so there a value may be anything from 0 to 1e-300. A NaN fails
// those bounds as well, since it compares false with everything.
void expectHeld(double value, const Decimal50& reference, std::int64_t k)
{
    if (reference >= smallestHeldProbability) {
        EXPECT_LE(relativeError(value, reference), heldRelativeError) << "k = " << k << ", value " << value;
    } else {
        EXPECT_GE(value, 0) << "k = " << k;
        EXPECT_LE(value, smallestHeldProbability) << "k = " << k;
    }
}

struct LawCase {
    std::int64_t coinCount;
    // The default lets a case name the coin count alone and mean a fair coin.
    Fraction headsProbability = fairCoin;

    // Googletest finds PrintTo through the argument's type and uses it in failure messages, which
    // would otherwise show the case as raw bytes.
    friend void PrintTo(const LawCase& c, std::ostream* out) { *out << nameOf(c.coinCount, c.headsProbability); }
};

class LawAgainstReferenceTest : public ::testing::TestWithParam<LawCase> { };

TEST_P(LawAgainstReferenceTest, SingleValuesAreWithinTheHeldError)
{
    const BinomialLaw law(GetParam().coinCount, GetParam().headsProbability);
    for (const std::int64_t k : placesToCheck(law))
        expectHeld(law.probability(k), referenceBinomialProbability(law.coinCount(), k, law.headsProbability()), k);
}

// One range over both tails' edges and a little beyond, so the values far from the mode come from long runs of the
// recurrence; sampled also at a prime stride that falls at every position within the recurrence's blocks.
TEST_P(LawAgainstReferenceTest, RangeValuesAreWithinTheHeldError)
{
    const BinomialLaw law(GetParam().coinCount, GetParam().headsProbability);
    const std::int64_t n = law.coinCount();
    const Fraction p = law.headsProbability();
    // The extra 1000 on either side reach into probabilities below 1e-300, where expectHeld
    // switches to its looser bounds. Both ends are clipped, so each slot belongs to a possible
    // number of heads.
    const std::int64_t first = std::max<std::int64_t>(0, tailEdge(n, p, Tail::lower) - 1000);
    const std::int64_t last = std::min(n, tailEdge(n, p, Tail::upper) + 1000);
    const std::vector<double> values = law.probabilities(first, std::size_t(last - first + 1));
    // The places include 0 and n, which for many coins lie far outside the range computed here,
    // hence the check before indexing.
    for (const std::int64_t k : placesToCheck(law))
        if (k >= first && k <= last)
            expectHeld(values[std::size_t(k - first)], referenceBinomialProbability(n, k, p), k);
    // In blocks of 8, for example, 4099 leaves a remainder of 3, so successive samples fall at
    // positions 0, 3, 6, 1, 4, 7, 2 and 5 before they repeat.
    constexpr std::size_t stride = 4099;
    for (std::size_t i = 0; i < values.size(); i += stride)
        expectHeld(values[i], referenceBinomialProbability(n, first + std::int64_t(i), p), first + std::int64_t(i));
    // Needs no reference value, so it can afford to look at the whole range, including what the
    // stride skips.
    EXPECT_TRUE(std::ranges::all_of(values, [](double value) { return std::isfinite(value) && value >= 0; }));
}

std::vector<LawCase> lawCases()
{
    std::vector<LawCase> cases;
    // 63 and 64 stand on either side of the last fair coin count with exact fractions: 2^63 fits
    // in 64 bits and 2^64 does not.
    for (const std::int64_t n :
         std::initializer_list<std::int64_t>{0, 1, 2, 16, 63, 64, 1000, 1'000'000, largestCoinCount})
        cases.push_back({n});
    // 24 coins at 1/6 and 19 at 3/10 are the most whose probabilities are exact fractions.
    for (const Fraction p : {threeInTen, oneInSix, oneInAMillion, allButOneInAMillion})
        for (const std::int64_t n :
             std::initializer_list<std::int64_t>{1, 19, 20, 24, 25, 1000, 1'000'000, largestCoinCount})
            cases.push_back({n, p});
    return cases;
}

// The names must differ within a suite, which holds as no pair of coin count and chance occurs
// twice in the list.
INSTANTIATE_TEST_SUITE_P(CoinCountsAndChances, LawAgainstReferenceTest, ::testing::ValuesIn(lawCases()),
                         [](const auto& test) { return nameOf(test.param.coinCount, test.param.headsProbability); });

// Guards the yardstick of the other tests: the route through logarithms must agree with plain
// multiplication to 40 digits, far finer than what is asked of doubles.
TEST(ReferenceTest, LogarithmsOfFactorialsAgreeWithTheMultipliedOutValue)
{
    for (const Fraction p : {fairCoin, threeInTen, oneInAMillion, allButOneInAMillion}) {
        for (const std::int64_t k : {0, 1, 300, 500, 999}) {
            // These values can be far too small for a double: 999 heads at one in a million have a
            // chance of about 1e-5991. The comparison therefore stays in Decimal50 throughout.
            const Decimal50 exact = testing::exactBinomialProbability(1000, k, p);
            EXPECT_LT(abs(testing::lgammaBinomialProbability(1000, k, p) - exact) / exact, Decimal50(1e-40))
                << nameOf(1000, p) << ", k = " << k;
        }
    }
}

// Up to 63 coins every probability is the correctly rounded C(n, k) / 2^n, so expected counts of 2^n · m tosses
// are exact.
TEST(BinomialLawTest, UpTo63CoinsProbabilitiesAreCorrectlyRounded)
{
    // 52 and 53 surround the width of a double's significand. At 63 coins C(63, 31) =
    // 916'312'070'471'295'267 is odd and needs 60 bits, so it must be rounded once; dividing by
    // 2^63 then only lowers the exponent and adds no second error.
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

// The range may start below 0, end above n, lie wholly outside or be empty.
struct RangeCase {
    std::int64_t n;
    std::int64_t first;
    std::size_t count;
    Fraction headsProbability = fairCoin;

    friend void PrintTo(const RangeCase& c, std::ostream* out)
    {
        *out << nameOf(c.n, c.headsProbability) << ", " << c.count << " from " << c.first;
    }
};

// A range gives what single values give, wherever it starts and however far it reaches past the ends.
class RangeTest : public ::testing::TestWithParam<RangeCase> { };

TEST_P(RangeTest, MatchesSingleValuesAndIsZeroOutside)
{
    const auto [n, first, count, headsProbability] = GetParam();
    const BinomialLaw law(n, headsProbability);
    const std::vector<double> values = law.probabilities(first, count);
    // An assertion that ends the test, because the loop below indexes values up to count.
    ASSERT_EQ(values.size(), count);
    // Both come from Boost.Math's pdf, good to about 1e-13 for a fair coin and 3e-11 for others at the largest n.
    const double agreement = headsProbability == fairCoin ? 1e-12 : 1e-10;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t k = first + std::int64_t(i);
        const double single = law.probability(k);
        // Outside 0 ... n the slot must be exactly 0. Inside, a relative comparison is made only
        // where the single value reaches 1e-300; this also keeps the division away from zero.
        if (k < 0 || k > n)
            EXPECT_EQ(values[i], 0) << "k = " << k;
        else if (single >= smallestHeldProbability)
            EXPECT_LE(std::abs(values[i] - single) / single, agreement) << "k = " << k;
        else
            EXPECT_LE(values[i], smallestHeldProbability) << "k = " << k;
    }
}

// Starts at the ends of the 64-bit range try the clipping: first + count already overflows for the
// highest start and a count of 1.
constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
// 161'061'273, which is also what (n + 1) · 3 / 10 rounds down to, so the range around it
// straddles the mode.
constexpr std::int64_t largestThreeInTenMode = largestCoinCount * 3 / 10;

// A million fair coins have a deviation of 500, so the range from 479'000 runs from 42 to 36
// deviations below the mean: it begins where doubles hold nothing and crosses 1e-300 on its way
// in.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeTest,
    ::testing::Values(RangeCase{0, -3, 7}, RangeCase{16, -5, 30}, RangeCase{16, 17, 3}, RangeCase{16, lowest, 4},
                      RangeCase{16, highest, 1}, RangeCase{16, 8, 0}, RangeCase{64, -1, 67}, RangeCase{1001, 0, 1002},
                      RangeCase{1'000'000, 499'000, 5000}, RangeCase{1'000'000, 0, 10},
                      RangeCase{1'000'000, 479'000, 3000},
                      RangeCase{largestCoinCount, largestCoinCount / 2 - 9000, 20'000},
                      RangeCase{largestCoinCount, largestCoinCount - 5, 10}, RangeCase{25, -2, 30, oneInSix},
                      RangeCase{25, lowest, 4, oneInSix}, RangeCase{1000, -10, 1020, oneInAMillion},
                      RangeCase{1'000'000, 299'000, 5000, threeInTen},
                      RangeCase{largestCoinCount, largestThreeInTenMode - 9000, 20'000, threeInTen},
                      RangeCase{largestCoinCount, 0, 3000, oneInAMillion},
                      RangeCase{largestCoinCount, largestCoinCount - 3000, 3010, allButOneInAMillion}));

TEST(BinomialLawTest, ExpectedCountsAreTossesTimesProbabilities)
{
    const BinomialLaw sixteen(16);
    // 3 << 16 tosses are three for each of the 2^16 outcomes, so the expected counts are whole
    // numbers, such as 3 · 12'870 = 38'610 for 8 heads, and can be compared exactly.
    const std::vector<double> expected = sixteen.expectedCounts(3 << 16, 0, 17);
    for (std::int64_t k = 0; k <= 16; ++k) {
        const double threeTimesWays = 3 * static_cast<double>(testing::exactBinomialProbability(16, k) * 65536);
        EXPECT_EQ(expected[std::size_t(k)], threeTimesWays) << "k = " << k;
        EXPECT_EQ(sixteen.expectedCount(3 << 16, k), threeTimesWays) << "k = " << k;
    }

    const BinomialLaw million(1'000'000);
    // Below 2^53, so it converts to double without rounding and the product is rounded just once.
    // That is why equality, not a tolerance, is asked for below.
    constexpr std::uint64_t tosses = 1'234'567'890'123;
    const std::vector<double> probabilities = million.probabilities(490'000, 20'000);
    const std::vector<double> counts = million.expectedCounts(tosses, 490'000, 20'000);
    for (std::size_t i = 0; i < counts.size(); ++i)
        ASSERT_EQ(counts[i], double(tosses) * probabilities[i]) << "i = " << i;
    EXPECT_EQ(million.expectedCount(tosses, 500'000), double(tosses) * million.probability(500'000));
}

// Fractions are ways over all outcomes and are not reduced: one head from two coins is 2 in 4.
// Impossible heads are 0 over the outcomes as long as these fit in 64 bits; once they do not,
// there is no fraction even for impossible heads, as 30 heads of 25 coins at one in six show.
struct FractionCase {
    std::int64_t n;
    std::int64_t k;
    std::optional<Fraction> fraction;
    Fraction headsProbability = fairCoin;

    friend void PrintTo(const FractionCase& c, std::ostream* out)
    {
        *out << nameOf(c.n, c.headsProbability) << ", " << c.k << " heads";
    }
};

class ExactProbabilityTest : public ::testing::TestWithParam<FractionCase> { };

TEST_P(ExactProbabilityTest, IsWaysOverOutcomesWhenBothFit)
{
    const FractionCase& c = GetParam();
    EXPECT_EQ(BinomialLaw(c.n, c.headsProbability).exactProbability(c.k), c.fraction);
}

constexpr std::uint64_t twoTo63 = std::uint64_t{1} << 63;
// 6^25 would be about 2.8e19, beyond the 1.8e19 that 64 bits hold.
constexpr std::uint64_t sixTo24 = 4'738'381'338'321'616'896;
constexpr std::uint64_t tenTo18 = 1'000'000'000'000'000'000;
// Above the largest signed 64-bit number, hence the unsigned suffix; 10^20 no longer fits at all.
constexpr std::uint64_t tenTo19 = 10'000'000'000'000'000'000U;

INSTANTIATE_TEST_SUITE_P(
    SmallCases, ExactProbabilityTest,
    ::testing::Values(FractionCase{0, 0, Fraction{1, 1}}, FractionCase{1, 0, Fraction{1, 2}},
                      FractionCase{1, 1, Fraction{1, 2}}, FractionCase{2, 1, Fraction{2, 4}},
                      FractionCase{6, 3, Fraction{20, 64}}, FractionCase{16, 8, Fraction{12'870, 65'536}},
                      FractionCase{16, 3, Fraction{560, 65'536}}, FractionCase{16, -1, Fraction{0, 65'536}},
                      FractionCase{16, 17, Fraction{0, 65'536}}, FractionCase{63, 0, Fraction{1, twoTo63}},
                      FractionCase{63, 31, Fraction{916'312'070'471'295'267, twoTo63}},
                      FractionCase{63, 62, Fraction{63, twoTo63}}, FractionCase{64, 0, std::nullopt},
                      FractionCase{64, 32, std::nullopt}, FractionCase{1000, 500, std::nullopt},
                      // 5^4, 4 · 5^3 and 1 out of 6^4.
                      FractionCase{4, 0, Fraction{625, 1296}, oneInSix},
                      FractionCase{4, 1, Fraction{500, 1296}, oneInSix},
                      FractionCase{4, 4, Fraction{1, 1296}, oneInSix}, FractionCase{4, 5, Fraction{0, 1296}, oneInSix},
                      // 5^24 out of 6^24, the largest power of 6 that fits.
                      FractionCase{24, 0, Fraction{59'604'644'775'390'625, sixTo24}, oneInSix},
                      FractionCase{25, 0, std::nullopt, oneInSix}, FractionCase{25, 30, std::nullopt, oneInSix},
                      // 3^19 and C(19, 9) · 3^9 · 7^10 out of 10^19.
                      FractionCase{19, 19, Fraction{1'162'261'467, tenTo19}, threeInTen},
                      FractionCase{19, 9, Fraction{513'618'015'001'417'326, tenTo19}, threeInTen},
                      FractionCase{20, 0, std::nullopt, threeInTen},
                      FractionCase{3, 3, Fraction{999'997'000'002'999'999, tenTo18}, allButOneInAMillion},
                      FractionCase{4, 4, std::nullopt, allButOneInAMillion},
                      // A coin that never or always shows heads has exact probabilities for any coin count.
                      FractionCase{largestCoinCount, 0, Fraction{1, 1}, Fraction{0, 1}},
                      FractionCase{largestCoinCount, 1, Fraction{0, 1}, Fraction{0, 1}},
                      FractionCase{largestCoinCount, largestCoinCount, Fraction{1, 1}, Fraction{1, 1}},
                      FractionCase{largestCoinCount, largestCoinCount - 1, Fraction{0, 1}, Fraction{1, 1}}));

// Just beyond the non-zero heads every probability is below half the smallest subnormal double, so it rounds to 0;
// just within them it is above e^-850, so that they hold no long stretch of zeros.
TEST(BinomialLawTest, NonZeroHeadsEndWhereProbabilitiesRoundToZero)
{
    EXPECT_EQ(BinomialLaw(16).nonZeroHeads(), (HeadsRange{0, 16}));
    // Doubles round to the nearest, so what lies below half of 2^-1074 becomes 0. That limit is
    // about e^-745, which leaves some room above the e^-850 allowed at the ends.
    const Decimal50 halfTheSmallestDouble = Decimal50(std::numeric_limits<double>::denorm_min()) / 2;
    const Decimal50 notFarBelow = exp(Decimal50(-850));
    for (const LawCase& c :
         {LawCase{10'000}, LawCase{1'000'000}, LawCase{largestCoinCount}, LawCase{1'000'000, threeInTen},
          LawCase{largestCoinCount, threeInTen}, LawCase{1'000'000, oneInSix}, LawCase{largestCoinCount, oneInAMillion},
          LawCase{largestCoinCount, allButOneInAMillion}}) {
        const BinomialLaw law(c.coinCount, c.headsProbability);
        const std::int64_t n = law.coinCount();
        const Fraction p = law.headsProbability();
        const HeadsRange range = law.nonZeroHeads();
        const std::string name = nameOf(n, p);
        // Without a cut on at least one side both branches below would be skipped and the case
        // would pass without testing anything.
        ASSERT_TRUE(range.first > 0 || range.last < n) << name;
        // Not every case is cut here: at one in a million the largest coin count still shows no
        // heads with a chance of about e^-537, so its range starts at 0 and only the upper end is
        // checked.
        if (range.first > 0) {
            EXPECT_LT(referenceBinomialProbability(n, range.first - 1, p), halfTheSmallestDouble) << name;
            EXPECT_GT(referenceBinomialProbability(n, range.first, p), notFarBelow) << name;
            EXPECT_EQ(law.probability(range.first - 1), 0) << name;
        }
        if (range.last < n) {
            EXPECT_LT(referenceBinomialProbability(n, range.last + 1, p), halfTheSmallestDouble) << name;
            EXPECT_GT(referenceBinomialProbability(n, range.last, p), notFarBelow) << name;
            // The lower end asks for a single value and this one for a range, so both must round
            // to 0.
            EXPECT_EQ(law.probabilities(range.last + 1, 1).front(), 0) << name;
        }
    }
}

// All the tosses of coins that never or always show heads have the same number of heads, whether or not the chance
// is in lowest terms.
TEST(BinomialLawTest, ACoinThatNeverOrAlwaysShowsHeadsHasOneOutcome)
{
    for (const std::int64_t n : {std::int64_t{0}, std::int64_t{5}, largestCoinCount}) {
        for (const Fraction p : {Fraction{0, 1}, Fraction{1, 1}, Fraction{0, 3}, Fraction{3, 3}}) {
            const BinomialLaw law(n, p);
            // With no coins both branches give 0.
            const std::int64_t certain = p.numerator == 0 ? 0 : n;
            const std::string name = nameOf(n, p);
            EXPECT_EQ(law.nonZeroHeads(), (HeadsRange{certain, certain})) << name;
            EXPECT_EQ(law.probability(certain), 1) << name;
            // The range starts two before the certain outcome, which therefore stands in the
            // middle slot. The slots around it are 0 either because they are impossible or because
            // they lie outside 0 ... n.
            EXPECT_EQ(law.probabilities(certain - 2, 5), (std::vector<double>{0, 0, 1, 0, 0})) << name;
            EXPECT_EQ(law.mean(), double(certain)) << name;
            EXPECT_EQ(law.standardDeviation(), 0) << name;
        }
    }
}

TEST(BinomialLawTest, KnowsItsMeanAndStandardDeviation)
{
    EXPECT_EQ(BinomialLaw(16).mean(), 8);
    EXPECT_EQ(BinomialLaw(16).standardDeviation(), 2);
    EXPECT_EQ(BinomialLaw(largestCoinCount).mean(), 268'435'455);
    EXPECT_DOUBLE_EQ(BinomialLaw(largestCoinCount).standardDeviation(), std::sqrt(536'870'910.0) / 2);
    EXPECT_DOUBLE_EQ(BinomialLaw(10, threeInTen).mean(), 3);
    EXPECT_DOUBLE_EQ(BinomialLaw(10, threeInTen).standardDeviation(), std::sqrt(2.1));
    // Near p = 1 the chance of tails keeps its digits: 1 − 0.999999 in doubles would be 3e-11 off.
    const BinomialLaw nearlyAlwaysHeads(largestCoinCount, allButOneInAMillion);
    // n · p · (1 − p), about 536.87, with the chance of tails written as the exact 1 / 1'000'000
    // instead of a difference.
    const Decimal50 variance = Decimal50(largestCoinCount) * 999'999 / 1'000'000 / 1'000'000;
    EXPECT_LE(relativeError(nearlyAlwaysHeads.standardDeviation(), sqrt(variance)), 1e-15);
    EXPECT_LE(relativeError(nearlyAlwaysHeads.mean(), Decimal50(largestCoinCount) * 999'999 / 1'000'000), 1e-15);
}

TEST(BinomialLawTest, RefusesCoinCountsAndChancesOutOfRange)
{
    // Coin counts are refused just past either end. A chance needs a positive denominator and may
    // not exceed 1; the accepted calls at the end show that no coins and an unreduced 3 in 3 are
    // within the limits.
    EXPECT_THROW(BinomialLaw(-1), std::out_of_range);
    EXPECT_THROW(BinomialLaw(largestCoinCount + 1), std::out_of_range);
    EXPECT_THROW(BinomialLaw(10, Fraction{1, 0}), std::out_of_range);
    EXPECT_THROW(BinomialLaw(10, Fraction{0, 0}), std::out_of_range);
    EXPECT_THROW(BinomialLaw(10, Fraction{4, 3}), std::out_of_range);
    EXPECT_NO_THROW(BinomialLaw(0));
    EXPECT_NO_THROW(BinomialLaw(10, Fraction{3, 3}));
}

} // namespace
} // namespace statistics
