// Milliseconds for what the chart computes on every plot: the law's probabilities and expected counts over a
// million values, by the library (one Boost.Math pdf per block, the recurrence in between) beside one Boost.Math
// pdf per value, for a fair coin and for p = 3/10; and the chi-square test and the moments of a tally of a million
// slots. Ends with the ratio of the two ways, and of p = 3/10 to the fair coin, measured in this run.
#include "statistics/BinomialLaw.h"
#include "statistics/GoodnessOfFit.h"
#include "statistics/SampleMoments.h"

#include <benchmark/benchmark.h>

#include <boost/math/distributions/binomial.hpp>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using statistics::BinomialLaw;
using statistics::Fraction;

constexpr std::uint64_t tosses = 1'000'000'000;
constexpr std::int64_t million = 1'000'000;
constexpr std::int64_t largest = BinomialLaw::maxCoinCount;

constexpr std::pair<std::int64_t, std::int64_t> fair{1, 2};
constexpr std::pair<std::int64_t, std::int64_t> threeInTen{3, 10};

// Arguments: coin count, first k, number of values, and the chance of heads as numerator and denominator. Every P(k)
// of a million coins, or a million values around the mode of the largest coin count.
std::vector<std::int64_t> rangeArguments(std::int64_t coinCount, std::pair<std::int64_t, std::int64_t> chance)
{
    const auto [numerator, denominator] = chance;
    if (coinCount == million)
        return {million, 0, million + 1, numerator, denominator};
    return {coinCount, (coinCount + 1) * numerator / denominator - million / 2, million, numerator, denominator};
}

void ranges(benchmark::internal::Benchmark* benchmark)
{
    for (const auto& chance : {fair, threeInTen})
        for (const std::int64_t coinCount : {million, largest})
            benchmark->Args(rangeArguments(coinCount, chance));
    benchmark->Unit(benchmark::kMillisecond);
}

BinomialLaw lawOf(const benchmark::State& state)
{
    return BinomialLaw(state.range(0), Fraction{std::uint64_t(state.range(3)), std::uint64_t(state.range(4))});
}

void probabilities(benchmark::State& state)
{
    const BinomialLaw law = lawOf(state);
    std::vector<double> values(std::size_t(state.range(2)));
    for (auto _ : state) {
        law.probabilities(state.range(1), values);
        benchmark::DoNotOptimize(values.data());
    }
}

void expectedCounts(benchmark::State& state)
{
    const BinomialLaw law = lawOf(state);
    std::vector<double> values(std::size_t(state.range(2)));
    for (auto _ : state) {
        law.expectedCounts(tosses, state.range(1), values);
        benchmark::DoNotOptimize(values.data());
    }
}

// The same expected counts with one Boost.Math pdf call per value.
void expectedCountsByPdf(benchmark::State& state)
{
    const boost::math::binomial_distribution<double> law(double(state.range(0)), lawOf(state).headsProbabilityValue());
    std::vector<double> values(std::size_t(state.range(2)));
    for (auto _ : state) {
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = double(tosses) * boost::math::pdf(law, double(state.range(1)) + double(i));
        benchmark::DoNotOptimize(values.data());
    }
}

// A million coins tossed 10^9 times, each count at its expectation.
std::vector<std::uint64_t> millionCoinTally()
{
    const std::vector<double> expected = BinomialLaw(million).expectedCounts(tosses, 0, million + 1);
    std::vector<std::uint64_t> tally(expected.size());
    for (std::size_t k = 0; k < tally.size(); ++k)
        tally[k] = std::uint64_t(std::llround(expected[k]));
    return tally;
}

void chiSquareTest(benchmark::State& state)
{
    const std::vector<std::uint64_t> tally = millionCoinTally();
    for (auto _ : state)
        benchmark::DoNotOptimize(statistics::chiSquareTest(tally));
}

void sampleMoments(benchmark::State& state)
{
    const std::vector<std::uint64_t> tally = millionCoinTally();
    for (auto _ : state)
        benchmark::DoNotOptimize(statistics::sampleMoments(tally));
}

BENCHMARK(probabilities)->Apply(ranges);
BENCHMARK(expectedCounts)->Apply(ranges);
BENCHMARK(expectedCountsByPdf)->Apply(ranges);
BENCHMARK(chiSquareTest)->Unit(benchmark::kMillisecond);
BENCHMARK(sampleMoments)->Unit(benchmark::kMillisecond);

// Shows the runs as usual and keeps their times, to print how much faster the library is than one pdf per value.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Coloured on a terminal only, as the library's own reporter is.
    RatioReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                m_milliseconds[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::map<std::string, double>& library = m_milliseconds["expectedCounts"];
        for (const auto& [args, byPdf] : m_milliseconds["expectedCountsByPdf"]) {
            const auto byLibrary = library.find(args);
            if (byLibrary != library.end())
                std::printf("expected counts %s: library %.3f ms, pdf per value %.1f ms, %.0f times faster\n",
                            args.c_str(), byLibrary->second, byPdf, byPdf / byLibrary->second);
        }
        for (const std::int64_t coinCount : {million, largest}) {
            const auto fairCost = library.find(argumentsText(rangeArguments(coinCount, fair)));
            const auto threeInTenCost = library.find(argumentsText(rangeArguments(coinCount, threeInTen)));
            if (fairCost != library.end() && threeInTenCost != library.end())
                std::printf("expected counts of %lld coins: p = 3/10 takes %.2f times as long as p = 1/2\n",
                            static_cast<long long>(coinCount), threeInTenCost->second / fairCost->second);
        }
    }

private:
    // As the library names a run's arguments: "1000000/0/1000001/1/2".
    static std::string argumentsText(const std::vector<std::int64_t>& arguments)
    {
        std::string text;
        for (const std::int64_t argument : arguments) {
            if (!text.empty())
                text += '/';
            text += std::to_string(argument);
        }
        return text;
    }

    std::map<std::string, std::map<std::string, double>> m_milliseconds;
};

} // namespace

int main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
