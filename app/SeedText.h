#pragma once

#include <QString>

#include <cstdint>

// A typed seed: an unsigned 64-bit decimal integer, spaces around allowed.
// Anything else is refused with platform::InvalidInput "'<text>' is not a
// valid seed: give a whole number from 0 to 18446744073709551615", the text
// quoted whole.
[[nodiscard]] std::uint64_t seedFromText(const QString& text);
