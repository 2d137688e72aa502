#pragma once

#include <QString>

namespace platform {

// A number as the chart shows it, "#,##0.###": thousands separated by ",", up
// to three decimals without trailing zeros (1234.5678 -> "1,234.568").
// Magnitudes of 1e21 and more, beyond any count, in scientific notation
// ("1.798E+308"), so that a label never grows wider than the chart.
[[nodiscard]] QString formatChartNumber(double value);

} // namespace platform
