/*
 * Refuses counts that reach beyond slotCount; testing first before subtracting keeps the unsigned
 * difference from wrapping below zero.
 */
#include "statistics/TallyView.h"

#include <stdexcept>

namespace statistics {

TallyView::TallyView(std::size_t slotCount, std::size_t first, std::span<const std::uint64_t> counts)
    : m_slotCount(slotCount)
    , m_first(first)
    , m_counts(counts)
{
    if (first > slotCount || counts.size() > slotCount - first)
        throw std::out_of_range("counts past the tally's last slot");
}

} // namespace statistics
