#pragma once

// A second, independent reading of the integer text of an edit field, for the
// fuzzer to hold platform::textToInteger against. It walks the whole text
// through an explicit state machine and checks the range by counting
// significant digits, so that a slip in either reader shows as a difference.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

// What the characters read so far make of the text.
enum class State {
    LeadingSpaces, // nothing but spaces yet (also the empty start)
    AfterSign,     // a "-" or "+"
    AfterZero,     // a first "0": decimal zero, or the start of "0x"
    HexPrefix,     // "$", "x", "X", "0x" or "0X", no digit yet
    HexDigits,
    DecimalDigits,
    Refused, // no continuation makes the text valid
};

// The only characters that move the machine anywhere but to Refused.
enum class Kind { Space, Minus, Plus, Zero, NonZeroDigit, HexLetter, Dollar, LetterX, Other };

inline Kind kindOf(char16_t c)
{
    if (c == u' ')
        return Kind::Space;
    if (c == u'-')
        return Kind::Minus;
    if (c == u'+')
        return Kind::Plus;
    if (c == u'0')
        return Kind::Zero;
    if (u'1' <= c && c <= u'9')
        return Kind::NonZeroDigit;
    if ((u'a' <= c && c <= u'f') || (u'A' <= c && c <= u'F'))
        return Kind::HexLetter;
    if (c == u'$')
        return Kind::Dollar;
    if (c == u'x' || c == u'X')
        return Kind::LetterX;
    return Kind::Other;
}

inline std::uint64_t digitValue(char16_t c)
{
    if (u'0' <= c && c <= u'9')
        return static_cast<std::uint64_t>(c - u'0');
    if (u'a' <= c && c <= u'f')
        return static_cast<std::uint64_t>(c - u'a' + 10);
    return static_cast<std::uint64_t>(c - u'A' + 10);
}

class IntegerTextReader {
public:
    void read(char16_t c)
    {
        const Kind kind = kindOf(c);
        const bool decimalDigit = kind == Kind::Zero || kind == Kind::NonZeroDigit;
        const bool hexDigit = decimalDigit || kind == Kind::HexLetter;
        const bool hexPrefix = kind == Kind::Dollar || kind == Kind::LetterX;
        switch (state_) {
        case State::LeadingSpaces:
            if (kind == Kind::Space)
                return;
            if (kind == Kind::Minus || kind == Kind::Plus) {
                negative_ = kind == Kind::Minus;
                state_ = State::AfterSign;
                return;
            }
            [[fallthrough]]; // an unsigned number starts as a signed one goes on
        case State::AfterSign:
            if (kind == Kind::Zero)
                state_ = State::AfterZero;
            else if (kind == Kind::NonZeroDigit)
                addDigit(c, State::DecimalDigits);
            else if (hexPrefix)
                state_ = State::HexPrefix;
            else
                state_ = State::Refused;
            return;
        case State::AfterZero:
            if (decimalDigit)
                addDigit(c, State::DecimalDigits);
            else if (kind == Kind::LetterX) // "0$" is no prefix
                state_ = State::HexPrefix;
            else
                state_ = State::Refused;
            return;
        case State::HexPrefix:
        case State::HexDigits:
            if (hexDigit)
                addDigit(c, State::HexDigits);
            else
                state_ = State::Refused;
            return;
        case State::DecimalDigits:
            if (decimalDigit)
                addDigit(c, State::DecimalDigits);
            else
                state_ = State::Refused;
            return;
        case State::Refused: return;
        }
    }

    // The value of the whole text read, or nothing if it is refused.
    [[nodiscard]] std::optional<std::int32_t> result() const
    {
        switch (state_) {
        case State::AfterZero: return 0;
        case State::HexDigits: return wrapTo32Bits(signedMagnitude()); // 8 digits at most: always in range
        case State::DecimalDigits: {
            const std::int64_t value = signedMagnitude();
            if (value < INT32_MIN || value > INT32_MAX)
                return std::nullopt;
            return static_cast<std::int32_t>(value);
        }
        default: return std::nullopt;
        }
    }

private:
    // Leading zeros add nothing; past 8 hex or 10 decimal significant digits
    // the value is out of range whatever follows, and would soon overflow.
    void addDigit(char16_t c, State digitsState)
    {
        state_ = digitsState;
        const std::uint64_t base = digitsState == State::HexDigits ? 16 : 10;
        const int maxDigits = digitsState == State::HexDigits ? 8 : 10;
        if (magnitude_ == 0 && c == u'0')
            return;
        if (++significantDigits_ > maxDigits) {
            state_ = State::Refused;
            return;
        }
        magnitude_ = magnitude_ * base + digitValue(c);
    }

    [[nodiscard]] std::int64_t signedMagnitude() const
    {
        const auto value = static_cast<std::int64_t>(magnitude_);
        return negative_ ? -value : value;
    }

    // The low 32 bits read as two's complement: 0xFFFFFFFF is -1, -0xFFFFFFFF is 1.
    static std::int32_t wrapTo32Bits(std::int64_t value)
    {
        constexpr std::int64_t modulus = std::int64_t{1} << 32;
        std::int64_t low = value % modulus;
        if (low < 0)
            low += modulus;
        if (low > INT32_MAX)
            low -= modulus;
        return static_cast<std::int32_t>(low);
    }

    State state_ = State::LeadingSpaces;
    bool negative_ = false;
    int significantDigits_ = 0;
    std::uint64_t magnitude_ = 0;
};

inline std::optional<std::int32_t> referenceTextToInteger(std::u16string_view text)
{
    IntegerTextReader reader;
    for (const char16_t c : text)
        reader.read(c);
    return reader.result();
}

// UTF-8 of UTF-16 text; a lone surrogate becomes '?', as QString::toStdString
// writes it (the refusal quotes whatever the user typed or pasted).
inline std::string toUtf8(std::u16string_view text)
{
    std::string utf8;
    const auto put = [&](std::uint32_t byte) { utf8 += static_cast<char>(byte); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t code = text[i];
        const bool high = 0xD800 <= code && code <= 0xDBFF;
        const bool low = 0xDC00 <= code && code <= 0xDFFF;
        if (high && i + 1 < text.size() && 0xDC00 <= text[i + 1] && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (high || low) {
            put('?');
            continue;
        }
        if (code < 0x80) {
            put(code);
        } else if (code < 0x800) {
            put(0xC0 | code >> 6);
            put(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            put(0xE0 | code >> 12);
            put(0x80 | (code >> 6 & 0x3F));
            put(0x80 | (code & 0x3F));
        } else {
            put(0xF0 | code >> 18);
            put(0x80 | (code >> 12 & 0x3F));
            put(0x80 | (code >> 6 & 0x3F));
            put(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

inline std::string referenceRefusal(std::u16string_view text)
{
    // Appended in turn: gcc 12 at -O3 warns falsely (-Wrestrict) on "'" + std::string.
    std::string message = "'";
    message += toUtf8(text);
    message += "' is not a valid integer value";
    return message;
}

} // namespace fuzz
