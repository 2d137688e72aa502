#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// Input refused with a message that quotes the input. The quote may hold any
// character, NUL included, which what() (a C string) would cut short:
// message() keeps it whole, and the error report shows that.
class InvalidInput : public std::invalid_argument {
public:
    explicit InvalidInput(const QString& message)
        : std::invalid_argument(message.toStdString())
        , m_message(message)
    {
    }

    [[nodiscard]] const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace platform
