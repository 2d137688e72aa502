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
    const double step = roundNumberAtLeast(value / 10);
    return std::ceil(value / step * (1 - 1e-12)) * step;
}

} // namespace platform
