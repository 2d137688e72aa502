#include "ValueUnits.h"

#include "ChartNumber.h"
#include "NiceNumbers.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {
namespace {

using ValueScale = HistogramChart::ValueScale;

// Decades from 0.001 to 1e20 read as the chart's numbers; beyond, in E notation.
constexpr double lowestDecadeInFull = -3;
constexpr double highestDecadeInFull = 20;

// From 0 (or a round value below the lowest) to a round value above the
// highest; 0 to 1 when there is nothing higher than 0.
ValueUnits::Range roundedRange(double lowest, double highest)
{
    const double minimum = lowest < 0 ? -roundCeiling(-lowest) : 0;
    const double maximum = highest > 0 ? roundCeiling(highest) : (minimum < 0 ? 0 : 1);
    return {minimum, maximum};
}

ValueUnits::Range decadesRange(double lowestPositive, double highest)
{
    if (!(lowestPositive > 0))
        return {0, 1};
    const double minimum = std::ceil(std::log10(lowestPositive)) - 1;
    return {minimum, std::max(std::ceil(std::log10(highest)), minimum + 1)};
}

QString decadeLabel(double decade)
{
    if (decade >= lowestDecadeInFull && decade <= highestDecadeInFull)
        return formatChartNumber(std::pow(10.0, decade));
    return QStringLiteral("1E") + QLatin1Char(decade < 0 ? '-' : '+') +
        QString::number(std::abs(decade), 'g', QLocale::FloatingPointShortest);
}

// A total the points' shares can be taken of: above 0, and leaving every
// point's share finite (with Y of both signs it may be far below the highest).
double shareableTotal(const HistogramSeries& series)
{
    const double total = series.totalY();
    const bool finiteShares = std::isfinite(series.lowestY() / total) && std::isfinite(series.highestY() / total);
    return total > 0 && std::isfinite(total) && finiteShares ? total : 0;
}

} // namespace

ValueUnits::ValueUnits(ValueScale scale, const HistogramSeries& series) noexcept
    : m_scale(scale)
    , m_total(scale == ValueScale::Shares ? shareableTotal(series) : 0)
{
}

double ValueUnits::of(double value) const noexcept
{
    switch (m_scale) {
    case ValueScale::Shares: return m_total > 0 ? value / m_total : 0;
    case ValueScale::Logarithmic: return value > 0 ? std::log10(value) : -std::numeric_limits<double>::infinity();
    case ValueScale::Counts: break;
    }
    return value;
}

ValueUnits::Range ValueUnits::followedRange(const HistogramSeries& series, double highestOver) const noexcept
{
    const double highest = std::max(series.highestY(), highestOver);
    if (m_scale == ValueScale::Logarithmic)
        return decadesRange(series.lowestPositiveY(), highest);
    return roundedRange(of(series.lowestY()), of(highest));
}

double ValueUnits::smallestStep() const noexcept
{
    switch (m_scale) {
    case ValueScale::Shares: return smallestCountStep / 100;
    case ValueScale::Logarithmic: return 1;
    case ValueScale::Counts: break;
    }
    return smallestCountStep;
}

QString ValueUnits::label(double value) const
{
    switch (m_scale) {
    case ValueScale::Shares: return formatChartNumber(value * 100) + QLatin1Char('%');
    case ValueScale::Logarithmic: return decadeLabel(value);
    case ValueScale::Counts: break;
    }
    return formatChartNumber(value);
}

} // namespace platform
