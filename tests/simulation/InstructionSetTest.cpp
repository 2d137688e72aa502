/*
 * Checks the engine's processor detection against a second source, the flags listed in
 * /proc/cpuinfo. The first two tests compare isSupported and fastestInstructionSet with
 * missingInstructions on the running machine. The last two feed made-up cpuinfo texts to flagsIn
 * and missingInstructions, so the yardstick itself is tested for paths this machine may lack.
 */
#include "simulation/InstructionSet.h"

#include "ProcessorFlags.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace simulation {
namespace {

using testing::flagsIn;
using testing::missingInstructions;

// Ordered from narrowest to widest; the search for the widest path relies on this order.
constexpr InstructionSet everyPath[] = {InstructionSet::Scalar, InstructionSet::Avx2, InstructionSet::Avx512};

TEST(InstructionSetTest, IsSupportedAgreesWithProcCpuinfo)
{
    for (const InstructionSet set : everyPath) {
        const std::string missing = missingInstructions(set);
        EXPECT_EQ(isSupported(set), missing.empty())
            << name(set) << ": /proc/cpuinfo " << (missing.empty() ? "lists all its instructions" : "lacks " + missing)
            << ", isSupported says " << std::boolalpha << isSupported(set);
    }
}

TEST(InstructionSetTest, FastestIsTheWidestPathTheProcessorHas)
{
    InstructionSet widest = InstructionSet::Scalar;
    // The last runnable path wins: with Scalar and Avx2 runnable but not Avx512, widest ends as
    // Avx2.
    for (const InstructionSet set : everyPath)
        if (missingInstructions(set).empty())
            widest = set;
    EXPECT_EQ(fastestInstructionSet(), widest) << name(fastestInstructionSet()) << " instead of " << name(widest);
}

TEST(InstructionSetTest, NamesTheInstructionsAProcessorLacks)
{
    // The expected names are separated by single spaces and come in a fixed order, whatever order
    // the flags line has. Names must match whole: avx512bitalg does not stand for avx512_bitalg,
    // while avx512vbmi is spelled alike in both lists and so is not reported missing.
    const struct {
        const char* cpuinfo;
        InstructionSet set;
        const char* missing;
    } cases[] = {
        {"processor\t: 0\nflags\t\t: fpu sse2 popcnt\n", InstructionSet::Scalar, ""},
        {"flags\t\t: fpu sse2 popcnt\n", InstructionSet::Avx2, "avx2"},
        {"flags\t\t: avx2 avx512f avx512bw avx512dq avx512vl\n", InstructionSet::Avx512,
         "avx512_bitalg avx512_vpopcntdq avx512vbmi avx512_vbmi2"},
        // __builtin_cpu_supports' spellings are not /proc/cpuinfo's.
        {"flags\t\t: avx512f avx512bw avx512dq avx512vl avx512bitalg avx512vpopcntdq avx512vbmi avx512vbmi2\n",
         InstructionSet::Avx512, "avx512_bitalg avx512_vpopcntdq avx512_vbmi2"},
        {"flags\t\t: avx512vl avx512_vpopcntdq avx512bw avx512f avx512_bitalg avx512dq\n", InstructionSet::Avx512,
         "avx512vbmi avx512_vbmi2"},
        {"flags\t\t: avx512vl avx512_vpopcntdq avx512_vbmi2 avx512bw avx512f avx512vbmi avx512_bitalg avx512dq\n",
         InstructionSet::Avx512, ""},
        // Only the first processor's line counts; "vmx flags" is another key.
        {"vmx flags\t: avx2\nflags\t\t: fpu\nflags\t\t: avx2\n", InstructionSet::Avx2, "avx2"},
    };
    for (const auto& [cpuinfo, set, missing] : cases) {
        std::istringstream text(cpuinfo);
        EXPECT_EQ(missingInstructions(set, flagsIn(text)), missing) << name(set) << " on " << cpuinfo;
    }
}

TEST(InstructionSetTest, ACpuinfoWithoutFlagsIsAnError)
{
    // Without a flags line the reader must throw, or the text would pass for a processor that has
    // no features at all.
    std::istringstream text("processor\t: 0\nmodel name\t: unknown\n");
    EXPECT_THROW((void)flagsIn(text), std::runtime_error);
}

} // namespace
} // namespace simulation
