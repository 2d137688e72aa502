/*
 * Checks coins with a given chance of heads against reference generators that yield one bit at a
 * time from the same seed. The tests climb from the binary digits of a probability, through the
 * stream of words drawn with it and the jumps within that stream, to tallies of many tosses.
 * Stream tests run for each instruction set the processor has, and tally tests with different
 * numbers of workers, because neither may change a single coin. An expected result is good only if
 * reference and tested code consume the same number of bits in the same order.
 */
#include "simulation/BiasedStream.h"
#include "simulation/BinaryDigits.h"
#include "simulation/BitStream.h"
#include "simulation/CoinTossTally.h"

#include "PerInstructionSetTest.h"
#include "ReferenceBiasedStream.h"
#include "ReferenceStream.h"
#include "TallyOfRuns.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace simulation {
namespace {

using testing::ignoreProgress;
using testing::ReferenceBiasedStream;
using testing::referenceTally;
using testing::Slots;
using testing::slotsOf;

std::string nameOf(HeadsProbability p)
{
    return std::to_string(p.numerator) + "/" + std::to_string(p.denominator);
}

// Digit 0 is the first after the binary point and stands for one half.
TEST(BinaryDigitsTest, AreTheExpansionOfTheFraction)
{
    // 3/10 = 0.0 1001 1001 ..., 1/3 = 0.01 01 01 ...: read far past the table too.
    const BinaryDigits threeTenths({3, 10});
    const BinaryDigits third({1, 3});
    EXPECT_EQ(threeTenths.count(), BinaryDigits::endless);
    EXPECT_FALSE(threeTenths.digit(0));
    for (const std::uint64_t index : {1, 2, 3, 4, 5, 254, 255, 256, 257, 258, 259, 1000, 1001}) {
        // The period 1001 of 3/10 starts at digit 1, so a digit is 1 where index - 1 leaves 0 or 3
        // when divided by 4: digits 1, 4 and 5 are 1, digits 2 and 3 are 0.
        EXPECT_EQ(threeTenths.digit(index), (index - 1) % 4 == 0 || (index - 1) % 4 == 3) << index;
        EXPECT_EQ(third.digit(index), index % 2 == 1) << index;
    }
    // Expansions that end count their digits up to the last 1.
    EXPECT_EQ(BinaryDigits({3, 8}).count(), 3U);
    EXPECT_EQ(BinaryDigits({1, 2}).count(), 1U);
    EXPECT_EQ(BinaryDigits({0, 1}).count(), 0U);
    EXPECT_EQ(BinaryDigits({1, std::uint64_t{1} << 40}).count(), 40U);
    EXPECT_EQ(BinaryDigits({1, std::uint64_t{1} << 63}).count(), 63U);
    // Digits count from 0, so the only 1 of 1/2^63, its 63rd digit, has index 62.
    EXPECT_TRUE(BinaryDigits({1, std::uint64_t{1} << 63}).digit(62));
}

// Probabilities whose digits end early, late or never, near 0 and near 1.
const HeadsProbability unfairCoins[] = {
    {3, 10}, {1, 6}, {3, 8}, {1, 1'000'000}, {999'999, 1'000'000}, {1, std::uint64_t{1} << 40}};

class BiasedStreamTest : public ::testing::TestWithParam<std::tuple<InstructionSet, HeadsProbability>> {
protected:
    // Skips the test on a processor without the instruction set, where running its code would
    // fail.
    void SetUp() override { testing::skipUnlessTheProcessorHas(std::get<0>(GetParam())); }
};

// Read in uneven takes across buffers and segments, and after skips within
// a buffer, to the next segment and far beyond, the words are the
// reference's.
TEST_P(BiasedStreamTest, IsTheReferencesCoinForCoin)
{
    const auto [set, p] = GetParam();
    constexpr std::uint64_t seed = 0xb1a5;
    BitStream stream(seed, set);
    // The constructor takes no probability; reseeding with p is what turns this into the unfair
    // stream, restarted from the same seed as the reference.
    stream.reseed(seed, p);
    ReferenceBiasedStream reference(seed, p);
    std::uint64_t word = 0;
    // A take may return fewer words than asked for, so the loop goes by what it got. A request is
    // at most 777 words, an odd number, so takes begin and end at shifting places in a buffer.
    const auto readAndCompare = [&](std::size_t words) {
        while (words > 0) {
            const auto taken = stream.takeWords(std::min<std::size_t>(words, 777));
            for (const std::uint64_t got : taken) {
                std::uint64_t expected = 0;
                // The first coin drawn is the lowest bit of a word and the 64th the highest.
                for (int bit = 0; bit < 64; ++bit)
                    expected |= std::uint64_t(reference.nextBit()) << bit;
                ASSERT_EQ(got, expected) << "word " << word;
                ++word;
            }
            words -= taken.size();
        }
    };
    // The reference is stepped coin by coin over the skipped stretch to stay level with the
    // stream. The skip has to be a multiple of 64 bits, or the word number in the failure message
    // would drift.
    const auto skip = [&](std::uint64_t bits) {
        stream.skip(bits);
        for (std::uint64_t bit = 0; bit < bits; ++bit)
            (void)reference.nextBit();
        word += bits / 64;
    };
    readAndCompare(5000);
    skip(64 * 100);
    readAndCompare(10);
    // 396,800 bits, which is 6,200 whole words.
    skip(64 * 3 * 2048 + 512 * 7);
    readAndCompare(3000);
    // The two counts split one word after 37 bits. Whichever call is evaluated first, together
    // they cover the same 64 coins, so the sum can be compared with the reference's.
    ASSERT_EQ(stream.countOnes(37) + stream.countOnes(27), [&] {
        std::uint64_t ones = 0;
        for (int bit = 0; bit < 64; ++bit)
            ones += std::uint64_t(reference.nextBit());
        return ones;
    }());
}

// Jumps that end inside a segment, at its end (block 256), on the next one's
// first and many segments on land where drawing the blocks would.
TEST_P(BiasedStreamTest, JumpsLandWhereDrawsWould)
{
    const auto [set, p] = GetParam();
    constexpr std::uint64_t block = LaneStream::laneCount;
    BiasedStream jumping(7, p, set);
    BiasedStream drawing(7, p, set);
    // Room for four segments, enough for the longest draw below, three segments and five blocks.
    std::vector<std::uint64_t> words(block * BiasedStream::segmentBlocks * 4);
    // Returns a copy, because the next draw overwrites the shared buffer and two results are
    // compared with each other.
    const auto draw = [&](BiasedStream& stream, std::uint64_t blocks) {
        stream.fill(std::span(words).first(blocks * block));
        return std::vector<std::uint64_t>(words.begin(), words.begin() + std::ptrdiff_t(blocks * block));
    };
    std::uint64_t at = 0;
    // Three blocks are drawn after each jump, so with 256 blocks in a segment the jumps land on
    // blocks 0, 103, 256, 260, 519 and 1295. Changing a step moves every later landing.
    for (const std::uint64_t blocks : {std::uint64_t{0}, std::uint64_t{100}, std::uint64_t{150}, std::uint64_t{1},
                                       BiasedStream::segmentBlocks, 3 * BiasedStream::segmentBlocks + 5}) {
        jumping.jump(blocks);
        (void)draw(drawing, blocks);
        at += blocks;
        const auto jumped = draw(jumping, 3);
        ASSERT_EQ(jumped, draw(drawing, 3)) << "after a jump of " << blocks << " blocks to block " << at;
        at += 3;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPathAndProbability, BiasedStreamTest,
                         ::testing::Combine(::testing::Values(InstructionSet::Scalar, InstructionSet::Avx2,
                                                              InstructionSet::Avx512),
                                            ::testing::ValuesIn(unfairCoins)),
                         [](const auto& test) {
                             // Test names may hold only letters, digits and underscores, hence
                             // "_over_" in place of a slash.
                             const HeadsProbability p = std::get<1>(test.param);
                             return std::string(name(std::get<0>(test.param))) + "_" + std::to_string(p.numerator) +
                                 "_over_" + std::to_string(p.denominator);
                         });

class UnfairTallyTest : public ::testing::TestWithParam<std::int32_t> { };

// Single tosses, short runs and runs shared by workers in pieces count the
// reference's coins; a seed gives one tally whatever the sharing.
TEST_P(UnfairTallyTest, CountsTheReferencesTossesOnAnyNumberOfWorkers)
{
    const std::int32_t coins = GetParam();
    constexpr std::uint64_t seed = 0x7a11;
    // About two million coins whatever their number per toss: 2,097,152 tosses of one coin, 20 of
    // 100,003.
    const std::int32_t tosses = std::max(3, (1 << 21) / coins);
    for (const HeadsProbability p : {HeadsProbability{3, 10}, HeadsProbability{1, 6}}) {
        ReferenceBiasedStream reference(seed, p);
        // The reference counts the single toss, the run and the closing toss in one go. There is a
        // slot for each number of heads from 0 to coins, hence one more than coins.
        Slots expected = referenceTally(reference, coins, 1 + tosses + 1, Slots(std::size_t(coins) + 1));
        const auto runBits = std::uint64_t(tosses) * std::uint64_t(coins);
        for (const std::int32_t workers : {1, 2, 3}) {
            CoinTossTally tally;
            tally.setSharing({workers, runBits / 5 - 3});
            tally.start(coins, seed, p);
            // Toss, run, toss: the run has to go on from the coin where the first toss stopped,
            // and the last toss from where the run ended, however the workers shared it.
            tally.TossCoins();
            ASSERT_EQ(tally.tossRepeatedly(tosses, ignoreProgress), tosses);
            tally.TossCoins();
            EXPECT_EQ(slotsOf(tally), expected) << coins << " coins at " << nameOf(p) << ", " << workers << " workers";
            EXPECT_EQ(tally.headsProbability(), p);
        }
    }
}

// The sizes lie below, at and above the 64 bits of a word, some dividing it evenly and some not.
INSTANTIATE_TEST_SUITE_P(WholeAndSplitTosses, UnfairTallyTest, ::testing::Values(1, 3, 16, 64, 100, 1000, 100'003),
                         [](const auto& test) { return std::to_string(test.param) + "_coins"; });

// A coin that cannot fail to show heads, or cannot show them, draws nothing:
// the longest run counts at once, on the calling thread, in one slot.
TEST(UnfairTallyTest, CertainCoinsCountWithoutDrawing)
{
    // The slot is the number of heads in each toss of 1,000 coins: 0 if heads never show, 1,000 if
    // they always do.
    for (const auto& [p, slot] : {std::pair{HeadsProbability{0, 1}, 0}, std::pair{HeadsProbability{1, 1}, 1000}}) {
        CoinTossTally tally;
        tally.start(1000, 1, p);
        ASSERT_EQ(tally.tossRepeatedly(INT_MAX, ignoreProgress), INT_MAX);
        tally.TossCoins();
        Slots expected(1001);
        // The conversion comes before the addition, as INT_MAX + 1 would overflow an int. The
        // extra one is the single toss after the run.
        expected[std::size_t(slot)] = std::uint64_t(INT_MAX) + 1;
        EXPECT_EQ(slotsOf(tally), expected) << nameOf(p);
    }
}

// p = 1/2 is the fair stream itself, bit for bit.
TEST(UnfairTallyTest, AHalfKeepsTheFairStream)
{
    constexpr std::uint64_t seed = 0x5eed;
    CoinTossTally tally;
    // 17 does not divide 64, so tosses run across the borders of words; three of them use 51 bits
    // and the fourth needs bits of the next word.
    tally.start(17, seed, {1, 2});
    ASSERT_EQ(tally.tossRepeatedly(100'000, ignoreProgress), 100'000);
    testing::ReferenceStream reference(seed);
    EXPECT_EQ(slotsOf(tally), referenceTally(reference, 17, 100'000, Slots(18)));
}

} // namespace
} // namespace simulation
