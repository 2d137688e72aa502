#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <utility>

class QWidget;

namespace platform {

// The application-wide error report: a failure that ends a command is shown
// as a modal message box with the error icon and one OK button, titled with
// the program's file name, showing the message and a full stop; then the
// window goes on.
class ErrorReport {
public:
    // What shows a report: the message box, or a recorder in tests.
    using Sink = std::function<void(const QString& title, const QString& text)>;

    // Replaces the sink; returns the previous one.
    static Sink setSink(Sink sink);

    // The title: the program's file name without its folder, cut at its
    // first ".", every character after the first in lower case.
    [[nodiscard]] static QString title();

    // Any failure to allocate reads "Out of memory".
    static void show(const std::exception& failure);
    // The same once the event loop is back, for a failure in painting, which
    // a modal box must not interrupt. A failure while one waits is not shown.
    static void showLater(const std::exception& failure) noexcept;

    // Runs a command. Its failure is reported here and goes no further: an
    // exception must never unwind through Qt's event machinery.
    template <class Command>
    static void run(Command&& command) noexcept
    {
        try {
            std::forward<Command>(command)();
        } catch (const std::exception& failure) {
            show(failure);
        }
    }
};

// Reports the failures of work done again and again, such as a widget's
// painting, which may fail at every repaint: the first of a row of
// failures is shown, once the event loop is back; after work that
// succeeds, the next failure is shown again.
class RepeatedWorkReport {
public:
    template <class Work>
    void run(Work&& work) noexcept
    {
        try {
            std::forward<Work>(work)();
            m_failing = false;
        } catch (const std::exception& failure) {
            if (!m_failing)
                ErrorReport::showLater(failure);
            m_failing = true;
        }
    }

private:
    bool m_failing = false;
};

} // namespace platform
