// Runs a class can watch: the chart following the tally live, runs at a pace,
// and the chart answering while a run goes on.
#include "Unit1.h"

#include "CountListing.h"
#include "FormDriver.h"
#include "SeriesValues.h"
#include "chart/HistogramChart.h"
#include "chart/ShareChart.h"
#include "platform/ErrorReport.h"
#include "platform/ListingMemo.h"
#include "platform/ProgressBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

using platform::ErrorReport;
using platform::HistogramChart;

namespace {

// A failing allocation, injected: once armed, the next operator new of 4 KiB
// or more on the arming thread throws std::bad_alloc, as it would with the
// memory gone. Qt's own small allocations around an event go through.
std::atomic<bool> allocationFailureArmed{false};
std::thread::id failingThread;

void failNextAllocationOnThisThread()
{
    failingThread = std::this_thread::get_id();
    allocationFailureArmed = true;
}

void* allocate(std::size_t size)
{
    constexpr std::size_t leastFailing = 4096;
    if (allocationFailureArmed && size >= leastFailing && std::this_thread::get_id() == failingThread &&
        allocationFailureArmed.exchange(false))
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

void* operator new(std::size_t size)
{
    if (void* memory = allocate(size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

namespace {

// The toss count the statistics box states: "投擲次數 1,000".
qulonglong statedTosses(const HistogramChart& chart)
{
    const QStringList box = chart.textBox();
    if (box.isEmpty())
        return 0;
    QString digits = box.first();
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return digits.toULongLong();
}

} // namespace

class LiveRunTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> m_form;
    QStringList m_reports;
    ErrorReport::Sink m_previousSink;

    [[nodiscard]] FormDriver window() const { return FormDriver(*m_form); }
    [[nodiscard]] HistogramChart& chart() const { return *window().control<HistogramChart>("Chart1"); }

    void startWith(const QString& coins)
    {
        window().type("Edit1", coins);
        window().click("Button2");
    }

    [[nodiscard]] QAction* menuItem(const QString& text) const
    {
        const auto items = chart().actions();
        const auto item =
            std::find_if(items.begin(), items.end(), [&](QAction* action) { return action->text() == text; });
        if (item == items.end())
            qFatal("no menu item %s", qPrintable(text));
        return *item;
    }

    // The chart's own key, given to the window as the window system gives it.
    void pressOnChart(Qt::Key key)
    {
        chart().setFocus();
        QTest::keyClick(m_form->windowHandle(), key);
    }

    // Clicks "2.連續丟" for `tosses`, calls `during` every 40 ms until it returns
    // false, then presses Esc, and waits for the run's end.
    void runWatching(const QString& tosses, const std::function<bool()>& during)
    {
        window().type("Edit2", tosses);
        QTimer watch;
        watch.setInterval(40);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!during()) {
                watch.stop();
                QTest::keyClick(m_form->windowHandle(), Qt::Key_Escape);
            }
        });
        watch.start();
        window().click("Button4");
    }

private slots:
    void init()
    {
        m_reports.clear();
        m_previousSink = ErrorReport::setSink([this](const QString&, const QString& text) { m_reports << text; });
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    void cleanup()
    {
        m_form.reset();
        ErrorReport::setSink(m_previousSink);
        QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join(u';')));
    }

    // Off at start-up: a run leaves the stored points as they are.
    void chartStaysUntilPlottedWhenNotLive()
    {
        const std::vector<double> stored = yValuesOf(chart().series());
        startWith("16");
        window().type("Edit2", "1000");
        window().click("Button4");
        window().click("Button1");
        QCOMPARE(yValuesOf(chart().series()), stored);
    }

    // Every frame is whole tosses: the bars add up to the tosses the box
    // states, and the box's count grows as the run goes on.
    void liveFramesFollowTheRunInWholeTosses()
    {
        pressOnChart(Qt::Key_W);
        startWith("1000"); // long enough a run on any machine to be watched for a while
        QCOMPARE(chart().series().count(), std::size_t(1001));
        QCOMPARE(chart().series().totalY(), 0.0);
        std::vector<qulonglong> stated;
        runWatching(QStringLiteral("2147483647"), [&] {
            stated.push_back(statedTosses(chart()));
            if (chart().series().totalY() != double(stated.back()))
                qFatal("a frame's bars add up to %g, its box says %llu", chart().series().totalY(), stated.back());
            return stated.size() < 6;
        });
        QVERIFY(stated.back() > stated.front());
        const auto listed = countsOf(window().listing());
        QCOMPARE(chart().series().totalY(), double(sum(listed)));
        QCOMPARE(statedTosses(chart()), sum(listed));
        window().click("Button1");
        QCOMPARE(statedTosses(chart()), sum(listed) + 1);
    }

    // The law-of-large-numbers view takes the histogram's place, grows with
    // the live frames, its last point the plotted tosses, and copies its
    // own picture and table.
    void lawOfLargeNumbersViewFollowsARun()
    {
        auto* shares = window().control<platform::ShareChart>("ShareChart1");
        QVERIFY(!shares->isVisible());
        pressOnChart(Qt::Key_W);
        menuItem(QStringLiteral("大數法則(&B)"))->trigger();
        QVERIFY(shares->isVisible());
        QVERIFY(!chart().isVisible());
        startWith("1000");
        std::vector<std::size_t> pointCounts;
        QString copied;
        std::size_t pointsBeforeCopy = 0;
        std::size_t pointsAfterCopy = 0;
        bool liveTurnedOffDuringTheRun = false;
        runWatching(QStringLiteral("2147483647"), [&] {
            pointCounts.push_back(shares->points().size());
            if (!shares->points().empty() && shares->points().back().x() != double(statedTosses(chart())))
                qFatal("the view's last point is not the plotted tosses");
            if (pointCounts.size() < 6)
                return true;
            // Its keys and its copy work during the run, given as the window system gives them.
            shares->setFocus();
            // A frame may come while the keys are handled: the copy is of this one or the next.
            pointsBeforeCopy = shares->points().size();
            QTest::keyClick(m_form->windowHandle(), Qt::Key_C, Qt::ControlModifier);
            copied = QApplication::clipboard()->text();
            pointsAfterCopy = shares->points().size();
            QTest::keyClick(m_form->windowHandle(), Qt::Key_W);
            liveTurnedOffDuringTheRun = !menuItem(QStringLiteral("邊丟邊畫(&W)"))->isChecked();
            return false;
        });
        QVERIFY(pointCounts.back() > pointCounts.front());
        QVERIFY(liveTurnedOffDuringTheRun);
        window().click("Button5"); // the run's end was not plotted live

        QCOMPARE(shares->points().back().x(), double(sum(countsOf(window().listing()))));
        QVERIFY(std::is_sorted(shares->points().begin(), shares->points().end(),
                               [](QPointF a, QPointF b) { return a.x() < b.x(); }));
        QVERIFY(copied.startsWith(QStringLiteral("投擲次數\t正面比例\t理論\t下界\t上界\n1\t")));
        const auto copiedLines = std::size_t(copied.count(u'\n'));
        QVERIFY(copiedLines >= pointsBeforeCopy + 1 && copiedLines <= pointsAfterCopy + 1);
        QVERIFY(!QApplication::clipboard()->image().isNull());
        menuItem(QStringLiteral("大數法則(&B)"))->trigger();
        QVERIFY(chart().isVisible());
        QVERIFY(!shares->isVisible());
    }

    // Buttons the program clicks during a run wait for its end, in order: a
    // toss, then another run, then a toss that waits for that run too.
    void clicksMadeDuringARunWaitForItsEnd()
    {
        startWith("1000");
        auto* toss = window().control<QPushButton>("Button1");
        auto* run = window().control<QPushButton>("Button4");
        bool clicked = false;
        runWatching(QStringLiteral("2147483647"), [&] {
            if (!clicked) {
                toss->click();
                run->click();
                toss->click();
                clicked = true;
            }
            return false;
        });
        // Now the second run goes on, the last toss waiting: Esc stops it.
        QVERIFY(m_form->runInProgress());
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Escape);
        window().waitForRunEnd();
        const auto* bar = window().control<platform::ProgressBar>("ProgressBar1");
        // The listing after the last toss: both runs' tosses and the two single ones.
        const qulonglong listed = sum(countsOf(window().listing()));
        QVERIFY(listed >= qulonglong(bar->Position()) + 1 + 2);
        QVERIFY(!m_form->runInProgress());
    }

    // A listing of more lines than the memo holds as text makes them as they
    // are shown: during a run they tell of the counts listed, not of the
    // tally the run is changing.
    void listingStaysAsListedDuringARun()
    {
        startWith("100000");
        window().click("Button1");
        const auto& memo = *window().control<platform::ListingMemo>("Memo1");
        QVERIFY(memo.makesLinesOnDemand());
        const auto lines = [&] {
            QStringList shown;
            for (std::size_t line = 0; line < memo.lineCount(); ++line)
                shown << memo.line(line);
            return shown.join(u'\n');
        };
        const QString listed = lines();
        int checks = 0;
        runWatching(QStringLiteral("2147483647"), [&] {
            if (lines() != listed)
                qFatal("the listing changed during the run");
            return ++checks < 4;
        });
        const auto* bar = window().control<platform::ProgressBar>("ProgressBar1");
        QCOMPARE(sum(countsOf(lines())), sum(countsOf(listed)) + qulonglong(bar->Position()) + 1);
    }

    // An allocation that fails while the chart paints during a run is
    // reported as "Out of memory." once the paint is over; the run goes on,
    // and its tally stays whole.
    void failedPaintingDuringARunIsReportedAndTheRunGoesOn()
    {
        pressOnChart(Qt::Key_W);
        startWith("1000");
        int watched = 0;
        runWatching(QStringLiteral("2147483647"), [&] {
            if (++watched == 3) {
                failNextAllocationOnThisThread();
                chart().repaint();
                if (allocationFailureArmed.exchange(false))
                    qFatal("painting the chart allocated nothing");
            }
            return watched < 6 || m_reports.isEmpty();
        });
        QCOMPARE(std::exchange(m_reports, {}), QStringList{"Out of memory."});
        const auto listed = countsOf(window().listing());
        const auto* bar = window().control<platform::ProgressBar>("ProgressBar1");
        QCOMPARE(sum(listed), qulonglong(bar->Position()) + 1);
        QCOMPARE(statedTosses(chart()), sum(listed));
    }

    // So is one while the chart answers the pointer resting on a bar.
    void failedTooltipDuringARunIsReportedAndTheRunGoesOn()
    {
        startWith("1000");
        window().click("Button1");
        window().click("Button5");
        int watched = 0;
        runWatching(QStringLiteral("2147483647"), [&] {
            if (++watched == 3) {
                const QPoint middle = chart().plotRect().center();
                QHelpEvent help(QEvent::ToolTip, middle, chart().mapToGlobal(middle));
                failNextAllocationOnThisThread();
                QCoreApplication::sendEvent(&chart(), &help);
                if (allocationFailureArmed.exchange(false))
                    qFatal("the tooltip allocated nothing");
            }
            return watched < 6 || m_reports.isEmpty();
        });
        QCOMPARE(std::exchange(m_reports, {}), QStringList{"Out of memory."});
        const auto* bar = window().control<platform::ProgressBar>("ProgressBar1");
        QCOMPARE(sum(countsOf(window().listing())), qulonglong(bar->Position()) + 1 + 1);
    }

    // The chart's keys act during a run; Esc still stops it.
    void chartKeysActDuringARun()
    {
        startWith("1000");
        bool sawTheoryDuringRun = false;
        runWatching(QStringLiteral("2147483647"), [&] {
            if (!chart().overlayVisible(HistogramChart::Overlay::Theory)) {
                pressOnChart(Qt::Key_T);
                return true;
            }
            sawTheoryDuringRun = m_form->runInProgress();
            return false;
        });
        QVERIFY(sawTheoryDuringRun);
        QVERIFY(!m_form->runInProgress());
    }

    // At 10 tosses a second a run of 1000 makes a few tosses in the first
    // few tenths of a second, each toss's bar marked for a moment, then
    // stops on Esc with them counted and every bar red again.
    void pacedRunSpreadsItsTossesAndMarksEach()
    {
        menuItem(QStringLiteral("速度(&V)"))->menu()->actions().at(2)->trigger(); // 每秒 10 次
        pressOnChart(Qt::Key_W);
        startWith("16");
        const QColor marked = m_form->palette().color(QPalette::Highlight);
        const auto markedBars = [&] {
            int bars = 0;
            for (std::size_t point = 0; point < chart().series().count(); ++point)
                bars += chart().series().color(point) == marked ? 1 : 0;
            return bars;
        };
        int watched = 0;
        int framesWithAMark = 0;
        runWatching(QStringLiteral("1000"), [&] {
            const int bars = markedBars();
            if (bars > 1)
                qFatal("%d bars marked at once", bars);
            framesWithAMark += bars;
            return ++watched < 8;
        });
        QVERIFY(framesWithAMark > 0);
        QCOMPARE(markedBars(), 0);
        const qulonglong made = sum(countsOf(window().listing()));
        QVERIFY2(made >= 1 && made <= 10, qPrintable(QString::number(made)));
        QCOMPARE(statedTosses(chart()), made);
    }
};

QTEST_MAIN(LiveRunTest)
#include "LiveRunTest.moc"
