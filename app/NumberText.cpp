/*
 * Writes numbers as text in two ways. The QString functions share one fixed English locale and
 * round for reading, while exactNumber uses std::to_chars, which knows no locale and loses nothing
 * of a double. shortNumber builds on significantNumber, and shareNumber and probabilityNumber on
 * shortNumber, so a change to the rounding in one reaches those above it.
 */
#include "NumberText.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

const QLocale& english()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// Below this, a double's integer part has at most 16 digits and is written out.
constexpr double leastWithExponent = 1e16;

template <typename Number, typename... Format>
std::string charsOf(Number value, Format... format)
{
    // The longest fixed double below 10^16, the smallest denormal, takes 327.
    std::array<char, 400> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value, format...).ptr;
    return std::string(text.data(), end);
}

} // namespace

QString groupedNumber(std::uint64_t value)
{
    return english().toString(qulonglong(value));
}

QString significantNumber(double value, int digits)
{
    // The logarithm of 0 is −∞ and that of an infinity no better: neither could become an int
    // below.
    if (value == 0 || !std::isfinite(value))
        return english().toString(value, 'f', 0);
    // The power of ten of the first digit. To three digits, 0.0123 has magnitude −2 and needs 4
    // decimals; 3,784 has magnitude 3 and gets −1.
    const int magnitude = int(std::floor(std::log10(std::abs(value))));
    const int decimals = digits - 1 - magnitude;
    if (decimals > 0)
        return english().toString(value, 'f', decimals);
    // The 'f' format cannot round left of the point, so the value is rounded in units first: 3,784
    // in tens is 378, written as 3,780.
    const double unit = std::pow(10.0, -decimals);
    return english().toString(std::round(value / unit) * unit, 'f', 0);
}

QString fixedNumber(double value, int decimals)
{
    return english().toString(value, 'f', decimals);
}

QString shortNumber(double value)
{
    const double magnitude = std::abs(value);
    if (magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e15))
        return english().toString(value, 'g', 6);
    QString text = significantNumber(value, 6);
    // Only zeros behind a point may go: "0.375000" becomes "0.375", but "1,200,000" keeps its own.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString shareNumber(std::uint64_t part, std::uint64_t whole)
{
    if (whole == 0)
        return QStringLiteral("—");
    return shortNumber(double(part) / double(whole) * 100) + QLatin1Char('%');
}

QString probabilityNumber(double probability, const std::optional<statistics::Fraction>& exact)
{
    if (!exact)
        return shortNumber(probability);
    // The fraction is written as it comes, not reduced: 6/16 stays 6/16.
    return groupedNumber(exact->numerator) + QLatin1Char('/') + groupedNumber(exact->denominator) +
        QStringLiteral(" ≈ ") + shortNumber(probability);
}

QString measuredNumber(double value, double standardError)
{
    if (!(standardError > 0) || !std::isfinite(standardError))
        return fixedNumber(value, 2);
    // An error of 0.00047 has magnitude −4 and leading digit 5, so the step is 0.0001 with four
    // decimals and it shows as 0.0005. An error of 283 gives a step of 100 and no decimals:
    // 500,123 shows as "500,100 ± 300".
    int magnitude = int(std::floor(std::log10(standardError)));
    double leadingDigit = std::round(standardError / std::pow(10.0, magnitude));
    if (leadingDigit == 10) { // 0.00096 rounds to 0.001
        ++magnitude;
        leadingDigit = 1;
    }
    const double step = std::pow(10.0, magnitude);
    const int decimals = std::max(-magnitude, 0);
    const auto rounded = [&](double number) { return fixedNumber(std::round(number / step) * step, decimals); };
    return rounded(value) + QStringLiteral(" ± ") + rounded(leadingDigit * step);
}

std::string exactNumber(double value)
{
    // The shortest form alone would write 500,000 as "5e+05".
    if (std::abs(value) < leastWithExponent)
        return charsOf(value, std::chars_format::fixed);
    return charsOf(value);
}

std::string exactNumber(std::uint64_t value)
{
    return charsOf(value);
}
