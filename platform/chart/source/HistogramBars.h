#pragma once

#include "ChartScale.h"
#include "chart/HistogramSeries.h"

#include <QPainter>
#include <QRect>

#include <cstddef>
#include <vector>

namespace platform {

// One bar as drawn: where, the point whose colour and height it shows, and
// whether that point has its columns to itself.
struct HistogramBar {
    QRect rect;
    std::size_t index;
    bool alone;
};

// The bars of the series inside `plot`: each centred on its X and reaching
// halfway to its neighbours, so bars touch without gaps, from 0 to its Y.
// Where several bars fall within one pixel column only the highest is kept,
// so the cost follows the plot's width rather than the number of points.
[[nodiscard]] std::vector<HistogramBar> histogramBars(const HistogramSeries& series, const ChartScale& bottom,
                                                      const ChartScale& left, const QRect& plot);

// Fills them in their points' colours.
void paintHistogramBars(QPainter& painter, const HistogramSeries& series, const std::vector<HistogramBar>& bars);

} // namespace platform
