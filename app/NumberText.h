#pragma once

#include <QString>

#include <cstdint>
#include <string>

// Numbers as the window shows them, grouped the English way whatever the
// system's language: "1,234.5".
[[nodiscard]] QString groupedNumber(std::uint64_t value);
// Rounded to `digits` significant digits, no exponent: 0.0123, 3,780.
[[nodiscard]] QString significantNumber(double value, int digits);
// With `decimals` decimals: "2.00".
[[nodiscard]] QString fixedNumber(double value, int decimals);
// A measured value and its standard error, both rounded where the error's
// first significant digit stands: "0.5001 ± 0.0005", "500,100 ± 300". With
// no error to go by (0, or not finite), the value to two decimals.
[[nodiscard]] QString measuredNumber(double value, double standardError);

// Numbers as copies and saved files carry them, for other programs to read:
// "." as the decimal point, no grouping, a double in the shortest form that
// reads back to the same double, with no exponent below 10^16.
[[nodiscard]] std::string exactNumber(double value);
[[nodiscard]] std::string exactNumber(std::uint64_t value);
