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

template <class Point>
QPolygonF ValueLine::pointsOfColumns(const ChartScale& bottom, const ChartScale& left, const QRect& plot,
                                     Point point) const
{
    const auto groups = columnGroups(
        m_values.size(), [this](std::size_t index) { return double(m_first + index); }, bottom, plot);
    // Points far outside the plot are cut off anyway; kept near it, they stay within the painter's range.
    const double lowestRow = plot.bottom() + double(plot.height());
    const double highestRow = plot.top() - double(plot.height());
    QPolygonF points;
    points.reserve(qsizetype(2 * groups.size()));
    for (const ColumnGroup& group : groups) {
        const std::size_t highest = m_maxima.highest(m_values, group.first, group.next);
        const double value = m_values[highest];
        // A value the axis has no place for (0 on decades) sits on its bottom edge.
        const double row = left.places(value) ? std::clamp(left.pixel(value), highestRow, lowestRow) : plot.bottom();
        point(points, group, m_first + highest, row);
    }
    return points;
}

void ValueLine::paint(QPainter& painter, const ChartScale& bottom, const ChartScale& left, const QRect& plot) const
{
    const double leftmostColumn = plot.left() - double(plot.width());
    const double rightmostColumn = plot.right() + double(plot.width());
    std::vector<bool> marked;
    // At the highest value's own X: the centre of its bar, even where the bar is cut by the plot's edge.
    const QPolygonF line = pointsOfColumns(
        bottom, left, plot, [&](QPolygonF& points, const ColumnGroup& group, std::size_t x, double row) {
            points.append(QPointF(std::clamp(bottom.pixel(double(x)), leftmostColumn, rightmostColumn), row));
            marked.push_back(group.next == group.first + 1 && group.to - group.from >= leastMarkedWidth);
        });
    if (line.isEmpty())
        return;
    painter.setPen(QPen(chartLineColor, 2));
    for (const QPolygonF& piece : clippedPolyline(line, overlayLineArea(plot)))
        painter.drawPolyline(piece);
    // Filled to the line's outer edge, and cut where the plot ends.
    QPainterPath markers;
    for (std::size_t i = 0; i < marked.size(); ++i)
        if (marked[i])
            markers.addEllipse(line[qsizetype(i)], markerRadius + 1, markerRadius + 1);
    if (markers.isEmpty())
        return;
    QPainterPath plotArea;
    plotArea.addRect(plot);
    painter.fillPath(markers.intersected(plotArea), chartLineColor);
}

void ValueLine::paintOutline(QPainter& painter, const ChartScale& bottom, const ChartScale& left, const QRect& plot,
                             const QColor& color) const
{
    // Each group's top runs across its columns; the steps between them are the bars' sides.
    QPolygonF outline =
        pointsOfColumns(bottom, left, plot, [](QPolygonF& points, const ColumnGroup& group, std::size_t, double row) {
            points.append(QPointF(group.from, row));
            points.append(QPointF(group.to, row));
        });
    if (outline.isEmpty())
        return;
    // Down to the bottom edge at both ends, as bars stand.
    outline.prepend(QPointF(outline.front().x(), plot.bottom()));
    outline.append(QPointF(outline.back().x(), plot.bottom()));
    painter.setPen(QPen(color, 2));
    for (const QPolygonF& piece : clippedPolyline(outline, overlayLineArea(plot)))
        painter.drawPolyline(piece);
}

} // namespace platform
