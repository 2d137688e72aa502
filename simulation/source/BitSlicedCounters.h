#pragma once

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

// counts[b] += weight × the Field-bit fields of `bits` (Field dividing 64,
// or 128 or 256) that have bit b set, for b = 0 ... Field - 1.
template <int Field>
[[SIMULATION_AVX512, gnu::always_inline]] inline void addFieldBits(__m512i bits, std::uint64_t weight,
                                                                   std::uint64_t* counts) noexcept
{
    static_assert(Field >= 2 && (64 % Field == 0 || Field == 128 || Field == 256));
    for (int b = 0; b < Field; ++b) {
        __m512i bitOfEveryField;
        if constexpr (Field > 64) {
            // Bit b of a wider field is bit b % 64 of its word b / 64.
            constexpr int fieldWords = Field / 64;
            __mmask8 words = 0;
            for (int word = b / 64; word < 8; word += fieldWords)
                words = static_cast<__mmask8>(words | (1U << word));
            bitOfEveryField = _mm512_maskz_set1_epi64(words, static_cast<long long>(std::uint64_t{1} << (b % 64)));
        } else {
            std::uint64_t bitOfFields = 0;
            for (int field = 0; field < 64 / Field; ++field)
                bitOfFields |= std::uint64_t{1} << (field * Field + b);
            bitOfEveryField = _mm512_set1_epi64(static_cast<long long>(bitOfFields));
        }
        const __m512i set = _mm512_and_si512(bits, bitOfEveryField);
        counts[b] += weight * static_cast<std::uint64_t>(_mm512_reduce_add_epi64(_mm512_popcnt_epi64(set)));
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

// The bits added to the counters so far, wrapped ones in counts included.
template <int Field>
[[SIMULATION_AVX512, gnu::always_inline]] inline std::uint64_t bitsAdded(const BitSlicedCounters& counters,
                                                                         const std::uint64_t* counts) noexcept
{
    __m512i weighted = _mm512_setzero_si512();
    for (int j = 0; j < BitSlicedCounters::planeCount; ++j)
        weighted = _mm512_add_epi64(weighted, _mm512_slli_epi64(_mm512_popcnt_epi64(counters.planes[j]), j));
    std::uint64_t added = static_cast<std::uint64_t>(_mm512_reduce_add_epi64(weighted));
    for (int b = 0; b < Field; ++b)
        added += counts[b];
    return added;
}

} // namespace simulation
