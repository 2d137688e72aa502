#include "simulation/LaneStream.h"

#include "PerInstructionSetTest.h"
#include "ReferenceStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace simulation {
namespace {

using testing::ReferenceStream;

class LaneStreamTest : public testing::PerInstructionSetTest { };

TEST_P(LaneStreamTest, InterleavesTheJumpedLanesWordByWord)
{
    constexpr std::uint64_t seed = 20261216;
    LaneStream stream(seed, GetParam());
    ASSERT_EQ(stream.instructionSet(), GetParam());
    ReferenceStream reference(seed);
    // Fills of several sizes must continue one another seamlessly.
    for (const std::size_t size : {8U, 1024U, 64U, 8U}) {
        std::vector<std::uint64_t> words(size);
        stream.fill(words);
        for (std::size_t i = 0; i < size; ++i)
            ASSERT_EQ(words[i], reference.nextWord()) << "word " << i << " of a fill of " << size;
    }
}

TEST_P(LaneStreamTest, ReseedingRestartsTheSequence)
{
    LaneStream stream(1, GetParam());
    std::vector<std::uint64_t> first(64), again(64);
    stream.fill(first);
    stream.reseed(1);
    stream.fill(again);
    EXPECT_EQ(first, again);
}

TEST_P(LaneStreamTest, CountsOnesOfAnyNumberOfWords)
{
    LaneStream stream(3, GetParam());
    std::vector<std::uint64_t> words(1024);
    stream.fill(words);
    for (const std::size_t count : {0U, 1U, 7U, 8U, 9U, 1000U}) {
        std::uint64_t expected = 0;
        for (std::size_t i = 0; i < count; ++i)
            expected += static_cast<std::uint64_t>(std::popcount(words[i]));
        EXPECT_EQ(stream.countOnes(std::span(words).first(count)), expected) << count << " words";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, LaneStreamTest, testing::allInstructionSets, testing::instructionSetName);

struct FieldCase {
    std::uint64_t coins;
    std::size_t longCall; // blocks
};

class LaneStreamFieldTossesTest : public testing::Avx512OnlyTest<::testing::TestWithParam<FieldCase>> { };

// Each field's counter of its likeliest head count wraps at 2^16: after
// about 131,000 blocks with 2 coins, 175,000 with 4, 240,000 with 8,
// 334,000 with 16, 468,000 with 32 and 660,000 with 64. The shorter calls,
// whole groups of blocks and single ones, must each go on where the one
// before stopped.
TEST_P(LaneStreamFieldTossesTest, CountsPastTheWrapOfItsBitSlicedCounters)
{
    const auto [coins, longCall] = GetParam();
    constexpr std::uint64_t seed = 16;
    LaneStream stream(seed, InstructionSet::Avx512);
    ReferenceStream reference(seed);
    std::vector<std::uint64_t> slots(coins + 1), expected(coins + 1);
    const std::uint64_t fieldMask = coins == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << coins) - 1;
    for (const std::size_t blocks : {longCall, std::size_t{101}, std::size_t{1}}) {
        stream.tallyFieldTosses(coins, blocks, slots);
        for (std::size_t word = 0; word < blocks * LaneStream::laneCount; ++word) {
            const std::uint64_t bits = reference.nextWord();
            for (std::uint64_t toss = 0; toss < 64 / coins; ++toss)
                ++expected[static_cast<std::size_t>(std::popcount((bits >> (coins * toss)) & fieldMask))];
        }
        ASSERT_EQ(slots, expected) << coins << " coins, after " << blocks << " more blocks";
    }
}

INSTANTIATE_TEST_SUITE_P(CoinCountsDividing64, LaneStreamFieldTossesTest,
                         ::testing::Values(FieldCase{2, std::size_t{1} << 18}, FieldCase{4, std::size_t{1} << 18},
                                           FieldCase{8, std::size_t{1} << 18}, FieldCase{16, std::size_t{1} << 19},
                                           FieldCase{32, std::size_t{1} << 19}, FieldCase{64, std::size_t{1} << 20}),
                         [](const auto& test) { return std::to_string(test.param.coins) + "_coins"; });

// Tosses of 256 coins or more, listed one by one: first over a call long
// enough that the lanes' counts restart twice within it, then over short
// calls that must each go on with the toss the one before left unfinished.
class LaneStreamLongTossesTest : public testing::Avx512OnlyTest<::testing::TestWithParam<std::uint64_t>> { };

TEST_P(LaneStreamLongTossesTest, ListsEachTossOverLongAndShortCalls)
{
    constexpr std::uint64_t seed = 1000;
    const std::uint64_t coins = GetParam();
    constexpr std::uint64_t blockBits = 64 * LaneStream::laneCount;
    LaneStream stream(seed, InstructionSet::Avx512);
    ReferenceStream reference(seed);
    std::uint64_t carried = 0; // heads of the unfinished toss
    std::uint64_t needed = coins;
    std::uint64_t expectedCarried = 0;
    std::uint64_t expectedNeeded = coins;
    for (const std::size_t blocks : {std::size_t{150'000}, std::size_t{101}, std::size_t{1}, std::size_t{3}}) {
        std::vector<std::uint64_t> listed(blocks * blockBits / coins + 1);
        LaneStream::HeadCounts heads{listed.data(), true};
        listed.resize(static_cast<std::size_t>(stream.tallyTosses(coins, blocks, carried, needed, heads)));

        std::vector<std::uint64_t> expected;
        for (std::size_t word = 0; word < blocks * LaneStream::laneCount; ++word) {
            const std::uint64_t bits = reference.nextWord();
            for (std::uint64_t bit = 0; bit < 64;) {
                const std::uint64_t taken = std::min(64 - bit, expectedNeeded);
                const std::uint64_t field = bits >> bit;
                expectedCarried += static_cast<std::uint64_t>(
                    std::popcount(taken == 64 ? field : field & ((std::uint64_t{1} << taken) - 1)));
                bit += taken;
                expectedNeeded -= taken;
                if (expectedNeeded == 0) {
                    expected.push_back(expectedCarried);
                    expectedCarried = 0;
                    expectedNeeded = coins;
                }
            }
        }
        ASSERT_EQ(listed, expected) << "over " << blocks << " blocks";
        ASSERT_EQ(carried, expectedCarried) << "after " << blocks << " blocks";
        ASSERT_EQ(needed, expectedNeeded) << "after " << blocks << " blocks";
    }
}

// Two tosses ending in a block (the most, at 256 coins), one or two, and
// one every other block.
INSTANTIATE_TEST_SUITE_P(CoinCounts, LaneStreamLongTossesTest, ::testing::Values(256, 300, 1000),
                         [](const auto& test) { return std::to_string(test.param) + "_coins"; });

class LaneStreamShortTossesTest : public testing::Avx512OnlyTest<::testing::TestWithParam<std::uint64_t>> { };

// Tosses cut out of the words (3 to 255 coins) straddle words and blocks:
// each call, shorter or longer than the lanes' chunks of generated words,
// must finish the toss the one before left unfinished and leave its own.
TEST_P(LaneStreamShortTossesTest, TalliesEachCallFromWhereTheOneBeforeStopped)
{
    const std::uint64_t coins = GetParam();
    constexpr std::uint64_t seed = 3;
    LaneStream stream(seed, InstructionSet::Avx512);
    ReferenceStream reference(seed);
    std::vector<std::uint64_t> slots(coins + 1), expected(coins + 1);
    std::uint64_t carried = 0; // heads of the unfinished toss
    std::uint64_t needed = coins;
    std::uint64_t expectedCarried = 0;
    std::uint64_t expectedNeeded = coins;
    for (const std::size_t blocks : {std::size_t{1000}, std::size_t{1}, std::size_t{3}, std::size_t{256}}) {
        LaneStream::HeadCounts heads{slots.data()};
        const std::int64_t ended = stream.tallyTosses(coins, blocks, carried, needed, heads);
        std::int64_t expectedEnded = 0;
        for (std::size_t bit = 0; bit < blocks * 64 * LaneStream::laneCount; ++bit) {
            expectedCarried += static_cast<std::uint64_t>(reference.nextBit());
            if (--expectedNeeded == 0) {
                ++expected[expectedCarried];
                ++expectedEnded;
                expectedCarried = 0;
                expectedNeeded = coins;
            }
        }
        ASSERT_EQ(ended, expectedEnded) << "over " << blocks << " blocks";
        ASSERT_EQ(slots, expected) << "over " << blocks << " blocks";
        ASSERT_EQ(carried, expectedCarried) << "after " << blocks << " blocks";
        ASSERT_EQ(needed, expectedNeeded) << "after " << blocks << " blocks";
    }
}

// Two tosses a byte (3 coins), one a byte (5 and 7); 16-, 32- and 64-bit
// lanes with tosses that one window of bytes holds (9, 17, 33) and with
// tosses that need the next one too (15, 31, 63); 64-bit lanes holding a
// window of head counts (65 and 121, whose high word may be whole); 128-bit
// lanes (127); and 256-bit lanes from one window (128 to 249) and two (250
// and 255).
INSTANTIATE_TEST_SUITE_P(CoinCounts, LaneStreamShortTossesTest,
                         ::testing::Values(3, 5, 7, 9, 15, 17, 31, 33, 63, 65, 121, 127, 128, 200, 249, 250, 255),
                         [](const auto& test) { return std::to_string(test.param) + "_coins"; });

TEST(LaneStreamRegressionTest, SeedZeroKeepsItsFirstWords)
{
    // Pinned so that a change to seeding or lane order cannot pass unnoticed:
    // a fixed seed must give the same tallies in every version.
    LaneStream stream(0, InstructionSet::Scalar);
    std::vector<std::uint64_t> words(16);
    stream.fill(words);
    EXPECT_EQ(words[0], 5987356902031041503U);
    EXPECT_EQ(words[1], 2380102097514288011U);
    EXPECT_EQ(words[8], 7051070477665621255U);
}

} // namespace
} // namespace simulation
