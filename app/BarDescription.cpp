#include "BarDescription.h"

#include "NumberText.h"

#include "statistics/BinomialLaw.h"

#include <QLocale>

#include <cmath>

namespace {

const QString none = QStringLiteral("—");

// Six significant digits without trailing zeros; an exponent where plain digits would run long.
QString shortNumber(double value)
{
    const double magnitude = std::abs(value);
    if (magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e15))
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(value, 'g', 6);
    QString text = significantNumber(value, 6);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString probabilityLine(const statistics::BinomialLaw& law, std::int64_t heads, double probability)
{
    QString line = QStringLiteral("理論機率 ");
    if (const auto fraction = law.exactProbability(heads))
        line += groupedNumber(fraction->numerator) + QLatin1Char('/') + groupedNumber(fraction->denominator) +
            QStringLiteral(" ≈ ");
    return line + shortNumber(probability);
}

} // namespace

QString barDescription(const LawFigures& figures, std::int64_t heads, std::uint64_t count)
{
    const statistics::BinomialLaw law = figures.law();
    const std::uint64_t tosses = figures.moments.tosses;
    const double probability = law.probability(heads);
    const double expected = law.expectedCount(tosses, heads);
    const auto z = statistics::zScore(count, tosses, probability);
    return QStringList{QStringLiteral("正面數 ") + groupedNumber(std::uint64_t(heads)),
                       QStringLiteral("次數 ") + groupedNumber(count),
                       QStringLiteral("比例 ") +
                           (tosses > 0 ? shortNumber(double(count) / double(tosses) * 100) + QLatin1Char('%') : none),
                       probabilityLine(law, heads, probability),
                       QStringLiteral("期望次數 ") + shortNumber(expected),
                       QStringLiteral("z = ") + (z ? fixedNumber(*z, 2) : none)}
        .join(QLatin1Char('\n'));
}
