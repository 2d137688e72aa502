#pragma once

#include "InstructionSet.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace simulation {

// The engine's stream of fair bits. Eight xoshiro256++ lanes run side by side
// (lane i is the seeded generator jumped i times) and are interleaved word by
// word: word j of the stream is the next output of lane j % 8. Scalar, AVX2
// and AVX-512 code produce exactly this sequence, so a seed gives the same
// words on every machine.
class LaneStream {
public:
    static constexpr std::size_t laneCount = 8;

    explicit LaneStream(std::uint64_t seed, InstructionSet set = fastestInstructionSet());

    void reseed(std::uint64_t seed) noexcept;

    // Writes the next words.size() words of the stream; the size must be a
    // multiple of laneCount.
    void fill(std::span<std::uint64_t> words) noexcept;

    // Number of ones in the words, on the same code path as fill.
    [[nodiscard]] std::uint64_t countOnes(std::span<const std::uint64_t> words) const noexcept;

    // The same, and onesBefore[j] = ones in the words [0, j), for j = 0 ...
    // words.size() (onesBefore has one element more than words).
    void fill(std::span<std::uint64_t> words, std::span<std::uint64_t> onesBefore) noexcept;

    // The running count of ones of words already there, as fill gives it.
    static void countOnesBefore(std::span<const std::uint64_t> words, std::span<std::uint64_t> onesBefore) noexcept;

    [[nodiscard]] InstructionSet instructionSet() const noexcept { return m_set; }

    struct alignas(64) Lanes {
        std::uint64_t s[4][laneCount];
    };

private:
    Lanes m_lanes{};
    InstructionSet m_set;
};

} // namespace simulation
