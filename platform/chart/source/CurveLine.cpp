/*
 * Turns the curve into runs of neighbouring points, one point per pixel column, and draws each
 * run, cut to the plot, once a value without a place on the axis ends it.
 */
#include "CurveLine.h"

#include "ChartStyle.h"
#include "ClippedPolyline.h"

#include <QPolygonF>

#include <algorithm>

namespace platform {

void paintCurve(QPainter& painter, const std::function<double(double)>& curve, const ChartScale& bottom,
                const ChartScale& left, const QRect& plot)
{
    if (!curve || plot.isEmpty() || !bottom.spansValues())
        return;
    // Rows far outside the plot are cut off anyway; kept near it, they stay within the painter's range.
    const double lowestRow = plot.bottom() + double(plot.height());
    const double highestRow = plot.top() - double(plot.height());
    painter.setPen(QPen(chartCurveColor, 2, Qt::DashLine));
    QPolygonF piece;
    piece.reserve(plot.width());
    for (int column = plot.left(); column <= plot.right() + 1; ++column) {
        // The extra column right of the plot gives NaN without calling the curve, so that the last
        // run is drawn too.
        const double y = column <= plot.right() ? curve(bottom.value(column)) : qQNaN();
        if (left.places(y)) {
            piece.append(QPointF(column, std::clamp(left.pixel(y), highestRow, lowestRow)));
        } else {
            // A run of a single point has no segment and draws nothing.
            for (const QPolygonF& inside : clippedPolyline(piece, overlayLineArea(plot)))
                painter.drawPolyline(inside);
            piece.clear();
        }
    }
}

} // namespace platform
