/*
 * Puts the figures of a chosen range of heads into five labelled lines, rounded for reading by the
 * NumberText functions.
 */
#include "RangeDescription.h"

#include "NumberText.h"

QStringList rangeDescription(const RangeFigures& range)
{
    QString heads = groupedNumber(std::uint64_t(range.first));
    // A range of a single head count reads "8", a wider one "7–9".
    if (range.last != range.first)
        heads += QStringLiteral("–") + groupedNumber(std::uint64_t(range.last));
    return {QStringLiteral("正面數 ") + heads,
            QStringLiteral("次數 ") + groupedNumber(range.count) + QStringLiteral("（") +
                shareNumber(range.count, range.tosses) + QStringLiteral("）"),
            QStringLiteral("理論機率 ") + probabilityNumber(range.probability, range.exactProbability),
            QStringLiteral("期望次數 ") + shortNumber(range.expectedCount),
            QStringLiteral("常態近似 ") + shortNumber(range.normalApproximation)};
}
