#include "AxisTicks.h"

#include "NiceNumbers.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// More ticks than pixels would be of no use; the bound also keeps a range
// that is tiny next to its values from making endless ticks.
std::vector<AxisTick> ticksOf(double minimum, double maximum, double step, double pixelLength,
                              const std::function<QString(double)>& label)
{
    const double first = std::ceil(minimum / step - 1e-9);
    const double last = std::floor(maximum / step + 1e-9);
    std::vector<AxisTick> ticks;
    if (!(last - first + 1 <= pixelLength))
        return ticks;
    // Counted apart from the multiples: beyond 2^53 adding 1 to one changes nothing.
    const auto count = static_cast<int>(last - first + 1);
    for (int i = 0; i < count; ++i) {
        const double value = (first + i) * step + 0.0; // + 0.0 turns -0 into 0
        ticks.push_back({value, label(value)});
    }
    return ticks;
}

} // namespace

std::vector<AxisTick> chooseAxisTicks(double minimum, double maximum, double pixelLength, double smallestStep,
                                      const std::function<double(const QString&)>& labelExtent, double gap,
                                      const std::function<QString(double)>& label)
{
    const double span = maximum - minimum;
    if (!(pixelLength >= 1) || !std::isfinite(span) || !std::isfinite(minimum))
        return {};
    if (span == 0)
        return {{minimum, label(minimum)}};
    // Labels are at least as long as one digit, which gives the first step worth trying.
    const double shortest = labelExtent(QStringLiteral("0")) + gap;
    double step = roundNumberAtLeast(std::max(smallestStep, span / pixelLength * shortest));
    // An axis keeps at least one label while any step has a multiple in range.
    AxisTick lastLabelled{};
    bool labelled = false;
    for (;;) {
        std::vector<AxisTick> ticks = ticksOf(minimum, maximum, step, pixelLength, label);
        double longest = 0;
        for (const AxisTick& tick : ticks)
            longest = std::max(longest, labelExtent(tick.label));
        if (!ticks.empty() && step / span * pixelLength >= longest + gap)
            return ticks;
        if (!ticks.empty()) {
            lastLabelled = ticks.front();
            labelled = true;
        }
        if (step > span && ticks.size() <= 1)
            return labelled ? std::vector<AxisTick>{lastLabelled} : ticks;
        step = roundNumberAtLeast(step * 1.5);
    }
}

} // namespace platform
