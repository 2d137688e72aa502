#pragma once

#include <functional>

namespace platform {

// One axis of the chart: the range it shows. Changes are reported to the
// chart through the callback so that it repaints.
class ChartAxis {
public:
    explicit ChartAxis(std::function<void()> changed, double minimum = 0, double maximum = 0);

    [[nodiscard]] double minimum() const noexcept { return m_minimum; }
    [[nodiscard]] double maximum() const noexcept { return m_maximum; }

    // A maximum below the minimum is refused with std::invalid_argument
    // "Axis Maximum Value must be >= Minimum" and changes nothing.
    void setMaximum(double maximum);
    // Likewise a minimum above the maximum.
    void setMinimum(double minimum);
    // Both at once (zooming, scrolling); minimum <= maximum.
    void setRange(double minimum, double maximum);

private:
    std::function<void()> m_changed;
    double m_minimum;
    double m_maximum;
};

} // namespace platform
