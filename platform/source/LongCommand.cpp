#include "platform/LongCommand.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace platform {

LongCommand::LongCommand(QWidget* window)
    : m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

LongCommand::~LongCommand()
{
    QCoreApplication::instance()->removeEventFilter(this);
    for (auto& [receiver, event] : m_heldInput)
        if (receiver)
            QCoreApplication::postEvent(receiver, event.release());
    if (m_closeRequested && m_window)
        m_window->close();
}

void LongCommand::keepResponsive()
{
    QCoreApplication::processEvents();
}

bool LongCommand::eventFilter(QObject* receiver, QEvent* event)
{
    // Input reaches a window first, then its widgets: holding it at the
    // window keeps it whole for the later delivery.
    if (!receiver->isWindowType())
        return false;
    if (event->type() == QEvent::Close && m_window && receiver == m_window->windowHandle()) {
        m_stopRequested = m_closeRequested = true;
        event->ignore();
        return true;
    }
    if (!event->isInputEvent())
        return false;
    const bool escape = (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    if (escape)
        m_stopRequested = true;
    else
        m_heldInput.emplace_back(receiver, event->clone());
    return true;
}

} // namespace platform
