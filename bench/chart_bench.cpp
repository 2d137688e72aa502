// The chart with many points: loading them as a plot does (clear, then one
// addPoint per point in ascending X) together with drawing the first frame,
// into the same chart again and into a new one, with every overlay given and
// shown, and the frame alone, also with the value axis in shares and in decades
// beside counts. The window's chart is 481 x 250 pixels.
#include "chart/HistogramChart.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using platform::HistogramChart;
using Clock = std::chrono::steady_clock;

const QColor red(255, 0, 0);

// A bell over the points, like a tally of many tosses.
std::vector<double> bell(std::int64_t points)
{
    std::vector<double> values(static_cast<std::size_t>(points));
    const double middle = double(points) / 2;
    const double spread = std::max(1.0, std::sqrt(double(points)) * 50);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::round(1e6 * std::exp(-std::pow((double(i) - middle) / spread, 2) / 2));
    return values;
}

// Shown, as in the window, so that every change asks for a repaint as it would there.
struct ShownChart {
    HistogramChart chart;
    QImage frame{481, 250, QImage::Format_ARGB32_Premultiplied};

    explicit ShownChart(std::int64_t points)
    {
        chart.resize(frame.size());
        chart.bottomAxis().setMaximum(double(points - 1));
        chart.show();
    }

    void load(const std::vector<double>& values)
    {
        platform::HistogramSeries& series = chart.series();
        series.clear();
        for (std::size_t i = 0; i < values.size(); ++i)
            series.addPoint(double(i), values[i], QString(), red);
    }

    // Expected values as many as the points, a curve and a box, all shown.
    void overlay(const std::vector<double>& values)
    {
        const double middle = double(values.size()) / 2;
        chart.setExpectedValues(values);
        chart.setCurve([middle](double x) { return 1e6 * std::exp(-std::pow((x - middle) / middle, 2)); });
        chart.setTextBox({QStringLiteral("投擲次數 1,000,000"), QStringLiteral("平均數 500,000.12（理論 500,000）")});
        for (const auto overlay :
             {HistogramChart::Overlay::Theory, HistogramChart::Overlay::Normal, HistogramChart::Overlay::Statistics})
            chart.setOverlayVisible(overlay, true);
    }

    void draw()
    {
        chart.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }

    void count(benchmark::State& state)
    {
        const auto points = double(chart.series().count());
        state.counters["bytes_per_point"] = double(chart.series().memoryBytes()) / points;
        state.counters["points"] = points;
    }
};

void loadAndFirstFrame(benchmark::State& state)
{
    const std::vector<double> values = bell(state.range(0));
    ShownChart shown(state.range(0));
    for (auto _ : state) {
        shown.load(values);
        shown.draw();
    }
    shown.count(state);
}

// The same into a new chart, whose series has yet to grow its storage, as on
// the first plot after the window opens.
void loadAndFirstFrameInNewChart(benchmark::State& state)
{
    const std::vector<double> values = bell(state.range(0));
    for (auto _ : state) {
        // Making and taking down the window is no step of plotting.
        state.PauseTiming();
        auto shown = std::make_unique<ShownChart>(state.range(0));
        state.ResumeTiming();
        shown->load(values);
        shown->draw();
        state.PauseTiming();
        shown->count(state);
        shown.reset();
        state.ResumeTiming();
    }
}

void loadWithOverlaysAndFirstFrame(benchmark::State& state)
{
    const std::vector<double> values = bell(state.range(0));
    ShownChart shown(state.range(0));
    for (auto _ : state) {
        shown.load(values);
        shown.overlay(values);
        shown.draw();
    }
    shown.count(state);
}

void frameAlone(benchmark::State& state)
{
    ShownChart shown(state.range(0));
    shown.load(bell(state.range(0)));
    for (auto _ : state)
        shown.draw();
    shown.count(state);
}

double secondsOf(const auto& work)
{
    const auto begin = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// A frame in the value scale given beside a frame in counts, the baseline, in
// each iteration; the scale's frame is the one timed. Each frame follows a
// change of scale, so the value axis is worked out afresh in both.
void frameByValueScale(benchmark::State& state)
{
    ShownChart shown(state.range(0));
    shown.load(bell(state.range(0)));
    const auto scale = static_cast<HistogramChart::ValueScale>(state.range(1));
    double countsSeconds = 0;
    double scaleSeconds = 0;
    for (auto _ : state) {
        shown.chart.setValueScale(HistogramChart::ValueScale::Counts);
        countsSeconds += secondsOf([&] { shown.draw(); });
        shown.chart.setValueScale(scale);
        const double seconds = secondsOf([&] { shown.draw(); });
        scaleSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    const auto iterations = double(state.iterations());
    state.counters["counts_ms"] = 1e3 * countsSeconds / iterations;
    state.counters["scale_ms"] = 1e3 * scaleSeconds / iterations;
    state.counters["scale_per_counts"] = scaleSeconds / countsSeconds;
}

BENCHMARK(loadAndFirstFrame)->Arg(25)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(loadAndFirstFrameInNewChart)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(loadWithOverlaysAndFirstFrame)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(frameAlone)->Arg(25)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(frameByValueScale)
    ->ArgNames({"points", "scale"})
    ->ArgsProduct({{1'000'000},
                   {static_cast<std::int64_t>(HistogramChart::ValueScale::Shares),
                    static_cast<std::int64_t>(HistogramChart::ValueScale::Logarithmic)}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
