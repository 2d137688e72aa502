#include "StatisticsLines.h"

#include "NumberText.h"

#include "statistics/BinomialLaw.h"

#include <optional>

namespace {

const QString none = QStringLiteral("—");

QString twoDecimals(const std::optional<double>& value)
{
    return value ? fixedNumber(*value, 2) : none;
}

// The law's exact figures without trailing zeros: "8", "8.5", "1.58".
QString upToTwoDecimals(double value)
{
    QString text = fixedNumber(value, 2);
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
    const QString p = test->pValue < 0.001 ? QStringLiteral("p < 0.001") : "p = " + significantNumber(test->pValue, 2);
    return QStringLiteral("χ² = %1，自由度 %2，%3")
        .arg(significantNumber(test->statistic, 3), groupedNumber(std::uint64_t(test->degreesOfFreedom)), p);
}

} // namespace

QStringList statisticsLines(const LawFigures& figures)
{
    const statistics::BinomialLaw law(figures.coinCount);
    const statistics::SampleMoments& moments = figures.moments;
    return {QStringLiteral("投擲次數 ") + groupedNumber(moments.tosses),
            QStringLiteral("平均數 %1（理論 %2）").arg(twoDecimals(moments.mean), upToTwoDecimals(law.mean())),
            QStringLiteral("標準差 %1（理論 %2）")
                .arg(twoDecimals(moments.standardDeviation), upToTwoDecimals(law.standardDeviation())),
            chiSquareLine(figures.chiSquare)};
}
