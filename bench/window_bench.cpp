// The window's commands at scale, driven through its buttons as a user would:
// the longest run beside the tally's own time for it, the listing of many
// slots and the scrolling of the largest, and the plot of many slots up to
// its first frame, with the law's overlays, and a bar's tooltip; and a run
// watched live beside the same run unwatched.
#include "TossRun.h"
#include "Unit1.h"

#include "FormDriver.h"
#include "chart/HistogramChart.h"
#include "platform/AvailableMemory.h"
#include "platform/ListingMemo.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <climits>
#include <functional>
#include <string>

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

// 2,147,483,647 tosses of 16 or 1000 coins through "2.連續丟", progress bar
// and all, and the same run of the tally alone (both on every core), one
// after the other in each iteration.
void longestRunAgainstTheTally(benchmark::State& state)
{
    const auto coins = static_cast<int>(state.range(0));
    StartedWindow window(coins);
    window.controls().type("Edit2", QString::number(INT_MAX));
    simulation::CoinTossTally tally;
    double windowSeconds = 0, tallySeconds = 0;
    for (auto _ : state) {
        tally.start(coins);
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

// Times the chart's frames: the longest gap between two paints of it.
class FrameGaps : public QObject {
public:
    explicit FrameGaps(QWidget& chart) { chart.installEventFilter(this); }

    [[nodiscard]] double longestSeconds() const { return std::chrono::duration<double>(m_longest).count(); }
    [[nodiscard]] int frames() const { return m_frames; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const auto now = Clock::now();
            if (m_frames++ > 0)
                m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        }
        return false;
    }

private:
    Clock::time_point m_last;
    Clock::duration m_longest{};
    int m_frames = 0;
};

// A run through "2.連續丟" with 邊丟邊畫 on, beside the same run with it off,
// one after the other in each iteration, from the same start each time.
void liveRunAgainstUnwatched(benchmark::State& state)
{
    const auto coins = static_cast<int>(state.range(0));
    StartedWindow window(coins);
    window.controls().type("Edit2", QString::number(state.range(1)));
    auto* chart = window.controls().control<platform::HistogramChart>("Chart1");
    const auto toggleLive = [&] {
        chart->setFocus();
        QTest::keyClick(chart, Qt::Key_W);
    };
    double unwatchedSeconds = 0, liveSeconds = 0, longestGap = 0;
    int frames = 0;
    for (auto _ : state) {
        window.controls().click("Button2");
        unwatchedSeconds += secondsOf([&] { window.controls().click("Button4"); });
        toggleLive();
        window.controls().click("Button2");
        FrameGaps gaps(*chart);
        const double seconds = secondsOf([&] { window.controls().click("Button4"); });
        toggleLive();
        liveSeconds += seconds;
        longestGap = std::max(longestGap, gaps.longestSeconds());
        frames += gaps.frames();
        state.SetIterationTime(seconds);
    }
    const auto iterations = double(state.iterations());
    state.counters["unwatched_s"] = unwatchedSeconds / iterations;
    state.counters["live_s"] = liveSeconds / iterations;
    state.counters["live_per_unwatched"] = liveSeconds / unwatchedSeconds;
    state.counters["longest_frame_gap_ms"] = longestGap * 1000;
    state.counters["frames"] = frames / iterations;
}

// A run on its thread keeping the history of the share of heads, beside the
// same run keeping none, one after the other in each iteration, in turns first.
void runWithShareHistory(benchmark::State& state)
{
    const auto coins = static_cast<std::int32_t>(state.range(0));
    const auto tosses = static_cast<std::int32_t>(state.range(1));
    simulation::CoinTossTally tally;
    const auto secondsOfRun = [&](ShareHistory history) {
        tally.start(coins);
        TossRun run(tally, tosses, std::nullopt, std::move(history));
        QSignalSpy finished(&run, &TossRun::finished);
        return secondsOf([&] {
            run.start();
            (void)finished.wait(600'000);
        });
    };
    double withSeconds = 0, withoutSeconds = 0;
    bool withFirst = false; // the order alternates, so that the second run's advantage or cost cancels out
    for (auto _ : state) {
        const double before = withFirst ? 0 : secondsOfRun(ShareHistory());
        const double seconds = secondsOfRun(ShareHistory(coins));
        withoutSeconds += withFirst ? secondsOfRun(ShareHistory()) : before;
        withSeconds += seconds;
        withFirst = !withFirst;
        state.SetIterationTime(seconds);
    }
    state.counters["with_history_per_without"] = withSeconds / withoutSeconds;
}

// Whether a tally of `slotCount` counters fits in the memory left; if not, the
// benchmark says so and is skipped.
bool tallyFits(benchmark::State& state, std::int64_t slotCount)
{
    try {
        platform::requireMemoryFor(static_cast<std::uint64_t>(slotCount) * sizeof(std::uint64_t));
        return true;
    } catch (const platform::OutOfMemory&) {
        state.SkipWithError(("not enough memory for a tally of " + std::to_string(slotCount) + " slots").c_str());
        return false;
    }
}

// A started window's listing, and its frame as the user would see it next.
struct Listing {
    StartedWindow window;
    platform::ListingMemo& memo = *window.controls().control<platform::ListingMemo>("Memo1");
    QImage frame{memo.size(), QImage::Format_ARGB32_Premultiplied};

    explicit Listing(std::int64_t slotCount)
        : window(static_cast<int>(slotCount) - 1)
    {
    }

    // "3.次數顯示" and the listing's first frame.
    double listSeconds()
    {
        return secondsOf([&] {
            window.controls().click("Button3");
            draw();
        });
    }

    // The scroll bar set to a line, and the frame that shows it.
    double scrollSeconds(int line)
    {
        return secondsOf([&] {
            memo.verticalScrollBar()->setValue(line);
            draw();
        });
    }

    void draw()
    {
        memo.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
};

void reportAgainst(benchmark::State& state, double seconds, double baselineSeconds, double targetMilliseconds)
{
    const double milliseconds = 1e3 * seconds / double(state.iterations());
    state.counters["ms"] = milliseconds;
    state.counters["per_baseline"] = seconds / baselineSeconds;
    state.counters["target_ms"] = targetMilliseconds;
    state.counters["within_target"] = milliseconds < targetMilliseconds ? 1 : 0;
}

// "3.次數顯示" with as many slots as the argument, to the listing's first
// frame, beside the same for 17 slots (16 coins) as the baseline. Target:
// under 10 ms whatever the number of slots.
void listing(benchmark::State& state)
{
    if (!tallyFits(state, state.range(0)))
        return;
    Listing listed(state.range(0));
    Listing baseline(17);
    double seconds = 0, baselineSeconds = 0;
    for (auto _ : state) {
        const double listingSeconds = listed.listSeconds();
        state.SetIterationTime(listingSeconds);
        seconds += listingSeconds;
        baselineSeconds += baseline.listSeconds();
    }
    reportAgainst(state, seconds, baselineSeconds, 10);
}

// Scrolling the listing of 536,870,911 slots to a share of its length
// (alternately a page short of it, so that every frame shows other lines),
// beside the same in the largest listing that is plain text, 2,000 lines, as
// the baseline. Target: under 16 ms, one frame at 60 frames a second.
void scrolling(benchmark::State& state, double share)
{
    constexpr std::int64_t largest = 536'870'911;
    if (!tallyFits(state, largest))
        return;
    Listing listed(largest);
    Listing baseline(platform::ListingMemo::largestPlainListing);
    (void)listed.listSeconds();
    (void)baseline.listSeconds();
    const auto lineAt = [share](const Listing& each, bool pageShort) {
        const QScrollBar& bar = *each.memo.verticalScrollBar();
        return static_cast<int>(share * bar.maximum()) - (pageShort ? bar.pageStep() : 0);
    };
    double seconds = 0, baselineSeconds = 0;
    bool pageShort = false;
    for (auto _ : state) {
        pageShort = !pageShort;
        const double scrollSeconds = listed.scrollSeconds(lineAt(listed, pageShort));
        state.SetIterationTime(scrollSeconds);
        seconds += scrollSeconds;
        baselineSeconds += baseline.scrollSeconds(lineAt(baseline, pageShort));
    }
    reportAgainst(state, seconds, baselineSeconds, 16);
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

// A plotted window of `slotCount` slots (a few tosses made), the chart and a frame to draw it in.
struct PlottedWindow {
    StartedWindow window;
    platform::HistogramChart& chart = *window.controls().control<platform::HistogramChart>("Chart1");
    QImage frame{chart.size(), QImage::Format_ARGB32_Premultiplied};

    explicit PlottedWindow(std::int64_t slotCount)
        : window(static_cast<int>(slotCount) - 1)
    {
        for (int toss = 0; toss < 10; ++toss)
            window.controls().click("Button1");
        plotSeconds(); // the first plot also pays for the fresh memory it fills
    }

    void showOverlays(bool shown)
    {
        using Overlay = platform::HistogramChart::Overlay;
        for (const Overlay overlay : {Overlay::Theory, Overlay::Normal, Overlay::Statistics})
            chart.setOverlayVisible(overlay, shown);
    }

    // "4.繪圖" and the chart's first frame.
    double plotSeconds()
    {
        return secondsOf([&] {
            window.controls().click("Button5");
            chart.render(&frame);
        });
    }

    double frameSeconds()
    {
        return secondsOf([&] { chart.render(&frame); });
    }

    // The tooltip of the bar in the middle of the plot, as the pointer resting there asks for it.
    double toolTipSeconds()
    {
        const QPoint middle = chart.plotRect().center();
        return secondsOf([&] {
            QHelpEvent help(QEvent::ToolTip, middle, chart.mapToGlobal(middle));
            QCoreApplication::sendEvent(&chart, &help);
        });
    }
};

// Times `measured` beside `baseline` in every iteration and reports the ratio and the target.
void timeAgainstBaseline(benchmark::State& state, const std::function<double()>& baseline,
                         const std::function<double()>& measured, double targetMilliseconds)
{
    double seconds = 0, baselineSeconds = 0;
    for (auto _ : state) {
        baselineSeconds += baseline();
        const double once = measured();
        seconds += once;
        state.SetIterationTime(once);
    }
    reportAgainst(state, seconds, baselineSeconds, targetMilliseconds);
}

// "4.繪圖" of 1,000,000 slots with every overlay on, the law's statistics
// included, to the first frame, beside the same plot without overlays.
// Target: under 100 ms.
void plotWithOverlaysToFirstFrame(benchmark::State& state)
{
    PlottedWindow plotted(state.range(0));
    const auto plotSeconds = [&plotted](bool overlays) {
        plotted.showOverlays(overlays);
        return plotted.plotSeconds();
    };
    timeAgainstBaseline(
        state, [&] { return plotSeconds(false); }, [&] { return plotSeconds(true); }, 100);
}

// A frame of the plotted chart with every overlay on, and a bar's tooltip,
// beside the same for 17 slots (16 coins). Targets: a frame under 10 ms, a
// tooltip under 5 ms.
void frameWithOverlays(benchmark::State& state)
{
    PlottedWindow baseline(17);
    PlottedWindow plotted(state.range(0));
    baseline.showOverlays(true);
    plotted.showOverlays(true);
    timeAgainstBaseline(
        state, [&] { return baseline.frameSeconds(); }, [&] { return plotted.frameSeconds(); }, 10);
}

void toolTip(benchmark::State& state)
{
    PlottedWindow baseline(17);
    PlottedWindow plotted(state.range(0));
    timeAgainstBaseline(
        state, [&] { return baseline.toolTipSeconds(); }, [&] { return plotted.toolTipSeconds(); }, 5);
}

BENCHMARK(longestRunAgainstTheTally)->Arg(16)->Arg(1000)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(liveRunAgainstUnwatched)
    ->Args({16, INT_MAX})
    ->Args({1000, 2'000'000})
    ->Args({1000, INT_MAX})
    ->Args({1'000'000, 20'000})
    ->Args({536'870'910, 1'000})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kSecond);
BENCHMARK(runWithShareHistory)
    ->Args({1, INT_MAX})
    ->Args({16, INT_MAX})
    ->Args({64, INT_MAX})
    ->Args({100, INT_MAX})
    ->Args({1000, 100'000'000})
    ->Args({1000, INT_MAX})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kSecond);
BENCHMARK(listing)
    ->Arg(17)
    ->Arg(2'000)
    ->Arg(2'001)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Arg(536'870'911)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scrolling, to_the_middle, 0.5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scrolling, to_the_end, 1.0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(tossOnce)->Arg(17)->Arg(10'000'001)->Arg(536'870'911)->Unit(benchmark::kMillisecond);
BENCHMARK(plotToFirstFrame)
    ->Arg(1'000'000)
    ->Arg(100'000'000)
    ->Arg(536'870'911)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(plotWithOverlaysToFirstFrame)
    ->Arg(1'000'000)
    ->Arg(536'870'911)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(frameWithOverlays)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(toolTip)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
