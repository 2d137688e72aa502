// The window in a process held to little more memory than it already has:
// what would not fit is refused with "Out of memory." and the window goes on.
#include "Unit1.h"

#include "FormDriver.h"
#include "chart/HistogramChart.h"
#include "platform/ErrorReport.h"
#include "platform/ListingMemo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <fstream>
#include <optional>

class MemoryLimitTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> m_form;
    QStringList m_reports;

    [[nodiscard]] FormDriver window() const { return FormDriver(*m_form); }
    void click(const char* button) { window().click(button); }
    void type(const char* edit, const char* text) { window().type(edit, text); }
    [[nodiscard]] QString listing() const { return window().listing(); }
    [[nodiscard]] platform::ListingMemo& memo() const { return *window().control<platform::ListingMemo>("Memo1"); }
    [[nodiscard]] const platform::HistogramSeries& series() const
    {
        return window().control<platform::HistogramChart>("Chart1")->series();
    }

    QStringList takeReports() { return std::exchange(m_reports, {}); }

    // The process may take `extra` bytes more than it has mapped; the limit before is returned.
    static rlimit allowMoreThanMapped(rlim_t extra)
    {
        rlimit before{};
        getrlimit(RLIMIT_AS, &before);
        std::ifstream statm("/proc/self/statm");
        rlim_t pages = 0;
        statm >> pages;
        const rlimit limit{pages * rlim_t(sysconf(_SC_PAGESIZE)) + extra, RLIM_INFINITY};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            qFatal("the address space could not be limited");
        return before;
    }

private slots:
    void initTestCase()
    {
        platform::ErrorReport::setSink([this](const QString&, const QString& text) { m_reports << text; });
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        // From here on this process may take 1 GiB more than it has mapped.
        (void)allowMoreThanMapped(rlim_t{1} << 30);
    }

    void cleanupTestCase() { m_form.reset(); }

    void startTooLargeIsRefusedAndChangesNothing()
    {
        type("Edit1", "16");
        click("Button2");
        type("Edit2", "100");
        click("Button4");
        const QString before = listing();
        type("Edit1", "400000000"); // 3.2 GB of counters
        click("Button2");
        QCOMPARE(takeReports(), QStringList{"Out of memory."});
        QCOMPARE(listing(), before);
        click("Button3"); // still the experiment of 16 coins
        QCOMPARE(listing(), before);
        QVERIFY(takeReports().isEmpty());
    }

    // A copy of the counts would not fit beside them; the plot stores only
    // the slots that hold counts.
    void plotOfAHugeTallyFitsWhereACopyWouldNot()
    {
        type("Edit1", "100000000"); // its 800 MB of counters fit, and not twice
        click("Button2");
        click("Button1");
        click("Button1");
        QVERIFY(takeReports().isEmpty());
        click("Button3");
        QVERIFY(takeReports().isEmpty());
        QCOMPARE(memo().lineCount(), std::size_t(100'000'001));
        QCOMPARE(memo().line(100'000'000), QStringLiteral("100000000--0"));
        click("Button5");
        QVERIFY(takeReports().isEmpty());
        QCOMPARE(series().count(), std::size_t(100'000'001));
        QVERIFY(series().memoryBytes() < (std::size_t(64) << 20));
        QCOMPARE(window().control<platform::HistogramChart>("Chart1")->textBox().value(0),
                 QStringLiteral("投擲次數 2"));

        type("Edit1", "16");
        click("Button2");
        click("Button1");
        click("Button5");
        QVERIFY(takeReports().isEmpty());
        QCOMPARE(listing().count(u'\n'), 16);
        QCOMPARE(series().count(), std::size_t(17));
    }

    // A plot of 100 million coins sets aside 3.2 MB for the law's expected
    // counts: with 1 MiB left it is refused before the chart changes.
    void plotWithoutRoomForTheExpectedCountsIsRefused()
    {
        type("Edit1", "16");
        click("Button2");
        click("Button1");
        click("Button5");
        const auto* chart = window().control<platform::HistogramChart>("Chart1");
        const QStringList lines = chart->textBox();
        type("Edit1", "100000000");
        click("Button2");
        click("Button1");
        const rlimit before = allowMoreThanMapped(rlim_t{1} << 20);
        click("Button5");
        setrlimit(RLIMIT_AS, &before);
        QCOMPARE(takeReports(), QStringList{"Out of memory."});
        QCOMPARE(series().count(), std::size_t(17));
        QCOMPARE(chart->expectedValues().size(), std::size_t(17));
        QCOMPARE(chart->textBox(), lines);
        type("Edit1", "16"); // gives the counters' memory back
        click("Button2");
        QVERIFY(takeReports().isEmpty());
    }

    // With 邊丟邊畫 on, frames that do not fit once the run has begun: the
    // first failed frame is reported, no other frame is tried, the run goes
    // on until Esc, and its end's plot is refused as 4.繪圖's would be.
    void liveFramesThatDoNotFitAreReportedOnceAndTheRunGoesOn()
    {
        type("Edit1", "100000000");
        click("Button2");
        auto* chart = window().control<platform::HistogramChart>("Chart1");
        chart->setFocus();
        QTest::keyClick(chart, Qt::Key_W);
        type("Edit2", "2147483647");
        QTimer stopOnReport;
        stopOnReport.setInterval(20);
        std::optional<rlimit> before;
        connect(&stopOnReport, &QTimer::timeout, this, [&] {
            if (!before)
                before = allowMoreThanMapped(rlim_t{1} << 20); // a plot sets aside 3.2 MB
            if (!m_reports.isEmpty()) {
                stopOnReport.stop();
                QTest::keyClick(m_form->windowHandle(), Qt::Key_Escape);
            }
        });
        stopOnReport.start();
        click("Button4");
        setrlimit(RLIMIT_AS, &*before);
        QCOMPARE(takeReports(), (QStringList{"Out of memory.", "Out of memory."}));
        QTest::keyClick(chart, Qt::Key_W);
        type("Edit1", "16"); // gives the counters' memory back
        click("Button2");
        click("Button1");
        click("Button5");
        QVERIFY(takeReports().isEmpty());
        QCOMPARE(series().count(), std::size_t(17));
    }

    // The text of fifty million lines would not fit: copying all of them,
    // or typing into them, is refused and leaves the clipboard and the lines as they were.
    void copyAndEditTooLargeAreRefusedAndChangeNothing_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("copy") << QKeySequence(QKeySequence::Copy);
        QTest::newRow("typing") << QKeySequence(Qt::Key_X);
        QTest::newRow("return") << QKeySequence(Qt::Key_Return);
        QTest::newRow("paste") << QKeySequence(QKeySequence::Paste);
    }

    void copyAndEditTooLargeAreRefusedAndChangeNothing()
    {
        QFETCH(QKeySequence, keys);
        type("Edit1", "50000000");
        click("Button2");
        click("Button3");
        memo().setFocus();
        QTest::keySequence(&memo(), QKeySequence::SelectAll);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keySequence(&memo(), keys);
        QCOMPARE(takeReports(), QStringList{"Out of memory."});
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(memo().makesLinesOnDemand());
        QCOMPARE(memo().lineCount(), std::size_t(50'000'001));
        QCOMPARE(memo().line(0), QStringLiteral("0--0"));
        QVERIFY(listing().isEmpty());
    }
};

QTEST_MAIN(MemoryLimitTest)
#include "MemoryLimitTest.moc"
