// Holds platform::textToInteger against the state machine in
// ReferenceIntegerText.h: the value, the refusal and its message must agree
// for every text. Traps on the first difference.

#include "ReferenceIntegerText.h"
#include "platform/IntegerText.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// The text as code units, since it may hold anything that breaks a terminal.
void printText(const std::u16string& text)
{
    std::fprintf(stderr, "text (%zu UTF-16 code units):", text.size());
    for (const char16_t c : text)
        std::fprintf(stderr, " %04X", static_cast<unsigned>(c));
    std::fprintf(stderr, "\n");
}

void printOutcome(const char* who, const std::optional<std::int32_t>& value, const std::string& message)
{
    if (value)
        std::fprintf(stderr, "%s: %d\n", who, static_cast<int>(*value));
    else
        std::fprintf(stderr, "%s: refused with \"%s\"\n", who, message.c_str());
}

void check(const QString& text)
{
    const std::u16string units = text.toStdU16String();
    const std::optional<std::int32_t> expected = fuzz::referenceTextToInteger(units);
    // what() is a C string: the message ends at the first U+0000 of the text.
    const std::string expectedMessage = expected ? std::string() : fuzz::referenceRefusal(units).c_str();

    std::optional<std::int32_t> actual;
    std::string actualMessage;
    try {
        actual = platform::textToInteger(text);
    } catch (const std::invalid_argument& refusal) {
        actualMessage = refusal.what();
    }

    if (actual == expected && actualMessage == expectedMessage)
        return;
    std::fprintf(stderr, "textToInteger differs from the reference\n");
    printText(units);
    printOutcome("textToInteger", actual, actualMessage);
    printOutcome("reference", expected, expectedMessage);
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto length = static_cast<qsizetype>(size);
    // Typed or pasted text arrives as UTF-8; Latin-1 reaches every character
    // below U+0100 (no-break space, superscripts) in a single byte.
    check(QString::fromUtf8(bytes, length));
    check(QString::fromLatin1(bytes, length));
    // Pairs of bytes as UTF-16 reach every code unit, lone surrogates included.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    check(QString::fromStdU16String(units));
    return 0;
}
