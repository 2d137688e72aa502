#pragma once

#include "ProcessorFlags.h"
#include "simulation/InstructionSet.h"

#include <gtest/gtest.h>

#include <string>

namespace simulation::testing {

// For tests run once per engine code path: skips a path whose instructions
// the processor lacks. A path the processor can run must be tested, so
// detection that misses it fails rather than skips.
inline void skipUnlessTheProcessorHas(InstructionSet set)
{
    const std::string missing = missingInstructions(set);
    if (!missing.empty())
        GTEST_SKIP() << "this CPU lacks " << missing;
    ASSERT_TRUE(isSupported(set)) << "/proc/cpuinfo lists every instruction of " << name(set)
                                  << ", yet isSupported says it is missing";
}

// Base of tests of the AVX-512 path alone. The skip must come from SetUp: a
// skip inside a test's body only leaves the helper that made it.
template <class Base = ::testing::Test>
class Avx512OnlyTest : public Base {
protected:
    void SetUp() override { skipUnlessTheProcessorHas(InstructionSet::Avx512); }
};

// Base of test suites run once per code path.
class PerInstructionSetTest : public ::testing::TestWithParam<InstructionSet> {
protected:
    void SetUp() override { skipUnlessTheProcessorHas(GetParam()); }
};

inline std::string instructionSetName(const ::testing::TestParamInfo<InstructionSet>& info)
{
    return std::string(name(info.param));
}

inline const auto allInstructionSets =
    ::testing::Values(InstructionSet::Scalar, InstructionSet::Avx2, InstructionSet::Avx512);

} // namespace simulation::testing
