/*
 * Chooses how tosses are counted from the coin count, the fairness and the instruction set, and
 * gives each choice a readable name.
 */
#include "simulation/TossPath.h"

#include <bit>

namespace simulation {

TossPath tossPath(std::int32_t coins, bool fair, InstructionSet set) noexcept
{
    if (coins == 0)
        return TossPath::NoCoins;
    if (coins == 1)
        return TossPath::OnesOfTheRun;
    const bool inTheLanes = fair && set == InstructionSet::Avx512;
    // A power of two up to 64 divides a 64-bit word, so no toss straddles two words: 8 coins make
    // 8 tosses a word, while 6 would leave 4 bits over.
    if (coins <= 64 && std::has_single_bit(static_cast<std::uint32_t>(coins)))
        return inTheLanes ? TossPath::FieldsInTheLanes : TossPath::WordTable;
    if (!inTheLanes)
        return TossPath::RunningOnes;
    return coins < 256 ? TossPath::CutsInTheLanes : TossPath::EndsInTheLanes;
}

std::string_view name(TossPath path) noexcept
{
    switch (path) {
    case TossPath::NoCoins: return "no coins";
    case TossPath::OnesOfTheRun: return "ones of the run";
    case TossPath::FieldsInTheLanes: return "fields in the lanes";
    case TossPath::WordTable: return "word table";
    case TossPath::CutsInTheLanes: return "cuts in the lanes";
    case TossPath::EndsInTheLanes: return "ends in the lanes";
    case TossPath::RunningOnes: return "running ones";
    }
    return "unknown";
}

} // namespace simulation
