/*
 * Checks a progress bar that keeps Min, Max and Position of its own beside QProgressBar's minimum,
 * maximum and value, which describe what is drawn. The tests cover the range it starts with, the
 * ranges it refuses, and how a position becomes a filled share of the width, up to the whole range
 * of int. The last one makes sure that a million small steps cause few visible changes.
 */
#include "platform/ProgressBar.h"

#include <QTest>

#include <stdexcept>

using platform::ProgressBar;

class ProgressBarTest : public QObject {
    Q_OBJECT

private slots:
    void startsAtZeroOfAHundred()
    {
        const ProgressBar bar;
        QCOMPARE(bar.Min(), 0);
        QCOMPARE(bar.Max(), 100);
        QCOMPARE(bar.Position(), 0);
        QVERIFY(!bar.isTextVisible());
    }

    void refusesARangeTurnedInsideOut_data()
    {
        QTest::addColumn<bool>("settingMax");
        QTest::addColumn<int>("value");
        // Against the starting range of 0 to 100, -1 and 101 are the nearest values that turn it
        // inside out.
        QTest::newRow("max below min") << true << -1;
        QTest::newRow("max at the lowest integer") << true << std::numeric_limits<int>::min();
        QTest::newRow("min above max") << false << 101;
        QTest::newRow("min at the highest integer") << false << std::numeric_limits<int>::max();
    }

    void refusesARangeTurnedInsideOut()
    {
        QFETCH(bool, settingMax);
        QFETCH(int, value);
        ProgressBar bar;
        // Away from both ends, so a refused change that still moved the position would show.
        bar.setPosition(40);
        try {
            settingMax ? bar.setMax(value) : bar.setMin(value);
            QFAIL("the range was accepted");
        } catch (const std::out_of_range& error) {
            QCOMPARE(error.what(), "TProgressBar property out of range");
        }
        QCOMPARE(bar.Min(), 0);
        QCOMPARE(bar.Max(), 100);
        QCOMPARE(bar.Position(), 40);
    }

    void takesMaxThenMinAsACommandSetsThem()
    {
        ProgressBar bar;
        bar.setMax(999);
        bar.setMin(0);
        bar.setPosition(999);
        QCOMPARE(bar.Max(), 999);
        QCOMPARE(bar.value(), bar.maximum()); // full
        // Max may equal Min; the position is pulled down from 999 with it.
        bar.setMax(0);
        QCOMPARE(bar.Position(), 0); // kept within the range
    }

    void showsItsPositionAcrossTheWidth_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("position");
        QTest::addColumn<double>("filled");
        QTest::newRow("empty") << 0 << 999 << 0 << 0.0;
        QTest::newRow("half") << 0 << 1000 << 500 << 0.5;
        QTest::newRow("full") << 0 << 999 << 999 << 1.0;
        // With no distance between min and max, the bar counts as full rather than empty.
        QTest::newRow("one-toss range, done") << 0 << 0 << 0 << 1.0;
        // This range is wider than an int can hold, so the share must be worked out in a wider
        // type; 0 lies in its middle.
        QTest::newRow("whole 32-bit range")
            << std::numeric_limits<int>::min() << std::numeric_limits<int>::max() << 0 << 0.5;
    }

    void showsItsPositionAcrossTheWidth()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, position);
        QFETCH(double, filled);
        ProgressBar bar;
        bar.resize(249, 25);
        // Each step must leave a valid range. It does, since no row has a max below 0 or a min
        // above 0.
        bar.setMax(max);
        bar.setMin(min);
        bar.setPosition(position);
        const double shown = double(bar.value() - bar.minimum()) / (bar.maximum() - bar.minimum());
        // One pixel of 249 is about 0.004, so the drawn value may be rounded to whole pixels.
        QVERIFY2(qAbs(shown - filled) < 0.01, qPrintable(QString::number(shown)));
    }

    void repaintsOnlyWhenTheFillVisiblyChanges()
    {
        ProgressBar bar;
        bar.resize(100, 25);
        bar.setMax(1'000'000);
        int changes = 0;
        connect(&bar, &QProgressBar::valueChanged, [&] { ++changes; });
        for (int position = 0; position <= 1'000'000; ++position)
            bar.setPosition(position);
        // At 100 pixels, one pixel stands for 10,000 positions, so the value may change at most
        // once per pixel and must still end full.
        QVERIFY2(changes <= bar.width(), qPrintable(QString::number(changes)));
        QCOMPARE(bar.value(), bar.maximum());
    }
};

QTEST_MAIN(ProgressBarTest)
#include "ProgressBarTest.moc"
