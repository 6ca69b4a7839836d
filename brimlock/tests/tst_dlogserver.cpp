/*
 * Checks that a DLogger writes its lines into the folder named by the registry's Log Folder value
 * once the DLog server library is registered through dispatch::ClassRegistry. The registry is
 * pointed at a file in a temporary directory through an environment variable, so the test starts
 * from an empty store. DLogger::ResetProcessStateForTesting runs before the first logger and again
 * after the folder value is written, just before the second logger is made.
 */
#include "brimlock/DLogger.h"

#include "platform/dispatch/ClassRegistry.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DLogServer, LoggersWriteThroughTheRegisteredServerIntoItsFolder)
{
    QTemporaryDir dir;
    // Pointing the registry at a file inside the temporary directory keeps the values written here
    // out of any shared store.
    qputenv("QUORVANTA_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("registry.reg"))));
    // The host title appears as App("T") in each logged line, as the check on the error log shows.
    dispatch::Module::host().setTitle(QStringLiteral("T"));
    DLogger::ResetProcessStateForTesting();
    QString error;
    ASSERT_TRUE(dispatch::ClassRegistry::registerServer(QStringLiteral(DLOG_SERVER_LIBRARY), &error))
        << qPrintable(error);

    {
        // No folder named: the server serves no channel and nothing is written.
        DLogger quiet(nullptr, QStringLiteral("Q"), QString(), true);
        EXPECT_FALSE(quiet.EmitToStatusLog(QStringLiteral("c"), QStringLiteral("dropped")));
    }
    DLogger::ResetProcessStateForTesting();
    const QString folder = dir.filePath(QStringLiteral("logs"));
    registry::Registry::Machine().writeString(
        QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\DLog"),
        QStringLiteral("Log Folder"), folder);
    DLogger logger(nullptr, QStringLiteral("L"), QStringLiteral("p"), true);
    // The newline in the message is written as a space, so the entry stays on one line, as the
    // endsWith check below requires.
    EXPECT_TRUE(logger.EmitToErrorLog(QStringLiteral("c"), QStringLiteral("two\nlines")));
    // A channel name with a parent-directory step returns false, and no escape.log appears beside
    // the folder.
    EXPECT_FALSE(
        logger.Emit(QStringLiteral("../escape"), QStringLiteral("c"), QStringLiteral("x"))); // redirected

    QFile errors(QDir(folder).filePath(QStringLiteral("errorLog.log")));
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(errors.readAll());
    // Only the end of the line is fixed; whatever precedes the first space shown here is not
    // checked.
    EXPECT_TRUE(line.endsWith(QStringLiteral(" App(\"T\").L(\"p\"):c(\"two lines\")\n"))) << qPrintable(line);
    QFile status(QDir(folder).filePath(QStringLiteral("statusLog.log")));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(status.readAll()).count(u'\n'), 2); // the message and the notice
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("escape.log"))));
    // Unsetting the variable keeps later tests in this process from using the temporary registry
    // file.
    qunsetenv("QUORVANTA_REGISTRY");
}

} // namespace
