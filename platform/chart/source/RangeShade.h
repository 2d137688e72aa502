#pragma once

#include "HistogramBars.h"

#include <QColor>
#include <QPainter>
#include <QRect>

#include <cstddef>
#include <utility>
#include <vector>

namespace platform {

// The columns of the bars standing for points first to last (as a pair),
// shaded from the plot's top to its bottom in a translucent `color`: the bars
// show through tinted, and even a bar of next to no height shows its place.
// Kept inside `plot` by itself, as an SVG picture keeps no clip.
void paintRangeShade(QPainter& painter, const std::vector<HistogramBar>& bars,
                     std::pair<std::size_t, std::size_t> points, const QRect& plot, QColor color);

} // namespace platform
