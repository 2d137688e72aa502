#pragma once

#include <bit>
#include <cstdint>

#include "Avx512.h"

namespace simulation {

// 512 counters, one per bit of a 512-bit vector, held bit-sliced: plane j
// holds bit j of every counter. Adding a vector to them all takes a few
// bitwise operations (carry-save adders, as Harley and Seal count ones)
// instead of 512 increments. A counter wraps at 2^planeCount, and what
// wraps goes on in 64-bit counts (addCarry).
struct BitSlicedCounters {
    static constexpr int planeCount = 16;

    __m512i planes[planeCount];
};

// plane + a + b = plane' + 2 carry, bit by bit; returns the carry.
[[SIMULATION_AVX512, gnu::always_inline]] inline __m512i carrySave(__m512i& plane, __m512i a, __m512i b) noexcept
{
    const __m512i carry = _mm512_ternarylogic_epi32(plane, a, b, 0xe8); // majority
    plane = _mm512_ternarylogic_epi32(plane, a, b, 0x96);               // odd parity
    return carry;
}

// Adds 2^Depth vectors, each made by next(), to planes [0, Depth) of the
// counters; returns the carry into plane Depth.
template <int Depth, class Next>
[[SIMULATION_AVX512, gnu::always_inline]] inline __m512i addVectors(BitSlicedCounters& counters, Next& next) noexcept
{
    if constexpr (Depth == 0) {
        return next();
    } else {
        const __m512i first = addVectors<Depth - 1>(counters, next);
        const __m512i second = addVectors<Depth - 1>(counters, next);
        return carrySave(counters.planes[Depth - 1], first, second);
    }
}

// counts[b] += weight × the Field-bit fields of `bits` (16 or 64 bits wide)
// that have bit b set, for b = 0 ... Field - 1.
template <int Field>
[[SIMULATION_AVX512, gnu::always_inline]] inline void addFieldBits(__m512i bits, std::uint64_t weight,
                                                                   std::uint64_t* counts) noexcept
{
    static_assert(Field == 16 || Field == 64);
    for (int b = 0; b < Field; ++b) {
        unsigned set = 0; // the fields with bit b, one bit each
        if constexpr (Field == 16)
            set = _mm512_test_epi16_mask(bits, _mm512_set1_epi16(static_cast<short>(1U << b)));
        else
            set = _mm512_test_epi64_mask(bits, _mm512_set1_epi64(static_cast<long long>(std::uint64_t{1} << b)));
        counts[b] += weight * static_cast<std::uint64_t>(std::popcount(set));
    }
}

// Adds `bits`, each worth 2^from, to the counters; what wraps past the top
// plane, seldom anything, goes to counts as addFieldBits adds it.
template <int Field>
[[SIMULATION_AVX512, gnu::always_inline]] inline void addCarry(BitSlicedCounters& counters, int from, __m512i bits,
                                                               std::uint64_t* counts) noexcept
{
    for (int j = from; j < BitSlicedCounters::planeCount; ++j) {
        const __m512i carry = _mm512_and_si512(counters.planes[j], bits);
        counters.planes[j] = _mm512_xor_si512(counters.planes[j], bits);
        bits = carry;
    }
    if (_mm512_test_epi16_mask(bits, bits) != 0) [[unlikely]]
        addFieldBits<Field>(bits, std::uint64_t{1} << BitSlicedCounters::planeCount, counts);
}

// Adds the counters to counts as addFieldBits does.
template <int Field>
[[SIMULATION_AVX512, gnu::always_inline]] inline void addCounters(const BitSlicedCounters& counters,
                                                                  std::uint64_t* counts) noexcept
{
    for (int j = 0; j < BitSlicedCounters::planeCount; ++j)
        addFieldBits<Field>(counters.planes[j], std::uint64_t{1} << j, counts);
}

} // namespace simulation
