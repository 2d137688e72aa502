#pragma once

#include "simulation/InstructionSet.h"

#if defined(__x86_64__) && !defined(__linux__)
#include <cpuid.h>
#endif

#include <fstream>
#include <functional>
#include <istream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace simulation::testing {

// What the kernel says the processor has, read apart from isSupported so that
// the two can be held against each other.
using ProcessorFlags = std::set<std::string, std::less<>>;

// The words of the first "flags" line of a /proc/cpuinfo text.
inline ProcessorFlags flagsIn(std::istream& cpuinfo)
{
    for (std::string line; std::getline(cpuinfo, line);) {
        const auto colon = line.find(':');
        std::istringstream key(line.substr(0, colon));
        std::string name;
        if (colon == std::string::npos || !(key >> name) || name != "flags")
            continue;
        std::istringstream words(line.substr(colon + 1));
        ProcessorFlags flags;
        for (std::string word; words >> word;)
            flags.insert(word);
        return flags;
    }
    throw std::runtime_error("no flags line in /proc/cpuinfo");
}

#if defined(__x86_64__) && !defined(__linux__)
// Without /proc/cpuinfo: the processor's own answer (CPUID) for the
// instructions the vector paths use, each usable only where the system saves
// its registers (XGETBV), as the kernel's list has it too.
inline ProcessorFlags flagsFromCpuid()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE))
        return {};
    unsigned low = 0, high = 0;
    asm("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return {};
    ProcessorFlags flags;
    const auto add = [&](bool has, const char* name) {
        if (has)
            flags.insert(name);
    };
    const bool avxRegisters = (low & 0x6) == 0x6;
    const bool avx512Registers = (low & 0xe6) == 0xe6;
    add(avxRegisters && (b & bit_AVX2), "avx2");
    add(avx512Registers && (b & bit_AVX512F), "avx512f");
    add(avx512Registers && (b & bit_AVX512DQ), "avx512dq");
    add(avx512Registers && (b & bit_AVX512BW), "avx512bw");
    add(avx512Registers && (b & bit_AVX512VL), "avx512vl");
    add(avx512Registers && (c & bit_AVX512BITALG), "avx512_bitalg");
    add(avx512Registers && (c & bit_AVX512VPOPCNTDQ), "avx512_vpopcntdq");
    add(avx512Registers && (c & bit_AVX512VBMI), "avx512vbmi");
    add(avx512Registers && (c & bit_AVX512VBMI2), "avx512_vbmi2");
    return flags;
}
#endif

// Off x86-64 the vector paths are not built, whatever /proc/cpuinfo says (an
// emulator shows the host's), so the processor has none of their instructions.
inline const ProcessorFlags& processorFlags()
{
    static const ProcessorFlags flags = [] {
#if defined(__x86_64__) && defined(__linux__)
        std::ifstream cpuinfo("/proc/cpuinfo");
        return flagsIn(cpuinfo);
#elif defined(__x86_64__)
        return flagsFromCpuid();
#else
        return ProcessorFlags{};
#endif
    }();
    return flags;
}

// The instructions each path uses, as /proc/cpuinfo spells them (it writes
// avx512_bitalg where __builtin_cpu_supports takes avx512bitalg).
inline std::vector<std::string_view> instructionsOf(InstructionSet set)
{
    switch (set) {
    case InstructionSet::Scalar: return {};
    case InstructionSet::Avx2: return {"avx2"};
    case InstructionSet::Avx512:
        return {"avx512f",       "avx512bw",         "avx512dq",   "avx512vl",
                "avx512_bitalg", "avx512_vpopcntdq", "avx512vbmi", "avx512_vbmi2"};
    }
    throw std::invalid_argument("unknown instruction set");
}

// The instructions of `set` that `flags` lacks, separated by spaces; empty
// when it has them all.
inline std::string missingInstructions(InstructionSet set, const ProcessorFlags& flags = processorFlags())
{
    std::string missing;
    for (const std::string_view instruction : instructionsOf(set)) {
        if (!flags.contains(instruction))
            missing.append(missing.empty() ? "" : " ").append(instruction);
    }
    return missing;
}

} // namespace simulation::testing
