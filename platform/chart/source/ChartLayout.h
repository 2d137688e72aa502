#pragma once

#include "AxisTicks.h"
#include "ChartLegend.h"
#include "ChartScale.h"
#include "ValueUnits.h"
#include "chart/ChartAxis.h"
#include "chart/HistogramSeries.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace platform {

// The axes' titles; an empty one is not shown.
struct AxisTitles {
    QString bottom;
    QString left;
};

// Where each piece of the chart goes in a widget of the given size: the title
// on top, the legend at the right, the plot in between with the value axis's
// labels to its left and the bottom axis's labels below. The axes' titles, in
// smaller type, stand at their axes' far ends, where they take none of the
// plot's room: the value axis's at the left of the title's row, the bottom
// axis's at the right of the bottom labels' row, below the legend. A box
// given a place beside the plot stands at its top right, the plot narrowed
// for it. Heights
// are settled first, so the value axis's labels (whose width sets the plot's
// left edge) depend only on the height, and the bottom axis's only on the rest.
class ChartLayout {
public:
    // The value axis's range is in `leftUnits`, which also label it.
    ChartLayout(QSize size, const QFont& font, const QString& title, const ChartAxis& bottom, const ChartAxis& left,
                const HistogramSeries& series, const ValueUnits& leftUnits = {}, const AxisTitles& axisTitles = {},
                QSize boxBesidePlot = {});

    [[nodiscard]] const QFont& titleFont() const noexcept { return m_titleFont; }
    // The title, elided to the width, and where it goes.
    [[nodiscard]] const QString& titleText() const noexcept { return m_titleText; }
    [[nodiscard]] QRect titleRect() const noexcept { return m_titleRect; }
    // The plot's frame: the bottom axis's range spans its columns from left()
    // to right(), the value axis's its rows from bottom() up to top().
    [[nodiscard]] QRect plot() const noexcept { return m_plot; }
    [[nodiscard]] ChartScale bottomScale() const noexcept { return m_bottomScale; }
    [[nodiscard]] ChartScale leftScale() const noexcept { return m_leftScale; }
    [[nodiscard]] const std::vector<AxisTick>& bottomTicks() const noexcept { return m_bottomTicks; }
    [[nodiscard]] const std::vector<AxisTick>& leftTicks() const noexcept { return m_leftTicks; }
    [[nodiscard]] const ChartLegend& legend() const noexcept { return m_legend; }
    [[nodiscard]] QPoint legendTopLeft() const noexcept { return m_legendTopLeft; }
    [[nodiscard]] const QFont& axisTitleFont() const noexcept { return m_axisTitleFont; }
    // Empty where the title is.
    [[nodiscard]] QRect bottomTitleRect() const noexcept { return m_bottomTitleRect; }
    [[nodiscard]] QRect leftTitleRect() const noexcept { return m_leftTitleRect; }
    // Empty where no box was given.
    [[nodiscard]] QRect besidePlot() const noexcept { return m_besidePlot; }

    // Length of the tick marks outside the plot, and the room between them and their labels.
    static constexpr int tickLength = 4;
    static constexpr int labelGap = 3;
    // Count labels are shown down to thousandths (see ValueUnits for the other units), bottom axis labels as integers.
    static constexpr double smallestLeftStep = ValueUnits::smallestCountStep;
    static constexpr double smallestBottomStep = 1;

private:
    QFont m_titleFont;
    QFont m_axisTitleFont;
    QRect m_bottomTitleRect;
    QRect m_leftTitleRect;
    QRect m_besidePlot;
    QString m_titleText;
    QRect m_titleRect;
    QRect m_plot;
    std::vector<AxisTick> m_leftTicks;
    std::vector<AxisTick> m_bottomTicks;
    QPoint m_legendTopLeft;
    ChartLegend m_legend;
    ChartScale m_bottomScale;
    ChartScale m_leftScale;
};

} // namespace platform
