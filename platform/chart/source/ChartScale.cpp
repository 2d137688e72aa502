/*
 * Converts between axis values and pixels through the share of the range, with one test in the
 * constructor deciding whether the range is usable.
 */
#include "ChartScale.h"

#include <cmath>

namespace platform {

ChartScale::ChartScale(double minimum, double maximum, double from, double to, ValueUnits units) noexcept
    : m_minimum(minimum)
    , m_from(from)
    , m_length(to - from)
    , m_units(units)
{
    const double span = maximum - minimum;
    // A NaN span fails the first test and an overflowing one the second. A positive `m_span` thus
    // also guarantees a nonzero `m_length` to divide by.
    m_span = span > 0 && std::isfinite(span) && to != from ? span : 0;
    m_valuePerPixel = m_span > 0 ? m_span / m_length : 0;
}

double ChartScale::axisPixel(double axisValue) const noexcept
{
    return m_span > 0 ? m_from + (axisValue - m_minimum) / m_span * m_length : m_from;
}

double ChartScale::value(double pixel) const noexcept
{
    return m_span > 0 ? m_minimum + (pixel - m_from) / m_length * m_span : m_minimum;
}

int ChartScale::clampedPixel(double value, int lowest, int highest) const noexcept
{
    return clampedAxisPixel(m_units.of(value), lowest, highest);
}

int ChartScale::clampedAxisPixel(double axisValue, int lowest, int highest) const noexcept
{
    const double position = std::round(axisPixel(axisValue));
    // Negated so that NaN ends here too; both bounds are checked before the cast, which is
    // undefined for values outside int.
    if (!(position > lowest))
        return lowest;
    return position < highest ? static_cast<int>(position) : highest;
}

bool ChartScale::places(double value) const noexcept
{
    return std::isfinite(m_units.of(value));
}

} // namespace platform
