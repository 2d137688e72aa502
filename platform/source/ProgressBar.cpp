/*
 * Keeps a position between its own limits and shows it in whole pixels: the QProgressBar's range
 * is the width of its contents, so new limits or a new size rescale it, while a new position
 * changes the value alone.
 */
#include "platform/ProgressBar.h"

#include <algorithm>
#include <stdexcept>

namespace platform {
namespace {

[[noreturn]] void refuseRange()
{
    throw std::out_of_range("TProgressBar property out of range");
}

} // namespace

ProgressBar::ProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    setTextVisible(false);
    showPosition();
}

void ProgressBar::setMin(int min)
{
    // Refused before anything is stored, so the bar stays as it was.
    if (min > m_max)
        refuseRange();
    m_min = min;
    m_position = std::max(m_position, m_min);
    showPosition();
}

void ProgressBar::setMax(int max)
{
    if (max < m_min)
        refuseRange();
    m_max = max;
    m_position = std::min(m_position, m_max);
    showPosition();
}

void ProgressBar::setPosition(int position)
{
    m_position = std::clamp(position, m_min, m_max);
    const int steps = displayedSteps();
    // A move too small to fill another pixel changes nothing on screen.
    if (steps != value())
        setValue(steps);
}

void ProgressBar::resizeEvent(QResizeEvent* event)
{
    QProgressBar::resizeEvent(event);
    showPosition();
}

int ProgressBar::displayedSteps() const noexcept
{
    const int width = std::max(1, contentsRect().width());
    // An empty range would divide by zero below.
    if (m_max == m_min)
        return m_position == m_max ? width : 0;
    // Widened before subtracting, as the span of two ints may overflow an int. At 50 of 0 to 200,
    // 300 pixels wide: 50 * 300 / 200 = 75.
    const auto done = static_cast<long long>(m_position) - m_min;
    const auto range = static_cast<long long>(m_max) - m_min;
    return static_cast<int>(done * width / range);
}

void ProgressBar::showPosition()
{
    setRange(0, std::max(1, contentsRect().width()));
    setValue(displayedSteps());
}

} // namespace platform
