// Tosses per second over a sweep of coin counts: our engine and the ceiling
// (the engine's own generator alone, on its fastest path, making and
// consuming CoinCount bits per toss) on one core and on every core, each
// engine run labelled with the path its tosses take; and for a few coin
// counts, the engine with heads at 3/10 and the textbook loop.
// scripts/bench runs this beside numpy and prints the ratios.
#include "simulation/CoinTossTally.h"
#include "simulation/FreshSeed.h"
#include "simulation/LaneStream.h"
#include "simulation/ProcessorCount.h"
#include "simulation/TossPath.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using simulation::CoinTossTally;

// 16 gigabits a run (tens of milliseconds: long enough that starting the
// workers is a small part of it, as in the runs a user waits for), within
// the most tosses a run takes, and at least 65,536 tosses where that takes
// no longer.
constexpr std::int32_t tossesPerIteration(std::int64_t coins)
{
    const std::int64_t tosses = std::min<std::int64_t>((std::int64_t{1} << 34) / coins, INT32_MAX);
    return static_cast<std::int32_t>(coins <= 16'384 ? std::max<std::int64_t>(1 << 16, tosses) : tosses);
}

void runEngine(benchmark::State& state, std::int32_t workers, simulation::HeadsProbability p = {})
{
    const auto coins = static_cast<std::int32_t>(state.range(0));
    // Unfair coins take about ten fair words for each word of coins.
    const std::int32_t tosses = tossesPerIteration(coins) / (p.isFair() ? 1 : 16);
    CoinTossTally tally;
    tally.setSharing({workers, 0});
    tally.start(coins, simulation::freshSeed(), p);
    for (auto _ : state)
        benchmark::DoNotOptimize(tally.tossRepeatedly(tosses, [](std::int32_t) { return true; }));
    benchmark::DoNotOptimize(tally.Tally().data());
    state.SetItemsProcessed(state.iterations() * tosses);
    state.counters["cores"] = workers;
    state.SetLabel(std::string(name(tossPath(coins, p.isFair(), simulation::fastestInstructionSet()))));
}

void engine(benchmark::State& state)
{
    runEngine(state, 1);
}

void engine_all_cores(benchmark::State& state)
{
    runEngine(state, simulation::availableProcessors());
}

constexpr simulation::HeadsProbability threeTenths{3, 10};

void engine_p03(benchmark::State& state)
{
    runEngine(state, 1, threeTenths);
}

void engine_p03_all_cores(benchmark::State& state)
{
    runEngine(state, simulation::availableProcessors(), threeTenths);
}

// One std::mt19937 draw through a 0/1 distribution per coin, one increment per
// toss: what a first version would write.
void textbook(benchmark::State& state)
{
    const auto coins = static_cast<int>(state.range(0));
    const std::int32_t tosses = tossesPerIteration(coins) / 1024;
    std::mt19937 generator(std::random_device{}());
    std::uniform_int_distribution<int> coin(0, 1);
    std::vector<std::int64_t> slots(static_cast<std::size_t>(coins) + 1);
    for (auto _ : state) {
        for (std::int32_t toss = 0; toss < tosses; ++toss) {
            int heads = 0;
            for (int c = 0; c < coins; ++c)
                heads += coin(generator);
            ++slots[static_cast<std::size_t>(heads)];
        }
        benchmark::DoNotOptimize(slots.data());
    }
    state.SetItemsProcessed(state.iterations() * tosses);
}

// The generator alone on its fastest path: the words a run of tosses needs,
// produced and consumed, without counting heads.
void ceiling(benchmark::State& state)
{
    const auto coins = state.range(0);
    constexpr std::size_t bufferWords = 1024;
    simulation::LaneStream stream(1);
    std::vector<std::uint64_t> buffer(bufferWords);
    const std::int64_t words = static_cast<std::int64_t>(tossesPerIteration(coins)) * coins / 64;
    for (auto _ : state) {
        for (std::int64_t done = 0; done < words; done += bufferWords) {
            stream.fill(buffer);
            benchmark::DoNotOptimize(buffer.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * words * 64 / coins);
}

// The same on every core at once, each with a generator of its own: how far
// this machine's cores can scale the generator at all.
void ceiling_all_cores(benchmark::State& state)
{
    ceiling(state);
}

// The peers' coin counts, where the textbook loop takes seconds.
constexpr std::array coinCounts{1, 16, 64, 1000};

// Every way the engine counts, at the counts a class picks and at the edges
// of each way: words split in 2 to 64 fields, tosses cut out of 16-, 32- and
// 64-bit lanes, tosses that end several times a block, and long ones.
constexpr std::array sweptCoinCounts{1,  2,  3,   5,   7,   12,  16,  17,  31,    33,    50,      63,
                                     64, 65, 100, 127, 200, 255, 300, 511, 1'000, 4'097, 100'003, 10'000'000};

void forEachCoinCount(benchmark::internal::Benchmark* benchmark)
{
    for (const int coins : coinCounts)
        benchmark->Arg(coins);
}

void forEverySweptCoinCount(benchmark::internal::Benchmark* benchmark)
{
    for (const int coins : sweptCoinCounts)
        benchmark->Arg(coins);
}

// Every rate is in wall-clock time, so that all cores compare with one core
// as a user waiting for a run would.
BENCHMARK(engine)->Apply(forEverySweptCoinCount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(engine_all_cores)->Apply(forEverySweptCoinCount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(engine_p03)->Apply(forEachCoinCount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(engine_p03_all_cores)->Apply(forEachCoinCount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(textbook)->Apply(forEachCoinCount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ceiling)->Apply(forEverySweptCoinCount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ceiling_all_cores)
    ->Apply(forEverySweptCoinCount)
    ->Unit(benchmark::kMillisecond)
    ->Threads(simulation::availableProcessors())
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
