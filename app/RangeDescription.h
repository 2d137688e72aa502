#pragma once

#include "RangeFigures.h"

#include <QStringList>

// The lines of the chart's box for a chosen range of heads, in Traditional
// Chinese: the range, the tosses in it with their share, P(a ≤ X ≤ b) (after
// its exact fraction where there is one), the expected tosses and the normal
// approximation; "—" for the share of no tosses.
[[nodiscard]] QStringList rangeDescription(const RangeFigures& range);
