#pragma once

#include "simulation/BitStream.h"
#include "simulation/HeadsProbability.h"
#include "simulation/TossCounter.h"
#include "simulation/ZeroedCounters.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace simulation {

// The state of the experiment: how many coins are tossed together and, for
// every possible number of heads k = 0 ... CoinCount, how many tosses since
// the last start showed exactly k heads. Every toss draws CoinCount coins
// from one stream of bits, fair or each heads with the start's chance: toss
// t of a start takes the stream's bits [t·n, (t+1)·n). Coins that cannot
// show heads, or cannot fail to, are counted without drawing.
class CoinTossTally {
public:
    // Largest coin count a start accepts: n + 1 slots stay below 2^29.
    static constexpr std::int32_t maxCoinCount = 536'870'910;

    // Told the number of tosses made so far in the run; returns false to stop
    // the run there. It must not throw.
    using Progress = std::function<bool(std::int32_t tossesMade)>;

    // How runs are shared out among threads. A run of many tosses is cut
    // into pieces that `workers` threads take in order: pieces of whole
    // tosses with few coins, pieces whose tosses' bits the workers split
    // between them with many. Runs too short to gain from it stay on the
    // calling thread. Whatever the sharing, a seed gives the same tally and
    // the same stream.
    struct Sharing {
        std::int32_t workers = 1;
        // Bits of the stream in a piece, and then any run longer than one
        // piece is shared; 0 for pieces of a couple of milliseconds, steered
        // by time, in runs of about a millisecond of work or more.
        std::uint64_t pieceBits = 0;
    };

    // Starts with every processor the program may run on, in timed pieces.
    explicit CoinTossTally(InstructionSet set = fastestInstructionSet());

    // For tests and benchmarks; fewer than 1 worker counts as 1.
    void setSharing(Sharing sharing) noexcept;
    [[nodiscard]] Sharing sharing() const noexcept { return m_sharing; }

    // Begins a new experiment with coinCount coins: CoinCount + 1 zero slots
    // and a fresh seed taken from the clock. A start that cannot be carried
    // out changes nothing and throws: std::out_of_range "Range check error"
    // for a count below 0 or above maxCoinCount, OutOfMemory "Out of memory"
    // when the slots cannot be allocated.
    void start(std::int32_t coinCount);
    // The same with a chosen seed, for reproducible sequences, and a chance
    // of heads other than a half.
    void start(std::int32_t coinCount, std::uint64_t seed, HeadsProbability p = {});

    // Tosses all coins once (with a great many coins, on the shared
    // workers). Before the first start it changes nothing.
    void TossCoins() noexcept;

    // Tosses all coins `count` times (count > 0), calling progress on the
    // calling thread every few milliseconds and always after the last toss.
    // Returns the number of tosses made, all of them counted: `count` unless
    // progress stopped it, then the first tosses of the run, maybe a few
    // more than progress was last told; the next toss takes the stream's
    // bits after them. No worker touches the tally once it has returned.
    // Before the first start the tosses change nothing.
    std::int32_t tossRepeatedly(std::int32_t count, const Progress& progress) noexcept;

    // Whether a run of `count` tosses would be shared among workers: then
    // stopping it early costs the workers about the last piece each.
    [[nodiscard]] bool sharesRunOf(std::int32_t count) const noexcept;

    // Slots [first, end) of the tally: every toss since the start is counted
    // in one of them, and the others are 0. The tosses of many coins gather
    // near the middle, so that half a billion slots are read as a few
    // thousand; with fewer coins than a split run takes, it is every slot.
    struct SlotRange {
        std::size_t first = 0;
        std::size_t end = 0;
        // Widens the range to take in `slot`.
        void take(std::size_t slot) noexcept;
    };
    [[nodiscard]] SlotRange countedSlots() const noexcept { return m_counted; }

    [[nodiscard]] std::int32_t CoinCount() const noexcept { return m_coinCount; }
    // The seed the last start took, fresh or chosen, so that its tally can be
    // made again; 0 before the first start.
    [[nodiscard]] std::uint64_t seed() const noexcept { return m_seed; }
    [[nodiscard]] HeadsProbability headsProbability() const noexcept { return m_probability; }
    // Slot k: tosses since the last start with exactly k heads. Empty before
    // the first start.
    [[nodiscard]] std::span<const std::uint64_t> Tally() const noexcept { return m_slots.counters(); }

private:
    [[nodiscard]] bool started() const noexcept { return !m_slots.counters().empty(); }
    // The run on the shared workers; none when it is left to the calling
    // thread (too short, or no worker could be had).
    [[nodiscard]] std::optional<std::int32_t> tossShared(std::int32_t count, const Progress& progress) noexcept;
    // Tosses on the calling thread, widening the counted slots where they are kept.
    void tossHere(std::int64_t count) noexcept;
    // With p = 0 or 1 every toss shows the same heads: the slot it goes to.
    [[nodiscard]] std::optional<std::size_t> certainHeads() const noexcept;

    ZeroedCounters m_slots;
    std::int32_t m_coinCount = 0;
    std::uint64_t m_seed = 0;
    HeadsProbability m_probability;
    SlotRange m_counted;
    TossCounter m_counter;
    BitStream m_stream;
    Sharing m_sharing;
};

} // namespace simulation
