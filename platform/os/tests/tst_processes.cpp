/*
 * Exercises the process helpers. RunAndWait starts a program, waits for it up to a limit, and
 * reports whether it started and finished, with its exit code and standard output. StartDetached
 * can hand back the new process id. IsProcessRunning matches a list of program names.
 * IsInstanceRunning claims a name in the folder set by QUORVANTA_LOCK_DIR. MessageChannel delivers
 * text to a listener registered under an application name.
 */
#include "platform/os/MessageChannel.h"
#include "platform/os/ProcessProbe.h"
#include "platform/os/ProcessStart.h"
#include "platform/os/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using namespace os;

namespace {

TEST(ProcessStart, ArgumentsReachTheProgramUnchanged)
{
    // printf repeats its first argument "%s|\n" for each argument that follows. Output that
    // matches these texts exactly shows that no shell split, expanded or quoted them; the empty
    // argument prints just "|".
    const QStringList arguments
        = { "%s|\\n", "two words", "\"quoted\"", "'single'", "$HOME", "; echo x", "", "a\\b" };
    const RunResult result = RunAndWait("/usr/bin/printf", arguments, 10000);
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, "two words|\n\"quoted\"|\n'single'|\n$HOME|\n; echo x|\n|\na\\b|\n");

    EXPECT_EQ(RunAndWait("/bin/sh", { "-c", "exit 3" }, 10000).exitCode, 3);
    // A program that cannot be run reports started as false rather than some exit code.
    EXPECT_FALSE(RunAndWait("/no/such/program", {}, 10000).started);
    EXPECT_FALSE(StartDetached("/no/such/program", {}));
    EXPECT_FALSE(StartDetached("", {}));
}

TEST(ProcessProbe, FindsAProgramByItsName)
{
    QTemporaryDir dir;
    // The copy of sleep runs under a known name that the probe can find.
    const QString program = dir.filePath("DtApplicationRx");
    ASSERT_TRUE(QFile::copy("/usr/bin/sleep", program));
    qint64 pid = 0;
    ASSERT_TRUE(StartDetached(program, { "30" }, {}, &pid));
    bool found = false;
    // The detached process may not be visible at once, so the probe is polled up to 200 times, 10
    // ms apart.
    for (int i = 0; i < 200 && !found; ++i) {
        found = IsProcessRunning({ "DtApplication", "DtApplicationRx", "DtApplicationSp" });
        if (!found)
            ::usleep(10000);
    }
    EXPECT_TRUE(found);
    EXPECT_FALSE(IsProcessRunning({ "DtApplicationSp" }));
    EXPECT_FALSE(IsProcessRunning({}));
    ::kill(pid_t(pid), SIGKILL);
}

TEST(SingleInstance, SecondCallRunsAndADeadHolderFreesTheName)
{
    QTemporaryDir dir;
    qputenv("QUORVANTA_LOCK_DIR", QFile::encodeName(dir.path()));
    // The first call claims the name and answers false; a later call from the same process answers
    // true.
    EXPECT_FALSE(IsInstanceRunning("Ravelbay"));
    EXPECT_TRUE(IsInstanceRunning("Ravelbay")); // the same process asks again

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child claims its own name and only then writes to the pipe, so the parent reads
        // after the claim exists.
        if (IsInstanceRunning("Plovenhurst") || ::write(fds[1], "R", 1) != 1)
            ::_exit(2);
        for (;;)
            ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(fds[0], &c, 1), 1);
    EXPECT_TRUE(IsInstanceRunning("Plovenhurst"));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Once the holder is killed the name is free again, and this call finds no running instance.
    EXPECT_FALSE(IsInstanceRunning("Plovenhurst"));
    qunsetenv("QUORVANTA_LOCK_DIR");
}

TEST(MessageChannel, ShutdownMessageRaisesTheEvent)
{
    const QString app = QStringLiteral("Ravelbay test %1").arg(::getpid());
    MessageChannel channel;
    ASSERT_TRUE(channel.listen(app));
    MessageChannel second;
    // A second listener under a name already in use is refused.
    EXPECT_FALSE(second.listen(app)); // a running instance keeps its name

    QStringList messages;
    int shutdowns = 0;
    QObject::connect(&channel, &MessageChannel::messageReceived, [&](const QString& m) { messages << m; });
    QObject::connect(&channel, &MessageChannel::shutdownRequested, [&] { ++shutdowns; });
    ASSERT_TRUE(MessageChannel::send(app, "activate"));
    ASSERT_TRUE(MessageChannel::send(app, MessageChannel::kShutdownMessage));
    QElapsedTimer timer;
    timer.start();
    // Messages arrive through the event loop, so events are pumped until both have come or 5
    // seconds pass.
    while (messages.size() < 2 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The shutdown message reaches messageReceived as "WM_USER_50" and also raises
    // shutdownRequested exactly once.
    EXPECT_EQ(messages, (QStringList { "activate", "WM_USER_50" }));
    EXPECT_EQ(shutdowns, 1);
    EXPECT_FALSE(MessageChannel::send("nobody listens here", "WM_USER_50", 200));
}

} // namespace
