#pragma once

#include "ChartScale.h"

#include <QPainter>
#include <QRect>

#include <functional>

namespace platform {

// A function of X drawn as a smooth dashed line over the plot, sampled once
// per pixel column; where it gives no value the axis has a place for (not a
// finite number, or 0 or less on decades) the line breaks. The function must
// not throw.
void paintCurve(QPainter& painter, const std::function<double(double)>& curve, const ChartScale& bottom,
                const ChartScale& left, const QRect& plot);

} // namespace platform
