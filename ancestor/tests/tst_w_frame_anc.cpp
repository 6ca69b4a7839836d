// The frame ancestor offscreen on a real database (SQLite, and PostgreSQL while the test cluster
// runs): start-up and connection profile, the workstation check, the login hand-off, log-out and
// the guarded exit, the shut-down message and the frame menu. The login windows are stand-ins
// registered under their class names.
#include "ancestor/frame/DefaultDatabaseLogin_p.h"
#include "ancestor/globals.h"
#include "ancestor/m_frame_anc.h"
#include "ancestor/w_frame_anc.h"
#include "util/globals.h"
#include "util/tests/ErrorWindowStandIn.h"
#include "util/tests/FailingStatements.h"
#include "util/tests/UtilTestFixture.h"

#include "platform/core/Halt.h"
#include "platform/grid/DataGrid.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Hooks.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/os/MessageChannel.h"
#include "platform/os/VersionInfo.h"
#include "platform/profile/Profile.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFunctions.h"
#include "platform/window/ResponseWindow.h"
#include "platform/window/WindowOpen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Google Test finds this overload by argument-dependent lookup for QString, so a failed comparison
// of texts prints them quoted rather than as raw bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// ---- stand-ins -------------------------------------------------------------------------------

// The login response window: answers the scripted code; a successful login sets the user as the
// real window does.
class wr_login_standin : public rt::ResponseWindow {
    Q_OBJECT
public:
    // Static, so a test can script the answer before the frame creates the window through the
    // factory. An answer of 1.0 is the one treated as a successful login.
    static inline double answer = 1.0;
    static inline int opened = 0;
    static inline QString parm;
    // Closes itself at once with the scripted answer, so the frame's login call returns without
    // any user input. On success it sets user key 2, the user later tests rely on.
    void open() override
    {
        rt::ResponseWindow::open();
        ++opened;
        // Records the string parameter the frame sends. The tests expect "login".
        parm = rt::Message().StringParm;
        if (answer == 1.0) {
            g_user_key = 2;
            g_user_id = QStringLiteral("jdoe");
        }
        setCloseAllowed(true);
        rt::CloseWithReturn(this, answer);
    }
};

// The login sheet: records its opening; the test plays the user by calling the frame.
class w_login_standin : public rt::Window {
    Q_OBJECT
public:
    // Filled by the factory lambdas in SetUp, because only they know which class name the frame
    // asked for.
    static inline QStringList opened; // class name used, one per opening
    static inline QString parm;
    // Stays open and logs nobody in. A test plays the sheet by setting g_user_key and triggering
    // ue_after_login on the frame.
    void open() override
    {
        rt::Window::open();
        parm = rt::Message().StringParm;
    }
};

// A frame of an application: its before-log-out hook may refuse.
class w_stock_frame : public w_frame_anc {
    Q_OBJECT
public:
    using w_frame_anc::w_frame_anc;
    bool refuseLogOut = false;
    // The base hook runs first, then ii_status is set to 0 when refusing. The frame reads that 0
    // as a refused log-out and stays open.
    void ue_before_log_out() override
    {
        w_frame_anc::ue_before_log_out();
        if (refuseLogOut)
            ii_status = 0;
    }
};

// ---- fixture ---------------------------------------------------------------------------------

class FrameTest : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        // A backend whose database is not running skips the test, and SetUp then stops here with
        // nothing set.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Saved because ue_connect fills sqlca from the INI profile. A test's profile, such as the
        // read-only one, would otherwise carry over to the next test.
        m_dbParm = sqlca.DBParm;
        m_ini = m_dir.filePath(QStringLiteral("app.ini"));
        g_ini_file = m_ini;
        // The test database's profile, as an installation writes it into the INI file.
        iniDatabase(
            { sqlca.DBMS, sqlca.Database, sqlca.ServerName, sqlca.DBParm, sqlca.LogID, sqlca.LogPass });

        // The name carries the process id. The shut-down test sends its message to g_app_name, so
        // each run addresses its own frame.
        g_app_name = QStringLiteral("Stock%1").arg(QCoreApplication::applicationPid());
        g_app_title = QStringLiteral("Stock");
        g_app_display_name = QStringLiteral("Stock Room");
        // Type 22 is one of the two types the demo workstation already has an application record
        // for.
        g_app_type = 22;
        g_app_version = QStringLiteral("8.4.0");
        g_node_name = QStringLiteral("DEMO-WS1"); // handed over: the demo data's node
        g_display_terminal_user = 0;
        // Access key 30 is the right the hand-over cases expect the demo user to hold.
        g_login_access_key = 30;
        // These globals outlive a test, so each one is reset before the frame reads it.
        g_login_as_sheet = std::nullopt;
        g_login_sheet_class.clear();
        g_idle_timed_out = std::nullopt;
        g_user_id.clear();
        g_show_startup_window = std::nullopt;
        g_db_connected = false;
        g_load_user_rights = true;
        g_user_access.reset();
        g_functions_accessed.clear();
        g_after_login_text.clear();
        // Registered as 8.4.0, the version already recorded in the demo row, so ue_app_settings
        // changes nothing unless a test registers another version.
        os::VersionInfo info = os::BuildVersionInfo();
        info.fileVersion = QStringLiteral("8.4.0");
        os::RegisterVersionInfo(info);

        // Hooks left by a previous test are cleared before recording. Every recorded hook returns
        // an invalid QVariant, while f_after_login_text answers "welcome".
        rt::Hooks::clear();
        record(QStringLiteral("f_registry_setup"));
        record(QStringLiteral("f_offline"));
        for (int i = 1; i <= 4; ++i)
            record(QStringLiteral("f_startup_hook%1").arg(i));
        record(QStringLiteral("f_after_login"));
        record(QStringLiteral("f_log_out"));
        rt::Hooks::set(
            QStringLiteral("f_after_login_text"), [](const QVariantList&) { return QVariant("welcome"); });

        m_halts = 0;
        // A halt is counted instead of ending the test process. The tests compare m_halts with the
        // number of failing runs they expect.
        rt::setHaltHandler([this] { ++m_halts; }); // the end of a run with a failing status
        wr_login_standin::answer = 1.0;
        wr_login_standin::opened = 0;
        w_login_standin::opened.clear();
        // The frame opens its login windows by class name, so registering these names makes it
        // create the scripted windows.
        rt::Factory::add(
            QStringLiteral("wr_login"), [](QObject*) -> QObject* { return new wr_login_standin; });
        // Both class names build the same class. The captured name is what tells the tests which
        // one the frame asked for.
        for (const char* name : { "w_login", "w_login_custom" })
            rt::Factory::add(QLatin1String(name), [name](QObject*) -> QObject* {
                w_login_standin::opened << QLatin1String(name);
                return new w_login_standin;
            });
    }

    void TearDown() override
    {
        // The frame goes first. Events still queued, including any its destruction posted, are
        // then dropped so they do not run inside the next test.
        m_frame.reset();
        rt::discardPostedEvents();
        // From here on, any halt outside a test's control is reported as a failure.
        rt::setHaltHandler([] { ADD_FAILURE() << "the application was halted"; });
        ErrorWindowStandIn::uninstall();
        rt::Hooks::clear();
        g_user_access.reset();
        g_user_key = 0;
        sqlca.DBParm = m_dbParm; // the next test's database is not opened read-only
        UtilTest::TearDown();
    }

    // Records each call of an application hook with its arguments.
    void record(const QString& name)
    {
        // The call text is the name followed by each argument after a space. f_after_login called
        // with false is recorded as "f_after_login false", and a call with one empty argument as
        // "f_offline " with a trailing space.
        rt::Hooks::set(name, [this, name](const QVariantList& args) {
            QString call = name;
            for (const QVariant& a : args)
                call += u' ' + a.toString();
            m_calls << call;
            return QVariant();
        });
    }

    void iniDatabase(const QStringList& values)
    {
        // The order of these keys matches the six values callers pass. values.at(i) requires all
        // six to be present.
        static const char* const keys[]
            = { "dbms", "database", "servername", "dbparm", "logid", "logpassword" };
        // An ASSERT here leaves only this helper, so callers carry on after a failed write.
        for (int i = 0; i < 6; ++i)
            ASSERT_EQ(profile::SetProfileString(
                          m_ini, QStringLiteral("database"), QLatin1String(keys[i]), values.at(i)),
                1);
    }

    // The demo workstation holds records of types 10 and 22; another type is configured here.
    void recordApplication(qint32 type)
    {
        // Uses the type as both the application key and the type key on node 1. A type such as 19,
        // which the demo data lacks, needs this before a frame starts with it.
        ASSERT_TRUE(
            sqlca.execute(QStringLiteral("INSERT INTO application (applicationkey, nodekey, apptypekey, "
                                         "applicationname, versionnumber) VALUES (%1, 1, %1, 'x', '8.4.0')")
                              .arg(type)))
            << sqlca.SQLErrText.toStdString();
        ASSERT_TRUE(sqlca.commit());
    }

    // A frame opened as the application opens it, with everything it posted run.
    w_stock_frame* start()
    {
        // Disconnects so that the open connects again from the current INI profile. Assigning
        // m_frame destroys any frame an earlier call made. Processing the posted events runs the
        // login that Open posted.
        sqlca.disconnect();
        m_frame = std::make_unique<w_stock_frame>();
        rt::Open(m_frame.get());
        rt::processPostedEvents();
        return m_frame.get();
    }

    QStringList lines(const QString& needle) const
    {
        QStringList out;
        for (const QString& line : textLogLines())
            if (line.contains(needle))
                out << line;
        return out;
    }

    QString registryDatabase(const char* name) const
    {
        // The value stays empty when nothing was stored. Several tests expect exactly that to show
        // nothing was written back.
        QString value;
        registry::RegistryGet(g_registry_root + QStringLiteral("\\database"), QLatin1String(name), value);
        return value;
    }

    // Null until a login stamps the demo row with application key 2.
    QVariant lastLogin()
    {
        QVariant when;
        sqlca.selectInto(
            QStringLiteral("SELECT lastlogindate FROM application WHERE applicationkey = 2"), {}, { &when });
        return when;
    }

    QString m_ini;
    QStringList m_calls;
    std::unique_ptr<w_stock_frame> m_frame;
    int m_halts = 0;
    QString m_dbParm;
};

// ---- start-up and connection -----------------------------------------------------------------

TEST_P(FrameTest, OpenRunsTheStartUpInOrderAndLogsTheUserIn)
{
    // Opened without processing events, so the asserts below see only what Open did by itself,
    // before the posted login.
    sqlca.disconnect();
    m_frame = std::make_unique<w_stock_frame>();
    rt::Open(m_frame.get());
    // Everything up to the start-up routine ran inside the open; the login waits for the posted event.
    EXPECT_EQ(m_calls,
        (QStringList { "f_registry_setup", "f_startup_hook1", "f_startup_hook2", "f_startup_hook3",
            "f_startup_hook4", "f_offline " }));
    EXPECT_EQ(wr_login_standin::opened, 0);
    EXPECT_TRUE(sqlca.isConnected());
    EXPECT_TRUE(g_db_connected);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Sallowmere ") + g_app_name);
    EXPECT_EQ(g_frame, m_frame.get());
    // Open writes its start-up banner line exactly once.
    EXPECT_EQ(
        lines(
            QStringLiteral(
                "App startup - -=-=-=-=-=A=-P=-P=-L=-I=-C=-A=-T=-I=-O=-N=-=-=-S=-T=-A=-R=-T=-U=-P=-=-=-=-=-  "
                "> w_stock_frame - Open"))
            .size(),
        1);

    // Running the posted event opens the login window, and that answers 1.0 at once.
    rt::processPostedEvents();
    EXPECT_EQ(wr_login_standin::opened, 1);
    EXPECT_EQ(wr_login_standin::parm, QStringLiteral("login"));
    EXPECT_EQ(m_frame->ii_status, 1);
    EXPECT_TRUE(m_frame->sessionStarted());
    EXPECT_EQ(lines(QStringLiteral("Startup - Stock Room starting...")).size(), 1);
    EXPECT_EQ(lines(QStringLiteral("Login - Logged in to ") + g_app_name
                  + QStringLiteral(".  > w_stock_frame - ue_after_login"))
                  .size(),
        1);
    EXPECT_TRUE(m_calls.endsWith(QStringLiteral("f_after_login false")));
    EXPECT_EQ(g_after_login_text, QStringLiteral("welcome"));
    EXPECT_EQ(m_frame->microHelp(), QStringLiteral("Ready"));
    ASSERT_TRUE(g_user_access);
    EXPECT_GT(g_user_access->RowCount(), 0);
    // Stamped because version 8.4.0 is not below 8.3, as the numeric version test further down
    // shows.
    EXPECT_FALSE(lastLogin().isNull()); // version 8.4.0, key 2
    EXPECT_TRUE(m_frame->isVisible());
}

TEST_P(FrameTest, AFailedConnectSkipsTheWorkstationCheckAndEndsTheApplicationExceptForType28)
{
    // Each type runs with a fresh count of halts, calls and login openings, so the second round
    // checks only its own start.
    for (const qint32 type : { 22, 28 }) {
        SCOPED_TRACE(type);
        g_app_type = type;
        m_halts = 0;
        m_calls.clear();
        wr_login_standin::opened = 0;
        // The driver "nodriver" makes the connect fail. Neither the password in dbparm nor the
        // login password may reach the log: dbparm is logged with its password replaced by "***".
        iniDatabase({ "nodriver", "x", "", "port=5432;password=hunter2", "someone", "pw-in-ini" });
        const int before = int(textLogLines().size());
        w_stock_frame* frame = start();
        const QStringList log = textLogLines().mid(before);

        EXPECT_FALSE(g_db_connected);
        // No start-up hook and no offline hook runs when the connect fails.
        EXPECT_EQ(m_calls.filter(QStringLiteral("f_startup_hook")), QStringList());
        EXPECT_FALSE(m_calls.contains(QStringLiteral("f_offline ")));
        EXPECT_EQ(
            log.filter(QStringLiteral(
                           "Startup - sqlca.dbparm: port=5432;password=***  > w_stock_frame - ue_connect"))
                .size(),
            1);
        EXPECT_EQ(log.filter(QStringLiteral("Startup - Database connection failed")).size(), 1);
        EXPECT_EQ(log.filter(QStringLiteral("Stock Frame - Error connecting to the database. (")).size(), 1);
        EXPECT_EQ(log.filter(QStringLiteral("hunter2")), QStringList());
        EXPECT_EQ(log.filter(QStringLiteral("pw-in-ini")), QStringList());
        EXPECT_EQ(registryDatabase("dbms"), QString()); // nothing written back
        // Only type 28 goes on without a database. Other types close the frame and halt once the
        // frame has closed.
        if (type == 28) {
            // Runs without a database: on to the login window.
            EXPECT_EQ(wr_login_standin::opened, 1);
            EXPECT_TRUE(frame->isVisible());
        } else {
            EXPECT_EQ(wr_login_standin::opened, 0);
            EXPECT_EQ(
                log.filter(QStringLiteral("Exit Application - Close frame window.  > w_frame_anc - ue_close"))
                    .size(),
                2);
            EXPECT_FALSE(frame->isVisible());
        }
        // A start-up that cannot complete ends the run with a failing status, once the frame has closed.
        EXPECT_EQ(m_halts, type == 28 ? 0 : 1);
    }
}

TEST_P(FrameTest, TheIniProfileConnectsAndIsWrittenBackWhereTheRegistryDiffers)
{
    // The test database's login, or one for the embedded file (which takes no login).
    const QString logId = sqlca.LogID.isEmpty() ? QStringLiteral("clerk") : sqlca.LogID;
    const QString logPass = sqlca.LogPass.isEmpty() ? QStringLiteral("Secret7") : sqlca.LogPass;
    iniDatabase({ sqlca.DBMS, sqlca.Database, sqlca.ServerName, sqlca.DBParm, logId, logPass });
    const QString key = g_registry_root + QStringLiteral("\\database");
    // The registry holds the same dbms in upper case, an old server name and the password in upper
    // case. After the connect, only real differences are written back.
    ASSERT_EQ(registry::RegistrySet(key, QStringLiteral("dbms"), sqlca.DBMS.toUpper()), 1);
    ASSERT_EQ(registry::RegistrySet(key, QStringLiteral("servername"), QStringLiteral("old-host")), 1);
    ASSERT_EQ(registry::RegistrySet(key, QStringLiteral("logpassword"), logPass.toUpper()), 1);

    const int before = int(textLogLines().size());
    sqlca.disconnect();
    w_stock_frame frame;
    EXPECT_EQ(frame.ue_connect(), 1);
    EXPECT_TRUE(sqlca.isConnected());
    EXPECT_EQ(sqlca.LogID, logId);
    EXPECT_EQ(registryDatabase("dbms"), sqlca.DBMS.toUpper()); // letter case alone is no difference
    EXPECT_EQ(registryDatabase("servername"), sqlca.ServerName);
    EXPECT_EQ(registryDatabase("database"), sqlca.Database);
    EXPECT_EQ(registryDatabase("logid"), logId);
    EXPECT_EQ(registryDatabase("logpassword"), logPass); // the password's case counts
    const QStringList log = textLogLines().mid(before);
    EXPECT_EQ(log.filter(QStringLiteral("Startup - sqlca.database: ") + sqlca.Database).size(), 1);
    EXPECT_EQ(log.filter(QStringLiteral("Startup - Database connection succeeded")).size(), 1);
    EXPECT_EQ(log.filter(logPass), QStringList()); // never logged
    // The store that now holds the password is readable by its owner alone.
    EXPECT_EQ(QFile::permissions(registry::Registry::StorePath())
            & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
        QFile::Permissions());
}

// Every connect below fails because of the "nodriver" profile. What matters is the login that
// sqlca was given before the attempt.
TEST_P(FrameTest, TheDefaultLoginIsTheInstalledSettingOfTheApplicationType)
{
    // No login in the INI file or the registry.
    iniDatabase({ "nodriver", "", "", "", "", "" });
    w_stock_frame frame;
    // Sets the type, connects, and reports the login that the connect put into sqlca.
    const auto defaults = [&](qint32 type) {
        g_app_type = type;
        frame.ue_connect();
        return QStringList { sqlca.LogID, sqlca.LogPass };
    };
    // Not installed: no login at all, and the log says where it is missing.
    EXPECT_EQ(defaults(22), (QStringList { "", "" }));
    EXPECT_EQ(
        lines(QStringLiteral("No default database login is set up in ") + kDefaultDatabaseLoginKey).size(),
        1);

    // Installed from the installation's settings file.
    QFile shipped(
        qEnvironmentVariable("RT_SOURCE_DIR") + QStringLiteral("/ancestor/frame/default_database_login.reg"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QString store = m_dir.filePath(QStringLiteral("installed.reg"));
    QFile installed(store);
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.write(shipped.readAll());
    installed.close();
    // Points later registry reads at the installed copy, so ue_connect finds the default logins
    // there.
    qputenv("QUORVANTA_REGISTRY", QFile::encodeName(store));

    // Type 19 has a login of its own, while types 11, 22 and 28 share another. None of them is
    // written back to the registry or appears in the log.
    EXPECT_EQ(defaults(19), (QStringList { "ravluser", "plomdika" }));
    for (const qint32 type : { 11, 22, 28 })
        EXPECT_EQ(defaults(type), (QStringList { "trelmuser", "vidrako" })) << type;
    EXPECT_EQ(registryDatabase("logid"), QString()); // defaults are never written
    EXPECT_EQ(lines(QStringLiteral("vidrako")), QStringList());
}

TEST_P(FrameTest, InstallFolderAndSwitchesFromTheRegistry)
{
    const QString system = g_registry_root + QStringLiteral("\\system");
    const QString iniFolder = m_dir.filePath(QStringLiteral("from-ini"));
    ASSERT_TRUE(QDir().mkpath(iniFolder));
    ASSERT_EQ(
        profile::SetProfileString(m_ini, QStringLiteral("system"), QStringLiteral("path"), iniFolder), 1);
    w_stock_frame frame;

    // The registry's folder exists: taken, nothing logged.
    frame.ue_get_app_settings_from_registry();
    // The fixture's registry names m_dir as the install folder, and an existing folder is taken
    // without a log line.
    EXPECT_EQ(g_app_path, m_dir.path());
    EXPECT_EQ(lines(QStringLiteral("ue_get_app_settings_from_registry")), QStringList());

    ASSERT_EQ(registry::RegistrySet(system, QStringLiteral("path"), QStringLiteral("/no/such/folder")), 1);
    frame.ue_get_app_settings_from_registry();
    // A registry folder that does not exist falls back to the INI path. The text log then lives in
    // that new folder, which is why the line is read from its app.log.
    EXPECT_EQ(g_app_path, iniFolder);
    // The text log is in the install folder: the line went to the new one.
    QFile log(iniFolder + QStringLiteral("/app.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(log.readAll())
            .contains(
                QStringLiteral("Startup - Registry path (/no/such/folder) does not exist. Using ini path (")
                + iniFolder + QStringLiteral(")  > w_frame_anc - ue_get_app_settings_from_registry")));

    // Switches: fax trimmed, impromptu not; a missing reports state repeats the fax state.
    ASSERT_EQ(registry::RegistrySet(
                  g_registry_root + QStringLiteral("\\fax"), QStringLiteral("state"), QStringLiteral(" 1 ")),
        1);
    ASSERT_EQ(registry::RegistrySet(g_registry_root + QStringLiteral("\\reports"),
                  QStringLiteral("impromptu"), QStringLiteral(" 0")),
        1);
    ASSERT_EQ(registry::RegistrySet(system, QStringLiteral("refresh"), QStringLiteral("0")), 1);
    frame.ue_get_app_settings_from_registry();
    EXPECT_TRUE(g_fax_enabled);
    EXPECT_TRUE(g_reports_enabled);
    EXPECT_TRUE(g_impromptu_reports);
    EXPECT_FALSE(g_auto_refresh);
}

// ---- workstation and application check -------------------------------------------------------

TEST_P(FrameTest, TheNodeNameSourceIsLogged)
{
    // With g_node_name already handed over, that value is kept and its source is logged as passed
    // from DT.
    w_stock_frame frame;
    EXPECT_EQ(frame.ue_app_settings(), 1);
    EXPECT_EQ(lines(QStringLiteral(
                        "Startup - node name (passed from DT): DEMO-WS1  > w_stock_frame - ue_app_settings"))
                  .size(),
        1);

    // An empty handed-over name falls back to the INI override, which is upper-cased: "demo-ws1"
    // becomes "DEMO-WS1".
    g_node_name.clear();
    ASSERT_EQ(profile::SetProfileString(
                  m_ini, QStringLiteral("system"), QStringLiteral("nodename"), QStringLiteral("demo-ws1")),
        1);
    EXPECT_EQ(frame.ue_app_settings(), 1);
    EXPECT_EQ(g_node_name, QStringLiteral("DEMO-WS1"));
    EXPECT_EQ(lines(QStringLiteral("Startup - node name override (ini): DEMO-WS1")).size(), 1);

    // With neither source set, the computer's own name is used.
    g_node_name.clear();
    ASSERT_EQ(
        profile::SetProfileString(m_ini, QStringLiteral("system"), QStringLiteral("nodename"), QString()), 1);
    frame.ue_app_settings();
    EXPECT_FALSE(g_node_name.isEmpty());
    EXPECT_EQ(lines(QStringLiteral("Startup - node name (computer): ") + g_node_name).size(), 1);
}

TEST_P(FrameTest, AMissingApplicationRecordIsToleratedOnlyForSomeTypes)
{
    struct Case {
        qint32 type;
        bool fromIni;
        bool nodeExists; // the node is there, with a record of type 10 only
        int result;
        bool created;
    };
    // Traced outcomes: types 19 and 10 are refused with a message box and no hooks run. Types 11
    // and 28 get a new application record. Type 21, with its node name from the INI file, is
    // accepted without a record and with g_application_key reset to 0. On a known node holding
    // only a type-10 record, type 19 is still refused and type 11 is still created.
    const Case cases[] = { { 19, false, false, 0, false }, { 10, false, false, 0, false },
        { 11, false, false, 1, true }, { 28, false, false, 1, true }, { 21, true, false, 1, false },
        { 19, false, true, 0, false }, { 11, false, true, 1, true } };
    int node = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << (c.nodeExists ? " on a known node" : ""));
        g_app_type = c.type;
        m_calls.clear();
        // A fresh node name for each case, so rows made by earlier cases do not count.
        const QString name = QStringLiteral("NEW-WS%1").arg(++node);
        if (c.nodeExists) {
            ASSERT_TRUE(sqlca.execute(
                QStringLiteral("INSERT INTO node (nodekey, nodename, departmentkey, ipaddress) VALUES (%1, "
                               "'%2', 1, '0')")
                    .arg(900 + node)
                    .arg(name)));
            ASSERT_TRUE(sqlca.execute(QStringLiteral("INSERT INTO application (applicationkey, nodekey, "
                                                     "apptypekey, applicationname, versionnumber) VALUES "
                                                     "(%1, %1, 10, 'x', '8.4.0')")
                                          .arg(900 + node)));
            ASSERT_TRUE(sqlca.commit());
        }
        g_node_name = c.fromIni ? QString() : name;
        ASSERT_EQ(profile::SetProfileString(m_ini, QStringLiteral("system"), QStringLiteral("nodename"),
                      c.fromIni ? name : QString()),
            1);
        // Preset to 7 so that the reset to 0 in the INI case can be seen.
        g_application_key = 7;
        rt::ScriptedMessageBoxes boxes;
        w_stock_frame frame;
        EXPECT_EQ(frame.ue_app_settings(), c.result);
        EXPECT_EQ(frame.ii_status, c.result);
        QVariant rows;
        sqlca.selectInto(QStringLiteral("SELECT count(*) FROM application a JOIN node n ON n.nodekey = "
                                        "a.nodekey WHERE n.nodename = :n AND a.apptypekey = :t"),
            { name, c.type }, { &rows });
        EXPECT_EQ(rows.toInt(), c.created ? 1 : 0);
        if (c.fromIni) {
            EXPECT_EQ(g_application_key, 0);
        }
        if (c.result == 0) {
            ASSERT_EQ(boxes.asked().size(), 1);
            EXPECT_EQ(boxes.asked().at(0).title, QStringLiteral("Stock Frame"));
            EXPECT_EQ(boxes.asked().at(0).text,
                QStringLiteral("This application has not been configured properly within Client "
                               "Configuration of the Trelm."));
            EXPECT_EQ(m_calls, QStringList()); // no start-up hook
        } else {
            EXPECT_EQ(boxes.asked().size(), 0);
            // The four start-up hooks run only when the application is accepted.
            EXPECT_EQ(m_calls.size(), 4);
        }
    }
}

TEST_P(FrameTest, TheRecordedVersionIsUpdatedOnlyWhenItDiffers)
{
    const auto recorded = [] {
        QVariant v;
        sqlca.selectInto(
            QStringLiteral("SELECT versionnumber FROM application WHERE applicationkey = 2"), {}, { &v });
        return v.toString();
    };
    w_stock_frame frame;
    EXPECT_EQ(frame.ue_app_settings(), 1);
    EXPECT_EQ(g_application_key, 2);
    EXPECT_EQ(recorded(), QStringLiteral("8.4.0"));

    // A different registered version makes ue_app_settings write the new number into the row.
    os::VersionInfo info = os::BuildVersionInfo();
    info.fileVersion = QStringLiteral("8.5.1");
    os::RegisterVersionInfo(info);
    EXPECT_EQ(frame.ue_app_settings(), 1);
    EXPECT_EQ(recorded(), QStringLiteral("8.5.1"));
}

TEST_P(FrameTest, OnlyTheThirdStartUpHookDecides)
{
    struct Case {
        int second, third, result;
    };
    // The second hook's answer is ignored. The third hook's answer becomes both the result and
    // ii_status: (0, 1) gives 1, (1, 0) gives 0 and (-1, 5) gives 5.
    for (const Case& c : { Case { 0, 1, 1 }, Case { 1, 0, 0 }, Case { -1, 5, 5 } }) {
        rt::Hooks::set(
            QStringLiteral("f_startup_hook2"), [c](const QVariantList&) { return QVariant(c.second); });
        rt::Hooks::set(
            QStringLiteral("f_startup_hook3"), [c](const QVariantList&) { return QVariant(c.third); });
        rt::ScriptedMessageBoxes boxes;
        w_stock_frame frame;
        EXPECT_EQ(frame.ue_app_settings(), c.result) << c.second << c.third;
        EXPECT_EQ(frame.ii_status, c.result);
        EXPECT_EQ(boxes.asked().size(), 0); // no message was set
    }
}

// ---- login -----------------------------------------------------------------------------------

TEST_P(FrameTest, ACancelledLoginEndsTheApplicationUnlessIdle)
{
    // A cancel after an idle time-out posts nothing, so the frame stays open for the next login.
    wr_login_standin::answer = -1.0;
    g_idle_timed_out = true;
    w_stock_frame* frame = start();
    EXPECT_TRUE(frame->isVisible()); // nothing posted: the application goes on
    EXPECT_EQ(lines(QStringLiteral("Exiting application")), QStringList());

    // The same cancel without an idle time-out ends the application. Nobody was logged in, so
    // there is neither a login line nor a log-out line, and no halt.
    wr_login_standin::answer = -1.0;
    g_idle_timed_out = false;
    const int before = int(textLogLines().size());
    frame = start();
    const QStringList log = textLogLines().mid(before);
    EXPECT_FALSE(frame->sessionStarted());
    EXPECT_EQ(log.filter(QStringLiteral("Logged in")), QStringList());
    EXPECT_EQ(log.filter(QStringLiteral("Logged out")), QStringList());
    EXPECT_EQ(log.filter(QStringLiteral("Exiting application - ") + g_app_name).size(), 1);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->microHelp(), QStringLiteral("Exiting Application"));
    EXPECT_EQ(m_halts, 0) << "a login the user cancelled ends the run as usual";
}

// Where a failed start-up does not end the application (the login sheet's mode, type 28 without a
// database), its error window offers to go on as ever, and nothing ends the run.
TEST_P(FrameTest, AFailedStartUpThatDoesNotEndTheApplicationOffersToGoOn)
{
    struct Case {
        const char* name;
        qint32 type;
        bool loginAsSheet;
    };
    for (const Case& c : { Case { "login sheet", 22, true }, Case { "type 28", 28, false } }) {
        SCOPED_TRACE(c.name);
        g_app_type = c.type;
        g_login_as_sheet = c.loginAsSheet;
        m_halts = 0;
        // The connect fails for both cases. Each error window shown along the way is checked for
        // whether it offers to go on.
        iniDatabase({ "nodriver", "x", "", "", "someone", "pw" });
        ErrorWindowStandIn::install();
        rt::ScriptedMessageBoxes boxes;
        w_stock_frame* frame = start();
        for (const str_error_handler& shown : ErrorWindowStandIn::opened)
            EXPECT_FALSE(shown.ends_application) << shown.app_message.toStdString();
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(m_halts, 0);
    }
}

// A database that refuses writing: the login's own statement fails. Its error window says the
// application has to close (it offers no way to go on), and whatever the answer, the frame closes
// without asking again: the log-out's entries, whose keys the database refuses as well, are
// logged on the way out, not shown. The run ends with a failing status.
TEST_P(FrameTest, ALoginThatCannotCompleteOffersOnlyToCloseAndAsksNothingMore)
{
    // Both backends open the database read-only, SQLite through its open option and PostgreSQL
    // through a session default. Connecting works, but the login's UPDATE fails.
    const bool sqlite = GetParam() == sqltest::Kind::Sqlite;
    iniDatabase({ sqlca.DBMS, sqlca.Database, sqlca.ServerName,
        sqlite ? QStringLiteral("QSQLITE_OPEN_READONLY")
               : sqlca.DBParm + QStringLiteral(";options='-c default_transaction_read_only=on'"),
        sqlca.LogID, sqlca.LogPass });
    // Key 2 makes the login update the demo row, which is the statement that fails.
    g_application_key = 2;
    ErrorWindowStandIn::install(); // answers "ignore", as if the user had gone on all the same
    rt::ScriptedMessageBoxes boxes;
    const int before = int(textLogLines().size());
    w_stock_frame* frame = start();

    ASSERT_EQ(ErrorWindowStandIn::opened.size(), 1u);
    EXPECT_EQ(ErrorWindowStandIn::opened[0].app_message, QStringLiteral("Error updating Application table."));
    EXPECT_TRUE(ErrorWindowStandIn::opened[0].ends_application);
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_TRUE(
        boxes.asked()[0].text.contains(QStringLiteral("will close now: the login could not be completed")))
        << boxes.asked()[0].text.toStdString();
    EXPECT_FALSE(frame->isVisible());
    // The log-out was tried and its entries met the refusal: reported to the log, not on the screen.
    const QStringList log = textLogLines().mid(before);
    EXPECT_EQ(log.filter(QStringLiteral("Logged out of ")).size(), 1);
    EXPECT_GE(log.filter(QStringLiteral("SQL Error")).size(), 2);
    EXPECT_EQ(m_halts, 1);
}

TEST_P(FrameTest, TheLoginSheetOpensAndLogsInItself)
{
    // In sheet mode the frame opens the sheet and reports ii_status 1. It neither writes a login
    // line nor stamps the row until the sheet triggers ue_after_login.
    g_login_as_sheet = true;
    w_stock_frame* frame = start();
    EXPECT_EQ(w_login_standin::opened, QStringList { "w_login" });
    EXPECT_EQ(w_login_standin::parm, QStringLiteral("login"));
    ASSERT_TRUE(g_login_sheet);
    EXPECT_EQ(frame->sheets().size(), 1);
    EXPECT_EQ(frame->ii_status, 1);
    EXPECT_EQ(lines(QStringLiteral("Logged in")), QStringList());
    EXPECT_TRUE(lastLogin().isNull()); // the frame updates nothing in sheet mode

    // The sheet validated the user.
    g_user_key = 2;
    // Triggered through g_frame, the global the frame set when it opened.
    rt::trigger_event(g_frame.data(), "ue_after_login");
    EXPECT_EQ(lines(QStringLiteral("Login - Logged in to ") + g_app_name + u'.').size(), 1);
    EXPECT_TRUE(frame->sessionStarted());

    // A class of the application's own, layered for type 19.
    g_login_sheet_class = QStringLiteral("w_login_custom");
    g_app_type = 19;
    recordApplication(19);
    frame = start();
    EXPECT_EQ(w_login_standin::opened.last(), QStringLiteral("w_login_custom"));
    ASSERT_TRUE(g_login_sheet);
    // The custom sheet is placed over the whole viewport of the frame's client area.
    EXPECT_EQ(g_login_sheet->placementWidget()->geometry(), frame->clientArea()->viewport()->rect());
}

TEST_P(FrameTest, AHandedOverUserIsTakenOnlyWithTheRightAndAConnection)
{
    struct Case {
        const char* name;
        qint32 user;
        qint32 accessKey;
        bool connected;
        bool taken;
    };
    // The handed-over user is kept only when all three hold: the user exists, has right 30 and
    // there is a connection. Otherwise g_display_terminal_user is cleared and the login window
    // opens. Each case still starts a session, because that window answers 1.0.
    const Case cases[] = {
        { "has the right", 2, 30, true, true },
        { "lacks the right", 2, 99, true, false },
        { "no such user", 77, 30, true, false },
        { "no database", 2, 30, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_display_terminal_user = c.user;
        g_login_access_key = c.accessKey;
        g_db_connected = c.connected;
        wr_login_standin::opened = 0;
        // An unopened frame whose ue_login is called directly, so only the login step runs.
        w_stock_frame frame;
        EXPECT_EQ(frame.ue_login(), 1);
        EXPECT_EQ(wr_login_standin::opened, c.taken ? 0 : 1);
        EXPECT_EQ(g_display_terminal_user, c.taken ? c.user : 0);
        EXPECT_TRUE(frame.sessionStarted());
    }
    // Taken from the start: the login line says so and the Application row is stamped.
    g_display_terminal_user = 2;
    g_login_access_key = 30;
    g_user_key = 0; // nobody logged in before (the login windows of the cases above set one)
    wr_login_standin::opened = 0;
    start();
    EXPECT_EQ(wr_login_standin::opened, 0);
    EXPECT_EQ(
        lines(QStringLiteral("Logged in to ") + g_app_name + QStringLiteral(" by Zazeruv Idezudor user."))
            .size(),
        1);
    EXPECT_FALSE(lastLogin().isNull());
}

TEST_P(FrameTest, TheApplicationRowIsStampedFromVersion83ComparedAsNumbers)
{
    // Compared as text, "10.0" would sort before "8.3". Compared as numbers, 10.0 is not below
    // 8.3, so it is stamped like "8.3", and only "8.2.9" is left unstamped.
    for (const char* version : { "8.2.9", "8.3", "10.0" }) {
        SCOPED_TRACE(version);
        // Each version starts from an unstamped row.
        ASSERT_TRUE(sqlca.execute(
            QStringLiteral("UPDATE application SET lastlogindate = NULL WHERE applicationkey = 2")));
        ASSERT_TRUE(sqlca.commit());
        g_app_version = QLatin1String(version);
        g_application_key = 2;
        g_db_connected = true;
        w_stock_frame frame;
        EXPECT_EQ(frame.ue_login(), 1);
        EXPECT_EQ(lastLogin().isNull(), QLatin1String(version) == u"8.2.9");
    }
}

TEST_P(FrameTest, AFailedApplicationUpdateFailsTheLogin)
{
    // The row's table is gone: the UPDATE fails.
    ASSERT_TRUE(sqlca.execute(QStringLiteral("ALTER TABLE application RENAME TO application_gone")));
    ASSERT_TRUE(sqlca.commit());
    g_application_key = 2;
    g_db_connected = true;
    w_stock_frame frame;
    EXPECT_EQ(frame.ue_login(), -1);
    EXPECT_EQ(lines(QStringLiteral("Startup - Error updating Application table. (")).size(), 1);
}

TEST_P(FrameTest, AFailedCommitOfTheApplicationStampFailsTheLogin)
{
    ASSERT_TRUE(sqlca.execute(
        QStringLiteral("UPDATE application SET lastlogindate = NULL WHERE applicationkey = 2")));
    ASSERT_TRUE(sqlca.commit());
    // Only the commit that follows the UPDATE of application fails, so the UPDATE itself succeeds
    // first.
    failing::failCommitAfter(GetParam(), QStringLiteral("UPDATE"), QStringLiteral("application"));
    g_application_key = 2;
    g_db_connected = true;
    w_stock_frame frame;
    EXPECT_EQ(frame.ue_login(), -1);
    EXPECT_EQ(lines(QStringLiteral("Startup - COMMIT Error after updating Application table. (")).size(), 1);
    EXPECT_TRUE(lastLogin().isNull()); // rolled back before the report, whose entry commits
}

// ---- log-out and exit ------------------------------------------------------------------------

TEST_P(FrameTest, ClosingRunsTheExitChainAfterTheLogOut)
{
    w_stock_frame* frame = start();
    ASSERT_TRUE(frame->sessionStarted());
    g_functions_accessed = QStringLiteral("Supplies");
    const int before = int(textLogLines().size());
    // Calls QWidget's close directly. The frame refuses it and posts the exit chain instead, which
    // only the following event processing runs.
    frame->QWidget::close();
    EXPECT_TRUE(frame->isVisible()); // refused: the exit goes through the chain
    rt::processPostedEvents();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(frame->ib_exiting);
    const QStringList log = textLogLines().mid(before);
    // Exactly four lines, in order: functions accessed, logged out, exiting the application and
    // closing the frame window.
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log.at(0).contains(
        QStringLiteral("Functions - Functions accessed: Supplies.  > w_stock_frame - ue_log_out")));
    EXPECT_TRUE(log.at(1).contains(QStringLiteral("Logout - Logged out of ") + g_app_name
        + QStringLiteral(".  > w_stock_frame - ue_log_out")));
    EXPECT_TRUE(log.at(2).contains(QStringLiteral("Exit Application - Exiting application - ") + g_app_name
        + QStringLiteral(".  > w_stock_frame - ue_exit_application")));
    EXPECT_TRUE(log.at(3).contains(
        QStringLiteral("Exit Application - Close frame window.  > w_frame_anc - ue_close")));
    EXPECT_FALSE(g_user_access);
    // The log-out hook is called with true on its way to the exit.
    EXPECT_TRUE(m_calls.endsWith(QStringLiteral("f_log_out true")));
}

TEST_P(FrameTest, ARefusedLogOutKeepsALoggedInFrameOpen)
{
    w_stock_frame* frame = start();
    // The hook's ii_status of 0 stops the chain before anything is logged, and the user rights
    // stay loaded.
    frame->refuseLogOut = true;
    frame->QWidget::close();
    rt::processPostedEvents();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->ib_exiting);
    EXPECT_TRUE(g_user_access); // rights kept
    EXPECT_EQ(lines(QStringLiteral("Logged out")), QStringList());

    // The next request starts again and goes through once the hook lets it.
    frame->refuseLogOut = false;
    // A refusal leaves nothing pending, so the next close runs the whole chain again.
    frame->QWidget::close();
    rt::processPostedEvents();
    EXPECT_FALSE(frame->isVisible());
}

TEST_P(FrameTest, AType19HandOverMustLogOutFirstButAFrameWithoutASessionAlwaysCloses)
{
    // A type-19 frame with a handed-over user answers a close with a box titled like the frame and
    // stays open. g_messagebox_open is false again once the box has been answered.
    g_app_type = 19;
    recordApplication(19);
    g_display_terminal_user = 2;
    rt::ScriptedMessageBoxes boxes;
    w_stock_frame* frame = start();
    ASSERT_TRUE(frame->sessionStarted());
    frame->QWidget::close();
    rt::processPostedEvents();
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked().at(0).text, QStringLiteral("Please log out first."));
    EXPECT_EQ(boxes.asked().at(0).title, frame->windowTitle());
    EXPECT_FALSE(g_messagebox_open);

    // A start that failed never logged anybody in: the frame closes, also with a refusing hook,
    // and says why before it does.
    iniDatabase({ "nodriver", "", "", "", "", "" });
    g_display_terminal_user = 2;
    sqlca.disconnect();
    m_frame = std::make_unique<w_stock_frame>();
    m_frame->refuseLogOut = true;
    rt::Open(m_frame.get());
    rt::processPostedEvents();
    EXPECT_FALSE(m_frame->sessionStarted());
    EXPECT_FALSE(m_frame->isVisible());
    EXPECT_EQ(m_halts, 1);
    ASSERT_EQ(boxes.asked().size(), 2);
    EXPECT_TRUE(boxes.asked().at(1).text.contains(
        QStringLiteral("will close now: the start-up could not be completed because of a database error.\n\n"
                       "Error connecting to the database. (12541) Database interface \"nodriver\"")))
        << boxes.asked().at(1).text.toStdString();
}

TEST_P(FrameTest, LogOutLinesOnlyWhenSomebodyWasLoggedIn)
{
    w_stock_frame frame;
    // Nobody is logged in, since g_user_id is empty: the rights are dropped without any log line.
    g_user_access = createDataStore(QStringLiteral("dtb_user_access"), sqlca);
    EXPECT_EQ(frame.ue_log_out(), 1);
    EXPECT_FALSE(g_user_access); // dropped all the same
    EXPECT_EQ(lines(QStringLiteral("ue_log_out")), QStringList());

    g_user_id = QStringLiteral("jdoe");
    // With a user and an idle time-out, the log-out line names the idle time-out, and "None" is
    // logged as the functions accessed. g_user_id itself is kept.
    g_idle_timed_out = true;
    EXPECT_EQ(frame.ue_log_out(), 1);
    EXPECT_EQ(
        lines(QStringLiteral("Logout - Logged out of ") + g_app_name + QStringLiteral(" via Idle Time Out."))
            .size(),
        1);
    EXPECT_EQ(lines(QStringLiteral("Functions - Functions accessed: None.")).size(), 1);
    EXPECT_EQ(g_user_id, QStringLiteral("jdoe"));
}

TEST_P(FrameTest, TheShutDownMessageIsRecordedInTheRegistry)
{
    w_stock_frame* frame = start();
    const auto received = [] {
        QString value;
        registry::RegistryGet(
            g_registry_root + QStringLiteral("\\system"), QStringLiteral("quorinstmessagereceived"), value);
        return value;
    };
    // The message goes through the channel named after g_app_name. The frame notes it in the
    // registry, which is polled for up to ten seconds.
    ASSERT_TRUE(os::MessageChannel::send(g_app_name, os::MessageChannel::kShutdownMessage));
    EXPECT_TRUE(QTest::qWaitFor([&] { return received() == u"shutdown"; }, 10000));
    EXPECT_TRUE(frame->isVisible()); // the frame does not close itself

    registry::RegistryDelete(
        g_registry_root + QStringLiteral("\\system"), QStringLiteral("quorinstmessagereceived"));
    // With the root cleared, the handler writes nothing. The root is restored before reading, so
    // the read looks where a note would have gone.
    const QString root = g_registry_root;
    g_registry_root.clear();
    rt::trigger_event(frame, "ue_shutdown_message");
    g_registry_root = root;
    EXPECT_EQ(received(), QString());
}

// ---- the menu --------------------------------------------------------------------------------

TEST_P(FrameTest, TheFrameMenuAndItsMacroRunner)
{
    w_stock_frame frame;
    auto* menu = qobject_cast<m_frame_anc*>(frame.MenuID());
    ASSERT_TRUE(menu);
    struct Item {
        const char* text;
        const char* microHelp;
        bool visible;
    };
    // Expected for a frame before any login: eight items with their text and micro help, some
    // hidden, and none enabled.
    const Item items[] = { { "&File", "File", true }, { "&Edit", "Edit", false }, { "&Data", "Data", false },
        { "&Management", "Management", true }, { "M&aintenance", "Maintenance", true },
        { "&Reports", "Reports", false }, { "&Window", "Window", true }, { "&Help", "Help", true } };
    ASSERT_EQ(menu->Item().size(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu->Item().at(i)->Text(), QLatin1String(items[i].text));
        EXPECT_EQ(menu->Item().at(i)->MicroHelp(), QLatin1String(items[i].microHelp));
        EXPECT_EQ(menu->Item().at(i)->Visible(), items[i].visible);
        EXPECT_FALSE(menu->Item().at(i)->Enabled());
    }

    // No runner installed: the failed start is logged, nothing else happens.
    g_app_path = m_dir.path();
    menu->mf_run_macro(QStringLiteral("stock"));
    EXPECT_EQ(lines(QStringLiteral("Macro - Macro runner could not be started: ") + m_dir.path()
                  + QStringLiteral("/cognos/BI97/runmac32.exe ") + m_dir.path()
                  + QStringLiteral("/cognos/macros/stock.mcx"))
                  .size(),
        1);
    // A name containing a folder is refused before anything is started.
    menu->mf_run_macro(QStringLiteral("../../bin/evil"));
    EXPECT_EQ(
        lines(QStringLiteral("Macro - Macro name refused (it names a folder): ../../bin/evil")).size(), 1);

    // A runner that writes down its arguments, one per line.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("cognos/BI97"))));
    const QString runner = m_dir.filePath(QStringLiteral("cognos/BI97/runmac32.exe"));
    const QString out = m_dir.filePath(QStringLiteral("args.txt"));
    QFile script(runner);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes the list to a temporary file and then renames it, so the wait below never
    // sees a half-written file. One line per argument shows that "stock list" arrives as a single
    // argument despite the space.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                     .arg(out)
                     .toUtf8());
    script.close();
    // Owner-only permissions with execute set, so the macro runner can start the script.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    menu->mf_run_macro(QStringLiteral("stock list"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 10000));
    QFile args(out);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        QString::fromUtf8(args.readAll()), m_dir.path() + QStringLiteral("/cognos/macros/stock list.mcx\n"));
}

// Runs every test once for each database backend. GetParam() tells the read-only test and the
// failing-commit test which backend they are on.
SQLTEST_BACKENDS(FrameTest);

} // namespace

#include "tst_w_frame_anc.moc"
