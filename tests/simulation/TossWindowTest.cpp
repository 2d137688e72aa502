// Tosses of 65 to 121 coins are counted in 64-bit lanes that hold only 64
// of the head counts; a toss outside them leaves no bit, which
// the bits added to the counters reveal, and is then counted one by one.
// Outside tosses are too rare to meet in a test run: these parts are tested
// on their own.
#include "Avx512.h"
#include "BitSlicedCounters.h"
#include "PerInstructionSetTest.h"
#include "TossesInWords.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace simulation {
namespace {

TEST(TossesOutsideTest, AddsOnlyTheTossesOutsideTheWindow)
{
    // Five tosses of 70 coins from bit 5, straddling words, about a window
    // of 3 ... 66: 70 heads, 66, 67, 2 and 3.
    constexpr std::uint64_t coins = 70;
    constexpr std::uint64_t first = 5;
    constexpr std::array<std::uint64_t, 5> heads{70, 66, 67, 2, 3};
    std::array<std::uint64_t, 6> words{};
    for (std::size_t toss = 0; toss < heads.size(); ++toss) {
        // A toss's heads are its last bits.
        const std::uint64_t end = first + (toss + 1) * coins;
        for (std::uint64_t bit = end - heads[toss]; bit < end; ++bit)
            words[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    std::vector<std::uint64_t> slots(coins + 1);
    addTossesOutside(words.data(), first, heads.size(), coins, 3, slots.data());

    std::vector<std::uint64_t> expected(coins + 1);
    expected[70] = 1;
    expected[67] = 1;
    expected[2] = 1;
    EXPECT_EQ(slots, expected);
}

class BitsAddedTest : public testing::Avx512OnlyTest<> { };

[[SIMULATION_AVX512]] std::uint64_t bitsAfterAdding(std::uint64_t vectors, std::uint64_t word)
{
    BitSlicedCounters counters;
    for (__m512i& plane : counters.planes)
        plane = _mm512_setzero_si512();
    std::array<std::uint64_t, 64> counts{};
    const __m512i bits = _mm512_set1_epi64(static_cast<long long>(word));
    for (std::uint64_t added = 0; added < vectors; ++added)
        addCarry<64>(counters, 0, bits, counts.data());
    return bitsAdded<64>(counters, counts.data());
}

TEST_F(BitsAddedTest, CountsEveryBitAddedAlsoPastTheTopPlane)
{
    // 2^16 additions wrap the planes into the counts.
    for (const std::uint64_t vectors : {std::uint64_t{1}, std::uint64_t{65'535}, std::uint64_t{70'000}})
        EXPECT_EQ(bitsAfterAdding(vectors, 0x8000'0000'0000'0005), vectors * 3 * 8) << vectors << " vectors";
}

} // namespace
} // namespace simulation
