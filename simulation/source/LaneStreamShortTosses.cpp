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

// The operations on Field-bit lanes.
template <int Field>
struct LaneOps {
    static constexpr std::size_t lanes = 512 / Field;

    [[SIMULATION_AVX512, gnu::always_inline]] static __m512i broadcast(std::uint64_t value) noexcept
    {
        if constexpr (Field == 16)
            return _mm512_set1_epi16(static_cast<short>(value));
        else if constexpr (Field == 32)
            return _mm512_set1_epi32(static_cast<int>(value));
        else
            return _mm512_set1_epi64(static_cast<long long>(value));
    }

    [[SIMULATION_AVX512, gnu::always_inline]] static __m512i permute(__m512i indexes, __m512i from) noexcept
    {
        if constexpr (Field == 16)
            return _mm512_permutexvar_epi16(indexes, from);
        else if constexpr (Field == 32)
            return _mm512_permutexvar_epi32(indexes, from);
        else
            return _mm512_permutexvar_epi64(indexes, from);
    }

    [[SIMULATION_AVX512, gnu::always_inline]] static __m512i shiftRight(__m512i value, __m512i bits) noexcept
    {
        if constexpr (Field == 16)
            return _mm512_srlv_epi16(value, bits);
        else if constexpr (Field == 32)
            return _mm512_srlv_epi32(value, bits);
        else
            return _mm512_srlv_epi64(value, bits);
    }

    [[SIMULATION_AVX512, gnu::always_inline]] static __m512i shiftLeft(__m512i value, __m512i bits) noexcept
    {
        if constexpr (Field == 16)
            return _mm512_sllv_epi16(value, bits);
        else if constexpr (Field == 32)
            return _mm512_sllv_epi32(value, bits);
        else
            return _mm512_sllv_epi64(value, bits);
    }

    [[SIMULATION_AVX512, gnu::always_inline]] static __m512i ones(__m512i value) noexcept
    {
        if constexpr (Field == 16)
            return _mm512_popcnt_epi16(value);
        else if constexpr (Field == 32)
            return _mm512_popcnt_epi32(value);
        else
            return _mm512_popcnt_epi64(value);
    }

    // The first `count` lanes of value, the rest zero.
    [[SIMULATION_AVX512, gnu::always_inline]] static __m512i first(std::size_t count, __m512i value) noexcept
    {
        const std::uint64_t kept = (std::uint64_t{1} << count) - 1;
        if constexpr (Field == 16)
            return _mm512_maskz_mov_epi16(static_cast<__mmask32>(kept), value);
        else if constexpr (Field == 32)
            return _mm512_maskz_mov_epi32(static_cast<__mmask16>(kept), value);
        else
            return _mm512_maskz_mov_epi64(static_cast<__mmask8>(kept), value);
    }
};

// Cuts tosses out of words: lane e of a cut at bit p holds the toss at bits
// [p + e·coins, p + (e + 1)·coins). A cut loads the 64 bytes from p's byte
// on, which hold all its tosses (at most 504 bits from at most bit 7), and
// moves each toss's two Field-bit elements into its lane; which elements,
// and by how much to shift them, depends on p's bit within its byte alone.
// Whole cuts span whole bytes (8, 16 or 32 tosses), so successive cuts
// share that bit and one Cut.
template <int Field>
struct Cut {
    using Ops = LaneOps<Field>;

    __m512i low;   // the element holding a toss's first bit
    __m512i high;  // the element after it
    __m512i right; // the first bit's place in its element
    __m512i left;  // Field less that
    __m512i coinBits;

    // The first `count` tosses from bit `position` of `words`, each as the
    // bit of its head count in its lane; lanes past them are zero.
    [[SIMULATION_AVX512, gnu::always_inline]] __m512i headBits(const std::uint64_t* words, std::uint64_t position,
                                                               std::size_t count = Ops::lanes) const noexcept
    {
        const __m512i bytes = _mm512_loadu_si512(reinterpret_cast<const unsigned char*>(words) + position / 8);
        const __m512i toss = _mm512_and_si512(_mm512_or_si512(Ops::shiftRight(Ops::permute(low, bytes), right),
                                                              Ops::shiftLeft(Ops::permute(high, bytes), left)),
                                              coinBits);
        return Ops::first(count, Ops::shiftLeft(Ops::broadcast(1), Ops::ones(toss)));
    }
};

// The cuts for tosses of a number of coins, for each bit within a byte.
template <int Field>
class TossCutter {
    using Ops = LaneOps<Field>;

public:
    [[SIMULATION_AVX512]] explicit TossCutter(std::uint64_t coins) noexcept
    {
        using Element = std::conditional_t<Field == 16, std::uint16_t,
                                           std::conditional_t<Field == 32, std::uint32_t, std::uint64_t>>;
        const __m512i coinBits = Ops::broadcast((std::uint64_t{1} << coins) - 1);
        for (std::size_t bit = 0; bit < 8; ++bit) {
            alignas(64) std::array<Element, Ops::lanes> low{}, high{}, right{}, left{};
            for (std::size_t lane = 0; lane < Ops::lanes; ++lane) {
                const std::size_t start = bit + lane * coins;
                low[lane] = static_cast<Element>(start / Field);
                high[lane] = static_cast<Element>(start / Field + 1); // beyond the last only when unused
                right[lane] = static_cast<Element>(start % Field);
                left[lane] = static_cast<Element>(Field - start % Field); // Field: shifted out whole
            }
            m_atBit[bit] = {load(low), load(high), load(right), load(left), coinBits};
        }
    }

    [[nodiscard]] const Cut<Field>& at(std::uint64_t position) const noexcept { return m_atBit[position % 8]; }

private:
    template <class Array>
    [[SIMULATION_AVX512]] static __m512i load(const Array& elements) noexcept
    {
        return _mm512_load_si512(elements.data());
    }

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
        const __m512i bits = cut.headBits(words, position);
        position += cutBits;
        return bits;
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
    constexpr std::size_t lanes = LaneOps<Field>::lanes;
    Cuts<Field> next{cutter.at(position), words, position, lanes * coins};
    std::uint64_t cuts = tosses / lanes;
    for (; cuts >= (1U << groupDepth); cuts -= 1U << groupDepth)
        addCarry<Field>(counters, groupDepth, addVectors<groupDepth>(counters, next), counts);
    for (; cuts > 0; --cuts)
        addCarry<Field>(counters, 0, next(), counts);
    if (tosses % lanes != 0)
        addCarry<Field>(counters, 0, next.cut.headBits(words, next.position, tosses % lanes), counts);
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
