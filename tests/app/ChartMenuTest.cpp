#include "Unit1.h"

#include "BarDescription.h"
#include "CountListing.h"
#include "FormDriver.h"
#include "MouseDrag.h"
#include "PopupMenu.h"
#include "StatisticsTable.h"
#include "chart/HistogramChart.h"
#include "platform/ErrorReport.h"

#include <QClipboard>
#include <QHelpEvent>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolTip>

#include <vector>

using platform::ErrorReport;
using platform::HistogramChart;
using Overlay = HistogramChart::Overlay;

namespace {

const QStringList menuItems{"理論分配(&T)", "常態近似(&N)",  "統計量(&S)", "", "還原縮放(&R)", "",
                            "複製(&C)",     "複製統計量(&A)"};

std::vector<std::uint64_t> tallyOf(const QList<qulonglong>& counts)
{
    return {counts.begin(), counts.end()};
}

} // namespace

class ChartMenuTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> m_form;
    QStringList m_reports;
    ErrorReport::Sink m_previousSink;

    [[nodiscard]] FormDriver window() const { return FormDriver(*m_form); }
    [[nodiscard]] HistogramChart& chart() const { return *window().control<HistogramChart>("Chart1"); }

    // 16 coins tossed 1,000 times and plotted; returns the plotted tally.
    std::vector<std::uint64_t> plot()
    {
        window().type("Edit1", "16");
        window().click("Button2");
        window().type("Edit2", "1000");
        window().click("Button4");
        window().click("Button5");
        return tallyOf(countsOf(window().listing()));
    }

    QAction* item(const QString& text) const
    {
        for (QAction* action : chart().actions())
            if (action->text() == text)
                return action;
        qFatal("no menu item %s", qPrintable(text));
    }

    // Gives the chart the focus, as a click on it does, and presses the keys.
    void pressOnChart(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        chart().setFocus();
        QTest::keyClick(&chart(), key, modifiers);
    }

private slots:
    void init()
    {
        m_reports.clear();
        m_previousSink = ErrorReport::setSink([this](const QString&, const QString& text) { m_reports << text; });
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        QApplication::clipboard()->clear();
    }

    void cleanup()
    {
        m_form.reset();
        ErrorReport::setSink(m_previousSink);
        QVERIFY(m_reports.isEmpty());
    }

    void menuShowsItsItemsAndTheirShortcuts()
    {
        QStringList shortcuts;
        bool copyStatisticsEnabled = true;
        const QStringList texts = menuOpenedBy([&] { pressOnChart(Qt::Key_F10, Qt::ShiftModifier); },
                                               [&](QMenu& menu) {
                                                   for (const QAction* action : menu.actions())
                                                       shortcuts.append(action->shortcut().toString());
                                                   copyStatisticsEnabled = menu.actions().last()->isEnabled();
                                               });
        QCOMPARE(texts, menuItems);
        QCOMPARE(shortcuts, QStringList({"", "", "", "", "", "", "Ctrl+C", "Ctrl+Shift+C"}));
        QVERIFY(!copyStatisticsEnabled); // the stored points have no statistics
        plot();
        QVERIFY(item("複製統計量(&A)")->isEnabled());
    }

    void itemsAndKeysToggleTheOverlays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Overlay>("overlay");
        QTest::newRow("theory") << "理論分配(&T)" << Qt::Key_T << Overlay::Theory;
        QTest::newRow("normal") << "常態近似(&N)" << Qt::Key_N << Overlay::Normal;
        QTest::newRow("statistics") << "統計量(&S)" << Qt::Key_S << Overlay::Statistics;
    }

    void itemsAndKeysToggleTheOverlays()
    {
        QFETCH(QString, text);
        QFETCH(Qt::Key, key);
        QFETCH(Overlay, overlay);
        plot();
        const QImage plain = chart().grab().toImage();
        menuOpenedBy([&] { pressOnChart(Qt::Key_F10, Qt::ShiftModifier); },
                     [&](QMenu& menu) { menu.actions().at(menuItems.indexOf(text))->trigger(); });
        QVERIFY(chart().overlayVisible(overlay));
        QVERIFY(item(text)->isChecked());
        QVERIFY(chart().grab().toImage() != plain);
        pressOnChart(key);
        QVERIFY(!chart().overlayVisible(overlay));
        QVERIFY(!item(text)->isChecked());
        QCOMPARE(chart().grab().toImage(), plain);
    }

    void restoreItemRestoresTheView()
    {
        plot();
        const QRect plot = chart().plotRect();
        drag(chart(), Qt::LeftButton, plot.topLeft() + QPoint(20, 20), plot.center());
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
        pressOnChart(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("X\tY\n0\t628\n1\t624\n")));
        pressOnChart(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("X\tY\n"))); // nothing to copy
    }

    void copyStatisticsGivesTheFiguresOfThePlot()
    {
        const std::vector<std::uint64_t> plotted = plot();
        window().click("Button1");
        pressOnChart(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString copied = QApplication::clipboard()->text();
        QCOMPARE(copied, QString::fromStdString(statisticsTable(lawFiguresOf(plotted))));
        QVERIFY(copied.startsWith(QStringLiteral("投擲次數\t1000\n")));
    }

    void ctrlCInTheListingCopiesItsText()
    {
        plot();
        auto* memo = window().control<QPlainTextEdit>("Memo1");
        memo->setFocus();
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), memo->toPlainText());
    }

    void tooltipAndCursorTellOfTheBar()
    {
        const std::vector<std::uint64_t> plotted = plot();
        const LawFigures figures = lawFiguresOf(plotted);
        pressOnChart(Qt::Key_Home);
        pressOnChart(Qt::Key_Right);
        QCOMPARE(chart().cursorPoint(), std::size_t(1));
        QCOMPARE(chart().accessibleDescription(), barDescription(figures, 1, plotted[1]));

        const QRect plot = chart().plotRect();
        const QPoint overEight(plot.left() + int(8.0 / 17 * plot.width()), plot.bottom() - 2);
        QHelpEvent help(QEvent::ToolTip, overEight, chart().mapToGlobal(overEight));
        QCoreApplication::sendEvent(&chart(), &help);
        QCOMPARE(QToolTip::text(), barDescription(figures, 8, plotted[8]));
    }
};

QTEST_MAIN(ChartMenuTest)
#include "ChartMenuTest.moc"
