#pragma once

#include "LawFigures.h"

#include "statistics/Fraction.h"

#include <cstdint>
#include <optional>

// What a tally and its law say of a range of heads, first to last: the
// tosses that fell in it among all, P(first ≤ X ≤ last) (also as an exact
// fraction where every P(k) is one), the tosses it leads to expect, and the
// normal approximation of P with the continuity correction.
struct RangeFigures {
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::uint64_t count = 0;
    std::uint64_t tosses = 0;
    double probability = 0;
    std::optional<statistics::Fraction> exactProbability;
    double expectedCount = 0;
    double normalApproximation = 0;
};

// `count`: the tosses of the plotted tally that showed first to last heads.
[[nodiscard]] RangeFigures rangeFiguresOf(const LawFigures& figures, std::int64_t first, std::int64_t last,
                                          std::uint64_t count);
