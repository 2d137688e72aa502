#pragma once

namespace statistics {

// GCC's and Clang's 128-bit integer: exact sums and products of 64-bit counts. __extension__ keeps -Wpedantic quiet.
__extension__ using UnsignedWide = unsigned __int128;

} // namespace statistics
