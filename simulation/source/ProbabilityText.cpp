#include "simulation/ProbabilityText.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>

namespace simulation {
namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

// ASCII only: other scripts' digits are refused, not read.
bool isDigit(char c)
{
    return '0' <= c && c <= '9';
}

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

std::string_view withoutSpaces(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view withoutLeadingZeros(std::string_view digits)
{
    return digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
}

// A non-empty run of digits up to 2^64 - 1, leading zeros and all.
std::optional<std::uint64_t> integerFromDigits(std::string_view digits)
{
    if (digits.empty() || !allDigits(digits))
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<HeadsProbability> fromFraction(std::string_view numeratorText, std::string_view denominatorText)
{
    const auto numerator = integerFromDigits(withoutSpaces(numeratorText));
    const auto denominator = integerFromDigits(withoutSpaces(denominatorText));
    if (!numerator || !denominator || *denominator == 0 || *numerator > *denominator)
        return std::nullopt;
    const std::uint64_t divisor = std::gcd(*numerator, *denominator);
    return HeadsProbability{*numerator / divisor, *denominator / divisor};
}

// Once trailing zeros are gone a decimal's last digit is not 0, so its reduced
// denominator keeps every factor 2 or every factor 5 of 10^places: past 63
// places it is at least 2^64.
constexpr std::size_t maxPlaces = 63;

// A whole number below 10^63 (209.3 bits), in 32-bit limbs: the digits of any
// decimal that may still reduce to a 64-bit denominator.
class WideInteger {
public:
    void appendDigits(std::string_view digits) noexcept
    {
        for (const char c : digits) {
            auto carry = static_cast<std::uint64_t>(c - '0');
            for (std::uint32_t& limb : limbs_) {
                const std::uint64_t sum = std::uint64_t{limb} * 10 + carry;
                limb = static_cast<std::uint32_t>(sum);
                carry = sum >> 32;
            }
        }
    }

    // Divides when divisor goes exactly; tells whether it did.
    bool divideExactly(std::uint32_t divisor) noexcept
    {
        Limbs quotient{};
        std::uint64_t remainder = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            const std::uint64_t part = remainder << 32 | limbs_[i];
            quotient[i] = static_cast<std::uint32_t>(part / divisor);
            remainder = part % divisor;
        }
        if (remainder != 0)
            return false;
        limbs_ = quotient;
        return true;
    }

    // The whole value, once it is known to be below 2^64.
    [[nodiscard]] std::uint64_t low64Bits() const noexcept { return std::uint64_t{limbs_[1]} << 32 | limbs_[0]; }

private:
    using Limbs = std::array<std::uint32_t, 7>; // least significant first
    Limbs limbs_{};
};

// A decimal's digits, split by its point, worth digits / 10^places: a
// percentage has two places more than it shows.
struct ScaledDigits {
    std::string_view whole;
    std::string_view fraction;
    std::size_t places;

    [[nodiscard]] std::size_t size() const noexcept { return whole.size() + fraction.size(); }

    void dropInsignificantZeros() noexcept
    {
        while (places > 0 && !fraction.empty() && fraction.back() == '0') {
            fraction.remove_suffix(1);
            --places;
        }
        while (places > 0 && fraction.empty() && !whole.empty() && whole.back() == '0') {
            whole.remove_suffix(1);
            --places;
        }
        whole = withoutLeadingZeros(whole);
        if (whole.empty())
            fraction = withoutLeadingZeros(fraction);
    }
};

std::optional<HeadsProbability> fromScaledDigits(ScaledDigits decimal)
{
    decimal.dropInsignificantZeros();
    if (decimal.size() == 0)
        return HeadsProbability{0, 1};
    // No leading zero is left, so the digits are at least 10^places, which
    // they equal only without places, the last digit being nonzero otherwise.
    if (decimal.size() > decimal.places) {
        if (decimal.places == 0 && decimal.whole == "1")
            return HeadsProbability{1, 1};
        return std::nullopt;
    }
    if (decimal.places > maxPlaces)
        return std::nullopt;

    WideInteger numerator;
    numerator.appendDigits(decimal.whole);
    numerator.appendDigits(decimal.fraction);
    std::size_t twos = decimal.places;
    std::size_t fives = decimal.places;
    while (twos > 0 && numerator.divideExactly(2))
        --twos;
    while (fives > 0 && numerator.divideExactly(5))
        --fives;
    std::uint64_t denominator = std::uint64_t{1} << twos;
    for (; fives > 0; --fives) {
        if (denominator > UINT64_MAX / 5)
            return std::nullopt;
        denominator *= 5;
    }
    // Below 1: the numerator is below the denominator, so it fits too.
    return HeadsProbability{numerator.low64Bits(), denominator};
}

// "5", "0.5", ".5" or "5.": digits with at most one point among them.
std::optional<HeadsProbability> fromDecimal(std::string_view text, std::size_t extraPlaces)
{
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    if (!allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    return fromScaledDigits({whole, fraction, fraction.size() + extraPlaces});
}

} // namespace

std::optional<HeadsProbability> probabilityFromText(std::string_view text) noexcept
{
    text = withoutSpaces(text);
    if (text.ends_with('%')) {
        text.remove_suffix(1);
        return fromDecimal(withoutSpaces(text), 2);
    }
    const std::size_t slash = text.find('/');
    if (slash != std::string_view::npos)
        return fromFraction(text.substr(0, slash), text.substr(slash + 1));
    return fromDecimal(text, 0);
}

} // namespace simulation
