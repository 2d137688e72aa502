#pragma once

#include "simulation/BitStream.h"
#include "simulation/CoinTossTally.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace simulation {

// A run of tosses handed to worker threads; the calling thread waits,
// reports progress and adds up. `stream` stands at the run's first toss and
// is left after its last toss made.
struct SharedRun {
    BitStream& stream;
    std::span<std::uint64_t> slots;
    CoinTossTally::SlotRange& counted; // widened by the runs that split tosses
    std::int32_t coins;
    std::int32_t count;
    const CoinTossTally::Progress& progress;
    CoinTossTally::Sharing sharing;
};

// How often the calling thread reports progress while the workers toss.
constexpr auto progressInterval = std::chrono::milliseconds(2);

// Pieces steered by time aim at this long.
constexpr auto pieceTarget = std::chrono::milliseconds(2);

// Workers each take whole pieces of tosses and count them in slots of their
// own, added up at the end: for coin counts whose slots are small.
// Returns the tosses made; none when no worker could be had, with nothing
// done.
[[nodiscard]] std::optional<std::int32_t> tossWholeTossesShared(const SharedRun& run) noexcept;

// Workers split each piece's bits into parts they take as they come, each
// counting the ones in its parts: for coin counts too large for slots of
// every worker's own, and single tosses of very many coins. Returns as
// tossWholeTossesShared.
[[nodiscard]] std::optional<std::int32_t> tossSplitTossesShared(const SharedRun& run) noexcept;

} // namespace simulation
