/*
 * Sizes a framed box to its lines, looks for a place among the plot's four corners, and paints it
 * where it is told. Both searches score corners through hiddenAt(): one accepts only a score of
 * zero, the other settles for the lowest. The box keeps no position, so the caller passes the
 * chosen rectangle to paint().
 */
#include "TextBox.h"

#include "ChartStyle.h"

#include <algorithm>

namespace platform {
namespace {

constexpr int padding = 4;
constexpr int cornerGap = 6;
// The plot's colour at about 80%: the bars behind stay faintly visible.
constexpr int backgroundAlpha = 204;

// The area two rectangles share, in pixels.
qint64 sharedPixels(const QRect& one, const QRect& other)
{
    const QRect shared = one.intersected(other);
    return shared.isEmpty() ? 0 : qint64(shared.width()) * shared.height();
}

} // namespace

// The list is held by reference and read again in paint(), so it must outlive the box.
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
                                           const LineColumns& lineColumns, std::span<const QRect> keepClear) const
{
    for (const QRect& corner : cornersIn(plot))
        if (hiddenAt(corner, bars, lineColumns, keepClear) == Hidden{0, 0})
            return corner;
    return std::nullopt;
}

QRect TextBox::leastHidingCornerIn(const QRect& plot, const std::vector<HistogramBar>& bars,
                                   const LineColumns& lineColumns, std::span<const QRect> keepClear) const
{
    const std::array<QRect, 4> corners = cornersIn(plot);
    QRect least = corners.front();
    Hidden leastHidden = hiddenAt(least, bars, lineColumns, keepClear);
    for (const QRect& corner : std::span(corners).subspan(1)) {
        const Hidden hidden = hiddenAt(corner, bars, lineColumns, keepClear);
        // Compared field by field: hiding 5000 pixels of bars but nothing of keepClear beats
        // covering a single pixel of keepClear. On a tie the earlier corner stays.
        if (hidden < leastHidden) {
            least = corner;
            leastHidden = hidden;
        }
    }
    return least;
}

std::array<QRect, 4> TextBox::cornersIn(const QRect& plot) const
{
    const QRect inner = plot.adjusted(cornerGap, cornerGap, -cornerGap, -cornerGap);
    // right() is the last pixel inside, hence the + 1: with right() at 193 and a box 50 wide, the
    // box runs from 144 to 193.
    return {QRect(QPoint(inner.right() + 1 - m_size.width(), inner.top()), m_size), QRect(inner.topLeft(), m_size),
            QRect(QPoint(inner.right() + 1, inner.bottom() + 1) - QPoint(m_size.width(), m_size.height()), m_size),
            QRect(QPoint(inner.left(), inner.bottom() + 1 - m_size.height()), m_size)};
}

TextBox::Hidden TextBox::hiddenAt(const QRect& corner, const std::vector<HistogramBar>& bars,
                                  const LineColumns& lineColumns, std::span<const QRect> keepClear) const
{
    // Three line columns under a box 40 high count as 120 pixels. In the sums below, pixels shared
    // by overlapping rectangles count once for each.
    Hidden hidden{0, qint64(lineColumns(corner)) * m_size.height()};
    for (const QRect& kept : keepClear)
        hidden.keptClear += sharedPixels(corner, kept);
    for (const HistogramBar& bar : bars)
        hidden.drawn += sharedPixels(corner, bar.rect);
    return hidden;
}

void TextBox::paint(QPainter& painter, const QRect& box, const QColor& textColor) const
{
    if (box.isEmpty())
        return;
    QColor background = chartPlotColor;
    background.setAlpha(backgroundAlpha);
    painter.fillRect(box, background);
    painter.setPen(chartFrameColor);
    // A one-pixel pen draws the right and bottom lines one pixel beyond the given size, hence the
    // -1 to stay on the box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(textColor);
    for (qsizetype line = 0; line < m_lines.size(); ++line) {
        const QRect row(box.left() + padding, box.top() + padding + int(line) * m_lineHeight, box.width() - 2 * padding,
                        m_lineHeight);
        painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, m_lines[line]);
    }
}

} // namespace platform
