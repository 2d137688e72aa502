// Starts the built program on a virtual X display, finds its window by its
// caption, takes a screenshot and looks at the chart in it, as a person would.
#include "CountListing.h"
#include "RedPixels.h"

#include "statistics/GoodnessOfFit.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Where controls lie in the window.
const QRect chartArea(176, 128, 481, 250);
const QRect memo(16, 120, 137, 265);
const QPoint startButton(53, 20);
const QPoint runButton(128, 52);
const QPoint coinsEdit(228, 18);
const QPoint probabilityEdit(428, 18);
const QPoint tossesEdit(228, 50);
const QPoint plotButton(128, 84);

// The overlays' colours in a screenshot: the theory line near black, the normal curve dark blue.
bool isLineBlack(QRgb pixel)
{
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 60;
}
bool isCurveBlue(QRgb pixel)
{
    return qBlue(pixel) > 110 && qRed(pixel) < 60 && qGreen(pixel) < 110;
}

// Pixels of a colour inside the chart's plot, away from its labels and legend.
int pixelsInPlot(const QImage& image, bool (*test)(QRgb))
{
    const QRect plot(chartArea.left() + 60, chartArea.top() + 25, 300, 190);
    int count = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The height of the red bar in each column of the chart's bars, left to
// right. The bars' outlines break them by a column or two; the legend's red
// swatches stand further apart, to the right, and are left out.
QList<int> barHeights(const QImage& image)
{
    QList<int> heights;
    int columnsWithoutRed = 0;
    for (int x = chartArea.left(); x <= std::min(chartArea.right(), image.width() - 1); ++x) {
        int height = 0;
        for (int y = chartArea.top(); y <= std::min(chartArea.bottom(), image.height() - 1); ++y)
            height += isRed(image.pixel(x, y)) ? 1 : 0;
        columnsWithoutRed = height > 0 ? 0 : columnsWithoutRed + 1;
        if (!heights.isEmpty() && columnsWithoutRed > 4)
            break;
        if (height > 0)
            heights.append(height);
    }
    return heights;
}

} // namespace

class RealWindowTest : public QObject {
    Q_OBJECT

private:
    QProcess m_display;
    QProcess m_program;
    QString m_displayName;
    QString m_window; // the X window id of the program's window

    QString run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program, arguments);
        if (!process.waitForFinished(20'000) || process.exitCode() != 0)
            qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("DISPLAY"), m_displayName);
        return environment;
    }

    // The first window whose caption is exactly `caption`, waiting for it a while.
    QString findWindow(const QString& caption)
    {
        return run(QStringLiteral("timeout"),
                   {QStringLiteral("10"), QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--sync"),
                    QStringLiteral("--name"), u'^' + caption + u'$'})
            .section(u'\n', 0, 0);
    }

    void clickAt(QPoint point)
    {
        run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(point.x()),
             QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    void press(const QString& keys)
    {
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
    }

    // Replaces the text of the edit at `point` by typing.
    void typeInto(QPoint point, const QString& text)
    {
        clickAt(point);
        press(QStringLiteral("ctrl+a"));
        run(QStringLiteral("xdotool"), {QStringLiteral("type"), text});
    }

    // Types `path` into the file dialog titled `title` and presses Return; false where no such dialog opens.
    bool saveThroughDialog(const QString& title, const QString& path)
    {
        const QString dialog = findWindow(title);
        if (dialog.isEmpty())
            return false;
        run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
        press(QStringLiteral("ctrl+a"));
        run(QStringLiteral("xdotool"), {QStringLiteral("type"), path});
        press(QStringLiteral("Return"));
        return true;
    }

    // Starts from `seed` through the chart's menu, tosses and gives the listing; empty where a step failed.
    QString tossFromSeed(const QString& seed)
    {
        clickAt(chartArea.center());
        press(QStringLiteral("shift+F10"));
        if (!QTest::qWaitFor([this] { return visibleWindows() == 2; }, 5'000)) // the window and its menu
            return {};
        press(QStringLiteral("d"));
        const QString dialog = findWindow(QStringLiteral("以種子起始"));
        if (dialog.isEmpty())
            return {};
        run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
        press(QStringLiteral("ctrl+a"));
        run(QStringLiteral("xdotool"), {QStringLiteral("type"), seed});
        press(QStringLiteral("Return"));
        clickAt(runButton);
        QString listing;
        const bool listed = QTest::qWaitFor([&] { return (listing = copiedListing()).count(u'\n') == 16; }, 10'000);
        return listed ? listing : QString();
    }

    // The listing as a person would take it: select all of it and copy it.
    QString copiedListing()
    {
        clickAt(memo.center());
        press(QStringLiteral("ctrl+a"));
        press(QStringLiteral("ctrl+c"));
        return run(QStringLiteral("xclip"),
                   {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    }

    // The tosses the statistics box states, as copied from the focused chart with Ctrl+Shift+C.
    qulonglong copiedTosses()
    {
        press(QStringLiteral("ctrl+shift+c"));
        const QString statistics = run(
            QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        return statistics.section(u'\n', 0, 0).section(u'\t', 1, 1).toULongLong();
    }

    // The program's windows on screen: its window, and a menu while one is open.
    int visibleWindows()
    {
        const QString found = run(QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                                   QStringLiteral("binomial")});
        return found.isEmpty() ? 0 : int(found.count(u'\n')) + 1;
    }

    // The window as captured by ImageMagick, once its chart shows red: the
    // first frame may still be on its way when the window appears.
    QImage screenshotOnceRed(const QString& window)
    {
        QTemporaryDir directory;
        const QString file = directory.filePath(QStringLiteral("window.png"));
        for (int attempt = 0; attempt < 50; ++attempt) {
            run(QStringLiteral("import"), {QStringLiteral("-window"), window, file});
            QImage image;
            if (image.load(file) && !barHeights(image).isEmpty())
                return image;
            QTest::qWait(200);
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        // A display number nobody uses: Xvfb refuses to start on a taken one.
        for (int number = 90 + int(QCoreApplication::applicationPid() % 100); m_displayName.isEmpty(); ++number)
            if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                m_displayName = QStringLiteral(":%1").arg(number);
        m_display.start(QStringLiteral("Xvfb"),
                        {m_displayName, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY2(m_display.waitForStarted(), "Xvfb is not installed");
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(m_displayName.mid(1));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10'000);

        m_program.setProcessEnvironment(environment());
        m_program.start(QStringLiteral(BINOMIAL_EXECUTABLE), {});
        QVERIFY(m_program.waitForStarted());
        m_window = findWindow(QStringLiteral("二項式分配"));
        QVERIFY2(!m_window.isEmpty(), "no window with the caption 二項式分配");
    }

    void cleanupTestCase()
    {
        m_program.kill();
        m_program.waitForFinished();
        m_display.terminate();
        m_display.waitForFinished();
    }

    void showsTheStoredBarsTallestAtTheLeft()
    {
        const QImage image = screenshotOnceRed(m_window);
        QVERIFY2(!image.isNull(), "no screenshot with red bars in the chart");

        const QList<int> heights = barHeights(image);
        QVERIFY2(heights.size() > 100, "the 25 bars should span most of the chart's width");
        QCOMPARE(heights.first(), *std::max_element(heights.begin(), heights.end()));
        QVERIFY2(heights.last() < heights.first() / 2, "the last bar (252) is less than half the first (628)");
    }

    void startsRunsAndListsAsAPersonWould()
    {
        clickAt(startButton); // 16 coins
        clickAt(runButton);   // 1000 tosses
        QString listing;
        QTRY_VERIFY_WITH_TIMEOUT((listing = copiedListing()).count(u'\n') == 16, 10'000);
        QCOMPARE(sum(countsOf(listing)), 1000U);
    }

    // A right click, the Menu key and Shift+F10 each open the chart's menu; its mnemonics turn the overlays on.
    void turnsOnTheOverlaysFromTheChartsMenu()
    {
        clickAt(plotButton);
        const QImage plotted = screenshotOnceRed(m_window);
        QCOMPARE(pixelsInPlot(plotted, isLineBlack), 0);
        QCOMPARE(pixelsInPlot(plotted, isCurveBlue), 0);

        const QPoint middle = chartArea.center();
        const struct {
            QString opening;
            QString mnemonic;
        } menus[] = {{QString(), QStringLiteral("t")},
                     {QStringLiteral("Menu"), QStringLiteral("n")},
                     {QStringLiteral("shift+F10"), QStringLiteral("s")}};
        for (const auto& menu : menus) {
            if (menu.opening.isEmpty()) // the right button, without a drag
                run(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(middle.x()),
                     QString::number(middle.y()), QStringLiteral("click"), QStringLiteral("3")});
            else
                press(menu.opening);
            QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(), 2, 5'000); // the window and its menu
            press(menu.mnemonic);
            QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(), 1, 5'000);
            // Away from the bars, so that no tooltip stands in the picture.
            run(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(memo.center().x()),
                 QString::number(memo.center().y())});
        }
        QImage overlaid;
        QTRY_VERIFY_WITH_TIMEOUT((overlaid = screenshotOnceRed(m_window), pixelsInPlot(overlaid, isCurveBlue) > 50),
                                 10'000);
        QVERIFY2(pixelsInPlot(overlaid, isLineBlack) > 50, "the theory line and the statistics box show in black");
        overlaid.save(QDir::temp().filePath(QStringLiteral("binomial-overlays.png")));
    }

    // Ctrl+Shift+S on the chart asks where to save its table; a typed path and Return save it as CSV.
    void savesTheTableThroughTheFileDialog()
    {
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("binomial counts 'a'.csv"));
        clickAt(chartArea.center());
        press(QStringLiteral("ctrl+shift+s"));
        QVERIFY2(saveThroughDialog(QStringLiteral("另存次數表"), path), "no file dialog titled 另存次數表");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 10'000);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray table = file.readAll();
        QVERIFY(table.startsWith("\xEF\xBB\xBF"
                                 "正面數,次數,比例,理論機率,期望次數\r\n"));
        QCOMPARE(table.count("\r\n"), 18); // the header and k = 0 ... 16
    }

    void reportsRefusedInputInABoxTitledWithTheProgram()
    {
        typeInto(coinsEdit, QStringLiteral("abc"));
        clickAt(startButton);
        const QString box = findWindow(QStringLiteral("binomial"));
        QVERIFY2(!box.isEmpty(), "no message box titled binomial");
        run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        press(QStringLiteral("Return")); // its one button, OK
        QTRY_VERIFY_WITH_TIMEOUT(run(QStringLiteral("xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), QStringLiteral("^binomial$")})
                                     .isEmpty(),
                                 10'000);
    }

    // A lesson from the keyboard alone, from the coin count on: Tab reaches
    // 1.起始, 2.連續丟 and 4.繪圖 in turn and Space presses them, an overlay's
    // key acts from the button, Tab reaches the chart, whose statistics are
    // copied and picture saved; Ctrl+= zooms the window for the class, Ctrl+0
    // brings it back.
    void teachesALessonFromTheKeyboardAlone()
    {
        clickAt(coinsEdit); // where the keyboard starts
        press(QStringLiteral("ctrl+a"));
        run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("16")});
        press(QStringLiteral("shift+Tab"));
        press(QStringLiteral("space"));               // 1.起始
        for (int control = 0; control < 4; ++control) // past the coin count, the chance of heads and 3.次數顯示
            press(QStringLiteral("Tab"));
        press(QStringLiteral("space")); // 2.連續丟, 1000 tosses
        for (int control = 0; control < 2; ++control)
            press(QStringLiteral("Tab"));
        press(QStringLiteral("space")); // 4.繪圖
        const bool curveShown = pixelsInPlot(screenshotOnceRed(m_window), isCurveBlue) > 50;
        press(QStringLiteral("n"));
        QTRY_VERIFY_WITH_TIMEOUT((pixelsInPlot(screenshotOnceRed(m_window), isCurveBlue) > 50) != curveShown, 10'000);

        press(QStringLiteral("Tab")); // the chart
        QTRY_COMPARE_WITH_TIMEOUT(copiedTosses(), 1000ULL, 10'000);
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("lesson.png"));
        press(QStringLiteral("ctrl+s"));
        QVERIFY2(saveThroughDialog(QStringLiteral("另存圖片"), path), "no file dialog titled 另存圖片");
        QTRY_VERIFY_WITH_TIMEOUT(!QImage(path).isNull(), 10'000);

        const auto windowSize = [this] {
            const QString shell = run(QStringLiteral("xdotool"),
                                      {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), m_window});
            return QSize(shell.section(QStringLiteral("WIDTH="), 1).section(u'\n', 0, 0).toInt(),
                         shell.section(QStringLiteral("HEIGHT="), 1).section(u'\n', 0, 0).toInt());
        };
        // Without a window manager, nobody gives the window the focus back when the dialog closes.
        run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
        press(QStringLiteral("ctrl+equal"));
        press(QStringLiteral("ctrl+equal"));
        QTRY_COMPARE_WITH_TIMEOUT(windowSize(), QSize(1044, 720), 5'000); // 150%
        press(QStringLiteral("ctrl+0"));
        QTRY_COMPARE_WITH_TIMEOUT(windowSize(), QSize(696, 480), 5'000);
    }

    // 以種子起始 from the chart's menu, a seed typed: the same seed twice gives the same listing.
    void replaysATallyFromItsSeed()
    {
        typeInto(coinsEdit, QStringLiteral("16"));
        typeInto(tossesEdit, QStringLiteral("1000"));
        const QString first = tossFromSeed(QStringLiteral("20261217"));
        QVERIFY2(!first.isEmpty(), "no listing after a start from a seed");
        const QString second = tossFromSeed(QStringLiteral("20261217"));
        QCOMPARE(sum(countsOf(first)), 1000U);
        QCOMPARE(second, first);
    }

    // With 邊丟邊畫 on, the chart grows during a long run, and keeps taking
    // its keys meanwhile; Esc stops the run.
    void showsALongRunLive()
    {
        // A run of 1000 coins lasts long enough on any machine: 16 coins may be done within the second.
        typeInto(coinsEdit, QStringLiteral("1000"));
        typeInto(tossesEdit, QStringLiteral("2147483647"));
        clickAt(chartArea.center());
        press(QStringLiteral("w"));
        clickAt(startButton);
        clickAt(runButton);
        clickAt(chartArea.center()); // the chart takes its clicks during the run
        QTest::qWait(1000);
        const QImage first = screenshotOnceRed(m_window);
        const qulonglong firstTosses = copiedTosses();
        QTest::qWait(500);
        const QImage second = screenshotOnceRed(m_window);
        const qulonglong secondTosses = copiedTosses();
        press(QStringLiteral("Escape"));
        QVERIFY2(!first.isNull() && !second.isNull(), "no screenshot with red bars in the chart");
        QVERIFY2(first.copy(chartArea) != second.copy(chartArea), "the chart did not change during the run");
        QVERIFY2(firstTosses > 0 && secondTosses > firstTosses,
                 qPrintable(QStringLiteral("%1 then %2 tosses").arg(firstTosses).arg(secondTosses)));
        second.save(QDir::temp().filePath(QStringLiteral("binomial-live.png")));
    }

    // Heads at 0.3 typed beside 16 coins: from one seed twice the same
    // listing, and it fits B(16, 0.3).
    void tossesCoinsWithTheTypedChance()
    {
        typeInto(coinsEdit, QStringLiteral("16"));
        typeInto(probabilityEdit, QStringLiteral("0.3"));
        typeInto(tossesEdit, QStringLiteral("100000"));
        const QString first = tossFromSeed(QStringLiteral("17"));
        QVERIFY2(!first.isEmpty(), "no listing after a start from a seed");
        const QString second = tossFromSeed(QStringLiteral("17"));
        typeInto(probabilityEdit, QStringLiteral("0.5"));
        typeInto(tossesEdit, QStringLiteral("1000"));
        QCOMPARE(second, first);
        const QList<qulonglong> counts = countsOf(first);
        const std::vector<std::uint64_t> tally(counts.begin(), counts.end());
        const auto test = statistics::chiSquareTest(tally, {3, 10});
        QVERIFY(test);
        QVERIFY2(test->pValue > 1e-6, qPrintable(QStringLiteral("χ² = %1 against B(16, 0.3)").arg(test->statistic)));
        QVERIFY2(statistics::chiSquareTest(tally)->pValue < 1e-6, "the listing fits fair coins too");
    }
};

QTEST_GUILESS_MAIN(RealWindowTest)
#include "RealWindowTest.moc"
