#include "BlockMaxima.h"

#include <cmath>

namespace platform {
namespace {

// The candidate wins only when higher or when the best so far is a NaN, so the
// first of equals stays and NaNs lose.
std::size_t higher(std::span<const double> values, std::size_t best, std::size_t candidate)
{
    return values[candidate] > values[best] || std::isnan(values[best]) ? candidate : best;
}

std::size_t highestIn(std::span<const double> values, std::size_t first, std::size_t last)
{
    std::size_t best = first;
    for (std::size_t i = first + 1; i < last; ++i)
        best = higher(values, best, i);
    return best;
}

// The same for a whole block of finite values, in two plain passes that the
// compiler can keep free of branches: the highest value, then where it first is.
std::size_t highestInBlock(std::span<const double> values, std::size_t first, std::size_t last)
{
    double highestValue = values[first];
    for (std::size_t i = first + 1; i < last; ++i)
        highestValue = values[i] > highestValue ? values[i] : highestValue;
    if (std::isnan(highestValue))
        return highestIn(values, first, last);
    std::size_t i = first;
    while (values[i] != highestValue)
        ++i;
    return i;
}

} // namespace

void BlockMaxima::clear() noexcept
{
    for (auto& level : m_levels)
        level.clear();
}

void BlockMaxima::join(std::span<const double> values, std::size_t start, std::size_t index, std::size_t firstLevel)
{
    for (std::size_t level = firstLevel; level < levelCount; ++level) {
        auto& blocks = m_levels[level];
        if (start % blockSize(level) == 0)
            blocks.push_back(index);
        else
            blocks.back() = higher(values, blocks.back(), index);
    }
}

void BlockMaxima::appended(std::span<const double> values, std::size_t from)
{
    constexpr std::size_t smallest = blockSize(0);
    std::size_t index = from;
    // Whole blocks of the first level in one pass each; the rest value by value.
    for (; index < values.size() && (index % smallest != 0 || index + smallest > values.size()); ++index)
        join(values, index, index, 0);
    for (; index + smallest <= values.size(); index += smallest)
        join(values, index, highestInBlock(values, index, index + smallest), 0);
    for (; index < values.size(); ++index)
        join(values, index, index, 0);
}

void BlockMaxima::rebuild(std::span<const double> values)
{
    clear();
    appended(values, 0);
}

std::size_t BlockMaxima::highest(std::span<const double> values, std::size_t first, std::size_t last) const
{
    std::size_t best = first;
    std::size_t index = first;
    while (index < last) {
        // The largest block that starts here and fits, else the value alone.
        std::size_t level = levelCount;
        while (level > 0 && (index % blockSize(level - 1) != 0 || index + blockSize(level - 1) > last))
            --level;
        if (level == 0) {
            best = higher(values, best, index);
            ++index;
        } else {
            best = higher(values, best, m_levels[level - 1][index / blockSize(level - 1)]);
            index += blockSize(level - 1);
        }
    }
    return best;
}

std::size_t BlockMaxima::memoryBytes() const noexcept
{
    std::size_t bytes = 0;
    for (const auto& level : m_levels)
        bytes += level.capacity() * sizeof(std::size_t);
    return bytes;
}

} // namespace platform
