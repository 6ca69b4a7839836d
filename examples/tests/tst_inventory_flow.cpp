// The inventory example end to end, offscreen, on SQLite and on PostgreSQL (while the test
// cluster runs): an installation prepared as the program prepares it, then the whole flow through
// the real windows, and what it leaves in the database, the registry store and the files; and a
// nurse's session at the supplies sheet played with real clicks, keys and menu choices.
#include "examples/inventory/InventoryFlow.h"
#include "examples/inventory/InventorySetup.h"
#include "examples/inventory/m_inventory.h"
#include "examples/inventory/w_inventory_frame.h"
#include "examples/inventory/w_supplies.h"
#include "examples/tests/ClosingWindow.h"
#include "examples/tests/InventoryInstallationTest.h"
#include "examples/tests/SheetUser.h"

#include "util/errors/ClosingNotice.h"
#include "util/errors/RoutedErrors.h"
#include "util/globals.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/users/LoginCheck.h"
#include "util_windows/wr_error_handler.h"

#include "platform/core/FatalError.h"
#include "platform/core/Halt.h"
#include "platform/core/QuotedText.h"
#include "platform/gridview/GridModel.h"
#include "platform/object/Events.h"
#include "platform/object/MessageBox.h"
#include "platform/profile/Profile.h"
#include "platform/registry/RegistryFunctions.h"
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

namespace {

class InventoryFlowTest : public InventoryInstallationTest {
protected:
    void SetUp() override
    {
        InventoryInstallationTest::SetUp();
        m_settings.pdfPath = m_dir.filePath(QStringLiteral("supplies.pdf"));
        ClosingAfterError::reset(); // an earlier test's application closed for good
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

    // The flow run up to the supplies sheet with its rows read, its frame in front for the keys
    // and clicks of a user; nullptr when it did not get there.
    w_inventory_frame* frameWithRows(InventoryFlow& flow)
    {
        if (!flow.runThrough(QStringLiteral("retrieve"))) {
            ADD_FAILURE() << m_lines.join(u'\n').toStdString();
            return nullptr;
        }
        w_inventory_frame* frame = flow.frame();
        frame->activateWindow();
        if (!QTest::qWaitForWindowActive(frame)) {
            ADD_FAILURE() << "the frame did not come to the front";
            return nullptr;
        }
        return frame;
    }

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

TEST_P(InventoryFlowTest, ANurseTypesCorrectsCancelsSavesAndLogsOut)
{
    InventoryFlow flow(m_settings, [this](const QString& line) { m_lines << line; });
    w_inventory_frame* frame = frameWithRows(flow);
    ASSERT_NE(frame, nullptr);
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
    EXPECT_EQ(frame->microHelp(),
        QStringLiteral("Schedule: \"\u2068x\u2069\" is not a number; the entry was not taken."));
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

    // A save that the database's own code refuses (a trigger's error, not a value a column or a
    // check of the table refuses) says so and keeps the change. The error window shows the
    // database's reason, the status line that the changes were not saved and are still shown; the
    // user goes on (Ignore) and leaves the change for now.
    const bool sqlite = GetParam() == sqltest::Kind::Sqlite;
    ASSERT_TRUE(sqlca.runScript(sqlite
            ? QStringLiteral("CREATE TRIGGER no_99 BEFORE UPDATE ON supply WHEN NEW.supplysize = '99' "
                             "BEGIN SELECT RAISE(ABORT, 'no size 99'); END")
            : QStringLiteral("CREATE FUNCTION no_99() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE "
                             "EXCEPTION 'no size 99'; END $$; CREATE TRIGGER no_99 BEFORE UPDATE ON supply "
                             "FOR EACH ROW WHEN (NEW.supplysize = '99') EXECUTE FUNCTION no_99()")))
        << sqlca.SQLErrText.toStdString();
    ASSERT_TRUE(sqlca.commit());
    nurse.click(7, "supplysize");
    nurse.type("99");
    nurse.key(Qt::Key_Return);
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
    EXPECT_TRUE(errors[0].contains(QStringLiteral("no size 99"))) << errors[0].toStdString();
    EXPECT_EQ(frame->microHelp(), QStringLiteral("Your changes were not saved; they are still shown."));
    EXPECT_EQ(nurse.grid().engine().ModifiedCount(), 1);
    EXPECT_TRUE(unexpected.asked().isEmpty());

    // Another workstation removed a supply that this one changed: the save is refused as a whole,
    // and the user is told which supply and how to go on, not shown a system error.
    nurse.click(6, "supplydescription");
    nurse.type("Zofran 4 mg");
    nurse.key(Qt::Key_Return);
    ASSERT_TRUE(sqlca.execute(QStringLiteral("DELETE FROM supply WHERE supplykey = 6")));
    ASSERT_TRUE(sqlca.commit());
    const QString changed
        = QStringLiteral("Supply 6 (%1) was changed or removed by another user after this window read it, so "
                         "none of your changes were saved.")
              .arg(rt::isolated(u"Ondansetron 4 mg tablet"));
    {
        rt::ScriptedMessageBoxes boxes { 1 };
        rt::ScriptedResponseWindows script;
        nurse.choose(nurse.menu().m_save);
        EXPECT_TRUE(script.opened().isEmpty());
        ASSERT_EQ(boxes.asked().size(), 1);
        EXPECT_TRUE(boxes.asked()[0].text.startsWith(changed)) << boxes.asked()[0].text.toStdString();
    }
    EXPECT_EQ(frame->microHelp(),
        QStringLiteral("Supply 6 was changed by another user; your changes were not saved."));
    EXPECT_EQ(nurse.grid().engine().ModifiedCount(), 2); // the size of 99 too

    // Log Out and Exit asks to save; Yes meets the same refusal, so the sheet stays open and the
    // user stays logged in. Data > Refresh then drops the change (No) and reads the supplies anew.
    {
        rt::ScriptedMessageBoxes boxes { 1, 1 };
        rt::ScriptedResponseWindows script;
        nurse.choose(nurse.menu().m_logout_exit);
        ASSERT_EQ(boxes.asked().size(), 2);
        EXPECT_EQ(boxes.asked()[0].text, QStringLiteral("Do you want to save changes?"));
        EXPECT_TRUE(boxes.asked()[1].text.startsWith(changed)) << boxes.asked()[1].text.toStdString();
        EXPECT_TRUE(script.opened().isEmpty());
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

// The program's start with the installation prepared: its frame opens and starts up.
int startTheFrame()
{
    return rt::runProgram(QStringLiteral("inventory"), [] {
        w_inventory_frame frame;
        rt::Open(&frame);
        rt::processPostedEvents();
        return 0;
    });
}

// A registry store the installation's user may not write (here the path of its lock file taken by
// a folder, which refuses root as well): the program's start, and a frame's start-up that meets it,
// end on it. The error window says that the application has to close and why, offers Exit only
// (pressed), no login window follows, and the program's status is 1.
TEST(InventoryStart, ARegistryStoreItMayNotWriteEndsItWithTheWindowThatSaysItHasToClose)
{
    struct Case {
        const char* where;
        bool inTheFrame;
    };
    for (const Case c : { Case { "the program's start", false }, Case { "the frame's start-up", true } }) {
        SCOPED_TRACE(c.where);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const InventoryDatabase database = InventoryDatabase::sqliteIn(dir.path());
        QString error;
        if (c.inTheFrame) {
            ASSERT_TRUE(prepareInventory(dir.path(), database, error)) << error.toStdString();
        }
        const QString lock = dir.filePath(QStringLiteral("registry.reg.lock"));
        QFile::remove(lock);
        ASSERT_TRUE(QDir().mkdir(lock));

        int halts = 0;
        rt::setHaltHandler([&halts] { ++halts; });
        ClosingWindow window;
        const int status = c.inTheFrame ? startTheFrame() : rt::runProgram(QStringLiteral("inventory"), [&] {
            return prepareInventory(dir.path(), database, error) ? 0 : 2;
        });
        const QString& page = window.page;
        const QStringList opened = window.script.opened();
        const bool ignoreOffered = window.ignoreOffered;
        rt::setHaltHandler([] { ADD_FAILURE() << "the application was halted"; });
        EXPECT_EQ(status, 1);
        EXPECT_EQ(halts, 1);
        EXPECT_EQ(opened, QStringList({ "wr_error_handler" })) << "and no login window after it";
        EXPECT_TRUE(page.startsWith(QStringLiteral("Ravelbay application has met a system error it cannot "
                                                   "recover from by itself and has to close.")))
            << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Cause: cannot lock the registry store %1: Is a directory")
                                      .arg(dir.filePath("registry.reg"))))
            << page.toStdString();
        EXPECT_FALSE(ignoreOffered);

        rt::discardPostedEvents();
        sqlca.disconnect();
        ClosingAfterError::reset(); // Exit closed the application for good
        RoutedErrors::endAction(); // the next case is another program's start
        qunsetenv("QUORVANTA_REGISTRY");
    }
}

// A database setting the connect refuses (a wait limit that is no number of seconds) is told as a
// setting to correct, not as a lost connection: the window that ends the start says so and gives
// the refusal, which names the setting, as the cause.
TEST(InventoryStart, ARefusedDatabaseSettingIsToldAsASettingToCorrect)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    ASSERT_TRUE(prepareInventory(dir.path(), InventoryDatabase::sqliteIn(dir.path()), error))
        << error.toStdString();
    ASSERT_EQ(profile::SetProfileString(g_ini_file, QStringLiteral("database"), QStringLiteral("dbparm"),
                  QStringLiteral("lock_wait=abc")),
        1);
    rt::setHaltHandler([] {});
    ClosingWindow window;
    startTheFrame();
    rt::setHaltHandler([] { ADD_FAILURE() << "the application was halted"; });
    const QString& page = window.page;
    EXPECT_EQ(window.script.opened(), QStringList({ "wr_error_handler" }));
    EXPECT_TRUE(
        page.startsWith(QStringLiteral("Ravelbay application cannot use its database as it is set up: a "
                                       "setting of the database connection is refused and has to be "
                                       "corrected, and the application has to close.")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(
        QStringLiteral("Cause: DBParm lock_wait must be a number of seconds from 0.1 to 3600, not \"abc\"")))
        << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("connection lost"))) << page.toStdString();

    rt::discardPostedEvents();
    sqlca.disconnect();
    ClosingAfterError::reset();
    RoutedErrors::endAction();
    qunsetenv("QUORVANTA_REGISTRY");
}

// A database without the application's tables, named by the installation's profile or joined by its
// name: its failed read is not taken for a workstation that is not configured. The window that ends
// the start names the database, says that its tables are missing and how to load them, with the
// database's own words; it offers Exit only, and no other box follows.
TEST(InventoryStart, ADatabaseWithoutTheTablesIsToldSoWithHowToLoadThem)
{
    struct Case {
        const char* what;
        bool postgres;
        bool joined; // as --postgres-database joins it, else named by the installation's profile alone
    };
    const Case cases[] = { { "an SQLite file without tables", false, false },
        { "a PostgreSQL database named by the profile", true, false },
        { "a PostgreSQL database joined by its name", true, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.postgres && !sqltest::pgServer().available)
            continue;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        InventoryDatabase empty = InventoryDatabase::sqliteIn(dir.path());
        sql::Transaction admin;
        QString words = QStringLiteral("no such table: node");
        QString schema = QStringLiteral("db/sqlite/schema.sql");
        if (c.postgres) {
            sqltest::configureAdmin(admin);
            empty.database = QStringLiteral("rt_empty_%1").arg(QCoreApplication::applicationPid());
            ASSERT_TRUE(
                admin.connect() && admin.execute(QStringLiteral("CREATE DATABASE %1").arg(empty.database)))
                << admin.SQLErrText.toStdString();
            static_cast<sql::ConnectionSettings&>(empty) = admin.connection();
            empty.database = QStringLiteral("rt_empty_%1").arg(QCoreApplication::applicationPid());
            words = QStringLiteral("relation \"node\" does not exist");
            schema = QStringLiteral("-f db/postgresql/schema.sql");
        } else {
            empty.database = dir.filePath(QStringLiteral("empty.db"));
            QFile file(empty.database);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QString error;
        if (c.joined) {
            ASSERT_TRUE(prepareInventory(dir.path(), empty, error, DatabaseChoice::Required))
                << error.toStdString();
        } else {
            ASSERT_TRUE(prepareInventory(dir.path(), InventoryDatabase::sqliteIn(dir.path()), error))
                << error.toStdString();
            const std::pair<const char*, QString> profile[] = { { "dbms", empty.dbms },
                { "database", empty.database }, { "servername", empty.servername },
                { "dbparm", empty.dbparm }, { "logid", empty.logid }, { "logpassword", empty.logpassword } };
            for (const auto& [key, value] : profile)
                ASSERT_EQ(profile::SetProfileString(
                              g_ini_file, QStringLiteral("database"), QLatin1String(key), value),
                    1);
        }

        rt::setHaltHandler([] {});
        rt::ScriptedMessageBoxes boxes;
        ClosingWindow window;
        startTheFrame();
        rt::setHaltHandler([] { ADD_FAILURE() << "the application was halted"; });
        const QString& page = window.page;
        EXPECT_EQ(window.script.opened(), QStringList({ "wr_error_handler" }));
        EXPECT_TRUE(boxes.asked().isEmpty()) << boxes.asked()[0].text.toStdString();
        EXPECT_FALSE(window.ignoreOffered);
        const QString where = c.postgres
            ? QStringLiteral("%1 on the PostgreSQL server %2").arg(empty.database, empty.servername)
            : QStringLiteral("%1 (SQLite)").arg(empty.database);
        for (const QString& part :
            { QStringLiteral("The database %1 does not hold the tables of Ravelbay, so "
                             "Ravelbay cannot start on it.")
                    .arg(where),
                schema, QStringLiteral("db/demo_data.sql"), QStringLiteral("The database says: ") + words })
            EXPECT_TRUE(page.contains(part)) << page.toStdString() << "\n lacks: " << part.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("not been configured"))) << page.toStdString();

        rt::discardPostedEvents();
        sqlca.disconnect();
        ClosingAfterError::reset();
        RoutedErrors::endAction();
        qunsetenv("QUORVANTA_REGISTRY");
        if (c.postgres) {
            EXPECT_TRUE(admin.execute(QStringLiteral("DROP DATABASE %1").arg(empty.database)))
                << admin.SQLErrText.toStdString();
        }
    }
}

// An installation keeps the database profile its user or administrator set, in the INI file or
// in the registry: a start writes a profile (and the node name) only where there is none, and a
// start that an option points at another database refuses such an installation.
TEST(InventoryInstallation, KeepsTheDatabaseProfileItsUserSet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    const InventoryDatabase own = InventoryDatabase::sqliteIn(dir.path());
    ASSERT_TRUE(prepareInventory(dir.path(), own, error)) << error.toStdString();
    const auto ini = [](const char* section, const char* key) {
        return profile::ProfileString(g_ini_file, QLatin1String(section), QLatin1String(key), QString());
    };
    EXPECT_EQ(ini("database", "database"), own.database);
    EXPECT_EQ(ini("system", "nodename"), kInventoryNode);

    const std::pair<const char*, const char*> set[]
        = { { "dbms", "PostgreSQL" }, { "database", "stock" }, { "servername", "db.example" },
              { "dbparm", "port=5433" }, { "logid", "ws7" }, { "logpassword", "s3cret" } };
    for (const auto& [key, value] : set)
        ASSERT_EQ(profile::SetProfileString(
                      g_ini_file, QStringLiteral("database"), QLatin1String(key), QLatin1String(value)),
            1);
    ASSERT_EQ(profile::SetProfileString(
                  g_ini_file, QStringLiteral("system"), QStringLiteral("nodename"), QStringLiteral("WS-7")),
        1);
    ASSERT_TRUE(prepareInventory(dir.path(), own, error)) << error.toStdString();
    for (const auto& [key, value] : set)
        EXPECT_EQ(ini("database", key), QLatin1String(value)) << key;
    EXPECT_EQ(ini("system", "nodename"), QStringLiteral("WS-7"));
    InventoryDatabase other = own;
    other.database = dir.filePath(QStringLiteral("other.db"));
    EXPECT_FALSE(prepareInventory(dir.path(), other, error, DatabaseChoice::Required));
    EXPECT_TRUE(error.contains(QStringLiteral("holds a database profile of its own"))) << error.toStdString();
    EXPECT_EQ(ini("database", "database"), QStringLiteral("stock"));

    // A profile in the registry alone is the installation's too.
    QTemporaryDir second;
    ASSERT_TRUE(second.isValid());
    ASSERT_TRUE(prepareInventory(second.path(), InventoryDatabase::sqliteIn(second.path()), error));
    for (const char* key : { "dbms", "database" })
        ASSERT_EQ(
            profile::SetProfileString(g_ini_file, QStringLiteral("database"), QLatin1String(key), QString()),
            1);
    ASSERT_EQ(registry::RegistrySet(g_registry_root + QStringLiteral("\\database"), QStringLiteral("dbms"),
                  QStringLiteral("PostgreSQL")),
        1);
    ASSERT_TRUE(prepareInventory(second.path(), InventoryDatabase::sqliteIn(second.path()), error));
    EXPECT_EQ(ini("database", "dbms"), QString());
    EXPECT_EQ(ini("database", "database"), QString());
    sqlca.disconnect();
    qunsetenv("QUORVANTA_REGISTRY");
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

// The database file deleted while the supplies are shown: the next retrieve (Refresh) says in the
// error window that the database is gone, naming the file, rather than showing the rows of a file
// nobody will open again; no reconnect is tried, as none can bring it back.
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

    const QString gone = QStringLiteral("The database file %1 was deleted while in use").arg(sqlca.Database);
    EXPECT_EQ(script.opened(), QStringList({ "wr_error_handler" }));
    EXPECT_TRUE(shown.contains(gone)) << shown.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("Connection: "))) << report.toStdString();
    // The first page already says it, in the database layer's own words, on one line.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Error while retrieving rows.\r\n"))) << shown.toStdString();
    EXPECT_TRUE(page.startsWith(QStringLiteral("Ravelbay application's database is gone: ")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("\n\nCause: ") + gone + QStringLiteral("\n\n")))
        << page.toStdString();
    EXPECT_FALSE(QFile::exists(sqlca.Database));
    rt::Close(sheet);
}

// The database file deleted under the supplies sheet, then Data > Refresh and File > Print at the
// menu bar: the title says the rows shown are not current, and so does every printed page.
TEST_P(InventoryFlowTest, APrintoutOfRowsThatAreNotCurrentSaysSo)
{
    if (GetParam() != sqltest::Kind::Sqlite)
        GTEST_SKIP() << "a server database has no file to delete";
    InventoryFlow flow(m_settings, [this](const QString& line) { m_lines << line; });
    w_inventory_frame* frame = frameWithRows(flow);
    ASSERT_NE(frame, nullptr);
    const SheetUser pharmacist(frame);
    const QString title = frame->supplies()->windowTitle();
    const QString notice = QStringLiteral("The retrieve failed, rows shown are not current.");
    rt::ScriptedMessageBoxes boxes;
    qputenv("QUORVANTA_PRINT_PDF", QFile::encodeName(m_settings.pdfPath));
    pharmacist.choose(pharmacist.menu().m_print);
    ASSERT_TRUE(QFile::exists(m_settings.pdfPath));
    EXPECT_FALSE(testsupport::pdfText(m_settings.pdfPath).contains(notice)) << "current rows print clean";

    ASSERT_TRUE(QFile::remove(sqlca.Database));
    {
        rt::ScriptedResponseWindows script { [](rt::Window* w) {
            auto* window = qobject_cast<wr_error_handler*>(w);
            ASSERT_NE(window, nullptr);
            QTest::mouseClick(window->cb_ignore, Qt::LeftButton);
        } };
        pharmacist.choose(pharmacist.menu().m_refresh);
        EXPECT_EQ(script.opened(), QStringList({ "wr_error_handler" }));
    }
    ASSERT_EQ(frame->supplies()->windowTitle(),
        title + QStringLiteral(" - the retrieve failed, rows shown are not current"));
    ASSERT_TRUE(QFile::remove(m_settings.pdfPath));
    pharmacist.choose(pharmacist.menu().m_print);
    const int pages = testsupport::pdfInfo(m_settings.pdfPath, QStringLiteral("Pages")).toInt();
    ASSERT_GE(pages, 1);
    for (int page = 1; page <= pages; ++page) {
        const QString text = testsupport::pdfText(m_settings.pdfPath, page);
        EXPECT_EQ(text.trimmed().section(u'\n', 0, 0).trimmed(), notice) << "page " << page << ":\n"
                                                                         << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Supplies and lots"))) << text.toStdString();
    }
    EXPECT_TRUE(testsupport::pdfText(m_settings.pdfPath).contains(QStringLiteral("OX1207")))
        << "the rows still shown";
}

// The database file deleted, with its journal files, while the pharmacist changes a description:
// File > Save says that the file was deleted while in use, that nothing was saved and no save can
// store while the program runs on it, and that the changes are still shown, with no error window.
// The next File > Save says the same, never that the connection comes back once the database
// answers, and no empty database is made in the file's place.
TEST_P(InventoryFlowTest, ASaveAfterTheDatabaseFileWasDeletedSaysItIsGone)
{
    if (GetParam() != sqltest::Kind::Sqlite)
        GTEST_SKIP() << "a server database has no file to delete";
    InventoryFlow flow(m_settings, [this](const QString& line) { m_lines << line; });
    w_inventory_frame* frame = frameWithRows(flow);
    ASSERT_NE(frame, nullptr);
    const SheetUser pharmacist(frame);
    const QString file = sqlca.Database;
    for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(file + suffix);
    ASSERT_FALSE(QFile::exists(file));
    pharmacist.click(1, "supplydescription");
    pharmacist.type("Gauze after the file went");
    pharmacist.key(Qt::Key_Return);
    ASSERT_EQ(pharmacist.grid().engine().ModifiedCount(), 1);

    rt::ScriptedResponseWindows windows;
    for (const char* which : { "the first save", "the next one" }) {
        SCOPED_TRACE(which);
        rt::ScriptedMessageBoxes boxes;
        pharmacist.choose(pharmacist.menu().m_save);
        ASSERT_EQ(boxes.asked().size(), 1);
        EXPECT_EQ(boxes.asked()[0].text,
            QStringLiteral(
                "The database file %1 was deleted while in use, so none of your changes were "
                "saved.\r\n\r\nNo save can store anything while the program runs on a database that "
                "is gone. Your changes are still shown.")
                .arg(file));
        EXPECT_EQ(frame->microHelp(),
            QStringLiteral("Your changes were not saved: the database is gone, and no save can store them "
                           "while the program runs."));
        EXPECT_EQ(pharmacist.grid().engine().ModifiedCount(), 1);
    }
    EXPECT_TRUE(windows.opened().isEmpty()) << windows.opened().join(u' ').toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

// A description longer than its column, typed into the sheet, then File > Print before File > Save:
// every page says that the rows hold changes that are not saved, and the description prints whole,
// within its column. Once saved, the pages print it the same way without the notice.
TEST_P(InventoryFlowTest, APrintoutShowsWholeDescriptionsAndSaysWhenChangesAreNotSaved)
{
    InventoryFlow flow(m_settings, [this](const QString& line) { m_lines << line; });
    w_inventory_frame* frame = frameWithRows(flow);
    ASSERT_NE(frame, nullptr);
    const SheetUser pharmacist(frame);
    rt::ScriptedMessageBoxes boxes;
    qputenv("QUORVANTA_PRINT_PDF", QFile::encodeName(m_settings.pdfPath));
    const QString notice = QStringLiteral("Rows shown hold changes that are not saved.");
    const QString description = QStringLiteral("Acetaminophen 500 mg tablet, blister pack of 100");
    // The description column's right edge on paper: the page's margin, then three quarters of a
    // point for each pixel of the columns up to it.
    const u_dw& grid = pharmacist.grid();
    const int section = grid.gridModel()->sectionOf(QStringLiteral("supplydescription"));
    double pixels = 0;
    for (int s = 0; s <= section; ++s)
        pixels += grid.columnWidth(s);
    const double right = 36 + pixels * 0.75;
    // Each page's first line, and whether the description's words are all on the page, each
    // within its column.
    const auto printed = [&](QStringList& heads) {
        QFile::remove(m_settings.pdfPath);
        pharmacist.choose(pharmacist.menu().m_print);
        const int pages = testsupport::pdfInfo(m_settings.pdfPath, QStringLiteral("Pages")).toInt();
        EXPECT_GE(pages, 1);
        heads.clear();
        QStringList words = description.split(u' ');
        for (int page = 1; page <= pages; ++page) {
            heads << testsupport::pdfText(m_settings.pdfPath, page).trimmed().section(u'\n', 0, 0).trimmed();
            for (const testsupport::PdfWord& word : testsupport::pdfWords(m_settings.pdfPath, page))
                if (words.contains(word.text) && word.box.right() <= right + 1)
                    words.removeOne(word.text);
        }
        return words.isEmpty();
    };

    pharmacist.click(1, "supplydescription");
    pharmacist.type(description.toLatin1().constData());
    pharmacist.key(Qt::Key_Return);
    ASSERT_EQ(grid.engine().GetItemString(pharmacist.rowOf(1), u"supplydescription"), description);
    QStringList heads;
    EXPECT_TRUE(printed(heads)) << "the description cut";
    ASSERT_FALSE(heads.isEmpty());
    for (const QString& head : heads)
        EXPECT_EQ(head, notice);

    pharmacist.choose(pharmacist.menu().m_save);
    ASSERT_EQ(grid.engine().ModifiedCount(), 0);
    EXPECT_TRUE(printed(heads)) << "the description cut";
    for (const QString& head : heads)
        EXPECT_TRUE(head.contains(QStringLiteral("Supplies and lots"))) << head.toStdString();
    qunsetenv("QUORVANTA_PRINT_PDF");
}

SQLTEST_BACKENDS(InventoryFlowTest);

#ifdef INVENTORY_PATH
// The program itself, run as it is run without a display, on an installation prepared as the
// program prepares it (SQLite) and then broken, as a program's user meets it.
//
// Root writes any file, read-only or not, so a suite that runs as root runs the program as
// "nobody" where a test needs a user whom a file or folder refuses. That user must reach the build:
// a build in a folder only root may enter (root's home folder) cannot be run by it, and such a
// test is skipped there, saying so.
class InventoryProgram : public ::testing::Test {
protected:
    static QStringList asNobody()
    {
        return { QStandardPaths::findExecutable(QStringLiteral("setpriv")), QStringLiteral("--reuid=nobody"),
            QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups") };
    }

    // Run as root: why "nobody" cannot run the build ("" when it can).
    static std::string whyNobodyCannotRunIt()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            return "runs as root without setpriv: cannot run the program as a user a file refuses";
        QProcess probe;
        QStringList command = asNobody() << QStringLiteral(INVENTORY_PATH) << QStringLiteral("--help");
        probe.start(command.takeFirst(), command);
        if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit
            && probe.exitCode() == 0)
            return {};
        return "runs as root, so the program must run as \"nobody\" (root writes what refuses others), "
               "and nobody cannot run the build at " INVENTORY_PATH ": "
            + QString::fromLocal8Bit(probe.readAllStandardError()).trimmed().toStdString();
    }

    void SetUp() override
    {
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

    // Runs the program on the installation, as this process's user or as "nobody".
    Outcome start(const QStringList& arguments, bool asNobodyUser = false)
    {
        QStringList command { QStringLiteral(INVENTORY_PATH) };
        if (asNobodyUser)
            command = asNobody() + command;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        process.setProcessEnvironment(env);
        const QString program = command.takeFirst();
        process.start(
            program, command + arguments + QStringList { QStringLiteral("--folder"), m_dir.path() });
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

    // Makes the database read-only (as root: the installation nobody's, the program run as nobody)
    // and runs the program on the installation.
    Outcome runOnAReadOnlyDatabase(const QStringList& arguments)
    {
        const QString db = m_dir.filePath(QStringLiteral("inventory.db"));
        for (const char* side : { "-wal", "-shm" })
            QFile::remove(db + QLatin1String(side));
        const bool root = ::geteuid() == 0;
        if (root) {
            QProcess::execute(
                QStringLiteral("chown"), { QStringLiteral("-R"), QStringLiteral("nobody"), m_dir.path() });
            QFile::setPermissions(m_dir.path(), kOwnerAll | QFileDevice::ReadOther | QFileDevice::ExeOther);
        }
        EXPECT_TRUE(QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::ReadOther));
        return start(arguments, root);
    }

    static constexpr QFileDevice::Permissions kOwnerAll
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QTemporaryDir m_dir;
};

// A database error ends the run with the error in full on standard error and a failing status: in
// the flow, and in a start-up with nobody to answer the error window (an entry of an earlier run
// waits to be replayed into the error log), which would otherwise wait for ever.
TEST_F(InventoryProgram, ADatabaseErrorEndsAnUnattendedRunWithTheErrorAndAFailingStatus)
{
    if (const std::string why = ::geteuid() == 0 ? whyNobodyCannotRunIt() : std::string(); !why.empty())
        GTEST_SKIP() << why;
    const QString refusal = QStringLiteral("attempt to write a readonly database");
    {
        SCOPED_TRACE("the flow");
        const Outcome r = runOnAReadOnlyDatabase({ QStringLiteral("--flow") });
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
        const Outcome r = runOnAReadOnlyDatabase({});
        EXPECT_EQ(r.status, 1) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Database error: ") + refusal)) << r.err.toStdString();
    }
}

// A registry store the program may not write: the path of its lock file taken by a folder (which
// refuses root as well), then an installation folder of another account that the program's user
// may only read. The cause goes to standard error and the run ends with status 1, in the flow and
// at the program's start; never through an abort.
TEST_F(InventoryProgram, ARegistryStoreItMayNotWriteEndsTheRunWithTheCauseAndStatus1)
{
    const QString store = m_dir.filePath(QStringLiteral("registry.reg"));
    const QString lock = store + QStringLiteral(".lock");
    ASSERT_TRUE(QFile::remove(lock));
    ASSERT_TRUE(QDir().mkdir(lock));
    const auto endsOnIt = [](const Outcome& r, const QString& cause) {
        EXPECT_EQ(r.status, 1) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Error: ") + cause)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("terminate called"))) << r.err.toStdString();
    };
    for (const QStringList& arguments : { QStringList { QStringLiteral("--flow") }, QStringList {} }) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        endsOnIt(
            start(arguments), QStringLiteral("cannot lock the registry store %1: Is a directory").arg(store));
    }
    ASSERT_TRUE(QDir().rmdir(lock));

    SCOPED_TRACE("a folder its user may only read");
    const bool root = ::geteuid() == 0;
    if (const std::string why = root ? whyNobodyCannotRunIt() : std::string(); !why.empty())
        GTEST_SKIP() << why;
    const QFileDevice::Permissions readOnly
        = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), root ? readOnly | QFileDevice::WriteOwner : readOnly));
    const Outcome r = start({}, root);
    QFile::setPermissions(m_dir.path(), kOwnerAll);
    endsOnIt(r, QStringLiteral("cannot lock the registry store %1: Permission denied").arg(store));
}
#endif

} // namespace
