#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace statistics {

// The slots of a tally (slot k: the tosses that showed exactly k heads,
// k = 0 ... n), of which only a stretch may hold counts: `counts` are the
// slots from `first` on, and every other slot is 0. The tosses of a great
// many coins gather near the middle, so half a billion slots are read as the
// few thousand that hold them.
class TallyView {
public:
    TallyView() = default;
    // Every slot of a tally (a span or a vector of them): a tally is its own view.
    // Not named `slots`: Qt defines that word away, which would leave the view empty.
    template <typename Slots>
    requires std::is_convertible_v<const Slots&, std::span<const std::uint64_t>> TallyView(const Slots& allSlots)
    noexcept // NOLINT(google-explicit-constructor)
        : m_counts(allSlots)
    {
        m_slotCount = m_counts.size();
    }
    // Throws std::out_of_range when the counts reach past the last slot.
    TallyView(std::size_t slotCount, std::size_t first, std::span<const std::uint64_t> counts);

    [[nodiscard]] std::size_t size() const noexcept { return m_slotCount; }
    [[nodiscard]] bool empty() const noexcept { return m_slotCount == 0; }
    [[nodiscard]] std::size_t first() const noexcept { return m_first; }
    [[nodiscard]] std::span<const std::uint64_t> counts() const noexcept { return m_counts; }
    // Slot k, for any k below size().
    [[nodiscard]] std::uint64_t operator[](std::size_t k) const noexcept
    {
        return k - m_first < m_counts.size() ? m_counts[k - m_first] : 0;
    }

private:
    std::size_t m_slotCount = 0;
    std::size_t m_first = 0;
    std::span<const std::uint64_t> m_counts;
};

} // namespace statistics
