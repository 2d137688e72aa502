/*
 * Checks how ErrorReport turns a caught exception into a title and a sentence, and how its box
 * shows them. The first tests swap in a sink, so a report becomes a string in a list instead of a
 * modal box, and put the former sink back before the last comparisons. The later ones let the real
 * box open: a zero-delay timer queued before show() fires in the box's own event loop, reads the
 * box and clicks OK, which lets show() return.
 */
#include "platform/ErrorReport.h"

#include "platform/InvalidInput.h"
#include "platform/QtTranslations.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <new>
#include <stdexcept>

using platform::ErrorReport;

class ErrorReportTest : public QObject {
    Q_OBJECT

private slots:
    void titlesWithTheProgramsFileName()
    {
        // This program is error_report_tests: no "." to cut at, already lower case.
        QCOMPARE(ErrorReport::title(), QStringLiteral("error_report_tests"));
    }

    void reportsACommandsFailureWithAFullStop()
    {
        QStringList reports;
        const auto previous =
            ErrorReport::setSink([&](const QString& title, const QString& text) { reports << title + u'|' + text; });
        // The first command throws before it reaches its assignment, so only the second can set
        // this: true means that run() still works after a failure.
        bool finished = false;
        ErrorReport::run([&] {
            throw std::out_of_range("Range check error");
            finished = true;
        });
        ErrorReport::run([&] { finished = true; });
        // The sink holds a reference to the local list, so it must be gone before this function
        // returns, and a failed QCOMPARE returns at once.
        ErrorReport::setSink(previous);
        QCOMPARE(reports, QStringList{"error_report_tests|Range check error."});
        QVERIFY(finished);
    }

    // However an allocation fails, the report uses the program's own words.
    void reportsAnyFailedAllocationAsOutOfMemory()
    {
        QStringList reports;
        const auto previous = ErrorReport::setSink([&](const QString&, const QString& text) { reports << text; });
        ErrorReport::run([] { throw std::bad_alloc(); });
        // This type derives from std::bad_alloc, and both must give the same sentence although
        // their what() texts may differ.
        ErrorReport::run([] { throw std::bad_array_new_length(); });
        ErrorReport::setSink(previous);
        QCOMPARE(reports, (QStringList{"Out of memory.", "Out of memory."}));
    }

    // Painting that fails at every repaint is reported once, after the event,
    // and again only after a repaint that worked.
    void reportsTheFirstOfARowOfFailedRepaintsAfterThem()
    {
        QStringList reports;
        const auto previous = ErrorReport::setSink([&](const QString&, const QString& text) { reports << text; });
        platform::RepeatedWorkReport painting;
        // Each call is one repaint run through the same object, which has to remember between
        // calls whether the last one failed.
        const auto paint = [&](bool fails) {
            painting.run([fails] {
                if (fails)
                    throw std::bad_alloc();
            });
        };
        paint(true);
        paint(true);
        // Two failures have happened, but the report waits for the event loop.
        QVERIFY(reports.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(reports, QStringList{"Out of memory."});
        // A third failure in the same row adds nothing. The success that follows ends the row, so
        // the failure after it is the second and last report.
        paint(true);
        QCoreApplication::processEvents();
        paint(false);
        paint(true);
        QCoreApplication::processEvents();
        ErrorReport::setSink(previous);
        QCOMPARE(reports, (QStringList{"Out of memory.", "Out of memory."}));
    }

    void showsAModalErrorBoxWithOneOkButton()
    {
        QString seen;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box) {
                // Joining title, text, icon and number of buttons lets one comparison cover them;
                // the final 1 is the single button.
                seen = box->windowTitle() + u'|' + box->text() + u'|' + QString::number(box->icon()) + u'|' +
                    QString::number(box->buttons().size());
                box->button(QMessageBox::Ok)->click();
            }
        });
        ErrorReport::show(std::invalid_argument("'x' is not a valid integer value"));
        QCOMPARE(seen,
                 QStringLiteral("error_report_tests|'x' is not a valid integer value.|%1|1")
                     .arg(int(QMessageBox::Critical)));
    }

    // Qt's own texts speak Traditional Chinese, as the window does; the
    // program's own message stays exactly as it is.
    void theBoxsButtonSpeaksTraditionalChinese()
    {
        // Done before show(), so that the box built there finds the translated button text.
        QVERIFY(platform::useTraditionalChineseQtTexts(*QCoreApplication::instance()));
        QString seen;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen = box->text() + u'|' + box->button(QMessageBox::Ok)->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        ErrorReport::show(std::out_of_range("Range check error"));
        QCOMPARE(seen, QStringLiteral("Range check error.|確定"));
    }

    void showsTheWholeMessageWhateverTheInputHolds_data()
    {
        QTest::addColumn<QString>("input");
        // Read as a plain C string, this message would end at the NUL, right after '1.
        QTest::newRow("a NUL character") << QStringLiteral("1") + QChar(0) + QStringLiteral("6");
        // The mark has no width but counts as a right-to-left character, and it comes before the
        // first Latin letter of the message.
        QTest::newRow("a right-to-left mark") << QChar(0x200F) + QStringLiteral("16");
        QTest::newRow("Hebrew letters") << QStringLiteral("שש");
    }

    // The message box shows the message whole, left to right like the
    // sentence it is, whatever characters of the input it quotes.
    void showsTheWholeMessageWhateverTheInputHolds()
    {
        QFETCH(QString, input);
        const QString message = u'\'' + input + QStringLiteral("' is not a valid integer value");
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        ErrorReport::show(platform::InvalidInput(message));
        // isRightToLeft() goes by the first character with a strong direction. In the last two
        // rows that would be the input's, unless something before it sets the direction.
        QVERIFY(!shown.isRightToLeft());
        // Left-to-right marks (U+200E) may be added for display and are not part of the message.
        // remove() changes the string itself, so the direction is checked first.
        QCOMPARE(shown.remove(QChar(0x200E)), message + u'.');
    }
};

QTEST_MAIN(ErrorReportTest)
#include "ErrorReportTest.moc"
