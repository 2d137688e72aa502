// Tosses per second for a few coin counts: our engine, the textbook loop and
// the ceiling (the engine's own generator alone, on its fastest path, making
// and consuming CoinCount bits per toss). scripts/bench runs this beside numpy
// and prints the ratios.
#include "simulation/CoinTossTally.h"
#include "simulation/LaneStream.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

namespace {

using simulation::CoinTossTally;

constexpr std::int32_t tossesPerIteration(std::int64_t coins)
{
    return static_cast<std::int32_t>(std::max<std::int64_t>(1 << 16, (std::int64_t{1} << 30) / coins));
}

void engine(benchmark::State& state)
{
    const auto coins = static_cast<std::int32_t>(state.range(0));
    const std::int32_t tosses = tossesPerIteration(coins);
    CoinTossTally tally;
    tally.start(coins);
    for (auto _ : state)
        benchmark::DoNotOptimize(tally.tossRepeatedly(tosses, [](std::int32_t) { return true; }));
    benchmark::DoNotOptimize(tally.Tally().data());
    state.SetItemsProcessed(state.iterations() * tosses);
}

// One std::mt19937 draw through a 0/1 distribution per coin, one increment per
// toss: what a first version would write.
void textbook(benchmark::State& state)
{
    const auto coins = static_cast<int>(state.range(0));
    const std::int32_t tosses = tossesPerIteration(coins) / 64;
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

constexpr std::array coinCounts{1, 16, 64, 1000};

void forEachCoinCount(benchmark::internal::Benchmark* benchmark)
{
    for (const int coins : coinCounts)
        benchmark->Arg(coins);
}

BENCHMARK(engine)->Apply(forEachCoinCount)->Unit(benchmark::kMillisecond);
BENCHMARK(textbook)->Apply(forEachCoinCount)->Unit(benchmark::kMillisecond);
BENCHMARK(ceiling)->Apply(forEachCoinCount)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
