#include "BlockMaxima.h"

#include <algorithm>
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

} // namespace

void BlockMaxima::appended(std::span<const double> values)
{
    const std::size_t index = values.size() - 1;
    if (index % blockSize == 0)
        m_highest.push_back(index);
    else
        m_highest.back() = higher(values, m_highest.back(), index);
}

void BlockMaxima::rebuild(std::span<const double> values)
{
    m_highest.clear();
    for (std::size_t first = 0; first < values.size(); first += blockSize)
        m_highest.push_back(highestIn(values, first, std::min(first + blockSize, values.size())));
}

std::size_t BlockMaxima::highest(std::span<const double> values, std::size_t first, std::size_t last) const
{
    const std::size_t firstWhole = (first + blockSize - 1) / blockSize;
    const std::size_t lastWhole = last / blockSize;
    if (firstWhole >= lastWhole)
        return highestIn(values, first, last);
    std::size_t best = highestIn(values, first, std::max(first + 1, firstWhole * blockSize));
    for (std::size_t block = firstWhole; block < lastWhole; ++block)
        best = higher(values, best, m_highest[block]);
    for (std::size_t i = lastWhole * blockSize; i < last; ++i)
        best = higher(values, best, i);
    return best;
}

} // namespace platform
