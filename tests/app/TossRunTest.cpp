#include "TossRun.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <numeric>

using simulation::CoinTossTally;
using Slots = std::vector<std::uint64_t>;

namespace {

constexpr std::uint64_t seed = 0x5eed;

Slots slotsOf(const CoinTossTally& tally)
{
    return {tally.Tally().begin(), tally.Tally().end()};
}

// The tally of `tosses` tosses made straight through on one thread.
Slots straightRun(std::int32_t coins, std::int32_t tosses)
{
    CoinTossTally tally;
    tally.setSharing({1, 0});
    tally.start(coins, seed);
    (void)tally.tossRepeatedly(tosses, [](std::int32_t) { return true; });
    return slotsOf(tally);
}

bool waitForEnd(QSignalSpy& finished)
{
    return !finished.isEmpty() || finished.wait(60'000);
}

} // namespace

class TossRunTest : public QObject {
    Q_OBJECT

private slots:
    void framesAreWholeTossesAndTheTallyIsTheStraightRuns_data()
    {
        QTest::addColumn<int>("coins");
        QTest::addColumn<int>("workers");
        QTest::addColumn<int>("tosses");
        QTest::addColumn<bool>("askedAhead"); // each frame asks for the next a millisecond on, as the window does
        // Small pieces, so that the shared runs are cut many times over, and
        // runs long enough for several frames in an optimised build too.
        QTest::newRow("16 coins on one thread") << 16 << 1 << (1 << 29) << false;
        QTest::newRow("16 coins, whole tosses on two workers") << 16 << 2 << (1 << 29) << false;
        QTest::newRow("100,000 coins, tosses split between two workers") << 100'000 << 2 << 1'500 << false;
        QTest::newRow("16 coins on one thread, asked ahead") << 16 << 1 << (1 << 29) << true;
        QTest::newRow("16 coins on two workers, asked ahead") << 16 << 2 << (1 << 29) << true;
        QTest::newRow("100,000 coins on two workers, asked ahead") << 100'000 << 2 << 12'000 << true;
    }

    void framesAreWholeTossesAndTheTallyIsTheStraightRuns()
    {
        QFETCH(int, coins);
        QFETCH(int, workers);
        QFETCH(int, tosses);
        QFETCH(bool, askedAhead);
        CoinTossTally tally;
        tally.setSharing({workers, std::uint64_t{1} << 18});
        tally.start(coins, seed);
        TossRun run(tally, tosses, std::nullopt);
        int frames = 0;
        std::int32_t lastMade = -1;
        connect(&run, &TossRun::frameReady, this, [&] {
            const TossRun::Frame& frame = run.frame();
            QCOMPARE(std::accumulate(frame.counts.begin(), frame.counts.end(), std::uint64_t{0}),
                     std::uint64_t(frame.made));
            QVERIFY(frame.made >= lastMade);
            lastMade = frame.made;
            ++frames;
            if (askedAhead)
                run.requestFrameAfter(std::chrono::milliseconds(1));
            else
                run.requestFrame();
        });
        QSignalSpy finished(&run, &TossRun::finished);
        run.requestFrame(); // the first as soon as the run begins
        run.start();
        QVERIFY(waitForEnd(finished));
        QCOMPARE(run.made(), tosses);
        QVERIFY2(frames >= 2, qPrintable(QString::number(frames)));
        QCOMPARE(slotsOf(tally), straightRun(coins, tosses));
    }

    // At 10 tosses a second against a clock of the test's own: one toss at
    // once, then one a tenth of a second, frames between tosses, and a stop
    // that keeps what was made.
    void pacedRunFollowsItsClockAndStops()
    {
        CoinTossTally tally;
        tally.start(16, seed);
        std::atomic<std::int64_t> nanoseconds{0};
        TossRun run(tally, 1000, TossPace{10}, ShareHistory(),
                    [&] { return std::chrono::nanoseconds(nanoseconds.load()); });
        int frames = 0; // counted on this thread, as the window counts them
        connect(&run, &TossRun::frameReady, this, [&] { ++frames; });
        QSignalSpy finished(&run, &TossRun::finished);
        run.start();
        QTRY_COMPARE(run.made(), 1);
        QTest::qWait(50);
        QCOMPARE(run.made(), 1);
        for (const auto& [clock, made] :
             {std::pair{350'000'000, 4}, std::pair{999'999'999, 10}, std::pair{1'000'000'000, 11}}) {
            nanoseconds = clock;
            QTRY_COMPARE(run.made(), made);
        }
        run.requestFrame();
        QTRY_COMPARE(frames, 1);
        QCOMPARE(run.frame().made, 11);
        run.requestStop();
        QVERIFY(waitForEnd(finished));
        QCOMPARE(run.made(), 11);
        QCOMPARE(slotsOf(tally), straightRun(16, 11));
    }

    void pacedRunStopsWhileWaiting()
    {
        CoinTossTally tally;
        tally.start(16, seed);
        TossRun run(tally, 1000, TossPace{1});
        QSignalSpy finished(&run, &TossRun::finished);
        run.start();
        QTRY_COMPARE(run.made(), 1);
        QElapsedTimer stopping;
        stopping.start();
        run.requestStop();
        QVERIFY(waitForEnd(finished));
        // Long before the next toss would be due.
        QVERIFY2(stopping.elapsed() < 500, qPrintable(QString::number(stopping.elapsed())));
        QCOMPARE(run.made(), 1);
    }
};

QTEST_MAIN(TossRunTest)
#include "TossRunTest.moc"
