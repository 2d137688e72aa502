#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace platform {

// The highest of a sequence of values in any index range, found without
// reading every value: the index of the highest value of each block of
// blockSize values is kept, so a query reads at most two partial blocks and
// one index per whole block. Appending keeps it current in O(1); any other
// change needs a rebuild.
class BlockMaxima {
public:
    static constexpr std::size_t blockSize = 64;

    void clear() noexcept { m_highest.clear(); }
    // After values.back() was appended to values.
    void appended(std::span<const double> values);
    void rebuild(std::span<const double> values);

    // The index of the highest value in [first, last), first < last <= values.size(),
    // the first of equals; NaNs never win unless all are NaN.
    [[nodiscard]] std::size_t highest(std::span<const double> values, std::size_t first, std::size_t last) const;

    [[nodiscard]] std::size_t memoryBytes() const noexcept { return m_highest.capacity() * sizeof(std::size_t); }

private:
    std::vector<std::size_t> m_highest;
};

} // namespace platform
