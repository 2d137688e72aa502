// The window at the largest coin counts it accepts: a toss, the listing of
// every line and a plot of 8 bytes a point beyond the tally, half a billion
// of them where the memory is there. Apart from the other window tests: too
// large for valgrind.
#include "Unit1.h"

#include "FormDriver.h"
#include "chart/HistogramChart.h"
#include "platform/AvailableMemory.h"
#include "platform/ErrorReport.h"
#include "platform/ListingMemo.h"

#include <QTest>

class LargeTallyTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> m_form;
    QStringList m_reports;

    [[nodiscard]] FormDriver window() const { return FormDriver(*m_form); }
    [[nodiscard]] platform::HistogramChart& chart() const
    {
        return *window().control<platform::HistogramChart>("Chart1");
    }

private slots:
    void init()
    {
        m_reports.clear();
        platform::ErrorReport::setSink([this](const QString&, const QString& text) { m_reports << text; });
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup() { m_form.reset(); }

    void tossesListsAndPlotsAnyCoinCount_data()
    {
        QTest::addColumn<int>("coins");
        QTest::newRow("ten million") << 10'000'000;
        QTest::newRow("the largest") << 536'870'910;
    }

    void tossesListsAndPlotsAnyCoinCount()
    {
        QFETCH(int, coins);
        const auto points = std::uint64_t(coins) + 1;
        // The counters, the plot's copy of them, and room to spare.
        const std::uint64_t needed = points * 8 * 3;
        const std::uint64_t room = platform::systemMemoryRoom("/");
        if (room < needed)
            QSKIP(qPrintable(QStringLiteral("a plot of %1 points needs about %2 GB; this system has %3 GB free")
                                 .arg(points)
                                 .arg(double(needed) / 1e9, 0, 'f', 1)
                                 .arg(double(room) / 1e9, 0, 'f', 1)));
        window().type("Edit1", QString::number(coins));
        window().click("Button2");
        window().click("Button1");
        const auto& memo = *window().control<platform::ListingMemo>("Memo1");
        QCOMPARE(memo.lineCount(), points);
        QCOMPARE(memo.line(points - 1), QStringLiteral("%1--0").arg(coins));
        window().click("Button5");
        QCOMPARE(m_reports, QStringList());
        const platform::HistogramSeries& series = chart().series();
        QCOMPARE(series.count(), points);
        QCOMPARE(series.highestY(), 1.0); // the one toss
        for (const std::uint64_t k : {std::uint64_t{0}, points - 1}) {
            QCOMPARE(series.x(k), double(k));
            QCOMPARE(series.y(k), 0.0);
        }
        QCOMPARE(chart().bottomAxis().maximum(), double(points));
        QVERIFY2(double(series.memoryBytes()) <= 8.5 * double(points),
                 qPrintable(QStringLiteral("%1 bytes a point").arg(double(series.memoryBytes()) / double(points))));
    }
};

QTEST_MAIN(LargeTallyTest)
#include "LargeTallyTest.moc"
