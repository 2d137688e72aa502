#pragma once

#include "ChartScale.h"

#include <QRect>

#include <cstddef>
#include <functional>
#include <vector>

namespace platform {

// Points of a histogram that begin in the same pixel column: indexes [first,
// next), drawn across the columns [from, to). Each point's bar is centred on
// its X and reaches halfway to its neighbours; the outer bars are as wide as
// their neighbours' (1 when alone).
struct ColumnGroup {
    int from;
    int to;
    std::size_t first;
    std::size_t next;
};

// The groups of the `count` points (X ascending, read through `x`) whose bars
// fall within the plot's columns, left to right: at most one a column, so
// whatever is drawn per group costs as the plot's width does, however many
// points there are.
[[nodiscard]] std::vector<ColumnGroup> columnGroups(std::size_t count, const std::function<double(std::size_t)>& x,
                                                    const ChartScale& bottom, const QRect& plot);

} // namespace platform
