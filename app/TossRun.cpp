#include "TossRun.h"

#include "CountedTally.h"

#include "platform/AvailableMemory.h"

#include <QThread>

#include <algorithm>
#include <utility>

namespace {

// A stop of a run shared among workers costs them a millisecond or two: the
// history's points stop such runs at most once in this long.
constexpr auto leastBetweenSharedStops = std::chrono::milliseconds(250);

// A point that a stretch too short to share reaches, while the rest of the
// run would be shared, leaves every worker but one idle for that stretch.
// Such points are kept while their stretches hold at most this share of the
// run's tosses per idle worker: short lone stretches toss several times
// slower than shared ones, and this keeps their cost under 1% of the run.
// Later points wait for a shared stretch.
constexpr double mostTossesAlonePerIdleWorker = 0.001;

// Between tosses of a slow pace the thread looks at the clock at least this
// often, so that a clock of a test's own is followed too.
constexpr auto longestWait = std::chrono::milliseconds(10);

// A stretch that has not reached a frame this long after it was due is
// stopped where it is: the run went slower than its last stretch.
constexpr auto frameLateness = std::chrono::milliseconds(4);

using SteadyClock = std::chrono::steady_clock;

TossRun::Clock realClock()
{
    return [begin = std::chrono::steady_clock::now()] { return std::chrono::steady_clock::now() - begin; };
}

} // namespace

TossRun::TossRun(simulation::CoinTossTally& tally, std::int32_t count, std::optional<TossPace> pace,
                 ShareHistory history, Clock clock)
    : m_tally(tally)
    , m_count(count)
    , m_pace(pace)
    , m_clock(clock ? std::move(clock) : realClock())
    , m_history(std::move(history))
{
}

TossRun::~TossRun()
{
    if (m_thread) {
        requestStop();
        m_thread->wait();
    }
}

void TossRun::start()
{
    // No exception may leave the thread: one that stops the run waits for the window.
    m_thread.reset(QThread::create([this] {
        try {
            work();
        } catch (const std::exception&) {
            m_failure = std::current_exception();
        }
    }));
    connect(m_thread.get(), &QThread::finished, this, &TossRun::finished);
    m_thread->start();
}

void TossRun::requestStop() noexcept
{
    {
        const std::lock_guard lock(m_waiting);
        m_stop = true;
    }
    m_wake.notify_all();
}

void TossRun::requestFrame() noexcept
{
    {
        const std::lock_guard lock(m_waiting);
        m_frameWanted = true;
    }
    m_wake.notify_all();
}

void TossRun::requestFrameAfter(std::chrono::nanoseconds wait) noexcept
{
    m_frameDue = (SteadyClock::now() + wait).time_since_epoch().count();
}

bool TossRun::frameDue(std::chrono::nanoseconds late) const noexcept
{
    const std::int64_t due = m_frameDue;
    return due != 0 && SteadyClock::now() >= SteadyClock::time_point(SteadyClock::duration(due)) + late;
}

std::optional<std::int32_t> TossRun::frameStretchEnd(std::int32_t made) const
{
    const std::int64_t due = m_frameDue;
    if (due == 0 || m_tossesPerSecond <= 0)
        return std::nullopt;
    const std::chrono::duration<double> left = SteadyClock::time_point(SteadyClock::duration(due)) - SteadyClock::now();
    const double tosses = std::clamp(m_tossesPerSecond * left.count(), 1.0, double(m_count - made));
    return made + std::int32_t(tosses);
}

// The run goes on in stretches: a stretch ends when the window wants a frame
// or the pace has made the tosses due, and the next takes the stream on from
// the first bit not drawn.
void TossRun::work()
{
    std::int32_t made = 0;
    bool endsAtFrame = false;
    while (made < m_count && !m_stop) {
        const std::int32_t due = tossesDue();
        if (due > made) {
            const std::int32_t before = made;
            std::int32_t end = stretchEnd(made, due);
            const auto frameEnd = frameStretchEnd(made);
            if (frameEnd && *frameEnd <= end) {
                end = *frameEnd;
                endsAtFrame = true;
            }
            const bool alone = leavesWorkersIdle(end - made, due - made);
            made += m_tally.tossRepeatedly(end - made, [this, before](std::int32_t tossesMade) {
                m_made.store(before + tossesMade, std::memory_order_relaxed);
                return !m_stop && !m_frameWanted && !frameDue(frameLateness);
            });
            m_made.store(made, std::memory_order_relaxed);
            const auto now = std::chrono::steady_clock::now();
            const std::chrono::duration<double> seconds = now - m_stretchEnded;
            m_tossesPerSecond = double(made - before) / std::max(seconds.count(), 1e-9);
            m_stretchEnded = now;
            m_history.follow(std::uint64_t(made - before), m_tally.Tally());
            if (alone)
                m_tossesAlone += made - before;
        } else {
            waitForNextToss(made);
        }
        if (m_frameWanted || std::exchange(endsAtFrame, false) || frameDue())
            publishFrame(made);
    }
}

std::int32_t TossRun::tossesDue() const
{
    if (!m_pace)
        return m_count;
    return static_cast<std::int32_t>(std::min<std::int64_t>(m_pace->tossesDue(m_clock()), m_count));
}

bool TossRun::leavesWorkersIdle(std::int32_t stretch, std::int32_t left) const noexcept
{
    return !m_tally.sharesRunOf(stretch) && m_tally.sharesRunOf(left);
}

std::int32_t TossRun::stretchEnd(std::int32_t made, std::int32_t due) const
{
    std::uint64_t untilPoint = m_history.nextPoint() - m_history.tosses();
    if (untilPoint >= std::uint64_t(due - made))
        return due;
    const double idleWorkers = m_tally.sharing().workers - 1;
    if (leavesWorkersIdle(std::int32_t(untilPoint), due - made) &&
        double(m_tossesAlone + untilPoint) * idleWorkers > mostTossesAlonePerIdleWorker * m_count) {
        // The first point wanted that a shared stretch reaches.
        while (untilPoint < std::uint64_t(due - made) && !m_tally.sharesRunOf(std::int32_t(untilPoint)))
            untilPoint = ShareHistory::nextWanted(m_history.tosses() + untilPoint) - m_history.tosses();
        if (untilPoint >= std::uint64_t(due - made))
            return due;
    }
    // A shared run stopped too soon after the last stop goes on to the wanted
    // count it should reach once the stops are far enough apart; the history
    // takes its point there.
    const auto sinceStop = std::chrono::steady_clock::now() - m_stretchEnded;
    if (m_tally.sharesRunOf(std::int32_t(untilPoint)) && sinceStop < leastBetweenSharedStops) {
        const std::chrono::duration<double> wait = leastBetweenSharedStops - sinceStop;
        const auto reached = m_history.tosses() + std::uint64_t(m_tossesPerSecond * wait.count());
        untilPoint = std::max(ShareHistory::nextWanted(reached), m_history.nextPoint()) - m_history.tosses();
        if (untilPoint >= std::uint64_t(due - made))
            return due;
    }
    return made + std::int32_t(untilPoint);
}

void TossRun::waitForNextToss(std::int32_t made)
{
    const auto untilDue = m_pace->dueTime(made) - m_clock();
    std::unique_lock lock(m_waiting);
    m_wake.wait_for(lock, std::clamp<std::chrono::nanoseconds>(untilDue, {}, longestWait),
                    [this] { return m_stop || m_frameWanted; });
}

// Between stretches no worker touches the tally: its slots are whole tosses.
// Only the slots that may hold counts are copied, and only where the memory
// left allows it; the run goes on either way.
void TossRun::publishFrame(std::int32_t made)
{
    const statistics::TallyView tally = countedTally(m_tally);
    const auto counts = tally.counts();
    try {
        if (m_frame.counts.capacity() < counts.size())
            platform::requireMemoryFor(counts.size_bytes());
        m_frame.slotCount = tally.size();
        m_frame.firstSlot = tally.first();
        m_frame.counts.assign(counts.begin(), counts.end());
        m_frame.shares.assign(m_history.points().begin(), m_history.points().end());
        m_frame.fits = true;
    } catch (const std::bad_alloc&) {
        m_frame = Frame{};
        m_frame.fits = false;
    }
    m_frame.made = made;
    m_frameWanted = false;
    m_frameDue = 0;
    emit frameReady();
}
