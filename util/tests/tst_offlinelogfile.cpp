/*
 * Tests the offline log format and its parser. format() writes a record as an "[errorlog]" line
 * followed by nine CRLF-ended key=value lines. readAll() runs text through OfflineLogParser line
 * by line, as the replay does, so the tests can check four things: that written records read back,
 * the reader's rules on case, trimming, carried fields and sections, that an over-long line stops
 * reading, and, when run as root, that an append on a full disk leaves the file as it was.
 */
#include "util/OfflineLogFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Feeds a whole text the way the replay reads a file and collects each stored record.
std::vector<OfflineLogRecord> readAll(const QString& text, bool* tooLong = nullptr)
{
    // One parser serves the whole text, which is why fields set in one record are still there in
    // the next.
    OfflineLogParser parser;
    std::vector<OfflineLogRecord> stored;
    // Splitting on "\n" and chopping a trailing "\r" accepts both the CRLF lines that format()
    // writes and plain LF text; a final "\n" feeds one extra empty line.
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const auto r = parser.feedLine(line);
        // TooLong ends reading at once: records already stored are returned, and the record in
        // progress is dropped without calling finish(). In the long-line test the first record is
        // kept and the second is lost, giving one record.
        if (r == OfflineLogParser::LineResult::TooLong) {
            if (tooLong)
                *tooLong = true;
            return stored;
        }
        // pending() is copied when it is stored, because later lines go on changing the same
        // fields.
        if (r == OfflineLogParser::LineResult::StoreRecord)
            stored.push_back(parser.pending());
    }
    // finish() stores the record still open at the end of the text, such as the last section of a
    // file.
    if (parser.finish())
        stored.push_back(parser.pending());
    return stored;
}

} // namespace

// Keys are written in the order errorkey, dtkey, errordate, userkey and so on, not in the struct's
// member order. A null field and an empty one both give an empty value, and a value keeps its
// outer blanks, "=" and ";".
TEST(OfflineLogFile, WritesTheTenLines)
{
    OfflineLogRecord r { -5, std::nullopt, 42, QStringLiteral("03/05/2024 07:08:09"), QStringLiteral("Login"),
        std::nullopt, QStringLiteral("cb_ok.clicked"), QString(), QStringLiteral(" a=b;c ") };
    EXPECT_EQ(OfflineLogFile::format(r),
        QStringLiteral(
            "[errorlog]\r\nerrorkey=-5\r\ndtkey=\r\nerrordate=03/05/2024 07:08:09\r\nuserkey=42\r\n"
            "systemparm=Login\r\nsubsystemparm=\r\ncomponentparm=cb_ok.clicked\r\n"
            "subcomponentparm=\r\nerrorcodeparm= a=b;c \r\n"));
}

// Two formatted records joined back to back read as two records. A value holding "=" is kept
// whole, so only the first "=" separates key and value.
TEST(OfflineLogFile, WrittenRecordsReadBack)
{
    OfflineLogRecord a { 7, 3, std::nullopt, QStringLiteral("01/02/2024 10:00:00"), QStringLiteral("Cat=1"),
        QStringLiteral("comp"), QStringLiteral("scr"), QStringLiteral("E1"), QStringLiteral("müde") };
    OfflineLogRecord b = a;
    b.errorKey = 8;
    b.systemparm = QStringLiteral("second");
    const auto got = readAll(OfflineLogFile::format(a) + OfflineLogFile::format(b));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].errorKey, 7);
    EXPECT_EQ(got[0].dtKey, 3);
    EXPECT_EQ(got[0].userKey, 0); // "userkey=" reads as 0
    EXPECT_EQ(got[0].systemparm, QStringLiteral("Cat=1"));
    EXPECT_EQ(got[0].errorcodeparm, QStringLiteral("müde"));
    EXPECT_EQ(got[1].errorKey, 8);
    EXPECT_EQ(got[1].systemparm, QStringLiteral("second"));
}

TEST(OfflineLogFile, ReaderRules)
{
    // Keys and section names in any case, values trimmed with their case kept, fields carried
    // from record to record, lines before the first section and in other sections count,
    // a key without "=" gives null, unknown keys are ignored, "[ errorlog ]" is another section.
    const QString text = QStringLiteral("systemparm=early\n"
                                        "[ErrorLog]\n"
                                        "  ErrorKey = 12  \n"
                                        "UserKey=abc\n"
                                        "DTKEY=99999999999\n"
                                        "SubSystemParm=  Mixed Case  \n"
                                        "colour=blue\n"
                                        "[other]\n"
                                        "componentparm=from other\n"
                                        "[errorlog]\n"
                                        "systemparm\n"
                                        "errordate=01/02/2024 10:00:00\n"
                                        "[ errorlog ]\n"
                                        "errorkey=13\n"
                                        "[errorlog]\n"
                                        "errorkey=+14\n");
    const auto got = readAll(text);
    ASSERT_EQ(got.size(), 3u);
    // "  ErrorKey = 12  " shows that blanks around both the key and the value are trimmed.
    EXPECT_EQ(got[0].errorKey, 12);
    // "UserKey=abc" is not a number, so it reads as 0.
    EXPECT_EQ(got[0].userKey, 0);
    EXPECT_EQ(got[0].dtKey, 0); // beyond 32 bits
    EXPECT_EQ(got[0].systemparm, QStringLiteral("early"));
    EXPECT_EQ(got[0].subsystemparm, QStringLiteral("Mixed Case"));
    // errordate appears only in a later section, so the first record has no date.
    EXPECT_FALSE(got[0].errorDate);
    // The second record has no errorkey line of its own and keeps 12 from the first.
    EXPECT_EQ(got[1].errorKey, 12);
    // The bare "systemparm" line nulls the field, replacing the "early" value carried until then.
    EXPECT_FALSE(got[1].systemparm);
    EXPECT_EQ(got[1].componentparm, QStringLiteral("from other"));
    EXPECT_EQ(got[1].subsystemparm, QStringLiteral("Mixed Case"));
    EXPECT_EQ(got[1].errorDate, QStringLiteral("01/02/2024 10:00:00"));
    EXPECT_EQ(got[2].errorKey, 14); // "[ errorlog ]" opened no record; its errorkey line was overwritten
    EXPECT_FALSE(got[2].systemparm);
}

TEST(OfflineLogFile, EmptyAndSectionlessFilesStoreNothingAndLongLinesStop)
{
    // An empty text and a text with no "[errorlog]" section both store nothing, even when it holds
    // key lines.
    EXPECT_TRUE(readAll(QString()).empty());
    EXPECT_TRUE(readAll(QStringLiteral("errorkey=1\n[other]\nx=y\n")).empty());
    bool tooLong = false;
    // The last line is "errorcodeparm=" plus kMaxLineLength characters, so it is 14 characters
    // longer than kMaxLineLength.
    const auto got = readAll(QStringLiteral("[errorlog]\nerrorkey=1\n[errorlog]\nerrorcodeparm=")
            + QString(OfflineLogFile::kMaxLineLength, u'x') + u'\n',
        &tooLong);
    EXPECT_TRUE(tooLong);
    EXPECT_EQ(got.size(), 1u);
}

namespace {

// A missing file yields "<missing>" rather than empty bytes, so it can never pass as an empty file
// in the comparisons below.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// A disk that fills up in the middle of an append leaves the file as it was; once there is room
// again the next append lands whole.
TEST(OfflineLogFile, AnAppendOnAFullDiskLeavesNoHalfRecord)
{
    // Mounting a tmpfs needs root, so other users skip the test instead of failing it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small tmpfs that can fill up";
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    const QByteArray native = QFile::encodeName(mountPoint.path());
    if (::mount("tmpfs", native.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // This guard is declared after mountPoint, so it runs first: the tmpfs is detached on every
    // exit, failed ASSERTs included, before QTemporaryDir removes the directory.
    struct Unmount {
        QByteArray target;
        ~Unmount() { ::umount2(target.constData(), MNT_DETACH); }
    } unmount { native };

    // The file's first page ends 100 bytes after the first record; the disk holds nothing more.
    const QString path = mountPoint.filePath(QStringLiteral("offline.log"));
    OfflineLogRecord first { 1, 3, std::nullopt, QStringLiteral("01/02/2024 10:00:00"), QStringLiteral("cat"),
        QString(), QString(), QString(), QString() };
    // The padding makes the first record exactly 4096 - 100 characters, all ASCII, so the byte
    // size checked below matches. For a base record of 150 characters that is 3846 "m"s.
    first.errorcodeparm = QString(4096 - 100 - OfflineLogFile::format(first).size(), u'm');
    ASSERT_TRUE(OfflineLogFile::append(path, OfflineLogFile::format(first)));
    const QByteArray before = contents(path);
    ASSERT_EQ(before.size(), 4096 - 100);
    const QByteArray filler = QFile::encodeName(mountPoint.filePath(QStringLiteral("filler")));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const QByteArray block(4096, 'f');
    // Writes 4096-byte blocks until a write fails. errno must then be ENOSPC, which proves the
    // disk is full rather than that some other error occurred.
    while (::write(fd, block.constData(), size_t(block.size())) > 0) { }
    ASSERT_EQ(errno, ENOSPC);
    ::close(fd);

    OfflineLogRecord second = first;
    second.errorKey = 2;
    // The second record is more than 1000 characters, far beyond the 100 bytes left in the file's
    // first page, so it could be cut off partway through. append() must answer false, and the file
    // must match its earlier bytes exactly.
    second.errorcodeparm = QString(1000, u'2');
    const QByteArray secondText = OfflineLogFile::format(second).toUtf8();
    EXPECT_FALSE(OfflineLogFile::append(path, OfflineLogFile::format(second)));
    EXPECT_EQ(contents(path).size(), before.size());
    EXPECT_TRUE(contents(path) == before);

    // Once the filler is deleted there is room again, and the same record must then land whole, in
    // UTF-8, right after the old contents.
    ASSERT_EQ(::unlink(filler.constData()), 0);
    ASSERT_TRUE(OfflineLogFile::append(path, OfflineLogFile::format(second)));
    EXPECT_TRUE(contents(path) == before + secondText);
}
