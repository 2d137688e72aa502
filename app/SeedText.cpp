#include "SeedText.h"

#include "platform/InvalidInput.h"

#include <charconv>
#include <string>

std::uint64_t seedFromText(const QString& text)
{
    const std::string digits = text.trimmed().toStdString();
    std::uint64_t seed = 0;
    const char* end = digits.data() + digits.size();
    // from_chars takes no sign and no spaces: only digits reach a seed.
    const auto [stop, error] = std::from_chars(digits.data(), end, seed);
    if (digits.empty() || error != std::errc() || stop != end)
        throw platform::InvalidInput(
            QStringLiteral("'%1' is not a valid seed: give a whole number from 0 to 18446744073709551615").arg(text));
    return seed;
}
