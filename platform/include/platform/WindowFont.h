#pragma once

#include <QFont>

namespace platform {

// The windows' font: the system's sans-serif at 8 points, falling back to
// Noto Sans CJK TC (Taiwanese glyph forms) for Chinese characters, so that
// every caption renders whatever the system's own font lacks.
[[nodiscard]] QFont windowFont();

} // namespace platform
