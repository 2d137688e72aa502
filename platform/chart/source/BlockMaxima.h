#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace platform {

// The highest of a sequence of values in any index range, found without
// reading every value: for blocks of 64 values, of 64 such blocks, and so on
// up to 2^30 values, the index of each block's highest value is kept. A query
// reads a few hundred values or indexes at most, however long the range, so
// that a frame costs the same for a few points as for half a billion.
// Appending keeps it current; any other change needs a rebuild.
class BlockMaxima {
public:
    void clear() noexcept;
    // After values[from] ... values.back() were appended to values.
    void appended(std::span<const double> values, std::size_t from);
    void rebuild(std::span<const double> values);

    // The index of the highest value in [first, last), first < last <= values.size(),
    // the first of equals; NaNs never win unless all are NaN.
    [[nodiscard]] std::size_t highest(std::span<const double> values, std::size_t first, std::size_t last) const;

    [[nodiscard]] std::size_t memoryBytes() const noexcept;

private:
    static constexpr std::size_t levelCount = 5;

    // Level L holds one index per block of 64^(L + 1) values.
    static constexpr std::size_t blockSize(std::size_t level) noexcept { return std::size_t{1} << (6 * (level + 1)); }

    // Value `index`, the highest of the block of `firstLevel` values that
    // starts at `start`, joins the blocks from that level up.
    void join(std::span<const double> values, std::size_t start, std::size_t index, std::size_t firstLevel);

    std::array<std::vector<std::size_t>, levelCount> m_levels;
};

} // namespace platform
