// The error road as a workstation meets it, on both backends: statements that the database really
// refuses (a database that refuses writing, a connection that is gone for good), reported through
// f_sqlerror and the router into the real error window, which a scripted user answers with real
// clicks offscreen. What the window shows and prints, how many windows one action opens, and what
// a run nobody watches writes to standard error.
#include "util/tests/UtilTestFixture.h"
#include "util_windows/tests/GridItemText.h"

#include "util/database/f_getnextkey.h"
#include "util/globals.h"
#include "util_windows/wr_error_handler.h"

#include "ancestor/u_dw.h"

#include "platform/core/ErrorObject.h"
#include "platform/grid/DataGrid.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTest>

namespace {

class ErrorRoad : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        m_dbParm = sqlca.DBParm;
        g_app_name = QStringLiteral("Ravelbay");
        rt::error() = rt::ErrorObject {};
    }
    void TearDown() override
    {
        qunsetenv("QUORVANTA_PRINT_PDF");
        UtilTest::TearDown();
        sqlca.DBParm = m_dbParm; // the next test's database is not opened read-only
    }

    bool sqlite() const { return GetParam() == sqltest::Kind::Sqlite; }

    // From now on the database refuses every write, as it does for a workstation whose database
    // files are read-only: the connection is opened read-only.
    void refuseWrites()
    {
        m_dbParm = sqlca.DBParm;
        sqlca.disconnect();
        sqlca.DBParm = sqlite()
            ? QStringLiteral("QSQLITE_OPEN_READONLY")
            : sqlca.DBParm + QStringLiteral(";options='-c default_transaction_read_only=on'");
        ASSERT_TRUE(sqlca.connect()) << sqlca.SQLErrText.toStdString();
    }
    // What the database says when a key cannot be written.
    QString refusal() const
    {
        return sqlite() ? QStringLiteral("attempt to write a readonly database")
                        : QStringLiteral("cannot execute nextval() in a read-only transaction");
    }

    // The code that the text log's SQL error line of `message` carries: "<message> (<code>) ...".
    long loggedCode(const QString& message) const
    {
        const QRegularExpression re(QRegularExpression::escape(message) + QStringLiteral(" \\((-?\\d+)\\)"));
        const auto match = re.match(textLogLines().join(u'\n'));
        return match.hasMatch() ? match.captured(1).toLong() : 0;
    }

    QString m_dbParm;
};
SQLTEST_BACKENDS(ErrorRoad);

// A key that the database refuses to write: Details show the database's own text and code (not
// what the connection check left in the transaction), the whole report under the grid, and the
// printout holds every line of it, the date and the database's name included, none wider than the
// page's column. One window, although the report's own log entry cannot take its key either.
TEST_P(ErrorRoad, DetailsAndPrintoutCarryTheDatabasesOwnError)
{
    refuseWrites();
    const QString pdf = m_dir.filePath(QStringLiteral("error.pdf"));
    qputenv("QUORVANTA_PRINT_PDF", QFile::encodeName(pdf));
    QString text, code, report;
    QStringList printed;
    QString heading;
    bool reportShown = false;
    int widest = 0, column = 0;
    rt::ScriptedResponseWindows script { [&](rt::Window* w) {
        auto* window = qobject_cast<wr_error_handler*>(w);
        ASSERT_NE(window, nullptr);
        QTest::mouseClick(window->cb_details, Qt::LeftButton);
        text = item(window->dw_sql, "sqlerrtext");
        code = item(window->dw_sql, "sqldbcode");
        reportShown = window->mle_report->isVisible();
        report = window->mle_report->Text();
        QTest::mouseClick(window->cb_print, Qt::LeftButton);
        const grid::DataGrid& lines = window->dw_report->engine();
        heading = lines.property(QStringLiteral("line_t.text")).value_or(QString());
        const QFontMetrics metrics(window->dw_report->font());
        column = window->dw_report->columnWidth(0);
        for (int r = 1; r <= lines.RowCount(); ++r) {
            printed << lines.GetItemString(r, u"line").value_or(QString());
            widest = std::max(widest, metrics.horizontalAdvance(printed.back()));
        }
        QTest::mouseClick(window->cb_ignore, Qt::LeftButton);
    } };
    testing::internal::CaptureStderr();

    EXPECT_EQ(f_getnextkey(QStringLiteral("ErrLog")), 0);

    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_EQ(script.opened(), QStringList({ "wr_error_handler" }));
    const long logged = loggedCode(QStringLiteral("Error OPENING cursor for next key."));
    EXPECT_NE(logged, 0);
    if (sqlite()) {
        EXPECT_EQ(logged, 100008);
    }
    EXPECT_TRUE(text.contains(refusal())) << text.toStdString();
    EXPECT_EQ(code, QString::number(logged));
    EXPECT_TRUE(reportShown);
    for (const QString& part : { refusal(), QStringLiteral("Database code: %1").arg(logged),
             QStringLiteral("Message: Error OPENING cursor for next key."), sqlca.Database }) {
        EXPECT_TRUE(report.contains(part)) << part.toStdString() << "\n" << report.toStdString();
        EXPECT_TRUE(said.contains(part)) << part.toStdString() << "\n" << said.toStdString();
    }

    // The printout: its title is the heading with today's date, and its lines, joined again,
    // hold the whole database text and database name.
    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    EXPECT_TRUE(heading.startsWith(QStringLiteral("Ravelbay error of ") + today)) << heading.toStdString();
    QString joined;
    for (const QString& line : std::as_const(printed))
        joined += line.trimmed() + u' ';
    EXPECT_TRUE(joined.contains(refusal())) << joined.toStdString();
    EXPECT_TRUE(joined.remove(u' ').contains(QString(sqlca.Database).remove(u' '))) << joined.toStdString();
    EXPECT_GT(column, 0);
    EXPECT_LE(widest, column - 6);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

// One action, one window per error: the same refusal met again in the same action is answered as
// the first one was; another error gets its own window, and its window's loop does not end the
// action; once control is back in the event loop, the same error is shown again.
TEST_P(ErrorRoad, OneWindowPerErrorAndAction)
{
    refuseWrites();
    rt::ScriptedResponseWindows script; // every window is closed through its close box: "ignore"
    const auto windows = [&script] { return script.opened().size(); };

    f_getnextkey(QStringLiteral("ErrLog"));
    f_getnextkey(QStringLiteral("ErrLog"));
    EXPECT_EQ(windows(), 1);
    f_getnextkey_nonstandard(QStringLiteral("nextErrLogkey"));
    EXPECT_EQ(windows(), 2);
    f_getnextkey(QStringLiteral("ErrLog"));
    EXPECT_EQ(windows(), 2);

    QCoreApplication::processEvents();
    f_getnextkey(QStringLiteral("ErrLog"));
    EXPECT_EQ(windows(), 3);
    // Every report reached the log all the same, each followed by the refused key of its own
    // log entry: five reports, ten lines.
    const QStringList logged = textLogLines().filter(QStringLiteral("Error OPENING cursor for next key."));
    EXPECT_EQ(logged.size(), 10);
    EXPECT_EQ(logged.filter(QStringLiteral("f_getnextkey_nonstandard - ")).size(), 1);
}

// A connection that is gone for good. The server's session ended and the server no longer
// reachable: the first statement to meet it shows its own text and code; the next one, in a later
// action, finds no connection at all ("Not connected"): both windows say why the reconnect failed,
// in the database's own words. The database file deleted: the database is gone, which no reconnect
// brings back, so none is tried: both windows say that the database is gone, with the database
// layer's words naming the file, and the deleted file is not made anew.
TEST_P(ErrorRoad, ALostConnectionShowsItsCauseAndWhyTheReconnectFailed)
{
    const QString path = sqlca.Database;
    if (sqlite()) {
        ASSERT_TRUE(QFile::remove(path));
    } else {
        QVariant pid;
        ASSERT_TRUE(sqlca.selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, { &pid }));
        sql::Transaction killer;
        m_db->configure(killer);
        ASSERT_TRUE(killer.connect());
        QVariant done;
        ASSERT_TRUE(
            killer.selectInto(QStringLiteral("SELECT pg_terminate_backend(:pid)"), { pid }, { &done }));
        sqlca.DBParm = QStringLiteral("port=1"); // the server is not there any more
    }
    struct Shown {
        QString page, message, text, code, report;
    };
    std::vector<Shown> shown;
    rt::ScriptedResponseWindows script;
    const auto look = [&](rt::Window* w) {
        auto* window = qobject_cast<wr_error_handler*>(w);
        ASSERT_NE(window, nullptr);
        const QString page = window->mle_error_msg->Text();
        QTest::mouseClick(window->cb_details, Qt::LeftButton);
        shown.push_back({ page, item(window->dw_sql, "applmessage"), item(window->dw_sql, "sqlerrtext"),
            item(window->dw_sql, "sqldbcode"), window->mle_report->Text() });
        QTest::mouseClick(window->cb_ignore, Qt::LeftButton);
    };
    script.add(look);
    script.add(look);

    EXPECT_EQ(f_getnextkey(QStringLiteral("ErrLog")), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(f_getnextkey(QStringLiteral("ErrLog")), 0);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].message, "Error OPENING cursor for next key.");
    EXPECT_EQ(shown[0].code, "3113");
    EXPECT_FALSE(shown[0].text.isEmpty());
    EXPECT_EQ(shown[1].message, "Error PREPARING cursor for next key.");
    if (sqlite()) {
        const QString gone = QStringLiteral("The database file %1 was deleted while in use").arg(path);
        for (const Shown& s : shown) {
            EXPECT_EQ(s.code, "3113");
            EXPECT_EQ(s.text, gone);
            EXPECT_TRUE(s.page.startsWith(QStringLiteral("Ravelbay application's database is gone: it was "
                                                         "deleted, replaced or dropped while in use")))
                << s.page.toStdString();
            EXPECT_TRUE(s.page.contains(QStringLiteral("Cause: ") + gone)) << s.page.toStdString();
            EXPECT_FALSE(s.report.contains(QStringLiteral("Connection: "))) << "no reconnect is tried";
        }
        EXPECT_FALSE(QFile::exists(path));
        return;
    }
    EXPECT_EQ(shown[1].code, "3114");
    for (const Shown& s : shown) {
        EXPECT_TRUE(s.report.contains(QStringLiteral("Connection: Database connection lost (12541 - ")))
            << s.report.toStdString();
        EXPECT_TRUE(s.report.contains(QStringLiteral("Connection refused"))) << s.report.toStdString();
    }
}

} // namespace
