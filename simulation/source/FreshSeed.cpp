#include "simulation/FreshSeed.h"

#include "simulation/Xoshiro256PlusPlus.h"

#include <atomic>
#include <chrono>

namespace simulation {

std::uint64_t freshSeed() noexcept
{
    // The call number keeps seeds apart when the clock has not moved; an odd
    // multiplier spreads consecutive numbers over the whole 64-bit range, and
    // SplitMix64 is a bijection, so equal ticks never give equal seeds.
    static std::atomic<std::uint64_t> calls{0};
    const auto ticks = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::uint64_t mixed = ticks + calls.fetch_add(1, std::memory_order_relaxed) * 0xd1342543de82ef95ULL;
    return splitMix64(mixed);
}

} // namespace simulation
