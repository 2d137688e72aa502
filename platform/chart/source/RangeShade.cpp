#include "RangeShade.h"

#include <algorithm>
#include <climits>

namespace platform {
namespace {

// Light enough for the bars' red to show through, dark enough to tell on a projector.
constexpr int shadeAlpha = 96;

} // namespace

void paintRangeShade(QPainter& painter, const std::vector<HistogramBar>& bars,
                     std::pair<std::size_t, std::size_t> points, const QRect& plot, QColor color)
{
    int left = INT_MAX;
    int right = INT_MIN;
    for (const HistogramBar& bar : bars) {
        if (bar.next > points.first && bar.first <= points.second) {
            left = std::min(left, bar.rect.left());
            right = std::max(right, bar.rect.right());
        }
    }
    if (left > right)
        return;
    const QRect shade =
        QRect(QPoint(left, plot.top()), QPoint(right, plot.bottom())).intersected(plot.adjusted(1, 1, -1, -1));
    color.setAlpha(shadeAlpha);
    painter.fillRect(shade, color);
}

} // namespace platform
