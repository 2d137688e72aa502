/*
 * Builds the box's lines from the measured moments beside the law's own figures. Measured values
 * are cut where their standard error begins, while the law's, which have no such error, get at
 * most two decimals. A missing figure becomes a dash within its line, so only the seed's line can
 * be absent.
 */
#include "StatisticsLines.h"

#include "HeadsProbabilityText.h"
#include "NumberText.h"

#include "statistics/BinomialLaw.h"

#include <cmath>
#include <optional>

namespace {

const QString none = QStringLiteral("—");

// Each to the digits its standard error leaves meaningful: that of the mean
// s/√N, that of the standard deviation about s/√(2(N − 1)).
QString meanText(const statistics::SampleMoments& moments)
{
    if (!moments.mean)
        return none;
    // A deviation of 2 over 10,000 tosses gives an error of 0.02. Without a deviation the error is
    // 0, which measuredNumber takes as none: the mean then has two decimals and no "±".
    const double error = moments.standardDeviation ? *moments.standardDeviation / std::sqrt(double(moments.tosses)) : 0;
    return measuredNumber(*moments.mean, error);
}

QString deviationText(const statistics::SampleMoments& moments)
{
    if (!moments.standardDeviation)
        return none;
    const double deviation = *moments.standardDeviation;
    // For a deviation of 2 over 5,001 tosses: 2 / √10,000 = 0.02.
    return measuredNumber(deviation, deviation / std::sqrt(2 * double(moments.tosses - 1)));
}

// The law's exact figures without trailing zeros: "8", "8.5", "1.58".
QString upToTwoDecimals(double value)
{
    QString text = fixedNumber(value, 2);
    // The point stops this loop, so zeros before it survive: "10.00" becomes "10." and then "10".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString chiSquareLine(const std::optional<statistics::ChiSquareTest>& test)
{
    if (!test)
        return QStringLiteral("χ² = ") + none;
    // Very small values give only their bound; others get two significant digits, 0.0423 as "p =
    // 0.042".
    const QString p = test->pValue < 0.001 ? QStringLiteral("p < 0.001") : "p = " + significantNumber(test->pValue, 2);
    return QStringLiteral("χ² = %1，自由度 %2，%3")
        .arg(significantNumber(test->statistic, 3), groupedNumber(std::uint64_t(test->degreesOfFreedom)), p);
}

} // namespace

QStringList statisticsLines(const LawFigures& figures)
{
    const statistics::BinomialLaw law = figures.law();
    const statistics::SampleMoments& moments = figures.moments;
    QStringList lines{
        QStringLiteral("投擲次數 ") + groupedNumber(moments.tosses),
        QStringLiteral("平均數 %1（理論 %2）").arg(meanText(moments), upToTwoDecimals(law.mean())),
        QStringLiteral("標準差 %1（理論 %2）").arg(deviationText(moments), upToTwoDecimals(law.standardDeviation())),
        chiSquareLine(figures.chiSquare)};
    lines.append(QStringLiteral("正面機率 ") + probabilityText(figures.headsProbability));
    // Ungrouped, as it is typed to replay the experiment.
    if (figures.seed)
        lines.append(QStringLiteral("種子 ") + QString::number(*figures.seed));
    return lines;
}
