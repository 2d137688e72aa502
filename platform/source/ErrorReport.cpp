#include "platform/ErrorReport.h"

#include "platform/InvalidInput.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <new>

namespace platform {
namespace {

// The messages are English sentences: a right-to-left character in the input
// they quote must not turn the whole line around. A left-to-right mark sets
// the direction, and only where the text would otherwise run right to left.
QString leftToRight(const QString& text)
{
    return text.isRightToLeft() ? QChar(0x200E) + text : text;
}

void showMessageBox(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, leftToRight(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

QString messageOf(const std::exception& failure)
{
    const auto* invalidInput = dynamic_cast<const InvalidInput*>(&failure);
    // Whatever ran out of memory, the user reads the program's own words for it.
    const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
    const QString message = invalidInput ? invalidInput->message()
        : outOfMemory                    ? QStringLiteral("Out of memory")
                                         : QString::fromUtf8(failure.what());
    return message + u'.';
}

ErrorReport::Sink& currentSink()
{
    static ErrorReport::Sink sink = showMessageBox;
    return sink;
}

} // namespace

ErrorReport::Sink ErrorReport::setSink(Sink sink)
{
    return std::exchange(currentSink(), std::move(sink));
}

QString ErrorReport::title()
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().section(u'.', 0, 0);
    return name.left(1) + name.mid(1).toLower();
}

void ErrorReport::show(const std::exception& failure)
{
    currentSink()(title(), messageOf(failure));
}

void ErrorReport::showLater(const std::exception& failure) noexcept
{
    static bool waiting = false;
    if (waiting)
        return;
    try {
        QMetaObject::invokeMethod(
            qApp,
            [message = messageOf(failure)] {
                waiting = false;
                currentSink()(title(), message);
            },
            Qt::QueuedConnection);
        waiting = true;
    } catch (const std::exception&) {
        // Without the memory to post the report, the failure goes unreported; what failed stays undone.
    }
}

} // namespace platform
