#pragma once

#include "simulation/InstructionSet.h"

#include <cstdint>
#include <string_view>

namespace simulation {

// The ways the heads of a toss are counted. tossPath is the one place that
// chooses among them; the README's table of paths is the same map.
enum class TossPath {
    NoCoins,          // 0 coins: every toss in slot 0
    OnesOfTheRun,     // 1 coin: a toss's heads are its bit; only the run's ones are counted
    FieldsInTheLanes, // fair, AVX-512, 2-64 coins dividing 64: each word's tosses counted bit-sliced as the lanes make
                      // them
    WordTable,      // 2-64 coins dividing 64 otherwise: a group of a word's tosses is one index into a table of counts
    CutsInTheLanes, // fair, AVX-512, 3-255 coins but 4-64 dividing 64: tosses cut out of the lanes' words, counted
                    // bit-sliced
    EndsInTheLanes, // fair, AVX-512, 256 coins and more: heads as differences of running counts of ones at the
                    // tosses' ends
    RunningOnes,    // every other toss: the same differences, read from the stream's buffer
};

// The way tosses of `coins` coins are counted, for a fair coin or not, on
// the instruction set's code. Only the AVX-512 code counts while the lanes
// generate, and only fair bits: an unfair coin's bits are drawn first.
[[nodiscard]] TossPath tossPath(std::int32_t coins, bool fair, InstructionSet set) noexcept;

[[nodiscard]] std::string_view name(TossPath path) noexcept;

} // namespace simulation
