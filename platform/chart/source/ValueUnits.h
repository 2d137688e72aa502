#pragma once

#include "chart/HistogramChart.h"
#include "chart/HistogramSeries.h"

#include <QString>

namespace platform {

// The units the value axis holds, by the chart's value scale: the Y values
// themselves (counts), their shares of the sum of all points' Y, or their
// decades (log10 of Y). The axis's range, zooming and scrolling work in these
// units; bars, lines and curves are carried into them by of().
class ValueUnits {
public:
    // The Y values themselves.
    ValueUnits() noexcept = default;
    ValueUnits(HistogramChart::ValueScale scale, const HistogramSeries& series) noexcept;

    // A Y value in these units: -infinity for one the axis has no place for
    // (0 or less in decades), never NaN for a finite Y. In shares of a total
    // that is not above 0 (or would make some point's share infinite), every
    // Y is 0, so that nothing divides by it.
    [[nodiscard]] double of(double value) const noexcept;

    // The range the axis takes while it follows the points and the lines
    // shown over them, whose highest value is `highestOver` (-infinity for
    // none): in counts and shares from 0 (or a round value below the lowest
    // point) to a round value above the highest value, 0 to 1 when nothing is
    // above 0; in decades from the one below the lowest Y above 0 (so that its
    // bar keeps some height) to the one at or above the highest value, 0 to 1
    // (Y from 1 to 10) when no Y is above 0. Always finite.
    struct Range {
        double minimum;
        double maximum;
    };
    [[nodiscard]] Range followedRange(const HistogramSeries& series, double highestOver) const noexcept;

    // The finest step between labels: a thousandth of a count, a thousandth of
    // a percent, a decade.
    [[nodiscard]] double smallestStep() const noexcept;
    // The label of a value in these units: "#,##0.###" of counts, of percent
    // with "%", of 10 to the decade ("1E-4" beyond the thousandths, "1E+21"
    // from where counts turn to E notation).
    [[nodiscard]] QString label(double value) const;

    static constexpr double smallestCountStep = 0.001;

private:
    HistogramChart::ValueScale m_scale = HistogramChart::ValueScale::Counts;
    double m_total = 0; // of the shares
};

} // namespace platform
