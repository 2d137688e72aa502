#pragma once

#include <cstdint>
#include <filesystem>
#include <new>

namespace platform {

// A request refused before allocating, with the program's own message.
class OutOfMemory : public std::bad_alloc {
public:
    [[nodiscard]] const char* what() const noexcept override { return "Out of memory"; }
};

// What the system can still give this process: the smallest of MemAvailable
// and the room left under the memory limit of its control group and of each
// ancestor group that has one (cgroup v1 and v2). Inside a container
// MemAvailable is the host's, so the group's limit is what the kernel holds
// the process to. Everything is read below `root`, "/" but in tests; the
// largest value when nothing limits.
[[nodiscard]] std::uint64_t systemMemoryRoom(const std::filesystem::path& root);

// Throws OutOfMemory unless this process can still take `bytes` more
// memory: within systemMemoryRoom and within the process's address-space
// limit. Asked before building something large, so that the program refuses
// it instead of being killed halfway for lack of memory.
void requireMemoryFor(std::uint64_t bytes);

} // namespace platform
