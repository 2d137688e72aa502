#pragma once

#include "simulation/HeadsProbability.h"
#include "simulation/Xoshiro256PlusPlus.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace simulation::testing {

// The engine's unfair coins rebuilt the plain way: each coin on its own, its
// uniform number's binary digits read one at a time and compared with p as
// an exact fraction, a digit row (one word of each of eight generators)
// drawn only when some coin of the block of 512 still needs it. Segments of
// 256 blocks take generators seeded from the seed and the segment's number.
class ReferenceBiasedStream {
public:
    ReferenceBiasedStream(std::uint64_t seed, HeadsProbability p)
        : m_seed(seed)
        , m_p(p)
    {
    }

    std::uint64_t nextWord()
    {
        if (m_word == m_block.size()) {
            drawBlock();
            m_word = 0;
        }
        return m_block[m_word++];
    }

    int nextBit()
    {
        if (m_bit == 64) {
            m_current = nextWord();
            m_bit = 0;
        }
        return static_cast<int>((m_current >> m_bit++) & 1U);
    }

private:
    __extension__ using Wide = unsigned __int128;

    void startSegment()
    {
        std::uint64_t segment = m_segment++;
        std::uint64_t state = m_seed ^ splitMix64(segment);
        m_lanes.clear();
        for (int lane = 0; lane < 8; ++lane) {
            Xoshiro256PlusPlus::State words{};
            for (auto& word : words)
                word = splitMix64(state);
            m_lanes.emplace_back(words);
        }
        m_blocksInSegment = 0;
    }

    void drawBlock()
    {
        if (m_lanes.empty() || m_blocksInSegment == 256)
            startSegment();
        ++m_blocksInSegment;
        std::vector<std::array<std::uint64_t, 8>> rows;
        m_block.fill(0);
        for (int coin = 0; coin < 512; ++coin) {
            const int lane = coin / 64;
            const int bit = coin % 64;
            // The digits read so far are the integer `digits` out of 2^count:
            // U lies in [digits, digits + 1) / 2^count.
            Wide digits = 0;
            for (int count = 1;; ++count) {
                if (count > 80) // wider than Wide for the denominators tested (below 2^41)
                    throw std::runtime_error("a coin undecided after 80 digits");
                if (rows.size() < static_cast<std::size_t>(count)) {
                    std::array<std::uint64_t, 8> row{};
                    for (int i = 0; i < 8; ++i)
                        row[static_cast<std::size_t>(i)] = m_lanes[static_cast<std::size_t>(i)]();
                    rows.push_back(row);
                }
                digits = 2 * digits +
                    ((rows[static_cast<std::size_t>(count - 1)][static_cast<std::size_t>(lane)] >> bit) & 1U);
                const Wide scaledP = Wide{m_p.numerator} << count;
                if ((digits + 1) * m_p.denominator <= scaledP) {
                    m_block[static_cast<std::size_t>(lane)] |= std::uint64_t{1} << bit;
                    break;
                }
                if (digits * m_p.denominator >= scaledP)
                    break;
            }
        }
    }

    std::uint64_t m_seed;
    HeadsProbability m_p;
    std::uint64_t m_segment = 0;
    int m_blocksInSegment = 0;
    std::vector<Xoshiro256PlusPlus> m_lanes;
    std::array<std::uint64_t, 8> m_block{};
    std::size_t m_word = 8;
    std::uint64_t m_current = 0;
    int m_bit = 64;
};

} // namespace simulation::testing
