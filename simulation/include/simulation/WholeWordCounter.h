#pragma once

#include "simulation/InstructionSet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace simulation {

// Counts tosses a whole stream word at a time when the coin count divides 64
// (2, 4, ..., 64 coins): each word holds 64 / n tosses side by side. The head
// counts of a group of tosses are combined into one table index, so a single
// increment records several tosses; the table is folded into the slots at the
// end of a run.
class WholeWordCounter {
public:
    // Throws OutOfMemory when the table cannot be allocated.
    WholeWordCounter(std::int32_t coinCount, InstructionSet set);

    [[nodiscard]] std::int32_t tossesPerWord() const noexcept { return 64 / m_coinCount; }

    // Records the tosses of the words. At most 2^32 - 1 tosses between folds.
    void count(std::span<const std::uint64_t> words) noexcept;

    // Adds the recorded tosses to slots (slot k: tosses with k heads) and
    // clears them.
    void foldInto(std::span<std::uint64_t> slots) noexcept;

private:
    // Writes the table indexes of the words; returns how many.
    using MakeIndexes = std::size_t (*)(std::span<const std::uint64_t>, std::uint32_t*);

    std::int32_t m_coinCount;
    std::size_t m_tossesPerIndex;
    std::size_t m_entries; // in one copy of the table
    std::size_t m_copies;
    MakeIndexes m_indexes;
    std::unique_ptr<std::uint32_t[]> m_table;
    bool m_tableUsed = false; // since the last fold: else the fold need not walk it
    // Words short of a whole index (64 coins: two words an index).
    std::array<std::uint64_t, 2> m_waiting{};
    std::size_t m_waitingCount = 0;
};

} // namespace simulation
