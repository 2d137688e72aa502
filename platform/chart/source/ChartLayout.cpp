/*
 * The constructor settles the whole layout in one pass, each step using the results before it.
 * Font heights give the plot's top and bottom rows, these give the value axis's ticks, and the
 * widest tick label gives the left column. Legend, bottom title, side box and label overhang then
 * give the right column, after which the bottom ticks and both scales can be made. The titles' row
 * comes last, since the title is centred on the finished plot.
 */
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

// Seven eighths of the text's size: the axes' titles read as notes to the labels.
QFont smallerOf(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 7 / 8);
    return font;
}

// The row of the title and the value axis's title, if either is shown.
int titleRowHeightOf(const QFont& font, const QString& title, const AxisTitles& axisTitles)
{
    return std::max(title.isEmpty() ? 0 : QFontMetrics(boldOf(font)).height(),
                    axisTitles.left.isEmpty() ? 0 : QFontMetrics(smallerOf(font)).height());
}

// Below the titles' row and half a label, so that the top value label fits.
int plotTopOf(const QFont& font, const QString& title, const AxisTitles& axisTitles)
{
    const int rowHeight = titleRowHeightOf(font, title, axisTitles);
    return margin + (rowHeight > 0 ? rowHeight + titleGap : 0) + QFontMetrics(font).height() / 2;
}

// Down to the bottom margin, or to the bottom labels' row where the bottom axis's title stands in it.
int legendHeightOf(QSize size, const QFont& font, const QString& title, const AxisTitles& axisTitles)
{
    // The extra pixel makes the legend's room end exactly where the bottom title's rectangle
    // starts, so the two can touch but not overlap.
    const int titleRow = axisTitles.bottom.isEmpty() ? 0 : QFontMetrics(font).height() + 1;
    return size.height() - margin - titleRow - plotTopOf(font, title, axisTitles);
}

} // namespace

// Both scales start with an empty range and get their real one in the body, once the plot's
// columns and rows are known. The legend keeps a reference to `series`, which must therefore
// outlive the layout.
ChartLayout::ChartLayout(QSize size, const QFont& font, const QString& title, const ChartAxis& bottom,
                         const ChartAxis& left, const HistogramSeries& series, const ValueUnits& leftUnits,
                         const AxisTitles& axisTitles, QSize boxBesidePlot)
    : m_titleFont(boldOf(font))
    , m_axisTitleFont(smallerOf(font))
    , m_legend(series, QFontMetrics(font), legendHeightOf(size, font, title, axisTitles))
    , m_bottomScale(0, 0, 0, 0)
    , m_leftScale(0, 0, 0, 0)
{
    const QFontMetrics metrics(font);
    const QFontMetrics axisTitleMetrics(m_axisTitleFont);
    const int top = plotTopOf(font, title, axisTitles);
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
    // `rightEnd` is the first column that the plot and its last label may not use. At width 400
    // with a legend 60 wide, the legend starts at 334 and `rightEnd` is 324.
    int rightEnd = m_legend.width() > 0 ? m_legendTopLeft.x() - legendGap : size.width() - margin;
    if (!axisTitles.bottom.isEmpty()) {
        const int width = axisTitleMetrics.horizontalAdvance(axisTitles.bottom);
        m_bottomTitleRect =
            QRect(size.width() - margin - width, bottomRow + tickLength + labelGap, width, metrics.height());
        rightEnd = std::min(rightEnd, m_bottomTitleRect.left() - legendGap);
    }
    if (!boxBesidePlot.isEmpty())
        rightEnd -= boxBesidePlot.width() + legendGap;
    // The last bottom label, centred on the plot's right edge, reaches past it by half its width.
    const int overhang = metrics.horizontalAdvance(formatChartNumber(std::floor(bottom.maximum()))) / 2;
    const int rightColumn = rightEnd - 1 - overhang;
    if (!boxBesidePlot.isEmpty())
        m_besidePlot = QRect(QPoint(rightColumn + 1 + legendGap, top), boxBesidePlot);

    // A QRect made from two corners includes both, so left(), right(), top() and bottom() are the
    // very pixels the scales below map the ranges' ends to.
    m_plot = QRect(QPoint(leftColumn, top), QPoint(rightColumn, bottomRow));
    m_bottomTicks = chooseAxisTicks(
        bottom.minimum(), bottom.maximum(), rightColumn - leftColumn, smallestBottomStep,
        [&](const QString& label) { return double(metrics.horizontalAdvance(label)); },
        metrics.horizontalAdvance(QStringLiteral("00")));
    m_bottomScale = ChartScale(bottom.minimum(), bottom.maximum(), leftColumn, rightColumn);
    // From the bottom row to the top one, so that higher values get smaller y. The range is
    // already in `leftUnits`; the scale needs them to convert the points' values.
    m_leftScale = ChartScale(left.minimum(), left.maximum(), bottomRow, top, leftUnits);

    const int rowHeight = titleRowHeightOf(font, title, axisTitles);
    int titleStart = margin;
    if (!axisTitles.left.isEmpty()) {
        m_leftTitleRect = QRect(margin, margin, axisTitleMetrics.horizontalAdvance(axisTitles.left), rowHeight);
        titleStart = m_leftTitleRect.right() + 1 + legendGap;
    }
    if (!title.isEmpty()) {
        const QFontMetrics titleMetrics(m_titleFont);
        m_titleText = titleMetrics.elidedText(title, Qt::ElideRight, size.width() - margin - titleStart);
        const int width = titleMetrics.horizontalAdvance(m_titleText);
        // std::clamp requires its upper bound not to be below the lower one; the inner max ensures
        // that when the widget is too narrow for the title.
        const int titleLeft = std::clamp(m_plot.center().x() - width / 2, titleStart,
                                         std::max(titleStart, size.width() - margin - width));
        m_titleRect = QRect(titleLeft, margin, width, rowHeight);
    }
}

} // namespace platform
