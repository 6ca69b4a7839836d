#include "platform/os/AppendFile.h"

#include "testsupport/FileSizeLimit.h"
#include "testsupport/SmallDisk.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The ways in: a descriptor kept open between records, one open per record, and a descriptor whose
// file's length the caller measured (the text log, under its lock).
struct Way {
    const char* name;
    std::function<bool(const QString& path, const QByteArray& record)> append;
};
const Way kWays[] = {
    { "kept open",
        [](const QString& path, const QByteArray& record) {
            const int fd = os::OpenForAppend(path, 0600);
            const bool ok = fd >= 0 && os::AppendRecord(fd, record);
            if (fd >= 0)
                ::close(fd);
            return ok;
        } },
    { "one open",
        [](const QString& path, const QByteArray& record) {
            return os::AppendRecordToFile(path, record, 0600);
        } },
    { "kept open, its length measured by the caller",
        [](const QString& path, const QByteArray& record) {
            const int fd = os::OpenForAppend(path, 0600);
            struct stat st = {};
            const bool ok = fd >= 0 && ::fstat(fd, &st) == 0 && os::AppendRecord(fd, record, st.st_size);
            if (fd >= 0)
                ::close(fd);
            return ok;
        } },
};

TEST(AppendFile, RecordsFollowOneAnotherInANewFileOfTheGivenMode)
{
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        ASSERT_TRUE(way.append(path, "first\r\n"));
        ASSERT_TRUE(way.append(path, QByteArray()));
        ASSERT_TRUE(way.append(path, "second\r\n"));
        EXPECT_EQ(contents(path), QByteArray("first\r\nsecond\r\n"));
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_FALSE(way.append(dir.filePath(QStringLiteral("no/such/folder/log.txt")), "x"));
    }
}

// A write cut short by the file size limit leaves the file as it was, not half a record; once there
// is room again the next record lands whole behind the last one.
TEST(AppendFile, AShortWriteLeavesNoHalfRecord)
{
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        ASSERT_TRUE(way.append(path, "0123456789"));
        {
            const FileSizeLimit limit(15); // room for five of the next record's twelve bytes
            EXPECT_FALSE(way.append(path, "abcdefghijkl"));
            EXPECT_EQ(contents(path), QByteArray("0123456789"));
        }
        ASSERT_TRUE(way.append(path, "abcdefghijkl"));
        EXPECT_EQ(contents(path), QByteArray("0123456789abcdefghijkl"));
    }
}

// The same on a disk that fills up in the middle of the record.
TEST(AppendFile, AFullDiskLeavesNoHalfRecord)
{
    SmallDisk disk;
    if (!disk.reason().isEmpty())
        GTEST_SKIP() << qPrintable(disk.reason());
    const QString path = disk.filePath(QStringLiteral("log.txt"));
    // The file's first page ends 100 bytes after its first record; the disk holds nothing more.
    const QByteArray first(4096 - 100, 'a');
    ASSERT_TRUE(os::AppendRecordToFile(path, first, 0600));
    ASSERT_TRUE(disk.fill());
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        EXPECT_FALSE(way.append(path, QByteArray(1000, 'b')));
        EXPECT_TRUE(contents(path) == first);
    }
    ASSERT_TRUE(disk.makeRoom());
    ASSERT_TRUE(os::AppendRecordToFile(path, QByteArray(1000, 'b'), 0600));
    EXPECT_TRUE(contents(path) == first + QByteArray(1000, 'b'));
}

} // namespace
