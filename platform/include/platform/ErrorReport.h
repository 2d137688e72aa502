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

} // namespace platform
