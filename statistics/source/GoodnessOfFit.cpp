#include "statistics/GoodnessOfFit.h"

#include "statistics/BinomialLaw.h"
#include "statistics/SampleMoments.h"

#include <boost/math/distributions/chi_squared.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace statistics {

std::vector<Pool> chiSquarePools(TallyView tally, Fraction headsProbability)
{
    if (tally.empty())
        return {};
    const BinomialLaw law(std::int64_t(tally.size()) - 1, headsProbability);
    const std::uint64_t tosses = tossCount(tally);
    const std::int64_t n = law.coinCount();
    // Only the slots that may hold counts are read.
    const auto observedOver = [&](std::int64_t first, std::int64_t last) {
        const auto counts = tally.counts();
        const auto begin = std::size_t(std::max(first, std::int64_t(tally.first())));
        const auto end = std::min(std::size_t(last + 1), tally.first() + counts.size());
        if (begin >= end)
            return std::uint64_t{0};
        return std::accumulate(counts.begin() + std::ptrdiff_t(begin - tally.first()),
                               counts.begin() + std::ptrdiff_t(end - tally.first()), std::uint64_t{0});
    };
    // Expectations are computed only where they can differ from 0; elsewhere a pool only sums the observed counts.
    // For huge n that is at most 40 √n values instead of n, and the pools are the same as one category at a time would
    // give.
    const HeadsRange nonZero = law.nonZeroHeads();
    const std::vector<double> expected =
        law.expectedCounts(tosses, nonZero.first, std::size_t(nonZero.last - nonZero.first + 1));
    std::vector<Pool> pools;
    // The tail below the non-zero heads expects nothing, so it cannot close the first pool.
    Pool open{0, nonZero.first - 1, observedOver(0, nonZero.first - 1), 0};
    for (std::int64_t heads = nonZero.first; heads <= nonZero.last; ++heads) {
        open.lastHeads = heads;
        open.observed += tally[std::size_t(heads)];
        open.expected += expected[std::size_t(heads - nonZero.first)];
        if (open.expected >= poolExpectation) {
            pools.push_back(open);
            open = Pool{heads + 1, heads, 0, 0};
        }
    }
    open.observed += observedOver(nonZero.last + 1, n);
    open.lastHeads = n;
    if (open.firstHeads > n)
        return pools;
    if (pools.empty())
        return {open};
    pools.back().lastHeads = n;
    pools.back().observed += open.observed;
    pools.back().expected += open.expected;
    return pools;
}

std::optional<ChiSquareTest> chiSquareTest(TallyView tally, Fraction headsProbability)
{
    const std::vector<Pool> pools = chiSquarePools(tally, headsProbability);
    if (pools.size() < 2)
        return std::nullopt;
    double statistic = 0;
    for (const Pool& pool : pools) {
        const double deviation = double(pool.observed) - pool.expected;
        statistic += deviation * deviation / pool.expected;
    }
    const auto degreesOfFreedom = std::int64_t(pools.size()) - 1;
    return ChiSquareTest{statistic, degreesOfFreedom, chiSquareUpperTail(statistic, degreesOfFreedom)};
}

double chiSquareUpperTail(double statistic, std::int64_t degreesOfFreedom)
{
    return boost::math::cdf(boost::math::complement(boost::math::chi_squared(double(degreesOfFreedom)), statistic));
}

std::optional<double> zScore(std::uint64_t observed, std::uint64_t tosses, double probability)
{
    const double expected = double(tosses) * probability;
    const double variance = expected * (1 - probability);
    if (!(variance > 0))
        return std::nullopt;
    return (double(observed) - expected) / std::sqrt(variance);
}

} // namespace statistics
