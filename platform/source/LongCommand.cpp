#include "platform/LongCommand.h"

#include "HeldInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <utility>

namespace platform {
namespace {

// Events of which only the latest matters: a run of them is held as its last.
bool supersedesItsLike(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::TabletMove: return true;
    default: return false;
    }
}

// Only a fresh press stops the command: not the release of an Esc pressed
// before it began (say, the one that stopped the run before), nor a key held down.
bool isEscapePress(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.key() == Qt::Key_Escape && !key.isAutoRepeat();
}

bool isEscape(const QEvent& event)
{
    return (event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease) &&
        static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
}

} // namespace

LongCommand::LongCommand(QWidget* window)
    : m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

LongCommand::~LongCommand()
{
    QCoreApplication::instance()->removeEventFilter(this);
    // Handed over once the command has returned to the event loop, one at a
    // time as input comes: a click that starts another long command has it
    // hold what followed the click.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [held = std::make_shared<std::vector<HeldInput>>(std::move(m_heldInput))] {
            for (const HeldInput& input : *held)
                input.deliver();
        },
        Qt::QueuedConnection);
    if (m_closeRequested && m_window)
        m_window->close();
}

std::size_t LongCommand::heldEventCount() const noexcept
{
    return m_heldInput.size();
}

void LongCommand::keepResponsive()
{
    QCoreApplication::processEvents();
    m_painted = std::chrono::steady_clock::now();
}

bool LongCommand::paintDue() const noexcept
{
    return std::chrono::steady_clock::now() - m_painted >= std::chrono::milliseconds(16);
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
    if (isEscape(*event)) {
        m_stopRequested = m_stopRequested || isEscapePress(*event);
        return true;
    }
    hold(receiver, *event);
    return true;
}

// A long run may last hours: moves that follow one another keep only the
// last, so what is held stays small, while clicks and keys keep their order.
void LongCommand::hold(QObject* receiver, const QEvent& event)
{
    HeldInput input(receiver, event);
    if (supersedesItsLike(event) && !m_heldInput.empty() && m_heldInput.back().receiver() == receiver &&
        m_heldInput.back().type() == event.type())
        m_heldInput.back() = std::move(input);
    else
        m_heldInput.push_back(std::move(input));
}

} // namespace platform
