#include "TextBox.h"

#include "ChartStyle.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

constexpr int padding = 4;
constexpr int cornerGap = 6;
// The plot's colour at about 80%: the bars behind stay faintly visible.
constexpr int backgroundAlpha = 204;

bool hidesABar(const QRect& box, const std::vector<HistogramBar>& bars)
{
    return std::any_of(bars.begin(), bars.end(), [&box](const HistogramBar& bar) { return bar.rect.intersects(box); });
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

std::optional<QRect> TextBox::freeCornerIn(const QRect& plot, const std::vector<HistogramBar>& bars,
                                           const LineColumns& lineColumns, const QRect& keepClear) const
{
    const QRect inner = plot.adjusted(cornerGap, cornerGap, -cornerGap, -cornerGap);
    const std::array<QRect, 4> corners{
        QRect(QPoint(inner.right() + 1 - m_size.width(), inner.top()), m_size), QRect(inner.topLeft(), m_size),
        QRect(QPoint(inner.right() + 1, inner.bottom() + 1) - QPoint(m_size.width(), m_size.height()), m_size),
        QRect(QPoint(inner.left(), inner.bottom() + 1 - m_size.height()), m_size)};
    for (const QRect& corner : corners)
        if (!corner.intersects(keepClear) && !hidesABar(corner, bars) && lineColumns(corner) == 0)
            return corner;
    return std::nullopt;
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
