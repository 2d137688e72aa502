#include "statistics/BinomialLaw.h"

#include "NonZeroHeads.h"
#include "WideInteger.h"

#include <boost/math/distributions/binomial.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace statistics {
namespace {

// Boost.Math's pdf takes 0.3 to 0.7 µs a value for a large n (statistics_bench: 0.7 s for the million values of
// n = 10^6), too slow for a chart that computes a million of them on every plot. So one pdf call anchors a block of
// values and the recurrence P(k + 1) = P(k) · (n − k) / (k + 1) · p / (1 − p) carries it outward from the mode, at
// about a nanosecond a value. A step rounds three times (twice for a fair coin, whose odds are 1), so a block drifts
// by at most 3 · 4096 · 2^-53 ≈ 1.4e-12 on top of the anchor's error: far inside 1e-9, however long the range.
constexpr std::ptrdiff_t blockLength = 4096;

// base^exponent, when it fits in 64 bits.
std::optional<std::uint64_t> power(std::uint64_t base, std::int64_t exponent)
{
    if (base <= 1)
        return exponent == 0 ? 1 : base;
    // A base of 2 or more overflows within 64 steps.
    UnsignedWide result = 1;
    for (std::int64_t i = 0; i < exponent; ++i) {
        result *= base;
        if (result > std::numeric_limits<std::uint64_t>::max())
            return std::nullopt;
    }
    return std::uint64_t(result);
}

// P(k) by Boost.Math, which takes 1 − p itself and so loses digits for p near 1: there it is asked for n − k tails
// with the exact chance of tails instead.
double boostProbability(std::int64_t coinCount, Fraction headsProbability, double heads)
{
    if (headsProbability.numerator > headsProbability.complement().numerator)
        return boostProbability(coinCount, headsProbability.complement(), double(coinCount) - heads);
    const double p = headsProbability.value();
    // For no heads Boost takes (1 − p)^n, which multiplies the rounding of 1 − p by n: 1.5e-8 for p = 1e-6 and the
    // largest n. Only a fair coin's 1 − p is exact.
    if (heads == 0 && headsProbability != fairCoin)
        return std::exp(double(coinCount) * std::log1p(-p));
    return boost::math::pdf(boost::math::binomial_distribution<double>(double(coinCount), p), heads);
}

// out[i] = scale · P(heads + i) for i < count, heads at or above the mode.
template <std::random_access_iterator Out>
void fillOutward(std::int64_t coinCount, Fraction headsProbability, std::int64_t heads, Out out, std::ptrdiff_t count,
                 double scale)
{
    const double n = double(coinCount);
    const double odds = double(headsProbability.numerator) / double(headsProbability.complement().numerator);
    for (std::ptrdiff_t start = 0; start < count; start += blockLength) {
        double k = double(heads) + double(start);
        double p = boostProbability(coinCount, headsProbability, k);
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
            p *= (n - k) / (k + 1) * odds;
        }
    }
}

} // namespace

BinomialLaw::BinomialLaw(std::int64_t coinCount, Fraction headsProbability)
    : m_coinCount(coinCount)
    , m_headsProbability(headsProbability)
{
    if (coinCount < 0 || coinCount > maxCoinCount)
        throw std::out_of_range("coin count out of range");
    if (headsProbability.denominator == 0 || headsProbability.numerator > headsProbability.denominator)
        throw std::out_of_range("chance of heads out of range");
    const UnsignedWide scaledMode =
        (UnsignedWide(coinCount + 1) * headsProbability.numerator + headsProbability.denominator - 1) /
        headsProbability.denominator;
    m_mode = std::clamp(std::int64_t(scaledMode) - 1, std::int64_t{0}, coinCount);
    m_outcomes = power(headsProbability.denominator, coinCount);
    m_nonZeroHeads = nonZeroHeadsOf(coinCount, headsProbability);
}

double BinomialLaw::mean() const noexcept
{
    return double(m_coinCount) * m_headsProbability.value();
}

double BinomialLaw::standardDeviation() const noexcept
{
    return std::sqrt(double(m_coinCount) * m_headsProbability.value() * m_headsProbability.complement().value());
}

double BinomialLaw::probability(std::int64_t heads) const
{
    if (heads < m_nonZeroHeads.first || heads > m_nonZeroHeads.last)
        return 0;
    if (const std::optional<Fraction> exact = exactProbability(heads))
        return exact->value();
    return boostProbability(m_coinCount, m_headsProbability, double(heads));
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
    if (!m_outcomes)
        return std::nullopt;
    if (heads < 0 || heads > m_coinCount)
        return Fraction{0, *m_outcomes};
    // The terms C(n, k) · a^k · (b − a)^(n − k) add up to b^n, which fits: so does each, and with it a^k,
    // (b − a)^(n − k) and, unless their product is 0, C(n, k).
    const UnsignedWide weight = UnsignedWide(*power(m_headsProbability.numerator, heads)) *
        *power(m_headsProbability.complement().numerator, m_coinCount - heads);
    if (weight == 0)
        return Fraction{0, *m_outcomes};
    // C(n, i) = C(n, i − 1) · (n − i + 1) / i divides exactly at every step; the product needs 70 bits at most.
    const std::int64_t steps = std::min(heads, m_coinCount - heads);
    UnsignedWide ways = 1;
    for (std::int64_t i = 1; i <= steps; ++i)
        ways = ways * unsigned(m_coinCount - i + 1) / unsigned(i);
    return Fraction{std::uint64_t(ways * weight), *m_outcomes};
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
    // Exact fractions, and the one certain value of a coin that never or always shows heads, value by value.
    if (m_outcomes || first == last) {
        for (std::int64_t heads = first; heads <= last; ++heads)
            out[std::size_t(heads - firstHeads)] = scale * probability(heads);
        return;
    }
    if (last >= m_mode) {
        const std::span<double> above = slots(std::max(first, m_mode), last);
        fillOutward(m_coinCount, m_headsProbability, std::max(first, m_mode), above.begin(), std::ssize(above), scale);
    }
    if (first < m_mode) {
        // Below the mode P(k) is the chance of n − k tails: the same upward run for the tails from the mirror image,
        // written backwards, so the anchors stay on the side near the mode.
        const std::int64_t top = std::min(last, m_mode - 1);
        const std::span<double> below = slots(first, top);
        fillOutward(m_coinCount, m_headsProbability.complement(), m_coinCount - top, below.rbegin(), std::ssize(below),
                    scale);
    }
}

} // namespace statistics
