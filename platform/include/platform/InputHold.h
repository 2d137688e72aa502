#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <cstddef>
#include <vector>

class QEvent;
class QWidget;

namespace platform {

class HeldInput;

// For the life of work that the window waits for: the user's clicks and keys
// to the window are held back and handed over, in order, once the hold ends
// (of a run of mouse moves, only the last). Esc pressed meanwhile asks the
// work to stop; so does closing the window, which then closes once the hold
// has ended.
//
// Views of the window may be given: input that only changes what they show
// goes to them at once. That is mouse input over one (and the rest of a drag
// begun there), keys while one has the focus (except Esc and Tab), and input
// to other windows, such as their menus. Without views, input to every
// window is held.
class InputHold : public QObject {
    Q_OBJECT

public:
    explicit InputHold(QWidget* window, const QList<QWidget*>& views = {});
    ~InputHold() override;

    [[nodiscard]] bool stopRequested() const noexcept { return m_stopRequested; }
    // Whether the window asked to close; it closes when the hold ends.
    [[nodiscard]] bool closeRequested() const noexcept { return m_closeRequested; }
    // How many input events wait for the hold's end.
    [[nodiscard]] std::size_t heldEventCount() const noexcept;

signals:
    // Esc was pressed, or the window asked to close.
    void stopAsked();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    void hold(QObject* receiver, const QEvent& event);
    [[nodiscard]] bool isForView(const QEvent& event);
    [[nodiscard]] bool inView(const QWidget* widget) const;
    void requestStop();

    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_views;
    std::vector<HeldInput> m_heldInput;
    bool m_viewDrag = false; // a mouse button went down over a view and is not yet released
    bool m_stopRequested = false;
    bool m_closeRequested = false;
};

} // namespace platform
