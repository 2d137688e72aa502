#include "ResponsiveWork.h"

#include <utility>

namespace platform {
namespace {

// About 60 frames a second.
constexpr auto paintInterval = std::chrono::milliseconds(16);

} // namespace

ResponsiveWork::ResponsiveWork(QWidget* window, std::function<bool()> stillWanted)
    : m_command(window)
    , m_shown(std::chrono::steady_clock::now())
    , m_stillWanted(std::move(stillWanted))
{
}

bool ResponsiveWork::goOn()
{
    if (std::chrono::steady_clock::now() - m_shown >= paintInterval) {
        m_command.keepResponsive();
        m_shown = std::chrono::steady_clock::now();
    }
    return !m_command.stopRequested() && m_stillWanted();
}

} // namespace platform
