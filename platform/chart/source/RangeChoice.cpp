/*
 * Keeps a selection as an anchor and a movable end; the anchor alone tells whether anything is
 * chosen, so a stale end is never read.
 */
#include "RangeChoice.h"

#include <algorithm>

namespace platform {

std::optional<RangeChoice::Span> RangeChoice::range() const noexcept
{
    if (!m_anchor)
        return std::nullopt;
    return Span{std::min(m_anchor->first, m_end.first), std::max(m_anchor->second, m_end.second)};
}

std::optional<std::size_t> RangeChoice::endPoint() const noexcept
{
    if (!m_anchor)
        return std::nullopt;
    // With the anchor at 5 to 7, an end of 2 to 3 gives 2 and an end of 9 to 10 gives 10.
    return m_end.first < m_anchor->first ? m_end.first : m_end.second;
}

void RangeChoice::choose(Span anchor, Span end) noexcept
{
    m_anchor = anchor;
    m_end = end;
}

void RangeChoice::extendTo(Span end) noexcept
{
    if (!m_anchor)
        m_anchor = end;
    m_end = end;
}

void RangeChoice::clear() noexcept
{
    m_anchor.reset();
}

} // namespace platform
