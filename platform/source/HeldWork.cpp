#include "platform/HeldWork.h"

#include "platform/ErrorReport.h"

#include <QtConcurrent/QtConcurrentRun>

namespace platform {

HeldWork::HeldWork(QObject* owner, QWidget* window, std::function<void()> done)
    : QObject(owner)
    , m_hold(window)
    , m_done(std::move(done))
{
    connect(&m_hold, &InputHold::stopAsked, this, [this] { m_stop = true; });
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &HeldWork::finish);
}

void HeldWork::start(QObject* owner, QWidget* window, Work work, std::function<void()> done)
{
    auto* held = new HeldWork(owner, window, std::move(done));
    // No exception may leave the pool's thread: it is reported on the window's.
    held->m_watcher.setFuture(QtConcurrent::run([held, work = std::move(work)] {
        try {
            work(held->m_stop);
        } catch (...) {
            held->m_failure = std::current_exception();
        }
    }));
}

HeldWork::~HeldWork()
{
    m_stop = true;
    m_watcher.waitForFinished();
}

// The hold ends with the object, after `done`: the input held meanwhile follows what the work did.
void HeldWork::finish()
{
    deleteLater();
    if (m_stop)
        return;
    ErrorReport::run([this] {
        if (m_failure)
            std::rethrow_exception(m_failure);
        m_done();
    });
}

} // namespace platform
