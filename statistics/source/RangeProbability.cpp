#include "statistics/BinomialLaw.h"

#include <boost/math/distributions/binomial.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace statistics {
namespace {

// Near the middle of the largest law the distribution function is about 1/2, good to about 1e-11, while one heads
// there holds only 3e-5: a short range taken as a difference of two such values would lose 1e-7. Ranges of up to
// this many heads are summed from the law's values instead. A longer one is at least an eighth of the largest value
// it is a difference of, so the difference loses less than a factor of 8.
constexpr std::int64_t longestSummedRange = 4096;

// P(first ≤ X ≤ last) from Boost.Math's distribution function, each end from the tail it lies in, which keeps its
// digits where 1 minus the other tail would not. Boost takes 1 − p itself, so above p = 1/2 the range of tails is
// asked for instead.
double distributionRange(std::int64_t coinCount, Fraction headsProbability, std::int64_t first, std::int64_t last)
{
    if (headsProbability.numerator > headsProbability.complement().numerator)
        return distributionRange(coinCount, headsProbability.complement(), coinCount - last, coinCount - first);
    const boost::math::binomial_distribution<double> law(double(coinCount), headsProbability.value());
    const double mean = double(coinCount) * headsProbability.value();
    const auto fewerThanFirst = [&] { return first > 0 ? boost::math::cdf(law, double(first - 1)) : 0.0; };
    const auto moreThanLast = [&] {
        return last < coinCount ? boost::math::cdf(boost::math::complement(law, double(last))) : 0.0;
    };
    if (double(last) <= mean)
        return boost::math::cdf(law, double(last)) - fewerThanFirst();
    if (double(first) >= mean)
        return boost::math::cdf(boost::math::complement(law, double(first - 1))) - moreThanLast();
    return 1 - fewerThanFirst() - moreThanLast();
}

// Φ((last + 0.5 − np) / σ) − Φ((first − 0.5 − np) / σ) for 0 ≤ first ≤ last ≤ n. Near p = 1 the mean n · p carries
// the rounding of p n-fold (3e-8 heads for the largest n), against a σ that may be a few heads: there the same range
// is measured in tails from the mean number of tails, which keeps its digits.
double normalRange(std::int64_t coinCount, Fraction headsProbability, std::int64_t first, std::int64_t last)
{
    if (headsProbability.numerator > headsProbability.complement().numerator)
        return normalRange(coinCount, headsProbability.complement(), coinCount - last, coinCount - first);
    const double mean = double(coinCount) * headsProbability.value();
    const double deviation = std::sqrt(mean * headsProbability.complement().value());
    // No coins, or a coin that never shows heads: all at the mean.
    if (deviation == 0)
        return first == 0 ? 1 : 0;
    // With Φ(z) = erfc(−z / √2) / 2, each end is taken on its own side of the mean, where erfc keeps its digits far
    // into the tail; across the mean the range is the sum of two erf from 0, so nothing cancels.
    const double low = (double(first) - 0.5 - mean) / (deviation * std::numbers::sqrt2);
    const double high = (double(last) + 0.5 - mean) / (deviation * std::numbers::sqrt2);
    if (low >= 0)
        return (std::erfc(low) - std::erfc(high)) / 2;
    if (high <= 0)
        return (std::erfc(-high) - std::erfc(-low)) / 2;
    return (std::erf(high) - std::erf(low)) / 2;
}

} // namespace

double BinomialLaw::rangeProbability(std::int64_t firstHeads, std::int64_t lastHeads) const
{
    // Beyond the non-zero heads each P(k) is at most e^-800, and all of them together less than e^-779: nothing that
    // a range of at least 1e-300 would show.
    const std::int64_t first = std::max(firstHeads, m_nonZeroHeads.first);
    const std::int64_t last = std::min(lastHeads, m_nonZeroHeads.last);
    if (first > last)
        return 0;
    if (last - first < longestSummedRange) {
        const std::vector<double> values = probabilities(first, std::size_t(last - first + 1));
        return std::accumulate(values.begin(), values.end(), 0.0);
    }
    return distributionRange(m_coinCount, m_headsProbability, first, last);
}

double BinomialLaw::normalRangeApproximation(std::int64_t firstHeads, std::int64_t lastHeads) const
{
    const std::int64_t first = std::max<std::int64_t>(firstHeads, 0);
    const std::int64_t last = std::min(lastHeads, m_coinCount);
    if (first > last)
        return 0;
    return normalRange(m_coinCount, m_headsProbability, first, last);
}

} // namespace statistics
