#include "ColumnGroups.h"

#include <algorithm>
#include <numeric>

namespace platform {
namespace {

// Half the distance between neighbouring X values; 0.5 (half of a width of
// 1) when they coincide.
double halfGap(double lower, double higher)
{
    return higher > lower ? (higher - lower) / 2 : 0.5;
}

// Where the bars of sorted X values begin and end.
class BarEdges {
public:
    BarEdges(std::size_t count, const std::function<double(std::size_t)>& x)
        : m_x(x)
        , m_count(count)
        , m_firstHalf(m_count > 1 ? halfGap(x(0), x(1)) : 0.5)
        , m_lastHalf(m_count > 1 ? halfGap(x(m_count - 2), x(m_count - 1)) : 0.5)
    {
    }

    [[nodiscard]] double left(std::size_t index) const
    {
        return index > 0 ? std::midpoint(m_x(index - 1), m_x(index)) : m_x(0) - m_firstHalf;
    }
    [[nodiscard]] double right(std::size_t index) const
    {
        return index + 1 < m_count ? std::midpoint(m_x(index), m_x(index + 1)) : m_x(index) + m_lastHalf;
    }

private:
    const std::function<double(std::size_t)>& m_x;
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

std::vector<ColumnGroup> columnGroups(std::size_t count, const std::function<double(std::size_t)>& x,
                                      const ChartScale& bottom, const QRect& plot)
{
    std::vector<ColumnGroup> groups;
    if (count == 0 || plot.isEmpty() || !bottom.spansValues())
        return groups;
    const BarEdges edges(count, x);
    const int firstColumn = plot.left();
    const int endColumn = plot.right() + 1;
    // Columns left of the plot count as one, just left of it, which the bars and lines cut off.
    const auto column = [&](double value) { return bottom.clampedPixel(value, firstColumn - 1, endColumn); };

    // A bar covers the columns from its left edge's up to its right edge's,
    // at least one. Edges rise with the index, so the bars within the plot
    // are found by binary search.
    std::size_t index = firstIndexNot(0, count, [&](std::size_t point) {
        return column(edges.left(point)) < firstColumn && column(edges.right(point)) <= firstColumn;
    });
    const std::size_t end =
        firstIndexNot(index, count, [&](std::size_t point) { return column(edges.left(point)) < endColumn; });
    groups.reserve(static_cast<std::size_t>(std::min<std::ptrdiff_t>(std::ptrdiff_t(end - index), plot.width() + 2)));
    while (index < end) {
        const int from = column(edges.left(index));
        const std::size_t next =
            firstIndexNot(index + 1, end, [&](std::size_t other) { return column(edges.left(other)) <= from; });
        groups.push_back({from, std::max(from + 1, column(edges.right(next - 1))), index, next});
        index = next;
    }
    return groups;
}

} // namespace platform
