#include "HistogramBars.h"

#include "ChartStyle.h"
#include "ColumnGroups.h"

#include <algorithm>
#include <cstdlib>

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
        // Within the frame, outline included, rather than cut by the painter's clip, which an SVG file does not keep.
        const QRect rect(group.from, std::min(top, baseRow), group.to - group.from, std::abs(top - baseRow));
        bars.push_back({rect.intersected(plot.adjusted(0, 0, -1, -1)), highest, group.next == group.first + 1});
    }
    return bars;
}

void paintHistogramBars(QPainter& painter, const HistogramSeries& series, const std::vector<HistogramBar>& bars)
{
    for (const HistogramBar& bar : bars) {
        if (bar.rect.isEmpty())
            continue;
        const QColor color = series.color(bar.index);
        painter.fillRect(bar.rect, color);
        // Wide bars get an outline, shared with the neighbour's, so that bars of
        // about the same height stay apart.
        if (bar.alone && bar.rect.width() >= leastOutlinedWidth) {
            painter.setPen(outlineOf(color));
            painter.drawRect(bar.rect);
        }
    }
}

} // namespace platform
