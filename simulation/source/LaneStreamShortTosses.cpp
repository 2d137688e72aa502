// Tosses of 3 to 63 coins (other than powers of two) on AVX-512: each block
// holds several, straddling its words, so they are not counted one by one.
// Vectors of tosses are cut out of the generated words, one toss in each
// Field-bit lane (Field the power of two above the coin count), and their
// head counts' bits are counted in bit-sliced counters, as whole-word
// tosses are.
#include "simulation/LaneStream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#include "Avx512.h"
#include "BitSlicedCounters.h"

namespace simulation {
namespace {

constexpr std::size_t laneCount = LaneStream::laneCount;

// Blocks generated at a time: 16 KB of words, kept in the first-level cache.
constexpr std::size_t chunkBlocks = 256;

// A vector of Field-bit lanes.
template <int Field>
using Element =
    std::conditional_t<Field == 16, std::uint16_t, std::conditional_t<Field == 32, std::uint32_t, std::uint64_t>>;
template <int Field>
using LaneVector [[gnu::vector_size(64)]] = Element<Field>;
template <int Field>
constexpr std::size_t laneCountOf = 512 / Field;

// Each lane's count of ones.
template <int Field>
[[SIMULATION_AVX512, gnu::always_inline]] inline LaneVector<Field> onesIn(LaneVector<Field> lanes) noexcept
{
    const auto& vector = reinterpret_cast<const __m512i&>(lanes);
    __m512i ones;
    if constexpr (Field == 16)
        ones = _mm512_popcnt_epi16(vector);
    else if constexpr (Field == 32)
        ones = _mm512_popcnt_epi32(vector);
    else
        ones = _mm512_popcnt_epi64(vector);
    LaneVector<Field> counts;
    std::memcpy(&counts, &ones, sizeof counts);
    return counts;
}

// Lane i: lane indexes[i] of `from`. For 16-bit lanes GCC 12 makes of
// __builtin_shuffle a two-source permutation, which costs more.
template <int Field>
[[SIMULATION_AVX512, gnu::always_inline]] inline LaneVector<Field> permuted(LaneVector<Field> from,
                                                                            LaneVector<Field> indexes) noexcept
{
    if constexpr (Field == 16) {
        const __m512i lanes =
            _mm512_permutexvar_epi16(reinterpret_cast<const __m512i&>(indexes), reinterpret_cast<const __m512i&>(from));
        LaneVector<Field> result;
        std::memcpy(&result, &lanes, sizeof result);
        return result;
    } else {
        return __builtin_shuffle(from, indexes);
    }
}

// Cuts tosses out of words: lane e of a cut at bit p holds the toss at bits
// [p + e·coins, p + (e + 1)·coins). A cut loads the 64 bytes from p's byte
// on, which hold all its tosses (at most 504 bits from at most bit 7), and
// moves each toss's two Field-bit elements into its lane; which elements,
// and by how much to shift them, depends on p's bit within its byte alone.
// Whole cuts span whole bytes (8, 16 or 32 tosses), so successive cuts
// share that bit and one Cut.
template <int Field>
struct Cut {
    using Lanes = LaneVector<Field>;

    Lanes low;   // the element holding a toss's first bit
    Lanes high;  // the element after it
    Lanes right; // the first bit's place in its element
    Lanes left;  // Field - 1 less that: the next element's shift, less one
    Lanes coinBits;

    // The tosses from bit `position` of `words`, each as the bit of its head
    // count in its lane.
    [[SIMULATION_AVX512, gnu::always_inline]] Lanes headBits(const std::uint64_t* words,
                                                             std::uint64_t position) const noexcept
    {
        Lanes bytes;
        std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(words) + position / 8, sizeof bytes);
        const Lanes toss =
            ((permuted<Field>(bytes, low) >> right) | (permuted<Field>(bytes, high) << 1 << left)) & coinBits;
        return (Lanes{} + 1) << onesIn<Field>(toss);
    }
};

// The cuts for tosses of a number of coins, for each bit within a byte.
template <int Field>
class TossCutter {
public:
    [[SIMULATION_AVX512]] explicit TossCutter(std::uint64_t coins) noexcept
    {
        for (std::size_t bit = 0; bit < 8; ++bit) {
            Cut<Field>& cut = m_atBit[bit];
            for (std::size_t lane = 0; lane < laneCountOf<Field>; ++lane) {
                const std::size_t start = bit + lane * coins;
                cut.low[lane] = static_cast<Element<Field>>(start / Field);
                cut.high[lane] = static_cast<Element<Field>>(start / Field + 1); // beyond the last only when unused
                cut.right[lane] = static_cast<Element<Field>>(start % Field);
                cut.left[lane] = static_cast<Element<Field>>(Field - 1 - start % Field);
                cut.coinBits[lane] = static_cast<Element<Field>>((std::uint64_t{1} << coins) - 1);
            }
        }
    }

    [[nodiscard]] const Cut<Field>& at(std::uint64_t position) const noexcept { return m_atBit[position % 8]; }

private:
    std::array<Cut<Field>, 8> m_atBit;
};

// Ones in bits [from, to) of the words.
std::uint64_t onesBetween(const std::uint64_t* words, std::uint64_t from, std::uint64_t to) noexcept
{
    std::uint64_t ones = 0;
    while (from < to) {
        const std::uint64_t bit = from % 64;
        const std::uint64_t taken = std::min(64 - bit, to - from);
        const std::uint64_t field = words[from / 64] >> bit;
        ones +=
            static_cast<std::uint64_t>(std::popcount(taken == 64 ? field : field & ((std::uint64_t{1} << taken) - 1)));
        from += taken;
    }
    return ones;
}

// The words' successive cuts of whole lanes, from a bit on.
template <int Field>
struct Cuts {
    Cut<Field> cut;
    const std::uint64_t* words;
    std::uint64_t position;
    std::uint64_t cutBits;

    [[SIMULATION_AVX512, gnu::always_inline]] __m512i operator()() noexcept
    {
        const LaneVector<Field> bits = cut.headBits(words, position);
        position += cutBits;
        return reinterpret_cast<const __m512i&>(bits);
    }
};

// Adds the cuts of `tosses` tosses from bit `position` of the words to the
// counters, 64 cuts at a time where it can.
template <int Field>
[[SIMULATION_AVX512]] void countCuts(const TossCutter<Field>& cutter, const std::uint64_t* words, std::uint64_t coins,
                                     std::uint64_t position, std::uint64_t tosses, BitSlicedCounters& counters,
                                     std::uint64_t* counts) noexcept
{
    constexpr int groupDepth = 6;
    constexpr std::size_t lanes = laneCountOf<Field>;
    Cuts<Field> next{cutter.at(position), words, position, lanes * coins};
    std::uint64_t cuts = tosses / lanes;
    for (; cuts >= (1U << groupDepth); cuts -= 1U << groupDepth)
        addCarry<Field>(counters, groupDepth, addVectors<groupDepth>(counters, next), counts);
    for (; cuts > 0; --cuts)
        addCarry<Field>(counters, 0, next(), counts);
    if (tosses % lanes != 0) {
        LaneVector<Field> lastBits = next.cut.headBits(words, next.position);
        for (std::size_t lane = tosses % lanes; lane < lanes; ++lane)
            lastBits[lane] = 0;
        addCarry<Field>(counters, 0, reinterpret_cast<const __m512i&>(lastBits), counts);
    }
}

template <int Field>
[[SIMULATION_AVX512]] std::int64_t tallyShortTossesAvx512(LaneStream& lanes, std::uint64_t coins, std::size_t blocks,
                                                          std::uint64_t& carried, std::uint64_t& needed,
                                                          std::uint64_t* slots) noexcept
{
    assert(coins < Field && needed >= 1 && needed <= coins);
    // One block more than is filled, so that a cut near the end reads
    // within the array.
    alignas(64) std::array<std::uint64_t, (chunkBlocks + 1) * laneCount> words{};
    const TossCutter<Field> cutter(coins);
    BitSlicedCounters counters;
    for (__m512i& plane : counters.planes)
        plane = _mm512_setzero_si512();
    std::array<std::uint64_t, Field> counts{};
    std::int64_t ended = 0;
    for (std::size_t done = 0; done < blocks;) {
        const std::size_t chunk = std::min(chunkBlocks, blocks - done);
        lanes.fill(std::span(words).first(chunk * laneCount));
        done += chunk;
        const std::uint64_t bits = 64 * laneCount * chunk;
        // The toss under way ends in the chunk: a toss is shorter than a block.
        ++slots[carried + onesBetween(words.data(), 0, needed)];
        const std::uint64_t whole = (bits - needed) / coins;
        countCuts(cutter, words.data(), coins, needed, whole, counters, counts.data());
        ended += static_cast<std::int64_t>(whole + 1);
        const std::uint64_t unfinished = needed + whole * coins;
        carried = onesBetween(words.data(), unfinished, bits);
        needed = coins - (bits - unfinished);
    }
    addCounters<Field>(counters, counts.data());
    for (std::uint64_t heads = 0; heads <= coins; ++heads)
        slots[heads] += counts[heads];
    return ended;
}

} // namespace

std::int64_t LaneStream::tallyShortTosses(std::uint64_t coins, std::size_t blocks, std::uint64_t& carried,
                                          std::uint64_t& needed, std::uint64_t* slots) noexcept
{
    if (coins < 16)
        return tallyShortTossesAvx512<16>(*this, coins, blocks, carried, needed, slots);
    if (coins < 32)
        return tallyShortTossesAvx512<32>(*this, coins, blocks, carried, needed, slots);
    return tallyShortTossesAvx512<64>(*this, coins, blocks, carried, needed, slots);
}

} // namespace simulation
