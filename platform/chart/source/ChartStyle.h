#pragma once

#include <QColor>

namespace platform {

// The chart's colours besides the points' own.
inline const QColor chartGridColor{225, 225, 225};
inline const QColor chartFrameColor{128, 128, 128};
inline const QColor chartPlotColor{Qt::white};
// The overlays: a line of values in near black, a curve in dark blue (dashed, so that it is told apart without colour).
inline const QColor chartLineColor{20, 20, 20};
inline const QColor chartCurveColor{0, 60, 170};
// An earlier result's outline: grey, seen on the red bars and on the white plot alike.
inline const QColor chartPreviousColor{105, 105, 105};

// The outline of a coloured area (bar, swatch): the colour, darker.
[[nodiscard]] inline QColor outlineOf(const QColor& color)
{
    return color.darker(150);
}

} // namespace platform
