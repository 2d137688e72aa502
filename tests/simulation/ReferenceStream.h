#pragma once

#include "simulation/Xoshiro256PlusPlus.h"

#include <cstdint>
#include <vector>

namespace simulation::testing {

// The engine's stream rebuilt the plain way: eight one-word-at-a-time
// generators, lane i jumped i times, taken in turn, read bit by bit.
class ReferenceStream {
public:
    explicit ReferenceStream(std::uint64_t seed)
    {
        Xoshiro256PlusPlus lane(seed);
        for (int i = 0; i < 8; ++i) {
            m_lanes.push_back(lane);
            lane.jump();
        }
    }

    std::uint64_t nextWord() { return m_lanes[m_words++ % m_lanes.size()](); }

    int nextBit()
    {
        if (m_bit == 64) {
            m_word = nextWord();
            m_bit = 0;
        }
        return static_cast<int>((m_word >> m_bit++) & 1U);
    }

private:
    std::vector<Xoshiro256PlusPlus> m_lanes;
    std::size_t m_words = 0;
    std::uint64_t m_word = 0;
    int m_bit = 64;
};

// Slot k: how many of `tosses` tosses of `coins` coins drawn from the stream
// (a ReferenceStream, or any with its nextBit) showed k heads.
template <class Stream>
std::vector<std::uint64_t> referenceTally(Stream& stream, int coins, std::int64_t tosses,
                                          std::vector<std::uint64_t> slots)
{
    for (std::int64_t toss = 0; toss < tosses; ++toss) {
        int heads = 0;
        for (int coin = 0; coin < coins; ++coin)
            heads += stream.nextBit();
        ++slots[static_cast<std::size_t>(heads)];
    }
    return slots;
}

} // namespace simulation::testing
