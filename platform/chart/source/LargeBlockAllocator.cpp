#include "LargeBlockAllocator.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace platform {
namespace {

// Aligned to a huge page, so that the advice covers whole pages whatever their size.
constexpr std::size_t largeBlock = std::size_t{2} << 20;

// Smaller blocks are left to the allocator as they are.
bool isLarge(std::size_t bytes)
{
    return bytes >= largeBlock;
}

std::size_t wholeLargeBlocks(std::size_t bytes)
{
    return (bytes + largeBlock - 1) / largeBlock * largeBlock;
}

} // namespace

void* allocateLargeBlock(std::size_t bytes)
{
    if (!isLarge(bytes))
        return ::operator new(bytes);
    void* block = std::aligned_alloc(largeBlock, wholeLargeBlocks(bytes));
    if (!block)
        throw std::bad_alloc();
    // Only advice: the block works the same either way.
    madvise(block, wholeLargeBlocks(bytes), MADV_NOHUGEPAGE);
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
