/*
 * Hands out one sequence of random bits and counts the ones in stretches of it, each one being a
 * head. Words come from m_biased if it is set, otherwise from m_lanes, and usually pass through
 * m_buffer, where m_next and m_bit mark the next bit to read. Some tosses are counted in the lanes
 * themselves, but only once the buffer is used up: the generators already stand past its last
 * word, so going to them earlier would take bits out of order.
 */
#include "simulation/BitStream.h"
#include "simulation/TossPath.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace simulation {
namespace {

// The lowest `bits` bits set, for 1 <= bits <= 64.
constexpr std::uint64_t lowMask(std::uint64_t bits) noexcept
{
    // Shifting down from all ones makes 64 bits work, where 1 << 64 would be undefined. Zero bits
    // would shift by 64, so callers rule that out first.
    return ~std::uint64_t{0} >> (64 - bits);
}

} // namespace

BitStream::BitStream(std::uint64_t seed, InstructionSet set)
    : m_lanes(seed, set)
{
}

void BitStream::reseed(std::uint64_t seed, HeadsProbability p) noexcept
{
    m_lanes.reseed(seed);
    if (p.isFair())
        m_biased.reset();
    else
        m_biased.emplace(seed, p, m_lanes.instructionSet());
    // Marks the buffer as used up, so words drawn from the earlier seed are dropped and the next
    // read refills.
    m_next = bufferWords;
    m_bit = 0;
}

void BitStream::refillIfEmpty() noexcept
{
    if (m_next == bufferWords) {
        fill(std::span(m_buffer).first<bufferWords>());
        m_next = 0;
        // The running counts still describe the words just overwritten; drawTosses recounts when
        // it sees this.
        m_runningOnesValid = false;
    }
}

void BitStream::fill(std::span<std::uint64_t> words) noexcept
{
    if (m_biased)
        m_biased->fill(words);
    else
        m_lanes.fill(words);
}

void BitStream::skip(std::uint64_t bits) noexcept
{
    const std::uint64_t position = 64 * m_next + m_bit;
    // Strictly less, so m_next stays inside the buffer here; a skip to its very end takes the path
    // below with no bits left over.
    if (bits < 64 * bufferWords - position) {
        m_next = (position + bits) / 64;
        m_bit = static_cast<unsigned>((position + bits) % 64);
        return;
    }
    bits -= 64 * bufferWords - position;
    m_next = bufferWords;
    m_bit = 0;
    // Whole blocks are jumped over and the rest is read through the buffer. With the buffer used
    // up, skipping 1000 bits jumps one block of 512 and counts off 488, leaving m_next at 7 and
    // m_bit at 40.
    constexpr std::uint64_t blockBits = 64 * LaneStream::laneCount;
    if (bits >= blockBits && m_biased)
        m_biased->jump(bits / blockBits);
    else if (bits >= blockBits)
        m_lanes.jump(bits / blockBits);
    (void)countOnes(bits % blockBits);
}

std::uint64_t BitStream::countOnes(std::uint64_t bits) noexcept
{
    std::uint64_t ones = 0;
    if (bits == 0)
        return ones;
    // Finish a partly read word first. With m_bit at 60 and 10 bits wanted, 4 come from this word
    // and 6 from the low end of the next.
    if (m_bit != 0) {
        const std::uint64_t taken = std::min<std::uint64_t>(bits, 64 - m_bit);
        ones += static_cast<std::uint64_t>(std::popcount((m_buffer[m_next] >> m_bit) & lowMask(taken)));
        bits -= taken;
        m_bit += static_cast<unsigned>(taken);
        if (m_bit < 64)
            return ones;
        m_bit = 0;
        ++m_next;
    }
    while (bits >= 64) {
        const auto words = takeWords(static_cast<std::size_t>(std::min<std::uint64_t>(bits / 64, bufferWords)));
        ones += m_lanes.countOnes(words);
        bits -= 64 * words.size();
    }
    if (bits != 0) {
        refillIfEmpty();
        ones += static_cast<std::uint64_t>(std::popcount(m_buffer[m_next] & lowMask(bits)));
        m_bit = static_cast<unsigned>(bits);
    }
    return ones;
}

// A bit equal to the buffer's length is allowed: both masks are then zero, so the words and counts
// read past the end add nothing. The running counts must be valid.
std::uint64_t BitStream::onesBefore(std::uint64_t bit) const noexcept
{
    const std::uint64_t word = bit / 64;
    const std::uint64_t block = word / LaneStream::laneCount;
    // The ones of the block's words before this one: their byte counts, the
    // later ones masked off, summed in 16-bit fields (each count is at most
    // 64, so seven of them fit).
    std::uint64_t counts;
    std::memcpy(&counts, &m_onesInWord[LaneStream::laneCount * block], sizeof counts);
    counts &= (std::uint64_t{1} << (8 * (word % LaneStream::laneCount))) - 1;
    const std::uint64_t pairs = (counts & 0x00ff00ff00ff00ffULL) + ((counts >> 8) & 0x00ff00ff00ff00ffULL);
    // The multiplication gathers all four 16-bit fields in the top one, which the shift brings
    // down.
    const std::uint64_t inBlock = (pairs * 0x0001000100010001ULL) >> 48;
    const std::uint64_t partialMask = (std::uint64_t{1} << (bit % 64)) - 1;
    return m_onesBeforeBlock[block] + inBlock + static_cast<std::uint64_t>(std::popcount(m_buffer[word] & partialMask));
}

template <class Record>
void BitStream::drawTosses(std::uint64_t coins, std::int64_t tosses, LaneStream::HeadCounts heads,
                           Record record) noexcept
{
    // Each toss's heads are the difference of two running counts of ones,
    // so its cost does not grow with the number of coins.
    constexpr std::uint64_t bufferBits = 64 * bufferWords;
    std::uint64_t carried = 0;    // heads of the current toss in earlier buffers
    std::uint64_t needed = coins; // bits of the current toss still to read
    // The lanes list the heads of long tosses only.
    const TossPath path = tossPath(static_cast<std::int32_t>(coins), fair(), instructionSet());
    // Short tosses cut in the lanes can only be tallied, so listing them goes through the buffer.
    const bool lanesCount = path == TossPath::EndsInTheLanes || (path == TossPath::CutsInTheLanes && !heads.listed);
    while (tosses > 0) {
        if (m_next == bufferWords && lanesCount) {
            // Whole blocks straight from the lanes, counted as they are made;
            // the last toss's tail goes through the buffer.
            constexpr std::uint64_t blockBits = 64 * LaneStream::laneCount;
            // Rounded down so the lanes draw no bit beyond the tosses asked for. Three tosses of
            // 300 coins need 900 bits, so one block: it ends one toss and leaves needed at 88,
            // with the heads of 212 bits in carried.
            const std::uint64_t blocks = (needed + (static_cast<std::uint64_t>(tosses) - 1) * coins) / blockBits;
            tosses -= m_lanes.tallyTosses(coins, static_cast<std::size_t>(blocks), carried, needed, heads);
            if (tosses == 0)
                break;
        }
        const auto words = std::span(m_buffer).first(bufferWords);
        const LaneStream::RunningOnes ones{m_onesBeforeBlock, std::span(m_onesInWord).first(bufferWords)};
        if (m_next == bufferWords && fair()) {
            m_lanes.fill(words, ones);
            m_next = 0;
        } else if (m_next == bufferWords) {
            m_biased->fill(words);
            LaneStream::countRunningOnes(words, ones);
            m_next = 0;
        } else if (!m_runningOnesValid) {
            LaneStream::countRunningOnes(words, ones); // words filled for another reader
        }
        m_runningOnesValid = true;
        std::uint64_t position = 64 * m_next + m_bit;
        std::uint64_t before = onesBefore(position);
        // A toss ending exactly at the buffer's end is still recorded here.
        while (tosses > 0 && needed <= bufferBits - position) {
            position += needed;
            const std::uint64_t after = onesBefore(position);
            record(carried + after - before, heads.data);
            before = after;
            carried = 0;
            needed = coins;
            --tosses;
        }
        if (tosses > 0) {
            // Added rather than assigned, as a long toss can span several buffers. With 200 bits
            // left and 1000 needed, their ones are carried and 800 remain.
            carried += onesBefore(bufferBits) - before;
            needed -= bufferBits - position;
            position = bufferBits;
        }
        m_next = position / 64;
        m_bit = static_cast<unsigned>(position % 64);
    }
}

void BitStream::tallyTosses(std::uint64_t coins, std::int64_t tosses, std::span<std::uint64_t> slots) noexcept
{
    // Heads run from 0 to coins, so slots needs coins + 1 entries.
    drawTosses(coins, tosses, {slots.data()}, [](std::uint64_t heads, std::uint64_t* counts) { ++counts[heads]; });
}

void BitStream::listHeads(std::uint64_t coins, std::int64_t tosses, std::uint64_t* heads) noexcept
{
    // The list pointer is taken by reference, so the lanes and the buffer loop advance the same
    // one and the heads stay in toss order.
    drawTosses(coins, tosses, {heads, true}, [](std::uint64_t count, std::uint64_t*& list) { *list++ = count; });
}

void BitStream::tallyFieldTosses(std::uint64_t coins, std::size_t blocks, std::span<std::uint64_t> slots) noexcept
{
    // The bits come straight from m_lanes, so words still in the buffer would be overtaken.
    // m_biased is not consulted, which limits this to fair coins.
    assert(bufferUsedUp());
    m_lanes.tallyFieldTosses(coins, blocks, slots);
}

// May return fewer words than asked, so callers loop. The span points into m_buffer and holds only
// until the next refill.
std::span<const std::uint64_t> BitStream::takeWords(std::size_t most) noexcept
{
    assert(atWordBoundary() && most > 0);
    refillIfEmpty();
    const std::size_t count = std::min(most, bufferWords - m_next);
    const std::span<const std::uint64_t> words(m_buffer.data() + m_next, count);
    m_next += count;
    return words;
}

} // namespace simulation
