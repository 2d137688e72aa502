#pragma once

#include "statistics/BinomialLaw.h"

namespace statistics {

// The heads outside which every P(k) is at most e^-800, far below half the smallest subnormal double (e^-745), so
// that the bound's own roundings cannot matter and every such P(k) rounds to 0.
[[nodiscard]] HeadsRange nonZeroHeadsOf(std::int64_t coinCount, Fraction headsProbability);

} // namespace statistics
