#pragma once

#include "LawFigures.h"

#include <string>

// The statistics as a copy gives them to other programs: one figure a line,
// its name and value (and the law's) tab-separated, "—" where a figure does
// not exist:
//   投擲次數	N
//   平均數	mean	理論	n/2
//   標準差	sd	理論	√n/2
//   χ²	statistic	自由度	df	p	p-value
//   種子	seed (where known)
[[nodiscard]] std::string statisticsTable(const LawFigures& figures);
