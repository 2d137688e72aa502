#pragma once

namespace platform {

// The linear map between an axis's values and pixel positions: minimum at
// pixel `from`, maximum at pixel `to` (to < from for a value axis drawn
// upwards). A range without width, or without a finite one, maps every value
// to `from`. Positions are worked out as shares of the range, so that ranges
// near the smallest and the largest doubles map as well as any other.
class ChartScale {
public:
    ChartScale(double minimum, double maximum, double from, double to) noexcept;

    [[nodiscard]] double pixel(double value) const noexcept;
    [[nodiscard]] double value(double pixel) const noexcept;
    // The pixel nearest to value, kept within [lowest, highest] so that it
    // converts to int safely; NaN gives lowest.
    [[nodiscard]] int clampedPixel(double value, int lowest, int highest) const noexcept;
    // The change of value for one pixel along the axis's direction.
    [[nodiscard]] double valuePerPixel() const noexcept { return m_valuePerPixel; }
    // Whether values map onto distinct pixels at all.
    [[nodiscard]] bool spansValues() const noexcept { return m_span > 0; }

private:
    double m_minimum;
    double m_span; // 0 when the range has no usable width
    double m_from;
    double m_length;
    double m_valuePerPixel;
};

} // namespace platform
