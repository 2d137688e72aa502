#pragma once

#include <QPolygonF>
#include <QRect>
#include <QRectF>

#include <vector>

namespace platform {

// The pieces of `line` that lie within `area`, in order, each a polyline of
// its own. The chart cuts its lines to the plot itself rather than through
// the painter's clip, which an SVG file does not keep.
[[nodiscard]] std::vector<QPolygonF> clippedPolyline(const QPolygonF& line, const QRectF& area);

// Where the overlays' lines, 2 pixels wide, may run: so far that they reach
// the frame around `plot` and no further.
[[nodiscard]] inline QRectF overlayLineArea(const QRect& plot)
{
    return QRectF(plot).adjusted(1, 1, -1, -1);
}

} // namespace platform
