#pragma once

#include "simulation/BitStream.h"
#include "simulation/TossPath.h"
#include "simulation/WholeWordCounter.h"

#include <cstdint>
#include <optional>
#include <span>

namespace simulation {

// Tosses a number of coins drawn from a bit stream and counts each toss in
// the slot of its number of heads, on the path tossPath chose.
class TossCounter {
public:
    // Throws OutOfMemory when the word table cannot be allocated.
    TossCounter(std::int32_t coinCount, TossPath path, InstructionSet set);

    [[nodiscard]] std::int32_t coinCount() const noexcept { return m_coinCount; }

    // Draws `count` tosses from the stream and counts them in slots (one per
    // possible number of heads). Tosses counted in the word table reach the
    // slots at the next flush; at most 2^32 - 1 tosses between flushes.
    void toss(BitStream& stream, std::int64_t count, std::span<std::uint64_t> slots) noexcept;
    void flush(std::span<std::uint64_t> slots) noexcept;

private:
    void tossOneByOne(BitStream& stream, std::int64_t count, std::span<std::uint64_t> slots) const noexcept;
    void tossFieldsInTheLanes(BitStream& stream, std::int64_t count, std::span<std::uint64_t> slots) const noexcept;
    void tossWordByWord(BitStream& stream, std::int64_t count, std::span<std::uint64_t> slots) noexcept;

    std::int32_t m_coinCount;
    TossPath m_path;
    std::optional<WholeWordCounter> m_wordCounter; // on the word table's path only
    bool m_heldBack = false;                       // tosses wait in the word counter's table
};

} // namespace simulation
