#include "StatisticsLines.h"

#include "statistics/BinomialLaw.h"
#include "statistics/GoodnessOfFit.h"
#include "statistics/SampleMoments.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString none = QStringLiteral("—");

// Numbers as the chart's legend writes them: "1,234.5".
const QLocale& english()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString twoDecimals(const std::optional<double>& value)
{
    return value ? english().toString(*value, 'f', 2) : none;
}

// The law's exact figures without trailing zeros: "8", "8.5", "1.58".
QString upToTwoDecimals(double value)
{
    QString text = english().toString(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString significant(double value, int digits)
{
    if (value == 0 || !std::isfinite(value))
        return english().toString(value, 'f', 0);
    const int magnitude = int(std::floor(std::log10(std::abs(value))));
    const int decimals = digits - 1 - magnitude;
    if (decimals > 0)
        return english().toString(value, 'f', decimals);
    const double unit = std::pow(10.0, -decimals);
    return english().toString(std::round(value / unit) * unit, 'f', 0);
}

QString chiSquareLine(const std::optional<statistics::ChiSquareTest>& test)
{
    if (!test)
        return QStringLiteral("χ² = ") + none;
    const QString p = test->pValue < 0.001 ? QStringLiteral("p < 0.001") : "p = " + significant(test->pValue, 2);
    return QStringLiteral("χ² = %1，自由度 %2，%3")
        .arg(significant(test->statistic, 3), english().toString(qlonglong(test->degreesOfFreedom)), p);
}

} // namespace

QStringList statisticsLines(std::span<const std::uint64_t> tally)
{
    const statistics::BinomialLaw law(std::int64_t(tally.size()) - 1);
    const statistics::SampleMoments moments = statistics::sampleMoments(tally);
    return {QStringLiteral("投擲次數 ") + english().toString(qulonglong(moments.tosses)),
            QStringLiteral("平均數 %1（理論 %2）").arg(twoDecimals(moments.mean), upToTwoDecimals(law.mean())),
            QStringLiteral("標準差 %1（理論 %2）")
                .arg(twoDecimals(moments.standardDeviation), upToTwoDecimals(law.standardDeviation())),
            chiSquareLine(statistics::chiSquareTest(tally))};
}
