#pragma once

#include "LawFigures.h"
#include "RangeFigures.h"

#include <optional>
#include <string>

// The statistics as a copy gives them to other programs: one figure a line,
// its name and value (and the law's) tab-separated, "—" where a figure does
// not exist:
//   投擲次數	N
//   平均數	mean	理論	np
//   標準差	sd	理論	√(np(1 − p))
//   χ²	statistic	自由度	df	p	p-value
//   正面機率	p
//   種子	seed (where known)
// and, where a range of heads a to b is chosen:
//   範圍	a	b
//   範圍次數	tosses in it
//   範圍理論機率	P(a ≤ X ≤ b)
//   範圍期望次數	N · P
//   範圍常態近似	the normal approximation of P
[[nodiscard]] std::string statisticsTable(const LawFigures& figures,
                                          const std::optional<RangeFigures>& range = std::nullopt);
