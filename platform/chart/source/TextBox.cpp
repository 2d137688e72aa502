#include "TextBox.h"

#include "ChartStyle.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace platform {
namespace {

constexpr int padding = 4;
constexpr int cornerGap = 6;
// The plot's colour at about 80%: the bars behind stay faintly visible.
constexpr int backgroundAlpha = 204;

std::int64_t coveredArea(const QRect& box, const std::vector<HistogramBar>& bars)
{
    std::int64_t area = 0;
    for (const HistogramBar& bar : bars) {
        const QRect covered = bar.rect.intersected(box);
        area += std::int64_t(covered.width()) * covered.height();
    }
    return area;
}

} // namespace

TextBox::TextBox(const QStringList& lines, const QFontMetrics& metrics)
    : m_lines(lines)
    , m_lineHeight(metrics.height())
{
    int textWidth = 0;
    for (const QString& line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    m_size = QSize(textWidth + 2 * padding, int(lines.size()) * m_lineHeight + 2 * padding);
}

QRect TextBox::placeIn(const QRect& plot, const std::vector<HistogramBar>& bars, const LineColumns& lineColumns,
                       const QRect& keepClear) const
{
    if (m_lines.isEmpty())
        return {};
    const QRect inner = plot.adjusted(cornerGap, cornerGap, -cornerGap, -cornerGap);
    const std::array<QRect, 4> corners{
        QRect(QPoint(inner.right() + 1 - m_size.width(), inner.top()), m_size), QRect(inner.topLeft(), m_size),
        QRect(QPoint(inner.right() + 1, inner.bottom() + 1) - QPoint(m_size.width(), m_size.height()), m_size),
        QRect(QPoint(inner.left(), inner.bottom() + 1 - m_size.height()), m_size)};
    // A line through the box hides as much as a bar of the box's height in each of its columns.
    const auto cost = [&](const QRect& corner) {
        const std::int64_t hidden =
            coveredArea(corner, bars) + std::int64_t(lineColumns(corner)) * std::int64_t(corner.height());
        // Over the bar to keep clear, a corner comes after every other.
        return std::pair{corner.intersects(keepClear), hidden};
    };
    QRect best = corners.front();
    auto bestCost = cost(best);
    for (const QRect& corner : corners) {
        const auto cornerCost = cost(corner);
        if (cornerCost < bestCost) {
            best = corner;
            bestCost = cornerCost;
        }
    }
    return best;
}

void TextBox::paint(QPainter& painter, const QRect& box, const QColor& textColor) const
{
    if (box.isEmpty())
        return;
    QColor background = chartPlotColor;
    background.setAlpha(backgroundAlpha);
    painter.fillRect(box, background);
    painter.setPen(chartFrameColor);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(textColor);
    for (qsizetype line = 0; line < m_lines.size(); ++line) {
        const QRect row(box.left() + padding, box.top() + padding + int(line) * m_lineHeight, box.width() - 2 * padding,
                        m_lineHeight);
        painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, m_lines[line]);
    }
}

} // namespace platform
