#pragma once

#include "statistics/TallyView.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace statistics::testing {

// One nonzero slot of a tally.
struct Slot {
    std::int64_t heads;
    std::uint64_t count;
};

// A tally of n + 1 slots, zero but for the given ones. The slots come from calloc, whose untouched pages cost
// nothing, so even the 4 GiB of the largest coin count are cheap to make.
class SparseTally {
public:
    SparseTally(std::int64_t coinCount, const std::vector<Slot>& slots)
        : m_size(std::size_t(coinCount) + 1)
        , m_counts(static_cast<std::uint64_t*>(std::calloc(m_size, sizeof(std::uint64_t))))
    {
        if (!m_counts)
            throw std::bad_alloc();
        for (const Slot& slot : slots) {
            m_counts.get()[slot.heads] = slot.count;
            m_stretchFirst = std::min(m_stretchFirst, std::size_t(slot.heads));
            m_stretchEnd = std::max(m_stretchEnd, std::size_t(slot.heads) + 1);
        }
    }

    [[nodiscard]] std::span<const std::uint64_t> counts() const { return {m_counts.get(), m_size}; }
    // The same tally read from its first given slot to its last only.
    [[nodiscard]] TallyView stretch() const
    {
        const std::size_t first = std::min(m_stretchFirst, m_stretchEnd);
        return {m_size, first, counts().subspan(first, m_stretchEnd - first)};
    }

private:
    struct Free {
        void operator()(std::uint64_t* counts) const { std::free(counts); }
    };

    std::size_t m_size;
    std::unique_ptr<std::uint64_t[], Free> m_counts;
    std::size_t m_stretchFirst = SIZE_MAX;
    std::size_t m_stretchEnd = 0;
};

} // namespace statistics::testing
