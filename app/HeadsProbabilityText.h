#pragma once

#include "simulation/HeadsProbability.h"
#include "statistics/BinomialLaw.h"

#include <QString>

// A typed chance of heads, read exactly: a decimal ("0.3", ".25"), a fraction
// of two integers ("1/6") or a percentage ("30%"), from 0 to 1, spaces
// around allowed. Anything else is refused with platform::InvalidInput
// "'<text>' is not a valid probability: give a number from 0 to 1, such as
// 0.3, 1/6 or 30%", the text quoted whole.
[[nodiscard]] simulation::HeadsProbability headsProbabilityFromText(const QString& text);

// The chance as the law takes it.
[[nodiscard]] statistics::Fraction lawProbability(simulation::HeadsProbability p) noexcept;

// The chance as the window shows it: a decimal where one of a few places is
// exact ("0.5", "0.3", "0.000001"), else the fraction ("1/6").
[[nodiscard]] QString probabilityText(statistics::Fraction p);
