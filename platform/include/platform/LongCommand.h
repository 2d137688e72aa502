#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstddef>
#include <vector>

class QEvent;
class QWidget;

namespace platform {

class HeldInput;

// For the life of a long command on the user-interface thread: the window
// goes on painting and answering the window manager, while the user's clicks
// and keys are held back and handed over, in order, when the command ends
// (of a run of mouse moves, only the last). Esc pressed during the command
// asks it to stop; so does closing the window, which then closes once the
// command has ended.
class LongCommand : public QObject {
    Q_OBJECT

public:
    explicit LongCommand(QWidget* window);
    ~LongCommand() override;

    // Lets the window paint; call it when paintDue().
    void keepResponsive();
    // Whether about 16 ms (60 frames a second) have passed since the command
    // began or last let the window paint.
    [[nodiscard]] bool paintDue() const noexcept;

    [[nodiscard]] bool stopRequested() const noexcept { return m_stopRequested; }
    // How many input events wait for the command's end.
    [[nodiscard]] std::size_t heldEventCount() const noexcept;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    void hold(QObject* receiver, const QEvent& event);

    QPointer<QWidget> m_window;
    std::chrono::steady_clock::time_point m_painted = std::chrono::steady_clock::now();
    std::vector<HeldInput> m_heldInput;
    bool m_stopRequested = false;
    bool m_closeRequested = false;
};

} // namespace platform
