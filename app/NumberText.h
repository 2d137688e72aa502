#pragma once

#include "statistics/Fraction.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

// Numbers as the window shows them, grouped the English way whatever the
// system's language: "1,234.5".
[[nodiscard]] QString groupedNumber(std::uint64_t value);
// Rounded to `digits` significant digits, no exponent: 0.0123, 3,780.
[[nodiscard]] QString significantNumber(double value, int digits);
// With `decimals` decimals: "2.00".
[[nodiscard]] QString fixedNumber(double value, int decimals);
// Six significant digits without trailing zeros, with an exponent where plain
// digits would run long: 0.375, 196.381, 1.52588E-05.
[[nodiscard]] QString shortNumber(double value);
// A part's share of a whole, in percent to six significant digits: "37.5%";
// "—" for a whole of 0.
[[nodiscard]] QString shareNumber(std::uint64_t part, std::uint64_t whole);
// A probability, after its exact fraction where there is one: "6/16 ≈ 0.375", "0.0795892".
[[nodiscard]] QString probabilityNumber(double probability, const std::optional<statistics::Fraction>& exact);
// A measured value and its standard error, both rounded where the error's
// first significant digit stands: "0.5001 ± 0.0005", "500,100 ± 300". With
// no error to go by (0, or not finite), the value to two decimals.
[[nodiscard]] QString measuredNumber(double value, double standardError);

// Numbers as copies and saved files carry them, for other programs to read:
// "." as the decimal point, no grouping, a double in the shortest form that
// reads back to the same double, with no exponent below 10^16.
[[nodiscard]] std::string exactNumber(double value);
[[nodiscard]] std::string exactNumber(std::uint64_t value);
