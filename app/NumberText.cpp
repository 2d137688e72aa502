#include "NumberText.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>

namespace {

const QLocale& english()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

template <typename Number>
std::string charsOf(Number value)
{
    std::array<char, 32> text{}; // the longest double, "-2.2250738585072014e-308", takes 24
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

} // namespace

QString groupedNumber(std::uint64_t value)
{
    return english().toString(qulonglong(value));
}

QString significantNumber(double value, int digits)
{
    if (value == 0 || !std::isfinite(value))
        return english().toString(value, 'f', 0);
    const int magnitude = int(std::floor(std::log10(std::abs(value))));
    const int decimals = digits - 1 - magnitude;
    if (decimals > 0)
        return english().toString(value, 'f', decimals);
    const double unit = std::pow(10.0, -decimals);
    return english().toString(std::round(value / unit) * unit, 'f', 0);
}

QString fixedNumber(double value, int decimals)
{
    return english().toString(value, 'f', decimals);
}

std::string exactNumber(double value)
{
    return charsOf(value);
}

std::string exactNumber(std::uint64_t value)
{
    return charsOf(value);
}
