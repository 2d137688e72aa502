#pragma once

// Values in 50 significant digits (Boost.Multiprecision) that the library's doubles are held to.
#include "statistics/Fraction.h"

#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <cstdint>

namespace statistics::testing {

using Decimal50 = boost::multiprecision::cpp_bin_float_50;

// C(n, k) · a^k · (b − a)^(n − k) / b^n for p = a / b from exact integers: for coin counts small enough to multiply
// out.
inline Decimal50 exactBinomialProbability(std::int64_t n, std::int64_t k, Fraction p = fairCoin)
{
    using boost::multiprecision::cpp_int;
    cpp_int ways = 1;
    for (std::int64_t i = 1; i <= k; ++i)
        ways = ways * (n - i + 1) / i;
    const cpp_int weight =
        pow(cpp_int(p.numerator), unsigned(k)) * pow(cpp_int(p.complement().numerator), unsigned(n - k));
    return Decimal50(ways * weight) / Decimal50(pow(cpp_int(p.denominator), unsigned(n)));
}

// The same as exp(ln n! − ln k! − ln (n − k)! + k ln p + (n − k) ln (1 − p)) in 50 digits: for any coin count and
// 0 < p < 1. Near n = 5e8 the logarithms are about 1e10, so the result keeps about 39 digits.
inline Decimal50 lgammaBinomialProbability(std::int64_t n, std::int64_t k, Fraction p = fairCoin)
{
    const Decimal50 outcomes(p.denominator);
    const Decimal50 logarithm = boost::math::lgamma(Decimal50(n + 1)) - boost::math::lgamma(Decimal50(k + 1)) -
        boost::math::lgamma(Decimal50(n - k + 1)) + Decimal50(k) * log(Decimal50(p.numerator) / outcomes) +
        Decimal50(n - k) * log(Decimal50(p.complement().numerator) / outcomes);
    return exp(logarithm);
}

inline Decimal50 referenceBinomialProbability(std::int64_t n, std::int64_t k, Fraction p = fairCoin)
{
    constexpr std::int64_t largestMultipliedOut = 1000;
    return n <= largestMultipliedOut ? exactBinomialProbability(n, k, p) : lgammaBinomialProbability(n, k, p);
}

// Σ P(k) over first ≤ k ≤ last (taken within 0 ... n) for 0 < p < 1: from the k nearest the mode each way, every
// term carried from its neighbour by P(k + 1) / P(k) = (n − k) / (k + 1) · a / (b − a), until the terms fall below
// 1e-60 of the sum, where the rest, shrinking faster than geometrically, cannot reach 1e-50.
inline Decimal50 referenceRangeProbability(std::int64_t n, std::int64_t first, std::int64_t last, Fraction p)
{
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, n);
    if (first > last)
        return 0;
    const auto mode = static_cast<std::int64_t>(boost::multiprecision::cpp_int(n + 1) * p.numerator / p.denominator);
    const std::int64_t start = std::clamp(mode, first, last);
    const Decimal50 odds = Decimal50(p.numerator) / Decimal50(p.complement().numerator);
    const Decimal50 atStart = referenceBinomialProbability(n, start, p);
    Decimal50 sum = atStart;
    const Decimal50 negligible("1e-60");
    Decimal50 term = atStart;
    for (std::int64_t k = start; k < last && term >= sum * negligible; ++k) {
        term *= Decimal50(n - k) / Decimal50(k + 1) * odds;
        sum += term;
    }
    term = atStart;
    for (std::int64_t k = start; k > first && term >= sum * negligible; --k) {
        term *= Decimal50(k) / Decimal50(n - k + 1) / odds;
        sum += term;
    }
    return sum;
}

// Φ((last + 0.5 − np) / σ) − Φ((first − 0.5 − np) / σ), first and last taken within 0 ... n, σ = √(np(1 − p)) > 0.
// A range on one side of the mean is the difference of its upper tails there, Q(z) = erfc(z / √2) / 2, which 50
// digits hold however far out.
inline Decimal50 referenceNormalRange(std::int64_t n, std::int64_t first, std::int64_t last, Fraction p)
{
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, n);
    if (first > last)
        return 0;
    const Decimal50 outcomes(p.denominator);
    const Decimal50 mean = Decimal50(n) * p.numerator / outcomes;
    const Decimal50 deviation = sqrt(Decimal50(n) * p.numerator * p.complement().numerator) / outcomes;
    const Decimal50 low = (Decimal50(first) - Decimal50(0.5) - mean) / deviation;
    const Decimal50 high = (Decimal50(last) + Decimal50(0.5) - mean) / deviation;
    const auto upperTail = [](const Decimal50& z) { return boost::math::erfc(z / sqrt(Decimal50(2))) / 2; };
    if (low >= 0)
        return upperTail(low) - upperTail(high);
    if (high <= 0)
        return upperTail(-high) - upperTail(-low);
    return 1 - upperTail(-low) - upperTail(high);
}

// What the law's values are held to, and the chances of heads they are held to it at.
inline constexpr double smallestHeldProbability = 1e-300;
inline constexpr double heldRelativeError = 1e-9;
inline constexpr Fraction threeInTen{3, 10};
inline constexpr Fraction oneInSix{1, 6};
inline constexpr Fraction oneInAMillion{1, 1'000'000};
inline constexpr Fraction allButOneInAMillion{999'999, 1'000'000};

inline double relativeError(double value, const Decimal50& reference)
{
    return static_cast<double>(abs((Decimal50(value) - reference) / reference));
}

} // namespace statistics::testing
