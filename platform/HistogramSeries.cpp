#include "HistogramSeries.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace platform {
namespace {

// Colour runs and labels are both sorted by their `first` member, an index.
template <typename Entries>
auto firstAtOrAfter(Entries& entries, std::size_t index)
{
    return std::lower_bound(entries.begin(), entries.end(), index,
                            [](const auto& entry, std::size_t i) { return entry.first < i; });
}

// For a point inserted at `index`: the entries from there on move up by one.
// Returns the first of them.
template <typename Entries>
auto shiftFrom(Entries& entries, std::size_t index)
{
    const auto at = firstAtOrAfter(entries, index);
    for (auto entry = at; entry != entries.end(); ++entry)
        ++entry->first;
    return at;
}

} // namespace

HistogramSeries::HistogramSeries(std::function<void()> changed)
    : m_changed(std::move(changed))
{
}

void HistogramSeries::setSeriesColor(const QColor& color)
{
    m_seriesColor = color;
    m_changed();
}

void HistogramSeries::clear()
{
    // The vectors keep their capacity: a plot clears and refills them.
    m_x.clear();
    m_y.clear();
    m_colorRuns.clear();
    m_labels.clear();
    m_maxima.clear();
    m_lowestY = std::numeric_limits<double>::infinity();
    m_highestY = -std::numeric_limits<double>::infinity();
    m_changed();
}

void HistogramSeries::addPoint(double x, double y, const QString& label, const QColor& color)
{
    if (std::isfinite(y)) {
        m_lowestY = std::min(m_lowestY, y);
        m_highestY = std::max(m_highestY, y);
    }
    if (m_x.empty() || x >= m_x.back()) {
        m_x.push_back(x);
        m_y.push_back(y);
        m_maxima.appended(m_y);
        if (m_colorRuns.empty() || m_colorRuns.back().color != color)
            m_colorRuns.push_back({m_x.size() - 1, color});
        if (!label.isEmpty())
            m_labels.emplace_back(m_x.size() - 1, label);
    } else {
        const auto at = std::upper_bound(m_x.begin(), m_x.end(), x);
        const auto index = static_cast<std::size_t>(at - m_x.begin());
        m_x.insert(at, x);
        m_y.insert(m_y.begin() + std::ptrdiff_t(index), y);
        m_maxima.rebuild(m_y);
        insertColor(index, color);
        insertLabel(index, label);
    }
    m_changed();
}

QColor HistogramSeries::color(std::size_t index) const
{
    const QColor& color = std::prev(firstAtOrAfter(m_colorRuns, index + 1))->color;
    return color.isValid() ? color : m_seriesColor;
}

QString HistogramSeries::label(std::size_t index) const
{
    const auto at = firstAtOrAfter(m_labels, index);
    return at != m_labels.end() && at->first == index ? at->second : QString();
}

std::size_t HistogramSeries::highestIndex(std::size_t first, std::size_t last) const
{
    return m_maxima.highest(m_y, first, last);
}

double HistogramSeries::lowestY() const noexcept
{
    return m_lowestY <= m_highestY ? m_lowestY : 0;
}

double HistogramSeries::highestY() const noexcept
{
    return m_lowestY <= m_highestY ? m_highestY : 0;
}

std::size_t HistogramSeries::memoryBytes() const noexcept
{
    std::size_t labels = m_labels.capacity() * sizeof(m_labels.front());
    for (const auto& entry : m_labels)
        labels += static_cast<std::size_t>(entry.second.capacity()) * sizeof(QChar);
    return (m_x.capacity() + m_y.capacity()) * sizeof(double) + m_colorRuns.capacity() * sizeof(ColorRun) + labels
        + m_maxima.memoryBytes();
}

// The point now at `index` was inserted before others: the runs after it move
// up by one, and a run it splits continues after it.
void HistogramSeries::insertColor(std::size_t index, const QColor& color)
{
    const auto at = shiftFrom(m_colorRuns, index);
    // Runs start at 0, so a run continuing past the new point has one before `at`.
    const bool continues = index + 1 < m_x.size() && (at == m_colorRuns.end() || at->first != index + 1);
    const std::vector<ColorRun> inserted = continues
        ? std::vector<ColorRun>{{index, color}, {index + 1, std::prev(at)->color}}
        : std::vector<ColorRun>{{index, color}};
    const auto position = static_cast<std::size_t>(at - m_colorRuns.begin());
    m_colorRuns.insert(at, inserted.begin(), inserted.end());
    // Neighbours of one colour become one run.
    std::size_t run = std::max<std::size_t>(position, 1);
    std::size_t end = position + inserted.size() + 1;
    while (run < std::min(end, m_colorRuns.size())) {
        if (m_colorRuns[run].color == m_colorRuns[run - 1].color) {
            m_colorRuns.erase(m_colorRuns.begin() + std::ptrdiff_t(run));
            --end;
        } else {
            ++run;
        }
    }
}

void HistogramSeries::insertLabel(std::size_t index, const QString& label)
{
    const auto at = shiftFrom(m_labels, index);
    if (!label.isEmpty())
        m_labels.insert(at, {index, label});
}

} // namespace platform
