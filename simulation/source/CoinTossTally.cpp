#include "simulation/CoinTossTally.h"

#include "SharedRun.h"
#include "simulation/FreshSeed.h"
#include "simulation/ProcessorCount.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <chrono>
#include <stdexcept>

namespace simulation {
namespace {

using Clock = std::chrono::steady_clock;

// The run is cut into chunks of about this much work between progress calls.
constexpr auto chunkTarget = std::chrono::milliseconds(2);

// Runs of fewer bits (about a millisecond on the fastest path) stay on the
// calling thread: starting the workers, and the tables they count in, would
// cost more than they save.
constexpr std::uint64_t leastBitsToShare = std::uint64_t{1} << 27;

// From this many coins on, the workers split the bits of each piece rather
// than tally whole tosses in slots of their own, which would take a worker
// as much memory as the tally.
constexpr std::int32_t leastCoinsToSplit = 1 << 16;

// TossCoins's progress, made once rather than on every toss.
const CoinTossTally::Progress goOnAlways = [](std::int32_t) { return true; };

} // namespace

void CoinTossTally::SlotRange::take(std::size_t slot) noexcept
{
    if (first == end)
        first = slot;
    first = std::min(first, slot);
    end = std::max(end, slot + 1);
}

CoinTossTally::CoinTossTally(InstructionSet set)
    : m_counter(0, TossPath::NoCoins, set)
    , m_stream(freshSeed(), set)
    , m_sharing{availableProcessors(), 0}
{
}

void CoinTossTally::setSharing(Sharing sharing) noexcept
{
    m_sharing = sharing;
    m_sharing.workers = std::max(1, sharing.workers);
}

void CoinTossTally::start(std::int32_t coinCount)
{
    start(coinCount, freshSeed());
}

void CoinTossTally::start(std::int32_t coinCount, std::uint64_t seed, HeadsProbability p)
{
    if (coinCount < 0 || coinCount > maxCoinCount)
        throw std::out_of_range("Range check error");
    ZeroedCounters slots(static_cast<std::size_t>(coinCount) + 1);
    TossCounter counter(coinCount, tossPath(coinCount, p.isFair(), m_stream.instructionSet()),
                        m_stream.instructionSet());

    m_slots = std::move(slots);
    m_coinCount = coinCount;
    // Tosses of fewer coins are counted in ways that do not tell which slots they reach.
    m_counted = coinCount < leastCoinsToSplit ? SlotRange{0, m_slots.counters().size()} : SlotRange{};
    m_counter = std::move(counter);
    m_stream.reseed(seed, p);
    m_seed = seed;
    m_probability = p;
}

std::optional<std::size_t> CoinTossTally::certainHeads() const noexcept
{
    if (m_probability.numerator == 0)
        return 0;
    if (m_probability.numerator == m_probability.denominator)
        return static_cast<std::size_t>(m_coinCount);
    return std::nullopt;
}

void CoinTossTally::TossCoins() noexcept
{
    if (started() && !tossShared(1, goOnAlways))
        tossHere(1);
}

bool CoinTossTally::sharesRunOf(std::int32_t count) const noexcept
{
    const auto coins = static_cast<std::uint64_t>(m_coinCount);
    const std::uint64_t least = m_sharing.pieceBits != 0 ? m_sharing.pieceBits : leastBitsToShare;
    return m_sharing.workers >= 2 && static_cast<std::uint64_t>(std::max(count, 0)) * coins > least;
}

std::optional<std::int32_t> CoinTossTally::tossShared(std::int32_t count, const Progress& progress) noexcept
{
    if (!sharesRunOf(count) || certainHeads())
        return std::nullopt;
    const SharedRun run{m_stream, m_slots.counters(), m_counted, m_coinCount, count, progress, m_sharing};
    return m_coinCount < leastCoinsToSplit ? tossWholeTossesShared(run) : tossSplitTossesShared(run);
}

std::int32_t CoinTossTally::tossRepeatedly(std::int32_t count, const Progress& progress) noexcept
{
    assert(count > 0);
    if (!started()) {
        // Tosses of an experiment not yet begun draw nothing and count nothing.
        (void)progress(count);
        return count;
    }
    if (const auto made = tossShared(count, progress))
        return *made;
    const std::int64_t coins = std::max(m_coinCount, 1);
    std::int64_t chunk = std::max<std::int64_t>(1, (std::int64_t{1} << 20) / coins);
    std::int64_t made = 0;
    bool goOn = true;
    while (goOn && made < count) {
        const std::int64_t tosses = std::min(chunk, count - made);
        const auto begin = Clock::now();
        tossHere(tosses);
        made += tosses;
        // Steer the chunk towards the target time, whatever the coin count
        // and the machine.
        const auto spent = Clock::now() - begin;
        if (spent < chunkTarget / 2)
            chunk *= 2;
        else if (spent > chunkTarget * 2)
            chunk = std::max<std::int64_t>(1, chunk / 2);
        goOn = progress(static_cast<std::int32_t>(made));
    }
    m_counter.flush(m_slots.counters());
    return static_cast<std::int32_t>(made);
}

void CoinTossTally::tossHere(std::int64_t count) noexcept
{
    if (const auto heads = certainHeads()) {
        m_slots.counters()[*heads] += static_cast<std::uint64_t>(count);
        m_counted.take(*heads);
        return;
    }
    if (m_coinCount < leastCoinsToSplit) {
        m_counter.toss(m_stream, count, m_slots.counters());
        return;
    }
    // A toss of this many coins takes tens of microseconds: listing its heads
    // to note the slot costs nothing beside it.
    std::array<std::uint64_t, 64> heads{};
    const auto coins = static_cast<std::uint64_t>(m_coinCount);
    while (count > 0) {
        const auto listed = std::min<std::int64_t>(count, std::int64_t(heads.size()));
        m_stream.listHeads(coins, listed, heads.data());
        for (std::int64_t toss = 0; toss < listed; ++toss) {
            ++m_slots.counters()[heads[std::size_t(toss)]];
            m_counted.take(heads[std::size_t(toss)]);
        }
        count -= listed;
    }
}

} // namespace simulation
