#pragma once

#include "simulation/HeadsProbability.h"

#include <optional>
#include <string_view>

namespace simulation {

// The chance of heads as the user types it, read exactly: a decimal ("0.3",
// ".25", "1."), a fraction of two integers ("1/6", "1 / 6") or a percentage
// ("12.5%", "30 %"), with spaces or tabs around it, from 0 to 1 inclusive.
// Nothing if the text is none of these, or if its value in lowest terms needs
// a denominator above 2^64 - 1: the coins are drawn with exactly this chance,
// never a rounded one.
[[nodiscard]] std::optional<HeadsProbability> probabilityFromText(std::string_view text) noexcept;

} // namespace simulation
