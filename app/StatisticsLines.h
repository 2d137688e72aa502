#pragma once

#include "LawFigures.h"

#include <QStringList>

// The lines of the chart's statistics box: the number of tosses, their mean
// and standard deviation beside the binomial law's, the chi-square fit, the
// chance of heads and the seed where known, in Traditional Chinese, with "—" for a figure that
// does not exist.
[[nodiscard]] QStringList statisticsLines(const LawFigures& figures);
