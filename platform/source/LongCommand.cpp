/*
 * Paces event handling in a long run: once paintDue() finds 16 ms gone, the caller is to call
 * keepResponsive().
 */
#include "platform/LongCommand.h"

#include <QCoreApplication>

namespace platform {

LongCommand::LongCommand(QWidget* window)
    : m_hold(window)
{
}

void LongCommand::keepResponsive()
{
    QCoreApplication::processEvents();
    // Stamped after the events, so their own time does not count.
    m_painted = std::chrono::steady_clock::now();
}

bool LongCommand::paintDue() const noexcept
{
    return std::chrono::steady_clock::now() - m_painted >= std::chrono::milliseconds(16);
}

} // namespace platform
