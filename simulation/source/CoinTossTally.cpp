#include "simulation/CoinTossTally.h"

#include "simulation/FreshSeed.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <stdexcept>

namespace simulation {
namespace {

using Clock = std::chrono::steady_clock;

// The run is cut into chunks of about this much work between progress calls.
constexpr auto chunkTarget = std::chrono::milliseconds(2);

// Below this many words a run counts toss by toss: folding the word
// counter's table would cost more than it saves.
constexpr std::int64_t leastWordsForTable = 1 << 14;

} // namespace

CoinTossTally::CoinTossTally(InstructionSet set)
    : m_stream(freshSeed(), set)
{
}

void CoinTossTally::start(std::int32_t coinCount)
{
    start(coinCount, freshSeed());
}

void CoinTossTally::start(std::int32_t coinCount, std::uint64_t seed)
{
    if (coinCount < 0 || coinCount > maxCoinCount)
        throw std::out_of_range("Range check error");
    ZeroedCounters slots(static_cast<std::size_t>(coinCount) + 1);
    std::optional<WholeWordCounter> wordCounter;
    if (WholeWordCounter::handles(coinCount))
        wordCounter.emplace(coinCount, m_stream.instructionSet());

    m_slots = std::move(slots);
    m_coinCount = coinCount;
    m_wordCounter = std::move(wordCounter);
    m_stream.reseed(seed);
}

void CoinTossTally::TossCoins() noexcept
{
    if (started())
        tossOneByOne(1);
}

void CoinTossTally::tossOneByOne(std::int64_t count) noexcept
{
    const auto slots = m_slots.counters();
    const auto coins = static_cast<std::uint64_t>(m_coinCount);
    if (coins == 0) {
        slots[0] += static_cast<std::uint64_t>(count);
    } else if (coins == 1) {
        // With one coin a toss's head count is its bit: only the total matters.
        const std::uint64_t heads = m_stream.countOnes(static_cast<std::uint64_t>(count));
        slots[1] += heads;
        slots[0] += static_cast<std::uint64_t>(count) - heads;
    } else {
        m_stream.tallyTosses(coins, count, slots);
    }
}

void CoinTossTally::tossWordByWord(std::int64_t count) noexcept
{
    const std::int32_t perWord = m_wordCounter->tossesPerWord();
    while (count > 0 && !m_stream.atWordBoundary()) {
        tossOneByOne(1);
        --count;
    }
    for (std::int64_t words = count / perWord; words > 0;) {
        words -= static_cast<std::int64_t>(m_wordCounter->countStraightFrom(m_stream, static_cast<std::size_t>(words)));
        if (words == 0)
            break;
        const auto taken = m_stream.takeWords(static_cast<std::size_t>(words));
        m_wordCounter->count(taken);
        words -= static_cast<std::int64_t>(taken.size());
    }
    tossOneByOne(count % perWord);
}

std::int32_t CoinTossTally::tossRepeatedly(std::int32_t count, const Progress& progress) noexcept
{
    assert(count > 0);
    if (!started()) {
        // Tosses of an experiment not yet begun draw nothing and count nothing.
        (void)progress(count);
        return count;
    }
    const bool wordByWord = m_wordCounter && count / m_wordCounter->tossesPerWord() >= leastWordsForTable;
    const std::int64_t coins = std::max(m_coinCount, 1);
    std::int64_t chunk = std::max<std::int64_t>(1, (std::int64_t{1} << 20) / coins);
    std::int64_t made = 0;
    bool goOn = true;
    while (goOn && made < count) {
        const std::int64_t tosses = std::min(chunk, count - made);
        const auto begin = Clock::now();
        if (wordByWord)
            tossWordByWord(tosses);
        else
            tossOneByOne(tosses);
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
    if (wordByWord)
        m_wordCounter->foldInto(m_slots.counters());
    return static_cast<std::int32_t>(made);
}

} // namespace simulation
