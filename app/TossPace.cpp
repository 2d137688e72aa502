/*
 * Converts between time and tosses at a fixed rate, in both directions.
 */
#include "TossPace.h"

#include <cmath>

std::int64_t TossPace::tossesDue(std::chrono::nanoseconds elapsed) const noexcept
{
    if (elapsed.count() < 0)
        return 0;
    const std::chrono::duration<double> seconds = elapsed;
    return static_cast<std::int64_t>(std::floor(seconds.count() * tossesPerSecond)) + 1;
}

std::chrono::nanoseconds TossPace::dueTime(std::int64_t index) const noexcept
{
    const std::chrono::duration<double> seconds(static_cast<double>(index) / tossesPerSecond);
    // Rounded up so that tossesDue counts the toss at this time: at 3 a second, toss 1 is due at
    // 333,333,334 ns, and 1 ns earlier it is not.
    return std::chrono::ceil<std::chrono::nanoseconds>(seconds);
}
