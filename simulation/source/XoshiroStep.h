#pragma once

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

} // namespace simulation
