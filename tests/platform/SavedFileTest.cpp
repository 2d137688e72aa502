/*
 * Checks that saveFile either replaces a file whole or refuses and leaves the folder exactly as it
 * was. The usual path through a test is a snapshot by contentsOf, an attempt through saveRefusal,
 * then a comparison of the message and of a second snapshot. Refusals that need a special file
 * system run on a tmpfs mounted by ScratchFileSystem, and mounting takes root. So main calls
 * enterOwnMountNamespace before it creates the application, and a refusal met there is kept and
 * shown when a test is skipped.
 */
#include "platform/SavedFile.h"

#include "platform/ErrorReport.h"
#include "platform/InvalidInput.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <QCoreApplication>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using platform::ErrorReport;
using platform::saveFile;

namespace {

using Contents = QMap<QString, QByteArray>;

// Every file and folder under `folder`, with each file's bytes: what a failed
// save must leave as it was, and where a temporary file left behind shows.
Contents contentsOf(const QString& folder)
{
    Contents contents;
    // Hidden and System matter here: without them a leftover whose name starts with a dot would
    // not be listed, and the comparison would pass.
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        QFile file(path);
        // The two markers keep a folder and an unreadable file apart from an empty file, whose
        // entry is an empty byte array.
        contents[path] = entries.fileInfo().isDir() ? QByteArray("<folder>")
            : file.open(QIODevice::ReadOnly)        ? file.readAll()
                                                    : QByteArray("<unreadable>");
    }
    return contents;
}

[[nodiscard]] bool writeFile(const QString& path, const QByteArray& bytes)
{
    // Opening with WriteOnly truncates, so a file already at the path loses its old bytes.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Saves `bytes` in pieces of `piece` bytes; the message of the refusal, or
// none when saved.
QString saveRefusal(const QString& path, const QByteArray& bytes, qsizetype piece)
{
    try {
        saveFile(path, [&](QIODevice& device) {
            // The result of write is ignored, so a failed write has to be noticed by saveFile
            // itself. The last piece may be shorter, since mid stops at the end; a `piece` of 0
            // would loop for ever.
            for (qsizetype from = 0; from < bytes.size(); from += piece)
                device.write(bytes.mid(from, piece));
        });
    } catch (const platform::InvalidInput& refusal) {
        // Other exceptions are not caught here and fail the test that called.
        return refusal.message();
    }
    return {};
}

QString expectedRefusal(const QString& path, const QString& reason)
{
    // Without a full stop at the end: the error report adds one, which refusesWhatTheSystemRefuses
    // checks.
    return QStringLiteral("Cannot save '") + QDir::toNativeSeparators(path) + QStringLiteral("': ") + reason;
}

QString reasonOf(int error)
{
    // The expected text is taken from the C library at run time, so the tests hold error numbers
    // and no fixed wording.
    return QString::fromLocal8Bit(std::generic_category().message(error));
}

// Why this process is not root over its own mounts, if it is not.
QString& mountNamespaceRefusal()
{
    // Created at the first call, so it can be filled before main has built the application and
    // read later by ScratchFileSystem.
    static QString refusal;
    return refusal;
}

bool writeProcFile(const char* file, const std::string& text)
{
    std::ofstream out(file);
    // The flush makes the kernel answer now. Left to the destructor, a refused write would go
    // unseen and this would return true.
    return static_cast<bool>(out << text << std::flush);
}

// Mounting takes root. Without it the test enters a user and a mount
// namespace of its own, where it is root over mounts that no other process
// sees. unshare refuses a process with threads: this runs before Qt starts.
void enterOwnMountNamespace()
{
    // Both ids are read before unshare: in the new namespace they are unmapped and would read as
    // the overflow id.
    const uid_t user = geteuid();
    const gid_t group = getegid();
    if (user == 0)
        return;
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        mountNamespaceRefusal() =
            QStringLiteral("the kernel refused a user and mount namespace (%1)").arg(reasonOf(errno));
        return;
    }
    // The order counts: without privileges the kernel accepts a gid_map only after setgroups is
    // denied. A map line reads inside, outside, length, so "0 1000 1" makes user 1000 outside root
    // inside.
    if (!writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") ||
        !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(group) + " 1"))
        mountNamespaceRefusal() = QStringLiteral("the kernel refused to map this user to root in its namespace");
}

// A small tmpfs mounted on a fresh folder for one test, where the test may
// mount one; unmounted at the end.
class ScratchFileSystem {
public:
    explicit ScratchFileSystem(const char* options)
    {
        // A refused mount does not throw. The reason is kept, and the test is expected to ask
        // mounted() and skip.
        if (::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", 0, options) == 0) {
            m_mounted = true;
        } else {
            m_refusal = QStringLiteral("mounting a tmpfs was refused (%1)").arg(reasonOf(errno));
            if (!mountNamespaceRefusal().isEmpty())
                m_refusal += QStringLiteral("; ") + mountNamespaceRefusal();
        }
    }
    // A copy would unmount the same folder a second time.
    ScratchFileSystem(const ScratchFileSystem&) = delete;
    ScratchFileSystem& operator=(const ScratchFileSystem&) = delete;
    ~ScratchFileSystem()
    {
        // This runs before m_folder is destroyed, which matters because a folder cannot be removed
        // while something is mounted on it. MNT_DETACH lets the unmount succeed even if a file
        // there is still open.
        if (m_mounted)
            ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
    }

    [[nodiscard]] bool mounted() const noexcept { return m_mounted; }
    [[nodiscard]] const QString& refusal() const noexcept { return m_refusal; }
    [[nodiscard]] QString path() const { return m_folder.path(); }
    [[nodiscard]] bool makeReadOnly() const
    {
        // A remount changes the flags of the existing mount and keeps its files, so files must be
        // written before this call. Source and type are ignored for a remount and may be null.
        return ::mount(nullptr, QFile::encodeName(path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
    QString m_refusal;
};

} // namespace

class SavedFileTest : public QObject {
    Q_OBJECT

private slots:
    void savesWholeAndReplacesTheOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("counts.csv");
        QTest::newRow("Chinese characters and spaces") << QStringLiteral("正面數 次數 表.csv");
        QTest::newRow("quotes") << QStringLiteral("it's \"16\" coins.png");
    }

    void savesWholeAndReplacesTheOldFile()
    {
        QFETCH(QString, name);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        QVERIFY(writeFile(path, "old content, longer than the new"));
        // The carriage return shows that bytes pass unchanged. The 100,005 bytes go out in 34
        // writes of at most 3000, the last one of 1005.
        const QByteArray content = QByteArray("new\r\n") + QByteArray(100'000, 'x');
        QCOMPARE(saveRefusal(path, content, 3000), QString());
        QCOMPARE(contentsOf(folder.path()), (Contents{{path, content}}));
    }

    void refusesWhatTheSystemRefuses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        QTest::newRow("a folder that does not exist") << QStringLiteral("missing/正面 'x' \"y\".csv") << ENOENT;
        QTest::newRow("a file where the folder should be") << QStringLiteral("old.csv/new.csv") << ENOTDIR;
        QTest::newRow("a folder at the name") << QStringLiteral("folder") << EISDIR;
        // Linux file systems commonly allow 255 bytes in a name; 300 is past that.
        QTest::newRow("a name longer than the system allows") << QString(300, u'n') << ENAMETOOLONG;
        // As a C string this path would end at "old.csv", so without a refusal the save would hit
        // the old file.
        QTest::newRow("a NUL character") << QStringLiteral("old.csv") + QChar(0) + QStringLiteral("x") << EINVAL;
    }

    // The message is exact, also through the error report, and the folder is
    // as it was: the old file intact, no temporary file.
    void refusesWhatTheSystemRefuses()
    {
        QFETCH(QString, name);
        QFETCH(int, error);
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath(QStringLiteral("old.csv")), "old"));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder")));
        const Contents before = contentsOf(folder.path());
        const QString path = folder.filePath(name);
        const QString expected = expectedRefusal(path, reasonOf(error));
        QCOMPARE(saveRefusal(path, "new", 1), expected);
        QCOMPARE(contentsOf(folder.path()), before);

        QStringList reports;
        const auto previous = ErrorReport::setSink([&](const QString&, const QString& text) { reports << text; });
        ErrorReport::run([&] { saveFile(path, [](QIODevice& device) { device.write("new"); }); });
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave a sink that refers to the dead `reports`.
        ErrorReport::setSink(previous);
        QCOMPARE(reports, QStringList{expected + u'.'});
    }

    void anExceptionFromTheWritingDiscardsTheNewFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("chart.png"));
        QVERIFY(writeFile(path, "old"));
        const Contents before = contentsOf(folder.path());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, saveFile(path, [](QIODevice& device) {
                                     // Part of the content is already written when the exception
                                     // comes, so the old file survives only if the new bytes went
                                     // elsewhere.
                                     device.write("half");
                                     throw std::runtime_error("the picture cannot be drawn");
                                 }));
        QCOMPARE(contentsOf(folder.path()), before);
    }

    void refusesAReadOnlyFileSystem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("over an old file") << QStringLiteral("old.csv");
        QTest::newRow("under a new name") << QStringLiteral("new.csv");
    }

    void refusesAReadOnlyFileSystem()
    {
        QFETCH(QString, name);
        const ScratchFileSystem fileSystem("size=1m");
        if (!fileSystem.mounted())
            QSKIP(qPrintable(fileSystem.refusal()));
        // The old file has to be there before the remount, after which nothing can be written.
        QVERIFY(writeFile(fileSystem.path() + QStringLiteral("/old.csv"), "old"));
        QVERIFY(fileSystem.makeReadOnly());
        const Contents before = contentsOf(fileSystem.path());
        const QString path = fileSystem.path() + u'/' + name;
        QCOMPARE(saveRefusal(path, "new", 1), expectedRefusal(path, reasonOf(EROFS)));
        QCOMPARE(contentsOf(fileSystem.path()), before);
    }

    void refusesWhatDoesNotFit_data()
    {
        QTest::addColumn<qsizetype>("piece");
        QTest::addColumn<bool>("givesUp");
        QTest::newRow("written in one piece") << qsizetype(200'000) << false;
        QTest::newRow("written in small pieces") << qsizetype(1000) << false;
        QTest::newRow("by a writer that gives up when a write fails") << qsizetype(1000) << true;
    }

    // What does not fit is refused and takes no room: the next save that
    // fits is made at once.
    void refusesWhatDoesNotFit()
    {
        QFETCH(qsizetype, piece);
        QFETCH(bool, givesUp);
        const ScratchFileSystem fileSystem("size=64k");
        if (!fileSystem.mounted())
            QSKIP(qPrintable(fileSystem.refusal()));
        const QString path = fileSystem.path() + QStringLiteral("/counts.csv");
        QVERIFY(writeFile(path, "old"));
        const Contents before = contentsOf(fileSystem.path());
        const QByteArray tooLarge(200'000, 'x');
        QString refusal;
        try {
            saveFile(path, [&](QIODevice& device) {
                // A writer that does not give up carries on after a failed write. One that does
                // throws its own error, yet the refusal expected is still the full disk; a
                // runtime_error that came through instead would not match the catch below.
                for (qsizetype from = 0; from < tooLarge.size(); from += piece)
                    if (device.write(tooLarge.mid(from, piece)) < 0 && givesUp)
                        throw std::runtime_error("the writer gave up");
            });
        } catch (const platform::InvalidInput& failure) {
            refusal = failure.message();
        }
        QCOMPARE(refusal, expectedRefusal(path, reasonOf(ENOSPC)));
        QCOMPARE(contentsOf(fileSystem.path()), before);

        // With pages of 4 KiB the 64k hold 16. The new file takes 8 and the old one 1, so this
        // fits only if the failed save has given its pages back.
        const QByteArray fitting(32'000, 'y');
        QCOMPARE(saveRefusal(path, fitting, 1000), QString());
        QCOMPARE(contentsOf(fileSystem.path()), (Contents{{path, fitting}}));
    }
};

int main(int argc, char** argv)
{
    // Has to come first, while the process has a single thread; this is why the file has a main of
    // its own and not QTEST_MAIN.
    enterOwnMountNamespace();
    QCoreApplication application(argc, argv);
    SavedFileTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "SavedFileTest.moc"
