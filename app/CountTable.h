#pragma once

#include "LawFigures.h"

#include <QPointF>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// One line of a table, as its fields.
using TableLine = std::function<void(std::span<const std::string> fields)>;

// The most a line of either table takes as text, for the memory check before a copy is made.
inline constexpr std::size_t largestTableLine = 128;

// A count as the chart holds it, a double: exact up to 2^53, far beyond any tally made so far.
[[nodiscard]] std::uint64_t plottedCount(double y) noexcept;

// The plotted experiment's table, line by line: a header (正面數, 次數, 比例,
// 理論機率, 期望次數), then one line per k = 0 ... n: k, the count, its share
// of the tosses, P(k) and E(k), in the forms other programs read back
// exactly; with no tosses the share and the expected count are 0. The counts
// are the chart's, point k's Y being slot k's count. The law's P(k) are held
// meanwhile: "Out of memory" when they do not fit.
void countTableLines(std::span<const double> counts, const LawFigures& figures, const TableLine& line);

// The chart's points as a table, line by line: "X", "Y", then one line a point.
void pointTableLines(std::span<const QPointF> points, const TableLine& line);

// A table's lines as text: fields separated by tabs, each line ended by "\n".
[[nodiscard]] std::string tabSeparated(const std::function<void(const TableLine&)>& lines);
