#pragma once

#include "statistics/BinomialLaw.h"
#include "statistics/GoodnessOfFit.h"
#include "statistics/SampleMoments.h"
#include "statistics/TallyView.h"

#include <cstdint>
#include <optional>

// What a tally (slot k: the tosses that showed k heads, k = 0 ... n; not
// empty) says beside the binomial law of n coins with chance p of heads: the
// tosses, their mean and spread, and the chi-square fit, and the seed that
// makes the tally again.
// Worked out once a plot, so that the box, the tooltips and the copies all
// tell of the same tally.
struct LawFigures {
    std::int64_t coinCount = 0;
    statistics::SampleMoments moments;
    std::optional<statistics::ChiSquareTest> chiSquare;
    statistics::Fraction headsProbability{1, 2};
    std::optional<std::uint64_t> seed; // of the experiment's start, where known

    [[nodiscard]] statistics::BinomialLaw law() const { return statistics::BinomialLaw(coinCount, headsProbability); }
};

[[nodiscard]] LawFigures lawFiguresOf(statistics::TallyView tally, statistics::Fraction headsProbability = {1, 2});
