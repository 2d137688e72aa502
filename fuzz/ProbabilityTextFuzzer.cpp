// Holds simulation::probabilityFromText against the state machine in
// ReferenceProbabilityText.h: both must accept the same texts with the same
// fraction. Traps on the first difference.

#include "ReferenceProbabilityText.h"
#include "simulation/ProbabilityText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

// The text as bytes, since it may hold anything that breaks a terminal.
void printText(std::string_view text)
{
    std::fprintf(stderr, "text (%zu bytes):", text.size());
    for (const char c : text)
        std::fprintf(stderr, " %02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    std::fprintf(stderr, "\n");
}

void printOutcome(const char* who, const std::optional<simulation::HeadsProbability>& probability)
{
    if (probability)
        std::fprintf(stderr, "%s: %llu/%llu\n", who, static_cast<unsigned long long>(probability->numerator),
                     static_cast<unsigned long long>(probability->denominator));
    else
        std::fprintf(stderr, "%s: refused\n", who);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto expected = fuzz::referenceProbabilityFromText(text);
    const auto actual = simulation::probabilityFromText(text);
    if (actual == expected)
        return 0;
    std::fprintf(stderr, "probabilityFromText differs from the reference\n");
    printText(text);
    printOutcome("probabilityFromText", actual);
    printOutcome("reference", expected);
    __builtin_trap();
}
