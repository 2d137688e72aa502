#include "simulation/BiasedStream.h"

#include "simulation/Xoshiro256PlusPlus.h"

#include "XoshiroStep.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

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
                compareDigit(digit, stepLane(s, i), heads[i], undecided[i]);
                stillOpen |= undecided[i];
            }
            if (stillOpen == 0)
                break;
        }
        std::memcpy(out, heads.data(), sizeof heads);
    }
}

#ifdef SIMULATION_X86
[[gnu::target("avx2")]] void drawAvx2(Lanes& lanes, const BinaryDigits& digits, std::uint64_t* out,
                                      std::size_t blocks) noexcept
{
    using V = Vector<32>;
    // Lanes 0-3 and 4-7 in named vectors, so that the state stays in
    // registers through the digits' loop.
    V a0, b0, c0, d0, a1, b1, c1, d1;
    std::memcpy(&a0, &lanes.s[0][0], sizeof a0);
    std::memcpy(&a1, &lanes.s[0][4], sizeof a1);
    std::memcpy(&b0, &lanes.s[1][0], sizeof b0);
    std::memcpy(&b1, &lanes.s[1][4], sizeof b1);
    std::memcpy(&c0, &lanes.s[2][0], sizeof c0);
    std::memcpy(&c1, &lanes.s[2][4], sizeof c1);
    std::memcpy(&d0, &lanes.s[3][0], sizeof d0);
    std::memcpy(&d1, &lanes.s[3][4], sizeof d1);
    for (std::size_t block = 0; block < blocks; ++block, out += laneCount) {
        V heads0{}, heads1{};
        V undecided0 = ~V{}, undecided1 = ~V{};
        for (std::uint64_t index = 0; index < digits.count(); ++index) {
            // All ones where p's digit is 1: one form serves both digits.
            const V digit = V{} - static_cast<std::uint64_t>(digits.digit(index));
            V bits0, bits1;
            step(a0, b0, c0, d0, bits0);
            step(a1, b1, c1, d1, bits1);
            heads0 |= undecided0 & ~bits0 & digit;
            heads1 |= undecided1 & ~bits1 & digit;
            undecided0 &= ~(bits0 ^ digit);
            undecided1 &= ~(bits1 ^ digit);
            const V open = undecided0 | undecided1;
            if (_mm256_testz_si256(reinterpret_cast<const __m256i&>(open), reinterpret_cast<const __m256i&>(open)))
                break;
        }
        std::memcpy(out, &heads0, sizeof heads0);
        std::memcpy(out + 4, &heads1, sizeof heads1);
    }
    std::memcpy(&lanes.s[0][0], &a0, sizeof a0);
    std::memcpy(&lanes.s[0][4], &a1, sizeof a1);
    std::memcpy(&lanes.s[1][0], &b0, sizeof b0);
    std::memcpy(&lanes.s[1][4], &b1, sizeof b1);
    std::memcpy(&lanes.s[2][0], &c0, sizeof c0);
    std::memcpy(&lanes.s[2][4], &c1, sizeof c1);
    std::memcpy(&lanes.s[3][0], &d0, sizeof d0);
    std::memcpy(&lanes.s[3][4], &d1, sizeof d1);
}

// The same with all eight lanes in one register, each digit's two updates
// one three-way operation each.
[[SIMULATION_AVX512]] void drawAvx512(Lanes& lanes, const BinaryDigits& digits, std::uint64_t* out,
                                      std::size_t blocks) noexcept
{
    constexpr int undecidedBelowDigit = 0x20; // u & ~bits & digit: undecided, 0 against p's 1
    constexpr int undecidedEqualDigit = 0x90; // u & ~(bits ^ digit): undecided, equal to p's digit
    // Named, not an array: an array's state would be stored back on every digit.
    Vector<64> a, b, c, d;
    std::memcpy(&a, lanes.s[0], sizeof a);
    std::memcpy(&b, lanes.s[1], sizeof b);
    std::memcpy(&c, lanes.s[2], sizeof c);
    std::memcpy(&d, lanes.s[3], sizeof d);
    for (std::size_t block = 0; block < blocks; ++block, out += laneCount) {
        __m512i heads = _mm512_setzero_si512();
        __m512i undecided = _mm512_set1_epi64(-1);
        for (std::uint64_t index = 0; index < digits.count(); ++index) {
            const __m512i digit = _mm512_set1_epi64(-static_cast<long long>(digits.digit(index)));
            Vector<64> result;
            step(a, b, c, d, result);
            const auto bits = reinterpret_cast<const __m512i&>(result);
            heads = _mm512_or_si512(heads, _mm512_ternarylogic_epi64(undecided, bits, digit, undecidedBelowDigit));
            undecided = _mm512_ternarylogic_epi64(undecided, bits, digit, undecidedEqualDigit);
            if (_mm512_test_epi64_mask(undecided, undecided) == 0)
                break;
        }
        _mm512_storeu_si512(out, heads);
    }
    std::memcpy(lanes.s[0], &a, sizeof a);
    std::memcpy(lanes.s[1], &b, sizeof b);
    std::memcpy(lanes.s[2], &c, sizeof c);
    std::memcpy(lanes.s[3], &d, sizeof d);
}
#endif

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
        switch (m_set) {
#ifdef SIMULATION_X86
        case InstructionSet::Avx2: drawAvx2(m_lanes, m_digits, words.data() + done, blocks); break;
        case InstructionSet::Avx512: drawAvx512(m_lanes, m_digits, words.data() + done, blocks); break;
#endif
        default: drawScalar(m_lanes, m_digits, words.data() + done, blocks); break;
        }
        m_blockInSegment += blocks;
        done += blocks * laneCount;
    }
}

} // namespace simulation
