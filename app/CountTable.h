#pragma once

#include "LawFigures.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace platform {
class HistogramSeries;
}

// How a table is written out: what stands between fields, what ends a line.
struct TableFormat {
    char separator;
    std::string_view lineEnd;
};

// The most a line of either table takes, for the memory check before one is made.
inline constexpr std::size_t largestTableLine = 128;

// The plotted experiment as a table: a header (正面數, 次數, 比例, 理論機率,
// 期望次數), then one line per k = 0 ... n: k, the count, its share of the
// tosses, P(k) and E(k), in the forms other programs read back exactly; with
// no tosses the share and the expected count are 0. The counts are the
// chart's, point k's Y being slot k's count.
[[nodiscard]] std::string countTable(std::span<const double> counts, const LawFigures& figures, TableFormat format);

// The chart's points as a table: "X", "Y", then one line a point.
[[nodiscard]] std::string pointTable(const platform::HistogramSeries& series, TableFormat format);
