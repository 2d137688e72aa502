/*
 * Holds the range probabilities of BinomialLaw, and their normal approximation, to references
 * worked out in 50 digits. Each RangeCase goes through two parameterized tests, which build a law,
 * ask it for one range and hand the answer and its reference to expectHeld. Empty ranges and laws
 * without spread have tests of their own that expect exactly 0 or 1. The tests share constants but
 * no state, so their order does not matter.
 */
#include "statistics/BinomialLaw.h"

#include "Reference.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

namespace statistics {
namespace {

using testing::allButOneInAMillion;
using testing::Decimal50;
using testing::heldRelativeError;
using testing::oneInAMillion;
using testing::oneInSix;
using testing::relativeError;
using testing::smallestHeldProbability;
using testing::threeInTen;

constexpr std::int64_t largest = BinomialLaw::maxCoinCount;

// A chance near 1 whose double lies about as far from the fraction as a double can.
constexpr Fraction nearlyAlwaysHeads{29'991, 29'992};

// Modes, ⌊(n + 1) p⌋.
constexpr std::int64_t largestFairMode = largest / 2;
// Multiplied before it is divided, so that the integer division rounds down once, at the end; the
// product stays far below the 64-bit limit.
constexpr std::int64_t largestThreeInTenMode = (largest + 1) * 3 / 10;

// The ends are inclusive and may lie outside 0 to n, as in -50 to 200 of 100 coins: law and
// reference must both cut them to the possible counts.
struct RangeCase {
    std::int64_t n;
    Fraction headsProbability;
    std::int64_t first;
    std::int64_t last;

    // GoogleTest finds this by argument-dependent lookup and names the failing case with it, so it
    // has to stay in the namespace of the type.
    friend void PrintTo(const RangeCase& c, std::ostream* out)
    {
        *out << c.n << " coins at " << c.headsProbability.numerator << " in " << c.headsProbability.denominator
             << ", heads " << c.first << " to " << c.last;
    }
};

// Compares by relative error as long as the reference is at least 1e-300, and only bounds the
// value below that, where doubles soon run out of full precision and then out of range.
void expectHeld(double value, const Decimal50& reference)
{
    // Even 0 to 10 heads of 1000 fair coins, about 2.5e-278, is still held to nine digits.
    if (reference >= smallestHeldProbability) {
        EXPECT_LE(relativeError(value, reference), heldRelativeError) << "value " << value;
    } else {
        // The normal approximation for 2 or more heads of 1000 coins at one in a million ends up
        // here: the range begins about 47 deviations above the mean, so its tail is near 1e-490,
        // which no double holds. Zero passes, a negative difference of tails does not.
        EXPECT_GE(value, 0);
        EXPECT_LE(value, smallestHeldProbability);
    }
}

// Instantiated under a prefix, these cases form the suite Ranges/RangeProbabilityTest, apart from
// the plain TEST further down that uses the same name.
class RangeProbabilityTest : public ::testing::TestWithParam<RangeCase> { };

// Cases here need a chance strictly between 0 and 1, since the reference divides by the odds and
// by the complement.
TEST_P(RangeProbabilityTest, IsTheSumOfTheLawsValues)
{
    const RangeCase& c = GetParam();
    const BinomialLaw law(c.n, c.headsProbability);
    expectHeld(law.rangeProbability(c.first, c.last),
               testing::referenceRangeProbability(c.n, c.first, c.last, c.headsProbability));
}

// Checks the arithmetic of the approximation, not how near it comes to the law: with 1000 coins at
// one in a million, 2 or more heads have a true chance of about 5e-7, yet the formula's vanishing
// value is the one expected.
TEST_P(RangeProbabilityTest, NormalApproximationIsTheFormulaIn50Digits)
{
    const RangeCase& c = GetParam();
    const BinomialLaw law(c.n, c.headsProbability);
    expectHeld(law.normalRangeApproximation(c.first, c.last),
               testing::referenceNormalRange(c.n, c.first, c.last, c.headsProbability));
}

// Short ranges, which are summed, and long ones, taken from the distribution function: in either tail, across the
// mean, far out where only the tail's own digits hold, and beyond the ends.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeProbabilityTest,
    ::testing::Values(
        RangeCase{100, threeInTen, 60, 100}, RangeCase{100, threeInTen, 0, 5}, RangeCase{100, threeInTen, -50, 200},
        RangeCase{100, threeInTen, 25, 35}, RangeCase{1000, fairCoin, 0, 400}, RangeCase{1000, fairCoin, 0, 10},
        RangeCase{1000, fairCoin, 0, 1000}, RangeCase{1000, oneInAMillion, 0, 0},
        RangeCase{1000, oneInAMillion, 2, 1000}, RangeCase{1'000'000, threeInTen, 0, 299'000},
        RangeCase{1'000'000, threeInTen, 301'000, 1'000'000}, RangeCase{1'000'000, threeInTen, 290'000, 310'000},
        RangeCase{1'000'000, threeInTen, 302'000, 302'000}, RangeCase{1'000'000, oneInSix, 170'000, 200'000},
        RangeCase{1'000'000, oneInSix, 0, 160'000}, RangeCase{1'000'000, oneInAMillion, 5, 10},
        RangeCase{largest, fairCoin, largestFairMode - 10, largestFairMode + 10},
        RangeCase{largest, fairCoin, largestFairMode, largestFairMode},
        RangeCase{largest, fairCoin, 0, largestFairMode - 5000},
        RangeCase{largest, fairCoin, largestFairMode + 5000, largestFairMode + 10'000},
        RangeCase{largest, fairCoin, largestFairMode + 100'000, largest},
        RangeCase{largest, threeInTen, largestThreeInTenMode - 1, largestThreeInTenMode + 1},
        RangeCase{largest, threeInTen, largestThreeInTenMode + 5000, largestThreeInTenMode + 20'000},
        RangeCase{largest, threeInTen, 0, largestThreeInTenMode - 300'000},
        RangeCase{largest, threeInTen, largestThreeInTenMode + 300'000, largest},
        RangeCase{largest, oneInAMillion, 0, 400}, RangeCase{largest, oneInAMillion, 600, largest},
        RangeCase{largest, oneInAMillion, 500, 510}, RangeCase{largest, allButOneInAMillion, largest - 400, largest},
        RangeCase{largest, allButOneInAMillion, 0, largest - 600},
        // Long ranges in both tails of the count of tails, which Boost.Math given p as a double would miss by 1.5e-9.
        RangeCase{largest, nearlyAlwaysHeads, 0, largest - 18'800},
        RangeCase{largest, nearlyAlwaysHeads, largest - 17'000, largest},
        RangeCase{largest, allButOneInAMillion, largest - 10'000, largest - 520}));

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct EmptyCase {
    std::string name;
    std::int64_t n;
    std::int64_t first;
    std::int64_t last;

    friend void PrintTo(const EmptyCase& c, std::ostream* out) { *out << c.name; }
};

class EmptyRangeTest : public ::testing::TestWithParam<EmptyCase> { };

// Compares with exactly 0, as a range without any possible count leaves nothing to round.
TEST_P(EmptyRangeTest, HoldsNothing)
{
    const EmptyCase& c = GetParam();
    const BinomialLaw law(c.n, threeInTen);
    EXPECT_EQ(law.rangeProbability(c.first, c.last), 0);
    EXPECT_EQ(law.normalRangeApproximation(c.first, c.last), 0);
}

// With these ends, first - 1, last + 1 or last - first would overflow a signed 64-bit integer, so
// a law that computes them before cutting the range to 0 to n can fail here.
constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(Ranges, EmptyRangeTest,
                         ::testing::Values(EmptyCase{"Reversed", 100, 60, 59},
                                           EmptyCase{"BelowNoHeads", 100, lowest, -1},
                                           EmptyCase{"AboveAllHeads", 100, 101, highest},
                                           EmptyCase{"ReversedAcrossTheLaw", largest, highest, lowest}),
                         [](const auto& test) { return test.param.name; });

// Coins that never or always show heads, and no coins at all: every toss has the same number of heads.
TEST(RangeProbabilityTest, ALawWithoutSpreadIsAllAtOneHeads)
{
    // The count `heads` has the whole probability; every other count has none.
    struct Certain {
        std::int64_t n;
        Fraction headsProbability;
        std::int64_t heads;
    };
    // The deviation is 0 in all of these, so the formula in z has no value and the expected
    // results are written out instead of taken from the references.
    for (const Certain& c :
         {Certain{0, threeInTen, 0}, Certain{100, Fraction{0, 1}, 0}, Certain{largest, Fraction{0, 1}, 0},
          Certain{100, Fraction{1, 1}, 100}, Certain{largest, Fraction{1, 1}, largest}}) {
        const BinomialLaw law(c.n, c.headsProbability);
        // A loop has no parameter for GoogleTest to print, so each check carries the case in its
        // message.
        const std::string name = std::to_string(c.n) + " coins at " + std::to_string(c.headsProbability.numerator) +
            " in " + std::to_string(c.headsProbability.denominator);
        EXPECT_EQ(law.rangeProbability(0, c.n), 1) << name;
        EXPECT_EQ(law.rangeProbability(c.heads, c.heads), 1) << name;
        EXPECT_EQ(law.normalRangeApproximation(0, c.n), 1) << name;
        EXPECT_EQ(law.normalRangeApproximation(c.heads, c.heads), 1) << name;
        if (c.n > 0) {
            // A neighbour that is still within 0 to n, 1 for 0 heads and 99 for 100, so the zero
            // must come from the law and not from cutting the range. Without coins there is no
            // such neighbour.
            const std::int64_t other = c.heads == 0 ? 1 : c.heads - 1;
            EXPECT_EQ(law.rangeProbability(other, other), 0) << name;
            EXPECT_EQ(law.normalRangeApproximation(other, other), 0) << name;
        }
    }
}

} // namespace
} // namespace statistics
