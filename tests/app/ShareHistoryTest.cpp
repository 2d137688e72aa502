#include "ShareHistory.h"
#include "TossRun.h"

#include <QSignalSpy>
#include <QTest>

using simulation::CoinTossTally;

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
        tally.start(coins, seed);
        TossRun run(tally, 20'000, std::nullopt, ShareHistory(coins));
        QSignalSpy finished(&run, &TossRun::finished);
        run.start();
        QVERIFY(finished.wait(60'000));
        const ShareHistory history = run.takeHistory();
        QCOMPARE(history.tosses(), std::uint64_t(20'000));
        QCOMPARE(history.points().size(), std::size_t(10 + 10 * 3 + 3)); // up to 10, 10^4, then 10^(43/10)
        for (const auto& [tosses, share] : history.points()) {
            CoinTossTally alone;
            alone.start(coins, seed);
            (void)alone.tossRepeatedly(std::int32_t(tosses), [](std::int32_t) { return true; });
            std::uint64_t heads = 0;
            for (std::size_t k = 0; k < alone.Tally().size(); ++k)
                heads += k * alone.Tally()[k];
            QCOMPARE(share, double(heads) / double(tosses * coins));
        }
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
