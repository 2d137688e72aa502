#pragma once

#include <QString>

#include <cstdint>

namespace platform {

// Reads a signed 32-bit integer from the text of an edit field. Accepted:
// leading spaces, at most one sign, then decimal digits within the 32-bit
// range, or hexadecimal digits after "$", "x", "X", "0x" or "0X" whose value
// fits in 32 bits, taken as a signed value ("$FFFFFFFF" is -1; a "-" negates
// in 32 bits). Anything else is refused with InvalidInput
// "'<text>' is not a valid integer value".
[[nodiscard]] std::int32_t textToInteger(const QString& text);

} // namespace platform
