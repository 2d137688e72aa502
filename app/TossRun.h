#pragma once

#include "ShareHistory.h"
#include "TossPace.h"

#include "simulation/CoinTossTally.h"
#include "statistics/TallyView.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;

// A run of tosses on a thread of its own, so that the window's thread goes on
// painting and taking input: as fast as the machine allows, or at a pace. The
// tally belongs to the run until it has finished; meanwhile the window reads
// the tosses made and, when it asks for one, a frame: the counts after whole
// tosses. Stopped or not, paced or not, framed or not, the tosses counted are
// the run's first ones, drawn from the stream as a run straight through draws
// them, so a seed gives the same tally.
class TossRun : public QObject {
    Q_OBJECT

public:
    // Time since the run began; tests give a clock of their own.
    using Clock = std::function<std::chrono::nanoseconds()>;

    // The tally after `made` whole tosses of the run: `counts` holds its
    // slots from `firstSlot` on that may hold counts, of `slotCount` in all,
    // `shares` the history of the share of heads up to then. A frame that
    // did not fit in the memory left has `fits` false and nothing else.
    struct Frame {
        std::size_t slotCount = 0;
        std::size_t firstSlot = 0;
        std::vector<std::uint64_t> counts;
        std::vector<ShareHistory::Point> shares;
        std::int32_t made = 0;
        bool fits = true;

        [[nodiscard]] statistics::TallyView tally() const { return {slotCount, firstSlot, counts}; }
    };

    // `count` > 0 tosses of `tally`, which must outlive the run. The run
    // goes on with `history`, the tally's up to the run, stopping where its
    // next point is due.
    TossRun(simulation::CoinTossTally& tally, std::int32_t count, std::optional<TossPace> pace,
            ShareHistory history = ShareHistory(), Clock clock = {});
    // Stops the run and waits for its thread.
    ~TossRun() override;

    void start();
    // The run stops after the toss under way (a few milliseconds at most).
    void requestStop() noexcept;
    // A frame comes with frameReady() once the tosses under way are made.
    void requestFrame() noexcept;
    // A frame comes with frameReady() about `wait` from now: the run ends a
    // stretch by count where it expects to be then, so that its workers
    // finish together rather than drop what they are doing.
    void requestFrameAfter(std::chrono::nanoseconds wait) noexcept;
    // The latest frame, read on the window's thread between frameReady() and
    // the next request.
    [[nodiscard]] const Frame& frame() const noexcept { return m_frame; }

    // Tosses made so far; once finished(), all of them, every one counted.
    [[nodiscard]] std::int32_t made() const noexcept { return m_made.load(std::memory_order_relaxed); }
    // Once finished(): the history with the run's points.
    [[nodiscard]] ShareHistory takeHistory() noexcept { return std::move(m_history); }
    // Once finished(): the failure that stopped the run early, if any; the
    // tosses made before it are counted, as after a stop.
    [[nodiscard]] std::exception_ptr failure() const noexcept { return m_failure; }

signals:
    void frameReady();
    // The thread has ended: the tally is the window's again.
    void finished();

private:
    void work();
    [[nodiscard]] std::int32_t tossesDue() const;
    // Where the next stretch ends: at the tosses due, or before them where the history's next point is.
    [[nodiscard]] std::int32_t stretchEnd(std::int32_t made, std::int32_t due) const;
    // Where a stretch from `made` ends to meet the frame asked for, if one is.
    [[nodiscard]] std::optional<std::int32_t> frameStretchEnd(std::int32_t made) const;
    // Whether the frame asked for ahead was due `late` ago or longer.
    [[nodiscard]] bool frameDue(std::chrono::nanoseconds late = {}) const noexcept;
    // Whether a stretch of `stretch` tosses runs on one worker where the `left` tosses would be shared.
    [[nodiscard]] bool leavesWorkersIdle(std::int32_t stretch, std::int32_t left) const noexcept;

    void waitForNextToss(std::int32_t made);
    void publishFrame(std::int32_t made);

    simulation::CoinTossTally& m_tally;
    const std::int32_t m_count;
    const std::optional<TossPace> m_pace;
    const Clock m_clock;
    ShareHistory m_history;
    // When the last stretch ended, and how many tosses a second it made, to
    // keep the stops of shared runs apart.
    std::chrono::steady_clock::time_point m_stretchEnded = std::chrono::steady_clock::now();
    double m_tossesPerSecond = 0;
    // Tosses of the stretches that left workers idle.
    std::uint64_t m_tossesAlone = 0;
    std::unique_ptr<QThread> m_thread;
    std::atomic<std::int32_t> m_made{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_frameWanted{false};
    // When a frame asked for ahead is due, in steady_clock's ticks; 0 for none.
    std::atomic<std::int64_t> m_frameDue{0};
    std::mutex m_waiting; // for the pace's waits, which a stop or a frame ends
    std::condition_variable m_wake;
    Frame m_frame;
    std::exception_ptr m_failure;
};
