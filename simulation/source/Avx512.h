#pragma once

// GCC 12's AVX-512 headers trip -Wmaybe-uninitialized on their own
// placeholder operands (GCC bug 105593); the warnings say nothing of ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

// The AVX-512 family the engine's vector code is built for (Ice Lake, Zen 4
// and later; InstructionSet::Avx512 checks for all of it), and the table
// indexes of tosses that lie whole in stream words (see WholeWordCounter),
// eight at a time.
#define SIMULATION_AVX512                                                                                              \
    gnu::target("avx512f,avx512bw,avx512dq,avx512vl,avx512bitalg,avx512vpopcntdq,avx512vbmi,avx512vbmi2")

namespace simulation {

// 16 coins: the head counts c0 ... c3 of each word's four tosses as the index
// c0 + 17 c1 + 289 c2 + 4913 c3.
[[SIMULATION_AVX512, gnu::always_inline]] inline __m256i quadIndexes16(__m512i words) noexcept
{
    const __m512i heads = _mm512_popcnt_epi16(words);
    const __m512i pairs = _mm512_madd_epi16(heads, _mm512_set1_epi32(1 | (17 << 16))); // c0 + 17 c1 per 32 bits
    const __m512i quads = _mm512_add_epi64(_mm512_and_si512(pairs, _mm512_set1_epi64(0xffffffff)),
                                           _mm512_mul_epu32(_mm512_srli_epi64(pairs, 32), _mm512_set1_epi64(289)));
    return _mm512_cvtepi64_epi32(quads);
}

// 64 coins: a word of `first` and the word of `second` in the same lane as
// the index heads(first) + 65 heads(second).
[[SIMULATION_AVX512, gnu::always_inline]] inline __m256i pairIndexes64(__m512i first, __m512i second) noexcept
{
    return _mm512_cvtepi64_epi32(_mm512_add_epi64(
        _mm512_popcnt_epi64(first), _mm512_mul_epu32(_mm512_popcnt_epi64(second), _mm512_set1_epi64(65))));
}

} // namespace simulation
