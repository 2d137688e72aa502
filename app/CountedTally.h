#pragma once

#include "simulation/CoinTossTally.h"
#include "statistics/TallyView.h"

// The tally read where it holds counts: a few thousand slots of half a billion.
[[nodiscard]] inline statistics::TallyView countedTally(const simulation::CoinTossTally& tally)
{
    const auto [first, end] = tally.countedSlots();
    return {tally.Tally().size(), first, tally.Tally().subspan(first, end - first)};
}
