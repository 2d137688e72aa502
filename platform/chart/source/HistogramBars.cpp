#include "HistogramBars.h"

#include "ChartStyle.h"
#include "ColumnGroups.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace platform {
namespace {

constexpr int leastOutlinedWidth = 4;

} // namespace

std::vector<HistogramBar> histogramBars(const HistogramSeries& series, const ChartScale& bottom, const ChartScale& left,
                                        const QRect& plot)
{
    const auto groups = columnGroups(
        series.count(), [&series](std::size_t index) { return series.x(index); }, bottom, plot);
    const auto row = [&](double value) { return left.clampedPixel(value, plot.top(), plot.bottom() + 1); };
    const int baseRow = row(0);
    std::vector<HistogramBar> bars;
    bars.reserve(groups.size());
    for (const ColumnGroup& group : groups) {
        const std::size_t highest = series.highestIndex(group.first, group.next);
        const int top = row(series.y(highest));
        bars.push_back({QRect(group.from, std::min(top, baseRow), group.to - group.from, std::abs(top - baseRow)),
                        highest, group.first, group.next});
    }
    return bars;
}

// Bars stand left to right, each over columns of its own and points after the previous one's.
const HistogramBar* barAtColumn(const std::vector<HistogramBar>& bars, int x)
{
    const auto after = std::upper_bound(bars.begin(), bars.end(), x,
                                        [](int column, const HistogramBar& bar) { return column < bar.rect.left(); });
    if (after == bars.begin())
        return nullptr;
    const HistogramBar& bar = *std::prev(after);
    return x < bar.rect.left() + bar.rect.width() ? &bar : nullptr;
}

const HistogramBar* barOfPoint(const std::vector<HistogramBar>& bars, std::size_t index)
{
    const auto after = std::upper_bound(bars.begin(), bars.end(), index,
                                        [](std::size_t point, const HistogramBar& bar) { return point < bar.first; });
    if (after == bars.begin())
        return nullptr;
    const HistogramBar& bar = *std::prev(after);
    return index < bar.next ? &bar : nullptr;
}

void paintHistogramBars(QPainter& painter, const HistogramSeries& series, const std::vector<HistogramBar>& bars,
                        const QRect& plot)
{
    // Within the frame, outline included, rather than cut by the painter's clip, which an SVG file does not keep.
    const QRect inside = plot.adjusted(0, 0, -1, -1);
    for (const HistogramBar& bar : bars) {
        const QRect shown = bar.rect.intersected(inside);
        if (shown.isEmpty())
            continue;
        const QColor color = series.color(bar.index);
        painter.fillRect(shown, color);
        // Wide bars get an outline, shared with the neighbour's, so that bars of
        // about the same height stay apart.
        if (bar.alone() && bar.rect.width() >= leastOutlinedWidth) {
            painter.setPen(outlineOf(color));
            painter.drawRect(shown);
        }
    }
}

} // namespace platform
