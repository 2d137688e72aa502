#include "platform/ErrorReport.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace platform {
namespace {

void showMessageBox(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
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
    currentSink()(title(), QString::fromUtf8(failure.what()) + u'.');
}

} // namespace platform
