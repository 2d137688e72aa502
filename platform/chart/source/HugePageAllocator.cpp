#include "HugePageAllocator.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace platform {
namespace {

constexpr std::size_t hugePageSize = std::size_t{2} << 20;

// Smaller blocks would gain little and could waste most of a huge page.
bool isLarge(std::size_t bytes)
{
    return bytes >= hugePageSize;
}

std::size_t wholeHugePages(std::size_t bytes)
{
    return (bytes + hugePageSize - 1) / hugePageSize * hugePageSize;
}

} // namespace

void* allocateLargeBlock(std::size_t bytes)
{
    if (!isLarge(bytes))
        return ::operator new(bytes);
    void* block = std::aligned_alloc(hugePageSize, wholeHugePages(bytes));
    if (!block)
        throw std::bad_alloc();
    // Only advice: without huge pages the block works the same.
    madvise(block, wholeHugePages(bytes), MADV_HUGEPAGE);
    return block;
}

void freeLargeBlock(void* block, std::size_t bytes) noexcept
{
    if (isLarge(bytes))
        std::free(block);
    else
        ::operator delete(block);
}

} // namespace platform
