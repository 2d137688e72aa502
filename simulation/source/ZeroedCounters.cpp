/*
 * Allocates 64-bit counters already zeroed by calloc, or throws OutOfMemory.
 */
#include "simulation/ZeroedCounters.h"

#include "simulation/OutOfMemory.h"

namespace simulation {

ZeroedCounters::ZeroedCounters(std::size_t size)
    : m_data(static_cast<std::uint64_t*>(std::calloc(size, sizeof(std::uint64_t))))
    , m_size(size)
{
    // calloc may return null for zero elements, which is no failure.
    if (size != 0 && !m_data)
        throw OutOfMemory();
}

} // namespace simulation
