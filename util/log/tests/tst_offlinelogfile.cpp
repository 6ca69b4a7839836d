#include "util/log/OfflineLogFile.h"

#include "testsupport/SmallDisk.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <vector>

namespace {

// Reads a whole text the way the replay reads a file.
OfflineLogContent readAll(const QString& text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("offline.log"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(text.toUtf8());
    f.close();
    OfflineLogContent content;
    EXPECT_TRUE(OfflineLogFile::read(path, content));
    return content;
}

OfflineLogRecord sample(int n)
{
    return { n, 3, std::nullopt, QStringLiteral("01/02/2024 10:00:00"), QStringLiteral("cat %1").arg(n),
        QStringLiteral("comp"), QStringLiteral("scr"), QStringLiteral("E1"),
        QStringLiteral("message %1").arg(n) };
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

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

TEST(OfflineLogFile, WrittenRecordsReadBack)
{
    OfflineLogRecord a { 7, 3, std::nullopt, QStringLiteral("01/02/2024 10:00:00"), QStringLiteral("Cat=1"),
        QStringLiteral("comp"), QStringLiteral("scr"), QStringLiteral("E1"), QStringLiteral("müde") };
    OfflineLogRecord b = a;
    b.errorKey = 8;
    b.systemparm = QStringLiteral("second");
    const auto got = readAll(OfflineLogFile::format(a) + OfflineLogFile::format(b)).records;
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
    // Keys and section names in any case, values trimmed with their case kept, lines before the
    // first section and in other sections count for the next record, a key without "=" gives
    // null, a number that is none gives 0, unknown keys are ignored, "[ errorlog ]" is another
    // section, and a record takes nothing from the one before.
    const QString text = QStringLiteral("systemparm=early\n"
                                        "[ErrorLog]\n"
                                        "  ErrorKey = 12  \n"
                                        "UserKey=abc\n"
                                        "DTKEY=99999999999\n"
                                        "errordate=01/02/2024 10:00:00\n"
                                        "SubSystemParm=  Mixed Case  \n"
                                        "componentparm=c\n"
                                        "subcomponentparm=s\n"
                                        "errorcodeparm\n"
                                        "colour=blue\n"
                                        "[other]\n"
                                        "componentparm=from other\n"
                                        "[errorlog]\n"
                                        "errorkey=13\ndtkey=\nuserkey=\nerrordate=x\nsystemparm=second\n"
                                        "subsystemparm=\nsubcomponentparm=\nerrorcodeparm=m\n"
                                        "[ errorlog ]\n"
                                        "errorkey=14\n");
    const auto got = readAll(text);
    ASSERT_EQ(got.records.size(), 2u);
    EXPECT_EQ(got.records[0].errorKey, 12);
    EXPECT_EQ(got.records[0].userKey, 0);
    EXPECT_EQ(got.records[0].dtKey, 0); // beyond 32 bits
    EXPECT_EQ(got.records[0].systemparm, QStringLiteral("early"));
    EXPECT_EQ(got.records[0].subsystemparm, QStringLiteral("Mixed Case"));
    EXPECT_FALSE(got.records[0].errorcodeparm);
    EXPECT_EQ(got.records[1].errorKey, 13);
    EXPECT_EQ(got.records[1].componentparm, QStringLiteral("from other"));
    EXPECT_EQ(got.records[1].systemparm, QStringLiteral("second"));
    EXPECT_TRUE(got.damagedAt.isEmpty());
}

// A record that lacks a line, holds a line beyond the limit or is cut short by the end of the file
// is skipped with the line it began at; the records around it are stored as written, and none takes
// a value of the record before it.
TEST(OfflineLogFile, DamagedRecordsAreSkippedAndBorrowNothing)
{
    const QString one = OfflineLogFile::format(sample(1));
    const QString two = OfflineLogFile::format(sample(2));
    const QString three = OfflineLogFile::format(sample(3));
    const struct {
        const char* what;
        QString text;
        QList<int> damagedAt;
        std::vector<int> records;
    } cases[] = {
        { "last record cut after its sixth line", one + two.section(QStringLiteral("\r\n"), 0, 5) + "\r\n",
            { 11 }, { 1 } },
        { "last record cut inside its last line", one + two.chopped(5), { 11 }, { 1 } },
        { "a record without its message line",
            one + QString(two).remove(QStringLiteral("errorcodeparm=message 2\r\n")) + three, { 11 },
            { 1, 3 } },
        { "half a record, then whole ones appended after it", one + two.left(40) + three + two, {},
            { 1, 3, 2 } },
        { "a line beyond the limit",
            one + two.chopped(2) + QString(OfflineLogFile::kMaxLineLength, u'x') + "\r\n" + three, { 11 },
            { 1, 3 } },
        { "only a section line", QStringLiteral("[errorlog]\r\n"), { 1 }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = readAll(c.text);
        EXPECT_EQ(got.damagedAt, c.damagedAt);
        ASSERT_EQ(got.records.size(), c.records.size());
        for (size_t i = 0; i < c.records.size(); ++i) {
            const OfflineLogRecord expected = sample(c.records[i]);
            EXPECT_EQ(got.records[i].errorKey, expected.errorKey);
            EXPECT_EQ(got.records[i].systemparm, expected.systemparm);
            EXPECT_EQ(got.records[i].errorcodeparm, expected.errorcodeparm);
        }
    }
}

// Blank lines are no text: such a file may go; anything else that holds no record must stay.
TEST(OfflineLogFile, TellsWhetherAFileHoldsText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("offline.log"));
    const struct {
        QByteArray bytes;
        size_t records;
        int damaged;
        bool hasText;
    } cases[] = {
        { " \r\n\r\n", 0, 0, false },
        { "", 0, 0, false },
        { "\x8f\x01garbage\nmore=1\n", 0, 0, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.left(40).toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        OfflineLogContent content;
        ASSERT_TRUE(OfflineLogFile::read(path, content));
        EXPECT_EQ(content.records.size(), c.records);
        EXPECT_EQ(content.damagedAt.size(), c.damaged);
        EXPECT_EQ(content.hasText, c.hasText);
    }
    OfflineLogContent content;
    EXPECT_FALSE(OfflineLogFile::read(dir.filePath(QStringLiteral("missing.log")), content));
}

// A disk that fills up in the middle of an append leaves the file as it was; once there is room
// again the next append lands whole and the file reads back record for record.
TEST(OfflineLogFile, AnAppendOnAFullDiskLeavesNoHalfRecord)
{
    SmallDisk disk;
    if (!disk.reason().isEmpty())
        GTEST_SKIP() << qPrintable(disk.reason());

    // The file's first page ends 100 bytes after the first record; the disk holds nothing more.
    const QString path = disk.filePath(QStringLiteral("offline.log"));
    OfflineLogRecord first = sample(1);
    first.errorcodeparm = QString();
    first.errorcodeparm = QString(4096 - 100 - OfflineLogFile::format(first).size(), u'm');
    ASSERT_TRUE(OfflineLogFile::append(path, OfflineLogFile::format(first)));
    const QByteArray before = contents(path);
    ASSERT_EQ(before.size(), 4096 - 100);
    ASSERT_TRUE(disk.fill());

    OfflineLogRecord second = sample(2);
    second.errorcodeparm = QString(1000, u'2');
    EXPECT_FALSE(OfflineLogFile::append(path, OfflineLogFile::format(second)));
    EXPECT_EQ(contents(path).size(), before.size());
    EXPECT_TRUE(contents(path) == before);

    ASSERT_TRUE(disk.makeRoom());
    ASSERT_TRUE(OfflineLogFile::append(path, OfflineLogFile::format(second)));
    OfflineLogContent got;
    ASSERT_TRUE(OfflineLogFile::read(path, got));
    ASSERT_EQ(got.records.size(), 2u);
    EXPECT_EQ(got.records[0].errorKey, 1);
    EXPECT_EQ(got.records[1].errorKey, 2);
    EXPECT_EQ(got.records[1].errorcodeparm, second.errorcodeparm);
    EXPECT_TRUE(got.damagedAt.isEmpty());
}
