#pragma once

#include <chrono>
#include <cstdint>

// A pace of so many tosses a second: the first toss at once, then one every
// 1/rate seconds, so that a class can follow them.
struct TossPace {
    double tossesPerSecond = 1;

    // How many tosses are due `elapsed` after the run began.
    [[nodiscard]] std::int64_t tossesDue(std::chrono::nanoseconds elapsed) const noexcept;
    // When toss `index` (from 0) is due, counted from the run's beginning.
    [[nodiscard]] std::chrono::nanoseconds dueTime(std::int64_t index) const noexcept;
};
