#include "platform/SavedFile.h"

#include "platform/InvalidInput.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::generic_category().message(error));
}

// QSaveFile may write only some of a block and report nothing (the rest fails on
// the next write), and a format's writer may not look at the count: the file
// would be committed cut short. This device writes each block whole or
// remembers why it could not.
class WholeWrites : public QIODevice {
public:
    explicit WholeWrites(QSaveFile& file)
        : m_file(file)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] const QString& failure() const noexcept { return m_failure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 length) override
    {
        if (!m_failure.isEmpty())
            return -1;
        for (qint64 written = 0; written < length;) {
            const qint64 count = m_file.write(data + written, length - written);
            if (count <= 0) {
                m_failure = m_file.errorString();
                return -1;
            }
            written += count;
        }
        return length;
    }

private:
    QSaveFile& m_file;
    QString m_failure;
};

// QSaveFile turns down a folder, or a file it may not replace, by a check of
// its own and in its own words; the system's reason is what opening the
// path for writing says. Otherwise its reason is the system's already.
QString openRefusal(const QSaveFile& file, const QString& path)
{
    if (file.error() != QFileDevice::WriteError)
        return file.errorString();
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return systemReason(errno);
    ::close(descriptor);
    return file.errorString();
}

} // namespace

void saveFile(const QString& path, const std::function<void(QIODevice&)>& write)
{
    const auto refusal = [&path](const QString& reason) {
        return InvalidInput(QStringLiteral("Cannot save '") + QDir::toNativeSeparators(path) + QStringLiteral("': ") +
                            reason);
    };
    // The system takes a path up to its first NUL: the file would get another name.
    if (path.contains(QChar(0)))
        throw refusal(systemReason(EINVAL));
    QSaveFile file(path);
    // Unbuffered: a write that fails says why at once; through a buffer it would
    // only say so when the buffer is flushed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw refusal(openRefusal(file, path));
    WholeWrites device(file);
    try {
        write(device);
    } catch (...) {
        if (!device.failure().isEmpty())
            throw refusal(device.failure());
        throw;
    }
    if (!device.failure().isEmpty())
        throw refusal(device.failure());
    if (!file.commit())
        throw refusal(file.errorString());
}

} // namespace platform
