/*
 * Tells which instruction sets the running processor offers, picks the preferred one and gives
 * each a printable name. Scalar is supported everywhere, so there is always a set to fall back on.
 */
#include "simulation/InstructionSet.h"

namespace simulation {

bool isSupported(InstructionSet set) noexcept
{
    switch (set) {
    case InstructionSet::Scalar: return true;
#ifdef SIMULATION_X86
    case InstructionSet::Avx2: return __builtin_cpu_supports("avx2");
    case InstructionSet::Avx512:
        // The family the AVX-512 code uses (Ice Lake, Zen 4 and later).
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
            __builtin_cpu_supports("avx512bitalg") && __builtin_cpu_supports("avx512vpopcntdq") &&
            __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
#endif
    // Without SIMULATION_X86 the vector sets land here too.
    default: return false; // the vector paths are built for x86-64 only
    }
}

InstructionSet fastestInstructionSet() noexcept
{
    // Order matters: the first supported set wins, so the widest vectors come first.
    for (const auto set : {InstructionSet::Avx512, InstructionSet::Avx2})
        if (isSupported(set))
            return set;
    return InstructionSet::Scalar;
}

std::string_view name(InstructionSet set) noexcept
{
    switch (set) {
    case InstructionSet::Scalar: return "scalar";
    case InstructionSet::Avx2: return "avx2";
    case InstructionSet::Avx512: return "avx512";
    }
    // Reached only by a value outside the enumerators above.
    return "unknown";
}

} // namespace simulation
