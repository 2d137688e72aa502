#pragma once

#include "LawFigures.h"

#include <QString>

#include <cstdint>

// What the tooltip and the keyboard cursor tell of the bar of `heads` heads
// with `count` tosses, in Traditional Chinese, one figure a line: the heads,
// the count, its share of the tosses, P(k) (as the fraction C(n, k) / 2^n
// where both fit in 64 bits, and as a decimal), the expected count E(k) and
// z = (O − E) / √(E (1 − P)); "—" where a figure does not exist.
[[nodiscard]] QString barDescription(const LawFigures& figures, std::int64_t heads, std::uint64_t count);
