#pragma once

#include "simulation/BiasedStream.h"
#include "simulation/HeadsProbability.h"
#include "simulation/LaneStream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace simulation {

// Reads the lane stream bit by bit, each word from its lowest bit up, through
// a small buffer. Every consumer of draws goes through here, so the mapping of
// the stream to coins is the same on every code path. A bit is a coin: fair,
// or with an unfair chance of heads drawn from a BiasedStream.
class BitStream {
public:
    static constexpr std::size_t bufferWords = 1024;

    explicit BitStream(std::uint64_t seed, InstructionSet set = fastestInstructionSet());

    // Starts the sequence for the seed afresh; buffered bits are discarded.
    // Each bit is 1 with probability p (0 < p < 1).
    void reseed(std::uint64_t seed, HeadsProbability p = {}) noexcept;

    // Consumes the next `bits` bits without reading them: beyond the buffer,
    // by jumping the lanes, so that any distance costs a few microseconds.
    void skip(std::uint64_t bits) noexcept;

    // Consumes the next `bits` bits and returns how many of them are ones.
    [[nodiscard]] std::uint64_t countOnes(std::uint64_t bits) noexcept;

    // Draws `tosses` tosses of `coins` coins (coins >= 1), each from the next
    // `coins` bits, and adds 1 to slots[heads] for each.
    void tallyTosses(std::uint64_t coins, std::int64_t tosses, std::span<std::uint64_t> slots) noexcept;
    // The same, writing the heads of each toss in turn to heads[0 ... tosses).
    void listHeads(std::uint64_t coins, std::int64_t tosses, std::uint64_t* heads) noexcept;

    // At a word boundary only: consumes and returns the next whole words,
    // at least one and at most `most`.
    [[nodiscard]] std::span<const std::uint64_t> takeWords(std::size_t most) noexcept;

    [[nodiscard]] bool atWordBoundary() const noexcept { return m_bit == 0; }

    // Whether every buffered word has been read: only then may whole blocks
    // be taken straight from the lanes, and the stream stays in order.
    [[nodiscard]] bool bufferUsedUp() const noexcept { return m_next == bufferWords; }
    [[nodiscard]] std::uint64_t bitsLeftInBuffer() const noexcept { return 64 * (bufferWords - m_next) - m_bit; }
    // Whether the bits are fair coins: only those the lanes may count themselves.
    [[nodiscard]] bool fair() const noexcept { return !m_biased; }
    // With the buffer used up: LaneStream's tallies on the next blocks.
    void tallyFieldTosses(std::uint64_t coins, std::size_t blocks, std::span<std::uint64_t> slots) noexcept;
    [[nodiscard]] InstructionSet instructionSet() const noexcept { return m_lanes.instructionSet(); }

private:
    void refillIfEmpty() noexcept;
    void fill(std::span<std::uint64_t> words) noexcept;
    // tallyTosses and listHeads: `record` takes each toss's heads from the
    // buffer, the lanes record them in `heads` themselves.
    template <class Record>
    void drawTosses(std::uint64_t coins, std::int64_t tosses, LaneStream::HeadCounts heads, Record record) noexcept;
    // Ones in the buffer's bits [0, bit), for bit <= 64 * bufferWords.
    [[nodiscard]] std::uint64_t onesBefore(std::uint64_t bit) const noexcept;

    LaneStream m_lanes;
    std::optional<BiasedStream> m_biased; // the coins when they are unfair
    // One zero word more than is filled, so that onesBefore needs no branch
    // at the buffer's end.
    alignas(64) std::array<std::uint64_t, bufferWords + 1> m_buffer{};
    // Counts of ones of the buffer's words (see LaneStream), made on demand
    // after each refill; a block of zero counts more, as with the words.
    std::array<std::uint64_t, bufferWords / LaneStream::laneCount + 1> m_onesBeforeBlock{};
    std::array<std::uint8_t, bufferWords + LaneStream::laneCount> m_onesInWord{};
    bool m_runningOnesValid = false;
    // The next bit is bit m_bit of m_buffer[m_next]; m_next == bufferWords
    // (only with m_bit == 0) means the buffer is used up.
    std::size_t m_next = bufferWords;
    unsigned m_bit = 0;
};

} // namespace simulation
