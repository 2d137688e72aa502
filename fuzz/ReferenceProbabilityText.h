#pragma once

// A second, independent reading of the chance of heads as typed, for the fuzzer
// to hold simulation::probabilityFromText against. It walks the text through
// an explicit state machine, keeps the numbers as decimal strings, compares
// them as strings, and finds a decimal's reduced denominator by trying every
// 64-bit 2^i * 5^j from the smallest up, so that a slip in either reader shows
// as a difference.

#include "simulation/HeadsProbability.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

__extension__ using Uint128 = unsigned __int128; // -Wpedantic allows it so

// 2^64 - 1, the largest numerator or denominator.
inline constexpr std::string_view largestInteger = "18446744073709551615";

inline std::string_view withoutLeadingZeros(std::string_view digits)
{
    while (!digits.empty() && digits.front() == '0')
        digits.remove_prefix(1);
    return digits;
}

// Compares two whole numbers written in decimal: -1, 0 or 1.
inline int compareDecimal(std::string_view a, std::string_view b)
{
    a = withoutLeadingZeros(a);
    b = withoutLeadingZeros(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

inline std::optional<std::uint64_t> decimalToUint64(std::string_view digits)
{
    if (compareDecimal(digits, largestInteger) > 0)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits)
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

inline std::uint64_t greatestCommonDivisor(std::uint64_t a, std::uint64_t b)
{
    while (b != 0) {
        const std::uint64_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// Every 2^i * 5^j up to 2^64 - 1, the smallest first: the only denominators a
// decimal can reduce to.
inline const std::vector<std::uint64_t>& decimalDenominators()
{
    static const std::vector<std::uint64_t> all = [] {
        std::vector<std::uint64_t> products;
        for (Uint128 five = 1; five <= UINT64_MAX; five *= 5)
            for (Uint128 product = five; product <= UINT64_MAX; product *= 2)
                products.push_back(static_cast<std::uint64_t>(product));
        std::sort(products.begin(), products.end());
        return products;
    }();
    return all;
}

// digits * factor / 10^places when that is a whole number: the product is
// written from its last digit up, so a nonzero digit among the last `places`
// ends the trial early. digits must not be 0.
inline std::optional<std::string> scaledQuotient(std::string_view digits, std::uint64_t factor, std::size_t places)
{
    std::string reversedProduct;
    Uint128 carry = 0;
    const auto put = [&] {
        reversedProduct += static_cast<char>('0' + static_cast<int>(carry % 10));
        carry /= 10;
        return reversedProduct.size() > places || reversedProduct.back() == '0';
    };
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        carry += static_cast<Uint128>(*digit - '0') * factor;
        if (!put())
            return std::nullopt;
    }
    while (carry > 0)
        if (!put())
            return std::nullopt;
    // Not 0, so some digit is nonzero, and all of the last `places` are 0.
    std::string quotient(reversedProduct.rbegin(), reversedProduct.rend() - static_cast<std::ptrdiff_t>(places));
    return quotient;
}

class ProbabilityTextReader {
public:
    void read(char c)
    {
        const Kind kind = kindOf(c);
        switch (state_) {
        case State::LeadingSpaces:
            if (kind == Kind::Space)
                return;
            if (kind == Kind::Digit)
                keep(first_, c, State::WholeDigits);
            else if (kind == Kind::Point)
                state_ = State::LonePoint;
            else
                state_ = State::Refused;
            return;
        case State::WholeDigits:
            if (kind == Kind::Digit)
                keep(first_, c, State::WholeDigits);
            else if (kind == Kind::Point)
                state_ = State::FractionDigits;
            else if (kind == Kind::Space)
                state_ = State::SpacesAfterInteger;
            else
                slashOrPercent(kind);
            return;
        case State::LonePoint:
            if (kind == Kind::Digit)
                keep(second_, c, State::FractionDigits);
            else
                state_ = State::Refused;
            return;
        case State::FractionDigits:
            if (kind == Kind::Digit)
                keep(second_, c, State::FractionDigits);
            else if (kind == Kind::Space)
                state_ = State::SpacesAfterDecimal;
            else if (kind == Kind::Percent)
                percent();
            else
                state_ = State::Refused;
            return;
        case State::SpacesAfterInteger:
            if (kind != Kind::Space)
                slashOrPercent(kind);
            return;
        case State::SpacesAfterDecimal:
            if (kind == Kind::Percent)
                percent();
            else if (kind != Kind::Space)
                state_ = State::Refused;
            return;
        case State::SpacesAfterSlash:
            if (kind == Kind::Digit)
                keep(second_, c, State::DenominatorDigits);
            else if (kind != Kind::Space)
                state_ = State::Refused;
            return;
        case State::DenominatorDigits:
            if (kind == Kind::Digit)
                keep(second_, c, State::DenominatorDigits);
            else
                state_ = kind == Kind::Space ? State::TrailingSpaces : State::Refused;
            return;
        case State::TrailingSpaces:
            if (kind != Kind::Space)
                state_ = State::Refused;
            return;
        case State::Refused: return;
        }
    }

    // The chance the whole text read stands for, or nothing if it is refused.
    [[nodiscard]] std::optional<simulation::HeadsProbability> result() const
    {
        switch (state_) {
        case State::WholeDigits:
        case State::FractionDigits:
        case State::SpacesAfterInteger:
        case State::SpacesAfterDecimal: return decimalValue(0);
        case State::DenominatorDigits: return fractionValue();
        case State::TrailingSpaces: return percentage_ ? decimalValue(2) : fractionValue();
        default: return std::nullopt;
        }
    }

private:
    enum class State {
        LeadingSpaces,      // nothing but spaces yet (also the empty start)
        WholeDigits,        // a decimal without a point, or a numerator
        LonePoint,          // a point with no digit before it
        FractionDigits,     // a point and a digit before or after it, "1." too
        SpacesAfterInteger, // a slash or a percent sign may still come
        SpacesAfterDecimal, // only a percent sign may still come
        SpacesAfterSlash,   // the slash itself and any spaces after it
        DenominatorDigits,
        TrailingSpaces, // after a whole fraction or percentage
        Refused,        // no continuation makes the text valid
    };

    enum class Kind { Space, Digit, Point, Slash, Percent, Other };

    static Kind kindOf(char c)
    {
        switch (c) {
        case ' ':
        case '\t': return Kind::Space;
        case '.': return Kind::Point;
        case '/': return Kind::Slash;
        case '%': return Kind::Percent;
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': return Kind::Digit;
        default: return Kind::Other;
        }
    }

    void keep(std::string& digits, char c, State next)
    {
        digits += c;
        state_ = next;
    }

    void percent()
    {
        percentage_ = true;
        state_ = State::TrailingSpaces;
    }

    void slashOrPercent(Kind kind)
    {
        if (kind == Kind::Slash)
            state_ = State::SpacesAfterSlash;
        else if (kind == Kind::Percent)
            percent();
        else
            state_ = State::Refused;
    }

    [[nodiscard]] std::optional<simulation::HeadsProbability> fractionValue() const
    {
        const auto numerator = decimalToUint64(first_);
        const auto denominator = decimalToUint64(second_);
        if (!numerator || !denominator || *denominator == 0 || *numerator > *denominator)
            return std::nullopt;
        const std::uint64_t divisor = greatestCommonDivisor(*numerator, *denominator);
        return simulation::HeadsProbability{*numerator / divisor, *denominator / divisor};
    }

    // The digits before and after the point over 10^(digits after the point
    // + extraPlaces): a percentage is read in hundredths.
    [[nodiscard]] std::optional<simulation::HeadsProbability> decimalValue(std::size_t extraPlaces) const
    {
        const std::string digits = first_ + second_;
        const std::size_t places = second_.size() + extraPlaces;
        if (withoutLeadingZeros(digits).empty())
            return simulation::HeadsProbability{0, 1};
        // 10^places, built by appending: GCC 12 misreads a prepended "1" as an overlapping copy.
        std::string one(1, '1');
        one.append(places, '0');
        if (compareDecimal(digits, one) > 0)
            return std::nullopt;
        for (const std::uint64_t denominator : decimalDenominators()) {
            if (const auto numerator = scaledQuotient(digits, denominator, places))
                return simulation::HeadsProbability{*decimalToUint64(*numerator), denominator};
        }
        return std::nullopt;
    }

    State state_ = State::LeadingSpaces;
    bool percentage_ = false;
    std::string first_;  // the digits before the point, or the numerator
    std::string second_; // the digits after the point, or the denominator
};

inline std::optional<simulation::HeadsProbability> referenceProbabilityFromText(std::string_view text)
{
    ProbabilityTextReader reader;
    for (const char c : text)
        reader.read(c);
    return reader.result();
}

} // namespace fuzz
