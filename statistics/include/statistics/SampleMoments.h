#pragma once

#include "statistics/TallyView.h"

#include <cstdint>
#include <optional>

namespace statistics {

// The heads of the tosses a tally counts (slot k: the tosses that showed exactly k heads).
struct SampleMoments {
    std::uint64_t tosses = 0;
    // Σ k · O(k) / N; none without tosses.
    std::optional<double> mean;
    // The sample standard deviation, divisor N − 1; none with fewer than 2 tosses.
    std::optional<double> standardDeviation;
};

// The number of tosses N: the sum of the slots. Throws std::overflow_error when it passes 2^64 − 1.
[[nodiscard]] std::uint64_t tossCount(TallyView tally);

// Summed exactly, so that no count (up to 2^64 − 1 tosses in all) loses anything a double can show: both values are
// correctly rounded but within 2^-62 of a tie. Throws std::overflow_error as tossCount does, and std::out_of_range
// for more slots than BinomialLaw::maxCoinCount + 1.
[[nodiscard]] SampleMoments sampleMoments(TallyView tally);

} // namespace statistics
