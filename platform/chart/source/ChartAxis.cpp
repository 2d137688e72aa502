#include "chart/ChartAxis.h"

#include <stdexcept>
#include <utility>

namespace platform {
namespace {

[[noreturn]] void refuseRange()
{
    throw std::invalid_argument("Axis Maximum Value must be >= Minimum");
}

} // namespace

ChartAxis::ChartAxis(std::function<void()> changed, double minimum, double maximum)
    : m_changed(std::move(changed))
    , m_minimum(minimum)
    , m_maximum(maximum)
{
}

void ChartAxis::setMaximum(double maximum)
{
    setRange(m_minimum, maximum);
}

void ChartAxis::setMinimum(double minimum)
{
    setRange(minimum, m_maximum);
}

void ChartAxis::setRange(double minimum, double maximum)
{
    // Written so that a NaN is refused too: it has no place on an axis.
    if (!(minimum <= maximum))
        refuseRange();
    if (minimum == m_minimum && maximum == m_maximum)
        return;
    m_minimum = minimum;
    m_maximum = maximum;
    m_changed();
}

} // namespace platform
