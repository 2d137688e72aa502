#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace platform {

// Bytes for large arrays: blocks of a few megabytes and more are asked to be
// backed by transparent huge pages where the system offers them. A million
// points fill 16 MB; with 4 KB pages the first touch of each page costs a
// page fault, which on some virtual machines is dearer than all the rest of
// loading the points.
[[nodiscard]] void* allocateLargeBlock(std::size_t bytes);
// `bytes` as given to allocateLargeBlock.
void freeLargeBlock(void* block, std::size_t bytes) noexcept;

// The allocator for std::vector that uses them.
template <typename T>
class HugePageAllocator {
public:
    using value_type = T;

    HugePageAllocator() noexcept = default;
    template <typename U>
    explicit HugePageAllocator(const HugePageAllocator<U>&) noexcept
    {
    }

    [[nodiscard]] T* allocate(std::size_t count) { return static_cast<T*>(allocateLargeBlock(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { freeLargeBlock(block, count * sizeof(T)); }

    // resize() leaves new elements default-initialised, not zeroed: a series
    // writes them right after, and zeroing half a billion first costs a pass.
    template <typename U>
    void construct(U* element) noexcept
    {
        ::new (static_cast<void*>(element)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* element, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(element)) U(std::forward<Arguments>(arguments)...);
    }

    friend bool operator==(const HugePageAllocator&, const HugePageAllocator&) noexcept { return true; }
};

} // namespace platform
