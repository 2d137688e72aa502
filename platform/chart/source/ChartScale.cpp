#include "ChartScale.h"

#include <cmath>

namespace platform {

ChartScale::ChartScale(double minimum, double maximum, double from, double to) noexcept
    : m_minimum(minimum)
    , m_from(from)
{
    const double span = maximum - minimum;
    const bool usable = span > 0 && std::isfinite(span) && to != from;
    m_pixelsPerValue = usable ? (to - from) / span : 0;
    m_valuePerPixel = usable ? span / (to - from) : 0;
}

double ChartScale::pixel(double value) const noexcept
{
    return m_from + (value - m_minimum) * m_pixelsPerValue;
}

double ChartScale::value(double pixel) const noexcept
{
    return m_minimum + (pixel - m_from) * m_valuePerPixel;
}

int ChartScale::clampedPixel(double value, int lowest, int highest) const noexcept
{
    const double position = std::round(pixel(value));
    if (!(position > lowest))
        return lowest;
    return position < highest ? static_cast<int>(position) : highest;
}

} // namespace platform
