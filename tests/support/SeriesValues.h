#pragma once

#include "chart/HistogramSeries.h"

#include <vector>

// Every Y of a series in order, the zeros it keeps without storing included.
inline std::vector<double> yValuesOf(const platform::HistogramSeries& series)
{
    std::vector<double> values(series.count());
    for (std::size_t index = 0; index < values.size(); ++index)
        values[index] = series.y(index);
    return values;
}
