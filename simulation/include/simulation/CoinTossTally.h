#pragma once

#include "simulation/BitStream.h"
#include "simulation/WholeWordCounter.h"
#include "simulation/ZeroedCounters.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace simulation {

// The state of the experiment: how many coins are tossed together and, for
// every possible number of heads k = 0 ... CoinCount, how many tosses since
// the last start showed exactly k heads. Every toss draws CoinCount fair bits
// from one stream: toss t of a start takes the stream's bits [t·n, (t+1)·n).
class CoinTossTally {
public:
    // Largest coin count a start accepts: n + 1 slots stay below 2^29.
    static constexpr std::int32_t maxCoinCount = 536'870'910;

    // Told the number of tosses made so far in the run; returns false to stop
    // the run there. It must not throw.
    using Progress = std::function<bool(std::int32_t tossesMade)>;

    explicit CoinTossTally(InstructionSet set = fastestInstructionSet());

    // Begins a new experiment with coinCount coins: CoinCount + 1 zero slots
    // and a fresh seed taken from the clock. A start that cannot be carried
    // out changes nothing and throws: std::out_of_range "Range check error"
    // for a count below 0 or above maxCoinCount, OutOfMemory "Out of memory"
    // when the slots cannot be allocated.
    void start(std::int32_t coinCount);
    // The same with a chosen seed, for reproducible sequences.
    void start(std::int32_t coinCount, std::uint64_t seed);

    // Tosses all coins once. Before the first start it changes nothing.
    void TossCoins() noexcept;

    // Tosses all coins `count` times (count > 0), calling progress every few
    // milliseconds of work and always after the last toss. Returns the number
    // of tosses made, all of them counted: `count` unless progress stopped it.
    // Before the first start the tosses change nothing.
    std::int32_t tossRepeatedly(std::int32_t count, const Progress& progress) noexcept;

    [[nodiscard]] std::int32_t CoinCount() const noexcept { return m_coinCount; }
    // Slot k: tosses since the last start with exactly k heads. Empty before
    // the first start.
    [[nodiscard]] std::span<const std::uint64_t> Tally() const noexcept { return m_slots.counters(); }

private:
    [[nodiscard]] bool started() const noexcept { return !m_slots.counters().empty(); }
    void tossOneByOne(std::int64_t count) noexcept;
    void tossWordByWord(std::int64_t count) noexcept;

    ZeroedCounters m_slots;
    std::int32_t m_coinCount = 0;
    std::optional<WholeWordCounter> m_wordCounter;
    BitStream m_stream;
};

} // namespace simulation
