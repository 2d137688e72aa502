#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class QEvent;
class QWidget;

namespace platform {

// For the life of a long command on the user-interface thread: the window
// goes on painting and answering the window manager, while the user's clicks
// and keys are held back and handed over, in order, when the command ends.
// Esc asks the command to stop; so does closing the window, which then
// closes once the command has ended.
class LongCommand : public QObject {
    Q_OBJECT

public:
    explicit LongCommand(QWidget* window);
    ~LongCommand() override;

    // Lets the window paint; call it every few milliseconds.
    void keepResponsive();

    [[nodiscard]] bool stopRequested() const noexcept { return m_stopRequested; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_heldInput;
    bool m_stopRequested = false;
    bool m_closeRequested = false;
};

} // namespace platform
