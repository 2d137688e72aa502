#include "statistics/BinomialLaw.h"

#include "WideInteger.h"

#include <boost/math/distributions/binomial.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace statistics {
namespace {

// Up to 63 coins, 2^n and every C(n, k) fit in 64 bits, so P(k) is one correctly rounded division.
constexpr std::int64_t maxExactCoinCount = 63;

// Boost.Math's pdf takes 0.3 to 0.7 µs a value for a large n (statistics_bench: 0.7 s for the million values of
// n = 10^6), too slow for a chart that computes a million of them on every plot. So one pdf call anchors a block of
// values and the recurrence P(k + 1) = P(k) · (n − k) / (k + 1) carries it outward from the mode, at about a
// nanosecond a value. A step rounds twice, so a block drifts by at most 2 · 4096 · 2^-53 ≈ 1e-12 on top of the
// anchor's 1e-13: far inside 1e-9, however long the range.
constexpr std::ptrdiff_t blockLength = 4096;

// P(k) ≤ exp(−2 (k − n/2)² / n) (Hoeffding), below half the smallest subnormal double once |k − n/2| ≥ 19.3 √n.
constexpr double nonZeroReach = 20;

double binomialPdf(std::int64_t coinCount, double heads)
{
    return boost::math::pdf(boost::math::binomial_distribution<double>(double(coinCount), 0.5), heads);
}

// out[i] = scale · P(heads + i) for i < count, heads at or above the mode.
template <std::random_access_iterator Out>
void fillOutward(std::int64_t coinCount, std::int64_t heads, Out out, std::ptrdiff_t count, double scale)
{
    const double n = double(coinCount);
    for (std::ptrdiff_t start = 0; start < count; start += blockLength) {
        double k = double(heads) + double(start);
        double p = binomialPdf(coinCount, k);
        const std::ptrdiff_t end = std::min(count, start + blockLength);
        for (std::ptrdiff_t i = start; i < end; ++i, k += 1) {
            // Outward from the mode the values only shrink. Subnormal doubles cost about a hundred cycles an
            // operation (they took half the time of a million values at the largest n), and values that small
            // may be 0.
            if (p < std::numeric_limits<double>::min()) {
                std::fill(out + i, out + count, 0.0);
                return;
            }
            out[i] = scale * p;
            p *= (n - k) / (k + 1);
        }
    }
}

} // namespace

BinomialLaw::BinomialLaw(std::int64_t coinCount)
    : m_coinCount(coinCount)
{
    if (coinCount < 0 || coinCount > maxCoinCount)
        throw std::out_of_range("coin count out of range");
    const double middle = double(coinCount) / 2;
    const double reach = nonZeroReach * std::sqrt(double(coinCount));
    m_nonZeroHeads = {std::max<std::int64_t>(0, std::int64_t(std::floor(middle - reach))),
                      std::min(coinCount, std::int64_t(std::ceil(middle + reach)))};
}

double BinomialLaw::mean() const noexcept
{
    return double(m_coinCount) / 2;
}

double BinomialLaw::standardDeviation() const noexcept
{
    return std::sqrt(double(m_coinCount)) / 2;
}

double BinomialLaw::probability(std::int64_t heads) const
{
    if (heads < m_nonZeroHeads.first || heads > m_nonZeroHeads.last)
        return 0;
    if (const std::optional<Fraction> exact = exactProbability(heads))
        return std::ldexp(double(exact->numerator), -int(m_coinCount));
    return binomialPdf(m_coinCount, double(heads));
}

void BinomialLaw::probabilities(std::int64_t firstHeads, std::span<double> out) const
{
    fill(firstHeads, out, 1);
}

std::vector<double> BinomialLaw::probabilities(std::int64_t firstHeads, std::size_t count) const
{
    std::vector<double> values(count);
    probabilities(firstHeads, values);
    return values;
}

double BinomialLaw::expectedCount(std::uint64_t tosses, std::int64_t heads) const
{
    return double(tosses) * probability(heads);
}

void BinomialLaw::expectedCounts(std::uint64_t tosses, std::int64_t firstHeads, std::span<double> out) const
{
    fill(firstHeads, out, double(tosses));
}

std::vector<double> BinomialLaw::expectedCounts(std::uint64_t tosses, std::int64_t firstHeads, std::size_t count) const
{
    std::vector<double> values(count);
    expectedCounts(tosses, firstHeads, values);
    return values;
}

std::optional<Fraction> BinomialLaw::exactProbability(std::int64_t heads) const
{
    if (m_coinCount > maxExactCoinCount)
        return std::nullopt;
    const std::uint64_t outcomes = std::uint64_t{1} << m_coinCount;
    if (heads < 0 || heads > m_coinCount)
        return Fraction{0, outcomes};
    // C(n, i) = C(n, i − 1) · (n − i + 1) / i divides exactly at every step; the product needs 70 bits at most.
    const std::int64_t steps = std::min(heads, m_coinCount - heads);
    UnsignedWide ways = 1;
    for (std::int64_t i = 1; i <= steps; ++i)
        ways = ways * unsigned(m_coinCount - i + 1) / unsigned(i);
    return Fraction{std::uint64_t(ways), outcomes};
}

void BinomialLaw::fill(std::int64_t firstHeads, std::span<double> out, double scale) const
{
    // Outside the non-zero heads every value is 0.
    if (out.empty() || firstHeads > m_nonZeroHeads.last ||
        firstHeads + std::int64_t(out.size() - 1) < m_nonZeroHeads.first) {
        std::ranges::fill(out, 0.0);
        return;
    }
    const std::int64_t first = std::max(firstHeads, m_nonZeroHeads.first);
    const std::int64_t last = std::min(firstHeads + std::int64_t(out.size() - 1), m_nonZeroHeads.last);
    const auto slots = [&](std::int64_t from, std::int64_t to) {
        return out.subspan(std::size_t(from - firstHeads), std::size_t(to - from + 1));
    };
    std::ranges::fill(out.first(std::size_t(first - firstHeads)), 0.0);
    std::ranges::fill(out.subspan(std::size_t(last - firstHeads + 1)), 0.0);
    if (m_coinCount <= maxExactCoinCount) {
        for (std::int64_t heads = first; heads <= last; ++heads)
            out[std::size_t(heads - firstHeads)] = scale * probability(heads);
        return;
    }
    const std::int64_t mode = m_coinCount / 2;
    if (last >= mode) {
        const std::span<double> above = slots(std::max(first, mode), last);
        fillOutward(m_coinCount, std::max(first, mode), above.begin(), std::ssize(above), scale);
    }
    if (first < mode) {
        // Below the mode P(k) = P(n − k): the same upward run from the mirror image, written backwards, so the
        // anchors stay on the side near the mode.
        const std::int64_t top = std::min(last, mode - 1);
        const std::span<double> below = slots(first, top);
        fillOutward(m_coinCount, m_coinCount - top, below.rbegin(), std::ssize(below), scale);
    }
}

} // namespace statistics
