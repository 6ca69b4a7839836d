#include "platform/os/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace os;

namespace {

ReplaceStep g_killAt = ReplaceStep::HalfWritten;

void killHere(ReplaceStep step)
{
    if (step == g_killAt)
        ::raise(SIGKILL);
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray pattern(char fill)
{
    // Large enough that the two halves go to the disk in separate writes.
    return QByteArray(1 << 20, fill);
}

} // namespace

// A writer killed at any step leaves the old content or the new one, whole; the next write succeeds
// and a writer under a lock clears what the dead one left behind.
TEST(AtomicFile, AWriterKilledAtAnyStepLeavesOldOrNewWhole)
{
    const struct {
        ReplaceStep step;
        bool newInPlace;
    } cases[] = {
        { ReplaceStep::HalfWritten, false },
        { ReplaceStep::Written, false },
        { ReplaceStep::Renamed, true },
    };
    for (const bool locked : { false, true }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "step " << int(c.step) << (locked ? " locked" : ""));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath(QStringLiteral("settings.ini"));
            ReplaceOptions options;
            options.callerHoldsLock = locked;
            ASSERT_TRUE(ReplaceFile(path, pattern('o'), options));

            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                g_killAt = c.step;
                SetReplaceHookForTesting(&killHere);
                (void)ReplaceFile(path, pattern('n'), options); // the hook ends the writer inside
                ::_exit(0); // never reached when the hook fires
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
            EXPECT_EQ(contents(path), pattern(c.newInPlace ? 'n' : 'o'));

            ASSERT_TRUE(ReplaceFile(path, "after", options));
            EXPECT_EQ(contents(path), "after");
            if (locked) {
                EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));
            }
        }
    }
}

TEST(AtomicFile, KeepsTheModeAndCreatesNewFilesOwnerOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    const QByteArray native = QFile::encodeName(path);
    ASSERT_TRUE(ReplaceFile(path, "1"));
    struct stat st = {};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    ASSERT_TRUE(ReplaceFile(path, "2"));
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "a.ini" }); // no temporary file left
}

// Publishing under a name that is free moves the file there; under a taken name it moves nothing.
TEST(AtomicFile, RenameIfAbsentNeverReplaces)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("first.new"));
    const QString second = dir.filePath(QStringLiteral("second.new"));
    const QString target = dir.filePath(QStringLiteral("data.db"));
    ASSERT_TRUE(ReplaceFile(first, "first"));
    ASSERT_TRUE(ReplaceFile(second, "second"));
    EXPECT_TRUE(RenameFileIfAbsent(first, target));
    EXPECT_FALSE(QFile::exists(first));
    errno = 0;
    EXPECT_FALSE(RenameFileIfAbsent(second, target));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(contents(target), "first");
    EXPECT_EQ(contents(second), "second");
    EXPECT_FALSE(
        RenameFileIfAbsent(dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("x"))));
}

TEST(AtomicFile, FailuresLeaveTheFileAndNoTemporaryFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    EXPECT_FALSE(ReplaceFile(dir.filePath(QStringLiteral("missing/a.ini")), "x", {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot create"))) << error.toStdString();

    // A folder where the file should be: the rename fails, the temporary file goes.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    for (const bool locked : { false, true }) {
        ReplaceOptions options;
        options.callerHoldsLock = locked;
        error.clear();
        EXPECT_FALSE(ReplaceFile(dir.filePath(QStringLiteral("taken")), "x", options, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("cannot replace"))) << error.toStdString();
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "taken" });
    }
}
