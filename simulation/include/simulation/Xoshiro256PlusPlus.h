#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace simulation {

// SplitMix64 step: turns any 64-bit value into a well-mixed one. It is a
// bijection, so distinct inputs always give distinct outputs.
[[nodiscard]] constexpr std::uint64_t splitMix64(std::uint64_t& state) noexcept
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// xoshiro256++ (Blackman and Vigna, public-domain algorithm): a small, fast
// 64-bit generator with period 2^256 - 1 and a jump function that splits it
// into non-overlapping streams.
class Xoshiro256PlusPlus {
public:
    using result_type = std::uint64_t;
    using State = std::array<std::uint64_t, 4>;

    // The state is expanded from the seed with SplitMix64, as the authors advise.
    constexpr explicit Xoshiro256PlusPlus(std::uint64_t seed) noexcept
    {
        for (auto& word : m_state)
            word = splitMix64(seed);
    }

    constexpr explicit Xoshiro256PlusPlus(const State& state) noexcept
        : m_state(state)
    {
    }

    static constexpr result_type min() noexcept { return 0; }
    static constexpr result_type max() noexcept { return std::numeric_limits<result_type>::max(); }

    constexpr result_type operator()() noexcept
    {
        auto& s = m_state;
        const std::uint64_t result = std::rotl(s[0] + s[3], 23) + s[0];
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = std::rotl(s[3], 45);
        return result;
    }

    // Advances the generator by 2^128 steps: the authors' published jump.
    constexpr void jump() noexcept
    {
        jump({0x180ec6d33cfd0abaULL, 0xd5a61266f0c9392cULL, 0xa9582618e03fc9aaULL, 0x39abdc4529b1661cULL});
    }

    // Advances the generator by the jump whose polynomial has these
    // coefficients (bit i % 64 of word i / 64: x^i), as Xoshiro256Jump makes.
    constexpr void jump(const std::array<std::uint64_t, 4>& polynomial) noexcept
    {
        State jumped{};
        for (const std::uint64_t word : polynomial) {
            for (int bit = 0; bit < 64; ++bit) {
                if ((word >> bit) & 1U) {
                    for (std::size_t i = 0; i < jumped.size(); ++i)
                        jumped[i] ^= m_state[i];
                }
                (*this)();
            }
        }
        m_state = jumped;
    }

    [[nodiscard]] constexpr const State& state() const noexcept { return m_state; }

private:
    State m_state{};
};

} // namespace simulation
