#pragma once

#include "simulation/InstructionSet.h"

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

    // Skips the next `blocks` blocks of eight words (every lane `blocks`
    // steps) in a few microseconds, whatever their number.
    void jump(std::uint64_t blocks) noexcept;

    // Writes the next words.size() words of the stream; the size must be a
    // multiple of laneCount.
    void fill(std::span<std::uint64_t> words) noexcept;

    // AVX-512 only: tosses of 2, 4, 8, 16, 32 or 64 coins counted as they
    // are generated, the words never stored, so that counting overlaps
    // generating. Makes the next `blocks` blocks of eight words and adds to
    // slot k (of coins + 1 at least) the tosses with k heads.
    void tallyFieldTosses(std::uint64_t coins, std::size_t blocks, std::span<std::uint64_t> slots) noexcept;

    // Where the head counts of tosses go: counted in slots (slot k counts
    // the tosses of k heads), or listed in the tosses' order.
    struct HeadCounts {
        std::uint64_t* data;
        bool listed = false;
    };

    // AVX-512 only: tosses of 256 coins or more (TossPath::EndsInTheLanes),
    // listed or counted, and of 3 to 255 coins other than 4 to 64 dividing
    // 64 (TossPath::CutsInTheLanes), counted only, counted as they are
    // generated: 256 coins or more with the words never stored, fewer
    // coins from 16 KB of words at a time. Makes the next `blocks` blocks;
    // `carried` and `needed` are the heads drawn so far and the bits still to
    // draw (1 ... coins) of the toss under way, before and after. Records the
    // heads of each toss that ends within the blocks, advancing a list's
    // data past them, and returns how many did: the caller takes only blocks
    // its tosses need whole.
    [[nodiscard]] std::int64_t tallyTosses(std::uint64_t coins, std::size_t blocks, std::uint64_t& carried,
                                           std::uint64_t& needed, HeadCounts& heads) noexcept;

    // Number of ones in the words, on the same code path as fill.
    [[nodiscard]] std::uint64_t countOnes(std::span<const std::uint64_t> words) const noexcept;

    // Counts of ones over the words, in two parts that vector code makes
    // cheaply: the ones in the words before block b of eight words
    // (beforeBlock[b], for b = 0 ... blocks), and the ones in each word
    // (inWord[j]), from which a running count within a block is summed.
    struct RunningOnes {
        std::span<std::uint64_t> beforeBlock; // words.size() / 8 + 1 counts
        std::span<std::uint8_t> inWord;       // words.size() counts
    };

    // fill, and the running counts of ones of the words it writes.
    void fill(std::span<std::uint64_t> words, RunningOnes ones) noexcept;

    // The running counts of words already there, as fill gives them.
    static void countRunningOnes(std::span<const std::uint64_t> words, RunningOnes ones) noexcept;

    [[nodiscard]] InstructionSet instructionSet() const noexcept { return m_set; }

    struct alignas(64) Lanes {
        std::uint64_t s[4][laneCount];
    };

private:
    std::int64_t tallyShortTosses(std::uint64_t coins, std::size_t blocks, std::uint64_t& carried,
                                  std::uint64_t& needed, std::uint64_t* slots) noexcept;

    Lanes m_lanes{};
    InstructionSet m_set;
};

} // namespace simulation
