#pragma once

// Values in 50 significant digits (Boost.Multiprecision) that the library's doubles are held to.
#include <boost/math/constants/constants.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_int.hpp>

#include <cstdint>

namespace statistics::testing {

using Decimal50 = boost::multiprecision::cpp_bin_float_50;

// C(n, k) / 2^n from the exact integer C(n, k): for coin counts small enough to multiply out.
inline Decimal50 exactBinomialProbability(std::int64_t n, std::int64_t k)
{
    boost::multiprecision::cpp_int ways = 1;
    for (std::int64_t i = 1; i <= k; ++i)
        ways = ways * (n - i + 1) / i;
    return Decimal50(ways) / boost::multiprecision::pow(Decimal50(2), n);
}

// C(n, k) / 2^n as exp(ln n! − ln k! − ln (n − k)! − n ln 2) in 50 digits: for any coin count. Near n = 5e8 the
// logarithms are about 1e10, so the result keeps about 39 digits.
inline Decimal50 lgammaBinomialProbability(std::int64_t n, std::int64_t k)
{
    const Decimal50 logarithm = boost::math::lgamma(Decimal50(n + 1)) - boost::math::lgamma(Decimal50(k + 1)) -
        boost::math::lgamma(Decimal50(n - k + 1)) - Decimal50(n) * boost::math::constants::ln_two<Decimal50>();
    return exp(logarithm);
}

inline Decimal50 referenceBinomialProbability(std::int64_t n, std::int64_t k)
{
    constexpr std::int64_t largestMultipliedOut = 1000;
    return n <= largestMultipliedOut ? exactBinomialProbability(n, k) : lgammaBinomialProbability(n, k);
}

inline double relativeError(double value, const Decimal50& reference)
{
    return static_cast<double>(abs((Decimal50(value) - reference) / reference));
}

} // namespace statistics::testing
