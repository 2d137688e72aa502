#include "SharedRun.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace simulation {
namespace {

using Clock = std::chrono::steady_clock;

// Most tosses in a piece for each worker: the ones counted at each toss's
// end are kept for every toss of a piece.
constexpr std::uint64_t mostPieceTossesPerWorker = 4096;

// Bits of the first timed piece for each worker.
constexpr std::uint64_t firstPieceBitsPerWorker = std::uint64_t{1} << 24;

// Parts of a piece for each worker. The workers take the parts as they
// come, so that one slowed by the rest of the machine reads fewer of them
// rather than holding the others back.
constexpr std::size_t partsPerWorker = 4;

// A piece of tosses and what the workers found in it. Part p is the
// piece's bits [p B / P, (p + 1) B / P) of its B bits; for each toss end j n
// in it, onesAt[j] holds the ones from the part's start to there, and
// total[p] the ones in the whole part.
struct Piece {
    std::int64_t first = 0;
    std::int64_t count = 0;
    std::size_t parts = 0;
    std::atomic<std::size_t> nextPart = 0; // the first part no worker has taken
    std::vector<std::uint64_t> onesAt;
    std::vector<std::uint64_t> total;
};

struct BitRange {
    std::uint64_t begin; // in the piece's bits
    std::uint64_t end;
};

BitRange rangeOf(const Piece& piece, std::uint64_t coins, std::size_t part) noexcept
{
    const std::uint64_t bits = static_cast<std::uint64_t>(piece.count) * coins;
    return {bits * part / piece.parts, bits * (part + 1) / piece.parts};
}

// The calling thread publishes pieces in turn; the workers read their parts
// and each reports the piece done once it finds no part left. Several
// pieces are out at a time, so the workers go on with the next ones while
// the calling thread adds up the last, even when it waits a few
// milliseconds for a processor.
class PieceBoard {
public:
    static constexpr std::size_t piecesOut = 4;

    explicit PieceBoard(std::size_t workers)
        : m_workers(workers)
        , m_mostPieceTosses(mostPieceTossesPerWorker * workers)
    {
        for (Piece& piece : m_pieces) {
            piece.onesAt.resize(m_mostPieceTosses + 1);
            piece.total.resize(workers * partsPerWorker);
        }
    }

    [[nodiscard]] std::size_t workers() const noexcept { return m_workers; }
    [[nodiscard]] std::uint64_t mostPieceTosses() const noexcept { return m_mostPieceTosses; }

    // The piece to fill before publishing it as piece `number`.
    Piece& piece(std::uint64_t number) noexcept { return m_pieces[number % piecesOut]; }

    // Publishes piece(number), the next piece; the one piecesOut before it
    // must be done.
    void publish(std::uint64_t number)
    {
        const std::lock_guard lock(m_mutex);
        m_published = number + 1;
        m_done[number % piecesOut] = 0;
        piece(number).nextPart.store(0, std::memory_order_relaxed); // seen by the workers through the lock
        m_piecePublished.notify_all();
    }

    // Waits for the piece after `number` - 1 to be published; none once the
    // run is over.
    Piece* awaitPiece(std::uint64_t number)
    {
        std::unique_lock lock(m_mutex);
        m_piecePublished.wait(lock, [&] { return m_over || m_published > number; });
        return m_over ? nullptr : &piece(number);
    }

    void reportDone(std::uint64_t number)
    {
        const std::lock_guard lock(m_mutex);
        if (++m_done[number % piecesOut] == m_present)
            m_pieceDone.notify_one();
    }

    // Whether every worker has done piece `number`, waiting up to `wait`.
    bool waitForDone(std::uint64_t number, Clock::duration wait)
    {
        std::unique_lock lock(m_mutex);
        return m_pieceDone.wait_for(lock, wait, [&] { return m_done[number % piecesOut] == m_present; });
    }

    void end()
    {
        const std::lock_guard lock(m_mutex);
        m_over = true;
        m_piecePublished.notify_all();
    }

    // The workers whose threads were started; only these share the piece.
    void setPresent(std::size_t present) noexcept { m_present = present; }

private:
    std::mutex m_mutex;
    // Workers wait for pieces, the calling thread for pieces done: each is
    // woken only for what it waits for.
    std::condition_variable m_piecePublished;
    std::condition_variable m_pieceDone;
    std::array<Piece, piecesOut> m_pieces;
    const std::size_t m_workers;
    const std::uint64_t m_mostPieceTosses;
    std::size_t m_present = 0;
    std::uint64_t m_published = 0;
    std::array<std::size_t, piecesOut> m_done{};
    bool m_over = false;
};

class Worker {
public:
    explicit Worker(const BitStream& runStream)
        : m_stream(runStream)
    {
    }

    void work(PieceBoard& board, std::uint64_t coins) noexcept
    {
        for (std::uint64_t number = 0; Piece* piece = board.awaitPiece(number); ++number) {
            for (std::size_t part; (part = piece->nextPart.fetch_add(1, std::memory_order_relaxed)) < piece->parts;)
                read(*piece, part, coins);
            board.reportDone(number);
        }
    }

private:
    void read(Piece& piece, std::size_t index, std::uint64_t coins) noexcept
    {
        const BitRange part = rangeOf(piece, coins, index);
        const std::uint64_t begin = static_cast<std::uint64_t>(piece.first) * coins + part.begin;
        m_stream.skip(begin - m_at);
        // The part's bits up to its first toss end, the whole tosses after
        // it (their heads listed, then summed into running counts), and the
        // bits after its last toss end.
        const std::uint64_t firstEnd = (part.begin / coins + 1) * coins;
        std::uint64_t ones = m_stream.countOnes(std::min(firstEnd, part.end) - part.begin);
        if (firstEnd <= part.end) {
            const std::uint64_t firstEndIndex = firstEnd / coins;
            const std::uint64_t wholeTosses = (part.end - firstEnd) / coins;
            std::uint64_t* const onesAt = piece.onesAt.data() + firstEndIndex;
            onesAt[0] = ones;
            m_stream.listHeads(coins, static_cast<std::int64_t>(wholeTosses), onesAt + 1);
            for (std::uint64_t toss = 1; toss <= wholeTosses; ++toss)
                onesAt[toss] += onesAt[toss - 1];
            ones = onesAt[wholeTosses] + m_stream.countOnes(part.end - firstEnd - wholeTosses * coins);
        }
        piece.total[index] = ones;
        m_at = begin + (part.end - part.begin);
    }

    BitStream m_stream;
    std::uint64_t m_at = 0; // the run's bit the stream stands at
};

// Counts the piece's tosses in the slots, from what its workers found.
void countPiece(const Piece& piece, std::uint64_t coins, std::span<std::uint64_t> slots,
                CoinTossTally::SlotRange& counted) noexcept
{
    std::uint64_t onesBefore = 0; // ones of the piece before the part
    std::uint64_t lastEnd = 0;    // ones of the piece before the last toss end
    for (std::size_t p = 0; p < piece.parts; ++p) {
        const BitRange part = rangeOf(piece, coins, p);
        for (std::uint64_t end = (part.begin / coins + 1) * coins; end <= part.end; end += coins) {
            const std::uint64_t ones = onesBefore + piece.onesAt[end / coins];
            ++slots[ones - lastEnd];
            counted.take(ones - lastEnd);
            lastEnd = ones;
        }
        onesBefore += piece.total[p];
    }
}

} // namespace

std::optional<std::int32_t> tossSplitTossesShared(const SharedRun& run) noexcept
{
    const auto coins = static_cast<std::uint64_t>(run.coins);
    std::unique_ptr<PieceBoard> board;
    std::vector<std::unique_ptr<Worker>> workers;
    try {
        board = std::make_unique<PieceBoard>(static_cast<std::size_t>(run.sharing.workers));
        workers.reserve(board->workers());
        while (workers.size() < board->workers())
            workers.push_back(std::make_unique<Worker>(run.stream));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    std::int64_t made = 0;
    bool goOn = true;
    {
        std::vector<std::jthread> threads;
        try {
            threads.reserve(workers.size());
            while (threads.size() < workers.size())
                threads.emplace_back(
                    [&worker = *workers[threads.size()], &board = *board, coins] { worker.work(board, coins); });
        } catch (...) {
            // The parts go to the threads that could be started.
        }
        if (threads.empty())
            return std::nullopt;
        board->setPresent(threads.size());

        std::uint64_t pieceBits =
            run.sharing.pieceBits != 0 ? run.sharing.pieceBits : firstPieceBitsPerWorker * threads.size();
        std::int64_t tossesPublished = 0;
        std::uint64_t piecesPublished = 0;
        const auto publishNext = [&] {
            Piece& piece = board->piece(piecesPublished);
            piece.first = tossesPublished;
            piece.count = std::clamp<std::int64_t>(
                static_cast<std::int64_t>(pieceBits / coins), 1,
                std::min(static_cast<std::int64_t>(board->mostPieceTosses()), run.count - tossesPublished));
            piece.parts = threads.size() * partsPerWorker;
            tossesPublished += piece.count;
            board->publish(piecesPublished++);
        };
        do
            publishNext();
        while (piecesPublished < PieceBoard::piecesOut && tossesPublished < run.count);
        auto begin = Clock::now();
        for (std::uint64_t number = 0; number < piecesPublished; ++number) {
            while (!board->waitForDone(number, progressInterval))
                if (goOn && !run.progress(static_cast<std::int32_t>(made)))
                    goOn = false;
            if (run.sharing.pieceBits == 0) {
                const auto spent = Clock::now() - begin;
                if (spent < pieceTarget / 2)
                    pieceBits = std::min(pieceBits * 2, board->mostPieceTosses() * coins);
                else if (spent > pieceTarget * 2)
                    pieceBits = std::max<std::uint64_t>(coins, pieceBits / 2);
                begin = Clock::now();
            }
            const Piece& piece = board->piece(number);
            countPiece(piece, coins, run.slots, run.counted);
            made += piece.count;
            // Its place goes to the next piece not yet out.
            if (goOn && tossesPublished < run.count)
                publishNext();
            if (number + 1 < piecesPublished && goOn && !run.progress(static_cast<std::int32_t>(made)))
                goOn = false;
        }
        board->end();
    } // the threads are joined here
    run.stream.skip(static_cast<std::uint64_t>(made) * coins);
    if (goOn)
        (void)run.progress(static_cast<std::int32_t>(made));
    return static_cast<std::int32_t>(made);
}

} // namespace simulation
