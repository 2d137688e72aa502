#pragma once

#include "platform/LongCommand.h"

#include <functional>

class QWidget;

namespace platform {

// Work done in steps on the user-interface thread while the window stays
// painted and holds the user's input for afterwards, as during a long run.
// Esc or closing the window stops it, and so does its result going out of use.
class ResponsiveWork {
public:
    ResponsiveWork(QWidget* window, std::function<bool()> stillWanted);

    // Called between steps: lets the window paint every few milliseconds;
    // false once the work is to stop.
    [[nodiscard]] bool goOn();

private:
    LongCommand m_command;
    std::function<bool()> m_stillWanted;
};

} // namespace platform
