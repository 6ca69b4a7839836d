#include "util/tests/ErrorWindowStandIn.h"
#include "util/tests/UtilTestFixture.h"

#include "util/errors/ClosingNotice.h"
#include "util/errors/f_error_handler.h"
#include "util/globals.h"

#include "platform/core/ErrorObject.h"
#include "platform/object/MessageBox.h"

#include <QCoreApplication>
#include <QFile>

namespace {

const QString kAdvice = QStringLiteral("An error occurred attempting to open a position.  "
                                       "It is recommended to log off and log back into Ravelbay.");
const QString kMessage = QStringLiteral("  Error selecting from Users table. ");
const QString kHealthy = QStringLiteral("Database connection - ok.");

class FErrorHandler : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        ErrorWindowStandIn::install();
        rt::error() = rt::ErrorObject {};
        g_messagebox_open = false;
    }
    void TearDown() override
    {
        ErrorWindowStandIn::uninstall();
        UtilTest::TearDown();
    }
    bool checked() const { return textLogLines().join(u'\n').contains(kHealthy); }
    void clearTextLog() const { QFile::remove(m_dir.filePath(QStringLiteral("app.log"))); }
};
SQLTEST_BACKENDS(FErrorHandler);

// Kind and error text decide between dropping the error, the window with or without the advice,
// and the kind the window sees. A dropped error reaches neither the connection check nor a window.
TEST_P(FErrorHandler, DecisionTable)
{
    enum Outcome { Dropped, Window, Advice };
    const struct {
        const char* what;
        rt::Nullable<QString> kind;
        const char* errorText;
        Outcome outcome;
        rt::Nullable<QString> recordKind;
    } cases[] = {
        { "sql in capitals ignores the error object", QStringLiteral("SQL"), "woxauto", Window,
            QStringLiteral("sql") },
        { "activate in any case gets the advice", QStringLiteral("system"), "  Failed: WoxAutoActivate  ",
            Advice, QStringLiteral("system") },
        { "woxauto is dropped", QStringLiteral("System"), "the WOXAUTO timer", Dropped, std::nullopt },
        { "wox validation null object is dropped", QStringLiteral("Wox Validation"), "Null Object Reference",
            Dropped, std::nullopt },
        { "wox null object is dropped", QStringLiteral("wox"), "null object", Dropped, std::nullopt },
        { "wox validation otherwise shows as system", QStringLiteral("wox validation"), "Bad value", Window,
            QStringLiteral("system") },
        { "wox otherwise shows as system", QStringLiteral("WOX"), "", Window, QStringLiteral("system") },
        { "null object is shown for system", QStringLiteral("system"), "Null object reference", Window,
            QStringLiteral("system") },
        { "wox kind with activate gets the advice", QStringLiteral("wox"), "woxautoactivate null object",
            Advice, QStringLiteral("system") },
        { "another kind passes unchanged", QStringLiteral("Custom"), "woxaut", Window,
            QStringLiteral("custom") },
        { "null kind reads no error text", std::nullopt, "woxauto", Window, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::ScriptedMessageBoxes boxes;
        ErrorWindowStandIn::opened.clear();
        clearTextLog();
        rt::error().Text = QString::fromLatin1(c.errorText);

        EXPECT_EQ(f_error_handler(c.kind, &sqlca, kMessage, QStringLiteral("f_caller")), "ignore");

        EXPECT_TRUE(boxes.asked().isEmpty());
        EXPECT_EQ(checked(), c.outcome != Dropped);
        if (c.outcome == Dropped) {
            EXPECT_TRUE(ErrorWindowStandIn::opened.empty());
            continue;
        }
        ASSERT_EQ(ErrorWindowStandIn::opened.size(), 1u);
        const str_error_handler& r = ErrorWindowStandIn::opened.front();
        EXPECT_EQ(r.error_kind, c.recordKind);
        EXPECT_EQ(r.display_text, c.outcome == Advice ? kAdvice : QString());
        const bool sql = c.recordKind == QStringLiteral("sql");
        EXPECT_EQ(r.trans, sql ? &sqlca : nullptr);
        EXPECT_EQ(r.app_message, sql ? kMessage : QString());
        EXPECT_EQ(r.script_name, sql ? QStringLiteral("f_caller") : QString());
    }
}

// The window's answer is handed back as it is; no answer is an empty text, also when an earlier
// window left an answer in the message object, and when no error window exists.
TEST_P(FErrorHandler, AnswersOfTheWindow)
{
    const struct {
        const char* what;
        std::optional<QString> answer;
        bool registered;
        const char* expected;
    } cases[] = {
        { "shutdown", QStringLiteral("shutdown"), true, "shutdown" },
        { "ignore", QStringLiteral("ignore"), true, "ignore" },
        { "closed without an answer", std::nullopt, true, "" },
        { "no error window", QStringLiteral("shutdown"), false, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QCoreApplication::processEvents(); // each case is an action of its own
        ClosingAfterError::reset(); // "shutdown" began the closing
        if (!c.registered)
            ErrorWindowStandIn::uninstall();
        ErrorWindowStandIn::answer = c.answer;
        rt::Message().StringParm = QStringLiteral("shutdown");
        EXPECT_EQ(f_error_handler(QStringLiteral("sql"), &sqlca, kMessage, QStringLiteral("f_caller")),
            QString::fromLatin1(c.expected));
    }
}

// The choices stay those the application can honour. An error met in a step whose failure ends
// the application is shown as such (the window offers only to close); once the user has answered
// "shutdown" the application is closing, and errors met on its way out open no window.
TEST_P(FErrorHandler, AnApplicationThatMustCloseOffersNoWayOnAndAsksNoMore)
{
    const auto report = [] {
        QCoreApplication::processEvents(); // a new action: no repeat of an earlier answer
        return f_error_handler(QStringLiteral("sql"), &sqlca, kMessage, QStringLiteral("f_caller"));
    };
    EXPECT_EQ(report(), "ignore");
    ASSERT_EQ(ErrorWindowStandIn::opened.size(), 1u);
    EXPECT_FALSE(ErrorWindowStandIn::opened.back().ends_application);

    ErrorWindowStandIn::answer = QStringLiteral("shutdown");
    {
        const ClosingAfterError::Step step;
        EXPECT_EQ(report(), "shutdown");
    }
    ASSERT_EQ(ErrorWindowStandIn::opened.size(), 2u);
    EXPECT_TRUE(ErrorWindowStandIn::opened.back().ends_application);
    EXPECT_TRUE(ClosingAfterError::closing());

    // On the way out: logged by the reporter, answered "ignore" so the way out goes on, not shown.
    ErrorWindowStandIn::answer = QStringLiteral("ignore");
    EXPECT_EQ(report(), "ignore");
    EXPECT_EQ(ErrorWindowStandIn::opened.size(), 2u);

    // A frame that opens starts afresh.
    ClosingAfterError::reset();
    EXPECT_EQ(report(), "ignore");
    EXPECT_EQ(ErrorWindowStandIn::opened.size(), 3u);
}

// A connection that the check re-establishes ends in one box and "ignore" without a window; a
// connection that cannot be re-established goes on to the window.
TEST_P(FErrorHandler, LostConnection)
{
    {
        rt::ScriptedMessageBoxes boxes;
        sqlca.disconnect();
        EXPECT_EQ(
            f_error_handler(QStringLiteral("sql"), &sqlca, kMessage, QStringLiteral("f_caller")), "ignore");
        ASSERT_EQ(boxes.asked().size(), 1);
        EXPECT_EQ(boxes.asked()[0].title, "Database Connection Error");
        EXPECT_EQ(boxes.asked()[0].text,
            "The database connection was lost and re-established. Please retry the action.");
        EXPECT_EQ(boxes.asked()[0].icon, rt::Icon::Information);
        EXPECT_EQ(boxes.asked()[0].buttons, rt::Buttons::OK);
        EXPECT_FALSE(g_messagebox_open);
        EXPECT_TRUE(ErrorWindowStandIn::opened.empty());
        EXPECT_TRUE(sqlca.isConnected());
    }
    {
        rt::ScriptedMessageBoxes boxes;
        const QString dbms = sqlca.DBMS;
        sqlca.disconnect();
        sqlca.DBMS = QStringLiteral("NoSuchInterface");
        EXPECT_EQ(
            f_error_handler(QStringLiteral("sql"), &sqlca, kMessage, QStringLiteral("f_caller")), "ignore");
        EXPECT_TRUE(boxes.asked().isEmpty());
        // Logging the failed reconnect cannot take its error-log key either: that error is met
        // while this one is reported, so it is logged but opens no window of its own.
        ASSERT_EQ(ErrorWindowStandIn::opened.size(), 1u);
        EXPECT_EQ(ErrorWindowStandIn::opened.back().app_message, kMessage);
        EXPECT_EQ(ErrorWindowStandIn::opened.back().trans, &sqlca);
        // The window learns why the connection could not be re-established.
        EXPECT_TRUE(
            ErrorWindowStandIn::opened.back().connection_lost.startsWith("Database connection lost ("))
            << ErrorWindowStandIn::opened.back().connection_lost.toStdString();
        sqlca.DBMS = dbms;
        ASSERT_TRUE(sqlca.connect());
    }
}

// A connect refused for a setting (a wait limit that is no number) is the profile's to correct: no
// connection check runs (it could only connect again with the same setting and call that a lost
// connection), and the window gets the statement's own refusal and its kind, nothing of a lost
// connection.
TEST_P(FErrorHandler, ARefusedSettingGoesToTheWindowWithoutTheConnectionCheck)
{
    sqlca.disconnect();
    sqlca.DBParm += QStringLiteral(";lock_wait=abc");
    ASSERT_FALSE(sqlca.connect());
    ASSERT_EQ(sqlca.SQLErrKind, rt::DbErrorKind::Configuration);
    clearTextLog();
    rt::ScriptedMessageBoxes boxes;
    f_error_handler(QStringLiteral("sql"), &sqlca, QStringLiteral("Error connecting to the database."),
        QStringLiteral("Ravelbay Frame"));
    EXPECT_TRUE(boxes.asked().isEmpty());
    ASSERT_EQ(ErrorWindowStandIn::opened.size(), 1u);
    const str_error_handler& record = ErrorWindowStandIn::opened.back();
    EXPECT_EQ(record.connection_lost, QString());
    EXPECT_EQ(record.databaseKind(rt::error()), rt::DbErrorKind::Configuration);
    ASSERT_TRUE(record.trans_status);
    EXPECT_TRUE(record.trans_status->sqlerrtext.contains(QStringLiteral("lock_wait")))
        << record.trans_status->sqlerrtext.toStdString();
    EXPECT_FALSE(textLogLines().join(u'\n').contains(QStringLiteral("f_check_database_connection")))
        << textLogLines().join(u'\n').toStdString();
}

} // namespace
