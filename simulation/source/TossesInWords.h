#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace simulation {

// Ones in bits [from, to) of the words.
inline std::uint64_t onesBetween(const std::uint64_t* words, std::uint64_t from, std::uint64_t to) noexcept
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

// Adds to slot k the tosses of k heads, of `tosses` tosses of `coins` coins
// from bit `position` of the words on, whose k lies outside the 64 head
// counts from `lowest` on: those that lanes holding only these 64 missed.
inline void addTossesOutside(const std::uint64_t* words, std::uint64_t position, std::uint64_t tosses,
                             std::uint64_t coins, std::uint64_t lowest, std::uint64_t* slots) noexcept
{
    for (; tosses > 0; --tosses, position += coins) {
        const std::uint64_t heads = onesBetween(words, position, position + coins);
        if (heads - lowest >= 64)
            ++slots[heads];
    }
}

} // namespace simulation
