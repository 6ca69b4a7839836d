#include "util/globals.h"
#include "util/log/SharedTextLog.h"
#include "util/log/TextLogRotation.h"
#include "util/log/f_log.h"

#include "testsupport/FileSizeLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

void writeBytes(const QString& path, qint64 size, char fill)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, fill));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

constexpr int kWriters = 8;
constexpr int kLinesEach = 10000;

} // namespace

TEST(SharedTextLog, RotatesAtTheThresholdByRename)
{
    const struct {
        qint64 size;
        bool rotated;
    } cases[] = { { TextLogRotation::kRotateAtBytes - 1, false }, { TextLogRotation::kRotateAtBytes, true } };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("app.log"));
        writeBytes(log, c.size, 'a');
        writeBytes(dir.filePath(QStringLiteral("app.001")), 10, 'b');
        const qint64 before
            = SharedTextLog::write(dir.path(), QStringLiteral("app.log"), 3, QStringLiteral("new"));
        EXPECT_EQ(before, c.size);
        if (c.rotated) {
            EXPECT_EQ(readAll(log), QByteArray("new\r\n"));
            EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("app.001"))).size(), c.size);
            EXPECT_EQ(readAll(dir.filePath(QStringLiteral("app.002"))), QByteArray(10, 'b'));
        } else {
            EXPECT_EQ(QFileInfo(log).size(), c.size + 5);
            EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("app.002"))));
        }
    }
}

// Generation 1 cannot move to 2 (a folder holds that name): the shift stops there rather than
// renaming the log over generation 1, and the line joins the log it could not shift.
TEST(SharedTextLog, AShiftThatCannotMoveAGenerationWritesOverNone)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("app.log"));
    writeBytes(log, TextLogRotation::kRotateAtBytes, 'a');
    writeBytes(dir.filePath(QStringLiteral("app.001")), 10, 'b');
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("app.002/kept")));
    SharedTextLog::write(dir.path(), QStringLiteral("app.log"), 3, QStringLiteral("new"));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("app.001"))), QByteArray(10, 'b'));
    EXPECT_TRUE(readAll(log) == QByteArray(TextLogRotation::kRotateAtBytes, 'a') + "new\r\n");
}

// A line that finds no room (a full disk; here the file size limit) leaves the log as it was, whether
// the log is opened for the line or already held from the line before.
TEST(SharedTextLog, ALineThatDoesNotFitLeavesNoHalfLine)
{
    for (const bool held : { false, true }) {
        SCOPED_TRACE(held ? "held" : "opened for the line");
        QTemporaryDir dir, other;
        const QString log = dir.filePath(QStringLiteral("app.log"));
        writeBytes(log, 10, 'a');
        QByteArray expected(10, 'a');
        if (held) {
            SharedTextLog::write(dir.path(), QStringLiteral("app.log"), 3, QStringLiteral("x"));
            expected += "x\r\n";
        } else {
            SharedTextLog::write(other.path(), QStringLiteral("app.log"), 3, QStringLiteral("elsewhere"));
        }
        {
            const FileSizeLimit limit(expected.size() + 5);
            SharedTextLog::write(dir.path(), QStringLiteral("app.log"), 3, QStringLiteral("a long line"));
        }
        EXPECT_EQ(readAll(log), expected);
        SharedTextLog::write(dir.path(), QStringLiteral("app.log"), 3, QStringLiteral("next"));
        EXPECT_EQ(readAll(log), expected + "next\r\n");
    }
}

// The lock file beside the log deleted, or replaced by another file, between two lines: the next line
// locks the file that bears the name now, so it waits while another program holds that one (here the
// wait runs out and the line is lost, as with any lock held too long) and goes in once it is free.
TEST(SharedTextLog, ALockFileDeletedOrReplacedIsTakenAnew)
{
    for (const bool replaced : { false, true }) {
        SCOPED_TRACE(replaced ? "replaced" : "deleted");
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("app.log"));
        const QString lock = log + QStringLiteral(".lock");
        SharedTextLog::write(dir.path(), QStringLiteral("app.log"), 3, QStringLiteral("first"));
        ASSERT_TRUE(QFile::exists(lock));
        int holder = -1;
        if (replaced) {
            const QString other = dir.filePath(QStringLiteral("other"));
            holder = ::open(QFile::encodeName(other).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(holder, 0);
            ASSERT_EQ(::flock(holder, LOCK_EX), 0);
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(lock).constData()), 0);
        } else {
            ASSERT_TRUE(QFile::remove(lock));
        }
        SharedTextLog::write(dir.path(), QStringLiteral("app.log"), 3, QStringLiteral("second"));
        EXPECT_TRUE(QFile::exists(lock));
        if (replaced) {
            EXPECT_EQ(readAll(log), QByteArray("first\r\n"));
            ::close(holder);
            SharedTextLog::write(dir.path(), QStringLiteral("app.log"), 3, QStringLiteral("third"));
            EXPECT_EQ(readAll(log), QByteArray("first\r\nthird\r\n"));
        } else {
            EXPECT_EQ(readAll(log), QByteArray("first\r\nsecond\r\n"));
        }
    }
}

// Lines reach the file in UTF-8 with CR LF, whichever came before: an ASCII line after a longer
// one, a line beyond ASCII between two ASCII ones.
TEST(SharedTextLog, LinesAreWrittenInUtf8)
{
    QTemporaryDir dir;
    const QString lines[] = { QStringLiteral("a longer first line"), QStringLiteral("short"),
        QStringLiteral(u"Müller 中 é"), QStringLiteral("ascii again") };
    QByteArray expected;
    for (const QString& line : lines) {
        SharedTextLog::write(dir.path(), QStringLiteral("app.log"), 3, line);
        expected += line.toUtf8() + "\r\n";
    }
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("app.log"))), expected);
}

TEST(SharedTextLog, MissingLogMeasuresMinusOneAndNullLineWritesNothing)
{
    QTemporaryDir dir;
    EXPECT_EQ(SharedTextLog::write(dir.path(), QStringLiteral("x.log"), 3, std::nullopt), -1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.log"))));
    EXPECT_EQ(SharedTextLog::write(dir.path(), QStringLiteral("x.log"), 3, QStringLiteral("a")), -1);
    EXPECT_EQ(SharedTextLog::write(dir.path(), QStringLiteral("x.log"), 3, QStringLiteral("b")), 3);
}

TEST(SharedTextLog, WithoutALogFileNameNothingIsWrittenOrLocked)
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    for (const QString& folder : { QString(), dir.path() })
        EXPECT_EQ(SharedTextLog::write(folder, QString(), 3, QStringLiteral("a line")), -1);
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    ASSERT_TRUE(QDir::setCurrent(before));
}

// One of the writer processes of the next test; skipped when run on its own.
TEST(SharedTextLog, WriterProcess)
{
    const QByteArray folder = qgetenv("RT_TEXTLOG_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as a child of ManyProcessesLoseAndGarbleNothing";
    // Through f_log with level "2": the stamp, the line and the shared text log as a program
    // writes them (no database: the workstation's time).
    g_app_path = QString::fromLocal8Bit(folder);
    g_log_file = QStringLiteral("shared.log");
    g_log_generations = 99;
    g_date_format = QStringLiteral("mm/dd/yyyy");
    const int id = qEnvironmentVariableIntValue("RT_TEXTLOG_WRITER");
    const QString padding(60, u'.');
    for (int i = 0; i < kLinesEach; ++i)
        f_log(QStringLiteral("2"), QStringLiteral("P%1").arg(id), QString(), QString(), QString(),
            QStringLiteral("L%1 %2 end").arg(i).arg(padding));
}

TEST(SharedTextLog, ManyProcessesLoseAndGarbleNothing)
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int p = 0; p < kWriters; ++p) {
        auto proc = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RT_TEXTLOG_FOLDER"), dir.path());
        env.insert(QStringLiteral("RT_TEXTLOG_WRITER"), QString::number(p));
        proc->setProcessEnvironment(env);
        proc->start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=SharedTextLog.WriterProcess") });
        writers.push_back(std::move(proc));
    }
    for (auto& w : writers) {
        ASSERT_TRUE(w->waitForFinished(240000));
        ASSERT_EQ(w->exitCode(), 0);
    }
    // Every line once, whole, across the log and its generations.
    std::map<QString, int> seen;
    int generations = 0;
    const QStringList files = QDir(dir.path()).entryList({ QStringLiteral("shared.*") }, QDir::Files);
    const QRegularExpression shape(QStringLiteral(
        "^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d -2-   (P[0-7]) - (L\\d+) \\.{60} end  >     > $"));
    for (const QString& f : files) {
        if (f.endsWith(QLatin1String(".lock")))
            continue;
        if (f != QLatin1String("shared.log"))
            ++generations;
        const QByteArray bytes = readAll(dir.filePath(f));
        ASSERT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n")) << f.toStdString();
        for (const QByteArray& line : bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            ASSERT_TRUE(line.endsWith('\r')) << line.toStdString();
            const QString text = QString::fromUtf8(line.chopped(1));
            const auto m = shape.match(text);
            ASSERT_TRUE(m.hasMatch()) << text.toStdString();
            ++seen[m.captured(1) + u' ' + m.captured(2)];
        }
    }
    EXPECT_GE(generations, 3); // the run went through several rotations
    EXPECT_EQ(seen.size(), size_t(kWriters * kLinesEach));
    for (const auto& [line, count] : seen)
        ASSERT_EQ(count, 1) << line.toStdString();
}
