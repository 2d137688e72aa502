/*
 * Drives the window's chart by keys, menu items and dialogs, and checks the chart's state, the
 * clipboard, the saved files and the error reports. A test works on a form of its own: init builds
 * it and redirects error reports into a list, and cleanup destroys it and fails the test if a
 * report is left there. Many tests call plot() to put a known tally on the chart and then send
 * keys through pressOnChart. Modal dialogs block their caller, so inDialog answers them from a
 * timer that was started beforehand.
 */
#include "Unit1.h"

#include "BarDescription.h"
#include "CountListing.h"
#include "FormDriver.h"
#include "HeldWorkEnd.h"
#include "MouseDrag.h"
#include "PopupMenu.h"
#include "RangeDescription.h"
#include "StatisticsTable.h"
#include "chart/HistogramChart.h"
#include "platform/ErrorReport.h"
#include "platform/HeldWork.h"
#include "platform/ListingMemo.h"
#include "platform/ProgressBar.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHelpEvent>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <numeric>
#include <stdexcept>
#include <vector>

using platform::ErrorReport;
using platform::HistogramChart;
using Overlay = HistogramChart::Overlay;

namespace {

// The texts in menu order, with an empty one for a separator. Tests turn a text into a position
// with indexOf and use it on the open menu's actions, so an item added to the menu has to be added
// here at the same place.
const QStringList menuItems{"理論分配(&T)",
                            "常態近似(&N)",
                            "統計量(&S)",
                            "上次結果(&M)",
                            "",
                            "次數(&O)",
                            "比例(&P)",
                            "對數刻度(&L)",
                            "",
                            "還原縮放(&R)",
                            "",
                            "複製(&C)",
                            "複製統計量(&A)",
                            "",
                            "另存圖片(&G)…",
                            "另存次數表(&E)…",
                            "",
                            "邊丟邊畫(&W)",
                            "速度(&V)",
                            "大數法則(&B)",
                            "隨視窗縮放(&F)",
                            "",
                            "以種子起始(&D)…"};

// Runs `open`, which opens a modal dialog of type Dialog and waits in it; `answer` is given the dialog, then
// it is accepted when `answer` says so, else rejected. False where no dialog opened or a check in `answer`
// failed, so that the test stops there.
template <class Dialog>
bool inDialog(const std::function<void()>& open, const std::function<bool(Dialog&)>& answer)
{
    // Set once a dialog has been handled. It stays false when open() returns without one, which
    // makes the result false.
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Null until a dialog of the awaited type is the active modal widget; such a tick does
        // nothing and the next one looks again.
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || answered)
            return;
        // Set before answer runs, so that a tick delivered while the dialog is being handled or
        // closed does not answer it a second time.
        answered = true;
        if (answer(*dialog))
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog keeps its accept() protected
        else
            dialog->reject();
    });
    // The timer must run before open() is called: open() stays in the dialog's own event loop, and
    // that loop delivers the ticks.
    poll.start(10);
    open();
    // A QVERIFY that fails inside a helper such as typeName leaves only that helper. Asking Qt
    // Test for the failure here lets the caller stop too.
    return answered && !QTest::currentTestFailed();
}

// Lets callers pass a plain lambda: the parameter's type fixes QFileDialog, which inDialog could
// not deduce from a lambda.
bool inFileDialog(const std::function<void()>& open, const std::function<bool(QFileDialog&)>& answer)
{
    return inDialog(open, answer);
}

// Types `text` into the dialog asking for a line of text, and accepts.
bool inInputDialog(const std::function<void()>& open, const QString& text)
{
    return inDialog<QInputDialog>(open, [&text](QInputDialog& dialog) {
        dialog.setTextValue(text);
        return true;
    });
}

// Chooses a filter as the user does, through the dialog's list of file types.
void chooseFilter(QFileDialog& dialog, int index)
{
    // The object names here and in typeName are those of Qt's own dialog widgets, so both helpers
    // need that dialog rather than the platform's native one.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    types->setCurrentIndex(index);
    // Changing the index from code does not emit the activated signals, which Qt keeps for a
    // choice made by the user, so they are sent by hand.
    emit types->activated(index);
    emit types->textActivated(types->itemText(index));
}

// Types a name into the dialog's field, as the user does.
void typeName(QFileDialog& dialog, const QString& name)
{
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(field);
    field->setText(name);
}

// The CSV file's records as Python's csv module reads them, fields joined by tabs, each record ended by "\n".
QString readByPythonsCsv(const QString& path)
{
    QProcess python;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Python would otherwise encode its output by the locale, while the result is decoded as UTF-8
    // below.
    environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    python.setProcessEnvironment(environment);
    // The utf-8-sig codec drops a leading byte order mark, newline='' leaves the line ends to the
    // csv reader, and strict=True turns malformed quoting into an error. The records are joined
    // before anything is written, so such an error leaves the output empty.
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import csv, sys\n"
                        "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                        "    sys.stdout.write(''.join('\\t'.join(r) + '\\n' for r in csv.reader(f, strict=True)))\n"),
         path});
    // A failure only warns. The text returned then lacks the records, and it is the caller's
    // comparison that fails.
    if (!python.waitForFinished(30'000) || python.exitCode() != 0)
        qWarning("python3 failed: %s", python.readAllStandardError().constData());
    return QString::fromUtf8(python.readAllStandardOutput());
}

// Slot k keeps the k-th count, so the index is the number of heads. The iterators do not convert
// to counts, so the braces select the vector's range constructor and not a list of two elements.
std::vector<std::uint64_t> tallyOf(const QList<qulonglong>& counts)
{
    return {counts.begin(), counts.end()};
}

} // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each of them. A slot
// whose name ends in _data is no test: it supplies the rows for the slot of the same name, which
// runs once per row.
class ChartMenuTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> m_form;
    // Texts reported since init or the last clear(). A test that provokes a report has to compare
    // and clear it, or cleanup fails the test.
    QStringList m_reports;
    // The sink that was in place before init, put back by cleanup because the one set here
    // captures this object.
    ErrorReport::Sink m_previousSink;

    // Const although the driver changes the form: a const unique_ptr still gives access to a
    // non-const form.
    [[nodiscard]] FormDriver window() const { return FormDriver(*m_form); }
    [[nodiscard]] HistogramChart& chart() const { return *window().control<HistogramChart>("Chart1"); }

    // 16 coins tossed 1,000 times and plotted; returns the plotted tally.
    std::vector<std::uint64_t> plot()
    {
        // Button2 starts an experiment with the coins typed, Button4 tosses as often as Edit2 says
        // and Button5 draws the result, so each field is filled before the button that uses it.
        window().type("Edit1", "16");
        window().click("Button2");
        window().type("Edit2", "1000");
        window().click("Button4");
        window().click("Button5");
        // Read before any further toss, so the listing still agrees with what was drawn. Slots 0
        // to 16 make 17 counts.
        return tallyOf(countsOf(window().listing()));
    }

    // The seed the plotted experiment started from, as its box states it.
    [[nodiscard]] QString plottedSeed() const { return chart().textBox().last().section(u' ', 1); }

    // Finds an action on the chart itself, without opening the menu. The text has to match in
    // full, with its & mnemonic and any ellipsis.
    QAction* item(const QString& text) const
    {
        for (QAction* action : chart().actions())
            if (action->text() == text)
                return action;
        // Ends the whole program, so callers may use the returned pointer without a check.
        qFatal("no menu item %s", qPrintable(text));
    }

    // Gives the chart the focus, as a click on it does, and presses the keys.
    // A long table is made on another thread: waits for its end.
    [[nodiscard]] bool tableMade() const { return heldWorkEnded(*m_form); }

    void pressOnChart(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (!m_form->isActiveWindow()) { // a dialog closed a moment ago may still hold the activation
            m_form->activateWindow();
            // Thrown, so that the test stops here: Qt Test fails a test that throws.
            if (!QTest::qWaitForWindowActive(m_form.get()))
                throw std::runtime_error("the window could not be made active for the chart's keys");
        }
        // Comes after the activation because a widget in an inactive window receives the keyboard
        // focus only when its window becomes active.
        chart().setFocus();
        QTest::keyClick(&chart(), key, modifiers);
    }

private slots:
    void init()
    {
        m_reports.clear();
        // The sink is replaced before the form is built, so that a report raised during
        // construction is collected as well.
        m_previousSink = ErrorReport::setSink([this](const QString&, const QString& text) { m_reports << text; });
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        // The clipboard outlives a form. Emptied here, it cannot satisfy a test with text copied
        // by the one before.
        QApplication::clipboard()->clear();
    }

    void cleanup()
    {
        // The form goes while the sink still collects, so reports made during its destruction
        // count too. The old sink is back before the check, since a failing QVERIFY returns at
        // once.
        m_form.reset();
        ErrorReport::setSink(m_previousSink);
        QVERIFY(m_reports.isEmpty());
    }

    void menuShowsItsItemsAndTheirShortcuts()
    {
        QStringList shortcuts;
        // Starts as true so that the check below fails if the menu never opened and the callback
        // never ran.
        bool copyStatisticsEnabled = true;
        const QStringList texts = menuOpenedBy([&] { pressOnChart(Qt::Key_F10, Qt::ShiftModifier); },
                                               [&](QMenu& menu) {
                                                   for (const QAction* action : menu.actions())
                                                       shortcuts.append(action->shortcut().toString());
                                                   // Position 12 in menuItems is 複製統計量.
                                                   copyStatisticsEnabled = menu.actions().at(12)->isEnabled();
                                               });
        QCOMPARE(texts, menuItems);
        QCOMPARE(shortcuts,
                 QStringList({"",
                              "",
                              "",
                              "",
                              "",
                              "",
                              "",
                              "",
                              "",
                              "",
                              "",
                              "Ctrl+C",
                              "Ctrl+Shift+C",
                              "",
                              "Ctrl+S",
                              "Ctrl+Shift+S",
                              "",
                              "",
                              "",
                              "",
                              "Ctrl+Shift+F",
                              "",
                              ""}));
        QVERIFY(!copyStatisticsEnabled); // the stored points have no statistics
        plot();
        QVERIFY(item("複製統計量(&A)")->isEnabled());
    }

    // Each row pairs a menu item with the plain key for the same overlay; the key is the letter of
    // the item's mnemonic.
    void itemsAndKeysToggleTheOverlays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Overlay>("overlay");
        QTest::newRow("theory") << "理論分配(&T)" << Qt::Key_T << Overlay::Theory;
        QTest::newRow("normal") << "常態近似(&N)" << Qt::Key_N << Overlay::Normal;
        QTest::newRow("statistics") << "統計量(&S)" << Qt::Key_S << Overlay::Statistics;
        QTest::newRow("previous result") << "上次結果(&M)" << Qt::Key_M << Overlay::Previous;
    }

    void itemsAndKeysToggleTheOverlays()
    {
        QFETCH(QString, text);
        QFETCH(Qt::Key, key);
        QFETCH(Overlay, overlay);
        plot();
        plot();                       // a second experiment, beside which the first is outlined
        pressOnChart(Qt::Key_Escape); // the focus shows on the chart as it will when its keys are pressed
        // The reference picture, without any of the overlays. It is taken after Esc so that it
        // differs from the later pictures by the overlay alone.
        const QImage plain = chart().grab().toImage();
        // The overlay is switched on through the menu and off again by its key, which shows that
        // both act on the same state and keep the item's check mark in step.
        menuOpenedBy([&] { pressOnChart(Qt::Key_F10, Qt::ShiftModifier); },
                     [&](QMenu& menu) { menu.actions().at(menuItems.indexOf(text))->trigger(); });
        QVERIFY(chart().overlayVisible(overlay));
        QVERIFY(item(text)->isChecked());
        QVERIFY(chart().grab().toImage() != plain);
        pressOnChart(key);
        QVERIFY(!chart().overlayVisible(overlay));
        QVERIFY(!item(text)->isChecked());
        // An exact comparison of pixels: switching the overlay off must leave no trace of it.
        QCOMPARE(chart().grab().toImage(), plain);
    }

    // After a click the focus stays on the button: the chart's keys act from
    // there as on the chart, while the fields keep their keys.
    void chartKeysActFromTheButtonsButNotFromTheFields()
    {
        plot();
        auto* button = window().control<QPushButton>("Button5");
        // Focus is set directly, since a click would plot again. The keys below are then sent to
        // the button and not to the chart.
        button->setFocus();
        QTest::keyClick(button, Qt::Key_T);
        QVERIFY(chart().overlayVisible(Overlay::Theory));
        QTest::keyClick(button, Qt::Key_Right);
        QVERIFY(chart().cursorPoint().has_value());

        // Emptied before each of the two copies, so that neither comparison can pass on text left
        // by the earlier one.
        QApplication::clipboard()->clear();
        QTest::keyClick(button, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        QVERIFY(copied.startsWith(QStringLiteral("正面數\t")));
        QApplication::clipboard()->clear();
        pressOnChart(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), copied);

        const QStringList texts = menuOpenedBy(
            [&] {
                button->setFocus();
                QTest::keyClick(button, Qt::Key_F10, Qt::ShiftModifier);
            },
            [](QMenu&) {});
        QCOMPARE(texts, menuItems);

        // N is the key of the normal overlay. In a field it has to arrive as a typed letter and
        // leave the overlay off.
        auto* field = window().control<QLineEdit>("Edit1");
        field->setFocus();
        QTest::keyClick(field, Qt::Key_N);
        QVERIFY(!chart().overlayVisible(Overlay::Normal));
        QVERIFY(field->text().endsWith(u'n'));
    }

    // An experiment's axes are titled, the value axis in its scale's units; the stored points' are not.
    void valueAxisItemsChooseOneScale()
    {
        using ValueScale = HistogramChart::ValueScale;
        // Nothing has been plotted yet, so the chart still shows the stored points.
        QCOMPARE(chart().bottomTitle(), QString());
        QCOMPARE(chart().leftTitle(), QString());
        plot();
        QVERIFY(item("次數(&O)")->isChecked());
        QCOMPARE(chart().bottomTitle(), QStringLiteral("正面數"));
        QCOMPARE(chart().leftTitle(), QStringLiteral("次數"));
        // A plot starts with counts, and this order ends with them, so every step changes to a
        // scale other than the current one.
        const struct {
            const char* text;
            ValueScale scale;
            const char* title;
        } choices[] = {{"比例(&P)", ValueScale::Shares, "比例"},
                       {"對數刻度(&L)", ValueScale::Logarithmic, "次數（對數）"},
                       {"次數(&O)", ValueScale::Counts, "次數"}};
        for (const auto& choice : choices) {
            menuOpenedBy([&] { pressOnChart(Qt::Key_F10, Qt::ShiftModifier); },
                         [&](QMenu& menu) { menu.actions().at(menuItems.indexOf(choice.text))->trigger(); });
            QCOMPARE(chart().valueScale(), choice.scale);
            QCOMPARE(chart().leftTitle(), QString::fromUtf8(choice.title));
            // Walks through all three items, the chosen one included, so exactly one of them may
            // be checked after a choice.
            for (const char* other : {"次數(&O)", "比例(&P)", "對數刻度(&L)"})
                QCOMPARE(item(other)->isChecked(), QString(other) == choice.text);
        }
    }

    // 以種子起始 starts with the coin count typed and the seed given: the
    // same seed makes the same tally, and the box, the copied statistics and
    // the suggested file name state it. A seed that is no unsigned 64-bit
    // integer is refused and changes nothing.
    void seededStartsMakeTheSameTallyAgain()
    {
        // This is 2^64 − 1, the largest seed accepted. The refused one at the end of the test is
        // 2^64, larger by one.
        const QString seed = QStringLiteral("18446744073709551615");
        // Leaves out Button2, which would start another experiment and discard the one begun from
        // the seed.
        const auto tossAndPlot = [this] {
            window().click("Button4");
            window().click("Button5");
            return tallyOf(countsOf(window().listing()));
        };
        window().type("Edit1", "16");
        window().type("Edit2", "1000");
        QVERIFY2(inInputDialog([this] { item("以種子起始(&D)…")->trigger(); }, seed),
                 "the input dialog was not answered");
        const auto first = tossAndPlot();
        QCOMPARE(chart().textBox().last(), "種子 " + seed);
        pressOnChart(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QApplication::clipboard()->text().endsWith("種子\t" + seed + "\n"));
        QString suggested;
        // The dialog is opened only to read the name it suggests; returning false rejects it and
        // nothing is written.
        QVERIFY2(inFileDialog([this] { pressOnChart(Qt::Key_S, Qt::ControlModifier); },
                              [&](QFileDialog& dialog) {
                                  suggested = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                                  return false;
                              }),
                 "the file dialog was not answered");
        QCOMPARE(suggested, "binomial-16-coins-1000-tosses-seed-" + seed + ".png");

        // The same seed with a space on either side: the spaces are ignored and the first tally
        // comes out again.
        QVERIFY2(inInputDialog([this] { item("以種子起始(&D)…")->trigger(); }, " " + seed + " "),
                 "the input dialog was not answered");
        QCOMPARE(tossAndPlot(), first);
        // A start without a given seed. Two tallies of 1,000 tosses over 17 slots could agree only
        // by a rare chance.
        window().click("Button2");
        QVERIFY(tossAndPlot() != first);

        // Kept from before the refused start, to show afterwards that the running experiment was
        // not replaced.
        const QString listing = window().listing();
        QVERIFY2(inInputDialog([this] { item("以種子起始(&D)…")->trigger(); }, QStringLiteral("18446744073709551616")),
                 "the input dialog was not answered");
        QCOMPARE(m_reports,
                 QStringList{"'18446744073709551616' is not a valid seed: give a whole number from 0 to "
                             "18446744073709551615."});
        // The report was expected; left in the list, it would fail the test in cleanup.
        m_reports.clear();
        QCOMPARE(window().listing(), listing);
    }

    void restoreItemRestoresTheView()
    {
        plot();
        // From here to the end of the test this name hides the method plot().
        const QRect plot = chart().plotRect();
        drag(chart(), Qt::LeftButton, plot.topLeft() + QPoint(20, 20), plot.center());
        // For 16 coins the whole axis runs from 0 to 17, one unit for each of the 17 possible
        // heads. A maximum below 17 shows that the drag zoomed in, so the restoring has something
        // to undo.
        QVERIFY(chart().bottomAxis().maximum() < 17);
        item("還原縮放(&R)")->trigger();
        QCOMPARE(chart().bottomAxis().minimum(), 0.0);
        QCOMPARE(chart().bottomAxis().maximum(), 17.0);
    }

    void copyGivesThePictureAndTheTableOfThePlot()
    {
        const std::vector<std::uint64_t> plotted = plot();
        window().click("Button1"); // a toss after the plot is not in the chart's table
        pressOnChart(Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied->hasImage());
        // The copied picture has twice the chart's width and twice its height.
        QCOMPARE(qvariant_cast<QImage>(copied->imageData()).size(), chart().size() * 2);
        const QStringList lines = copied->text().split('\n');
        QCOMPARE(lines.size(), 19); // header, 17 lines, and the last line's end
        QCOMPARE(lines.first(), QStringLiteral("正面數\t次數\t比例\t理論機率\t期望次數"));
        QCOMPARE(lines.last(), QString());
        for (std::size_t heads = 0; heads <= 16; ++heads) {
            const QStringList fields = lines[qsizetype(heads) + 1].split('\t');
            QCOMPARE(fields.size(), 5);
            QCOMPARE(fields[0].toULongLong(), heads);
            QCOMPARE(fields[1].toULongLong(), plotted[heads]);
            QCOMPARE(fields[2].toDouble(), double(plotted[heads]) / 1000);
            QCOMPARE(fields[4].toDouble(), fields[3].toDouble() * 1000);
        }
    }

    void copyOfTheStoredPointsGivesTheirXAndY()
    {
        // No plot comes first: these are the points the chart shows when the form opens.
        pressOnChart(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("X\tY\n0\t628\n1\t624\n")));
        // The stored points have no statistics: the item is off, and the key copies nothing.
        QVERIFY(!item("複製統計量(&A)")->isEnabled());
        // Emptied so that the text of the first copy is not taken for the result of the second
        // key.
        QApplication::clipboard()->clear();
        pressOnChart(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString());
    }

    void copyStatisticsGivesTheFiguresOfThePlot()
    {
        const std::vector<std::uint64_t> plotted = plot();
        // One toss more, after the plot. The copy must still state 1,000 tosses, because it
        // follows the chart and not the running experiment.
        window().click("Button1");
        pressOnChart(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString copied = QApplication::clipboard()->text();
        LawFigures figures = lawFiguresOf(plotted);
        // The figures are computed from the tally alone, so the seed is added from the chart's box
        // before the tables are compared.
        figures.seed = plottedSeed().toULongLong();
        QCOMPARE(copied, QString::fromStdString(statisticsTable(figures)));
        QVERIFY(copied.startsWith(QStringLiteral("投擲次數\t1000\n")));
    }

    void savesThePictureInTheFormatOfItsNameOrFilter_data()
    {
        // A filter of −1 leaves the dialog's file type as it opened; other values are positions in
        // its list. The last column holds the first bytes a file of the expected format begins
        // with, so a file with the right name but the wrong content fails.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("PNG at first") << "chart" << -1 << "chart.png" << QByteArray("\x89PNG");
        QTest::newRow("SVG by its filter") << "chart" << 1 << "chart.svg" << QByteArray("<?xml");
        // The name already has an extension of another format; the filter chosen after it replaces
        // that extension.
        QTest::newRow("PDF by its filter") << "chart.png" << 2 << "chart.pdf" << QByteArray("%PDF");
        // Qt's dialog reads double quotes as separating several names; the saving itself takes them too.
        QTest::newRow("SVG by the name") << "二項 'b'.SVG" << -1 << "二項 'b'.SVG" << QByteArray("<?xml");
        QTest::newRow("JPEG by the name") << "chart.jpg" << -1 << "chart.jpg" << QByteArray("\xFF\xD8\xFF");
        QTest::newRow("BMP by the name") << "chart.bmp" << -1 << "chart.bmp" << QByteArray("BM");
        // The extension .v2 names no picture format, so it stays part of the name and .png is
        // added to it.
        QTest::newRow("another extension takes the filter's")
            << "chart.v2" << -1 << "chart.v2.png" << QByteArray("\x89PNG");
    }

    void savesThePictureInTheFormatOfItsNameOrFilter()
    {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, saved);
        QFETCH(QByteArray, start);
        plot();
        QTemporaryDir folder;
        QString suggested;
        QVERIFY2(inFileDialog([&] { pressOnChart(Qt::Key_S, Qt::ControlModifier); },
                              [&](QFileDialog& dialog) {
                                  // Read before the folder and the name are changed, while the
                                  // dialog still holds its own suggestion.
                                  suggested = dialog.selectedFiles().value(0);
                                  dialog.setDirectory(folder.path());
                                  // The name is typed before the filter is chosen. The row that
                                  // types chart.png and picks PDF depends on this order, since the
                                  // choice has to change the extension.
                                  typeName(dialog, typed);
                                  if (filter >= 0)
                                      chooseFilter(dialog, filter);
                                  return true;
                              }),
                 "the file dialog was not answered");
        QCOMPARE(suggested, QDir::home().filePath("binomial-16-coins-1000-tosses-seed-" + plottedSeed() + ".png"));
        // The complete list of files is compared, so a second file under the typed name would fail
        // the test as well.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{saved});
        QFile file(QDir(folder.path()).filePath(saved));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(start.size()) == start);
    }

    void savesTheTableAsCsvThatReadsBackAsTheCopy()
    {
        plot();
        pressOnChart(Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        QTemporaryDir folder;
        // A space and characters outside ASCII, to take the path through the dialog, the saving
        // and the Python process. It is absolute, so the folder the dialog opens in does not
        // matter.
        const QString path = QDir(folder.path()).filePath(QStringLiteral("次數 表.csv"));
        QVERIFY2(inFileDialog([&] { pressOnChart(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); },
                              [&](QFileDialog& dialog) {
                                  typeName(dialog, path);
                                  return true;
                              }),
                 "the file dialog was not answered");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file begins with UTF-8's byte order mark, and its lines end in CR LF where the
        // copied text has a bare line feed.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                                 "正面數,次數,比例,理論機率,期望次數\r\n"));
        // One header and 17 rows, for 0 to 16 heads, with the last row ended too.
        QCOMPARE(bytes.count("\r\n"), 18);
        // The reader's output has the clipboard's form, tabs between fields and a line feed after
        // each record, so the two texts can be compared whole.
        QCOMPARE(readByPythonsCsv(path), copied);
    }

    void cancellingTheDialogSavesNothing()
    {
        plot();
        QTemporaryDir folder;
        QVERIFY2(inFileDialog([&] { pressOnChart(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); },
                              [&](QFileDialog& dialog) {
                                  dialog.setDirectory(folder.path());
                                  typeName(dialog, QStringLiteral("table"));
                                  return false;
                              }),
                 "the file dialog was not answered");
        // The folder was new and empty, so any file in it would have come from the cancelled save.
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    void aFailedSaveIsReportedAndCanBeRetried()
    {
        plot();
        QTemporaryDir folder;
        // The folder named missing is never created, so the file cannot be opened for writing.
        const QString missing = QDir(folder.path()).filePath(QStringLiteral("missing/table.csv"));
        QVERIFY2(inFileDialog([&] { pressOnChart(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); },
                              [&](QFileDialog& dialog) {
                                  typeName(dialog, missing);
                                  return true;
                              }),
                 "the file dialog was not answered");
        QCOMPARE(m_reports, QStringList{"Cannot save '" + missing + "': No such file or directory."});
        // Takes the expected report off the list, so that cleanup sees only reports from the
        // second attempt or later.
        m_reports.clear();
        // The next dialog opens where the last save succeeded: the home folder still.
        QString suggested;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("table.csv"));
        QVERIFY2(inFileDialog([&] { pressOnChart(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); },
                              [&](QFileDialog& dialog) {
                                  suggested = dialog.selectedFiles().value(0);
                                  typeName(dialog, path);
                                  return true;
                              }),
                 "the file dialog was not answered");
        QCOMPARE(suggested, QDir::home().filePath("binomial-16-coins-1000-tosses-seed-" + plottedSeed() + ".csv"));
        QVERIFY(QFile::exists(path));
        // This is the picture's dialog, while the save before it was the table's: both open in the
        // folder of the last successful save.
        QVERIFY2(inFileDialog([&] { pressOnChart(Qt::Key_S, Qt::ControlModifier); },
                              [&](QFileDialog& dialog) {
                                  suggested = dialog.selectedFiles().value(0);
                                  return false;
                              }),
                 "the file dialog was not answered");
        QCOMPARE(suggested,
                 QDir(folder.path()).filePath("binomial-16-coins-1000-tosses-seed-" + plottedSeed() + ".png"));
    }

    // A table of more lines than take a moment is made on another thread:
    // the window's own event loop goes on meanwhile, and its input waits.
    void longCopyLeavesTheWindowsThread()
    {
        // With 200,000 coins the table has 200,001 rows, enough for it to be made on the other
        // thread. A single toss suffices, as the length depends on the coins and not on the
        // tosses.
        window().type("Edit1", "200000");
        window().click("Button2");
        window().click("Button1");
        window().click("Button5");
        QApplication::clipboard()->setText(QStringLiteral("before"));
        pressOnChart(Qt::Key_C, Qt::ControlModifier);
        // The work is still a child of the form right after the key, which shows that the key
        // press did not wait for the table.
        QVERIFY(!m_form->findChildren<platform::HeldWork*>().isEmpty());
        window().click("Button1"); // waits for the copy
        // The clipboard changes only when the table is finished; until then it keeps the old text.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(tableMade());
        const QString copied = QApplication::clipboard()->text();
        // The header and the rows for 0 to 200,000 heads: 1 + 200,001 line ends.
        QCOMPARE(copied.count(u'\n'), 200'002);
        QVERIFY(copied.startsWith(QStringLiteral("正面數\t次數\t比例\t理論機率\t期望次數\n0\t0\t0\t")));
        QVERIFY(!QApplication::clipboard()->image().isNull());
        // The toss held during the copy came after it.
        const auto& memo = *window().control<platform::ListingMemo>("Memo1");
        // Each listed line has its count after the two dashes. The sum is the number of tosses:
        // one from before the plot and the one that was held.
        qulonglong listed = 0;
        for (std::size_t line = 0; line < memo.lineCount(); ++line)
            listed += memo.line(line).section(QStringLiteral("--"), 1).toULongLong();
        QCOMPARE(listed, qulonglong(2));
    }

    // A table of millions of lines takes seconds; Esc stops it, and nothing is copied or saved.
    void escStopsALongCopyOrSave()
    {
        // Two million coins keep the work going well beyond the 30 ms after which Esc is sent.
        window().type("Edit1", "2000000");
        window().click("Button2");
        window().click("Button1");
        window().click("Button5");
        // The key goes to the window and not to a widget, so it takes Qt's normal path for
        // keyboard input. With the form as context, the timer does nothing once the form is gone.
        const auto pressEscSoon = [this] {
            QTimer::singleShot(30, m_form.get(), [this] { QTest::keyClick(m_form->windowHandle(), Qt::Key_Escape); });
        };
        QApplication::clipboard()->setText(QStringLiteral("before"));
        // Armed before the key that starts the copy, so that Esc arrives while the table is being
        // made.
        pressEscSoon();
        pressOnChart(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(tableMade());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("table.csv"));
        QVERIFY2(inFileDialog([&] { pressOnChart(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); },
                              [&](QFileDialog& dialog) {
                                  typeName(dialog, path);
                                  // Armed just before the dialog is accepted. Set any earlier, Esc
                                  // could reach the dialog instead of the save that follows it.
                                  pressEscSoon();
                                  return true;
                              }),
                 "the file dialog was not answered");
        QVERIFY(tableMade());
        // Not even a partly written file may remain after the stop.
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    // With the focus in the listing, Ctrl+C belongs to its selection, although the same keys copy
    // the chart's table elsewhere in the window.
    void ctrlCInTheListingCopiesItsText()
    {
        plot();
        auto* memo = window().control<QPlainTextEdit>("Memo1");
        memo->setFocus();
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), memo->toPlainText());
    }

    // A range chosen on the plot: its box tells of it from the plotted
    // counts, and copied statistics end with it while it is chosen.
    void chosenRangeIsDescribedAndCopied()
    {
        const std::vector<std::uint64_t> plotted = plot();
        LawFigures figures = lawFiguresOf(plotted);
        figures.seed = plottedSeed().toULongLong();
        pressOnChart(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString withoutRange = QApplication::clipboard()->text();
        QCOMPARE(withoutRange, QString::fromStdString(statisticsTable(figures)));
        QCOMPARE(chart().rangeDescription(), QStringList());

        // Home puts the cursor on 0 and six steps take it to 6. Four more with Shift stretch the
        // range from there to 10.
        pressOnChart(Qt::Key_Home);
        for (int step = 0; step < 6; ++step)
            pressOnChart(Qt::Key_Right);
        for (int step = 0; step < 4; ++step)
            pressOnChart(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(chart().chosenRange(), HistogramChart::PointRange(6, 10));
        // The end iterator is exclusive: + 11 takes in the count for 10 heads, so five counts are
        // summed, for 6 to 10.
        const std::uint64_t inRange = std::accumulate(plotted.begin() + 6, plotted.begin() + 11, std::uint64_t{0});
        const RangeFigures range = rangeFiguresOf(figures, 6, 10, inRange);
        QCOMPARE(chart().rangeDescription(), rangeDescription(range));
        pressOnChart(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString withRange = QApplication::clipboard()->text();
        QCOMPARE(withRange, QString::fromStdString(statisticsTable(figures, range)));
        // The range is appended, and the text before it stays the same as without a range.
        QVERIFY(withRange.startsWith(withoutRange));
        QVERIFY(
            withRange.mid(withoutRange.size()).startsWith("範圍\t6\t10\n範圍次數\t" + QString::number(inRange) + "\n"));

        pressOnChart(Qt::Key_Escape);
        QCOMPARE(chart().chosenRange(), std::nullopt);
        pressOnChart(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), withoutRange);

        // A new plot keeps no range.
        pressOnChart(Qt::Key_Right, Qt::ShiftModifier);
        // Makes sure that a range exists again before the plot, since its absence afterwards would
        // otherwise prove nothing.
        QVERIFY(chart().chosenRange().has_value());
        window().click("Button5");
        QCOMPARE(chart().chosenRange(), std::nullopt);
    }

    // Esc with the chart focused stops a run, which leaves the plot and its
    // range as they were; once the run is over, Esc clears the range.
    void escStopsARunBeforeItClearsTheRange()
    {
        window().type("Edit1", "1000");
        window().click("Button2");
        window().click("Button1");
        window().click("Button5");
        // End goes to the last point, 1,000 for this many coins, and one step left with Shift
        // chooses 999 to 1,000.
        pressOnChart(Qt::Key_End);
        pressOnChart(Qt::Key_Left, Qt::ShiftModifier);
        const auto chosen = chart().chosenRange();
        QCOMPARE(chosen, HistogramChart::PointRange(999, 1000));
        // This is 2^31 − 1 tosses, many enough for the run to be still going when Esc comes after
        // 100 ms.
        window().type("Edit2", "2147483647");
        // Armed before the click, because the run is already under way inside that click when the
        // timer has to fire.
        QTimer::singleShot(100, m_form.get(), [this] { QTest::keyClick(m_form->windowHandle(), Qt::Key_Escape); });
        window().click("Button4");
        // A position short of the end shows that Esc cut the run off and that it did not simply
        // finish.
        QVERIFY(window().control<platform::ProgressBar>("ProgressBar1")->Position() < 2147483646);
        QCOMPARE(chart().chosenRange(), chosen);
        // The next Esc is sent to the window, which passes it to the focused widget, so the chart
        // must still have the focus.
        QVERIFY(chart().hasFocus());
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Escape);
        QCOMPARE(chart().chosenRange(), std::nullopt);
    }

    void tooltipAndCursorTellOfTheBar()
    {
        const std::vector<std::uint64_t> plotted = plot();
        const LawFigures figures = lawFiguresOf(plotted);
        pressOnChart(Qt::Key_Home);
        pressOnChart(Qt::Key_Right);
        QCOMPARE(chart().cursorPoint(), std::size_t(1));
        // The description read out for the cursor's bar is built from the plotted count, and the
        // tooltip below gives the same kind of text for bar 8.
        QCOMPARE(chart().accessibleDescription(), barDescription(figures, 1, plotted[1]));

        const QRect plot = chart().plotRect();
        // The axis runs from 0 to 17, so heads 8 lies at 8/17 of the width: in a plot 340 pixels
        // wide, 160 pixels from its left edge. Two pixels above the bottom edge the point is
        // inside the plot.
        const QPoint overEight(plot.left() + int(8.0 / 17 * plot.width()), plot.bottom() - 2);
        // The event is made and sent directly, which spares the wait for a resting mouse.
        // sendEvent returns after the chart has handled it, so the tooltip's text can be read at
        // once.
        QHelpEvent help(QEvent::ToolTip, overEight, chart().mapToGlobal(overEight));
        QCoreApplication::sendEvent(&chart(), &help);
        QCOMPARE(QToolTip::text(), barDescription(figures, 8, plotted[8]));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(ChartMenuTest)
#include "ChartMenuTest.moc"
