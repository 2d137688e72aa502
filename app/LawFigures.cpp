#include "LawFigures.h"

LawFigures lawFiguresOf(statistics::TallyView tally)
{
    return {std::int64_t(tally.size()) - 1, statistics::sampleMoments(tally), statistics::chiSquareTest(tally),
            std::nullopt};
}
