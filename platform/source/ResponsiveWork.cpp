/*
 * Handles pending events when a repaint is due, and only then answers, so a stop that they bring
 * counts at once.
 */
#include "ResponsiveWork.h"

#include <utility>

namespace platform {

ResponsiveWork::ResponsiveWork(QWidget* window, std::function<bool()> stillWanted)
    : m_command(window)
    , m_stillWanted(std::move(stillWanted))
{
}

bool ResponsiveWork::goOn()
{
    if (m_command.paintDue())
        m_command.keepResponsive();
    return !m_command.stopRequested() && m_stillWanted();
}

} // namespace platform
