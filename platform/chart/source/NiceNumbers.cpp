#include "NiceNumbers.h"

#include <array>
#include <cmath>

namespace platform {

double roundNumberAtLeast(double value)
{
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    // log10 and pow may be off by an ulp; a step that misses by that much still fits.
    for (const double multiple : std::array{1.0, 2.0, 5.0}) {
        if (multiple * power >= value * (1 - 1e-12))
            return multiple * power;
    }
    return 10 * power;
}

double roundCeiling(double value)
{
    // A tenth of the smallest doubles underflows to a step of 0; a multiple
    // just above the largest overflows.
    const double step = roundNumberAtLeast(value / 10);
    const double ceiling = std::ceil(value / step * (1 - 1e-12)) * step;
    return std::isfinite(ceiling) && ceiling >= value ? ceiling : value;
}

} // namespace platform
