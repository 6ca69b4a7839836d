/*
 * Checks the run's log file: where it is made, how logger names and lines are built, that
 * LogMessage copies carry their origin, the stderr copy, and that entries are dropped when no logs
 * are open.
 */
#include "platform/buslog/LogManager.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <vector>

using namespace buslog;

namespace {

class BusLogTest : public ::testing::Test {
protected:
    // Each test points XDG_STATE_HOME at its own temporary folder before NewLogs reads it, so
    // every test writes a fresh file; TearDown closes it so the next NewLogs starts again.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_STATE_HOME", dir.path().toUtf8());
        ASSERT_TRUE(LogManager::NewLogs("Tolvex"));
    }
    void TearDown() override { LogManager::DeleteLogs(); }

    std::vector<std::string> lines()
    {
        std::ifstream in(LogManager::LogFilePath());
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    }

    QTemporaryDir dir;
};

TEST_F(BusLogTest, FileLivesInTheStateDirectoryPerRun)
{
    const std::string path = LogManager::LogFilePath();
    // The folder takes the lower-cased application name, while the file name keeps its case.
    EXPECT_EQ(path.rfind(dir.path().toStdString() + "/tolvex/Tolvex-", 0), 0u) << path;
    // A second NewLogs while open keeps the same file.
    EXPECT_TRUE(LogManager::NewLogs("Other"));
    EXPECT_EQ(LogManager::LogFilePath(), path);
}

TEST_F(BusLogTest, TreeNamesAndLines)
{
    DLogger root(10, "tolvex");
    DLogger runner(7, "tolvex::runScript", &root);
    // Having no "::", this name hangs below its parent's full name.
    DLogger bare(8, "child", &runner, "p1");
    EXPECT_EQ(runner.ancestralName, "tolvex");
    EXPECT_EQ(runner.fullLoggerName, "tolvex::runScript");
    EXPECT_EQ(bare.fullLoggerName, "tolvex::runScript::child");
    EXPECT_EQ(bare.builtName, "tolvex::runScript::child(p1)");
    EXPECT_EQ(root.theLog, "statusLog");
    EXPECT_EQ(root.errorLog.theLog, "errorLog");

    runner.EmitToStatusLog("message", "Command Completed");
    // The line feed becomes a blank, so the entry stays on one line.
    root.EmitToStatusLog("error", "two\nlines");
    // Dropped: debugLogLevel starts at 0, so only "now on" reaches the file.
    root.EmitToDebugLog("message", "debug is off by default");
    root.debugLogLevel = 1;
    root.EmitToDebugLog("message", "now on");

    const auto l = lines();
    ASSERT_EQ(l.size(), 3u);
    // "yyyy-MM-dd HH:mm:ss.zzz  logger  log  category  text"
    EXPECT_EQ(l[0].substr(4, 1), "-");
    // substr(23) skips the 23-character time stamp.
    EXPECT_EQ(l[0].substr(23), "  tolvex::runScript  statusLog  message  Command Completed");
    EXPECT_EQ(l[1].substr(23), "  tolvex  statusLog  error  two lines");
    EXPECT_EQ(l[2].substr(23), "  tolvex  debugLog  message  now on");
}

TEST_F(BusLogTest, LogMessageCopiesAndEmits)
{
    DLogger layer(4, "tolvex::outCtl");
    LogMessage reason(&layer, "error", "node refused", 17);
    LogMessage copy = reason;
    EXPECT_EQ(copy.theLogger, &layer);
    EXPECT_EQ(copy.fullName, "tolvex::outCtl");
    EXPECT_EQ(copy.fullLogMessage, "tolvex::outCtl error: node refused");
    EXPECT_EQ(copy.id, 17u);

    // The entry's full name equals this logger's, so no prefix is added.
    layer << copy; // the layer's own status log
    // The application's logger is named "Tolvex" by NewLogs and tags the line with the entry's
    // origin in brackets.
    LogManager::GetStatusLog() << copy; // the application's status log names the origin
    try {
        throw copy;
    } catch (const LogMessage& caught) {
        EXPECT_EQ(caught.message, "node refused");
    }
    const auto l = lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].substr(23), "  tolvex::outCtl  statusLog  error  node refused");
    EXPECT_EQ(l[1].substr(23), "  Tolvex  statusLog  error  [tolvex::outCtl] node refused");
}

TEST_F(BusLogTest, VerboseCopiesLinesToStderr)
{
    DLogger root(10, "tolvex");
    testing::internal::CaptureStderr();
    LogManager::SetVerbose(true);
    root.EmitToStatusLog("message", "seen twice");
    LogManager::SetVerbose(false);
    root.EmitToStatusLog("message", "file only");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("  tolvex  statusLog  message  seen twice\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("file only"), std::string::npos);
    // Both entries reach the file; verbose only adds the stderr copy.
    EXPECT_EQ(lines().size(), 2u);
}

TEST(BusLogClosed, EntriesWithoutLogsAreDropped)
{
    // Without the fixture, DeleteLogs leaves no file open, and GetStatusLog builds a logger named
    // "log", so neither write crashes and nothing is stored.
    LogManager::DeleteLogs();
    DLogger lone(1, "lone");
    lone.EmitToStatusLog("message", "nowhere");
    LogManager::GetStatusLog() << LogMessage(nullptr, "message", "nowhere either");
    EXPECT_EQ(LogManager::LogFilePath(), "");
}

} // namespace
