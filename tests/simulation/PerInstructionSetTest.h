#pragma once

#include "simulation/InstructionSet.h"

#include <gtest/gtest.h>

#include <string>

namespace simulation::testing {

// Test names and skips for tests run once per engine code path.
#define SKIP_UNLESS_SUPPORTED(set)                                                                                     \
    if (!::simulation::isSupported(set))                                                                               \
    GTEST_SKIP() << "this CPU lacks " << ::simulation::name(set)

// Base of test suites run once per code path; skips the paths this CPU lacks.
class PerInstructionSetTest : public ::testing::TestWithParam<InstructionSet> {
protected:
    void SetUp() override { SKIP_UNLESS_SUPPORTED(GetParam()); }
};

inline std::string instructionSetName(const ::testing::TestParamInfo<InstructionSet>& info)
{
    return std::string(name(info.param));
}

inline const auto allInstructionSets =
    ::testing::Values(InstructionSet::Scalar, InstructionSet::Avx2, InstructionSet::Avx512);

} // namespace simulation::testing
