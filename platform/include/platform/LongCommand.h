#pragma once

#include "platform/InputHold.h"

#include <chrono>
#include <cstddef>

class QWidget;

namespace platform {

// For the life of a long command on the user-interface thread: the window
// goes on painting and answering the window manager, while the user's input
// is held as InputHold holds it, Esc and closing the window asking the
// command to stop.
class LongCommand {
public:
    explicit LongCommand(QWidget* window);

    // Lets the window paint; call it when paintDue().
    void keepResponsive();
    // Whether about 16 ms (60 frames a second) have passed since the command
    // began or last let the window paint.
    [[nodiscard]] bool paintDue() const noexcept;

    [[nodiscard]] bool stopRequested() const noexcept { return m_hold.stopRequested(); }
    // How many input events wait for the command's end.
    [[nodiscard]] std::size_t heldEventCount() const noexcept { return m_hold.heldEventCount(); }

private:
    InputHold m_hold;
    std::chrono::steady_clock::time_point m_painted = std::chrono::steady_clock::now();
};

} // namespace platform
