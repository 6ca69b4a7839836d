#include "testsupport/FileSizeLimit.h"

#include "util/registry/TextFileLines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray slurp(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void spit(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST(TextFileLines, SplitsLinesAndChoosesTheEncoding)
{
    const struct {
        QByteArray bytes;
        QStringList lines;
        bool latin1;
    } cases[] = {
        { "", {}, false }, { "a", { "a" }, false },
        { "a\n", { "a" }, false }, // the last line end closes a line, it opens none
        { "a\r\nb", { "a", "b" }, false }, { "\n", { "" }, false }, { "a\n\n", { "a", "" }, false },
        { "x\ry\r\n", { "x\ry" }, false }, // a lone CR is part of the line
        { "\xEF\xBB\xBF[system]\r\n", { "[system]" }, false }, // byte-order mark dropped
        { "caf\xC3\xA9", { QStringLiteral("caf\u00E9") }, false },
        { "caf\xE9\r\n", { QStringLiteral("caf\u00E9") }, true }, // not UTF-8: Latin-1
    };
    for (const auto& c : cases) {
        const TextFileLines t = TextFileLines::fromBytes(c.bytes);
        EXPECT_EQ(t.lines, c.lines) << c.bytes.toHex().constData();
        EXPECT_EQ(t.latin1, c.latin1) << c.bytes.toHex().constData();
    }
}

TEST(TextFileLines, WritesCrLfInTheEncodingItWasReadIn)
{
    EXPECT_EQ((TextFileLines { { "[a]", "", "k=v" }, false }.toBytes()), QByteArray("[a]\r\n\r\nk=v\r\n"));
    EXPECT_EQ((TextFileLines {}.toBytes()), QByteArray());
    EXPECT_EQ((TextFileLines { { QStringLiteral("caf\u00E9") }, true }.toBytes()), QByteArray("caf\xE9\r\n"));
    EXPECT_EQ(
        (TextFileLines { { QStringLiteral("caf\u00E9") }, false }.toBytes()), QByteArray("caf\xC3\xA9\r\n"));
    // A Latin-1 file that now holds a character Latin-1 lacks is written as UTF-8, not as "?".
    EXPECT_EQ((TextFileLines { { QStringLiteral("\u00E9"), QStringLiteral("\u20AC") }, true }.toBytes()),
        QByteArray("\xC3\xA9\r\n\xE2\x82\xAC\r\n"));
    // Read as Latin-1 and written back unchanged: the same bytes.
    const QByteArray ansi("[sys]\r\npath=C:\\Caf\xE9\r\n");
    EXPECT_EQ(TextFileLines::fromBytes(ansi).toBytes(), ansi);
}

TEST(TextFileLines, ReadsOnlyRegularFilesWithinTheLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    EXPECT_FALSE(TextFileLines::read(path)); // missing
    EXPECT_FALSE(TextFileLines::read(dir.path())); // a folder
    EXPECT_FALSE(TextFileLines::read(QString()));
    spit(path, "[a]\nk=v\n");
    ASSERT_TRUE(TextFileLines::read(path));
    EXPECT_EQ(TextFileLines::read(path)->lines, (QStringList { "[a]", "k=v" }));
    spit(path, QByteArray(TextFileLines::kMaxFileBytes + 1, 'x'));
    EXPECT_FALSE(TextFileLines::read(path));
}

TEST(TextFileLines, ReplacesTheFileWholeAndKeepsItsPermissions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("app.ini"));
    spit(path, "[old]\nlonger old content that must not survive\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE((TextFileLines { { "[new]", "k=v" }, false }.write(path)));
    EXPECT_EQ(slurp(path), QByteArray("[new]\r\nk=v\r\n"));
    // The application INI file may hold the database password: a rewrite must not open it up.
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "app.ini" });

    // A write that cannot happen answers false and leaves nothing behind.
    EXPECT_FALSE(
        (TextFileLines { { "x" }, false }.write(dir.filePath(QStringLiteral("no/such/folder.ini")))));
    EXPECT_FALSE((TextFileLines { { "x" }, false }.write(dir.path())));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "app.ini" });
}

TEST(TextFileLines, AWriteThatFailsHalfWayLeavesTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("app.ini"));
    const QByteArray old("[system]\r\nnode=ws1\r\n");
    spit(path, old);
    {
        const FileSizeLimit limit(rlim_t(old.size())); // room for as much as the old file holds
        EXPECT_FALSE((TextFileLines { { "[system]", "node=ws1", "path=/opt/q" }, false }.write(path)));
    }
    EXPECT_EQ(slurp(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "app.ini" });
}
