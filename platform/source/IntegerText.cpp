/*
 * Turns decimal or hexadecimal text into a signed 32-bit integer, or throws InvalidInput quoting
 * the text. Leading spaces, one sign and a hexadecimal prefix are taken off in that order, and the
 * digits left are summed in 64 bits against a limit that depends on base and sign.
 */
#include "platform/IntegerText.h"

#include "platform/InvalidInput.h"

#include <optional>
#include <stdexcept>

namespace platform {
namespace {

std::optional<int> digitValue(QChar character, int base)
{
    const char16_t c = character.unicode();
    int value = base; // not a digit
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (c >= u'a' && c <= u'f')
        value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        value = c - u'A' + 10;
    // With base 10 an 'a' gives 10, which is not below the base, so letters are refused there
    // without a test of their own.
    return value < base ? std::optional(value) : std::nullopt;
}

// Length of the hexadecimal prefix the text starts with, or 0.
qsizetype hexPrefixLength(QStringView text)
{
    if (text.startsWith(u'$') || text.startsWith(u'x') || text.startsWith(u'X'))
        return 1;
    if (text.startsWith(u"0x") || text.startsWith(u"0X"))
        return 2;
    return 0;
}

} // namespace

std::int32_t textToInteger(const QString& text)
{
    const auto refuse = [&] { return InvalidInput(u'\'' + text + QStringLiteral("' is not a valid integer value")); };
    QStringView rest(text);
    while (rest.startsWith(u' '))
        rest = rest.mid(1);
    const bool negative = rest.startsWith(u'-');
    if (negative || rest.startsWith(u'+'))
        rest = rest.mid(1);
    const qsizetype prefix = hexPrefixLength(rest);
    const int base = prefix > 0 ? 16 : 10;
    rest = rest.mid(prefix);
    // A sign or prefix with no digits after it, such as "-" or "$", is refused like empty text.
    if (rest.isEmpty())
        throw refuse();

    // Decimal values may reach 2^31 (for -2^31); hexadecimal ones 2^32 - 1.
    const std::uint64_t limit = base == 16 ? 0xffffffffULL : (negative ? 0x80000000ULL : 0x7fffffffULL);
    std::uint64_t value = 0;
    for (const QChar character : rest) {
        const auto digit = digitValue(character, base);
        if (!digit)
            throw refuse();
        // The value is at most 2^32 - 1 before this step, so times 16 plus 15 it stays below 2^36:
        // the limit is checked long before 64 bits could overflow.
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(*digit);
        if (value > limit)
            throw refuse();
    }
    // Two's complement: the low 32 bits, negated when asked, read as signed.
    const std::uint32_t bits = static_cast<std::uint32_t>(negative ? 0 - value : value);
    // So "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives 1.
    return static_cast<std::int32_t>(bits);
}

} // namespace platform
