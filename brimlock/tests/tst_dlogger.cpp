/*
 * Tests DLogger name building, per-channel level thresholds, and the once-per-process questions to
 * the log server. It also covers redirection of unknown log names, connection keeping, recovery
 * from a failing server, assertion reporting, thrown messages, and the machine-wide emission
 * mutex. The server flags in FakeLogServer::setup() are set before a logger first talks to the
 * server. Results are read back from the recorded calls and the messages sent on each log.
 */
#include "brimlock/DLogger.h"
#include "brimlock/tests/BrimlockTestSupport.h"

#include "platform/os/NamedMutex.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

class DLoggerTest : public BrimlockTest { };

TEST_F(DLoggerTest, FullNamesFollowParentNameAndParameter)
{
    DLogger p(nullptr, QStringLiteral("P"), QString(), true);
    DLogger a(&p, QStringLiteral("A"), QStringLiteral("p"), true);
    DLogger unnamed(nullptr, QString(), QString(), true);
    DLogger onlyFlag(true);
    DLogger server(nullptr, QStringLiteral("DDatabaseAuto"), QStringLiteral("4.1"), true);
    // Holds references, so GetName builds the very loggers declared above.
    const struct {
        DLogger& logger;
        const char* expected;
    } cases[] = {
        { a, "App(\"T\").P.A(\"p\")" },
        { unnamed, "App(\"T\").Unknown" },
        { onlyFlag, "App(\"T\").Unknown(\"Unknown\")" },
        { server, "App(\"T\").DDatabaseAuto(\"4.1\")" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.logger.GetName(), QString::fromUtf8(c.expected));
    // p was never asked for its name; building a's name built it.
    EXPECT_TRUE(p.IsBuilt()); // building a child builds its parent
    // A message is the full name, a colon, then command("text").
    EXPECT_EQ(server.BuildMessage(QStringLiteral("start"), QStringLiteral("X")),
        QStringLiteral("App(\"T\").DDatabaseAuto(\"4.1\"):start(\"X\")"));
}

TEST_F(DLoggerTest, TheRootTakesTheTitleAtBuildTime)
{
    DLogger logger(nullptr, QStringLiteral("L"), QString(), true);
    // The title is changed before the first GetName, so the build picks it up; the second change
    // comes after the build and is ignored.
    dispatch::Module::host().setTitle(QStringLiteral("Later"));
    EXPECT_EQ(logger.GetName(), QStringLiteral("App(\"Later\").L"));
    dispatch::Module::host().setTitle(QStringLiteral("Again"));
    EXPECT_EQ(logger.GetName(), QStringLiteral("App(\"Later\").L"));
}

TEST_F(DLoggerTest, LevelsAgainstThresholdsPerChannel)
{
    // The server reports no debug log, so the last case sends nothing even at level 5 against
    // threshold 0.
    FakeLogServer::setup().debug = false;
    DLogger logger(nullptr, QStringLiteral("L"), QString(), true);
    const struct {
        const char* what;
        qint32 level;
        qint32 threshold;
        // Member pointers pick the channel, so one loop drives all three.
        bool (DLogger::*send)(const QString&, const QString&);
        void (DLogger::*setLevel)(qint32);
        void (DLogger::*setThreshold)(qint32);
        bool sent;
    } cases[] = {
        { "error at threshold", 1, 1, &DLogger::EmitToErrorLog, &DLogger::SetErrorLoggingLevel,
            &DLogger::SetErrorLogThreshhold, true },
        { "error below", 1, 2, &DLogger::EmitToErrorLog, &DLogger::SetErrorLoggingLevel,
            &DLogger::SetErrorLogThreshhold, false },
        { "status above", 3, 2, &DLogger::EmitToStatusLog, &DLogger::SetStatusLoggingLevel,
            &DLogger::SetStatusLogThreshhold, true },
        { "status below", 1, 2, &DLogger::EmitToStatusLog, &DLogger::SetStatusLoggingLevel,
            &DLogger::SetStatusLogThreshhold, false },
        { "debug not served", 5, 0, &DLogger::EmitToDebugLog, &DLogger::SetDebugLoggingLevel,
            &DLogger::SetDebugLogThreshhold, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        (logger.*c.setLevel)(c.level);
        (logger.*c.setThreshold)(c.threshold);
        // Counts records containing "Emit(" before and after, so only this call's emission is
        // measured.
        const qsizetype before = FakeLogServer::setup().calls.filter(QStringLiteral("Emit(")).size();
        // In the cases, level 1 at threshold 1 and level 3 at threshold 2 are sent, while level 1
        // at threshold 2 is not, so a message goes out when its level reaches the threshold.
        EXPECT_EQ((logger.*c.send)(QStringLiteral("c"), QStringLiteral("t")), c.sent);
        EXPECT_EQ(
            FakeLogServer::setup().calls.filter(QStringLiteral("Emit(")).size() - before, c.sent ? 1 : 0);
    }
    // Thresholds are process-wide: another logger reads what this one set.
    DLogger other(true);
    // The last status threshold set was 2, in "status below", and the last error threshold was
    // also 2, in "error below".
    EXPECT_EQ(other.GetStatusLogThreshhold(), 2);
    EXPECT_EQ(DLogger::errorLogThreshhold.load(), 2);
}

TEST_F(DLoggerTest, TheServerIsAskedOncePerProcessInOrder)
{
    FakeLogServer::setup().debug = false;
    DLogger first(nullptr, QStringLiteral("A"), QString(), true);
    first.EmitToStatusLog(QStringLiteral("c"), QStringLiteral("one"));
    DLogger later(nullptr, QStringLiteral("B"), QString(), true);
    EXPECT_FALSE(later.EmitToDebugLog(QStringLiteral("c"), QStringLiteral("two")));
    // The three questions appear once, before the first Emit, and the second logger does not ask
    // again.
    EXPECT_EQ(FakeLogServer::setup().calls,
        QStringList({ QStringLiteral("IsErrorLogAssigned"), QStringLiteral("IsStatusLogAssigned"),
            QStringLiteral("IsDebugLogAssigned"),
            QStringLiteral("Emit(statusLog) App(\"T\").A:c(\"one\")") }));
    EXPECT_EQ(FakeLogServer::setup().creations, 2); // one per logger, each kept
}

TEST_F(DLoggerTest, AnUnknownLogNameIsRedirectedWithANotice)
{
    DLogger logger(nullptr, QStringLiteral("L"), QString(), true);
    // "StatusLog" differs from "statusLog" only in case, yet it counts as unknown. Emit returns
    // false, but the message still goes to statusLog, followed by an error notice from the same
    // logger.
    EXPECT_FALSE(logger.Emit(QStringLiteral("StatusLog"), QStringLiteral("c"), QStringLiteral("t")));
    EXPECT_EQ(FakeLogServer::emitted(QStringLiteral("statusLog")),
        QStringList({ QStringLiteral("App(\"T\").L:c(\"t\")"),
            QStringLiteral("App(\"T\").L:error(\"This object's previous log message was to an unknown log "
                           "(StatusLog) and was redirected to the statusLog\")") }));
}

TEST_F(DLoggerTest, WithoutKeepConnectionEveryEmissionMakesItsOwnServer)
{
    DLogger logger(nullptr, QStringLiteral("L"), QString(), false);
    logger.EmitToErrorLog(QStringLiteral("c"), QStringLiteral("1"));
    logger.EmitToErrorLog(QStringLiteral("c"), QStringLiteral("2"));
    // Two emissions give two creations, and no dispatched object stays alive after them.
    EXPECT_EQ(FakeLogServer::setup().creations, 2);
    EXPECT_EQ(dispatch::AutoObject::liveCount(), 0);
}

TEST_F(DLoggerTest, AFailingLogServerIsDroppedAndTriedAgainWithoutRaising)
{
    FakeLogServer::setup().failCreation = true;
    DLogger logger(nullptr, QStringLiteral("L"), QString(), true);
    // Creation fails, so nothing is sent and doAssignmentCheck stays set, leaving the questions to
    // be asked on the next attempt.
    EXPECT_FALSE(logger.EmitToErrorLog(QStringLiteral("c"), QStringLiteral("lost")));
    EXPECT_TRUE(DLogger::doAssignmentCheck.load());

    FakeLogServer::setup().failCreation = false;
    EXPECT_TRUE(logger.EmitToErrorLog(QStringLiteral("c"), QStringLiteral("back")));
    FakeLogServer::setup().failCalls = true;
    // The server's throw is absorbed inside the logger and shows only as false.
    EXPECT_NO_THROW(EXPECT_FALSE(logger.EmitToErrorLog(QStringLiteral("c"), QStringLiteral("call fails"))));
    FakeLogServer::setup().failCalls = false;
    EXPECT_TRUE(logger.EmitToErrorLog(QStringLiteral("c"), QStringLiteral("again")));
    // The refused creation is not counted: "back" made the first server, and "again" made the
    // second after the failed call dropped the first.
    EXPECT_EQ(FakeLogServer::setup().creations, 2);
    EXPECT_EQ(FakeLogServer::emitted(QStringLiteral("errorLog")),
        QStringList(
            { QStringLiteral("App(\"T\").L:c(\"back\")"), QStringLiteral("App(\"T\").L:c(\"again\")") }));
}

TEST_F(DLoggerTest, SettersOnABuiltLoggerAreAssertionFailures)
{
    DLogger parent(nullptr, QStringLiteral("P"), QString(), true);
    DLogger child(&parent, QStringLiteral("C"), QString(), true);
    child.EmitToStatusLog(QStringLiteral("c"), QStringLiteral("t"));
    // Building the child built the parent, so the parent's setter now fails its assertion.
    const QString line = assertionOf([&] { parent.SetName(QStringLiteral("Q")); });
    EXPECT_TRUE(line.startsWith(QStringLiteral("Assertion failed: !builtName, file DLogger, line ")));
    EXPECT_TRUE(line.endsWith(QStringLiteral(", DLogger::SetName() : Logger already built.")));
    // The assertion line is also sent to the debug log under the parent's name, wrapped as
    // assert("...").
    EXPECT_EQ(FakeLogServer::emitted(QStringLiteral("debugLog")).value(0),
        QStringLiteral("App(\"T\").P:assert(\"") + line + QStringLiteral("\")"));
    EXPECT_TRUE(assertionOf([&] {
        child.SetParameter(QString());
    }).endsWith(QStringLiteral("SetParameter() : Logger already built.")));
    EXPECT_TRUE(assertionOf([&] {
        child.SetParent(nullptr);
    }).endsWith(QStringLiteral("SetParent() : Logger already built.")));
    EXPECT_TRUE(assertionOf([&] {
        child.BuildAncestralName();
    }).endsWith(QStringLiteral("BuildAncestralName() : Logger already built.")));
}

TEST_F(DLoggerTest, AssertWritesThroughTheAsserterAndEndsTheProcess)
{
    EXPECT_EQ(assertionOf([] {
        // With an empty fourth argument the line ends after the line number, whereas the setter
        // failures above append ", <method> : <message>".
        DLogger::Assert(QStringLiteral("f"), QStringLiteral("12"), QStringLiteral("x > 0"), QString());
    }),
        QStringLiteral("Assertion failed: x > 0, file f, line 12"));
    // With no logger involved, the report is sent under the name NonLogger("Asserter").
    EXPECT_EQ(FakeLogServer::emitted(QStringLiteral("debugLog")),
        QStringList({ QStringLiteral(
            "App(\"T\").NonLogger(\"Asserter\"):assert(\"Assertion failed: x > 0, file f, line 12\")") }));
}

TEST_F(DLoggerTest, ThrowLogMessageThrowsTheFormattedText)
{
    DLogger logger(nullptr, QStringLiteral("L"), QString(), true);
    try {
        logger.ThrowLogMessage(QStringLiteral("c"), QStringLiteral("boom"));
        // Reached only if ThrowLogMessage returns without throwing.
        FAIL();
    } catch (const dispatch::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("App(\"T\").L:c(\"boom\")"));
    }
}

TEST_F(DLoggerTest, EmissionHoldsTheMachineWideMutex)
{
    // While the server receives a message, another process cannot take "ClientEmitMutex".
    int childCouldLock = -1;
    // Runs inside the server's Emit, while the logger is delivering. A forked child tries the
    // named mutex and exits 1 if it got it, so the expected 0 means the emitting process held it.
    FakeLogServer::setup().onEmit = [&] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Another process: its thread is not the holder, whatever it inherited of this one.
            os::NamedMutex other(QStringLiteral("ClientEmitMutex"));
            ::_exit(other.tryLock() ? 1 : 0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Meaningful only for a normal exit, which the child's _exit provides.
        childCouldLock = WEXITSTATUS(status);
    };
    DLogger logger(nullptr, QStringLiteral("L"), QString(), true);
    logger.EmitToStatusLog(QStringLiteral("c"), QStringLiteral("t"));
    EXPECT_EQ(childCouldLock, 0);
    os::NamedMutex mutex(QStringLiteral("ClientEmitMutex"));
    // After the emission the mutex is free again, and the probe unlocks it before the test ends.
    EXPECT_TRUE(mutex.tryLock()); // released afterwards
    mutex.unlock();
}

} // namespace
