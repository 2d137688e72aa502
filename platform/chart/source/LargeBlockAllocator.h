#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace platform {

// Bytes for large arrays: blocks of a few megabytes and more are asked to be
// backed by ordinary 4 KB pages even where the system makes transparent huge
// pages the default. A plot fills fresh memory once, and what it costs is the
// kernel zeroing the pages on first touch: measured on a 2-core virtual
// machine, 0.32 GB/s with 2 MB pages against 1.09 GB/s with 4 KB pages, so a
// first plot of 100,000,000 points took 4.2 s against 0.73 s.
[[nodiscard]] void* allocateLargeBlock(std::size_t bytes);
// `bytes` as given to allocateLargeBlock.
void freeLargeBlock(void* block, std::size_t bytes) noexcept;

// The allocator for std::vector that uses them.
template <typename T>
class LargeBlockAllocator {
public:
    using value_type = T;

    LargeBlockAllocator() noexcept = default;
    template <typename U>
    explicit LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept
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

    friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator&) noexcept { return true; }
};

} // namespace platform
