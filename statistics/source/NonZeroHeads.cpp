#include "NonZeroHeads.h"

#include "WideInteger.h"

#include <algorithm>
#include <cmath>

namespace statistics {
namespace {

constexpr double boundExponent = 800;

// Hoeffding: P(k) ≤ exp(−2 (k − n/2)² / n), which is e^-800 at |k − n/2| = 20 √n. For a fair coin Chernoff's bound
// below is barely narrower, and fair coins keep the range their charts have always had.
constexpr double hoeffdingReach = 20;

HeadsRange hoeffdingRange(std::int64_t coinCount)
{
    const double middle = double(coinCount) / 2;
    const double reach = hoeffdingReach * std::sqrt(double(coinCount));
    return {std::max<std::int64_t>(0, std::int64_t(std::floor(middle - reach))),
            std::min(coinCount, std::int64_t(std::ceil(middle + reach)))};
}

// Chernoff: above the mean P(k) ≤ P(X ≥ k) ≤ exp(−n · D(k/n ‖ p)), with n · D = k ln(k / np) + (n − k) ln((n − k) /
// nq) growing with k. Unlike Hoeffding's √n reach it follows the law's own spread, so that for p = 1e-6 and 5e8 coins
// it keeps a couple of thousand heads instead of 900,000. Returns the last heads before the bound reaches e^-800, or
// n. Needs n ≥ 1 and 0 < p < 1.
std::int64_t lastHeadsAboveBound(std::int64_t coinCount, Fraction headsProbability)
{
    const double n = double(coinCount);
    const double headsMean = n * headsProbability.value();
    const double tailsMean = n * headsProbability.complement().value();
    const auto exponent = [&](std::int64_t heads) {
        const double tails = n - double(heads);
        return double(heads) * std::log(double(heads) / headsMean) +
            (tails > 0 ? tails * std::log(tails / tailsMean) : 0);
    };
    const auto ceilingOfMean =
        std::int64_t((UnsignedWide(coinCount) * headsProbability.numerator + headsProbability.denominator - 1) /
                     headsProbability.denominator);
    // From ⌈np⌉ on the exponent grows with k: bisect for the first k at which it reaches 800, or n + 1.
    std::int64_t below = ceilingOfMean - 1;
    std::int64_t reached = coinCount + 1;
    while (reached - below > 1) {
        const std::int64_t middle = below + (reached - below) / 2;
        (exponent(middle) < boundExponent ? below : reached) = middle;
    }
    return reached - 1;
}

} // namespace

HeadsRange nonZeroHeadsOf(std::int64_t coinCount, Fraction headsProbability)
{
    if (coinCount == 0 || headsProbability.numerator == 0)
        return {0, 0};
    if (headsProbability.numerator == headsProbability.denominator)
        return {coinCount, coinCount};
    if (headsProbability == fairCoin)
        return hoeffdingRange(coinCount);
    // Below the mean the same bound, for the tails.
    return {coinCount - lastHeadsAboveBound(coinCount, headsProbability.complement()),
            lastHeadsAboveBound(coinCount, headsProbability)};
}

} // namespace statistics
