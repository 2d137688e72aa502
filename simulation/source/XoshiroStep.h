#pragma once

#ifdef SIMULATION_X86
#include "Avx512.h"
#endif

#include <bit>
#include <cstddef>
#include <cstdint>

namespace simulation {

// The vector paths keep lanes 0-7 side by side in registers (one 512-bit or
// two 256-bit vectors per state word), so one step of all lanes writes one
// block of eight consecutive stream words.
template <std::size_t Bytes>
using Vector [[gnu::vector_size(Bytes)]] = std::uint64_t;

// One xoshiro256++ step of the lanes in a vector. Vectors go by reference and
// rotations are written out: passing them by value would trip GCC's ABI
// warning for functions built without AVX.
template <class V>
[[gnu::always_inline]] inline void step(V& s0, V& s1, V& s2, V& s3, V& result) noexcept
{
    const V sum = s0 + s3;
    result = ((sum << 23) | (sum >> 41)) + s0;
    const V t = s1 << 17;
    s2 ^= s0;
    s3 ^= s1;
    s1 ^= s2;
    s0 ^= s3;
    s2 ^= t;
    s3 = (s3 << 45) | (s3 >> 19);
}

// One xoshiro256++ step of lane i of the lanes' state words s[0 ... 3][i],
// returning its output.
template <class StateWords>
[[gnu::always_inline]] inline std::uint64_t stepLane(StateWords& s, std::size_t i) noexcept
{
    const std::uint64_t result = std::rotl(s[0][i] + s[3][i], 23) + s[0][i];
    const std::uint64_t t = s[1][i] << 17;
    s[2][i] ^= s[0][i];
    s[3][i] ^= s[1][i];
    s[1][i] ^= s[2][i];
    s[0][i] ^= s[3][i];
    s[2][i] ^= t;
    s[3][i] = std::rotl(s[3][i], 45);
    return result;
}

#ifdef SIMULATION_X86
// The same step on AVX-512, with three-way exclusive ors where the compiler
// makes two-way ones: a step's operations are what bound the lanes' speed.
[[gnu::target("avx512f"), gnu::always_inline]] inline void step(Vector<64>& s0, Vector<64>& s1, Vector<64>& s2,
                                                                Vector<64>& s3, Vector<64>& result) noexcept
{
    constexpr int threeWayXor = 0x96;
    auto& a = reinterpret_cast<__m512i&>(s0);
    auto& b = reinterpret_cast<__m512i&>(s1);
    auto& c = reinterpret_cast<__m512i&>(s2);
    auto& d = reinterpret_cast<__m512i&>(s3);
    reinterpret_cast<__m512i&>(result) = _mm512_add_epi64(_mm512_rol_epi64(_mm512_add_epi64(a, d), 23), a);
    const __m512i nextA = _mm512_ternarylogic_epi64(a, d, b, threeWayXor);
    const __m512i nextB = _mm512_ternarylogic_epi64(b, c, a, threeWayXor);
    c = _mm512_ternarylogic_epi64(c, a, _mm512_slli_epi64(b, 17), threeWayXor);
    d = _mm512_rol_epi64(_mm512_xor_si512(d, b), 45);
    a = nextA;
    b = nextB;
}
#endif

} // namespace simulation
