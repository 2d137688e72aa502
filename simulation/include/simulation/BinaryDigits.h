#pragma once

#include "simulation/HeadsProbability.h"

#include <array>
#include <cstdint>
#include <limits>

namespace simulation {

// The binary digits of a probability p = a / b after the point, exactly:
// digit 0 is worth 1/2, digit 1 worth 1/4, and so on. The first ones sit in
// a table; later ones, which a draw needs with a chance below 2^-200, are
// worked out from the remainder.
class BinaryDigits {
public:
    static constexpr std::uint64_t tableDigits = 256;
    // `count` of a probability whose digits never end.
    static constexpr std::uint64_t endless = std::numeric_limits<std::uint64_t>::max();

    explicit BinaryDigits(HeadsProbability p) noexcept;

    // Digits up to the last 1 of a p whose expansion ends (all later ones
    // are 0), else endless.
    [[nodiscard]] std::uint64_t count() const noexcept { return m_count; }

    [[nodiscard]] bool digit(std::uint64_t index) const noexcept
    {
        if (index < tableDigits)
            return (m_table[index / 64] >> (63 - index % 64)) & 1U;
        return digitBeyondTable(index);
    }

private:
    [[nodiscard]] bool digitBeyondTable(std::uint64_t index) const noexcept;

    std::array<std::uint64_t, tableDigits / 64> m_table{};
    std::uint64_t m_count = endless;
    std::uint64_t m_denominator;
    std::uint64_t m_remainderAfterTable = 0; // of the denominator: p's digits from tableDigits on
};

} // namespace simulation
