/*
 * Holds sampleMoments to the toss count, mean and standard deviation that ReferenceMoments works
 * out in 50 digits from the same slots. Each case is laid out as a SparseTally and read twice,
 * once whole and once as the stretch between its outermost given slots, and both readings must
 * agree to the last bit. Separate tests cover too few tosses for a moment, toss counts at and past
 * the 64-bit limit, and tallies that are too long.
 */
#include "statistics/SampleMoments.h"

#include "Reference.h"
#include "SparseTally.h"
#include "statistics/BinomialLaw.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace statistics {
namespace {

using testing::Decimal50;
using testing::Slot;
using testing::SparseTally;

constexpr std::int64_t largestCoinCount = BinomialLaw::maxCoinCount;
constexpr std::int64_t largestMode = largestCoinCount / 2;
constexpr std::uint64_t twoTo62 = std::uint64_t{1} << 62;
// Two slots of 2^63 and 2^63 - 1 add up to 2^64 - 1, the most tosses that 64 bits can count; two
// of 2^63 are one too many.
constexpr std::uint64_t twoTo63 = std::uint64_t{1} << 63;
constexpr std::uint64_t mostTosses = std::numeric_limits<std::uint64_t>::max();

struct MomentsCase {
    std::string name;
    std::int64_t coinCount;
    // Each heads count must lie within 0 to coinCount and appear once: SparseTally writes without
    // a bounds check and keeps the last count given for a slot, while ReferenceMoments would add
    // them all.
    std::vector<Slot> slots;

    friend void PrintTo(const MomentsCase& c, std::ostream* out) { *out << c.name; }
};

// Mean and standard deviation in 50 digits, the deviations taken from the mean in a second pass.
struct ReferenceMoments {
    Decimal50 tosses = 0;
    Decimal50 mean = 0;
    Decimal50 standardDeviation = 0;

    // Needs at least two tosses, because it divides by the tosses and then by one less. For 3
    // tosses at 0 and 5 at L the mean is 5L/8, the squares add up to 1.875 L², and the deviation
    // is √(1.875 L² / 7), about 0.518 L.
    explicit ReferenceMoments(const std::vector<Slot>& slots)
    {
        Decimal50 heads = 0;
        for (const Slot& slot : slots) {
            tosses += slot.count;
            // Converted before multiplying: a count near 2^63 times a large number of heads does
            // not fit 64 bits, but has fewer than 50 digits and so stays exact here.
            heads += Decimal50(slot.count) * slot.heads;
        }
        mean = heads / tosses;
        Decimal50 squares = 0;
        for (const Slot& slot : slots)
            squares += Decimal50(slot.count) * (slot.heads - mean) * (slot.heads - mean);
        standardDeviation = sqrt(squares / (tosses - 1));
    }
};

class MomentsAgainstReferenceTest : public ::testing::TestWithParam<MomentsCase> { };

// Equality without a tolerance: a mean or deviation one unit off in its last place fails.
TEST_P(MomentsAgainstReferenceTest, AreTheCorrectlyRounded50DigitValues)
{
    const MomentsCase& c = GetParam();
    // Owns the memory that counts() and stretch() point into, so it has to outlive both readings.
    const SparseTally tally(c.coinCount, c.slots);
    const ReferenceMoments reference(c.slots);
    const SampleMoments moments = sampleMoments(tally.counts());
    // Compared in 50 digits, since a double would round a count such as 2^63 - 1.
    EXPECT_EQ(Decimal50(moments.tosses), reference.tosses);
    // Stops the test here if either is missing, as the lines below dereference both.
    ASSERT_TRUE(moments.mean && moments.standardDeviation);
    EXPECT_EQ(*moments.mean, static_cast<double>(reference.mean));
    EXPECT_EQ(*moments.standardDeviation, static_cast<double>(reference.standardDeviation));
    // Heads must be counted from the stretch's offset, not from its first element. In
    // SpreadAroundTheLargestMode it spans 70,002 slots, from 30,000 below the mode to 40,001
    // above.
    const SampleMoments stretch = sampleMoments(tally.stretch());
    EXPECT_EQ(stretch.tosses, moments.tosses);
    EXPECT_EQ(stretch.mean, moments.mean);
    EXPECT_EQ(stretch.standardDeviation, moments.standardDeviation);
}

// Clustered heads among nearly 2^63 or 2^64 tosses are where sums of squares in doubles lose every digit.
INSTANTIATE_TEST_SUITE_P(
    Tallies, MomentsAgainstReferenceTest,
    ::testing::Values(MomentsCase{"SixteenCoins", 16, {{3, 1}, {6, 40}, {8, 70}, {9, 56}, {12, 2}}},
                      MomentsCase{"AllAtOneCount", 16, {{8, 5}}},
                      MomentsCase{"TwoNeighboursNear2To63", 16, {{8, twoTo62}, {9, twoTo62 - 1}}},
                      MomentsCase{"Every64BitToss", 1, {{0, twoTo63}, {1, twoTo63 - 1}}},
                      // Dividing the sums rounded to doubles would land one unit off in these two.
                      MomentsCase{
                          "UnevenLargeCounts", 16, {{3, 582'057'716'445'789'125}, {11, 543'804'029'693'342'781}}},
                      MomentsCase{"ThreeNeighboursAtTheLargestMode",
                                  largestCoinCount,
                                  {{largestMode, 4'611'686'018'427'247'012},
                                   {largestMode + 1, 4'611'686'018'426'791'050},
                                   {largestMode + 2, 884'107'995'872}}},
                      MomentsCase{"SpreadAroundTheLargestMode",
                                  largestCoinCount,
                                  {{largestMode - 30'000, 987'654'321'987},
                                   {largestMode - 11'585, twoTo62 / 3},
                                   {largestMode, twoTo62},
                                   {largestMode + 11'586, twoTo62 / 5},
                                   {largestMode + 40'001, 17}}},
                      MomentsCase{"OneTossAtTheFarEnd", largestCoinCount, {{0, twoTo63 - 2}, {largestCoinCount, 1}}},
                      MomentsCase{"BothEnds", largestCoinCount, {{0, 3}, {largestCoinCount, 5}}}),
    [](const auto& test) { return test.param.name; });

TEST(SampleMomentsTest, WithoutTossesThereAreNoMoments)
{
    // Seventeen slots, all zero; the last check of this test passes no slots at all.
    const SampleMoments moments = sampleMoments(SparseTally(16, {}).counts());
    EXPECT_EQ(moments.tosses, 0);
    EXPECT_FALSE(moments.mean);
    EXPECT_FALSE(moments.standardDeviation);
    EXPECT_FALSE(sampleMoments({}).mean);
}

TEST(SampleMomentsTest, OneTossHasAMeanButNoStandardDeviation)
{
    // The sample deviation divides by tosses - 1, here 0, so it is absent and not 0, which is what
    // several tosses at one count give.
    const SampleMoments moments = sampleMoments(SparseTally(16, {{11, 1}}).counts());
    EXPECT_EQ(moments.tosses, 1);
    EXPECT_EQ(moments.mean, 11.0);
    EXPECT_FALSE(moments.standardDeviation);
}

TEST(SampleMomentsTest, CountsEveryTossUpTo64Bits)
{
    const SparseTally most(3, {{0, twoTo63}, {3, twoTo63 - 1}});
    EXPECT_EQ(tossCount(most.counts()), mostTosses);
    EXPECT_EQ(sampleMoments(most.counts()).tosses, mostTosses);

    // In 64 bits this sum wraps to 0, which would pass for a tally without tosses; it has to throw
    // instead.
    const SparseTally tooMany(3, {{1, twoTo63}, {2, twoTo63}});
    EXPECT_THROW((void)tossCount(tooMany.counts()), std::overflow_error);
    EXPECT_THROW((void)sampleMoments(tooMany.counts()), std::overflow_error);
}

TEST(SampleMomentsTest, RefusesMoreSlotsThanCoinCounts)
{
    // One slot more than the largest law has counts. All of them are zero, so the length alone
    // must cause the refusal.
    const SparseTally tooLong(largestCoinCount + 1, {});
    EXPECT_THROW((void)sampleMoments(tooLong.counts()), std::out_of_range);
}

} // namespace
} // namespace statistics
