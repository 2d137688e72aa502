#pragma once

#include <cstdint>

namespace statistics {

// A probability as an exact fraction, not reduced: the chance of heads a / b, or the chance of k heads among n coins,
// C(n, k) · a^k · (b − a)^(n − k) out of b^n equally likely outcomes.
struct Fraction {
    std::uint64_t numerator = 0;
    std::uint64_t denominator = 1;

    // Within a few roundings: each part may round on its way to a double, then the quotient.
    [[nodiscard]] double value() const noexcept { return double(numerator) / double(denominator); }
    // 1 − this, exactly: the chance of tails for a chance of heads. Needs numerator ≤ denominator.
    [[nodiscard]] Fraction complement() const noexcept { return {denominator - numerator, denominator}; }

    friend bool operator==(const Fraction&, const Fraction&) = default;
};

// The fair coin's chance of heads.
inline constexpr Fraction fairCoin{1, 2};

} // namespace statistics
