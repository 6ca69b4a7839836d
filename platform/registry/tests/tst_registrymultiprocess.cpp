// Eight processes write and read the store at once; one is killed while its new store file is
// written but not yet in place. Afterwards the store must parse and hold every acknowledged write.
#include "platform/os/AtomicFile.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryText_p.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace registry;

namespace {

constexpr int kProcesses = 8;
constexpr int kWritesEach = 25;
constexpr int kVictim = 0;
constexpr int kVictimStopsAt = 10;

const QString kKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\Stress\\p%1");

int g_ackFd = -1;
int g_writeIndex = 0;

void sendLine(const QByteArray& line)
{
    // Short lines on a pipe arrive whole even with eight writers.
    const QByteArray l = line + '\n';
    if (::write(g_ackFd, l.constData(), size_t(l.size())) < 0)
        ::_exit(5);
}

void victimHook(os::ReplaceStep step)
{
    if (step == os::ReplaceStep::Written && g_writeIndex == kVictimStopsAt) {
        sendLine("mid");
        for (;;)
            ::pause(); // the new file is written and synced, the rename has not happened
    }
}

[[noreturn]] void child(int index, const QString& path)
{
    if (index == kVictim)
        os::SetReplaceHookForTesting(&victimHook);
    Registry registry(path);
    const QString myKey = kKey.arg(index);
    const QString otherKey = kKey.arg((index + 1) % kProcesses);
    for (g_writeIndex = 0; g_writeIndex < kWritesEach; ++g_writeIndex) {
        const QString name = QStringLiteral("v%1").arg(g_writeIndex);
        const QString text = QStringLiteral("%1/%2").arg(index).arg(g_writeIndex);
        if (registry.writeString(myKey, name, text) != Status::Ok)
            ::_exit(2);
        sendLine(QStringLiteral("ack %1 %2").arg(index).arg(g_writeIndex).toLatin1());
        // Every earlier own value must still be there; another process's key is read as well.
        for (int i = 0; i <= g_writeIndex; ++i) {
            QString back;
            if (registry.readString(myKey, QStringLiteral("v%1").arg(i), back) != Status::Ok
                || back != QStringLiteral("%1/%2").arg(index).arg(i))
                ::_exit(3);
        }
        QStringList names;
        const Status s = registry.valueNames(otherKey, names);
        if (s != Status::Ok && s != Status::NotFound)
            ::_exit(4);
    }
    ::_exit(0);
}

TEST(RegistryMultiProcess, ConcurrentWritersAndAKilledOneLoseNoAcknowledgedWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("registry.reg");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pids[kProcesses];
    for (int i = 0; i < kProcesses; ++i) {
        pids[i] = ::fork();
        ASSERT_GE(pids[i], 0);
        if (pids[i] == 0) {
            ::close(fds[0]);
            g_ackFd = fds[1];
            child(i, path);
        }
    }
    ::close(fds[1]);

    QSet<QString> acknowledged;
    bool victimKilled = false;
    FILE* in = ::fdopen(fds[0], "r");
    ASSERT_NE(in, nullptr);
    char line[128];
    while (std::fgets(line, sizeof line, in)) {
        const QString text = QString::fromLatin1(line).trimmed();
        if (text == "mid") {
            ASSERT_EQ(::kill(pids[kVictim], SIGKILL), 0);
            victimKilled = true;
        } else if (text.startsWith("ack ")) {
            acknowledged.insert(text.mid(4));
        }
    }
    std::fclose(in);
    for (int i = 0; i < kProcesses; ++i) {
        int status = 0;
        ASSERT_EQ(::waitpid(pids[i], &status, 0), pids[i]);
        if (i == kVictim) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "process " << i << " status " << status;
        }
    }
    ASSERT_TRUE(victimKilled);
    EXPECT_EQ(acknowledged.size(), (kProcesses - 1) * kWritesEach + kVictimStopsAt);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    RegTree tree;
    ParseError error;
    ASSERT_TRUE(ParseRegistryText(file.readAll(), tree, &error)) << error.message.toStdString();

    Registry registry(path);
    for (const QString& ack : std::as_const(acknowledged)) {
        const QStringList parts = ack.split(' ');
        QString value;
        ASSERT_EQ(registry.readString(kKey.arg(parts[0]), "v" + parts[1], value), Status::Ok)
            << ack.toStdString();
        EXPECT_EQ(value, parts[0] + "/" + parts[1]);
    }
    // The write the victim never finished is not in the store; later writers cleared its leftover file
    // (the victim held the writers' lock while it hung, so they also show the lock dies with its holder).
    EXPECT_FALSE(registry.valueExists(kKey.arg(kVictim), QStringLiteral("v%1").arg(kVictimStopsAt)));
    ASSERT_EQ(registry.writeString(kKey.arg(kVictim), "after", "1"), Status::Ok);
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
}

} // namespace
