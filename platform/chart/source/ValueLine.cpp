#include "ValueLine.h"

#include "ChartStyle.h"
#include "ClippedPolyline.h"
#include "ColumnGroups.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace platform {
namespace {

// Markers stand on bars at least this wide, so that they never run together.
constexpr int leastMarkedWidth = 8;
constexpr double markerRadius = 2.5;

} // namespace

void ValueLine::setValues(std::size_t first, std::vector<double> values)
{
    if (!std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); }))
        throw std::invalid_argument("The line's values must be finite numbers");
    m_first = first;
    m_values = std::move(values);
    m_maxima.rebuild(m_values);
    m_highest = m_values.empty() ? -std::numeric_limits<double>::infinity()
                                 : *std::max_element(m_values.begin(), m_values.end());
}

void ValueLine::paint(QPainter& painter, const ChartScale& bottom, const ChartScale& left, const QRect& plot) const
{
    const auto groups = columnGroups(
        m_values.size(), [this](std::size_t index) { return double(m_first + index); }, bottom, plot);
    if (groups.empty())
        return;
    // Points far outside the plot are cut off anyway; kept near it, they stay within the painter's range.
    const double lowestRow = plot.bottom() + double(plot.height());
    const double highestRow = plot.top() - double(plot.height());
    const double leftmostColumn = plot.left() - double(plot.width());
    const double rightmostColumn = plot.right() + double(plot.width());
    QPolygonF line;
    line.reserve(qsizetype(groups.size()));
    for (const ColumnGroup& group : groups) {
        // At the highest value's own X: the centre of its bar, even where the bar is cut by the plot's edge.
        const std::size_t highest = m_maxima.highest(m_values, group.first, group.next);
        const double value = m_values[highest];
        // A value the axis has no place for (0 on decades) sits on its bottom edge.
        const double row = left.places(value) ? std::clamp(left.pixel(value), highestRow, lowestRow) : plot.bottom();
        line.append(QPointF(std::clamp(bottom.pixel(double(m_first + highest)), leftmostColumn, rightmostColumn), row));
    }
    painter.setPen(QPen(chartLineColor, 2));
    for (const QPolygonF& piece : clippedPolyline(line, overlayLineArea(plot)))
        painter.drawPolyline(piece);
    // Filled to the line's outer edge, and cut where the plot ends.
    QPainterPath markers;
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].next == groups[i].first + 1 && groups[i].to - groups[i].from >= leastMarkedWidth)
            markers.addEllipse(line[qsizetype(i)], markerRadius + 1, markerRadius + 1);
    if (markers.isEmpty())
        return;
    QPainterPath plotArea;
    plotArea.addRect(plot);
    painter.fillPath(markers.intersected(plotArea), chartLineColor);
}

} // namespace platform
