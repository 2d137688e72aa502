#pragma once

#include "chart/HistogramSeries.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPoint>
#include <QString>

#include <vector>

namespace platform {

// The legend beside the plot: a framed box with one row per point, from the
// first, a swatch of the point's colour and its Y value, as many rows as fit
// in the height it is given and just wide enough for the longest of them.
// Only the rows shown are read, however many points there are.
class ChartLegend {
public:
    ChartLegend(const HistogramSeries& series, const QFontMetrics& metrics, int height);

    // 0 when there is no row to show.
    [[nodiscard]] int width() const noexcept { return m_width; }
    void paint(QPainter& painter, const QPoint& topLeft, const QColor& textColor) const;

private:
    const HistogramSeries& m_series;
    std::vector<QString> m_values;
    int m_rowHeight;
    int m_swatchSize;
    int m_textWidth = 0;
    int m_width = 0;
};

} // namespace platform
