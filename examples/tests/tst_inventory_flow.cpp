// The inventory example end to end, offscreen, on SQLite and on PostgreSQL (while the test
// cluster runs): an installation prepared as the program prepares it, then the whole flow through
// the real windows, and what it leaves in the database, the registry store and the files; and a
// nurse's session at the supplies sheet played with real clicks, keys and menu choices.
#include "examples/inventory/InventoryFlow.h"
#include "examples/inventory/InventorySetup.h"
#include "examples/inventory/m_inventory.h"
#include "examples/inventory/w_inventory_frame.h"
#include "examples/inventory/w_supplies.h"

#include "util/errors/ClosingNotice.h"
#include "util/globals.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/users/LoginCheck.h"
#include "util/windows/wr_error_handler.h"

#include "platform/core/Halt.h"
#include "platform/gridview/GridModel.h"
#include "platform/object/Events.h"
#include "platform/object/MessageBox.h"
#include "platform/profile/Profile.h"
#include "platform/sql/tests/SqlTestDatabase.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/Frame.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"
#include "testsupport/PdfText.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

// Texts as texts in the failure messages.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class InventoryFlowTest : public ::testing::TestWithParam<sqltest::Kind> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<sqltest::TestDatabase>(GetParam());
        if (!m_db->ok()) {
            if (GetParam() == sqltest::Kind::Postgres)
                GTEST_SKIP() << m_db->error().toStdString();
            FAIL() << m_db->error().toStdString();
        }
        // The installation's profile names the test's database.
        sql::Transaction t;
        m_db->configure(t);
        const InventoryDatabase profile { t.connection() };
        QString error;
        ASSERT_TRUE(prepareInventory(m_dir.path(), profile, error)) << error.toStdString();
        m_settings.pdfPath = m_dir.filePath(QStringLiteral("supplies.pdf"));
        ClosingAfterError::reset(); // an earlier test's application closed for good
    }

    void TearDown() override
    {
        rt::discardPostedEvents();
        sqlca.disconnect();
        m_db.reset();
        qunsetenv("QUORVANTA_REGISTRY");
    }

    bool runFlow()
    {
        InventoryFlow flow(m_settings, [this](const QString& line) { m_lines << line; });
        const bool ok = flow.run();
        m_figures = flow.figures();
        return ok;
    }

    QStringList steps() const
    {
        QStringList names;
        for (const QString& line : m_lines)
            names << line.section(u':', 0, 0) + (line.contains(QStringLiteral(": FAILED")) ? " FAILED" : "");
        return names;
    }

    QString saved(const char* name) const
    {
        QString text;
        qint16 number = 0;
        f_get_registry_setting(
            QStringLiteral("Supplies"), QLatin1String(name), QStringLiteral("string"), text, number);
        return text;
    }

    qint64 count(const QString& select)
    {
        QVariant n;
        return sqlca.selectInto(select, {}, { &n }) ? n.toLongLong() : -1;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<sqltest::TestDatabase> m_db;
    InventoryFlowSettings m_settings;
    QStringList m_lines;
    InventoryFlow::Figures m_figures;
};

TEST_P(InventoryFlowTest, EveryStepPassesThroughTheRealWindows)
{
    ASSERT_TRUE(runFlow()) << m_lines.join(u'\n').toStdString();
    EXPECT_EQ(steps(),
        QStringList(
            { "start", "login", "retrieve", "filter", "sort", "find", "edit", "scan", "print", "log-out" }));
    EXPECT_EQ(m_lines.at(1), QStringLiteral("login: nurse logged in after changing the password"));
    // Eight supplies; the morphine has two lots, so nine rows, three of them schedule 2.
    EXPECT_EQ(m_figures.retrieved, 9);
    EXPECT_EQ(m_figures.filtered, 3);
    EXPECT_EQ(m_figures.firstLotAfterSort, QStringLiteral("2403A"));
    EXPECT_EQ(m_figures.foundLot, QStringLiteral("OX1207"));
    EXPECT_EQ(m_figures.savedDescription, QStringLiteral("Oxycodone HCl 5 mg tablet")); // the found supply
    // The scan's NDC belongs to supply 2, whose lot 2511C is lot 6.
    EXPECT_EQ(m_figures.scannedSupply, 2);
    EXPECT_EQ(m_figures.scannedLot, 6);
    EXPECT_EQ(m_figures.pages, 1);
    EXPECT_EQ(pdfPageCount(m_settings.pdfPath), 1);
    // Every page of the printout carries the title and the date, and "Page n of m" at its foot.
    const QString printed = testsupport::pdfText(m_settings.pdfPath);
    EXPECT_TRUE(printed.contains(QStringLiteral("Supplies and lots"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(
        QStringLiteral("Printed ") + QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"))))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Page 1 of 1"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("OX1207"))) << "the rows";
    EXPECT_EQ(testsupport::pdfInfo(m_settings.pdfPath, QStringLiteral("Title")),
        QStringLiteral("Supplies and lots"))
        << "the job is named after the window printed";
    // The dialogs name the window as its users know it, not by its class.
    EXPECT_EQ(m_figures.dialogTitles,
        QStringList({ "Supplies - Supplies and lots Filter", "Supplies - Sort", "Supplies - Smart Find" }));

    // The criteria were saved for the window, so its next opening replays them without a dialog.
    EXPECT_EQ(saved("filter"), QStringLiteral(";;deaschedule;;=;;2;;;;"));
    EXPECT_EQ(saved("sort"), QStringLiteral("expirationdate;;a"));
    EXPECT_TRUE(saved("find").startsWith(QStringLiteral("lotnumber"))) << saved("find").toStdString();

    // The new password is stored and the old one no longer lets the nurse in.
    ASSERT_TRUE(sqlca.isConnected());
    EXPECT_EQ(checkLogin(QStringLiteral("nurse"), QStringLiteral("Lots4me"), 30, QStringLiteral("t")).outcome,
        LoginResult::Outcome::LoggedIn);
    EXPECT_EQ(
        checkLogin(QStringLiteral("nurse"), QStringLiteral("Change-4me"), 30, QStringLiteral("t")).outcome,
        LoginResult::Outcome::Refused);
    // Login and log-out went to the error-log table under the application's record.
    for (const char* entry : { "Logged in to Ravelbay.", "Logged out of Ravelbay." })
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM errorlog WHERE dtkey = 3 AND userkey = 21 AND "
                                       "errorcodeparm = '%1'")
                            .arg(QLatin1String(entry))),
            1)
            << entry;
}

TEST_P(InventoryFlowTest, ThePharmacistLogsStraightIn)
{
    m_settings.userId = QStringLiteral("pharmacist");
    m_settings.password = QStringLiteral("Shelf-2026");
    ASSERT_TRUE(runFlow()) << m_lines.join(u'\n').toStdString();
    EXPECT_EQ(m_lines.at(1), QStringLiteral("login: pharmacist logged in"));
}

// The supplies sheet as the frame opens it after a login: maximized, its grid filling it but for
// its margin of 8, and so again after every resize of the frame.
TEST_P(InventoryFlowTest, TheSuppliesGridFillsItsSheetAsTheFrameIsResized)
{
    m_db->configure(sqlca);
    ASSERT_TRUE(sqlca.connect()) << sqlca.SQLErrText.toStdString();
    w_inventory_frame frame;
    frame.show();
    auto* sheet = new w_supplies;
    ASSERT_EQ(rt::OpenSheet(sheet, &frame, rt::ArrangeOpen::Layered), 1);
    rt::processPostedEvents();
    ASSERT_EQ(sheet->retrieved(), 9);
    const auto fills = [&] {
        return sheet->windowStateProperty() == rt::WindowState::Maximized
            && sheet->placementWidget()->geometry() == frame.clientArea()->viewport()->rect()
            && sheet->dw_anc->geometry() == QRect(8, 8, sheet->width() - 16, sheet->height() - 16);
    };
    for (const QSize size : { QSize(900, 600), QSize(1280, 900), QSize(640, 420) }) {
        SCOPED_TRACE(testing::Message() << "frame " << size.width() << " x " << size.height());
        frame.resize(size);
        EXPECT_TRUE(QTest::qWaitFor(fills)) << sheet->dw_anc->width() << " x " << sheet->dw_anc->height()
                                            << " in " << sheet->width() << " x " << sheet->height();
    }
}

TEST_P(InventoryFlowTest, AnOfflineEntryIsReplayedAtTheStart)
{
    QFile offline(QDir(g_offline_log_folder).filePath(g_offline_log_file.value_or(QString())));
    ASSERT_TRUE(offline.open(QIODevice::WriteOnly));
    offline.write("[errorlog]\r\nerrorkey=1\r\ndtkey=3\r\nerrordate=2026-01-05 07:59:00\r\nuserkey=\r\n"
                  "systemparm=Startup\r\nsubsystemparm=w_inventory_frame\r\ncomponentparm=ue_connect\r\n"
                  "subcomponentparm=\r\nerrorcodeparm=written while the server was away\r\n");
    offline.close();
    ASSERT_TRUE(runFlow()) << m_lines.join(u'\n').toStdString();
    EXPECT_EQ(m_figures.offlineReplayed, 1);
    EXPECT_TRUE(m_lines.at(0).endsWith(QStringLiteral("1 offline log entries replayed")))
        << m_lines.at(0).toStdString();
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT count(*) FROM errorlog WHERE errorcodeparm = 'written while the server was away'")),
        1);
}

TEST_P(InventoryFlowTest, AFailedStepStopsTheFlowAndSaysWhy)
{
    m_settings.password = QStringLiteral("not-the-password");
    EXPECT_FALSE(runFlow());
    EXPECT_EQ(steps(), QStringList({ "start", "login FAILED" }));
    EXPECT_TRUE(m_lines.at(1).contains(QStringLiteral("Incorrect User ID and password.")))
        << m_lines.at(1).toStdString();
    EXPECT_FALSE(QFile::exists(m_settings.pdfPath));
}

// The user at the supplies sheet: clicks at a cell's rectangle, keys to the widget that has the
// focus (an entry a key opened takes the keys after it), menu choices through the menu bar.
class SheetUser {
public:
    explicit SheetUser(w_inventory_frame* frame)
        : m_frame(frame)
        , m_grid(frame->supplies()->dw_anc)
    {
    }
    u_dw& grid() const { return *m_grid; }
    m_inventory& menu() const { return *qobject_cast<m_inventory*>(m_frame->MenuID()); }
    int rowOf(qint64 supply) const
    {
        for (int r = 1; r <= m_grid->engine().RowCount(); ++r)
            if (m_grid->engine().getItem(r, u"supplykey").intValue() == supply)
                return r;
        return 0;
    }
    void click(qint64 supply, const char* column) const
    {
        const int section = m_grid->gridModel()->sectionOf(QString::fromLatin1(column));
        const QPoint at(
            m_grid->columnViewportPosition(section) + 5, m_grid->rowViewportPosition(rowOf(supply) - 1) + 5);
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    void type(const char* text) const
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
    }
    void key(Qt::Key k) const
    {
        QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents(); // Return applies an entry once the key is handled
    }
    // Opens the item's menu in the menu bar and clicks the item.
    void choose(rt::MenuItem* item) const
    {
        auto* top = qobject_cast<rt::MenuItem*>(item->parent());
        QMenuBar* bar = m_frame->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        QMenu* popup = top->subMenu();
        ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
        rt::processPostedEvents();
        QApplication::processEvents();
        // The frame is active again once the menu has gone (a desktop's window manager does that;
        // the offscreen platform does not).
        if (m_frame->isVisible()) {
            m_frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
        }
    }

private:
    w_inventory_frame* m_frame;
    u_dw* m_grid;
};

TEST_P(InventoryFlowTest, ANurseTypesCorrectsCancelsSavesAndLogsOut)
{
    InventoryFlow flow(m_settings, [this](const QString& line) { m_lines << line; });
    ASSERT_TRUE(flow.runThrough(QStringLiteral("retrieve"))) << m_lines.join(u'\n').toStdString();
    w_inventory_frame* frame = flow.frame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    const SheetUser nurse(frame);
    // A box nobody expects is answered with its default button (and shows up below) rather than
    // leaving the test waiting for a user.
    rt::ScriptedMessageBoxes unexpected;
    const auto stored = [this](const char* column, int supply) {
        QVariant v;
        sqlca.selectInto(
            QStringLiteral("SELECT %1 FROM supply WHERE supplykey = :key").arg(QLatin1String(column)),
            { supply }, { &v });
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    };

    // A description typed over, a slip corrected with BackSpace.
    nurse.click(3, "supplydescription");
    nurse.type("Amoxil 250 mh");
    nurse.key(Qt::Key_Backspace);
    nurse.type("g");
    nurse.key(Qt::Key_Return);
    // Another edit given up with Escape; Escape once more reaches the sheet, which stays.
    nurse.click(5, "supplysize");
    nurse.type("99");
    nurse.key(Qt::Key_Escape);
    nurse.key(Qt::Key_Escape);
    EXPECT_TRUE(unexpected.asked().isEmpty());
    ASSERT_TRUE(frame->supplies());
    ASSERT_FALSE(frame->supplies()->isClosed());
    // A letter in a number cell is refused, and the status line says so.
    nurse.click(6, "deaschedule");
    nurse.type("x");
    nurse.key(Qt::Key_Tab);
    EXPECT_EQ(
        frame->microHelp(), QStringLiteral(R"(Schedule: "x" is not a number; the entry was not taken.)"));
    EXPECT_EQ(nurse.grid().engine().GetItemString(nurse.rowOf(3), u"supplydescription"),
        QStringLiteral("Amoxil 250 mg"));
    EXPECT_EQ(nurse.grid().engine().ModifiedCount(), 1);

    // File > Save stores it; the sheet shows what was stored.
    {
        rt::ScriptedMessageBoxes boxes;
        nurse.choose(nurse.menu().m_save);
        EXPECT_TRUE(boxes.asked().isEmpty());
    }
    EXPECT_EQ(stored("supplydescription", 3), QStringLiteral("Amoxil 250 mg"));
    EXPECT_EQ(stored("supplysize", 5), QStringLiteral("10"));
    EXPECT_EQ(stored("deaschedule", 6), QStringLiteral("<null>"));
    EXPECT_EQ(nurse.grid().engine().ModifiedCount(), 0);

    // A save the database refuses says so and keeps the change: another workstation removed the
    // supply meanwhile. The error window shows the database's reason; the user goes on (Ignore).
    nurse.click(6, "supplydescription");
    nurse.type("Zofran 4 mg");
    nurse.key(Qt::Key_Return);
    ASSERT_TRUE(sqlca.execute(QStringLiteral("DELETE FROM supply WHERE supplykey = 6")));
    ASSERT_TRUE(sqlca.commit());
    QStringList errors;
    const auto ignore = [&errors](rt::Window* w) {
        auto* window = qobject_cast<wr_error_handler*>(w);
        ASSERT_NE(window, nullptr);
        errors << window->dw_system->engine().GetItemString(1, u"errortext").value_or(QString());
        rt::trigger_event(window->cb_ignore, "clicked");
    };
    {
        rt::ScriptedResponseWindows script { ignore };
        nurse.choose(nurse.menu().m_save);
    }
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Row changed between retrieve and update")))
        << errors[0].toStdString();
    EXPECT_EQ(frame->microHelp(),
        QStringLiteral("Your changes were not saved; they are still shown and can be saved again."));
    EXPECT_EQ(nurse.grid().engine().ModifiedCount(), 1);
    EXPECT_TRUE(unexpected.asked().isEmpty());

    // Log Out and Exit asks to save; Yes meets the same refusal, so the sheet stays open and the
    // user stays logged in. Data > Refresh then drops the change (No) and reads the supplies anew.
    {
        rt::ScriptedMessageBoxes boxes { 1 };
        rt::ScriptedResponseWindows script { ignore };
        nurse.choose(nurse.menu().m_logout_exit);
        ASSERT_EQ(boxes.asked().size(), 1);
        EXPECT_EQ(boxes.asked()[0].text, QStringLiteral("Do you want to save changes?"));
        EXPECT_EQ(script.opened(), QStringList { QStringLiteral("wr_error_handler") });
    }
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(g_user_id.isEmpty());
    {
        rt::ScriptedMessageBoxes boxes { 2 };
        nurse.choose(nurse.menu().m_refresh);
        EXPECT_EQ(nurse.grid().engine().RowCount(), 8); // supply 6 is gone
    }
    nurse.click(8, "supplysize");
    nurse.type("12");
    nurse.key(Qt::Key_Return);
    // Coming back from another window refreshes the sheet, and the change stays.
    {
        rt::ScriptedResponseWindows closeIt;
        nurse.choose(nurse.menu().m_find);
    }
    EXPECT_EQ(nurse.grid().engine().GetItemString(nurse.rowOf(8), u"supplysize"), QStringLiteral("12"));
    {
        rt::ScriptedMessageBoxes boxes { 1 };
        nurse.choose(nurse.menu().m_logout_exit);
        ASSERT_EQ(boxes.asked().size(), 1);
        EXPECT_EQ(boxes.asked()[0].text, QStringLiteral("Do you want to save changes?"));
    }
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(stored("supplysize", 8), QStringLiteral("12"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM errorlog WHERE dtkey = 3 AND userkey = 21 AND "
                                   "errorcodeparm = 'Logged out of Ravelbay.'")),
        1);
}

// A database that refuses writing: the login step fails on the database error it met, with the
// database's own text, the user was told that the application closes and why, and the error is
// on standard error in full.
TEST_P(InventoryFlowTest, ADatabaseThatRefusesWritingFailsTheStepAndSaysWhy)
{
    sql::Transaction t;
    m_db->configure(t);
    const bool sqlite = GetParam() == sqltest::Kind::Sqlite;
    ASSERT_EQ(profile::SetProfileString(g_ini_file, QStringLiteral("database"), QStringLiteral("dbparm"),
                  sqlite ? QStringLiteral("QSQLITE_OPEN_READONLY")
                         : t.DBParm + QStringLiteral(";options='-c default_transaction_read_only=on'")),
        1);
    const QString refusal = sqlite ? QStringLiteral("attempt to write a readonly database")
                                   : QStringLiteral("read-only transaction");
    m_settings.userId = QStringLiteral("pharmacist");
    m_settings.password = QStringLiteral("Shelf-2026");
    int halts = 0;
    rt::setHaltHandler([&halts] { ++halts; });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(runFlow());
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    rt::setHaltHandler([] { ADD_FAILURE() << "the application was halted"; });
    EXPECT_EQ(halts, 1) << "the run ends with a failing status once the frame has closed";
    EXPECT_EQ(steps(), QStringList({ "start", "login FAILED" }));
    const QString login = m_lines.value(1);
    EXPECT_TRUE(login.startsWith(QStringLiteral("login: FAILED a database error was reported: ")))
        << login.toStdString();
    EXPECT_TRUE(login.contains(refusal)) << login.toStdString();
    EXPECT_TRUE(login.contains(QStringLiteral(
        "Ravelbay will close now: the login could not be completed because of a database error.")))
        << login.toStdString();
    EXPECT_TRUE(said.contains(refusal)) << said.toStdString();
}

// The database file deleted while the supplies are shown: the next retrieve (Refresh) says so in
// the error window, naming the file, rather than showing the rows of a file nobody will open
// again; the window's Details say why the connection could not be re-established.
TEST_P(InventoryFlowTest, ARefreshAfterTheDatabaseFileWasDeletedSaysSo)
{
    if (GetParam() != sqltest::Kind::Sqlite)
        GTEST_SKIP() << "a server database has no file to delete";
    m_db->configure(sqlca);
    ASSERT_TRUE(sqlca.connect()) << sqlca.SQLErrText.toStdString();
    QPointer<w_supplies> sheet(new w_supplies);
    rt::Open(sheet);
    ASSERT_EQ(sheet->retrieved(), 9);
    ASSERT_TRUE(QFile::remove(sqlca.Database));

    QString page, shown, report;
    rt::ScriptedResponseWindows script { [&](rt::Window* w) {
        auto* window = qobject_cast<wr_error_handler*>(w);
        ASSERT_NE(window, nullptr);
        page = window->mle_error_msg->Text();
        rt::trigger_event(window->cb_details, "clicked");
        shown = window->dw_system->engine().GetItemString(1, u"errortext").value_or(QString());
        report = window->mle_report->Text();
        rt::trigger_event(window->cb_ignore, "clicked");
    } };
    sheet->ue_refresh();

    EXPECT_EQ(script.opened(), QStringList({ "wr_error_handler" }));
    EXPECT_TRUE(shown.contains(QStringLiteral("The database file %1 was deleted").arg(sqlca.Database)))
        << shown.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Connection: Database connection lost (12541 - ")))
        << report.toStdString();
    // The first page already says it, in the database layer's own words, on one line.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Error while retrieving rows.\r\n"))) << shown.toStdString();
    EXPECT_TRUE(
        page.contains(QStringLiteral("\n\nCause: Database connection lost (12541 - The database file %1")
                          .arg(sqlca.Database)))
        << page.toStdString();
    EXPECT_FALSE(QFile::exists(sqlca.Database));
    rt::Close(sheet);
}

SQLTEST_BACKENDS(InventoryFlowTest);

#ifdef INVENTORY_PATH
// The program itself, run as it is run without a display, on a database file nobody may write
// (the database of an installation prepared as the program prepares it, then made read-only). A
// database error ends the run with the error in full on standard error and a failing status: in
// the flow, and in a start-up with nobody to answer the error window (an entry of an earlier run
// waits to be replayed into the error log), which would otherwise wait for ever.
//
// Root writes any file, read-only or not, so a suite that runs as root runs the program as
// "nobody", a user the file refuses. That user must reach the build: a build in a folder only root
// may enter (root's home folder) cannot be run by it, and the test is skipped there, saying so.
class InventoryProgram : public ::testing::Test {
protected:
    static QStringList asNobody()
    {
        return { QStandardPaths::findExecutable(QStringLiteral("setpriv")), QStringLiteral("--reuid=nobody"),
            QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups") };
    }

    void SetUp() override
    {
        if (::geteuid() == 0) {
            if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
                GTEST_SKIP()
                    << "runs as root without setpriv: cannot run the program as a user the file refuses";
            QProcess probe;
            QStringList command = asNobody() << QStringLiteral(INVENTORY_PATH) << QStringLiteral("--help");
            probe.start(command.takeFirst(), command);
            const bool ran = probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit
                && probe.exitCode() == 0;
            if (!ran)
                GTEST_SKIP()
                    << "runs as root, so the program must run as \"nobody\" (root writes a read-only "
                       "file), and nobody cannot run the build at "
                    << INVENTORY_PATH << ": "
                    << QString::fromLocal8Bit(probe.readAllStandardError()).trimmed().toStdString();
        }
        ASSERT_TRUE(m_dir.isValid());
        QString error;
        ASSERT_TRUE(prepareInventory(m_dir.path(), InventoryDatabase::sqliteIn(m_dir.path()), error))
            << error.toStdString();
        qunsetenv("QUORVANTA_REGISTRY");
    }

    struct Outcome {
        int status = -1; // -1: did not end by itself
        QString out, err;
    };

    // Makes the database read-only and runs the program on the installation.
    Outcome run(const QStringList& arguments)
    {
        const QString db = m_dir.filePath(QStringLiteral("inventory.db"));
        for (const char* side : { "-wal", "-shm" })
            QFile::remove(db + QLatin1String(side));
        QStringList command { QStringLiteral(INVENTORY_PATH) };
        if (::geteuid() == 0) {
            QProcess::execute(
                QStringLiteral("chown"), { QStringLiteral("-R"), QStringLiteral("nobody"), m_dir.path() });
            QFile::setPermissions(m_dir.path(),
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                    | QFileDevice::ReadOther | QFileDevice::ExeOther);
            command = asNobody() + command;
        }
        EXPECT_TRUE(QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::ReadOther));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        process.setProcessEnvironment(env);
        process.start(command.takeFirst(),
            command + arguments + QStringList { QStringLiteral("--folder"), m_dir.path() });
        Outcome r;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
        } else if (process.exitStatus() == QProcess::NormalExit) {
            r.status = process.exitCode();
        }
        r.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(process.readAllStandardError());
        return r;
    }

    QTemporaryDir m_dir;
};

TEST_F(InventoryProgram, ADatabaseErrorEndsAnUnattendedRunWithTheErrorAndAFailingStatus)
{
    const QString refusal = QStringLiteral("attempt to write a readonly database");
    {
        SCOPED_TRACE("the flow");
        const Outcome r = run({ QStringLiteral("--flow") });
        EXPECT_EQ(r.status, 1) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("login: FAILED a database error was reported: ")))
            << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Database error: ") + refusal)) << r.err.toStdString();
    }
    {
        SCOPED_TRACE("the start-up of the program, nobody at the screen");
        QFile offline(m_dir.filePath(QStringLiteral("offline.log")));
        ASSERT_TRUE(offline.open(QIODevice::WriteOnly));
        offline.write("[errorlog]\r\nerrorkey=1\r\ndtkey=3\r\nerrordate=2026-01-05 07:59:00\r\nuserkey=\r\n"
                      "systemparm=Startup\r\nsubsystemparm=w_inventory_frame\r\ncomponentparm=ue_connect\r\n"
                      "subcomponentparm=\r\nerrorcodeparm=written while the database was away\r\n");
        offline.close();
        const Outcome r = run({});
        EXPECT_EQ(r.status, 1) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Database error: ") + refusal)) << r.err.toStdString();
    }
}
#endif

} // namespace
