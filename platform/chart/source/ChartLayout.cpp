#include "ChartLayout.h"

#include "ChartNumber.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr int margin = 6;
constexpr int titleGap = 4;
constexpr int legendGap = 10;

QFont boldOf(QFont font)
{
    font.setBold(true);
    return font;
}

// Below the title and half a label, so that the top value label fits.
int plotTopOf(const QFont& font, const QString& title)
{
    const int titleHeight = title.isEmpty() ? 0 : QFontMetrics(boldOf(font)).height() + titleGap;
    return margin + titleHeight + QFontMetrics(font).height() / 2;
}

} // namespace

ChartLayout::ChartLayout(QSize size, const QFont& font, const QString& title, const ChartAxis& bottom,
                         const ChartAxis& left, const HistogramSeries& series, const ValueUnits& leftUnits)
    : m_titleFont(boldOf(font))
    , m_legend(series, QFontMetrics(font), size.height() - margin - plotTopOf(font, title))
    , m_bottomScale(0, 0, 0, 0)
    , m_leftScale(0, 0, 0, 0)
{
    const QFontMetrics metrics(font);
    const int top = plotTopOf(font, title);
    const int bottomRow = size.height() - 1 - margin - metrics.height() - labelGap - tickLength;
    m_leftTicks = chooseAxisTicks(
        left.minimum(), left.maximum(), bottomRow - top, leftUnits.smallestStep(),
        [&](const QString&) { return double(metrics.height()); }, 2,
        [&leftUnits](double value) { return leftUnits.label(value); });
    int leftLabelsWidth = 0;
    for (const AxisTick& tick : m_leftTicks)
        leftLabelsWidth = std::max(leftLabelsWidth, metrics.horizontalAdvance(tick.label));
    const int leftColumn = margin + leftLabelsWidth + labelGap + tickLength;

    m_legendTopLeft = QPoint(size.width() - margin - m_legend.width(), top);
    const int rightEnd = m_legend.width() > 0 ? m_legendTopLeft.x() - legendGap : size.width() - margin;
    // The last bottom label, centred on the plot's right edge, reaches past it by half its width.
    const int overhang = metrics.horizontalAdvance(formatChartNumber(std::floor(bottom.maximum()))) / 2;
    const int rightColumn = rightEnd - 1 - overhang;

    m_plot = QRect(QPoint(leftColumn, top), QPoint(rightColumn, bottomRow));
    m_bottomTicks = chooseAxisTicks(
        bottom.minimum(), bottom.maximum(), rightColumn - leftColumn, smallestBottomStep,
        [&](const QString& label) { return double(metrics.horizontalAdvance(label)); },
        metrics.horizontalAdvance(QStringLiteral("00")));
    m_bottomScale = ChartScale(bottom.minimum(), bottom.maximum(), leftColumn, rightColumn);
    m_leftScale = ChartScale(left.minimum(), left.maximum(), bottomRow, top, leftUnits);

    if (!title.isEmpty()) {
        const QFontMetrics titleMetrics(m_titleFont);
        m_titleText = titleMetrics.elidedText(title, Qt::ElideRight, size.width() - 2 * margin);
        const int width = titleMetrics.horizontalAdvance(m_titleText);
        const int titleLeft =
            std::clamp(m_plot.center().x() - width / 2, margin, std::max(margin, size.width() - margin - width));
        m_titleRect = QRect(titleLeft, margin, width, titleMetrics.height());
    }
}

} // namespace platform
