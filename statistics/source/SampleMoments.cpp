#include "statistics/SampleMoments.h"

#include "WideInteger.h"
#include "statistics/BinomialLaw.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace statistics {
namespace {

// Fewer than 2^29 slots of less than 2^64 each: the sum fits in 128 bits, checked once at the end rather than at
// every slot, which keeps the loops free of branches.
std::uint64_t narrowed(UnsignedWide tosses)
{
    if (tosses > std::numeric_limits<std::uint64_t>::max())
        throw std::overflow_error("more tosses than 64 bits can count");
    return std::uint64_t(tosses);
}

} // namespace

std::uint64_t tossCount(TallyView tally)
{
    UnsignedWide tosses = 0;
    for (const std::uint64_t count : tally.counts())
        tosses += count;
    return narrowed(tosses);
}

SampleMoments sampleMoments(TallyView tally)
{
    if (tally.size() > std::size_t(BinomialLaw::maxCoinCount) + 1)
        throw std::out_of_range("more slots than coin counts");
    // With N < 2^64 and k < 2^30, Σ O·k < 2^94 and Σ O·k² < 2^124: exact in 128 bits, and cheap enough for a
    // million slots on every plot. A larger N wraps Σ O·k² (harmlessly: unsigned) and is refused below.
    UnsignedWide wideTosses = 0;
    UnsignedWide sumOfHeads = 0;
    UnsignedWide sumOfSquares = 0;
    const auto counts = tally.counts();
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::uint64_t count = counts[i];
        const std::size_t heads = tally.first() + i;
        wideTosses += count;
        sumOfHeads += UnsignedWide(count) * heads;
        sumOfSquares += UnsignedWide(count) * (heads * heads);
    }
    const std::uint64_t tosses = narrowed(wideTosses);
    SampleMoments moments{tosses, std::nullopt, std::nullopt};
    if (tosses == 0)
        return moments;
    // The whole part is exact; x86-64's long double holds 64-bit counts exactly, so the fraction is rounded once
    // at 2^-64 before the one rounding to double.
    using Extended = long double;
    moments.mean = double(Extended(sumOfHeads / tosses) + Extended(sumOfHeads % tosses) / Extended(tosses));
    if (tosses < 2)
        return moments;
    // s² = (N Σ O·k² − (Σ O·k)²) / (N (N − 1)): the difference of two numbers of up to 188 bits that nearly cancel
    // when the heads cluster, so it is taken exactly.
    using boost::multiprecision::uint256_t;
    const uint256_t spread =
        uint256_t(tosses) * uint256_t(sumOfSquares) - uint256_t(sumOfHeads) * uint256_t(sumOfHeads);
    const Extended variance = spread.convert_to<Extended>() / (Extended(tosses) * Extended(tosses - 1));
    moments.standardDeviation = double(std::sqrt(variance));
    return moments;
}

} // namespace statistics
