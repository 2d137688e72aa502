#include "HistogramBars.h"

#include "ChartStyle.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace platform {
namespace {

constexpr int leastOutlinedWidth = 4;

// Half the distance between neighbouring X values; 0.5 (half of a width of
// 1) when they coincide.
double halfGap(double lower, double higher)
{
    return higher > lower ? (higher - lower) / 2 : 0.5;
}

// Where the bars of sorted X values begin and end: halfway to the
// neighbours; the outer bars are as wide as their neighbours' (1 when alone).
class BarEdges {
public:
    explicit BarEdges(const HistogramSeries& series)
        : m_series(series)
        , m_count(series.count())
        , m_firstHalf(m_count > 1 ? halfGap(series.x(0), series.x(1)) : 0.5)
        , m_lastHalf(m_count > 1 ? halfGap(series.x(m_count - 2), series.x(m_count - 1)) : 0.5)
    {
    }

    [[nodiscard]] double left(std::size_t index) const
    {
        return index > 0 ? std::midpoint(x(index - 1), x(index)) : x(0) - m_firstHalf;
    }
    [[nodiscard]] double right(std::size_t index) const
    {
        return index + 1 < m_count ? std::midpoint(x(index), x(index + 1)) : x(index) + m_lastHalf;
    }

private:
    [[nodiscard]] double x(std::size_t index) const { return m_series.x(index); }

    const HistogramSeries& m_series;
    std::size_t m_count;
    double m_firstHalf;
    double m_lastHalf;
};

// The first index in [first, last) for which `before` is false, or last;
// `before` must hold for the first indices only, if any, and no others.
template <typename Predicate>
std::size_t firstIndexNot(std::size_t first, std::size_t last, Predicate before)
{
    while (first < last) {
        const std::size_t middle = first + (last - first) / 2;
        if (before(middle))
            first = middle + 1;
        else
            last = middle;
    }
    return first;
}

} // namespace

void paintHistogramBars(QPainter& painter, const HistogramSeries& series, const ChartScale& bottom,
                        const ChartScale& left, const QRect& plot)
{
    const std::size_t count = series.count();
    if (count == 0 || plot.isEmpty() || !bottom.spansValues())
        return;
    const BarEdges edges(series);
    const int firstColumn = plot.left();
    const int endColumn = plot.right() + 1;
    // Columns left of the plot count as one, just left of it; the painter's clip keeps it out.
    const auto column = [&](double value) { return bottom.clampedPixel(value, firstColumn - 1, endColumn); };
    const auto row = [&](double value) { return left.clampedPixel(value, plot.top(), plot.bottom() + 1); };

    // A bar covers the columns from its left edge's up to its right edge's,
    // at least one. Edges rise with the index, so the bars within the plot
    // are found by binary search.
    std::size_t index = firstIndexNot(0, count, [&](std::size_t point) {
        return column(edges.left(point)) < firstColumn && column(edges.right(point)) <= firstColumn;
    });
    const std::size_t end =
        firstIndexNot(index, count, [&](std::size_t point) { return column(edges.left(point)) < endColumn; });

    const int baseRow = row(0);
    while (index < end) {
        // The bars that begin in the same pixel column as this one share it.
        const int from = column(edges.left(index));
        const std::size_t next =
            firstIndexNot(index + 1, end, [&](std::size_t other) { return column(edges.left(other)) <= from; });
        const int to = std::max(from + 1, column(edges.right(next - 1)));
        const std::size_t highest = series.highestIndex(index, next);
        const int top = row(series.y(highest));
        const QRect bar(from, std::min(top, baseRow), to - from, std::abs(top - baseRow));
        const QColor color = series.color(highest);
        painter.fillRect(bar, color);
        // Wide bars get an outline, shared with the neighbour's, so that bars of
        // about the same height stay apart.
        if (next == index + 1 && bar.width() >= leastOutlinedWidth) {
            painter.setPen(outlineOf(color));
            painter.drawRect(bar);
        }
        index = next;
    }
}

} // namespace platform
