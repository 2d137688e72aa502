// The window in a process held to little more memory than it already has:
// what would not fit is refused with "Out of memory." and the window goes on.
#include "Unit1.h"

#include "FormDriver.h"
#include "chart/HistogramChart.h"
#include "platform/ErrorReport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <sys/resource.h>

#include <fstream>

class MemoryLimitTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> m_form;
    QStringList m_reports;

    [[nodiscard]] FormDriver window() const { return FormDriver(*m_form); }
    void click(const char* button) { window().click(button); }
    void type(const char* edit, const char* text) { window().type(edit, text); }
    [[nodiscard]] QString listing() const { return window().listing(); }
    [[nodiscard]] const platform::HistogramSeries& series() const
    {
        return window().control<platform::HistogramChart>("Chart1")->series();
    }

    QStringList takeReports() { return std::exchange(m_reports, {}); }

private slots:
    void initTestCase()
    {
        platform::ErrorReport::setSink([this](const QString&, const QString& text) { m_reports << text; });
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        // From here on this process may take 1 GiB more than it has mapped.
        std::ifstream statm("/proc/self/statm");
        rlim_t pages = 0;
        statm >> pages;
        const rlimit limit{pages * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 30), RLIM_INFINITY};
        QCOMPARE(setrlimit(RLIMIT_AS, &limit), 0);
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

    void listingAndPlotTooLargeAreRefusedAndTheWindowGoesOn()
    {
        type("Edit1", "100000000"); // its 800 MB of counters fit; a listing or plot of them would not
        click("Button2");
        QVERIFY(takeReports().isEmpty());
        const std::size_t points = series().count();
        click("Button3");
        click("Button5");
        QCOMPARE(takeReports(), QStringList({"Out of memory.", "Out of memory."}));
        QVERIFY(listing().isEmpty());
        QCOMPARE(series().count(), points);

        type("Edit1", "16");
        click("Button2");
        click("Button1");
        click("Button5");
        QVERIFY(takeReports().isEmpty());
        QCOMPARE(listing().count(u'\n'), 16);
        QCOMPARE(series().count(), std::size_t(17));
    }
};

QTEST_MAIN(MemoryLimitTest)
#include "MemoryLimitTest.moc"
