#include "ClippedPolyline.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace platform {
namespace {

// The stretch of the segment within `area`, as the shares of the way from its
// start where it enters and leaves (Liang and Barsky's clipping); none when
// it misses the area.
std::optional<std::pair<double, double>> insideShares(QPointF from, QPointF to, const QRectF& area)
{
    double enter = 0;
    double leave = 1;
    // Where the segment crosses the side on which `distance + step * t >= 0` holds.
    const auto keep = [&](double step, double distance) {
        if (step == 0)
            return distance >= 0;
        const double share = -distance / step;
        if (step > 0)
            enter = std::max(enter, share);
        else
            leave = std::min(leave, share);
        return enter <= leave;
    };
    const QPointF step = to - from;
    if (keep(step.x(), from.x() - area.left()) && keep(-step.x(), area.right() - from.x()) &&
        keep(step.y(), from.y() - area.top()) && keep(-step.y(), area.bottom() - from.y()))
        return std::pair{enter, leave};
    return std::nullopt;
}

} // namespace

std::vector<QPolygonF> clippedPolyline(const QPolygonF& line, const QRectF& area)
{
    std::vector<QPolygonF> pieces;
    bool continues = false; // whether the last piece ends where the next segment starts
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QPointF from = line[i];
        const QPointF to = line[i + 1];
        const auto shares = insideShares(from, to, area);
        if (!shares) {
            continues = false;
            continue;
        }
        const auto [enter, leave] = *shares;
        if (!continues || enter > 0)
            pieces.push_back({from + (to - from) * enter});
        pieces.back().append(from + (to - from) * leave);
        continues = leave == 1;
    }
    return pieces;
}

} // namespace platform
