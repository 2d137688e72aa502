#pragma once

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

#include <memory>
#include <variant>

namespace platform {

// An input event held for delivery later. A copy made with QEvent::clone()
// would share its points with the pointing device's live state, which the
// next mouse event rewrites and delivery maps into a widget's coordinates: a
// held click would land somewhere else. Mouse and wheel events are therefore
// kept as their values and made anew when delivered; other input is cloned.
class HeldInput {
public:
    HeldInput(QObject* receiver, const QEvent& event);

    [[nodiscard]] QObject* receiver() const noexcept { return m_receiver; }
    [[nodiscard]] QEvent::Type type() const noexcept { return m_type; }

    // Sends the event now, unless its receiver is gone.
    void deliver() const;

private:
    struct Mouse {
        QPointF position, scenePosition, globalPosition;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        const QPointingDevice* device;
        quint64 timestamp;
    };
    struct Wheel {
        QPointF position, globalPosition;
        QPoint pixelDelta, angleDelta;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        Qt::ScrollPhase phase;
        bool inverted;
        const QPointingDevice* device;
        quint64 timestamp;
    };

    QPointer<QObject> m_receiver;
    QEvent::Type m_type;
    std::variant<Mouse, Wheel, std::shared_ptr<QEvent>> m_event;
};

} // namespace platform
