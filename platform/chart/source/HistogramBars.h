#pragma once

#include "ChartScale.h"
#include "chart/HistogramSeries.h"

#include <QPainter>
#include <QRect>

#include <cstddef>
#include <vector>

namespace platform {

// One bar as drawn: where, the point whose colour and height it shows, and
// the points [first, next) whose columns it stands for.
struct HistogramBar {
    QRect rect;
    std::size_t index;
    std::size_t first;
    std::size_t next;

    // Whether its point has its columns to itself.
    [[nodiscard]] bool alone() const noexcept { return next == first + 1; }
};

// The bars of the series inside `plot`: each centred on its X and reaching
// halfway to its neighbours, so bars touch without gaps, from 0 to its Y.
// Where several bars fall within one pixel column only the highest is kept,
// so the cost follows the plot's width rather than the number of points.
[[nodiscard]] std::vector<HistogramBar> histogramBars(const HistogramSeries& series, const ChartScale& bottom,
                                                      const ChartScale& left, const QRect& plot);

// The bar drawn over pixel column x, or the one standing for the point; none
// when no bar does (the bars as histogramBars gives them).
[[nodiscard]] const HistogramBar* barAtColumn(const std::vector<HistogramBar>& bars, int x);
[[nodiscard]] const HistogramBar* barOfPoint(const std::vector<HistogramBar>& bars, std::size_t index);

// Fills them in their points' colours, as far as they stand within `plot`.
void paintHistogramBars(QPainter& painter, const HistogramSeries& series, const std::vector<HistogramBar>& bars,
                        const QRect& plot);

} // namespace platform
