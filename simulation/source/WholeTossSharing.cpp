#include "SharedRun.h"

#include "simulation/TossCounter.h"
#include "simulation/ZeroedCounters.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace simulation {
namespace {

using Clock = std::chrono::steady_clock;

// Bits of the first timed piece: a few hundred microseconds on the fastest
// path, well under the target on the slowest.
constexpr std::uint64_t firstPieceBits = std::uint64_t{1} << 24;

// Bits of the smallest timed piece, near the run's end: some microseconds.
constexpr std::uint64_t smallestPieceBits = std::uint64_t{1} << 20;

struct Piece {
    std::int64_t first; // the run's toss it begins with
    std::int64_t count;
};

// Hands out the run's tosses in pieces, in order, so that the pieces done
// always form the run's first tosses except those still being worked on;
// once stopped, it hands out no more and the pieces out are finished.
class PieceQueue {
public:
    PieceQueue(std::int64_t count, std::int64_t pieceTosses, std::int64_t smallestPiece, bool steered,
               std::size_t workers)
        : m_count(count)
        , m_pieceTosses(pieceTosses)
        , m_smallestPiece(smallestPiece)
        , m_steered(steered)
        , m_working(workers, notWorking)
        , m_present(workers)
    {
    }

    // The worker finished its piece, which took `spent`, and asks for the
    // next; none when the run is over for it.
    std::optional<Piece> next(std::size_t worker, Clock::duration spent)
    {
        const std::lock_guard lock(m_mutex);
        m_working[worker] = notWorking;
        if (m_steered && spent > Clock::duration::zero()) {
            if (spent < pieceTarget / 2)
                m_pieceTosses = std::min(m_pieceTosses * 2, m_count);
            else if (spent > pieceTarget * 2)
                m_pieceTosses = std::max<std::int64_t>(1, m_pieceTosses / 2);
        }
        // A stopped run still makes its first piece: a run makes a toss at least.
        if ((m_stopped && m_handedOut > 0) || m_handedOut == m_count) {
            leaveLocked();
            return std::nullopt;
        }
        const std::int64_t left = m_count - m_handedOut;
        std::int64_t tosses = std::min(m_pieceTosses, left);
        // Timed pieces shrink towards the run's end, so that the workers
        // finish together rather than one waiting on another's last piece.
        if (m_steered)
            tosses =
                std::min(tosses, std::max(m_smallestPiece, left / static_cast<std::int64_t>(2 * m_working.size())));
        const Piece piece{m_handedOut, tosses};
        m_handedOut += piece.count;
        m_working[worker] = piece.first;
        return piece;
    }

    // A worker whose thread could not be started.
    void absent()
    {
        const std::lock_guard lock(m_mutex);
        leaveLocked();
    }

    void stop()
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }

    // Whether every worker has left, waiting up to `wait` for it.
    bool waitForEnd(Clock::duration wait)
    {
        std::unique_lock lock(m_mutex);
        return m_ended.wait_for(lock, wait, [this] { return m_present == 0; });
    }

    // The run's first tosses that are all counted.
    std::int64_t done()
    {
        const std::lock_guard lock(m_mutex);
        return std::min(m_handedOut, *std::min_element(m_working.begin(), m_working.end()));
    }

    std::int64_t handedOut()
    {
        const std::lock_guard lock(m_mutex);
        return m_handedOut;
    }

private:
    static constexpr std::int64_t notWorking = std::numeric_limits<std::int64_t>::max();

    void leaveLocked()
    {
        if (--m_present == 0)
            m_ended.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_ended;
    const std::int64_t m_count;
    std::int64_t m_pieceTosses;
    const std::int64_t m_smallestPiece;
    const bool m_steered;
    std::int64_t m_handedOut = 0;
    std::vector<std::int64_t> m_working; // each worker's piece's first toss
    std::size_t m_present;
    bool m_stopped = false;
};

// A worker's own stream, counter and slots. Its stream starts as a copy of
// the run's and skips the tosses of pieces taken by others.
struct Worker {
    Worker(const BitStream& runStream, std::int32_t coins)
        : stream(runStream)
        , counter(coins, tossPath(coins, runStream.fair(), runStream.instructionSet()), runStream.instructionSet())
        , slots(static_cast<std::size_t>(coins) + 1)
    {
    }

    void work(PieceQueue& queue, std::size_t index, std::uint64_t coins) noexcept
    {
        Clock::duration spent{};
        while (const auto piece = queue.next(index, spent)) {
            const auto begin = Clock::now();
            stream.skip(static_cast<std::uint64_t>(piece->first - at) * coins);
            counter.toss(stream, piece->count, slots.counters());
            at = piece->first + piece->count;
            spent = Clock::now() - begin;
        }
        counter.flush(slots.counters());
    }

    BitStream stream;
    TossCounter counter;
    ZeroedCounters slots;
    std::int64_t at = 0; // the run's toss the stream stands at
};

} // namespace

std::optional<std::int32_t> tossWholeTossesShared(const SharedRun& run) noexcept
{
    const auto coins = static_cast<std::uint64_t>(run.coins);
    const auto wanted = static_cast<std::size_t>(run.sharing.workers);
    const std::uint64_t pieceBits = run.sharing.pieceBits != 0 ? run.sharing.pieceBits : firstPieceBits;
    const auto tossesOf = [coins](std::uint64_t bits) {
        return static_cast<std::int64_t>(std::max<std::uint64_t>(1, bits / coins));
    };
    std::vector<std::unique_ptr<Worker>> workers;
    std::unique_ptr<PieceQueue> queue;
    try {
        workers.resize(wanted);
        queue = std::make_unique<PieceQueue>(run.count, tossesOf(pieceBits), tossesOf(smallestPieceBits),
                                             run.sharing.pieceBits == 0, wanted);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    bool goOn = true;
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < wanted; ++i) {
            try {
                if (threads.capacity() == 0)
                    threads.reserve(wanted);
                // Each worker makes its own stream, table and slots, at
                // once and on its own processor.
                threads.emplace_back([&run, &worker = workers[i], &queue = *queue, i, coins] {
                    try {
                        worker = std::make_unique<Worker>(run.stream, run.coins);
                    } catch (const std::bad_alloc&) {
                        queue.absent();
                        return;
                    }
                    worker->work(queue, i, coins);
                });
            } catch (...) {
                queue->absent();
            }
        }
        while (!queue->waitForEnd(progressInterval)) {
            if (goOn && !run.progress(static_cast<std::int32_t>(queue->done()))) {
                goOn = false;
                queue->stop();
            }
        }
    } // the threads are joined here, before anything they made is read
    const std::int64_t made = queue->handedOut();
    if (made == 0)
        return std::nullopt; // no worker could be had; nothing was done
    for (const auto& worker : workers) {
        if (!worker)
            continue;
        const auto own = worker->slots.counters();
        for (std::size_t k = 0; k < own.size(); ++k)
            run.slots[k] += own[k];
    }
    run.stream.skip(static_cast<std::uint64_t>(made) * coins);
    if (goOn)
        (void)run.progress(static_cast<std::int32_t>(made));
    return static_cast<std::int32_t>(made);
}

} // namespace simulation
