/*
 * Formats the Y values of the rows that fit and measures them once, at construction, so that the
 * layout knows the width before anything is painted. Painting reuses these texts but reads each
 * row's colour from the series, which must still exist then.
 */
#include "ChartLegend.h"

#include "ChartNumber.h"
#include "ChartStyle.h"

#include <algorithm>

namespace platform {
namespace {

constexpr int padding = 4;
constexpr int swatchGap = 5;

} // namespace

ChartLegend::ChartLegend(const HistogramSeries& series, const QFontMetrics& metrics, int height)
    : m_series(series)
    , m_rowHeight(std::max(1, metrics.height()))
    , m_swatchSize(std::max(4, metrics.ascent() - 2))
{
    // A small widget can give a negative height, which would become a huge count if cast
    // unclamped. With height 100 and rows of 16, (100 - 8) / 16 gives 5 rows.
    const auto fitting = static_cast<std::size_t>(std::max(0, (height - 2 * padding) / m_rowHeight));
    const std::size_t rows = std::min(series.count(), fitting);
    m_values.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        m_values.push_back(formatChartNumber(series.y(row)));
        m_textWidth = std::max(m_textWidth, metrics.horizontalAdvance(m_values.back()));
    }
    if (rows > 0)
        m_width = 2 * padding + m_swatchSize + swatchGap + m_textWidth;
}

void ChartLegend::paint(QPainter& painter, const QPoint& topLeft, const QColor& textColor) const
{
    if (m_values.empty())
        return;
    const QRect box(topLeft, QSize(m_width, 2 * padding + int(m_values.size()) * m_rowHeight));
    painter.fillRect(box, chartPlotColor);
    painter.setPen(chartFrameColor);
    // A one-pixel outline is drawn a pixel beyond the rectangle's right and bottom, hence the
    // shrinking.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    for (std::size_t row = 0; row < m_values.size(); ++row) {
        const int top = box.top() + padding + int(row) * m_rowHeight;
        const QRect swatch(box.left() + padding, top + (m_rowHeight - m_swatchSize) / 2, m_swatchSize, m_swatchSize);
        const QColor color = m_series.color(row);
        painter.fillRect(swatch, color);
        painter.setPen(outlineOf(color));
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        painter.setPen(textColor);
        const QRect text(swatch.right() + 1 + swatchGap, top, m_textWidth, m_rowHeight);
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, m_values[row]);
    }
}

} // namespace platform
