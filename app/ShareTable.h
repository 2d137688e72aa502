#pragma once

#include "CountTable.h"
#include "ShareHistory.h"

#include <span>

// The law-of-large-numbers view's table, line by line: a header, then for
// each point its tosses, the share of heads, the law's share and the band's
// lower and upper ends.
void shareTableLines(std::span<const ShareHistory::Point> points, std::int32_t coins, double headsProbability,
                     const TableLine& line);
