#pragma once

#include "simulation/CoinTossTally.h"

#include <cstdint>
#include <vector>

namespace simulation::testing {

using Slots = std::vector<std::uint64_t>;

// A copy of the tally's slots, to compare with another tally's or the reference's.
inline Slots slotsOf(const CoinTossTally& tally)
{
    return {tally.Tally().begin(), tally.Tally().end()};
}

// A run's progress that never stops it.
inline const CoinTossTally::Progress ignoreProgress = [](std::int32_t) { return true; };

} // namespace simulation::testing
