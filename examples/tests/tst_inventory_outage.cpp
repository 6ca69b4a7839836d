// The inventory example while its database server is really stopped and started again (a cluster
// of this test's own), a user logged in:
//  - Data > Refresh. A refresh that fails says so through the grid's database-error road (the error
//    window, headed as a retrieve, its first page giving the database's reason) and in the sheet's
//    title and the status line, rather than passing the old rows off as current; once the server
//    is back the connection check reconnects at the next statement, and the statement after it works.
//  - The log entries written while the server was away reach the error-log table as soon as the
//    connection is back (or at the log-out), each once, without a restart of the program.
//  - Data > Scanner Interface: opened after the server came back, the window is whole (its lists
//    read again after the reconnect); opened while it is away, it says its lists could not be read
//    and leaves no window that would only look alive. Its error window tells of its own list, and
//    the supplies sheet, activated behind it, does not re-read while the database is away.
//  - Data > Refresh while the server's process is stopped (it does not answer, but the kernel
//    still accepts what is sent): given up after the installation's wait and handled as a server
//    that refuses.
//  - File > Save while the server is away, or restarted under it: a lost connection, told once (no
//    error window), the changes kept on the screen and stored by the first save after the server
//    answers again.
//  - File > Save whose COMMIT a crash of the server cut (the server handing the save's transaction
//    id out again after it), or whose outcome was not known while the whole server stopped: never
//    stuck, never taken as stored on another workstation's word, and what the user does next never
//    meets the connection the save knew lost.
#include "examples/inventory/InventorySetup.h"
#include "examples/inventory/ScannerLine.h"
#include "examples/inventory/m_inventory.h"
#include "examples/inventory/w_inventory_frame.h"
#include "examples/inventory/w_supplies.h"
#include "examples/tests/BusyWatch.h"
#include "examples/tests/SheetUser.h"

#include "ancestor/globals.h"
#include "ancestor/scanner/scanner_globals.h"
#include "ancestor/scanner/w_scanner_interface.h"
#include "util/globals.h"
#include "util_windows/LoginPanel.h"
#include "util_windows/wr_error_handler.h"

#include "platform/core/ErrorObject.h"
#include "platform/object/Events.h"
#include "platform/object/MessageBox.h"
#include "platform/sql/CommitOutcome.h"
#include "platform/sql/tests/CommitStall.h"
#include "platform/sql/tests/SqlTestDatabase.h"
#include "platform/window/WindowOpen.h"
#include "testsupport/PgClusterOutage.h"
#include "testsupport/StoppedProcess.h"
#include "testsupport/TypingUser.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class InventoryOutage : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_outage.available())
            GTEST_SKIP() << "needs a PostgreSQL cluster of its own (scripts/pg-cluster.sh run)";
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<sqltest::TestDatabase>(sqltest::Kind::Postgres);
        ASSERT_TRUE(m_db->ok()) << m_db->error().toStdString();
        sql::Transaction t;
        m_db->configure(t);
        const InventoryDatabase profile { t.DBMS, t.Database, t.ServerName, t.DBParm + m_moreDbParm, t.LogID,
            t.LogPass };
        QString error;
        ASSERT_TRUE(prepareInventory(m_dir.path(), profile, error)) << error.toStdString();
    }
    void TearDown() override
    {
        m_outage.up(); // whatever the test left
        if (g_scanner_window)
            rt::Close(g_scanner_window.data());
        g_scanner_window.clear();
        m_script.reset();
        if (m_frame)
            rt::discardPostedEvents(m_frame.get());
        m_frame.reset();
        rt::discardPostedEvents();
        sqlca.disconnect();
        m_db.reset();
        qunsetenv("QUORVANTA_REGISTRY");
    }

    // The pharmacist logs in at the keyboard; the supplies sheet opens.
    w_supplies* logIn()
    {
        m_frame = std::make_unique<w_inventory_frame>();
        rt::ScriptedResponseWindows login { [](rt::Window* w) {
            if (!activate(w))
                ADD_FAILURE() << "the login window did not become active";
            type(QStringLiteral("pharmacist"));
            press(Qt::Key_Tab);
            type(QStringLiteral("Shelf-2026"));
            press(Qt::Key_Return);
        } };
        rt::Open(m_frame.get());
        rt::processPostedEvents();
        return m_frame->supplies();
    }

    // Error windows, whenever they come up, are answered Ignore with the mouse; one that opens
    // again without the user choosing anything since is a failure (and switches the sheets' auto
    // refresh off, which ends what would otherwise go on for ever).
    void answerErrorWindows()
    {
        m_script = std::make_unique<rt::ScriptedResponseWindows>();
        for (int i = 0; i < 10; ++i)
            m_script->add([this](rt::Window* w) {
                auto* window = qobject_cast<wr_error_handler*>(w);
                if (!window)
                    return;
                m_errors << rt::error().Text;
                m_pages << window->mle_error_msg->Text();
                m_printedAs << window->dw_report->documentName(); // what Print names its job and file
                QTest::mouseClick(window->cb_details, Qt::LeftButton);
                m_details << window->mle_report->Text();
                if (m_errors.size() > m_errorsBeforeChoice + 1) {
                    ADD_FAILURE() << "a report opened again without the user asking for anything";
                    g_auto_refresh = false;
                }
                QTest::mouseClick(window->cb_ignore, Qt::LeftButton);
            });
    }

    // Data > Refresh. The user first comes back to the frame (from the window answered last), which
    // is where a sheet's auto refresh would start.
    void refresh()
    {
        ASSERT_TRUE(activate(m_frame.get()));
        rt::processPostedEvents();
        m_errorsBeforeChoice = m_errors.size();
        auto* menu = qobject_cast<m_inventory*>(m_frame->MenuID());
        ASSERT_NE(menu, nullptr);
        menu->m_refresh->trigger();
        rt::processPostedEvents();
    }

    QStringList boxes() const { return m_boxes.askedTexts(); }

    static qint64 sessionPid()
    {
        QVariant pid;
        EXPECT_TRUE(sqlca.selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, { &pid }))
            << sqlca.SQLErrText.toStdString();
        return pid.toLongLong();
    }

    // Data > Scanner Interface.
    void chooseScannerInterface()
    {
        auto* menu = qobject_cast<m_inventory*>(m_frame->MenuID());
        ASSERT_NE(menu, nullptr);
        menu->m_scanner->trigger();
        rt::processPostedEvents();
    }

    // Rows of the error log whose message is like `pattern`, read on a connection of its own (the
    // program's might hide what it has not committed).
    long logged(const QString& pattern)
    {
        sql::Transaction t;
        m_db->configure(t);
        QVariant n;
        if (!t.connect()
            || !t.selectInto(QStringLiteral("SELECT count(*) FROM errorlog WHERE errorcodeparm LIKE ?"),
                { pattern }, { &n }))
            ADD_FAILURE() << t.SQLErrText.toStdString();
        t.disconnect();
        return n.toLongLong();
    }
    // The supply's description as stored, read on a connection of its own.
    QString storedDescription(int supply)
    {
        sql::Transaction t;
        m_db->configure(t);
        QVariant description;
        if (!t.connect()
            || !t.selectInto(QStringLiteral("SELECT supplydescription FROM supply WHERE supplykey = ?"),
                { supply }, { &description }))
            ADD_FAILURE() << t.SQLErrText.toStdString();
        t.disconnect();
        return description.toString();
    }
    // The offline file's records, the entries waiting for the error log.
    int waitingOffline() const
    {
        QFile file(QDir(m_dir.path()).filePath(QStringLiteral("offline.log")));
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count("[errorlog]")) : 0;
    }

    testsupport::PgClusterOutage m_outage;
    QString m_moreDbParm; // added to the installation's DBParm (set before SetUp)
    QTemporaryDir m_dir;
    std::unique_ptr<sqltest::TestDatabase> m_db;
    std::unique_ptr<w_inventory_frame> m_frame;
    rt::ScriptedMessageBoxes m_boxes;
    std::unique_ptr<rt::ScriptedResponseWindows> m_script;
    QStringList m_errors; // the error windows' texts, in order
    QStringList m_pages; // their first pages
    QStringList m_details; // what their Details showed
    QStringList m_printedAs; // the names of their printouts
    qsizetype m_errorsBeforeChoice = 0;
};

TEST_F(InventoryOutage, RefreshWithTheServerAwaySaysSoAndTheStatementAfterTheReconnectWorks)
{
    w_supplies* sheet = logIn();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->retrieved(), 9);
    const QString current = QStringLiteral("Supplies and lots - 9 rows");
    ASSERT_EQ(sheet->windowTitle(), current);
    answerErrorWindows();

    QString error;
    ASSERT_TRUE(m_outage.down(&error)) << error.toStdString();
    refresh();
    ASSERT_EQ(m_errors.size(), 1) << m_errors.join(u'\n').toStdString();
    EXPECT_TRUE(m_errors[0].startsWith(
        QStringLiteral("Error while retrieving rows.\r\nDatabase error message is:\r\n")))
        << m_errors[0].toStdString();
    // The first page says what the database said: the server refuses connections. The printout is
    // named after the failed retrieve and the window it failed in.
    EXPECT_TRUE(m_pages[0].contains(QStringLiteral("\n\nCause: Database connection lost (")))
        << m_pages[0].toStdString();
    EXPECT_TRUE(m_pages[0].contains(QStringLiteral("Connection refused"))) << m_pages[0].toStdString();
    EXPECT_EQ(m_pages[0].count(u'\n'), 4) << "the reason in one line: " << m_pages[0].toStdString();
    EXPECT_EQ(m_printedAs[0], QStringLiteral("Error while retrieving rows - ") + sheet->dw_anc->is_title);
    EXPECT_EQ(sheet->retrieved(), -1);
    EXPECT_EQ(
        sheet->windowTitle(), current + QStringLiteral(" - the retrieve failed, rows shown are not current"));
    EXPECT_EQ(m_frame->microHelp(), QStringLiteral("Retrieving supplies and lots failed."));
    EXPECT_EQ(boxes(), QStringList());
    // Back in the sheet from the report of its own failure: no auto refresh that would fail and
    // report again, and again, each time the user answers.
    refresh();
    EXPECT_EQ(m_errors.size(), 2) << "one report per refresh the user chose";

    // The server is back: the next statement finds the session gone, the connection check behind
    // the report reconnects and says so, and the refresh after that reads the rows again.
    ASSERT_TRUE(m_outage.up(&error)) << error.toStdString();
    refresh();
    EXPECT_EQ(m_errors.size(), 2) << "a silent reconnect opens no error window";
    EXPECT_EQ(boxes(),
        QStringList({ "The database connection was lost and re-established. Please retry the action." }));
    EXPECT_TRUE(sqlca.isConnected());
    refresh();
    EXPECT_EQ(m_errors.size(), 2);
    EXPECT_EQ(sheet->retrieved(), 9);
    EXPECT_EQ(sheet->windowTitle(), current);
    EXPECT_EQ(m_frame->microHelp(), QStringLiteral("Ready"));
    ASSERT_TRUE(activate(m_frame.get()));
    rt::processPostedEvents();
    EXPECT_EQ(m_errors.size(), 2);

    // The user logs out and the program ends as usual.
    m_frame->ue_attempt_to_exit();
    rt::processPostedEvents();
    EXPECT_FALSE(m_frame->isVisible());
}

// Server stopped and started under a logged-in user: what was logged meanwhile waits in the
// offline file only until the connection is back (the refresh after the restart re-establishes
// it), or until the log-out, whose own check re-establishes it; then every entry is in the error
// log once, the log-out's entries too, and nothing waits. No restart of the program in between.
TEST_F(InventoryOutage, EntriesLoggedDuringAnOutageReachTheErrorLogOnceTheConnectionIsBack)
{
    ASSERT_NE(logIn(), nullptr);
    answerErrorWindows();
    // The refresh's report while the server is away (the one after its return, which finds the
    // session gone, goes to the table at once).
    // The client library tells the server's own word, or only that the connection closed.
    const auto failedRetrieves = [this] {
        const QString report = QStringLiteral("Error while retrieving rows.;Database error message is:;");
        return logged(report + QStringLiteral("terminating connection due to administrator command%"))
            + logged(report + QStringLiteral("server closed the connection unexpectedly%"));
    };
    const QString lost = QStringLiteral("Database connection lost (%");
    ASSERT_EQ(failedRetrieves(), 0);

    QString error;
    ASSERT_TRUE(m_outage.down(&error)) << error.toStdString();
    refresh();
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_GE(waitingOffline(), 2) << "the report and the failed reconnect";
    ASSERT_TRUE(m_outage.up(&error)) << error.toStdString();
    refresh(); // the reconnect, then the rows again
    EXPECT_EQ(waitingOffline(), 0);
    EXPECT_EQ(failedRetrieves(), 1);
    EXPECT_EQ(logged(lost), 1);

    // Stopped and started again with no statement in between; then the user logs out.
    ASSERT_TRUE(m_outage.down(&error)) << error.toStdString();
    refresh();
    ASSERT_EQ(m_errors.size(), 2);
    EXPECT_GE(waitingOffline(), 2);
    ASSERT_TRUE(m_outage.up(&error)) << error.toStdString();
    m_frame->ue_attempt_to_exit();
    rt::processPostedEvents();
    EXPECT_FALSE(m_frame->isVisible());
    EXPECT_EQ(waitingOffline(), 0);
    EXPECT_EQ(failedRetrieves(), 2);
    EXPECT_EQ(logged(lost), 2);
    EXPECT_EQ(logged(QStringLiteral("Logged out of Ravelbay.")), 1);
    EXPECT_EQ(logged(QStringLiteral("Functions accessed: %")), 1);
}

// File > Save while the server is away: the save's first statement finds the session gone, and the
// connection check behind its report cannot reconnect. That is a lost connection, not a system error
// the application cannot recover from: no error window; a message says that none of the changes were
// saved, that they are still shown, and to save again once the database answers. Once the server is
// back, the next save re-establishes the connection it knows lost, without a word (the user was told),
// and stores the changes.
TEST_F(InventoryOutage, ASaveWhileTheServerIsAwayKeepsTheChangesAndSaysToSaveAgain)
{
    w_supplies* sheet = logIn();
    ASSERT_NE(sheet, nullptr);
    answerErrorWindows();
    const SheetUser user(m_frame.get());
    user.activate();
    user.enter(3, "supplydescription", "Amoxicillin saved later");
    const grid::DataGrid& g = user.grid().engine();
    ASSERT_EQ(g.ModifiedCount(), 1);

    QString error;
    ASSERT_TRUE(m_outage.down(&error)) << error.toStdString();
    user.choose(user.menu().m_save);
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
    EXPECT_EQ(boxes(),
        QStringList(
            { "The connection to the database was lost, so none of your changes were saved.\r\n\r\nYour "
              "changes are still shown: save them again, with File > Save, once the database answers." }));
    EXPECT_EQ(m_frame->microHelp(),
        QStringLiteral("Your changes were not saved: the connection to the database was lost. They are still "
                       "shown; save them again once the database answers."));
    EXPECT_EQ(g.ModifiedCount(), 1) << "the changes stay";

    ASSERT_TRUE(m_outage.up(&error)) << error.toStdString();
    user.choose(user.menu().m_save);
    EXPECT_EQ(boxes().size(), 1) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(g.ModifiedCount(), 0);
    EXPECT_EQ(storedDescription(3), QStringLiteral("Amoxicillin saved later"));
    EXPECT_TRUE(m_errors.isEmpty());
}

// The server is killed and started again while File > Save waits for a supply another workstation
// holds (scripts/pg-cluster.sh restart). The save meets a lost connection: whether the check behind
// its report finds the server back (and asks to retry) or still starting (and the message says to
// save again once the database answers), no error window opens and the changes stay; once the
// server is up, the next save stores them, without another word.
TEST_F(InventoryOutage, ASaveThatARestartOfTheServerInterruptsIsALostConnection)
{
    w_supplies* sheet = logIn();
    ASSERT_NE(sheet, nullptr);
    answerErrorWindows();
    const SheetUser user(m_frame.get());
    user.activate();
    user.enter(3, "supplydescription", "Amoxicillin after the restart");
    const grid::DataGrid& g = user.grid().engine();
    sql::Transaction other;
    m_db->configure(other);
    ASSERT_TRUE(other.connect()) << other.SQLErrText.toStdString();
    ASSERT_TRUE(
        other.execute(QStringLiteral("UPDATE supply SET supplysize = supplysize WHERE supplykey = 3")));

    m_outage.beginRestart();
    user.choose(user.menu().m_save);
    QString error;
    ASSERT_TRUE(m_outage.restartDone(&error)) << error.toStdString();
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
    const QStringList told = boxes();
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0] == u"The database connection was lost and re-established. Please retry the action."
        || told[0].startsWith(
            u"The connection to the database was lost, so none of your changes were saved."))
        << told[0].toStdString();
    EXPECT_EQ(g.ModifiedCount(), 1) << "the changes stay";

    user.choose(user.menu().m_save);
    EXPECT_EQ(boxes(), told);
    EXPECT_EQ(g.ModifiedCount(), 0) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(storedDescription(3), QStringLiteral("Amoxicillin after the restart"));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

// The scanner interface window while the server is away and after it came back. Away: the window
// cannot read its lists, says so (after the error window of the first list, which names that
// list) and leaves no window; the supplies sheet, active again behind the error window and after
// it, does not re-read while the database is away, so nothing else reports. Back: the next opening
// finds the session gone; the report of that reconnects, the list is read again, and the window is
// whole: a scan written to the line is resolved and listed.
TEST_F(InventoryOutage, TheScannerWindowIsWholeAfterTheReconnectAndSaysSoWhenItCannotReadItsLists)
{
    w_supplies* sheet = logIn();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(g_auto_refresh);
    ScannerLine scanner;
    ASSERT_TRUE(scanner.plugIn());
    answerErrorWindows();
    const QString unread
        = QStringLiteral("The scanner's lists of barcodes, NDCs and lots could not be read from the "
                         "database, so no scan can be "
                         "resolved. Choose Scanner Interface again once the database answers.");

    QString error;
    ASSERT_TRUE(m_outage.down(&error)) << error.toStdString();
    m_errorsBeforeChoice = m_errors.size();
    chooseScannerInterface();
    EXPECT_EQ(m_errors.size(), 1) << m_details.join(u'\n').toStdString();
    ASSERT_FALSE(m_details.isEmpty());
    EXPECT_TRUE(m_details[0].contains(QStringLiteral("Window: Scanner Interface - Barcodes\nObject: u_ds")))
        << m_details[0].toStdString();
    EXPECT_EQ(m_printedAs[0], QStringLiteral("Error while retrieving rows - Scanner Interface - Barcodes"));
    EXPECT_EQ(boxes(), QStringList({ unread }));
    EXPECT_TRUE(g_scanner_window.isNull()) << "no window that only looks alive";
    EXPECT_EQ(sheet->retrieved(), 9) << "the sheet behind read nothing";
    ASSERT_TRUE(activate(sheet));
    rt::processPostedEvents();
    EXPECT_EQ(m_errors.size(), 1);
    EXPECT_EQ(sheet->retrieved(), 9);

    ASSERT_TRUE(m_outage.up(&error)) << error.toStdString();
    m_errorsBeforeChoice = m_errors.size();
    chooseScannerInterface();
    EXPECT_EQ(m_errors.size(), 1);
    EXPECT_EQ(boxes(),
        QStringList(
            { unread, "The database connection was lost and re-established. Please retry the action." }));
    auto* window = qobject_cast<w_scanner_interface*>(g_scanner_window.data());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->wf_caches_read());
    EXPECT_GT(window->uo_scan->ids_barcodes->RowCount(), 0);
    EXPECT_GT(window->ids_ndcs->RowCount(), 0);
    EXPECT_GT(window->ids_lots->RowCount(), 0);
    EXPECT_TRUE(window->dw_anc->isVisible());

    // GTIN of NDC 0409189001 (supply 2), lot 2511C ended by a group separator, expiry.
    ASSERT_TRUE(scanner.write(QByteArray("\x02]C10100304091890015102511C\x1d"
                                         "17280131\r\n")));
    grid::DataGrid& list = window->dw_anc->engine();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.RowCount() == 1; }, 10000)) << "not listed";
    EXPECT_EQ(list.GetItemString(1, u"outcome").value_or(QString()), QStringLiteral("Supply and lot found"));
    EXPECT_EQ(window->il_ravelbay_supplykey, 2);
    EXPECT_EQ(window->il_lotkey.value_or(0), 6);
}

// A server process that stops answering, as a process stopped by a signal does (the kernel still
// accepts the connection and acknowledges what is sent, so nothing but a deadline tells): Data >
// Refresh waits under the busy pointer, the File menu gone and the window painted, no longer than
// the installation's answer wait and a little more, then the connection is given up and handled as
// one the server refused: the connection check reconnects (the session's own process stopped) or
// cannot (the whole server stopped: the error window, as when it is down), and the next action
// after the server answers again reconnects and reads the rows.
class InventoryStoppedServer : public InventoryOutage {
protected:
    InventoryStoppedServer() { m_moreDbParm = QStringLiteral(";answer_wait=1"); }
};

TEST_F(InventoryStoppedServer, ARefreshWhileTheSessionsProcessIsStoppedReconnects)
{
    w_supplies* sheet = logIn();
    ASSERT_NE(sheet, nullptr);
    answerErrorWindows();
    const SheetUser user(m_frame.get());
    {
        const testsupport::StoppedProcess stopped(sessionPid());
        ASSERT_TRUE(stopped.stopped());
        const BusyWatch busy(m_frame.get());
        user.choose(user.menu().m_refresh);
        EXPECT_TRUE(busy.paintedBusy(sheet->dw_anc->horizontalHeader()->viewport()))
            << "the window, the grid's header under the menu too, is painted under the busy pointer";
        EXPECT_FALSE(busy.menuOpenWhilePaintedBusy());
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
    EXPECT_EQ(boxes(),
        QStringList({ "The database connection was lost and re-established. Please retry the action." }));
    EXPECT_EQ(sheet->retrieved(), -1);
    EXPECT_EQ(m_frame->microHelp(), QStringLiteral("Retrieving supplies and lots failed."));
    EXPECT_EQ(logged(QStringLiteral("%sent no answer for 3 seconds%")), 1) << "the report names the wait";
    user.choose(user.menu().m_refresh);
    EXPECT_EQ(sheet->retrieved(), 9);
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(InventoryStoppedServer, ARefreshWhileTheServerIsStoppedIsALostConnectionUntilItAnswers)
{
    w_supplies* sheet = logIn();
    ASSERT_NE(sheet, nullptr);
    answerErrorWindows();
    const SheetUser user(m_frame.get());
    {
        const testsupport::StoppedProcess server(m_outage.postmasterPid());
        const testsupport::StoppedProcess session(sessionPid());
        ASSERT_TRUE(server.stopped() && session.stopped());
        user.choose(user.menu().m_refresh);
        // As when the server is down: the reconnect fails (its own wait ends it) and the error
        // window says why.
        ASSERT_EQ(m_errors.size(), 1);
        EXPECT_TRUE(m_pages[0].contains(QStringLiteral("\n\nCause: Database connection lost (")))
            << m_pages[0].toStdString();
        EXPECT_EQ(sheet->retrieved(), -1);
        EXPECT_EQ(boxes(), QStringList());
    }
    user.choose(user.menu().m_refresh);
    EXPECT_EQ(boxes(),
        QStringList({ "The database connection was lost and re-established. Please retry the action." }));
    user.choose(user.menu().m_refresh);
    EXPECT_EQ(sheet->retrieved(), 9);
    EXPECT_EQ(m_errors.size(), 1);
}

// File > Save with its COMMIT held on the server (a deferred trigger on the supply table:
// sqltest::CommitStall) when the server crashes or stops under it. The server's log writer is slowed
// (sqltest::delayLogWriter), so that nothing of the save reaches the log before a crash and the
// server hands its transaction's id out again after it, as the user met it.
class InventoryCommitCut : public InventoryStoppedServer {
protected:
    void SetUp() override
    {
        InventoryStoppedServer::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString slowed
            = sqltest::delayLogWriter([this](QString* error) { return m_outage.restart(error); });
        ASSERT_TRUE(slowed.isEmpty()) << slowed.toStdString();
        QString error;
        ASSERT_TRUE(sqltest::CommitStall::install(*m_db, QStringLiteral("supply"), error))
            << error.toStdString();
    }

    // The user at the sheet, a change typed into supply 3's description.
    std::unique_ptr<SheetUser> typeChange(const char* description)
    {
        logIn();
        answerErrorWindows();
        auto user = std::make_unique<SheetUser>(m_frame.get());
        user->activate();
        user->enter(3, "supplydescription", description);
        return user;
    }

    static inline const QString kAmoxicillin = QStringLiteral("Amoxicillin 250 mg capsule");
    static constexpr const char* kRetry
        = "The database connection was lost and re-established. Please retry the action.";
};

// The server is killed and started again while the COMMIT waits, before anything of the save
// reached its log: the database, asked once it is back, has never heard of the transaction ("in the
// future"), so the save was not stored; told as any lost connection, and the next save stores.
TEST_F(InventoryCommitCut, ASaveThatACrashCutAtItsCommitIsNotStoredAndTheNextSaveStores)
{
    const auto user = typeChange("Amoxicillin after the crash");
    const grid::DataGrid& g = user->grid().engine();
    QString crashed;
    sqltest::CommitStall stall(*m_db, sessionPid(), [&] { m_outage.restart(&crashed); });
    {
        // The question comes once the server is back.
        const sql::CommitAnswerLostStep back([&] { EXPECT_TRUE(stall.held()) << crashed.toStdString(); });
        user->choose(user->menu().m_save);
    }
    EXPECT_EQ(boxes(), QStringList { kRetry });
    EXPECT_EQ(g.ModifiedCount(), 1) << "the changes stay";
    EXPECT_EQ(storedDescription(3), kAmoxicillin);

    user->choose(user->menu().m_save);
    EXPECT_EQ(boxes(), QStringList { kRetry }) << "nothing more said";
    EXPECT_EQ(g.ModifiedCount(), 0);
    EXPECT_EQ(storedDescription(3), QStringLiteral("Amoxicillin after the crash"));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

// The server crashes while the COMMIT waits, and is stopped when the save asks about it: not yet
// known. Back, another workstation's transaction takes the id the crash freed and commits, so the
// database says "committed" of the save's id and cannot tell whose COMMIT that was. The rows tell:
// supply 3's description is as the sheet read it, so the save was not stored, and the next File >
// Save stores it, once, without a word more; the sheet's title and status line are as after any
// save.
TEST_F(InventoryCommitCut, ASaveWhoseIdAnotherTransactionTookAfterACrashIsSettledByItsRows)
{
    const auto user = typeChange("Amoxicillin typed");
    const grid::DataGrid& g = user->grid().engine();
    const w_supplies* sheet = m_frame->supplies();
    QString crashed;
    sqltest::CommitStall stall(*m_db, sessionPid(), [&] { m_outage.restart(&crashed); });
    std::unique_ptr<testsupport::StoppedProcess> server;
    quint64 id = 0;
    {
        const sql::CommitAnswerLostStep stopped([&] {
            EXPECT_TRUE(stall.held()) << crashed.toStdString();
            id = sqlca.lastCommit().transaction.id;
            server = std::make_unique<testsupport::StoppedProcess>(m_outage.postmasterPid());
        });
        user->choose(user->menu().m_save);
    }
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(
        boxes()[0].startsWith(u"The connection to the database was lost before the database could say "
                              u"whether it saved your changes"))
        << boxes()[0].toStdString();
    server.reset();

    sql::Transaction other;
    ASSERT_EQ(sqltest::beginAnother(*m_db, other,
                  QStringLiteral("UPDATE supplylot SET lotnumber = lotnumber WHERE lotkey = 1")),
        id)
        << "the id handed out again";
    ASSERT_TRUE(other.commit());

    user->choose(user->menu().m_save);
    EXPECT_EQ(boxes().size(), 1) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(g.ModifiedCount(), 0);
    EXPECT_EQ(storedDescription(3), QStringLiteral("Amoxicillin typed"));
    EXPECT_EQ(sheet->Title(), QStringLiteral("Supplies and lots - 9 rows"));
    EXPECT_EQ(m_frame->microHelp(), QStringLiteral("Ready"));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

// Not known yet: the COMMIT held, the session's process and then the whole server stopped, so
// that neither the question nor the reconnect gets an answer. Then everything goes on and the
// COMMIT is carried out. The next File > Save finds the earlier save stored and says so, and
// re-establishes the connection it knows lost before the sheet reads its rows again on it: no
// "retry" box for what the user did not do.
TEST_F(InventoryCommitCut, TheSaveAfterTheWholeServerStoppedReestablishesTheConnectionBeforeTheSheetReads)
{
    const auto user = typeChange("Amoxicillin held");
    const grid::DataGrid& g = user->grid().engine();
    const qint64 pid = sessionPid();
    std::unique_ptr<testsupport::StoppedProcess> session;
    std::unique_ptr<testsupport::StoppedProcess> server;
    {
        sqltest::CommitStall stall(*m_db, pid, [&] {
            session = std::make_unique<testsupport::StoppedProcess>(pid_t(pid));
            server = std::make_unique<testsupport::StoppedProcess>(m_outage.postmasterPid());
        });
        user->choose(user->menu().m_save);
        ASSERT_TRUE(stall.held());
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].contains(u"The connection is re-established at your next action, once the "
                                        u"database answers."))
            << boxes()[0].toStdString();
        server.reset();
        session.reset();
        EXPECT_TRUE(stall.release());
        ASSERT_TRUE(stall.settled());
    }
    EXPECT_EQ(storedDescription(3), QStringLiteral("Amoxicillin held"));
    EXPECT_FALSE(sqlca.isConnected());

    user->choose(user->menu().m_save);
    EXPECT_EQ(boxes().mid(1),
        QStringList { "Your earlier changes were saved: asked again, the database confirmed that it stored "
                      "them." });
    EXPECT_EQ(g.ModifiedCount(), 0);
    EXPECT_EQ(m_frame->supplies()->retrieved(), 9) << "the sheet read its rows again";
    EXPECT_EQ(m_frame->microHelp(), QStringLiteral("Ready"));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

} // namespace
