#pragma once

#include "LawFigures.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
class HistogramChart;
}

// The binomial law beside the counts of a tally (slot k: the tosses that
// showed k heads), as the chart shows it: the expected counts at X = k
// (where the law has values), the normal curve of the same mean and spread
// scaled to the tosses, and the figures of the statistics box. Worked out apart
// from the chart, from the slots that hold counts.
struct LawOverlays {
    std::vector<double> expectedCounts;
    std::size_t firstHeads = 0;
    double mean = 0;
    double deviation = 0; // 0 without coins: no spread, no curve
    double curveHeight = 0;
    std::optional<LawFigures> figures; // none without an experiment
};

// An empty tally (no experiment) gives nothing to show.
[[nodiscard]] LawOverlays lawOverlaysOf(statistics::TallyView tally, statistics::Fraction headsProbability = {1, 2});

// What a plot of the tally holds: the counts the chart stores, with their
// index of maxima, and the law's expected counts where they are not 0.
[[nodiscard]] std::uint64_t plotBytes(statistics::TallyView tally, statistics::Fraction headsProbability = {1, 2});

// Replaces what the chart shows of the law. Showing the empty overlays
// first lets a plot free the old values before it makes the new ones.
void showLawOverlays(platform::HistogramChart& chart, LawOverlays overlays);
