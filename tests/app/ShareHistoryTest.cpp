#include "ShareHistory.h"
#include "TossRun.h"

#include <QSignalSpy>
#include <QTest>

using simulation::CoinTossTally;

namespace {

// The share of heads of the first `tosses` tosses of a start, from a tally of them alone.
double shareOfFirst(std::int32_t coins, std::uint64_t seed, std::uint64_t tosses)
{
    CoinTossTally alone;
    alone.setSharing({1, 0});
    alone.start(coins, seed);
    (void)alone.tossRepeatedly(std::int32_t(tosses), [](std::int32_t) { return true; });
    std::uint64_t heads = 0;
    for (std::size_t k = 0; k < alone.Tally().size(); ++k)
        heads += k * alone.Tally()[k];
    return double(heads) / double(tosses * std::uint64_t(coins));
}

// The history of a run of `tosses` tosses straight after a start.
ShareHistory historyOfRun(CoinTossTally& tally, std::int32_t coins, std::uint64_t seed, std::int32_t tosses)
{
    tally.start(coins, seed);
    TossRun run(tally, tosses, std::nullopt, ShareHistory(coins));
    QSignalSpy finished(&run, &TossRun::finished);
    run.start();
    if (!finished.wait(60'000))
        qFatal("the run did not end");
    return run.takeHistory();
}

} // namespace

class ShareHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void wantsTheFirstTenThenTenADecade()
    {
        std::vector<std::uint64_t> wanted{0};
        while (wanted.back() < 1000)
            wanted.push_back(ShareHistory::nextWanted(wanted.back()));
        const std::vector<std::uint64_t> firstTwelve(wanted.begin() + 1, wanted.begin() + 13);
        QCOMPARE(firstTwelve, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 16}));
        QCOMPARE(wanted.size(), std::size_t(1 + 10 + 20)); // 1 ... 10, then 10 a decade up to 1000
        QCOMPARE(wanted.back(), std::uint64_t(1000));
        QCOMPARE(ShareHistory::nextWanted(UINT64_MAX - 1), UINT64_MAX);
    }

    // Every point of a run's history is the share of heads of exactly its
    // first tosses, as a tally of those tosses alone gives it.
    void pointsAreTheSharesOfTheirTosses()
    {
        constexpr std::int32_t coins = 4;
        constexpr std::uint64_t seed = 44;
        CoinTossTally tally;
        const ShareHistory history = historyOfRun(tally, coins, seed, 20'000);
        QCOMPARE(history.tosses(), std::uint64_t(20'000));
        QCOMPARE(history.points().size(), std::size_t(10 + 10 * 3 + 3)); // up to 10, 10^4, then 10^(43/10)
        for (const auto& [tosses, share] : history.points())
            QCOMPARE(share, shareOfFirst(coins, seed, tosses));
    }

    // A stretch too short to share leaves the other workers idle: a run
    // whose rest would be shared keeps the points such stretches reach only
    // while they hold 1/1000 of the run's tosses per idle worker, and then
    // stops only where a shared stretch reaches. On one worker nothing
    // idles and every wanted point is kept. Kept or not, every point is exact.
    void keepsEarlyPointsWhileWorkersIdleLittle_data()
    {
        QTest::addColumn<int>("workers");
        QTest::addColumn<int>("pointsAloneUpTo");
        constexpr int tosses = 1 << 21;
        QTest::newRow("one worker") << 1 << tosses;
        QTest::newRow("two workers") << 2 << tosses / 1000;
    }

    void keepsEarlyPointsWhileWorkersIdleLittle()
    {
        QFETCH(int, workers);
        QFETCH(int, pointsAloneUpTo);
        constexpr std::int32_t coins = 16;
        constexpr std::uint64_t seed = 45;
        constexpr std::uint64_t pieceBits = 1 << 18; // longer stretches are shared
        CoinTossTally tally;
        tally.setSharing({workers, pieceBits});
        const ShareHistory history = historyOfRun(tally, coins, seed, 1 << 21);

        std::vector<std::uint64_t> wanted;
        for (std::uint64_t next = 1; next <= std::uint64_t(pointsAloneUpTo); next = ShareHistory::nextWanted(next))
            wanted.push_back(next);
        std::vector<std::uint64_t> keptAlone;
        std::uint64_t previous = 0;
        for (const auto& [tosses, share] : history.points()) {
            if (tosses <= std::uint64_t(pointsAloneUpTo))
                keptAlone.push_back(tosses);
            else
                QVERIFY2((tosses - previous) * coins > pieceBits, qPrintable(QString::number(tosses)));
            QCOMPARE(share, shareOfFirst(coins, seed, tosses));
            previous = tosses;
        }
        QCOMPARE(keptAlone, wanted);
    }

    // Followed to ten billion tosses, far past the longest run, a history
    // stays a few hundred points; with more slots than a sum reads for
    // free, a point waits until the coins tossed since the last are many
    // times the slots.
    void staysSmallWhateverTheTosses_data()
    {
        QTest::addColumn<int>("coins");
        QTest::addColumn<int>("mostPoints");
        QTest::newRow("1 coin") << 1 << 10 + 10 * 10;
        QTest::newRow("100,000 coins") << 100'000 << 10 + 10 * 10;
    }

    void staysSmallWhateverTheTosses()
    {
        QFETCH(int, coins);
        QFETCH(int, mostPoints);
        ShareHistory history(coins);
        // What is summed does not matter here, only where.
        const std::vector<std::uint64_t> tally(std::size_t(coins) + 1);
        std::uint64_t lastPoint = 0;
        const std::uint64_t leastApart = coins > 1
            ? (std::uint64_t(coins + 1) * ShareHistory::coinsPerSlotRead + std::uint64_t(coins) - 1) /
                std::uint64_t(coins)
            : 1;
        while (history.tosses() < 10'000'000'000) {
            const std::uint64_t next = history.nextPoint();
            QVERIFY(next - lastPoint >= leastApart);
            history.follow(next - history.tosses(), tally);
            QCOMPARE(history.points().back().tosses, next);
            lastPoint = next;
        }
        QVERIFY2(history.points().size() <= std::size_t(mostPoints),
                 qPrintable(QString::number(history.points().size())));
    }
};

QTEST_GUILESS_MAIN(ShareHistoryTest)
#include "ShareHistoryTest.moc"
