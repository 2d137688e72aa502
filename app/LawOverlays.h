#pragma once

#include <cstdint>
#include <span>

namespace platform {
class HistogramChart;
}

// Gives the chart the binomial law beside the counts of a tally it plots
// (slot k: the tosses that showed k heads): the expected counts at X = k (where the law has values), the
// normal curve of the same mean and spread scaled to the tosses, and the
// statistics box's lines. An empty tally (no experiment) gives nothing to show.
void showLawOf(platform::HistogramChart& chart, std::span<const std::uint64_t> tally);
