#pragma once

#include "ValueUnits.h"

namespace platform {

// The linear map between an axis's values and pixel positions: minimum at
// pixel `from`, maximum at pixel `to` (to < from for a value axis drawn
// upwards). A range without width, or without a finite one, maps every value
// to `from`. Positions are worked out as shares of the range, so that ranges
// near the smallest and the largest doubles map as well as any other.
//
// A value axis holds its range in its units (shares, decades): pixel() carries
// the points' values into them first, axisPixel() and value() work in them.
class ChartScale {
public:
    ChartScale(double minimum, double maximum, double from, double to, ValueUnits units = {}) noexcept;

    // The pixel of a point's value (Y on a value axis); +-infinity for one the
    // units have no place for, which lies below the axis.
    [[nodiscard]] double pixel(double value) const noexcept { return axisPixel(m_units.of(value)); }
    [[nodiscard]] double axisPixel(double axisValue) const noexcept;
    // The axis's value at a pixel, in its units.
    [[nodiscard]] double value(double pixel) const noexcept;
    // The pixel nearest to a point's value, kept within [lowest, highest] so
    // that it converts to int safely; NaN gives lowest.
    [[nodiscard]] int clampedPixel(double value, int lowest, int highest) const noexcept;
    // Likewise of a value in the axis's units (a tick's).
    [[nodiscard]] int clampedAxisPixel(double axisValue, int lowest, int highest) const noexcept;
    // Whether a point's value has a place on the axis (a finite one in its units).
    [[nodiscard]] bool places(double value) const noexcept;
    // The change of value (in the axis's units) for one pixel along the axis's direction.
    [[nodiscard]] double valuePerPixel() const noexcept { return m_valuePerPixel; }
    // Whether values map onto distinct pixels at all.
    [[nodiscard]] bool spansValues() const noexcept { return m_span > 0; }

private:
    double m_minimum;
    double m_span; // 0 when the range has no usable width
    double m_from;
    double m_length;
    double m_valuePerPixel;
    ValueUnits m_units;
};

} // namespace platform
