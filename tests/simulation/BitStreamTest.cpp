#include "simulation/BitStream.h"

#include "PerInstructionSetTest.h"
#include "ReferenceStream.h"

#include <gtest/gtest.h>

namespace simulation {
namespace {

using testing::ReferenceStream;

std::uint64_t referenceOnes(ReferenceStream& reference, std::uint64_t bits)
{
    std::uint64_t ones = 0;
    for (std::uint64_t i = 0; i < bits; ++i)
        ones += static_cast<std::uint64_t>(reference.nextBit());
    return ones;
}

class BitStreamTest : public testing::PerInstructionSetTest { };

TEST_P(BitStreamTest, ReadsEveryWordFromItsLowestBitUp)
{
    constexpr std::uint64_t seed = 99;
    BitStream stream(seed, GetParam());
    ReferenceStream reference(seed);
    // Lengths that start and end inside words, span words and cross the
    // buffer's end several times.
    for (const std::uint64_t bits : {1U, 3U, 60U, 1U, 64U, 127U, 200'000U, 5U, 65'536U, 64U, 0U, 63U})
        ASSERT_EQ(stream.countOnes(bits), referenceOnes(reference, bits)) << bits << " bits";
}

TEST_P(BitStreamTest, HandsOutWholeWordsAtAWordBoundary)
{
    constexpr std::uint64_t seed = 5;
    BitStream stream(seed, GetParam());
    ReferenceStream reference(seed);
    (void)stream.countOnes(64 * 1000);
    (void)referenceOnes(reference, 64 * 1000);
    ASSERT_TRUE(stream.atWordBoundary());
    // The buffer holds 24 more words: a request for 100 gets those first.
    const auto words = stream.takeWords(100);
    ASSERT_EQ(words.size(), BitStream::bufferWords - 1000);
    for (const std::uint64_t word : words)
        EXPECT_EQ(word, reference.nextWord());
    EXPECT_EQ(stream.takeWords(3).front(), reference.nextWord());
}

TEST_P(BitStreamTest, SkippingLandsWhereReadingWould)
{
    constexpr std::uint64_t seed = 17;
    BitStream skipping(seed, GetParam()), reading(seed, GetParam());
    // Within the buffer, to its end, past it by less than a block of lanes,
    // and by many blocks, from word boundaries and from within words.
    for (const std::uint64_t bits : {0U, 1U, 63U, 64U, 65'000U, 536U, 511U, 512U, 1U, 3'000'001U, 65'536U, 70U}) {
        skipping.skip(bits);
        (void)reading.countOnes(bits);
        ASSERT_EQ(skipping.countOnes(77), reading.countOnes(77)) << "after skipping " << bits << " bits";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, BitStreamTest, testing::allInstructionSets, testing::instructionSetName);

} // namespace
} // namespace simulation
