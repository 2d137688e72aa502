#include "LawOverlays.h"

#include "StatisticsLines.h"

#include "chart/HistogramChart.h"
#include "statistics/BinomialLaw.h"
#include "statistics/SampleMoments.h"

#include <cmath>
#include <numbers>

void showLawOf(platform::HistogramChart& chart, std::span<const std::uint64_t> tally)
{
    // The old values go first: the new ones may need their memory.
    chart.setExpectedValues({});
    chart.setCurve({});
    chart.setTextBox({});
    if (tally.empty())
        return;
    const statistics::BinomialLaw law(std::int64_t(tally.size()) - 1);
    const std::uint64_t tosses = statistics::tossCount(tally);
    // Beyond the law's non-zero heads every expectation is 0: the line stands where the law has values.
    const statistics::HeadsRange heads = law.nonZeroHeads();
    chart.setExpectedValues(law.expectedCounts(tosses, heads.first, std::size_t(heads.last - heads.first + 1)),
                            std::size_t(heads.first));
    // N(n/2, n/4) over bars of width 1: N · density. Without coins there is no spread, and no curve.
    const double mean = law.mean();
    const double deviation = law.standardDeviation();
    if (deviation > 0) {
        const double height = double(tosses) / (deviation * std::sqrt(2 * std::numbers::pi));
        chart.setCurve([mean, deviation, height](double x) {
            const double z = (x - mean) / deviation;
            return height * std::exp(-z * z / 2);
        });
    }
    chart.setTextBox(statisticsLines(tally));
}
