#pragma once

#include "ChartScale.h"
#include "chart/HistogramSeries.h"

#include <QPainter>
#include <QRect>

namespace platform {

// Paints the bars of the series inside `plot`: each centred on its X and
// reaching halfway to its neighbours, so bars touch without gaps, filled in
// the point's colour from 0 to its Y. Where several bars fall within one
// pixel column only the highest is drawn, so the cost follows the plot's width
// rather than the number of points.
void paintHistogramBars(QPainter& painter, const HistogramSeries& series, const ChartScale& bottom,
                        const ChartScale& left, const QRect& plot);

} // namespace platform
