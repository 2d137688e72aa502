/*
 * Rebuilds the law from the figures, takes the bar's probability and expected count from it, and
 * joins six labelled lines with newlines, none after the last.
 */
#include "BarDescription.h"

#include "NumberText.h"

#include "statistics/BinomialLaw.h"

#include <QStringList>

namespace {

const QString none = QStringLiteral("—");

} // namespace

QString barDescription(const LawFigures& figures, std::int64_t heads, std::uint64_t count)
{
    const statistics::BinomialLaw law = figures.law();
    const std::uint64_t tosses = figures.moments.tosses;
    const double probability = law.probability(heads);
    const double expected = law.expectedCount(tosses, heads);
    // z comes back empty where no score exists; the dash then fills its place, so the text keeps
    // its six lines either way.
    const auto z = statistics::zScore(count, tosses, probability);
    return QStringList{QStringLiteral("正面數 ") + groupedNumber(std::uint64_t(heads)),
                       QStringLiteral("次數 ") + groupedNumber(count),
                       QStringLiteral("比例 ") + shareNumber(count, tosses),
                       QStringLiteral("理論機率 ") + probabilityNumber(probability, law.exactProbability(heads)),
                       QStringLiteral("期望次數 ") + shortNumber(expected),
                       QStringLiteral("z = ") + (z ? fixedNumber(*z, 2) : none)}
        .join(QLatin1Char('\n'));
}
