#pragma once
// What the Brimlock tests share: a private registry store, the application title "T", a fresh
// logger state with the recording log server, and assertions that end a test instead of the process.

#include "brimlock/DLogger.h"
#include "brimlock/tests/FakeLogServer.h"

#include "platform/dispatch/Module.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Thrown by the test's process end: an assertion of the library fired.
struct AssertionEnded {
    QString line;
};

class BrimlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("QUORVANTA_REGISTRY", QFile::encodeName(m_dir.filePath(QStringLiteral("registry.reg"))));
        dispatch::Module::host().setTitle(QStringLiteral("T"));
        DLogger::ResetProcessStateForTesting();
        DLogger::SetProcessEndForTesting([](const QString& line) { throw AssertionEnded { line }; });
        FakeLogServer::install();
    }
    void TearDown() override
    {
        FakeLogServer::uninstall();
        DLogger::SetProcessEndForTesting(nullptr);
        qunsetenv("QUORVANTA_REGISTRY");
    }
    // The text of the assertion that `f` fires, or "(no assertion)".
    template <typename F> static QString assertionOf(F&& f)
    {
        try {
            f();
        } catch (const AssertionEnded& e) {
            return e.line;
        }
        return QStringLiteral("(no assertion)");
    }
    QString tempPath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
