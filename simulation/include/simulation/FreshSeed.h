#pragma once

#include <cstdint>

namespace simulation {

// A seed derived from the clock that differs on every call, even for two
// calls within one tick of the clock.
[[nodiscard]] std::uint64_t freshSeed() noexcept;

} // namespace simulation
