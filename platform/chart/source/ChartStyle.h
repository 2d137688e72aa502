#pragma once

#include <QColor>

namespace platform {

// The chart's colours besides the points' own.
inline const QColor chartGridColor{225, 225, 225};
inline const QColor chartFrameColor{128, 128, 128};
inline const QColor chartPlotColor{Qt::white};

// The outline of a coloured area (bar, swatch): the colour, darker.
[[nodiscard]] inline QColor outlineOf(const QColor& color)
{
    return color.darker(150);
}

} // namespace platform
