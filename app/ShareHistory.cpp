/*
 * Records the share of heads at spaced toss counts and tells when the next point is due. follow
 * adds up the tosses and, once nextPoint is reached, sums the tally's heads into one point at the
 * count actually reached. That count then sets the next one wanted, so points passed over are not
 * made up for.
 */
#include "ShareHistory.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

constexpr double pointsPerDecade = 10;

// With up to this many slots a sum costs microseconds: every wanted point is kept.
constexpr std::uint64_t freeSlots = 1 << 16;

__extension__ using Wide = unsigned __int128;

} // namespace

ShareHistory::ShareHistory(std::int32_t coins)
    : m_coins(coins)
{
}

std::uint64_t ShareHistory::lastPointTosses() const noexcept
{
    return m_points.empty() ? 0 : m_points.back().tosses;
}

std::uint64_t ShareHistory::nextWanted(std::uint64_t tosses) noexcept
{
    if (tosses < 10)
        return tosses + 1;
    // 10^(k/10) rounded up, for the first k that lands past `tosses`.
    auto step = static_cast<std::uint64_t>(std::floor(std::log10(double(tosses)) * pointsPerDecade));
    // The first step may not get past `tosses`: from 10, step 10 gives 10 again and step 11 gives
    // 12.59, rounded up to 13.
    for (;; ++step) {
        const double wanted = std::ceil(std::pow(10.0, double(step) / pointsPerDecade));
        // As a double this literal is 2^64, the first value too large for the cast below.
        if (wanted >= 18446744073709551615.0)
            return UINT64_MAX;
        if (const auto next = static_cast<std::uint64_t>(wanted); next > tosses)
            return next;
    }
}

std::uint64_t ShareHistory::nextPoint() const noexcept
{
    if (m_coins == 0)
        return UINT64_MAX;
    const std::uint64_t wanted = nextWanted(lastPointTosses());
    const auto coins = static_cast<std::uint64_t>(m_coins);
    const std::uint64_t slots = coins + 1;
    if (slots <= freeSlots)
        return wanted;
    // Rounded up; with more than 65,536 slots this is 8,193 tosses after the last point.
    const std::uint64_t worthIt = lastPointTosses() + (slots * coinsPerSlotRead + coins - 1) / coins;
    return std::max(wanted, worthIt);
}

void ShareHistory::follow(std::uint64_t more, std::span<const std::uint64_t> tally)
{
    m_tosses += more;
    if (m_tosses < nextPoint())
        return;
    assert(tally.size() == std::size_t(m_coins) + 1);
    // The heads can come near coins · tosses, which may not fit in 64 bits.
    Wide heads = 0;
    for (std::size_t k = 1; k < tally.size(); ++k)
        heads += Wide(k) * tally[k];
    m_points.push_back({m_tosses, double(heads) / double(Wide(m_tosses) * Wide(m_coins))});
}

double lawBandHalfWidth(std::int32_t coins, double headsProbability, double tosses) noexcept
{
    return 2 * std::sqrt(headsProbability * (1 - headsProbability) / (double(coins) * tosses));
}
