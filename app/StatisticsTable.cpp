/*
 * Joins the figures, and those of a chosen range if there is one, into a single tab-separated
 * text. Doubles go through exactNumber and so keep the digits that the chart's box rounds away.
 * Each line brings its own newline, so an absent seed or range leaves no blank line.
 */
#include "StatisticsTable.h"

#include "NumberText.h"

#include "statistics/BinomialLaw.h"

#include <optional>
#include <string>

namespace {

const std::string none = "—";

// The dash fills the place of a missing value, so the fields after it on the line do not shift.
std::string numberOrNone(const std::optional<double>& value)
{
    return value ? exactNumber(*value) : none;
}

std::string rangeLines(const RangeFigures& range)
{
    // The sum runs from the left, so each literal joins a std::string; brackets around two
    // neighbouring literals would not compile.
    return "範圍\t" + std::to_string(range.first) + "\t" + std::to_string(range.last) + "\n" + "範圍次數\t" +
        exactNumber(range.count) + "\n" + "範圍理論機率\t" + exactNumber(range.probability) + "\n" + "範圍期望次數\t" +
        exactNumber(range.expectedCount) + "\n" + "範圍常態近似\t" + exactNumber(range.normalApproximation) + "\n";
}

} // namespace

std::string statisticsTable(const LawFigures& figures, const std::optional<RangeFigures>& range)
{
    const statistics::BinomialLaw law = figures.law();
    const statistics::SampleMoments& moments = figures.moments;
    const std::optional<statistics::ChiSquareTest>& test = figures.chiSquare;
    return "投擲次數\t" + exactNumber(moments.tosses) + "\n" + "平均數\t" + numberOrNone(moments.mean) + "\t理論\t" +
        exactNumber(law.mean()) + "\n" + "標準差\t" + numberOrNone(moments.standardDeviation) + "\t理論\t" +
        exactNumber(law.standardDeviation()) + "\n" + "χ²\t" + (test ? exactNumber(test->statistic) : none) +
        "\t自由度\t" + (test ? exactNumber(std::uint64_t(test->degreesOfFreedom)) : none) + "\tp\t" +
        (test ? exactNumber(test->pValue) : none) + "\n" + "正面機率\t" + exactNumber(law.headsProbabilityValue()) +
        "\n" + (figures.seed ? "種子\t" + std::to_string(*figures.seed) + "\n" : std::string()) +
        (range ? rangeLines(*range) : std::string());
}
