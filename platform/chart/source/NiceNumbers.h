#pragma once

namespace platform {

// Round numbers for axes: 1, 2 or 5 times a power of ten.

// The smallest round number >= value, for value > 0.
[[nodiscard]] double roundNumberAtLeast(double value);

// The top of a value axis: the smallest multiple >= value of the round step
// that divides it into at most ten parts (628 -> 700, 1234 -> 1400), for any
// finite value > 0. Always finite: at the ends of the doubles, where no round
// step or no multiple of it can be represented, the value itself.
[[nodiscard]] double roundCeiling(double value);

} // namespace platform
