#include "simulation/TossCounter.h"

namespace simulation {
namespace {

// Below this many words a run counts toss by toss: folding the word
// counter's table would cost more than it saves.
constexpr std::int64_t leastWordsForTable = 1 << 14;

} // namespace

TossCounter::TossCounter(std::int32_t coinCount, InstructionSet set)
    : m_coinCount(coinCount)
{
    if (WholeWordCounter::handles(coinCount))
        m_wordCounter.emplace(coinCount, set);
}

void TossCounter::toss(BitStream& stream, std::int64_t count, std::span<std::uint64_t> slots) noexcept
{
    if (m_wordCounter && count / m_wordCounter->tossesPerWord() >= leastWordsForTable)
        tossWordByWord(stream, count, slots);
    else
        tossOneByOne(stream, count, slots);
}

void TossCounter::flush(std::span<std::uint64_t> slots) noexcept
{
    if (m_heldBack)
        m_wordCounter->foldInto(slots);
    m_heldBack = false;
}

void TossCounter::tossOneByOne(BitStream& stream, std::int64_t count, std::span<std::uint64_t> slots) const noexcept
{
    const auto coins = static_cast<std::uint64_t>(m_coinCount);
    if (coins == 0) {
        slots[0] += static_cast<std::uint64_t>(count);
    } else if (coins == 1) {
        // With one coin a toss's head count is its bit: only the total matters.
        const std::uint64_t heads = stream.countOnes(static_cast<std::uint64_t>(count));
        slots[1] += heads;
        slots[0] += static_cast<std::uint64_t>(count) - heads;
    } else {
        stream.tallyTosses(coins, count, slots);
    }
}

void TossCounter::tossWordByWord(BitStream& stream, std::int64_t count, std::span<std::uint64_t> slots) noexcept
{
    m_heldBack = true;
    const std::int32_t perWord = m_wordCounter->tossesPerWord();
    while (count > 0 && !stream.atWordBoundary()) {
        tossOneByOne(stream, 1, slots);
        --count;
    }
    for (std::int64_t words = count / perWord; words > 0;) {
        words -= static_cast<std::int64_t>(m_wordCounter->countStraightFrom(stream, static_cast<std::size_t>(words)));
        if (words == 0)
            break;
        const auto taken = stream.takeWords(static_cast<std::size_t>(words));
        m_wordCounter->count(taken);
        words -= static_cast<std::int64_t>(taken.size());
    }
    tossOneByOne(stream, count % perWord, slots);
}

} // namespace simulation
