/*
 * Works out a tally's moments and chi-square fit, leaving the seed unset.
 */
#include "LawFigures.h"

LawFigures lawFiguresOf(statistics::TallyView tally, statistics::Fraction headsProbability)
{
    // Slots start at 0 heads, so 17 slots mean 16 coins.
    return {std::int64_t(tally.size()) - 1, statistics::sampleMoments(tally),
            statistics::chiSquareTest(tally, headsProbability), headsProbability, std::nullopt};
}
