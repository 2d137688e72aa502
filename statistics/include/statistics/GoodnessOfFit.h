#pragma once

#include "statistics/Fraction.h"
#include "statistics/TallyView.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace statistics {

// Neighbouring numbers of heads counted together in the chi-square test, so that each pool expects enough tosses
// for the statistic to follow the chi-square law.
struct Pool {
    std::int64_t firstHeads = 0;
    std::int64_t lastHeads = 0;
    std::uint64_t observed = 0;
    double expected = 0;

    friend bool operator==(const Pool&, const Pool&) = default;
};

struct ChiSquareTest {
    // Σ (O − E)² / E over the pools.
    double statistic = 0;
    // Pools − 1.
    std::int64_t degreesOfFreedom = 0;
    // P(χ² ≥ statistic) for that many degrees of freedom.
    double pValue = 1;
};

// The expected count at which a pool closes.
inline constexpr double poolExpectation = 5;

// The pools of a tally (slot k: tosses with k heads, n = slots − 1) against the binomial law of n coins that each show
// heads with the given chance: k = 0 ... n in order, each joins the open pool, which closes once its expected count
// reaches poolExpectation; a last pool below that joins the one before it. Tails whose expected counts are tiny or 0
// are pooled with their neighbours like any other k. Without tosses nothing is expected, so all of k = 0 ... n is one
// pool. Throws std::overflow_error past 2^64 − 1 tosses, and std::out_of_range for more slots than
// BinomialLaw::maxCoinCount + 1 or for a chance of heads that BinomialLaw refuses.
[[nodiscard]] std::vector<Pool> chiSquarePools(TallyView tally, Fraction headsProbability = fairCoin);

// The chi-square goodness of fit of a tally to the binomial law over those pools; none without tosses or with
// fewer than 2 pools. Throws as chiSquarePools does.
[[nodiscard]] std::optional<ChiSquareTest> chiSquareTest(TallyView tally, Fraction headsProbability = fairCoin);

// P(χ² ≥ statistic) with the given degrees of freedom (at least 1).
[[nodiscard]] double chiSquareUpperTail(double statistic, std::int64_t degreesOfFreedom);

// How many standard deviations one bar lies from its expectation: (O − E) / √(E (1 − P)) with E = tosses · P; none
// where that deviation is 0.
[[nodiscard]] std::optional<double> zScore(std::uint64_t observed, std::uint64_t tosses, double probability);

} // namespace statistics
