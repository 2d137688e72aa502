#pragma once

#include "simulation/BinaryDigits.h"
#include "simulation/HeadsProbability.h"
#include "simulation/LaneStream.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace simulation {

// A stream of words whose bits are each 1 with exactly a chosen probability
// p, 0 < p < 1: the coins of an unfair experiment, read as LaneStream's fair
// words are. Block b of eight words holds 512 coins. A coin shows heads when
// a uniform number U in [0, 1), read from fair bits from the top down, lies
// below p: each fair digit either decides the coin (it differs from p's
// digit) or leaves it undecided. A block's 512 coins are decided together,
// one fair word of each of eight xoshiro256++ lanes a digit, until none is
// left undecided, about ten digits on average. The stream is cut into
// segments of segmentBlocks blocks, each drawn from lanes seeded afresh
// from the seed and the segment's number, so that any block is reached by
// drawing at most one segment.
class BiasedStream {
public:
    static constexpr std::uint64_t segmentBlocks = 256;

    BiasedStream(std::uint64_t seed, HeadsProbability p, InstructionSet set) noexcept;

    void reseed(std::uint64_t seed) noexcept;
    // Skips the next `blocks` blocks.
    void jump(std::uint64_t blocks) noexcept;
    // Writes the next words.size() words; the size must be a multiple of
    // LaneStream::laneCount.
    void fill(std::span<std::uint64_t> words) noexcept;

private:
    void startSegment(std::uint64_t segment) noexcept;

    BinaryDigits m_digits;
    InstructionSet m_set;
    std::uint64_t m_seed = 0;
    std::uint64_t m_segment = 0;
    std::uint64_t m_blockInSegment = 0;
    LaneStream::Lanes m_lanes{};
};

} // namespace simulation
