#pragma once

#include <QString>

namespace platform {

// A number as the chart shows it, "#,##0.###": thousands separated by ",", up
// to three decimals without trailing zeros (1234.5678 -> "1,234.568").
[[nodiscard]] QString formatChartNumber(double value);

} // namespace platform
