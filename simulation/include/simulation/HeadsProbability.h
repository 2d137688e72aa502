#pragma once

#include <cstdint>

namespace simulation {

// The chance that a coin shows heads, exactly as typed: numerator / denominator
// in lowest terms, numerator <= denominator, denominator >= 1. A fair coin is
// 1 / 2.
struct HeadsProbability {
    std::uint64_t numerator = 1;
    std::uint64_t denominator = 2;

    [[nodiscard]] bool isFair() const noexcept { return numerator == 1 && denominator == 2; }
    [[nodiscard]] double value() const noexcept { return double(numerator) / double(denominator); }

    friend bool operator==(const HeadsProbability&, const HeadsProbability&) = default;
};

} // namespace simulation
