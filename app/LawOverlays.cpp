/*
 * Turns a tally and a chance of heads into what a chart draws of the law, and hands it over.
 * lawOverlaysOf works the values out without a chart, showLawOverlays moves them into one, and
 * plotBytes reckons the memory from the same range of non-zero heads without computing an
 * expectation. An empty tally leaves the deviation 0 and the figures unset, which become no curve
 * and an empty text box.
 */
#include "LawOverlays.h"

#include "StatisticsLines.h"

#include "chart/HistogramChart.h"
#include "statistics/BinomialLaw.h"

#include <cmath>
#include <numbers>
#include <utility>

LawOverlays lawOverlaysOf(statistics::TallyView tally, statistics::Fraction headsProbability)
{
    LawOverlays overlays;
    if (tally.empty())
        return overlays;
    overlays.figures = lawFiguresOf(tally, headsProbability);
    const statistics::BinomialLaw law = overlays.figures->law();
    const std::uint64_t tosses = overlays.figures->moments.tosses;
    // Beyond the law's non-zero heads every expectation is 0: the line stands where the law has values.
    const statistics::HeadsRange heads = law.nonZeroHeads();
    // Both ends belong to the range, hence the + 1: heads 3 to 7 make 5 values, the first of them
    // for slot 3.
    overlays.expectedCounts = law.expectedCounts(tosses, heads.first, std::size_t(heads.last - heads.first + 1));
    overlays.firstHeads = std::size_t(heads.first);
    // N(np, np(1 − p)) over bars of width 1: N · density.
    overlays.mean = law.mean();
    overlays.deviation = law.standardDeviation();
    // 1,000 tosses with a deviation of 2 peak at about 199.5. A deviation of 0 gives no usable
    // height, so showLawOverlays checks the deviation before it reads this.
    overlays.curveHeight = double(tosses) / (overlays.deviation * std::sqrt(2 * std::numbers::pi));
    return overlays;
}

std::uint64_t plotBytes(statistics::TallyView tally, statistics::Fraction headsProbability)
{
    constexpr std::uint64_t bytesPerStoredCount = 9;
    if (tally.empty())
        return 0;
    // Slots start at 0 heads: 17 of them mean 16 coins.
    const statistics::HeadsRange heads =
        statistics::BinomialLaw(std::int64_t(tally.size()) - 1, headsProbability).nonZeroHeads();
    return tally.counts().size() * bytesPerStoredCount + std::uint64_t(heads.last - heads.first + 1) * sizeof(double);
}

void showLawOverlays(platform::HistogramChart& chart, LawOverlays overlays)
{
    chart.setExpectedValues(std::move(overlays.expectedCounts), overlays.firstHeads);
    if (overlays.deviation > 0)
        chart.setCurve(
            [mean = overlays.mean, deviation = overlays.deviation, height = overlays.curveHeight](double x) {
                const double z = (x - mean) / deviation;
                return height * std::exp(-z * z / 2);
            },
            overlays.curveHeight);
    else
        chart.setCurve({});
    chart.setTextBox(overlays.figures ? statisticsLines(*overlays.figures) : QStringList());
}
