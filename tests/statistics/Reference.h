#pragma once

// Values in 50 significant digits (Boost.Multiprecision) that the library's doubles are held to.
#include "statistics/Fraction.h"

#include <boost/math/special_functions/gamma.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_int.hpp>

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

inline double relativeError(double value, const Decimal50& reference)
{
    return static_cast<double>(abs((Decimal50(value) - reference) / reference));
}

} // namespace statistics::testing
