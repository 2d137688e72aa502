/*
 * Drives the real main form through its edits, buttons, keys and mouse, and checks what a user
 * would see: the listing, the progress bar, the chart and the reported errors. Each test gets a
 * fresh form from init, while a sink collects error texts in m_reports instead of letting them be
 * shown. Most tests follow one path: start an experiment, run tosses, plot, then compare the chart
 * with the counts parsed from the listing. Long runs handle events inside the click that begins
 * them, so tests that interrupt a run set their timers before that click.
 */
#include "Unit1.h"

#include "CountListing.h"
#include "FormDriver.h"
#include "MouseDrag.h"
#include "OverlayKeys.h"
#include "SeriesValues.h"
#include "StatisticsLines.h"
#include "chart/HistogramChart.h"
#include "platform/ErrorReport.h"
#include "platform/ListingMemo.h"
#include "platform/ProgressBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <span>

using platform::ErrorReport;
using platform::HistogramChart;
using Overlay = HistogramChart::Overlay;
using platform::ProgressBar;

class Unit1CommandsTest : public QObject {
    Q_OBJECT

private:
    // Made anew by init and destroyed by cleanup, so no experiment, zoom or chosen overlay carries
    // over from one test to the next.
    std::unique_ptr<TForm1> m_form;
    QStringList m_reports;
    ErrorReport::Sink m_previousSink;

    // A driver is built for each call from the form of the moment, so none is left pointing at the
    // form of an earlier test.
    [[nodiscard]] FormDriver window() const { return FormDriver(*m_form); }
    template <class Control = QWidget>
    Control* control(const char* name) const
    {
        return window().control<Control>(name);
    }
    void click(const char* button) { window().click(button); }
    void type(const char* edit, const QString& text) { window().type(edit, text); }
    [[nodiscard]] QString listing() const { return window().listing(); }
    [[nodiscard]] HistogramChart& chart() const { return *control<HistogramChart>("Chart1"); }
    [[nodiscard]] const platform::HistogramSeries& series() const { return chart().series(); }
    [[nodiscard]] ProgressBar& bar() const { return *control<ProgressBar>("ProgressBar1"); }
    [[nodiscard]] platform::ListingMemo& memo() const { return *control<platform::ListingMemo>("Memo1"); }

    // Button2 begins a new experiment with the coins in Edit1 and the chance of heads in Edit3,
    // which keeps whatever was typed there last. The listing is empty afterwards.
    void startWith(const QString& coins)
    {
        type("Edit1", coins);
        click("Button2");
    }

    // Adds tosses to the current experiment. The click returns only when the run has ended or been
    // stopped, so callers read the listing straight after it; timers set beforehand fire while it
    // is still going on.
    void runTosses(const QString& count)
    {
        type("Edit2", count);
        click("Button4");
    }

    // Renders the chart as it stands, so two pictures can be compared pixel by pixel. This shows
    // whether an overlay is really drawn, which its visibility flag alone does not.
    [[nodiscard]] QImage chartPicture() const { return chart().grab().toImage(); }

    // Starts a new experiment on each call, so the tosses of two calls do not add up, and the plot
    // of the first becomes the previous one for the second.
    void plotTossesOf16(const QString& tosses)
    {
        startWith("16");
        runTosses(tosses);
        click("Button5");
    }

    // Gives keys to the window while a run is going on, as a person would:
    // 30 ms apart from 30 ms after the run began. Timed from the click
    // instead, they could come before the run began on a slow machine
    // (under valgrind).
    void pressDuringTheRun(const QList<Qt::Key>& keys)
    {
        // The form owns the timer, so a run that never begins leaves no poll behind once the form
        // is destroyed.
        auto* poll = new QTimer(m_form.get());
        connect(poll, &QTimer::timeout, m_form.get(), [this, poll, keys] {
            if (!m_form->property("runInProgress").toBool())
                return;
            // Stopped at the first sight of the run; otherwise each further tick during the run
            // would schedule the keys again.
            poll->stop();
            poll->deleteLater();
            // The keys go to the window, not to a widget, and so pass through the form's handling
            // of input during a run. The first comes at 30 ms, the second at 60 ms, which keeps
            // their order.
            for (qsizetype i = 0; i < keys.size(); ++i)
                QTimer::singleShot(30 * int(i + 1), m_form.get(),
                                   [this, key = keys[i]] { QTest::keyClick(m_form->windowHandle(), key); });
        });
        poll->start(1);
    }

private slots:
    void init()
    {
        // One test object serves all the tests, so reports of the one before must be dropped here.
        m_reports.clear();
        // The title rule has tests of its own; here the program is this test.
        m_previousSink = ErrorReport::setSink([this](const QString&, const QString& text) { m_reports << text; });
        // Made after the sink is in place, so that an error reported while the form is built is
        // collected too. The wait for an active window below matters because keys and focus depend
        // on it.
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    void cleanup()
    {
        // The form goes first: whatever it reports while being destroyed still reaches this test's
        // sink, and only then does the former sink return.
        m_form.reset();
        ErrorReport::setSink(m_previousSink);
    }

    void typicalUse()
    {
        startWith("16");
        runTosses("1000");
        const auto counts = countsOf(listing());
        QCOMPARE(counts.size(), 17);
        QCOMPARE(sum(counts), 1000U);
        // The bar runs from 0 to one less than the tosses, so 1000 tosses end at 999.
        QCOMPARE(bar().Max(), 999);
        QCOMPARE(bar().Position(), 999);

        click("Button5");
        QCOMPARE(series().count(), std::size_t(17));
        for (std::size_t heads = 0; heads < series().count(); ++heads) {
            QCOMPARE(series().x(heads), double(heads));
            QCOMPARE(series().y(heads), double(counts[qsizetype(heads)]));
            QCOMPARE(series().color(heads), QColor(255, 0, 0));
        }
        // The axis ends at the number of points, one past the last: 16 coins have points 0 to 16
        // and a maximum of 17.
        QCOMPARE(chart().bottomAxis().minimum(), 0.0);
        QCOMPARE(chart().bottomAxis().maximum(), 17.0);
        QVERIFY(m_reports.isEmpty());
    }

    // The chance typed beside the coin count, in each of its forms, is the
    // one the plot's law and box state; coins that always or never show
    // heads fill one bar.
    void startsWithTheTypedChanceOfHeads_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stated");
        QTest::addColumn<int>("onlyBar"); // -1: the tosses spread
        // Spaces around the number and a missing leading zero are accepted, and the box states the
        // chance in its plain form, 0.3.
        QTest::newRow("a decimal") << " .3 "
                                   << "0.3" << -1;
        QTest::newRow("a fraction") << "1/6"
                                    << "1/6" << -1;
        QTest::newRow("a percentage") << "30%"
                                      << "0.3" << -1;
        QTest::newRow("never heads") << "0"
                                     << "0" << 0;
        QTest::newRow("always heads") << "100%"
                                      << "1" << 16;
    }

    void startsWithTheTypedChanceOfHeads()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stated);
        QFETCH(int, onlyBar);
        type("Edit3", typed);
        plotTossesOf16("1000");
        QVERIFY(m_reports.isEmpty());
        QVERIFY(chart().textBox().contains("正面機率 " + stated));
        const auto counts = countsOf(listing());
        QCOMPARE(sum(counts), 1000U);
        // A chance that was ignored would fail here: fair coins put about 94 of 1000 tosses in
        // slots 4 and 5 together and about 196 in slot 8. At 1/6 the figures are about 233 and 2.
        if (onlyBar >= 0)
            QCOMPARE(counts[onlyBar], 1000U);
        else
            QVERIFY(counts[4] + counts[5] > counts[8]); // the mean lies near 16 · 0.3 or 16 / 6, not 8
    }

    void tossOnceAddsExactlyOneToss()
    {
        startWith("16");
        for (qulonglong tosses = 1; tosses <= 3; ++tosses) {
            const auto before = countsOf(listing());
            click("Button1");
            const auto after = countsOf(listing());
            QCOMPARE(after.size(), 17);
            QCOMPARE(sum(after), tosses);
            int grown = 0;
            // The listing is empty before the first toss, so missing lines count as zeros. One
            // changed slot, together with a sum that grew by one, means that a single slot went up
            // by one.
            for (qsizetype k = 0; k < after.size(); ++k)
                grown += after[k] != (before.isEmpty() ? 0 : before[k]) ? 1 : 0;
            QCOMPARE(grown, 1);
        }
    }

    void newStartEmptiesTheListingAndLeavesTheChart()
    {
        startWith("16");
        runTosses("1000");
        // Plots 17 points, and the second plot must do so again although Edit1 then says 4. Only
        // Button2 takes up the 4, and even then the chart keeps the old points until something is
        // plotted.
        click("Button5");
        type("Edit1", "4"); // read only by the next start
        click("Button5");
        QCOMPARE(series().count(), std::size_t(17));
        click("Button2");
        QVERIFY(listing().isEmpty());
        QCOMPARE(series().count(), std::size_t(17));
        // Button3 lists the current counts on request, zeros included; 4 coins give five lines.
        click("Button3");
        QCOMPARE(countsOf(listing()), QList<qulonglong>(5, 0));
    }

    void twoPlotsInARowDrawTheSame()
    {
        startWith("16");
        runTosses("100");
        click("Button5");
        const std::vector<double> first = yValuesOf(series());
        click("Button5");
        QCOMPARE(yValuesOf(series()), first);
    }

    // With no coins there is still one slot, for zero heads, and the plot has one point on an axis
    // from 0 to 1. Lines read heads, two hyphens, tosses.
    void startWithNoCoinsCountsEveryTossUnderNoHeads()
    {
        startWith("0");
        click("Button3");
        QCOMPARE(listing(), QStringLiteral("0--0"));
        runTosses("5");
        QCOMPARE(listing(), QStringLiteral("0--5"));
        click("Button5");
        QCOMPARE(series().count(), std::size_t(1));
        QCOMPARE(chart().bottomAxis().maximum(), 1.0);
    }

    // The smallest run that is accepted: one less than one toss is 0, so the bar's range shrinks
    // to 0..0 and its position is both start and end.
    void runOfOneTossFillsTheBar()
    {
        startWith("16");
        runTosses("1");
        QCOMPARE(bar().Min(), 0);
        QCOMPARE(bar().Max(), 0);
        QCOMPARE(bar().Position(), 0);
        QCOMPARE(sum(countsOf(listing())), 1U);
    }

    // Without an experiment the tosses go nowhere and raise no error, yet the bar still runs its
    // course to 9. A plot then has no points, and the axis maximum, being their number, is 0.
    void beforeAnyStartNothingIsListedAndThePlotIsEmpty()
    {
        click("Button1");
        runTosses("10");
        click("Button3");
        QVERIFY(listing().isEmpty());
        QCOMPARE(bar().Position(), 9);
        click("Button5");
        QCOMPARE(series().count(), std::size_t(0));
        QCOMPARE(chart().bottomAxis().maximum(), 0.0);
    }

    void refusedInputIsReportedAndChangesNothing_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::addColumn<double>("zoomedMinimum"); // of the bottom axis, before the click
        QTest::addColumn<QString>("message");
        // The zoom comes last here so that rows can leave it out, but its column stands before the
        // message; the values must be streamed in the order of the columns.
        const auto row = [](const char* name, const char* edit, const QString& text, const char* button,
                            const QString& message, double zoomedMinimum = 0) {
            QTest::newRow(name) << edit << text << button << zoomedMinimum << message;
        };
        const QString notAnInteger = QStringLiteral("'%1' is not a valid integer value.");
        row("start, not a number", "Edit1", "abc", "Button2", notAnInteger.arg("abc"));
        row("start, empty", "Edit1", "", "Button2", notAnInteger.arg(""));
        row("start, trailing space", "Edit1", "16 ", "Button2", notAnInteger.arg("16 "));
        // This parses as an integer and is refused for its range, hence a message other than that
        // for malformed text.
        row("start, negative", "Edit1", "-1", "Button2", "Range check error.");
        row("start, too many coins", "Edit1", "536870911", "Button2", "Range check error.");
        row("start, lowest integer", "Edit1", "-2147483648", "Button2", "Range check error.");
        // Built from parts because a plain C string would end at the NUL. The message must quote
        // the text whole, with the NUL in it.
        const QString withNul = QStringLiteral("1") + QChar(0) + QStringLiteral("6");
        row("start, NUL inside", "Edit1", withNul, "Button2", notAnInteger.arg(withNul));
        const QString rightToLeft = QChar(0x200F) + QStringLiteral("16");
        row("start, right-to-left mark", "Edit1", rightToLeft, "Button2", notAnInteger.arg(rightToLeft));
        const QString notAProbability =
            QStringLiteral("'%1' is not a valid probability: give a number from 0 to 1, such as 0.3, 1/6 or 30%.");
        // Signs, exponents and a decimal comma are refused, as are values above 1 in each form:
        // 1.5, 150% and 7/6.
        for (const char* text : {"abc", "", "1.5", "-0.3", "150%", "1/0", "7/6", "0,3", "1e-3"})
            row(qPrintable(QStringLiteral("start, chance of heads '%1'").arg(text)), "Edit3", text, "Button2",
                notAProbability.arg(text));
        row("run, not a number", "Edit2", "1.5", "Button4", notAnInteger.arg("1.5"));
        // The refusal comes from the progress bar, whose maximum is one less than the tosses: 0
        // tosses would ask for -1, below its minimum of 0.
        row("run, none", "Edit2", "0", "Button4", "TProgressBar property out of range.");
        row("run, negative", "Edit2", "-5", "Button4", "TProgressBar property out of range.");
        row("run, lowest integer", "Edit2", "-2147483648", "Button4", "TProgressBar property out of range.");
        // A leading $ marks hexadecimal, and this pattern is read as the same negative number as
        // in the row above, not as 2147483648.
        row("run, lowest in hexadecimal", "Edit2", "$80000000", "Button4", "TProgressBar property out of range.");
        row("plot, zoomed past the coins", "Edit1", "16", "Button5", "Axis Maximum Value must be >= Minimum.", 30);
    }

    void refusedInputIsReportedAndChangesNothing()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, button);
        QFETCH(double, zoomedMinimum);
        QFETCH(QString, message);
        // A good experiment comes first, so that there are counts, a listing and a bar for the
        // refused input to leave alone.
        startWith("16");
        runTosses("100");
        // Set from code, not by a drag. The plot refuses such a minimum when it lies above the new
        // maximum of 17, whereas a view zoomed into with the mouse is restored instead, as
        // aZoomedMinimumStaysWhereItFitsAndIsRestoredWhereNot shows.
        if (zoomedMinimum > 0)
            chart().bottomAxis().setRange(zoomedMinimum, zoomedMinimum + 10);
        const QString listingBefore = listing();
        const std::size_t pointsBefore = series().count();
        const int positionBefore = bar().Position();

        type(qPrintable(edit), text);
        click(qPrintable(button));

        QCOMPARE(m_reports, QStringList{message});
        QCOMPARE(listing(), listingBefore);
        // 100 tosses left the maximum at 99. A refused run must not have given the bar a new range
        // before it failed.
        QCOMPARE(bar().Max(), 99);
        QCOMPARE(bar().Position(), positionBefore);
        if (button == "Button5") {
            QCOMPARE(series().count(), std::size_t(0)); // emptied before the axis refused
            QCOMPARE(chart().bottomAxis().minimum(), zoomedMinimum);
            QCOMPARE(chart().bottomAxis().maximum(), zoomedMinimum + 10);
        } else {
            QCOMPARE(series().count(), pointsBefore);
        }
        click("Button3"); // the experiment is the one from before
        QCOMPARE(listing(), listingBefore);
    }

    // Ten million coins tossed once: the listing's lines are there at once,
    // none of its text made but the lines asked for.
    void tenMillionCoinsAreListedWithoutMakingTheirText()
    {
        startWith("10000000");
        click("Button1");
        QVERIFY(m_reports.isEmpty());
        QVERIFY(memo().makesLinesOnDemand());
        QVERIFY(listing().isEmpty()); // the document holds no text
        QCOMPARE(memo().lineCount(), std::size_t(10'000'001));
        QCOMPARE(memo().line(10'000'000), QStringLiteral("10000000--0"));
        // The toss's heads lie within 5,000,000 +- 20,000, twelve standard deviations.
        qulonglong tosses = 0;
        // Asks for 40,001 of the 10,000,001 lines. A sum of exactly one below shows both that the
        // toss was counted and that it was counted once.
        for (std::size_t heads = 4'980'000; heads <= 5'020'000; ++heads) {
            const QStringList parts = memo().line(heads).split(QStringLiteral("--"));
            QCOMPARE(parts.size(), 2);
            QCOMPARE(parts[0], QString::number(heads));
            tosses += parts[1].toULongLong();
        }
        QCOMPARE(tosses, 1U);
    }

    // Fields are not cut at Qt's default of 32,767 characters: the whole text is read.
    void fieldsTakeTextOfAnyLength()
    {
        // Three times Qt's default limit. Leading zeros leave 16 and 5 as they are, and trailing
        // ones leave 0.5; a cut text would hold nothing but zeros.
        const QString zeros(100'000, u'0');
        type("Edit3", zeros + QStringLiteral("0.5") + zeros); // a half, however long its text
        startWith(zeros + QStringLiteral("16"));
        runTosses(zeros + QStringLiteral("5"));
        const auto counts = countsOf(listing());
        QCOMPARE(counts.size(), 17);
        QCOMPARE(sum(counts), 5U);
        QVERIFY(m_reports.isEmpty());
        // Too fine to hold in 64 bits: refused whole, not rounded.
        const QString tooFine = QStringLiteral("0.") + zeros + QStringLiteral("1");
        type("Edit3", tooFine);
        click("Button2");
        QCOMPARE(m_reports,
                 QStringList{"'" + tooFine +
                             "' is not a valid probability: give a number from 0 to 1, such as 0.3, 1/6 "
                             "or 30%."});
        // The refused start did not replace the experiment, so its five tosses are still listed.
        QCOMPARE(sum(countsOf(listing())), 5U);
    }

    // Esc stops the run it is pressed in; the key's release, coming during a
    // run queued behind that one, does not stop the queued run.
    void escapeReleaseLeavesAQueuedRunGoing()
    {
        // The order of events: Esc ends the first run, the click queued behind it begins a second,
        // Esc is released during that one, a 9 is typed, and a last Esc ends it. Had the release
        // stopped the second run, the 9 would have gone into the edit at once.
        startWith("1000");
        auto* coins = control<QLineEdit>("Edit1");
        coins->end(false);
        QWindow* window = m_form->windowHandle();
        bool queuedRunWentOn = false;
        QTimer::singleShot(30, m_form.get(), [&] {
            QTest::keyPress(window, Qt::Key_Escape);
            // The click is aimed in window coordinates, while geometry() gives those of the
            // button's parent; the two agree as long as that parent lies at the window's origin.
            const QPoint runButton = control("Button4")->geometry().center();
            QTest::mouseClick(window, Qt::LeftButton, {}, runButton);
            QTimer::singleShot(100, m_form.get(), [&] {
                QTest::keyRelease(window, Qt::Key_Escape);
                QTimer::singleShot(100, m_form.get(), [&] {
                    // A key typed now is held only while a run goes on.
                    coins->setFocus();
                    QTest::keyClick(window, Qt::Key_9);
                    // Still 1000 means that the 9 is being held back, and so that the queued run
                    // is going on.
                    queuedRunWentOn = coins->text() == QStringLiteral("1000");
                    QTest::keyClick(window, Qt::Key_Escape);
                });
            });
        });
        runTosses("2147483647");
        // The second run begins and ends after the first, so the test waits here until the held 9
        // arrives at the end of the text.
        QTRY_COMPARE(coins->text(), QStringLiteral("10009"));
        QVERIFY(queuedRunWentOn);
        QVERIFY(m_reports.isEmpty());
    }

    void escapeStopsARunAndKeepsItsTosses()
    {
        startWith("1000");
        pressDuringTheRun({Qt::Key_Escape});
        // The largest 32-bit integer, a run long enough for the key to come well before its end.
        runTosses("2147483647");
        const qulonglong made = sum(countsOf(listing()));
        QVERIFY(made > 0);
        QVERIFY(made < 2147483647U);
        // The bar stops where the run did: after n tosses it stands at n - 1, just as in a
        // completed run.
        QCOMPARE(bar().Position(), int(made - 1));
        QVERIFY(m_reports.isEmpty());
    }

    void keysGivenDuringARunAreHandledAfterIt()
    {
        startWith("1000");
        auto* coins = control<QLineEdit>("Edit1");
        coins->setFocus();
        // Puts the cursor at the end with nothing selected, so that a 9 makes 10009 and does not
        // replace the text.
        coins->end(false);
        pressDuringTheRun({Qt::Key_9, Qt::Key_Escape});
        runTosses("2147483647");
        // The run is over but the held key has not been delivered yet; it arrives once events are
        // handled again, in the wait below.
        QCOMPARE(coins->text(), QStringLiteral("1000")); // not yet
        QTRY_COMPARE(coins->text(), QStringLiteral("10009"));
    }

    void closingTheWindowStopsTheRunAndCloses()
    {
        startWith("1000");
        QTimer::singleShot(30, m_form.get(), [this] {
            // Sent to the window handle while the run handles events. Closing hides the form
            // without destroying it, since m_form owns it, so the listing can still be read
            // afterwards.
            QCloseEvent close;
            QCoreApplication::sendEvent(m_form->windowHandle(), &close);
        });
        runTosses("2147483647");
        QVERIFY(!m_form->isVisible());
        QVERIFY(sum(countsOf(listing())) < 2147483647U);
    }

    // The rows come from a shared helper and must provide the columns "overlay" and "key" fetched
    // below.
    void overlaysTurnOnAndOffOverAPlot_data() { addOverlayKeyRows(); }

    void overlaysTurnOnAndOffOverAPlot()
    {
        QFETCH(Overlay, overlay);
        QFETCH(Qt::Key, key);
        plotTossesOf16("1000");
        plotTossesOf16("1000"); // a second experiment, beside which the first is outlined
        QVERIFY(!chart().overlayVisible(overlay));
        // A click on the chart gives it the keys.
        QTest::mouseClick(&chart(), Qt::LeftButton, {}, chart().plotRect().center());
        QCOMPARE(QApplication::focusWidget(), &chart());
        // Taken after the click, so that the chart has the focus in all the pictures compared and
        // only the overlay can make them differ.
        const QImage plotted = chartPicture();
        QTest::keyClick(QApplication::focusWidget(), key);
        QVERIFY(chart().overlayVisible(overlay));
        QVERIFY(chartPicture() != plotted);
        QTest::keyClick(QApplication::focusWidget(), key);
        QVERIFY(!chart().overlayVisible(overlay));
        QCOMPARE(chartPicture(), plotted);
        QVERIFY(m_reports.isEmpty());
    }

    void plotGivesTheChartTheLawBesideTheCounts()
    {
        plotTossesOf16("1000");
        const auto listed = countsOf(listing());
        const std::vector<std::uint64_t> counts(listed.begin(), listed.end());
        LawFigures figures = lawFiguresOf(counts);
        // The counts do not tell the seed, so it is taken from the last line of the box, after the
        // first space; the other lines are checked against figures worked out here.
        figures.seed = chart().textBox().last().section(u' ', 1).toULongLong(); // a fresh one, stated last
        QCOMPARE(chart().textBox(), statisticsLines(figures));
        QCOMPARE(chart().textBox().first(), QStringLiteral("投擲次數 1,000"));
        const auto expected = chart().expectedValues();
        QCOMPARE(chart().expectedValuesFirstX(), std::size_t(0));
        QCOMPARE(expected.size(), std::size_t(17));
        // About 196.4 tosses, against about 0.015 at either end. QCOMPARE allows doubles a small
        // relative difference.
        QCOMPARE(expected[8], 1000.0 * 12870 / 65536); // C(16, 8) / 2^16 of the tosses
        QCOMPARE(expected[0], 1000.0 / 65536);
        QCOMPARE(expected[16], expected[0]);
    }

    void storedPointsShowNoOverlays()
    {
        // Nothing has been plotted on this fresh form. The overlays still switch on, but with no
        // law, text or previous plot to draw, the picture stays as it was.
        const QImage stored = chartPicture();
        for (const Qt::Key key : {Qt::Key_T, Qt::Key_N, Qt::Key_S, Qt::Key_M})
            QTest::keyClick(&chart(), key);
        for (const Overlay overlay : {Overlay::Theory, Overlay::Normal, Overlay::Statistics, Overlay::Previous})
            QVERIFY(chart().overlayVisible(overlay));
        QCOMPARE(chartPicture(), stored);
        QVERIFY(chart().expectedValues().empty());
        QVERIFY(chart().textBox().isEmpty());
    }

    // A minimum zoomed into stays in force across plots where it fits under
    // the new plot's maximum; where it does not, the plot restores the view.
    void aZoomedMinimumStaysWhereItFitsAndIsRestoredWhereNot()
    {
        startWith("1000");
        runTosses("1000");
        click("Button5");
        const auto zoomInto = [this](double from, double to) {
            const QRect plot = chart().plotRect();
            // Turns an axis value into a pixel column by its share of the current range, so it
            // also holds after the range has changed. On an axis from 0 to 1001, the value 400
            // lies at about 0.4 of the width.
            const auto column = [&](double value) {
                const auto& axis = chart().bottomAxis();
                return plot.left() + int((value - axis.minimum()) / (axis.maximum() - axis.minimum()) * plot.width());
            };
            drag(chart(), Qt::LeftButton, {column(from), plot.top() + 5}, {column(to), plot.bottom() - 5});
        };
        zoomInto(400, 600);
        // Above 17, the maximum that the next plot of 16 coins needs, so this view cannot be kept.
        QVERIFY(chart().bottomAxis().minimum() > 17);
        plotTossesOf16("100");
        QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join(u'\n')));
        QCOMPARE(chart().bottomAxis().minimum(), 0.0);
        QCOMPARE(chart().bottomAxis().maximum(), 17.0);
        QCOMPARE(series().count(), std::size_t(17));

        zoomInto(5, 12);
        // Read back from the axis instead of taken as 5, because the drag falls on whole pixels.
        // The next plot keeps this minimum but puts the maximum back to 17.
        const double zoomed = chart().bottomAxis().minimum();
        click("Button5");
        QCOMPARE(chart().bottomAxis().minimum(), zoomed);
        QCOMPARE(chart().bottomAxis().maximum(), 17.0);
    }

    // 上次結果 outlines the previous experiment's last plot in shares of this
    // plot's tosses; an experiment started but never plotted leaves it be.
    void outlinesThePreviousExperimentsLastPlot()
    {
        // Compares exactly, so the division and multiplication must follow the chart's order or
        // rounding could differ. A slot with 200 of 1000 tosses is outlined at 100 beside a plot
        // of 500.
        const auto outlined = [this](const QList<qulonglong>& counts, double tosses, double plottedTosses) {
            const std::span<const double> previous = chart().previousValues();
            if (previous.size() != std::size_t(counts.size()))
                return false;
            for (std::size_t heads = 0; heads < previous.size(); ++heads)
                if (previous[heads] != double(counts[qsizetype(heads)]) / tosses * plottedTosses)
                    return false;
            return true;
        };
        plotTossesOf16("1000");
        QVERIFY(chart().previousValues().empty());
        // Must be read before the next start, which empties the listing.
        const auto fair = countsOf(listing());
        type("Edit3", "0.1");
        plotTossesOf16("500");
        QVERIFY(outlined(fair, 1000, 500));
        const auto unfair = countsOf(listing());
        // This experiment gets no plot, and plotTossesOf16 then starts another. The outline is
        // still that of the 500 tosses, scaled to 200.
        startWith("16"); // never plotted
        plotTossesOf16("200");
        QVERIFY(outlined(unfair, 500, 200));
    }

    void laterPlotsKeepTheChosenOverlays()
    {
        plotTossesOf16("1000");
        QTest::keyClick(&chart(), Qt::Key_T);
        QTest::keyClick(&chart(), Qt::Key_S);
        const QImage first = chartPicture();
        // Fewer coins show that the chosen overlays stay while their data is replaced: five
        // expected values now, and an axis maximum of 5, which the minimum of 30 set below
        // exceeds.
        startWith("4");
        runTosses("10");
        click("Button5");
        QVERIFY(chart().overlayVisible(Overlay::Theory));
        QVERIFY(!chart().overlayVisible(Overlay::Normal));
        QVERIFY(chart().overlayVisible(Overlay::Statistics));
        QCOMPARE(chart().expectedValues().size(), std::size_t(5));
        QCOMPARE(chart().textBox().first(), QStringLiteral("投擲次數 10"));
        QVERIFY(chartPicture() != first);
        // A plot the axis refuses leaves the chart empty, without the old law.
        chart().bottomAxis().setRange(30, 40);
        click("Button5");
        QCOMPARE(m_reports, QStringList{"Axis Maximum Value must be >= Minimum."});
        QVERIFY(chart().expectedValues().empty());
        QVERIFY(chart().textBox().isEmpty());
    }
};

QTEST_MAIN(Unit1CommandsTest)
#include "Unit1CommandsTest.moc"
