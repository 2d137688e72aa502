#pragma once

#include <cstdint>

namespace platform {

// Whether this process can still take `bytes` more memory: within what the
// system has available now and within the process's address-space limit.
// Asked before building something large, so that the program refuses it
// instead of being killed halfway for lack of memory.
[[nodiscard]] bool memoryAvailableFor(std::uint64_t bytes);

} // namespace platform
