// The listing memo beside a QPlainTextEdit holding the same lines as its
// text: what a user sees, selects, copies and types must come out the same,
// while the memo makes no more lines than it shows.
#include "platform/ListingMemo.h"

#include "HeldWorkEnd.h"
#include "MouseDrag.h"
#include "platform/ErrorReport.h"
#include "platform/WindowFont.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <atomic>
#include <memory>

using platform::ErrorReport;
using platform::ListingMemo;

namespace {

// Still fits an int, which the scroll bar's values in endOfTheLargestListing need.
constexpr std::size_t largestTally = 536'870'911;

// Line k of the test listings: lines of several lengths, as a tally's are.
QString numbered(std::size_t k)
{
    return QString::number(k) + QStringLiteral("--") + QString::number(k * 7919 % 100'000);
}

QString joined(std::size_t from, std::size_t to)
{
    // Line `to` itself is left out and no line break follows the last line: joined(0, 2) is
    // "0--0", a break, "1--7919".
    QStringList lines;
    for (std::size_t k = from; k < to; ++k)
        lines << numbered(k);
    return lines.join(u'\n');
}

// Memo1's size and settings in the window.
void likeMemo1(QPlainTextEdit& memo, QPoint place)
{
    // Both memos need the same size and scroll bars, or their pages, mouse positions and grabbed
    // images could not agree.
    memo.setGeometry(QRect(place, QSize(137, 265)));
    memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo.setTabChangesFocus(true);
}

QList<int> numbersIn(const QString& text)
{
    QList<int> numbers;
    for (const QString& number : text.split(u','))
        numbers << number.toInt();
    return numbers;
}

// One step of a user's, written as text so that a table can hold it: a key
// sequence ("Ctrl+End"), or "type:TEXT", "scroll:LINE", "wheel:DELTA",
// "groove:Y" (a click on the scroll bar), "click:X,Y", "shift-click:X,Y",
// "double-click:X,Y", "drag:X,Y,X,Y" (in the viewport).
void perform(QPlainTextEdit& memo, const QString& step)
{
    const QString kind = step.section(u':', 0, 0);
    const QString argument = step.section(u':', 1);
    // Typed text is not parsed as numbers, and a key sequence has no colon and so no argument. The
    // other kinds index the list unchecked, so a step must carry all its numbers.
    const QList<int> numbers = argument.isEmpty() || kind == QLatin1String("type") ? QList<int>() : numbersIn(argument);
    QWidget& viewport = *memo.viewport();
    if (kind == QLatin1String("type")) {
        QTest::keyClicks(&memo, argument);
    } else if (kind == QLatin1String("scroll")) {
        memo.verticalScrollBar()->setValue(numbers[0]);
    } else if (kind == QLatin1String("wheel")) {
        const QPointF centre = QRectF(viewport.rect()).center();
        // The number is the vertical angle, 120 for one notch of a usual wheel: -360 is three
        // notches down. It goes to the viewport, where a scroll area receives its wheel events.
        QWheelEvent wheel(centre, viewport.mapToGlobal(centre), QPoint(), QPoint(0, numbers[0]), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&viewport, &wheel);
    } else if (kind == QLatin1String("groove")) {
        // The position is in the scroll bar's own coordinates: y 240 is near the lower end of a
        // memo 265 high, y 30 near the upper end.
        QTest::mouseClick(memo.verticalScrollBar(), Qt::LeftButton, {}, QPoint(8, numbers[0]));
    } else if (kind == QLatin1String("click") || kind == QLatin1String("shift-click")) {
        QTest::mouseClick(&viewport, Qt::LeftButton,
                          kind == QLatin1String("click") ? Qt::NoModifier : Qt::ShiftModifier,
                          QPoint(numbers[0], numbers[1]));
    } else if (kind == QLatin1String("double-click")) {
        QTest::mouseDClick(&viewport, Qt::LeftButton, {}, QPoint(numbers[0], numbers[1]));
    } else if (kind == QLatin1String("drag")) {
        drag(viewport, Qt::LeftButton, QPoint(numbers[0], numbers[1]), QPoint(numbers[2], numbers[3]));
    } else {
        // Whatever matches no word above is read as a key sequence, so a misspelt word ends up
        // here too.
        QTest::keySequence(&memo, QKeySequence::fromString(step));
    }
}

// A long copy is made on another thread: waits for its end.
void waitForCopy(const QPlainTextEdit& memo)
{
    // A QVERIFY here would return from this helper alone and let the test go on with a copy still
    // running, so the whole program is ended instead.
    if (!heldWorkEnded(memo))
        qFatal("the copy did not end");
}

// What Ctrl+C puts on the clipboard; "nothing" when it puts nothing.
QString copied(QPlainTextEdit& memo)
{
    // Without this marker, a copy that puts nothing on the clipboard would look like one that
    // repeats the text left there before.
    QGuiApplication::clipboard()->setText(QStringLiteral("nothing"));
    QTest::keySequence(&memo, QKeySequence::Copy);
    waitForCopy(memo);
    return QGuiApplication::clipboard()->text();
}

} // namespace

// Holds a ListingMemo and a plain QPlainTextEdit in one window, made anew by init() for each test
// and each table row. The plain edit is the yardstick: performOnBoth gives both the same steps,
// and the test then compares scroll bars, pixels, copied text and cursor. m_calls shows how many
// lines the memo asked its source for, and m_reports collects errors that would otherwise open a
// modal box.
class ListingMemoTest : public QObject {
    Q_OBJECT

private:
    // Owns the three widgets below as their parent; after cleanup() their pointers are stale until
    // the next init().
    std::unique_ptr<QWidget> m_window;
    QLineEdit* m_elsewhere = nullptr; // takes the focus from the memos before they are compared
    QPlainTextEdit* m_plain = nullptr;
    ListingMemo* m_memo = nullptr;
    QStringList m_reports;
    ErrorReport::Sink m_previousSink;
    // Atomic because a long copy calls the line source from another thread.
    std::atomic<std::size_t> m_calls{0}; // lines the memo asked for, on any thread

    // Shows `count` numbered lines in the memo, counting the lines it asks for.
    void list(std::size_t count)
    {
        // The memo keeps this function and calls it when it needs a line, long after list() has
        // returned, so it captures only this object, which outlives the memo.
        m_memo->showLines(count, [this](std::size_t k) {
            ++m_calls;
            return numbered(k);
        });
    }

    // Both memos after the same steps, compared when neither has the focus.
    void performOnBoth(const QStringList& steps)
    {
        for (QPlainTextEdit* memo : {m_plain, static_cast<QPlainTextEdit*>(m_memo)}) {
            // Set again for each memo, because a cut by the first would otherwise change what the
            // second could paste.
            QGuiApplication::clipboard()->setText(QStringLiteral("pasted\ntext"));
            for (const QString& step : steps)
                perform(*memo, step);
        }
        // Only one widget can have the focus, and a memo that has it may draw its cursor and
        // selection differently, which would spoil the comparison of images.
        m_elsewhere->setFocus();
    }

private slots:
    // Set before init() creates the memos. The pixel positions in the steps hit particular lines
    // and letters only by this font's measures.
    void initTestCase() { QApplication::setFont(platform::windowFont()); }

    void init()
    {
        m_reports.clear();
        m_previousSink = ErrorReport::setSink([this](const QString&, const QString& text) { m_reports << text; });
        m_window = std::make_unique<QWidget>();
        m_window->resize(320, 300);
        m_elsewhere = new QLineEdit(m_window.get());
        m_elsewhere->setGeometry(0, 0, 20, 20);
        m_plain = new QPlainTextEdit(m_window.get());
        likeMemo1(*m_plain, {16, 30});
        m_memo = new ListingMemo(m_window.get());
        likeMemo1(*m_memo, {170, 30});
        m_window->show();
        // Keys and focus depend on an active window, so the tests wait for it.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_elsewhere->setFocus();
        m_calls = 0;
    }

    void cleanup()
    {
        // The window goes while the collecting sink is still in place, so a report made during its
        // destruction cannot open a box.
        m_window.reset();
        ErrorReport::setSink(m_previousSink);
    }

    void linesOfAListing_data()
    {
        QTest::addColumn<qulonglong>("count");
        // The rows lie on both sides of the limit: a listing of exactly this many lines is still
        // held as text, and one line more is made on demand.
        QTest::newRow("plain text, the most") << qulonglong(ListingMemo::largestPlainListing);
        QTest::newRow("made on demand, the fewest") << qulonglong(ListingMemo::largestPlainListing + 1);
        QTest::newRow("made on demand, a tally's most") << qulonglong(largestTally);
    }

    void linesOfAListing()
    {
        QFETCH(qulonglong, count);
        list(count);
        // Grabbing paints the memo, so the count of calls checked below includes the lines needed
        // for display.
        const QImage shown = m_memo->grab().toImage();
        QCOMPARE(m_memo->lineCount(), count);
        for (const std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t(count / 2), std::size_t(count - 1)})
            QCOMPARE(m_memo->line(k), numbered(k));
        // Lines count from 0, so this index is one past the last and gives an empty string.
        QCOMPARE(m_memo->line(count), QString());
        const bool onDemand = count > ListingMemo::largestPlainListing;
        QCOMPARE(m_memo->makesLinesOnDemand(), onDemand);
        // An on-demand listing has no text in its document; its lines are reached through line()
        // or by copying.
        QCOMPARE(m_memo->toPlainText(), onDemand ? QString() : joined(0, count));
        // Shown, a long listing has made about the lines in view, whatever their number.
        if (onDemand)
            QVERIFY2(m_calls < 200, qPrintable(QString::number(m_calls)));
        QVERIFY(!shown.isNull());
    }

    void behavesAsThePlainText_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("edits");
        // `edits` marks the rows that change the text, after which the memo must hold all its
        // lines as plain text.
        const auto row = [](const char* name, const QStringList& steps, bool edits = false) {
            QTest::newRow(name) << steps << edits;
        };
        row("shown", {});
        row("scrolled by the bar", {"scroll:2500"});
        row("wheel down", {"wheel:-360"});
        row("wheel up", {"scroll:100", "wheel:240"});
        row("scroll bar paged down", {"groove:240", "groove:240"});
        row("scroll bar paged up", {"scroll:3000", "groove:30", "groove:30"});
        row("Ctrl+End", {"Ctrl+End"});
        row("Ctrl+End, Ctrl+Home", {"Ctrl+End", "Ctrl+Home"});
        row("Page Down", {"PgDown", "PgDown", "PgDown"});
        row("Page Up from the end", {"Ctrl+End", "PgUp", "PgUp"});
        row("arrows", {"Down", "Down", "Down", "Right", "Right", "Up", "End", "Down", "Home", "Left"});
        row("arrows out of view", {"scroll:2000", "Down"});
        row("selected by Shift and arrows", {"Down", "Right", "Shift+Down", "Shift+Down", "Shift+Right"});
        row("selected by Shift and pages", {"Down", "Shift+PgDown", "Shift+PgDown", "Shift+PgUp"});
        row("selected to the end", {"scroll:4990", "click:20,60", "Ctrl+Shift+End"});
        row("selected to the start", {"scroll:3", "click:20,60", "Ctrl+Shift+Home"});
        row("selected by words", {"Ctrl+Shift+Right", "Ctrl+Shift+Right", "Ctrl+Shift+Right", "Ctrl+Shift+Left"});
        // There is no line above the first, or below the last in the next row, for the selection
        // to move to.
        row("selected up from the first line", {"Right", "Shift+Up"});
        row("selected down from the last line", {"Ctrl+End", "Left", "Shift+Down"});
        row("all selected", {"Ctrl+A"});
        row("dragged within a line", {"drag:6,30,40,30"});
        row("dragged across lines", {"drag:30,10,20,200"});
        // The drag ends at y 400, below a memo 265 high, so the selection has to go on past the
        // lines in view; in the next row it leaves at the top with y -100.
        row("dragged beyond the lines in view", {"scroll:1000", "drag:20,40,30,400"});
        row("dragged above the lines in view", {"scroll:1000", "drag:20,200,30,-100"});
        row("Shift+click after scrolling", {"click:20,40", "scroll:1200", "shift-click:30,100"});
        row("double-click", {"scroll:7", "double-click:30,40"});
        row("typed into where clicked", {"scroll:3000", "click:25,70", "type:x"}, true);
        // The letter goes in at the cursor near the top of the listing, not among the lines
        // scrolled to.
        row("typed into after scrolling away", {"click:20,40", "scroll:3000", "type:y"}, true);
        row("Return", {"click:25,70", "Return"}, true);
        // Deletes the line break before the cursor, joining two lines.
        row("Backspace at a line's start", {"scroll:10", "click:0,30", "Backspace"}, true);
        row("selection deleted", {"click:20,40", "Shift+Down", "Shift+Down", "Delete"}, true);
        // The clipboard text from performOnBoth has a line break in it, so the last line grows and
        // one more is added.
        row("pasted at the end", {"Ctrl+End", "Ctrl+V"}, true);
        row("cut", {"click:20,40", "Shift+Down", "Ctrl+X"}, true);
    }

    void behavesAsThePlainText()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, edits);
        // Has to be above largestPlainListing: otherwise the memo would hold plain text from the
        // start, and the rows without edits would fail.
        constexpr std::size_t count = 5'000;
        m_plain->setPlainText(joined(0, count));
        list(count);
        performOnBoth(steps);

        // Scrolling, moving and selecting must not turn the listing into text; an edit must.
        QCOMPARE(m_memo->makesLinesOnDemand(), !edits);
        const QScrollBar& plainBar = *m_plain->verticalScrollBar();
        const QScrollBar& memoBar = *m_memo->verticalScrollBar();
        QCOMPARE(memoBar.maximum(), plainBar.maximum());
        QCOMPARE(memoBar.pageStep(), plainBar.pageStep());
        QCOMPARE(memoBar.value(), plainBar.value());
        QCOMPARE(m_memo->grab().toImage(), m_plain->grab().toImage());
        // With nothing selected, both sides give "nothing".
        QCOMPARE(copied(*m_memo), copied(*m_plain));
        if (edits) {
            // Only after an edit does the memo's document hold the text and cursor that can be
            // compared with the plain one's.
            QCOMPARE(m_memo->toPlainText(), m_plain->toPlainText());
            QCOMPARE(m_memo->textCursor().position(), m_plain->textCursor().position());
            QCOMPARE(m_memo->textCursor().anchor(), m_plain->textCursor().anchor());
        }
    }

    // The scroll bar covers half a billion lines, and Ctrl+End shows the last
    // ones as the text of those lines alone would show them.
    void endOfTheLargestListing()
    {
        // The plain memo gets just the last 17 lines, since holding half a billion as text is out
        // of the question.
        m_plain->setPlainText(joined(largestTally - 17, largestTally));
        list(largestTally);
        performOnBoth({"Ctrl+End"});
        const QScrollBar& bar = *m_memo->verticalScrollBar();
        QCOMPARE(bar.pageStep(), m_plain->verticalScrollBar()->pageStep());
        QCOMPARE(bar.maximum(), int(largestTally) - bar.pageStep());
        QCOMPARE(bar.value(), int(largestTally) - 17 + m_plain->verticalScrollBar()->value());
        // Only the viewports can match, since the two scroll bars cover very different ranges.
        QCOMPARE(m_memo->viewport()->grab().toImage(), m_plain->viewport()->grab().toImage());

        // Ctrl+End left the cursor after the last character, so this selects the last line.
        // Shift+Up then moves on to the start of the line before it, which makes two whole lines.
        perform(*m_memo, "Shift+Home");
        QCOMPARE(copied(*m_memo), numbered(largestTally - 1));
        perform(*m_memo, "Shift+Up");
        QCOMPARE(copied(*m_memo), joined(largestTally - 2, largestTally));
        QVERIFY2(m_calls < 1000, qPrintable(QString::number(m_calls)));
        QVERIFY(m_reports.isEmpty());
    }

    void contextMenuCopiesAndSelectsAll()
    {
        constexpr std::size_t count = 100'000;
        list(count);
        m_memo->setFocus();
        perform(*m_memo, "Down");
        perform(*m_memo, "Shift+Down");
        QContextMenuEvent opening(QContextMenuEvent::Mouse, QPoint(20, 20),
                                  m_memo->viewport()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(m_memo->viewport(), &opening);
        // Looked up after sendEvent has returned, so the menu must open without waiting for the
        // user's choice.
        auto* menu = m_memo->findChild<QMenu*>();
        QVERIFY(menu);
        auto* copy = menu->findChild<QAction*>("edit-copy");
        auto* selectAll = menu->findChild<QAction*>("select-all");
        QVERIFY(copy && selectAll);
        QVERIFY(copy->isEnabled());
        QVERIFY(!menu->findChild<QAction*>("edit-undo")->isEnabled()); // a fresh listing has nothing to undo
        QGuiApplication::clipboard()->setText(QStringLiteral("nothing"));
        copy->trigger();
        // No wait here: a copy this short must be on the clipboard when trigger() returns. The
        // copy of all 100,000 lines below goes through copied(), which waits.
        QCOMPARE(QGuiApplication::clipboard()->text(), numbered(1) + u'\n');
        selectAll->trigger();
        menu->close();
        QCOMPARE(copied(*m_memo), joined(0, count));
        QVERIFY(m_memo->makesLinesOnDemand());
        QVERIFY(m_reports.isEmpty());
    }

    // Esc during a copy of ten million lines stops it; the clipboard keeps what it had.
    void escapeStopsALongCopy()
    {
        list(10'000'000);
        perform(*m_memo, "Ctrl+A");
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // Given once the copy lets the window work, as a person pressing Esc meanwhile would.
        QTimer::singleShot(0, m_window.get(), [this] { QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape); });
        m_memo->copy();
        // copy() may return while the work still runs, and the clipboard means nothing until that
        // has ended.
        waitForCopy(*m_memo);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(m_reports.isEmpty());
        // Half of the ten million lines; a copy that ignored Esc would have asked for them all.
        QVERIFY2(m_calls < 5'000'000, "stopped long before the end");
    }

    // After the lines are replaced, or typed into and then replaced, their
    // source is asked for nothing more.
    void replacedLinesAreNoLongerMade_data()
    {
        QTest::addColumn<bool>("typedInto");
        QTest::addColumn<QString>("replacement");
        QTest::newRow("by a new listing") << false << "new listing";
        QTest::newRow("by a short listing") << false << "short listing";
        QTest::newRow("by clear") << false << "clear";
        QTest::newRow("by the document's own text") << false << "plain text";
        QTest::newRow("typed into, then a new listing") << true << "new listing";
        QTest::newRow("typed into, then clear") << true << "clear";
    }

    void replacedLinesAreNoLongerMade()
    {
        QFETCH(bool, typedInto);
        QFETCH(QString, replacement);
        list(5'000);
        perform(*m_memo, "Ctrl+End");
        if (typedInto) {
            perform(*m_memo, "type:z");
            QVERIFY(!m_memo->makesLinesOnDemand());
            // Typing made the memo fetch all 5,000 lines, and the letter follows the last one.
            QCOMPARE(m_memo->toPlainText(), joined(0, 5'000) + u'z');
        }
        // Does not touch m_calls, so from here on a rise in that count means that the old source
        // was asked.
        const auto newLine = [](std::size_t k) { return QStringLiteral("new %1").arg(k); };
        const std::size_t lines = replacement == "new listing" ? 3'000 : replacement == "clear" ? 0 : 2;
        if (replacement == "plain text")
            static_cast<QPlainTextEdit*>(m_memo)->setPlainText(newLine(0) + u'\n' + newLine(1));
        else if (replacement == "clear")
            m_memo->clear();
        else
            m_memo->showLines(lines, newLine);
        // Read after the replacement, so only calls made by the steps below count against the
        // memo.
        const std::size_t callsBefore = m_calls;
        for (const char* step : {"Ctrl+End", "PgUp", "Ctrl+A", "wheel:-120", "click:20,20"})
            perform(*m_memo, step);
        (void)m_memo->grab();
        (void)copied(*m_memo);
        QCOMPARE(m_calls.load(), callsBefore);
        QCOMPARE(m_memo->lineCount(), lines);
        // The text is empty in two cases: there are no lines, or there are too many to hold as
        // text.
        QCOMPARE(m_memo->toPlainText().isEmpty(), lines == 0 || lines > ListingMemo::largestPlainListing);
        // With no lines, lines - 1 would wrap round to the largest std::size_t.
        if (lines > 0)
            QCOMPARE(m_memo->line(lines - 1), newLine(lines - 1));
        QVERIFY(m_reports.isEmpty());
    }
};

QTEST_MAIN(ListingMemoTest)
#include "ListingMemoTest.moc"
