#pragma once

#include "ChartNumber.h"

#include <QString>

#include <functional>
#include <vector>

namespace platform {

struct AxisTick {
    double value;
    QString label;
};

// The labelled ticks of an axis from minimum to maximum drawn over
// pixelLength pixels: every multiple of a round step (1, 2 or 5 times a power
// of ten, at least smallestStep) in the range, the step chosen as small as
// keeps neighbouring labels (their extent along the axis given by
// labelExtent) at least `gap` pixels apart, each labelled by `label`. No
// ticks when the axis has no length or no finite range.
[[nodiscard]] std::vector<AxisTick> chooseAxisTicks(double minimum, double maximum, double pixelLength,
                                                    double smallestStep,
                                                    const std::function<double(const QString&)>& labelExtent,
                                                    double gap,
                                                    const std::function<QString(double)>& label = formatChartNumber);

} // namespace platform
