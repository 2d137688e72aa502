#include "RangeFigures.h"

#include "statistics/BinomialLaw.h"

#include <algorithm>

namespace {

// The P(k) of the range as fractions share their denominator, b^n, so their
// numerators add up to the range's below it: at most 64 of them, as b^n fits
// in 64 bits.
std::optional<statistics::Fraction> exactRangeProbability(const statistics::BinomialLaw& law, std::int64_t first,
                                                          std::int64_t last)
{
    std::optional<statistics::Fraction> sum = law.exactProbability(first);
    if (!sum)
        return std::nullopt;
    for (std::int64_t heads = first + 1; heads <= std::min(last, law.coinCount()); ++heads)
        sum->numerator += law.exactProbability(heads)->numerator;
    return sum;
}

} // namespace

RangeFigures rangeFiguresOf(const LawFigures& figures, std::int64_t first, std::int64_t last, std::uint64_t count)
{
    const statistics::BinomialLaw law = figures.law();
    const std::uint64_t tosses = figures.moments.tosses;
    const double probability = law.rangeProbability(first, last);
    return {first,
            last,
            count,
            tosses,
            probability,
            exactRangeProbability(law, first, last),
            double(tosses) * probability,
            law.normalRangeApproximation(first, last)};
}
