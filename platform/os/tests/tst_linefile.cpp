/*
 * Checks a handle-based line file layer and its path helpers. FileOpen gives a positive handle or
 * -1. FileRead hands back one line without its end and returns its length, then kFileReadEnd at
 * end of file. FileWrite adds the chosen line end and returns the bytes written. FileClose returns
 * 1. A locked open shuts out other locked opens of the same file but not plain ones, and Replace
 * empties the file it opens.
 */
#include "platform/os/Directory.h"
#include "platform/os/LineFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace os;

namespace {

// Each test gets a fresh temporary folder. contents() answers "<missing>" for a file it cannot
// open, so a missing file never matches an expected empty one.
class LineFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QByteArray contents(const char* name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
};

TEST_F(LineFileTest, ReadsLinesWithoutTheirEndsThenEndOfFile)
{
    // CRLF and LF both end a line, and an empty middle line still counts. A last line without an
    // end is kept, but a final end adds no empty line. An empty file gives no lines, and UTF-8
    // bytes decode to their character.
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        { "a\r\nb\n\nlast", { "a", "b", "", "last" } },
        { "x\n", { "x" } },
        { "", {} },
        { "\xC3\xA4\r\n", { QStringLiteral("ä") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        QFile f(path("in.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const int h = FileOpen(path("in.txt"), FileMode::Read);
        ASSERT_GT(h, 0);
        QStringList got;
        QString line;
        int n = 0;
        // The loop runs while the return is not negative, so an empty line (length 0) still
        // counts; "last" returns 4.
        while ((n = FileRead(h, line)) >= 0) {
            EXPECT_EQ(n, line.size());
            got << line;
        }
        EXPECT_EQ(n, kFileReadEnd);
        // End of file is reported again on every later read.
        EXPECT_EQ(FileRead(h, line), kFileReadEnd);
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(FileWrite(h, "no"), -1); // read handle
        EXPECT_EQ(FileClose(h), 1);
        // A closed handle reads as -1, which is below zero, so a read loop like the one above
        // stops.
        EXPECT_EQ(FileRead(h, line), -1); // closed handle: an error, loops end
    }
    EXPECT_EQ(FileOpen(path("missing.txt"), FileMode::Read), -1);
}

TEST_F(LineFileTest, AppendsLinesWithTheChosenLineEnd)
{
    int h = FileOpen(path("log.txt"), FileMode::Append);
    ASSERT_GT(h, 0);
    // With default options the line end is CRLF: "one" plus two bytes gives 5, while the Lf option
    // below gives 4.
    EXPECT_EQ(FileWrite(h, "one"), 5);
    EXPECT_EQ(FileClose(h), 1);
    h = FileOpen(path("log.txt"), FileMode::Append, { false, LineEnd::Lf, false });
    EXPECT_EQ(FileWrite(h, "two"), 4);
    EXPECT_EQ(FileClose(h), 1);
    EXPECT_EQ(contents("log.txt"), "one\r\ntwo\n");
    h = FileOpen(path("log.txt"), FileMode::Replace);
    EXPECT_EQ(FileWrite(h, "new"), 5);
    EXPECT_EQ(FileClose(h), 1);
    EXPECT_EQ(contents("log.txt"), "new\r\n");
}

TEST_F(LineFileTest, LockedOpenKeepsOtherLockersOut)
{
    // While this locked handle is open, every locked open of the same file fails in each mode, but
    // an unlocked read still succeeds.
    const FileOpenOptions locked { true, LineEnd::CrLf, true };
    const int h = FileOpen(path("offline.txt"), FileMode::Append, locked);
    ASSERT_GT(h, 0);
    EXPECT_EQ(FileOpen(path("offline.txt"), FileMode::Append, locked), -1);
    EXPECT_EQ(FileOpen(path("offline.txt"), FileMode::Read, locked), -1);
    EXPECT_EQ(FileOpen(path("offline.txt"), FileMode::Replace, locked), -1);
    const int unlocked = FileOpen(path("offline.txt"), FileMode::Read);
    EXPECT_GT(unlocked, 0);
    EXPECT_EQ(FileClose(unlocked), 1);
    EXPECT_EQ(FileWrite(h, "kept"), 6);
    EXPECT_EQ(FileClose(h), 1);
    // The refused Replace left the file unemptied.
    EXPECT_EQ(contents("offline.txt"), "kept\r\n"); // the refused Replace emptied nothing
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(path("offline.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Closing the locked handle lets a new locked open through.
    const int again = FileOpen(path("offline.txt"), FileMode::Append, locked);
    EXPECT_GT(again, 0);
    EXPECT_EQ(FileClose(again), 1);
}

TEST_F(LineFileTest, FileHelpers)
{
    // A missing path and a folder both give -1, and a folder does not count as a file.
    EXPECT_EQ(FileLength(path("none")), -1);
    EXPECT_EQ(FileLength(dir.path()), -1);
    EXPECT_FALSE(FileExists(dir.path()));
    QFile f(path("src"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12345");
    f.close();
    EXPECT_TRUE(FileExists(path("src")));
    EXPECT_EQ(FileLength(path("src")), 5);
    EXPECT_TRUE(FileCopy(path("src"), path("dst"), false));
    // Without the overwrite flag a copy onto an existing file fails; with it, it succeeds.
    EXPECT_FALSE(FileCopy(path("src"), path("dst"), false));
    EXPECT_TRUE(FileCopy(path("src"), path("dst"), true));
    EXPECT_TRUE(FileCopy(path("src"), path("src"), true)); // copying onto itself keeps the file
    EXPECT_EQ(contents("src"), "12345");
    EXPECT_FALSE(FileCopy(path("none"), path("dst"), true));
    EXPECT_TRUE(FileDelete(path("dst")));
    EXPECT_FALSE(FileDelete(path("dst")));
    EXPECT_FALSE(FileDelete(dir.path()));
}

TEST(Directory, JoinNeverMakesTheRootOfAnEmptyFolder)
{
    // An empty folder gives the bare name, not "/Halbrin.bin", and a trailing slash is not
    // doubled.
    EXPECT_EQ(JoinPath("", "Halbrin.bin"), "Halbrin.bin");
    EXPECT_EQ(JoinPath("/opt/q", "a"), "/opt/q/a");
    EXPECT_EQ(JoinPath("/opt/q/", "a"), "/opt/q/a");
    EXPECT_FALSE(ChangeDirectory("/no/such/folder"));
    EXPECT_FALSE(ChangeDirectory(""));
    EXPECT_FALSE(DirectoryExists(""));
    EXPECT_TRUE(DirectoryExists(CurrentDirectory()));
}

} // namespace
