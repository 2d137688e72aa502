// The window's commands at scale, driven through its buttons as a user would:
// the longest run beside the tally's own time for it, the listing of many
// slots, and the plot of many slots up to its first frame.
#include "Unit1.h"

#include "FormDriver.h"
#include "chart/HistogramChart.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <chrono>
#include <climits>

namespace {

using Clock = std::chrono::steady_clock;

// The window, shown, started with `coins`.
struct StartedWindow {
    TForm1 form;

    explicit StartedWindow(int coins)
    {
        form.show();
        controls().type("Edit1", QString::number(coins));
        controls().click("Button2");
    }

    [[nodiscard]] FormDriver controls() const { return FormDriver(form); }
};

double secondsOf(const auto& work)
{
    const auto begin = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// 2,147,483,647 tosses of 16 coins through "2.連續丟", progress bar and all,
// and the same run of the tally alone, one after the other in each iteration.
void longestRunAgainstTheTally(benchmark::State& state)
{
    StartedWindow window(16);
    window.controls().type("Edit2", QString::number(INT_MAX));
    simulation::CoinTossTally tally;
    double windowSeconds = 0, tallySeconds = 0;
    for (auto _ : state) {
        tally.start(16);
        tallySeconds += secondsOf([&] { (void)tally.tossRepeatedly(INT_MAX, [](std::int32_t) { return true; }); });
        window.controls().click("Button2");
        const double seconds = secondsOf([&] { window.controls().click("Button4"); });
        windowSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["tally_s"] = tallySeconds / double(state.iterations());
    state.counters["window_s"] = windowSeconds / double(state.iterations());
    state.counters["window_per_tally"] = windowSeconds / tallySeconds;
}

// "3.次數顯示" with as many slots as the argument.
void listing(benchmark::State& state)
{
    StartedWindow window(static_cast<int>(state.range(0)) - 1);
    for (auto _ : state)
        window.controls().click("Button3");
}

// "2.丟銅板" (a toss, then the listing refreshed) with as many slots as the argument.
void tossOnce(benchmark::State& state)
{
    StartedWindow window(static_cast<int>(state.range(0)) - 1);
    for (auto _ : state)
        window.controls().click("Button1");
}

// "4.繪圖" with as many slots as the argument, and the chart's first frame.
// The first plot after a start also pays for the fresh memory it fills; the
// series' bytes a point are what the plot keeps beyond the tally.
void plotToFirstFrame(benchmark::State& state)
{
    StartedWindow window(static_cast<int>(state.range(0)) - 1);
    auto* chart = window.controls().control<platform::HistogramChart>("Chart1");
    QImage frame(chart->size(), QImage::Format_ARGB32_Premultiplied);
    double firstSeconds = 0;
    for (auto _ : state) {
        const double seconds = secondsOf([&] {
            window.controls().click("Button5");
            chart->render(&frame);
        });
        firstSeconds = firstSeconds > 0 ? firstSeconds : seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["first_plot_ms"] = firstSeconds * 1e3;
    state.counters["bytes_per_point"] = double(chart->series().memoryBytes()) / double(state.range(0));
}

BENCHMARK(longestRunAgainstTheTally)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(listing)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(tossOnce)->Arg(17)->Arg(10'000'001)->Arg(536'870'911)->Unit(benchmark::kMillisecond);
BENCHMARK(plotToFirstFrame)
    ->Arg(1'000'000)
    ->Arg(100'000'000)
    ->Arg(536'870'911)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
