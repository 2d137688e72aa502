#include "simulation/TossCounter.h"

#include <algorithm>

namespace simulation {
namespace {

// Below this many words a run counts toss by toss: folding the word
// counter's table would cost more than it saves.
constexpr std::int64_t leastWordsForTable = 1 << 14;

} // namespace

TossCounter::TossCounter(std::int32_t coinCount, TossPath path, InstructionSet set)
    : m_coinCount(coinCount)
    , m_path(path)
{
    if (path == TossPath::WordTable)
        m_wordCounter.emplace(coinCount, set);
}

void TossCounter::toss(BitStream& stream, std::int64_t count, std::span<std::uint64_t> slots) noexcept
{
    switch (m_path) {
    case TossPath::FieldsInTheLanes: return tossFieldsInTheLanes(stream, count, slots);
    case TossPath::WordTable:
        if (count / m_wordCounter->tossesPerWord() >= leastWordsForTable)
            return tossWordByWord(stream, count, slots);
        return tossOneByOne(stream, count, slots);
    default: return tossOneByOne(stream, count, slots);
    }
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

// Whole blocks straight from the lanes, never stored; the tosses left in the
// stream's buffer, and a last part block, one by one. The coin count divides
// a word, so the buffer ends where a toss does.
void TossCounter::tossFieldsInTheLanes(BitStream& stream, std::int64_t count,
                                       std::span<std::uint64_t> slots) const noexcept
{
    const auto coins = static_cast<std::uint64_t>(m_coinCount);
    const auto perBlock = static_cast<std::int64_t>(64 * LaneStream::laneCount / coins);
    while (count > 0) {
        if (stream.bufferUsedUp() && count >= perBlock) {
            const std::int64_t blocks = count / perBlock;
            stream.tallyFieldTosses(coins, static_cast<std::size_t>(blocks), slots);
            count -= blocks * perBlock;
        } else {
            const auto inBuffer = static_cast<std::int64_t>(stream.bitsLeftInBuffer() / coins);
            const std::int64_t tosses = inBuffer > 0 ? std::min(count, inBuffer) : count;
            tossOneByOne(stream, tosses, slots);
            count -= tosses;
        }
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
        const auto taken = stream.takeWords(static_cast<std::size_t>(words));
        m_wordCounter->count(taken);
        words -= static_cast<std::int64_t>(taken.size());
    }
    tossOneByOne(stream, count % perWord, slots);
}

} // namespace simulation
