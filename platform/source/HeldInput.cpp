/*
 * Keeps an input event beyond the call that brought it and sends it again later. The constructor
 * stores mouse and wheel events as plain values and others as a clone; deliver() picks the form by
 * what the variant holds and sends synchronously, so events rebuilt on the stack live long enough.
 */
#include "HeldInput.h"

#include <QCoreApplication>

namespace platform {
namespace {

bool isMouse(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

} // namespace

HeldInput::HeldInput(QObject* receiver, const QEvent& event)
    : m_receiver(receiver)
    , m_type(event.type())
{
    // The type test is what makes the cast below valid; a type isMouse() doesn't list, other than
    // Wheel, is cloned.
    if (isMouse(m_type)) {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        m_event = Mouse{mouse.position(), mouse.scenePosition(), mouse.globalPosition(), mouse.button(),
                        mouse.buttons(),  mouse.modifiers(),     mouse.pointingDevice(), mouse.timestamp()};
    } else if (m_type == QEvent::Wheel) {
        const auto& wheel = static_cast<const QWheelEvent&>(event);
        m_event = Wheel{wheel.position(),       wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(),
                        wheel.buttons(),        wheel.modifiers(),      wheel.phase(),      wheel.inverted(),
                        wheel.pointingDevice(), wheel.timestamp()};
    } else {
        m_event = std::shared_ptr<QEvent>(event.clone());
    }
}

void HeldInput::deliver() const
{
    if (!m_receiver)
        return;
    if (const auto* mouse = std::get_if<Mouse>(&m_event)) {
        QMouseEvent event(m_type, mouse->position, mouse->scenePosition, mouse->globalPosition, mouse->button,
                          mouse->buttons, mouse->modifiers, mouse->device);
        // The constructor takes no timestamp; without this the receiver would read 0.
        event.setTimestamp(mouse->timestamp);
        QCoreApplication::sendEvent(m_receiver, &event);
    } else if (const auto* wheel = std::get_if<Wheel>(&m_event)) {
        QWheelEvent event(wheel->position, wheel->globalPosition, wheel->pixelDelta, wheel->angleDelta, wheel->buttons,
                          wheel->modifiers, wheel->phase, wheel->inverted, Qt::MouseEventNotSynthesized, wheel->device);
        event.setTimestamp(wheel->timestamp);
        QCoreApplication::sendEvent(m_receiver, &event);
    } else {
        // The stored clone itself is sent, so whatever the receiver changes in it, such as its
        // accepted flag, stays changed.
        QCoreApplication::sendEvent(m_receiver, std::get<std::shared_ptr<QEvent>>(m_event).get());
    }
}

} // namespace platform
