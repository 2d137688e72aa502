#pragma once

#include "platform/InputHold.h"

#include <QFutureWatcher>
#include <QObject>

#include <atomic>
#include <exception>
#include <functional>

class QWidget;

namespace platform {

// Work too long for the window's thread, such as a table of millions of
// lines: it runs on a thread of Qt's pool while the window's own event loop
// goes on, the window's input held as InputHold holds it. Esc or closing
// the window asks the work to stop. Once it has ended, on the window's
// thread: a failure goes to the error report, or, unless it was stopped,
// `done` runs.
class HeldWork : public QObject {
    Q_OBJECT

public:
    // Told whether a stop was asked for; it should return soon after.
    using Work = std::function<void(const std::atomic<bool>& stopAsked)>;

    // The work's object is a child of `owner` and deletes itself at the end;
    // deleted sooner with its owner, it stops the work and waits for it.
    static void start(QObject* owner, QWidget* window, Work work, std::function<void()> done);
    ~HeldWork() override;

private:
    HeldWork(QObject* owner, QWidget* window, std::function<void()> done);
    void finish();

    InputHold m_hold;
    std::atomic<bool> m_stop{false};
    std::exception_ptr m_failure;
    std::function<void()> m_done;
    QFutureWatcher<void> m_watcher;
};

} // namespace platform
