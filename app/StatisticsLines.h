#pragma once

#include <QStringList>

#include <cstdint>
#include <span>

// The lines of the chart's statistics box for a tally (slot k: the tosses
// that showed k heads, k = 0 ... n; not empty): the number of tosses, their
// mean and standard deviation beside the binomial law's, and the chi-square
// fit, in Traditional Chinese, with "—" for a figure that does not exist.
[[nodiscard]] QStringList statisticsLines(std::span<const std::uint64_t> tally);
