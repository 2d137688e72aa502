/*
 * Runs platform::systemMemoryRoom() on made-up /proc and /sys/fs/cgroup files and compares the
 * number of bytes it reports as still available. Each data row pairs a set of files with the
 * expected room; writeTree() puts them below a temporary folder whose path is passed as the root,
 * so the running machine's own limits play no part. The expected room is the smallest of
 * MemAvailable and, for the process's group and the groups above it, limit minus usage. The last
 * test calls requireMemoryFor() on the real system and checks whether it throws.
 */
#include "platform/AvailableMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <new>

namespace {

// Files below the fixture's root folder: path → content.
using Files = QMap<QString, QString>;

constexpr quint64 mebibyte = quint64(1) << 20;
constexpr quint64 gibibyte = quint64(1) << 30;
// Larger than the room each limited group leaves in the rows that use it, so a result of 8 GiB
// means that no group limit was applied.
constexpr quint64 hostAvailable = 8 * gibibyte;

// The kernel's kB here is 1024 bytes, so 8 GiB is written as 8388608 kB. MemFree is smaller than
// each MemAvailable used below, so reading the wrong line would change the result.
QString meminfo(quint64 availableBytes)
{
    return QStringLiteral("MemTotal:       32768000 kB\nMemFree:         1024000 kB\n"
                          "MemAvailable:   %1 kB\nBuffers:          204800 kB\n")
        .arg(availableBytes / 1024);
}

// Ends in a newline like the kernel's own files, so the reader has to cope with it.
QString number(quint64 value)
{
    return QString::number(value) + u'\n';
}

// This machine's layout: the v1 memory controller beside a cgroup2 hierarchy
// that holds no controller.
const QString hybridCgroup = QStringLiteral("9:name=systemd:/\n8:pids:/\n7:blkio:/\n6:freezer:/\n5:devices:/\n"
                                            "4:memory:/process_api/f6a8ed65\n3:cpuset:/\n2:cpuacct:/\n1:cpu:/\n0::/\n");
// In each line the fourth field is the mount's root within its hierarchy and the fifth is the
// mount point; the file system type and the super options follow the lone dash. The options tell
// the v1 mounts apart: the one with "memory" leads to /sys/fs/cgroup/memory, and the group's path
// is looked up below it.
const QString hybridMountinfo =
    QStringLiteral("23 1 0:21 / / rw,relatime - overlay overlay rw,lowerdir=/l,upperdir=/u,workdir=/w\n"
                   "32 23 0:29 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
                   "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
                   "34 32 0:31 / /sys/fs/cgroup/cpuacct rw,relatime - cgroup cgroup rw,cpuacct\n"
                   "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
                   "41 32 0:38 / /sys/fs/cgroup/systemd rw,relatime - cgroup cgroup rw,name=systemd\n"
                   "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n");

// A systemd host on cgroup2 alone; the super options name "memory_recursiveprot", which is no controller.
const QString unifiedMountinfo =
    QStringLiteral("22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
                   "27 22 0:23 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 "
                   "rw,nsdelegate,memory_recursiveprot\n");
// A cgroup2 entry has hierarchy number 0 and an empty controller list, hence the two colons side
// by side.
const QString unifiedCgroup = QStringLiteral("0::/user.slice/app.scope\n");
// Mount point and group path joined, without a leading slash because writeTree() puts the root in
// front, and with a trailing one so that file names can be appended.
const QString unifiedGroup = QStringLiteral("sys/fs/cgroup/user.slice/app.scope/");

// Creates missing parent folders and stops at the first failure. An empty set of files succeeds
// and leaves the root folder empty, which the last row of the room test relies on.
[[nodiscard]] bool writeTree(const QString& root, const Files& files)
{
    for (auto file = files.begin(); file != files.end(); ++file) {
        const QString path = root + u'/' + file.key();
        QFile out(path);
        // write() returns the number of bytes accepted, so it is compared with the length in UTF-8
        // and not in characters. The QFile closes at the end of each pass, which puts the content
        // on disk before anything reads it.
        if (!QDir().mkpath(QFileInfo(path).path()) || !out.open(QIODevice::WriteOnly) ||
            out.write(file.value().toUtf8()) != file.value().toUtf8().size())
            return false;
    }
    return true;
}

} // namespace

class AvailableMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void takesTheSmallestRoom_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<quint64>("room");

        // The group's own room decides: 2 GiB - 512 MiB = 1536 MiB. The limit at the top of the
        // hierarchy is 2^63 - 4096 bytes, so its room stays huge even after subtracting 3 GiB.
        QTest::newRow("v1 limit on this machine's hybrid layout")
            << Files{{"proc/meminfo", meminfo(hostAvailable)},
                     {"proc/self/cgroup", hybridCgroup},
                     {"proc/self/mountinfo", hybridMountinfo},
                     {"sys/fs/cgroup/memory/memory.limit_in_bytes", number(9223372036854771712U)},
                     {"sys/fs/cgroup/memory/memory.usage_in_bytes", number(3 * gibibyte)},
                     {"sys/fs/cgroup/memory/process_api/f6a8ed65/memory.limit_in_bytes", number(2 * gibibyte)},
                     {"sys/fs/cgroup/memory/process_api/f6a8ed65/memory.usage_in_bytes", number(512 * mebibyte)},
                     {"sys/fs/cgroup/unified/cgroup.procs", "1\n"}}
            << 1536 * mebibyte;
        // The parent's "max" sets no limit, whatever its usage. The group itself leaves 1 GiB -
        // 256 MiB = 768 MiB.
        QTest::newRow("v2 limit") << Files{{"proc/meminfo", meminfo(hostAvailable)},
                                           {"proc/self/cgroup", unifiedCgroup},
                                           {"proc/self/mountinfo", unifiedMountinfo},
                                           {"sys/fs/cgroup/user.slice/memory.max", "max\n"},
                                           {"sys/fs/cgroup/user.slice/memory.current", number(2 * gibibyte)},
                                           {unifiedGroup + "memory.max", number(gibibyte)},
                                           {unifiedGroup + "memory.current", number(256 * mebibyte)}}
                                  << 768 * mebibyte;
        // "max" is a word and not a number; taken as 0 it would leave no room at all.
        QTest::newRow("v2 max: MemAvailable") << Files{{"proc/meminfo", meminfo(hostAvailable)},
                                                       {"proc/self/cgroup", unifiedCgroup},
                                                       {"proc/self/mountinfo", unifiedMountinfo},
                                                       {unifiedGroup + "memory.max", "max\n"},
                                                       {unifiedGroup + "memory.current", number(256 * mebibyte)}}
                                              << hostAvailable;
        // The group's folder exists but has no memory files, which has to count as no limit and
        // not as an error or a limit of 0.
        QTest::newRow("group files missing: MemAvailable") << Files{{"proc/meminfo", meminfo(hostAvailable)},
                                                                    {"proc/self/cgroup", unifiedCgroup},
                                                                    {"proc/self/mountinfo", unifiedMountinfo},
                                                                    {unifiedGroup + "cgroup.procs", "1\n"}}
                                                           << hostAvailable;
        // The group alone would leave 512 - 256 = 256 MiB, but its parent has only 1024 - 960 = 64
        // MiB left, so looking at the innermost group is not enough.
        QTest::newRow("nested group: the parent's room is smaller")
            << Files{{"proc/meminfo", meminfo(hostAvailable)},
                     {"proc/self/cgroup", unifiedCgroup},
                     {"proc/self/mountinfo", unifiedMountinfo},
                     {"sys/fs/cgroup/user.slice/memory.max", number(gibibyte)},
                     {"sys/fs/cgroup/user.slice/memory.current", number(960 * mebibyte)},
                     {unifiedGroup + "memory.max", number(512 * mebibyte)},
                     {unifiedGroup + "memory.current", number(256 * mebibyte)}}
            << 64 * mebibyte;
        // 512 MiB - 1 GiB in unsigned arithmetic would wrap to a huge number and let MemAvailable
        // win, so the room has to stop at 0.
        QTest::newRow("usage above the limit: none") << Files{{"proc/meminfo", meminfo(hostAvailable)},
                                                              {"proc/self/cgroup", unifiedCgroup},
                                                              {"proc/self/mountinfo", unifiedMountinfo},
                                                              {unifiedGroup + "memory.max", number(512 * mebibyte)},
                                                              {unifiedGroup + "memory.current", number(gibibyte)}}
                                                     << quint64(0);
        // A container without its own cgroup namespace: the mount shows the
        // container's group at the mount point.
        QTest::newRow("v1 container: mount root is the group")
            << Files{{"proc/meminfo", meminfo(hostAvailable)},
                     {"proc/self/cgroup", "12:memory:/docker/0123abcd\n11:cpu,cpuacct:/docker/0123abcd\n"},
                     {"proc/self/mountinfo",
                      "1197 1180 0:70 / / rw,relatime - overlay overlay rw\n"
                      "1205 1197 0:33 /docker/0123abcd /sys/fs/cgroup/memory ro,nosuid,nodev,noexec,relatime "
                      "master:15 - cgroup cgroup rw,memory\n"},
                     {"sys/fs/cgroup/memory/memory.limit_in_bytes", number(4 * gibibyte)},
                     {"sys/fs/cgroup/memory/memory.usage_in_bytes", number(gibibyte)}}
            << 3 * gibibyte;
        // The mount's root is a prefix of the group's path. Taking it away leaves /app, which is
        // looked up below /sys/fs/cgroup. The rooms are 1536 MiB at the mount point and 768 MiB in
        // app, and the smaller one counts.
        QTest::newRow("v2 container: group below the mount root")
            << Files{{"proc/meminfo", meminfo(hostAvailable)},
                     {"proc/self/cgroup", "0::/system.slice/docker-0123abcd.scope/app\n"},
                     {"proc/self/mountinfo",
                      "1197 1180 0:70 / / rw,relatime - overlay overlay rw\n"
                      "1205 1197 0:26 /system.slice/docker-0123abcd.scope /sys/fs/cgroup ro,nosuid,nodev,noexec,"
                      "relatime - cgroup2 cgroup rw,nsdelegate\n"},
                     {"sys/fs/cgroup/memory.max", number(2 * gibibyte)},
                     {"sys/fs/cgroup/memory.current", number(512 * mebibyte)},
                     {"sys/fs/cgroup/app/memory.max", number(gibibyte)},
                     {"sys/fs/cgroup/app/memory.current", number(256 * mebibyte)}}
            << 768 * mebibyte;
        // The group leaves 16 - 1 = 15 GiB, more than the 2 GiB the system has, so a generous
        // limit must not raise the result.
        QTest::newRow("MemAvailable smaller than the group's room")
            << Files{{"proc/meminfo", meminfo(2 * gibibyte)},
                     {"proc/self/cgroup", unifiedCgroup},
                     {"proc/self/mountinfo", unifiedMountinfo},
                     {unifiedGroup + "memory.max", number(16 * gibibyte)},
                     {unifiedGroup + "memory.current", number(gibibyte)}}
            << 2 * gibibyte;
        // The largest quint64 is neutral when the smallest value is sought, so a source that
        // cannot be read does not lower the room.
        QTest::newRow("nothing to read: no limit") << Files{} << std::numeric_limits<quint64>::max();
    }

    void takesTheSmallestRoom()
    {
        QFETCH(Files, files);
        QFETCH(quint64, room);
        // A new folder for each row, removed when the function ends, so no file of one row is
        // found by the next.
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(writeTree(root.path(), files));
        QCOMPARE(platform::systemMemoryRoom(root.path().toStdString()), room);
    }

    void refusesWhatDoesNotFit_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<bool>("fits");
        // These rows run against the machine's real memory, so the sizes are extremes whose answer
        // does not depend on how much is free at the moment.
        QTest::newRow("nothing") << quint64(0) << true;
        QTest::newRow("a mebibyte") << mebibyte << true;
        QTest::newRow("more than any system has") << std::numeric_limits<quint64>::max() << false;
    }

    void refusesWhatDoesNotFit()
    {
        QFETCH(quint64, bytes);
        QFETCH(bool, fits);
        // Stays empty when nothing is thrown, so the single comparison at the end covers both
        // outcomes.
        QString refusal;
        try {
            platform::requireMemoryFor(bytes);
        } catch (const std::bad_alloc& error) {
            // Caught as std::bad_alloc, so handlers written for ordinary allocation failures work
            // too; the cast then checks that the object is the more specific OutOfMemory.
            QVERIFY(dynamic_cast<const platform::OutOfMemory*>(&error));
            refusal = QString::fromUtf8(error.what());
        }
        QCOMPARE(refusal, fits ? QString() : QStringLiteral("Out of memory"));
    }
};

QTEST_MAIN(AvailableMemoryTest)
#include "AvailableMemoryTest.moc"
