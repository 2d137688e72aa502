#pragma once

#include <string_view>

namespace simulation {

// The code paths of the random engine. Every path produces the same stream;
// they differ only in speed.
enum class InstructionSet { Scalar, Avx2, Avx512 };

[[nodiscard]] bool isSupported(InstructionSet set) noexcept;
[[nodiscard]] InstructionSet fastestInstructionSet() noexcept;
[[nodiscard]] std::string_view name(InstructionSet set) noexcept;

} // namespace simulation
