#include "LawFigures.h"

LawFigures lawFiguresOf(std::span<const std::uint64_t> tally)
{
    return {std::int64_t(tally.size()) - 1, statistics::sampleMoments(tally), statistics::chiSquareTest(tally)};
}
