#include "platform/InputHold.h"

#include "HeldInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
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

// Only a fresh press stops the work: not the release of an Esc pressed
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

bool isMouse(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove || type == QEvent::Wheel;
}

bool isKey(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

} // namespace

InputHold::InputHold(QWidget* window, const QList<QWidget*>& views)
    : m_window(window)
{
    for (QWidget* view : views)
        m_views.append(view);
    QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold()
{
    QCoreApplication::instance()->removeEventFilter(this);
    // Handed over once the hold's owner has returned to the event loop, one
    // at a time as input comes: a click that starts other long work has it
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

std::size_t InputHold::heldEventCount() const noexcept
{
    return m_heldInput.size();
}

void InputHold::requestStop()
{
    const bool first = !m_stopRequested;
    m_stopRequested = true;
    if (first)
        emit stopAsked();
}

bool InputHold::eventFilter(QObject* receiver, QEvent* event)
{
    // Input reaches a window first, then its widgets: holding it at the
    // window keeps it whole for the later delivery.
    if (!receiver->isWindowType())
        return false;
    const bool toWindow = m_window && receiver == m_window->windowHandle();
    if (event->type() == QEvent::Close && toWindow) {
        m_closeRequested = true;
        requestStop();
        event->ignore();
        return true;
    }
    if (!event->isInputEvent())
        return false;
    if (isEscape(*event)) {
        if (isEscapePress(*event))
            requestStop();
        return true;
    }
    if (!m_views.isEmpty() && (!toWindow || isForView(*event)))
        return false;
    hold(receiver, *event);
    return true;
}

bool InputHold::isForView(const QEvent& event)
{
    const QEvent::Type type = event.type();
    if (isKey(type)) {
        const int key = static_cast<const QKeyEvent&>(event).key();
        return key != Qt::Key_Tab && key != Qt::Key_Backtab && inView(QApplication::focusWidget());
    }
    if (!isMouse(type))
        return false;
    const QPoint position = static_cast<const QSinglePointEvent&>(event).position().toPoint();
    const bool overView = inView(m_window->childAt(position));
    if (type == QEvent::MouseButtonPress && overView)
        m_viewDrag = true;
    const bool forView = overView || m_viewDrag;
    if (type == QEvent::MouseButtonRelease && static_cast<const QMouseEvent&>(event).buttons() == Qt::NoButton)
        m_viewDrag = false;
    return forView;
}

bool InputHold::inView(const QWidget* widget) const
{
    if (!widget)
        return false;
    return std::any_of(m_views.begin(), m_views.end(), [widget](const QPointer<QWidget>& view) {
        return view && (widget == view || view->isAncestorOf(widget));
    });
}

// Work may last hours: moves that follow one another keep only the last, so
// what is held stays small, while clicks and keys keep their order.
void InputHold::hold(QObject* receiver, const QEvent& event)
{
    HeldInput input(receiver, event);
    if (supersedesItsLike(event) && !m_heldInput.empty() && m_heldInput.back().receiver() == receiver &&
        m_heldInput.back().type() == event.type())
        m_heldInput.back() = std::move(input);
    else
        m_heldInput.push_back(std::move(input));
}

} // namespace platform
