// Workstations on one database of the throwaway PostgreSQL cluster that one of them made as a
// scratch database (--postgres) and the others joined by its name (--postgres-database), on a
// cluster of this test's own, which it restarts: a save refused because another workstation
// changed the row meanwhile, and who drops the database as they leave: a restart of the server
// between two actions, a workstation started again from its folder alone, a workstation's own
// session still ending as it leaves, a joiner that leaves last, one that cannot record itself,
// records of workstations that ended without leaving, and a database that is not a scratch one;
// and a server that stops answering while a workstation connects to it, at its start and at a login.
#include "examples/inventory/InventoryFlow.h"
#include "examples/inventory/InventorySetup.h"
#include "examples/inventory/PostgresScratchDatabase.h"
#include "examples/inventory/w_inventory_frame.h"
#include "examples/tests/ClosingWindow.h"
#include "examples/tests/SheetUser.h"

#include "util/database/f_check_database_connection.h"
#include "util/errors/ClosingNotice.h"
#include "util/errors/RoutedErrors.h"
#include "util/globals.h"
#include "util/users/LoginCheck.h"
#include "util_windows/LoginPanel.h"
#include "util_windows/wr_error_handler.h"

#include "platform/core/FatalError.h"
#include "platform/core/Halt.h"
#include "platform/core/QuotedText.h"
#include "platform/object/Events.h"
#include "platform/object/MessageBox.h"
#include "platform/object/Pointer.h"
#include "platform/profile/Profile.h"
#include "platform/sql/WorkNotice.h"
#include "platform/sql/tests/SqlTestDatabase.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"
#include "testsupport/PgClusterOutage.h"
#include "testsupport/StoppedProcess.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStatusBar>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The program's way out after its session. Answers what it said on standard error.
QString leaveAsTheProgramDoes(PostgresScratchDatabase& own)
{
    testing::internal::CaptureStderr();
    leaveInventoryDatabase(own);
    return QString::fromStdString(testing::internal::GetCapturedStderr());
}

// Whether the cluster holds the database `name`.
bool exists(const QString& name)
{
    sql::Transaction admin;
    sqltest::configureAdmin(admin);
    QVariant found;
    EXPECT_TRUE(admin.connect()
        && admin.selectInto(
            QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), { name }, { &found }))
        << admin.SQLErrText.toStdString();
    return found.toInt() == 1;
}

// What a workstation that leaves a database to others says, up to the reason.
QString leftOnTheServer(const QString& name)
{
    return QStringLiteral("the database %1 is left on the server: ").arg(name);
}

// The flow of the pharmacist, who logs straight in, at the installation in `folder` of a workstation
// whose part in the database is `workstation`.
InventoryFlowSettings pharmacistAt(const QString& folder, PostgresScratchDatabase* workstation)
{
    InventoryFlowSettings settings;
    settings.userId = QStringLiteral("pharmacist");
    settings.password = QStringLiteral("Shelf-2026");
    settings.pdfPath = QDir(folder).filePath(QStringLiteral("supplies.pdf"));
    settings.workstation = workstation;
    return settings;
}

// A scratch database as --postgres makes it, and the folder of another workstation's installation.
struct ScratchAndFolder {
    PostgresScratchDatabase maker;
    QString name;
    QTemporaryDir dir;
    QString error; // why make() failed

    bool make()
    {
        if (!dir.isValid() || !maker.create(error))
            return false;
        name = maker.profile().database;
        return true;
    }
};

// Tests that stop or restart the server: they run on a cluster of their own.
class OnAClusterOfItsOwn : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!outage.available())
            GTEST_SKIP() << "needs a PostgreSQL cluster of its own (scripts/pg-cluster.sh run)";
    }

    testsupport::PgClusterOutage outage;
};
using InventoryWorkstationRestart = OnAClusterOfItsOwn;
using InventoryConnect = OnAClusterOfItsOwn;

// Two workstations on one PostgreSQL database that the first one made, the second joining it as
// --postgres-database joins it, both showing the supplies. One process plays both: the first is
// the flow's frame on sqlca, logged in as the pharmacist; the second's sheet reads and saves
// through a connection of its own.
class InventoryTwoWorkstations : public OnAClusterOfItsOwn {
protected:
    void SetUp() override
    {
        OnAClusterOfItsOwn::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(shared.create(error)) << error.toStdString();
        ASSERT_TRUE(prepareInventory(dir.path(), shared.profile(), error, DatabaseChoice::Required))
            << error.toStdString();
        settings = pharmacistAt(dir.path(), &shared);
        flow = std::make_unique<InventoryFlow>(settings, [this](const QString& line) { lines << line; });
        ASSERT_TRUE(flow->runThrough(QStringLiteral("retrieve"))) << lines.join(u'\n').toStdString();

        ASSERT_TRUE(joined.join(shared.profile().database, error)) << error.toStdString();
        connection.setConnection(joined.profile());
        ASSERT_TRUE(connection.connect()) << connection.SQLErrText.toStdString();
        secondFrame.show();
        g_frame = &secondFrame;
        secondFrame.ii_status = 1; // the same user, logged in there too
        secondFrame.ue_after_login();
        rt::processPostedEvents();
        ASSERT_TRUE(secondFrame.supplies());
        secondFrame.supplies()->dw_anc->engine().SetTransObject(&connection);
    }

    void TearDown() override
    {
        rt::discardPostedEvents();
        sqlca.disconnect();
        connection.disconnect();
        qunsetenv("QUORVANTA_REGISTRY");
    }

    // A supply's column as the database holds it, read through sqlca or the given connection.
    static QString stored(const char* column, int supply, sql::Transaction& through = sqlca)
    {
        QVariant v;
        (void)through.selectInto( // a failed read shows as an empty value
            QStringLiteral("SELECT %1 FROM supply WHERE supplykey = :key").arg(QLatin1String(column)),
            { supply }, { &v });
        return v.toString();
    }

    // A supply's column as the sheet shows it.
    static QString shown(const SheetUser& user, int supply, const char16_t* column)
    {
        return user.grid().engine().GetItemString(user.rowOf(supply), column).value_or(QString());
    }

    QTemporaryDir dir;
    PostgresScratchDatabase shared; // the first workstation's part in the database
    PostgresScratchDatabase joined; // the second's
    InventoryFlowSettings settings;
    QStringList lines;
    std::unique_ptr<InventoryFlow> flow;
    sql::Transaction connection;
    w_inventory_frame secondFrame;
};

// The first saves a supply's description; then the second saves a size of supply 3 and its own
// description of supply 4. The second save is refused as a whole: its user is told which supply
// another user changed and how to go on (no error window), nothing of the save is stored, the
// first change stays, and the second user's edits stay in the grid until Refresh is answered No;
// then the second user's change saves.
TEST_F(InventoryTwoWorkstations, TheLaterSaveOfASupplyChangedMeanwhileIsRefusedAndSaysWhich)
{
    const SheetUser first(flow->frame());
    const SheetUser second(&secondFrame);
    rt::ScriptedMessageBoxes unexpected;
    second.choose(second.menu().m_refresh); // read through its own connection
    ASSERT_EQ(shown(second, 4, u"supplydescription"), QStringLiteral("Heparin 5000 units/mL injection"));

    first.activate();
    first.click(4, "supplydescription");
    first.type("Heparin A edit");
    first.key(Qt::Key_Return);
    first.choose(first.menu().m_save);
    ASSERT_EQ(stored("supplydescription", 4), QStringLiteral("Heparin A edit"));

    second.activate();
    second.click(3, "supplysize");
    second.type("25");
    second.key(Qt::Key_Return);
    second.click(4, "supplydescription");
    second.type("Heparin B edit");
    second.key(Qt::Key_Return);
    {
        rt::ScriptedMessageBoxes boxes { 1 };
        rt::ScriptedResponseWindows windows;
        second.choose(second.menu().m_save);
        EXPECT_TRUE(windows.opened().isEmpty()) << windows.opened().join(u' ').toStdString();
        ASSERT_EQ(boxes.asked().size(), 1);
        const QString told = boxes.asked()[0].text;
        EXPECT_TRUE(
            told.startsWith(QStringLiteral("Supply 4 (%1) was changed or removed by another user after this "
                                           "window read it, so none of your changes were saved.")
                                .arg(rt::isolated(u"Heparin 5000 units/mL injection"))))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("Data > Refresh shows what is stored now")))
            << told.toStdString();
    }
    EXPECT_EQ(stored("supplydescription", 4), QStringLiteral("Heparin A edit"));
    EXPECT_EQ(stored("supplysize", 3), QStringLiteral("1"));
    EXPECT_EQ(shown(second, 4, u"supplydescription"), QStringLiteral("Heparin B edit"));
    EXPECT_EQ(shown(second, 3, u"supplysize"), QStringLiteral("25"));
    EXPECT_EQ(second.grid().engine().ModifiedCount(), 2);
    QVariant logged;
    ASSERT_TRUE(
        sqlca.selectInto(QStringLiteral("SELECT COUNT(*) FROM errorlog WHERE subcomponentparm = '-3' AND "
                                        "errorcodeparm LIKE '%Row changed between retrieve and update%'"),
            {}, { &logged }));
    EXPECT_EQ(logged.toInt(), 1) << "the refusal is in the log";

    // Refresh answered No shows what is stored; the second user's change then saves.
    {
        rt::ScriptedMessageBoxes boxes { 2 };
        second.choose(second.menu().m_refresh);
        ASSERT_EQ(boxes.asked().size(), 1);
        EXPECT_EQ(boxes.asked()[0].text, QStringLiteral("Do you want to save changes?"));
    }
    EXPECT_EQ(shown(second, 4, u"supplydescription"), QStringLiteral("Heparin A edit"));
    second.click(4, "supplydescription");
    second.type("Heparin B edit");
    second.key(Qt::Key_Return);
    second.choose(second.menu().m_save);
    EXPECT_EQ(stored("supplydescription", 4), QStringLiteral("Heparin B edit"));
    EXPECT_TRUE(unexpected.asked().isEmpty());
}

// Both save; then the server restarts, as a cut that the second workstation, between two actions,
// has not noticed yet: no session of either is left. The first, which made the database, logs out
// and exits as the program does. The second is still recorded on the database, so the database is
// left to it, and the first says so and how to drop it; the second's next action reconnects (as
// its connection check does), and its Refresh reads what both stored.
TEST_F(InventoryTwoWorkstations, TheFirstOnesExitAfterARestartOfTheServerLeavesTheDatabaseToTheOthers)
{
    const SheetUser first(flow->frame());
    const SheetUser second(&secondFrame);
    rt::ScriptedMessageBoxes unexpected;
    first.activate();
    first.click(4, "supplydescription");
    first.type("Heparin A edit");
    first.key(Qt::Key_Return);
    first.choose(first.menu().m_save);
    second.activate();
    second.choose(second.menu().m_refresh);
    second.click(3, "supplydescription");
    second.type("Amoxicillin B edit");
    second.key(Qt::Key_Return);
    second.choose(second.menu().m_save);
    ASSERT_EQ(stored("supplydescription", 3, connection), QStringLiteral("Amoxicillin B edit"));

    QString error;
    ASSERT_TRUE(outage.restart(&error)) << error.toStdString();
    first.activate();
    first.choose(first.menu().m_logout_exit);
    ASSERT_FALSE(flow->frame()->isVisible());
    const QString name = shared.profile().database;
    const QString said = leaveAsTheProgramDoes(shared);
    EXPECT_TRUE(said.contains(
        leftOnTheServer(name) + QStringLiteral("1 other workstation(s) joined it and have not left: ")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("-c 'DROP DATABASE %1'").arg(name))) << said.toStdString();
    EXPECT_TRUE(exists(name));

    connection.disconnect();
    ASSERT_TRUE(connection.connect()) << connection.SQLErrText.toStdString();
    {
        rt::ScriptedResponseWindows windows;
        second.activate();
        second.choose(second.menu().m_refresh);
        EXPECT_TRUE(windows.opened().isEmpty()) << windows.opened().join(u' ').toStdString();
    }
    EXPECT_EQ(shown(second, 3, u"supplydescription"), QStringLiteral("Amoxicillin B edit"));
    EXPECT_EQ(shown(second, 4, u"supplydescription"), QStringLiteral("Heparin A edit"));
    EXPECT_TRUE(unexpected.asked().isEmpty());
}

// A workstation that joined the database with --postgres-database and exited is started again as a
// workstation is started, from its folder alone (its profile names the database), and saves a
// change. The server restarts; the workstation that made the database logs out and exits: the
// database is left to the other, whose record its start made, and says so. The change is there,
// and the second workstation's own exit then drops the database as the last one out.
TEST_F(InventoryWorkstationRestart, StartedFromItsFolderAloneItIsRecordedThere)
{
    ScratchAndFolder made;
    ASSERT_TRUE(made.make()) << made.error.toStdString();
    auto& [maker, name, dir, error] = made;
    {
        // What the folder keeps of its start with --postgres-database: the database's profile.
        PostgresScratchDatabase joinedBefore;
        ASSERT_TRUE(joinedBefore.join(name, error)) << error.toStdString();
        ASSERT_TRUE(prepareInventory(dir.path(), joinedBefore.profile(), error, DatabaseChoice::Required))
            << error.toStdString();
        sqlca.disconnect();
        EXPECT_FALSE(joinedBefore.leave()) << "the maker is still on it";
    }
    PostgresScratchDatabase restarted;
    ASSERT_TRUE(
        prepareInventory(dir.path(), InventoryDatabase::sqliteIn(dir.path()), error, DatabaseChoice::Default))
        << error.toStdString();
    const InventoryFlowSettings settings = pharmacistAt(dir.path(), &restarted);
    QStringList lines;
    InventoryFlow flow(settings, [&lines](const QString& line) { lines << line; });
    ASSERT_TRUE(flow.runThrough(QStringLiteral("edit"))) << lines.join(u'\n').toStdString();
    ASSERT_EQ(sqlca.Database, name);
    const QString saved = flow.figures().savedDescription;
    ASSERT_FALSE(saved.isEmpty());

    ASSERT_TRUE(outage.restart(&error)) << error.toStdString();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(maker.leave());
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(said.contains(
        leftOnTheServer(name) + QStringLiteral("1 other workstation(s) joined it and have not left: ")))
        << said.toStdString();
    ASSERT_TRUE(exists(name));
    sql::Transaction reader;
    reader.setConnection(maker.profile());
    QVariant stored;
    ASSERT_TRUE(reader.connect()
        && reader.selectInto(QStringLiteral("SELECT count(*) FROM supply WHERE supplydescription = ?"),
            { saved }, { &stored }))
        << reader.SQLErrText.toStdString();
    EXPECT_EQ(stored.toInt(), 1);
    reader.disconnect();

    {
        rt::ScriptedMessageBoxes boxes;
        const SheetUser user(flow.frame());
        user.choose(user.menu().m_logout_exit);
    }
    const QString saidAtExit = leaveAsTheProgramDoes(restarted);
    EXPECT_TRUE(saidAtExit.isEmpty()) << saidAtExit.toStdString();
    EXPECT_FALSE(exists(name));
    rt::discardPostedEvents();
    qunsetenv("QUORVANTA_REGISTRY");
}

// A folder's next start takes out the records of its own earlier runs on this host that will never
// leave: one that was killed (its process no longer runs), and one whose way out could not reach
// the server (it logged out while the server was down). A record of another folder stays. The
// database then goes with the last one out rather than being kept by records nobody takes out.
TEST_F(InventoryWorkstationRestart, AFolderTakesOutTheRecordsOfItsOwnEarlierRuns)
{
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString host = QSysInfo::machineHostName();
    for (const bool killed : { true, false }) {
        SCOPED_TRACE(killed ? "killed" : "left while the server was down");
        ScratchAndFolder made;
        ASSERT_TRUE(made.make()) << made.error.toStdString();
        auto& [maker, name, dir, error] = made;
        const QString folder = QDir(dir.path()).absolutePath();
        sql::Transaction t;
        t.setConnection(maker.profile());
        t.AutoCommit = true;
        ASSERT_TRUE(t.connect()) << t.SQLErrText.toStdString();
        const QString insert = QStringLiteral(
            "INSERT INTO scratch_workstation (token, host, folder, pid) VALUES (?, ?, ?, ?)");
        ASSERT_TRUE(
            t.execute(insert, { QStringLiteral("elsewhere"), host, QStringLiteral("/elsewhere"), endedPid }))
            << t.SQLErrText.toStdString();
        if (killed) {
            ASSERT_TRUE(t.execute(insert, { QStringLiteral("killed"), host, folder, endedPid }))
                << t.SQLErrText.toStdString();
        } else {
            PostgresScratchDatabase earlier(dir.path());
            ASSERT_TRUE(earlier.join(name, error)) << error.toStdString();
            ASSERT_TRUE(outage.down(&error)) << error.toStdString();
            testing::internal::CaptureStderr();
            EXPECT_FALSE(earlier.leave());
            const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
            EXPECT_TRUE(
                said.contains(QStringLiteral("this workstation's record could not be taken out of it")))
                << said.toStdString();
            ASSERT_TRUE(outage.up(&error)) << error.toStdString();
            t.disconnect();
            ASSERT_TRUE(t.connect()) << t.SQLErrText.toStdString();
        }
        const auto records = [&t](const QString& where, const QVariant& value) {
            QVariant n;
            EXPECT_TRUE(t.selectInto(
                QStringLiteral("SELECT count(*) FROM scratch_workstation WHERE %1 = ?").arg(where), { value },
                { &n }))
                << t.SQLErrText.toStdString();
            return n.toInt();
        };
        ASSERT_EQ(records(QStringLiteral("folder"), folder), 1) << "the earlier run's";

        PostgresScratchDatabase next(dir.path());
        ASSERT_TRUE(next.join(name, error)) << error.toStdString();
        EXPECT_EQ(records(QStringLiteral("folder"), folder), 1) << "its own only";
        EXPECT_EQ(records(QStringLiteral("token"), QStringLiteral("elsewhere")), 1);

        ASSERT_TRUE(t.execute(QStringLiteral("DELETE FROM scratch_workstation WHERE token = 'elsewhere'")));
        t.disconnect();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(maker.leave()) << "left to the folder's next start";
        testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(next.leave()) << "the last one out";
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(said.isEmpty()) << said.toStdString();
        EXPECT_FALSE(exists(name));
    }
}

// A workstation alone on the database it made: its own session's server process is still ending
// as it leaves (stopped by the test as the program closes the connection, and let go once the leave
// waits for it). The database goes all the same, and nothing is said of it.
TEST(InventoryScratchDatabase, GoesWithTheLastOneOutWhileItsOwnSessionIsStillEnding)
{
    if (!sqltest::pgServer().available)
        GTEST_SKIP() << "PostgreSQL cluster not available";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PostgresScratchDatabase scratch;
    QString error;
    ASSERT_TRUE(scratch.create(error)) << error.toStdString();
    ASSERT_TRUE(prepareInventory(dir.path(), scratch.profile(), error, DatabaseChoice::Required))
        << error.toStdString();
    InventoryFlowSettings settings;
    settings.pdfPath = dir.filePath(QStringLiteral("supplies.pdf"));
    settings.workstation = &scratch;
    QStringList lines;
    ASSERT_TRUE(InventoryFlow(settings, [&lines](const QString& line) { lines << line; }).run())
        << lines.join(u'\n').toStdString();

    QVariant pid;
    ASSERT_TRUE(sqlca.selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, { &pid }))
        << sqlca.SQLErrText.toStdString();
    std::optional<testsupport::StoppedProcess> ending(std::in_place, pid.toLongLong());
    ASSERT_TRUE(ending->stopped());
    int waited = 0;
    const ScratchLeaveWaitStep letGo([&] {
        ++waited;
        ending.reset();
    });
    const QString name = scratch.profile().database;
    const QString said = leaveAsTheProgramDoes(scratch);
    EXPECT_EQ(waited, 1);
    EXPECT_TRUE(said.contains(QStringLiteral("is still ending; the database goes once it has")))
        << "the wait is told: " << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("is left on the server"))) << said.toStdString();
    EXPECT_FALSE(exists(name));
    rt::discardPostedEvents();
    qunsetenv("QUORVANTA_REGISTRY");
}

// A process's start as a workstation's record carries it: the boot's id and the start in clock
// ticks since the boot, the 22nd field of its stat line.
QString startOf(pid_t pid)
{
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!boot.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return QString::fromLatin1(boot.readAll().trimmed() + '/' + fields.value(19));
}

// Records that another workstation left behind as the maker leaves. A process of this host that no
// longer runs, or whose id another program has taken since (its start differs), ended without
// leaving, and the leaver says so; one still running, or of another host, is still joined. Each
// keeps the database.
TEST(InventoryScratchDatabase, ARecordOfAProcessThatNoLongerRunsIsToldAsEndedWithoutLeaving)
{
    if (!sqltest::pgServer().available)
        GTEST_SKIP() << "PostgreSQL cluster not available";
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 gonePid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    // One that has ended and is not reaped yet (a zombie), as a killed workstation is for a moment.
    const pid_t zombie = ::fork();
    if (zombie == 0)
        ::_exit(0);
    ASSERT_GT(zombie, 0);
    siginfo_t exited {};
    ASSERT_EQ(::waitid(P_PID, id_t(zombie), &exited, WEXITED | WNOWAIT), 0);
    struct Reap {
        pid_t pid;
        ~Reap() { ::waitpid(pid, nullptr, 0); }
    } reap { zombie };
    const QString host = QSysInfo::machineHostName();
    const qint64 self = QCoreApplication::applicationPid();

    struct Case {
        const char* what;
        QString host;
        qint64 pid;
        bool ownStart; // the record carries this process's start; else another's ("" for none)
        QString otherStart;
        bool ended;
    };
    const Case cases[] = {
        { "a process of this host that ended", host, gonePid, false, QString(), true },
        { "one that ended and is not reaped yet", host, zombie, false, startOf(zombie), true },
        { "its id taken by another program since", host, self, false, QStringLiteral("x/1"), true },
        { "a process of this host still running", host, self, true, QString(), false },
        { "a process of another host", QStringLiteral("elsewhere.example"), gonePid, false, QString(),
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PostgresScratchDatabase maker;
        QString error;
        ASSERT_TRUE(maker.create(error)) << error.toStdString();
        const QString name = maker.profile().database;
        // The record as the other workstation's join wrote it (this process's own join for the one
        // still running).
        PostgresScratchDatabase running;
        if (c.ownStart) {
            ASSERT_TRUE(running.join(name, error)) << error.toStdString();
        }
        sql::Transaction t;
        t.setConnection(maker.profile());
        t.AutoCommit = true;
        ASSERT_TRUE(t.connect()) << t.SQLErrText.toStdString();
        if (!c.ownStart) {
            ASSERT_TRUE(
                t.execute(QStringLiteral("INSERT INTO scratch_workstation (token, host, pid, started) "
                                         "VALUES ('other', ?, ?, ?)"),
                    { c.host, c.pid, c.otherStart.isEmpty() ? QVariant() : QVariant(c.otherStart) }))
                << t.SQLErrText.toStdString();
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(maker.leave());
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
        const QString who = QStringLiteral("%1 (process %2, joined ").arg(c.host).arg(c.pid);
        const QString ended
            = QStringLiteral("1 workstation(s) of this host ended without leaving (the process "
                             "no longer runs), and the record of each keeps it: ")
            + who;
        const QString joined = QStringLiteral("1 other workstation(s) joined it and have not left: ") + who;
        EXPECT_TRUE(said.contains(c.ended ? ended : joined)) << said.toStdString();
        EXPECT_FALSE(said.contains(c.ended ? joined : ended)) << said.toStdString();
        EXPECT_TRUE(exists(name));

        if (c.ownStart) {
            t.disconnect();
            EXPECT_TRUE(running.leave()) << "the last one out";
            continue;
        }
        ASSERT_TRUE(t.execute(QStringLiteral("DELETE FROM scratch_workstation")))
            << t.SQLErrText.toStdString();
        t.disconnect();
        sql::Transaction admin;
        sqltest::configureAdmin(admin);
        ASSERT_TRUE(admin.connect() && admin.execute(QStringLiteral("DROP DATABASE %1").arg(name)))
            << admin.SQLErrText.toStdString();
    }
}

// The workstation that made the database leaves first, while the one that joined it works on it
// (a connection of its own): the database is left to the joiner, which drops it as the last one
// out once its connection is closed.
TEST(InventoryScratchDatabase, GoesWithAJoinerThatLeavesLast)
{
    if (!sqltest::pgServer().available)
        GTEST_SKIP() << "PostgreSQL cluster not available";
    PostgresScratchDatabase maker;
    PostgresScratchDatabase joiner;
    QString error;
    ASSERT_TRUE(maker.create(error)) << error.toStdString();
    const QString name = maker.profile().database;
    ASSERT_TRUE(joiner.join(name, error)) << error.toStdString();
    sql::Transaction work;
    work.setConnection(joiner.profile());
    ASSERT_TRUE(work.connect()) << work.SQLErrText.toStdString();

    testing::internal::CaptureStderr();
    EXPECT_FALSE(maker.leave());
    QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(said.contains(leftOnTheServer(name))) << said.toStdString();
    ASSERT_TRUE(exists(name));

    work.disconnect();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(joiner.leave());
    said = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    EXPECT_FALSE(exists(name));
}

// A scratch database dropped by hand under its workstation: as the workstation leaves it says the
// database is gone, not that it is left on the server with a command to drop it.
TEST(InventoryScratchDatabase, OneDroppedUnderItsWorkstationIsToldGoneAsItLeaves)
{
    if (!sqltest::pgServer().available)
        GTEST_SKIP() << "PostgreSQL cluster not available";
    PostgresScratchDatabase workstation;
    QString error;
    ASSERT_TRUE(workstation.create(error)) << error.toStdString();
    const QString name = workstation.profile().database;
    sql::Transaction admin;
    sqltest::configureAdmin(admin);
    ASSERT_TRUE(admin.connect() && admin.execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name)))
        << admin.SQLErrText.toStdString();

    testing::internal::CaptureStderr();
    EXPECT_FALSE(workstation.leave());
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(said.startsWith(QStringLiteral("inventory: the database %1 is gone already").arg(name)))
        << said.toStdString();
    EXPECT_FALSE(said.contains(leftOnTheServer(name))) << said.toStdString();
}

// A scratch database that does not take a joiner's record (its administrator made it read-only):
// the joiner is told why and is not to work on it. Once the database takes changes again, the
// maker leaves as the last one out (the joiner left no record) and drops it.
TEST(InventoryScratchDatabase, AJoinerThatCannotRecordItselfIsToldWhyAndDoesNotGoOn)
{
    if (!sqltest::pgServer().available)
        GTEST_SKIP() << "PostgreSQL cluster not available";
    PostgresScratchDatabase maker;
    QString error;
    ASSERT_TRUE(maker.create(error)) << error.toStdString();
    const QString name = maker.profile().database;
    sql::Transaction admin;
    sqltest::configureAdmin(admin);
    ASSERT_TRUE(admin.connect()
        && admin.execute(
            QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(name)))
        << admin.SQLErrText.toStdString();

    PostgresScratchDatabase joiner;
    EXPECT_FALSE(joiner.join(name, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("cannot record this workstation in %1, a scratch database "
                                                "that the last workstation out drops, so it does not "
                                                "work on it: ")
                                     .arg(name)))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("read-only"))) << error.toStdString();

    ASSERT_TRUE(
        admin.execute(QStringLiteral("ALTER DATABASE %1 RESET default_transaction_read_only").arg(name)))
        << admin.SQLErrText.toStdString();
    EXPECT_TRUE(maker.leave());
    EXPECT_FALSE(exists(name));
}

// A folder whose scratch database is gone, dropped by the last workstation on it as it left, is
// started again from the folder alone: the window that ends its start (Exit only) names the
// database, says that it is gone and why, and how to go on; the folder does not become a
// workstation on an SQLite file of demonstration data. Then --postgres on the same folder takes
// the place of the database that is gone. So whether the folder's own workstation made and dropped
// it, or the folder joined it by its name and another workstation dropped it.
TEST(InventoryScratchDatabase, AFolderWhoseScratchDatabaseIsGoneSaysSoAndTakesANewOne)
{
    if (!sqltest::pgServer().available)
        GTEST_SKIP() << "PostgreSQL cluster not available";
    for (const bool droppedHere : { true, false }) {
        SCOPED_TRACE(droppedHere ? "made and dropped by the folder's workstation" : "dropped by another one");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QString error;
        QString name;
        {
            PostgresScratchDatabase other;
            PostgresScratchDatabase here(dir.path());
            if (droppedHere) {
                ASSERT_TRUE(here.create(error)) << error.toStdString(); // --postgres
                name = here.profile().database;
                ASSERT_TRUE(prepareInventory(dir.path(), here.profile(), error, DatabaseChoice::Required))
                    << error.toStdString();
            } else {
                ASSERT_TRUE(other.create(error)) << error.toStdString();
                name = other.profile().database;
                ASSERT_TRUE(here.choose(name, error)) << error.toStdString(); // --postgres-database
                ASSERT_TRUE(prepareInventory(dir.path(), here.profile(), error, DatabaseChoice::Joined))
                    << error.toStdString();
            }
            QStringList lines;
            InventoryFlow flow(
                pharmacistAt(dir.path(), &here), [&lines](const QString& line) { lines << line; });
            ASSERT_TRUE(flow.runThrough(QStringLiteral("start"))) << lines.join(u'\n').toStdString();
            rt::discardPostedEvents();
            leaveAsTheProgramDoes(here);
            if (!droppedHere) {
                EXPECT_TRUE(other.leave()) << "the last one out";
            }
            ASSERT_FALSE(exists(name));
            ClosingAfterError::reset();
            RoutedErrors::endAction();
        }

        const QString gone = QStringLiteral(
            "The scratch database %1 on the PostgreSQL server %2, which the database profile of "
            "this installation names, is gone: it was dropped, as the last workstation on a scratch "
            "database drops it when it leaves. "
            "Ravelbay cannot start on it and has to close.")
                                 .arg(name, sqltest::pgServer().host);
        const QString onward = QStringLiteral(
            "start Ravelbay with --postgres for a new scratch database, or with --postgres-database");
        // The program started again from the folder alone, offscreen: its connect finds no such
        // database, and what it would show is on standard error.
        QProcess program;
        program.start(QStringLiteral(INVENTORY_PATH),
            { QStringLiteral("--folder"), dir.path(), QStringLiteral("--flow") });
        ASSERT_TRUE(program.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_TRUE(out.startsWith(QStringLiteral("start: FAILED "))) << out.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("Advice: ") + gone)) << err.toStdString();
        EXPECT_TRUE(err.contains(onward)) << err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("inventory.db"))));

        // Its frame in this process, which had the database open: the window that ends its start.
        PostgresScratchDatabase next(dir.path());
        ASSERT_TRUE(prepareInventory(dir.path(), InventoryDatabase::sqliteIn(dir.path()), error))
            << error.toStdString();
        rt::setHaltHandler([] {});
        {
            ClosingWindow window;
            rt::runProgram(QStringLiteral("inventory"), [&next] {
                w_inventory_frame frame;
                frame.setWorkstation(&next);
                rt::Open(&frame);
                rt::processPostedEvents();
                return 0;
            });
            rt::setHaltHandler([] { ADD_FAILURE() << "the application was halted"; });
            EXPECT_EQ(window.script.opened(), QStringList({ "wr_error_handler" }));
            EXPECT_FALSE(window.ignoreOffered);
            EXPECT_TRUE(window.page.startsWith(gone)) << window.page.toStdString();
            EXPECT_TRUE(window.page.contains(onward)) << window.page.toStdString();
            EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("inventory.db"))));
        }
        rt::discardPostedEvents();
        sqlca.disconnect();
        ClosingAfterError::reset();
        RoutedErrors::endAction();

        PostgresScratchDatabase fresh(dir.path());
        ASSERT_TRUE(fresh.create(error)) << error.toStdString(); // --postgres on the same folder
        EXPECT_TRUE(prepareInventory(dir.path(), fresh.profile(), error, DatabaseChoice::Required))
            << error.toStdString();
        EXPECT_EQ(
            profile::ProfileString(g_ini_file, QStringLiteral("database"), QStringLiteral("database"), {}),
            fresh.profile().database);
        EXPECT_TRUE(fresh.leave());
        qunsetenv("QUORVANTA_REGISTRY");
    }
}

// A database that was not made as a scratch one, joined by its name and left by its only
// workstation, stays; nothing is said of it.
TEST(InventoryScratchDatabase, OneNotMadeAsAScratchDatabaseIsNeverDropped)
{
    if (!sqltest::pgServer().available)
        GTEST_SKIP() << "PostgreSQL cluster not available";
    const sqltest::TestDatabase other(sqltest::Kind::Postgres);
    ASSERT_TRUE(other.ok()) << other.error().toStdString();
    sql::Transaction settings;
    other.configure(settings);
    PostgresScratchDatabase workstation;
    QString error;
    ASSERT_TRUE(workstation.join(settings.Database, error)) << error.toStdString();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(workstation.leave());
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    EXPECT_TRUE(exists(settings.Database));
}

// Whether the workstation showed a line while its database work told of itself (sql::WorkNotice),
// once a test has armed it, and the busy pointer with it.
struct LineWhileWaiting {
    static inline std::function<QString()> line;
    static inline QString expected;
    static inline bool shown = false;
    static inline bool busy = false;

    static void arm(const QString& text, std::function<QString()> shownText)
    {
        expected = text;
        line = std::move(shownText);
        shown = busy = false;
        sql::setWorkNotice(note);
    }
    static void note()
    {
        rt::noteBusyWork();
        if (shown || !line || line() != expected)
            return;
        shown = true;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busy = cursor && cursor->shape() == Qt::WaitCursor;
    }
    static void disarm()
    {
        line = nullptr;
        sql::setWorkNotice(rt::noteBusyWork);
    }
};

// A scratch database whose profile gives the server 2 seconds to answer, and an installation that
// uses it.
struct ShortWaitInstallation {
    QTemporaryDir dir;
    PostgresScratchDatabase maker;
    InventoryDatabase profile;

    bool prepare(QString& error)
    {
        if (!dir.isValid() || !maker.create(error))
            return false;
        profile = maker.profile();
        profile.dbparm += QStringLiteral(";answer_wait=2");
        return prepareInventory(dir.path(), profile, error, DatabaseChoice::Required);
    }
    ~ShortWaitInstallation()
    {
        rt::discardPostedEvents();
        sqlca.disconnect();
        testing::internal::CaptureStderr();
        (void)maker.leave(); // what it says of the database is not what these tests look at
        testing::internal::GetCapturedStderr();
        ClosingAfterError::reset(); // the start or the login ended the application
        RoutedErrors::endAction();
        qunsetenv("QUORVANTA_REGISTRY");
    }
};

// The server's processes stop (a cut of the network) while a user logs in. The login window says
// that it connects to the database, under the busy pointer, and the check gives up within the
// connection's wait limit: the connect again after the server did not answer the test is not tried
// for a limit of its own. The user is told that the login could not be checked.
TEST_F(InventoryConnect, ALoginDuringACutSaysItConnectsAndGivesUpWithinTheWaitLimit)
{
    ShortWaitInstallation installation;
    QString error;
    ASSERT_TRUE(installation.prepare(error)) << error.toStdString();
    const InventoryFlowSettings settings = pharmacistAt(installation.dir.path(), &installation.maker);
    QStringList lines;
    InventoryFlow flow(settings, [&lines](const QString& line) { lines << line; });
    ASSERT_TRUE(flow.runThrough(QStringLiteral("start"))) << lines.join(u'\n').toStdString();
    QVariant backend;
    ASSERT_TRUE(sqlca.selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, { &backend }))
        << sqlca.SQLErrText.toStdString();

    rt::ScriptedMessageBoxes boxes { 1 };
    QString failure;
    rt::ScriptedResponseWindows script { [&](rt::Window* w) {
        auto* panel = dynamic_cast<LoginPanel*>(w);
        ASSERT_NE(panel, nullptr);
        panel->sle_userid->setText(settings.userId);
        panel->sle_password->setText(settings.password);
        LineWhileWaiting::arm(QStringLiteral("Connecting to the database to check the login..."),
            [panel] { return panel->st_wait->text(); });
        {
            const testsupport::StoppedProcess server(pid_t(outage.postmasterPid()));
            const testsupport::StoppedProcess session(pid_t(backend.toLongLong()));
            ASSERT_TRUE(server.stopped() && session.stopped());
            QTest::mouseClick(panel->cb_ok, Qt::LeftButton);
        }
        failure = f_check_database_connection_failure();
        LineWhileWaiting::disarm();
    } };
    rt::processPostedEvents();
    LineWhileWaiting::disarm();
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked()[0].text, kLoginNotReachable);
    EXPECT_TRUE(LineWhileWaiting::shown);
    EXPECT_TRUE(LineWhileWaiting::busy);
    EXPECT_TRUE(failure.contains(QStringLiteral("had not answered within the connection's wait limit (4 "
                                                "seconds), so no new connection to it was tried")))
        << failure.toStdString();
}

// The server's main process stops answering as a workstation starts: while the frame connects, it
// is on the screen with the busy pointer, its status line naming the database it connects to;
// the connect gives up within the wait limit and the start ends in the window that says so.
TEST_F(InventoryConnect, AStartSaysWhichDatabaseItConnectsTo)
{
    ShortWaitInstallation installation;
    QString error;
    ASSERT_TRUE(installation.prepare(error)) << error.toStdString();

    rt::setHaltHandler([] {});
    rt::ScriptedResponseWindows script { [](rt::Window* w) {
        auto* window = qobject_cast<wr_error_handler*>(w);
        ASSERT_NE(window, nullptr);
        QTest::mouseClick(window->cb_exit, Qt::LeftButton);
    } };
    rt::runProgram(QStringLiteral("inventory"), [&] {
        w_inventory_frame frame;
        frame.setWorkstation(&installation.maker);
        LineWhileWaiting::arm(QStringLiteral("Connecting to the database %1 on %2...")
                                  .arg(installation.profile.database, installation.profile.servername),
            [&frame] { return frame.isVisible() ? frame.statusBar()->currentMessage() : QString(); });
        const testsupport::StoppedProcess server(pid_t(outage.postmasterPid()));
        EXPECT_TRUE(server.stopped());
        rt::Open(&frame);
        LineWhileWaiting::disarm();
        rt::processPostedEvents();
        return 0;
    });
    rt::setHaltHandler([] { ADD_FAILURE() << "the application was halted"; });
    EXPECT_EQ(script.opened(), QStringList({ "wr_error_handler" }));
    EXPECT_TRUE(LineWhileWaiting::shown);
    EXPECT_TRUE(LineWhileWaiting::busy);
}

// --postgres-database while the server does not answer: the program starts as from its folder
// alone, its frame connecting to the database (the start step of the offscreen flow), and ends in
// the window that says it has to close, written in full to standard error as nobody watches it;
// it does not give up before its frame with one line of its own. The folder is not bound to a
// database it never reached: another joined by its name takes its place.
TEST_F(InventoryConnect, JoiningADatabaseByNameWhileTheServerIsDownEndsInTheFramesWindow)
{
    ScratchAndFolder made;
    ASSERT_TRUE(made.make()) << made.error.toStdString();
    auto& [maker, name, dir, error] = made;
    ASSERT_TRUE(outage.down(&error)) << error.toStdString();
    QProcess program;
    program.start(QStringLiteral(INVENTORY_PATH),
        { QStringLiteral("--postgres-database"), name, QStringLiteral("--folder"), dir.path(),
            QStringLiteral("--flow") });
    const bool ended = program.waitForFinished(120000);
    ASSERT_TRUE(outage.up(&error)) << error.toStdString();
    ASSERT_TRUE(ended);
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(out.startsWith(QStringLiteral("start: FAILED "))) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Message: Error connecting to the database.")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Database: ") + name)) << err.toStdString();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(maker.leave());
    testing::internal::GetCapturedStderr();

    // No start has reached the database the folder's profile names: another joined by its name
    // takes its place.
    PostgresScratchDatabase joining(dir.path());
    ASSERT_TRUE(joining.choose(QStringLiteral("rt_elsewhere"), error)) << error.toStdString();
    EXPECT_TRUE(prepareInventory(dir.path(), joining.profile(), error, DatabaseChoice::Joined))
        << error.toStdString();
    EXPECT_EQ(profile::ProfileString(g_ini_file, QStringLiteral("database"), QStringLiteral("database"), {}),
        QStringLiteral("rt_elsewhere"));
    qunsetenv("QUORVANTA_REGISTRY");
}

} // namespace
