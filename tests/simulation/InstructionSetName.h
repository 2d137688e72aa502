/*
 * Lets a parameterized GoogleTest suite run once per InstructionSet value, label each run with its
 * path's name, and skip the paths that isSupported rejects.
 */
#pragma once

#include "simulation/InstructionSet.h"

#include <gtest/gtest.h>

#include <string>

namespace simulation::testing {

// Test names and skips for tests run once per engine code path.
inline std::string instructionSetName(const ::testing::TestParamInfo<InstructionSet>& info)
{
    return std::string(name(info.param));
}

// A macro because GTEST_SKIP returns from the function it stands in, which must be the test body.
#define SKIP_UNLESS_SUPPORTED(set)                                                                               \
    if (!::simulation::isSupported(set))                                                                         \
    GTEST_SKIP() << "this CPU lacks " << ::simulation::name(set)

inline const auto allInstructionSets =
    ::testing::Values(InstructionSet::Scalar, InstructionSet::Avx2, InstructionSet::Avx512);

} // namespace simulation::testing
