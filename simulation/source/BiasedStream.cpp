#include "simulation/BiasedStream.h"

#include "simulation/Xoshiro256PlusPlus.h"

#include "XoshiroStep.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <immintrin.h>

namespace simulation {
namespace {

using Lanes = LaneStream::Lanes;
constexpr std::size_t laneCount = LaneStream::laneCount;

// One fair digit for the undecided coins of a word: where the coin's bit is
// below p's digit (0 against 1) the coin shows heads, where it is above it
// shows tails, and where they agree it stays undecided.
inline void compareDigit(bool digit, std::uint64_t bits, std::uint64_t& heads, std::uint64_t& undecided) noexcept
{
    if (digit) {
        heads |= undecided & ~bits;
        undecided &= bits;
    } else {
        undecided &= ~bits;
    }
}

void drawScalar(Lanes& lanes, const BinaryDigits& digits, std::uint64_t* out, std::size_t blocks) noexcept
{
    auto& s = lanes.s;
    for (std::size_t block = 0; block < blocks; ++block, out += laneCount) {
        std::array<std::uint64_t, laneCount> heads{};
        std::array<std::uint64_t, laneCount> undecided;
        undecided.fill(~std::uint64_t{0});
        // Past the last 1 of a p whose digits end, every undecided coin lies
        // at or above p: tails.
        for (std::uint64_t index = 0; index < digits.count(); ++index) {
            const bool digit = digits.digit(index);
            std::uint64_t stillOpen = 0;
            for (std::size_t i = 0; i < laneCount; ++i) {
                const std::uint64_t bits = std::rotl(s[0][i] + s[3][i], 23) + s[0][i];
                const std::uint64_t t = s[1][i] << 17;
                s[2][i] ^= s[0][i];
                s[3][i] ^= s[1][i];
                s[1][i] ^= s[2][i];
                s[0][i] ^= s[3][i];
                s[2][i] ^= t;
                s[3][i] = std::rotl(s[3][i], 45);
                compareDigit(digit, bits, heads[i], undecided[i]);
                stillOpen |= undecided[i];
            }
            if (stillOpen == 0)
                break;
        }
        std::memcpy(out, heads.data(), sizeof heads);
    }
}

[[gnu::target("avx2")]] void drawAvx2(Lanes& lanes, const BinaryDigits& digits, std::uint64_t* out,
                                      std::size_t blocks) noexcept
{
    using V = Vector<32>; // lanes 0-3, then 4-7
    V s[4][2];
    std::memcpy(s, lanes.s, sizeof s);
    for (std::size_t block = 0; block < blocks; ++block, out += laneCount) {
        V heads[2] = {};
        V undecided[2] = {~V{}, ~V{}};
        for (std::uint64_t index = 0; index < digits.count(); ++index) {
            // All ones where p's digit is 1: one form serves both digits.
            const V digit = V{} - static_cast<std::uint64_t>(digits.digit(index));
            for (std::size_t half = 0; half < 2; ++half) {
                V bits;
                step(s[0][half], s[1][half], s[2][half], s[3][half], bits);
                heads[half] |= undecided[half] & ~bits & digit;
                undecided[half] &= ~(bits ^ digit);
            }
            const V open = undecided[0] | undecided[1];
            if (_mm256_testz_si256(reinterpret_cast<const __m256i&>(open), reinterpret_cast<const __m256i&>(open)))
                break;
        }
        std::memcpy(out, heads, sizeof heads);
    }
    std::memcpy(lanes.s, s, sizeof s);
}

} // namespace

BiasedStream::BiasedStream(std::uint64_t seed, HeadsProbability p, InstructionSet set) noexcept
    : m_digits(p)
    , m_set(set)
{
    reseed(seed);
}

void BiasedStream::reseed(std::uint64_t seed) noexcept
{
    m_seed = seed;
    startSegment(0);
}

void BiasedStream::startSegment(std::uint64_t segment) noexcept
{
    m_segment = segment;
    m_blockInSegment = 0;
    // Lanes expanded with SplitMix64 from a start that mixes the seed and
    // the segment: every segment's lanes differ from every other's.
    std::uint64_t mixedSegment = segment;
    std::uint64_t state = m_seed ^ splitMix64(mixedSegment);
    for (std::size_t lane = 0; lane < laneCount; ++lane)
        for (auto& word : m_lanes.s)
            word[lane] = splitMix64(state);
}

void BiasedStream::jump(std::uint64_t blocks) noexcept
{
    const std::uint64_t target = m_blockInSegment + blocks;
    if (target >= segmentBlocks)
        startSegment(m_segment + target / segmentBlocks);
    // Within the segment the blocks are drawn and dropped: their draws take
    // as many fair words as they need.
    std::array<std::uint64_t, 64 * laneCount> skipped;
    for (std::uint64_t left = target % segmentBlocks - m_blockInSegment; left > 0;) {
        const std::uint64_t now = std::min<std::uint64_t>(left, skipped.size() / laneCount);
        fill(std::span(skipped).first(now * laneCount));
        left -= now;
    }
}

void BiasedStream::fill(std::span<std::uint64_t> words) noexcept
{
    for (std::size_t done = 0; done < words.size();) {
        if (m_blockInSegment == segmentBlocks)
            startSegment(m_segment + 1);
        const std::size_t blocks =
            std::min<std::size_t>((words.size() - done) / laneCount, segmentBlocks - m_blockInSegment);
        if (m_set == InstructionSet::Scalar)
            drawScalar(m_lanes, m_digits, words.data() + done, blocks);
        else
            drawAvx2(m_lanes, m_digits, words.data() + done, blocks);
        m_blockInSegment += blocks;
        done += blocks * laneCount;
    }
}

} // namespace simulation
