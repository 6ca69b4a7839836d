/*
 * Tests f_get_app_info, f_get_app_version and f_get_default_facility on the database through the
 * AppInfo fixture, plus one plain test of the two data object definitions. The tests change
 * globals, the registered version info and the dtb_x_appinfo rows. TearDown puts back the built
 * version info and the saved dtb_x_appinfo definition, so these changes do not reach the next
 * test. Within each table-driven test, cases run in order on the state the earlier ones left.
 */
#include "util/tests/UtilTestFixture.h"

#include "util/appcfg/f_get_app_info.h"
#include "util/appcfg/f_get_app_version.h"
#include "util/appcfg/f_get_default_facility.h"
#include "util/globals.h"

#include "platform/grid/Definition.h"
#include "platform/grid/tests/DefinitionChecks.h"
#include "platform/os/VersionInfo.h"

#include <QDir>
#include <QFile>

class AppInfo : public UtilTest {
protected:
    // Runs even when a test changed nothing. Registering the built version info undoes
    // RegisterVersionInfo calls, and re-adding m_appinfo replaces rows that appinfoRows installed.
    void TearDown() override
    {
        os::RegisterVersionInfo(os::BuildVersionInfo());
        if (m_appinfo)
            grid::DefinitionRegistry::add(m_appinfo);
        UtilTest::TearDown();
    }
    void clearLog() { QFile::remove(m_dir.filePath(QStringLiteral("app.log"))); }
    // Replaces the rows of the built-in data object dtb_x_appinfo for one test.
    void appinfoRows(const QString& rowsJson)
    {
        // The built definition is saved only on the first call, so a later call in the same test
        // cannot save a replaced one over it.
        if (!m_appinfo)
            m_appinfo = grid::DefinitionRegistry::find(QStringLiteral("dtb_x_appinfo"));
        // %1 receives a JSON array of rows, each an array of one value for s_version. "[]" gives
        // no rows, and "[[null]]" gives one row with a null value.
        const QString json = QString::fromLatin1(
            "{\"name\": \"dtb_x_appinfo\", \"objects\": [{\"type\": \"column\", \"name\": \"s_version\", "
            "\"coltype\": \"char(100)\"}], \"rows\": %1}")
                                 .arg(rowsJson);
        QString error;
        auto def = grid::Definition::parse(json.toUtf8(), &error);
        // A parse failure stops the test and shows the parser's message.
        ASSERT_TRUE(def) << error.toStdString();
        grid::DefinitionRegistry::add(def);
    }
    std::shared_ptr<const grid::Definition> m_appinfo;
};
SQLTEST_BACKENDS(AppInfo);

// The definitions of appcfg hold what f_get_app_version and f_get_app_info read.
TEST(AppInfoDefinitions, HoldWhatTheirCallersRead)
{
    grid::test::expectDescribed({
        { "dtb_x_appinfo", "s_version.coltype", QStringLiteral("char(100)"), 1 },
        { "dtb_get_app_info", "datawindow.objects",
            QStringLiteral("nodename\tdepartmentkey\tdepartment_name\tnodekey\tapplicationkey\tapplication_"
                           "version_number"),
            0 },
    });
    grid::DataGrid app;
    app.setDataObject(QStringLiteral("dtb_x_appinfo"));
    // The built row must start with "Version: ", the prefix that fromBuiltInRows removes.
    EXPECT_TRUE(app.GetItemString(1, u"s_version")->startsWith(QStringLiteral("Version: ")));
}

// The row is chosen by comparing the node name in code: a quote in the name cannot change which
// row is read, and none matching takes row 1. Values are written only when a row was read.
TEST_P(AppInfo, WorkstationRecordRowChoice)
{
    ASSERT_TRUE(sqlca.execute(QStringLiteral(
        "INSERT INTO node (nodekey, nodename, departmentkey, ipaddress) VALUES "
        "(11, 'WS-A', 1, '10.0.0.5'), (12, 'WS-B', 2, '10.0.0.5'), (13, 'O''BRIEN-PC', NULL, '10.0.0.5'), "
        "(14, 'LONGNODENAME-123', 2, '10.0.0.9'), (15, 'NODEPT', NULL, '10.0.0.7'), (16, 'ZERO-IP', NULL, "
        "'0'), (17, 'OTHER-TYPE', 1, '10.0.0.8')")))
        << sqlca.SQLErrText.toStdString();
    // Type 10 records exist only for nodes 11 to 14. Node 13 also has a type 11 record, and node
    // 17 has only one of type 11, so with g_app_type 10 no type 11 row may come back.
    ASSERT_TRUE(sqlca.execute(QStringLiteral("INSERT INTO application (applicationkey, nodekey, apptypekey, "
                                             "applicationname, versionnumber) VALUES "
                                             "(11, 11, 10, 'a', '7.1'), (12, 12, 10, 'b', '7.2'), (13, 13, "
                                             "10, 'c', '7.3'), (14, 14, 10, 'd', '7.4'), "
                                             "(15, 13, 11, 'e', '9.9'), (16, 17, 11, 'f', '5.0')")));
    ASSERT_TRUE(sqlca.commit());
    g_app_type = 10;

    const struct {
        const char* what;
        rt::Nullable<QString> node;
        rt::Nullable<QString> ip;
        int result;
        const char* version;
        qint32 nodeKey, applicationKey; // -7: untouched
        qint32 departmentKey; // 77: untouched
        const char* departmentName; // "Before": untouched
    } cases[] = {
        { "3 rows, the quoted name is row 3", QStringLiteral(" o'brien-pc "), QStringLiteral("10.0.0.5"), 1,
            "7.3", 13, 13, 77, "Before" },
        { "3 rows, none matches: row 1", QStringLiteral("NOBODY"), QStringLiteral("10.0.0.5"), 1, "7.1", 11,
            11, 1, "Pharmacy" },
        { "3 rows, the quote matches nothing", QStringLiteral("NOBODY' OR nodename='WS-B"),
            QStringLiteral("10.0.0.5"), 1, "7.1", 11, 11, 1, "Pharmacy" },
        { "3 rows, row 2", QStringLiteral("ws-b"), QStringLiteral(" 10.0.0.5 "), 1, "7.2", 12, 12, 2,
            "Virtual Queue" },
        { "1 row, null address", QStringLiteral("demo-ws1"), std::nullopt, 1, "8.4.0", 1, 1, 1, "Pharmacy" },
        { "name cut to 16", QStringLiteral("longnodename-1234xyzw"), QString(), 1, "7.4", 14, 14, 2,
            "Virtual Queue" },
        // A node without an application record of this type is not configured.
        { "address 0.0.0.0 is 0, its node has no record", QStringLiteral("NOBODY"),
            QStringLiteral(" 0.0.0.0 "), 0, "", -7, -7, 77, "Before" },
        { "the named node has no record", QStringLiteral("NODEPT"), QStringLiteral("0.0.0.0"), 0, "", -7, -7,
            77, "Before" },
        { "the named node has none, nodes of its address have", QStringLiteral("NODEPT"),
            QStringLiteral("10.0.0.5"), 0, "", -7, -7, 77, "Before" },
        { "a record of another type only", QStringLiteral("OTHER-TYPE"), QStringLiteral("10.9.9.9"), 0, "",
            -7, -7, 77, "Before" },
        { "0 rows", QStringLiteral("NOBODY"), QStringLiteral("10.9.9.9"), 0, "", -7, -7, 77, "Before" },
        { "0 rows, quoted", QStringLiteral("X' OR '1'='1"), QStringLiteral("10.9.9.9"), 0, "", -7, -7, 77,
            "Before" },
        { "null name", std::nullopt, QStringLiteral("10.9.9.9"), 0, "", -7, -7, 77, "Before" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The sentinels are reset before each case, so a call that writes nothing cannot pass
        // because of values left by the case before.
        g_node_key = -7;
        g_application_key = -7;
        g_department_key = 77;
        g_department_name = QStringLiteral("Before");
        QString version = QStringLiteral("old");
        EXPECT_EQ(f_get_app_info(c.node, c.ip, version), c.result);
        EXPECT_EQ(version, QString::fromLatin1(c.version));
        EXPECT_EQ(g_node_key, c.nodeKey);
        EXPECT_EQ(g_application_key, c.applicationKey);
        EXPECT_EQ(g_department_key, c.departmentKey);
        EXPECT_EQ(g_department_name, QString::fromLatin1(c.departmentName));
    }
    EXPECT_TRUE(textLogLines().isEmpty()) << "the lookup reports nothing";
}

// The version comes from the first source that has one; the call is logged at level "2".
TEST_P(AppInfo, VersionSources)
{
    // Each case registers version info, creates its install folder and may replace the
    // dtb_x_appinfo rows. The five nullptr-row cases come first because a replacement stays
    // registered until TearDown. The third case shows that an empty productName leaves a set
    // fileVersion unused.
    const struct {
        const char* what;
        const char* productName; // "" : no version block
        const char* fileVersion;
        const char* path;
        const char* rows; // dtb_x_appinfo rows; nullptr: as built
        const char* version;
    } cases[] = {
        { "file version trimmed", "Product", " 8.5.1 ", "Programs/Stock/8.3.1", nullptr, "8.5.1" },
        { "folder after the name", "Product", "", "Programs/Stock/8.3.1", nullptr, "8.3.1" },
        { "no version block", "", "9.9.9", "Programs/Stock/8.3.1", nullptr, "8.3.1" },
        { "no folder after the name", "Product", "", "Programs/Stock", nullptr, "8.4.0" },
        { "name not in the path", "Product", "", "Programs/Other/1.0", nullptr, "8.4.0" },
        { "upper-case prefix", "Product", "", "Programs", R"([["VERSION:8.4"]])", "8.4" },
        { "prefix with blank", "Product", "", "Programs", R"([["Version: 8.3.2"]])", "8.3.2" },
        { "no prefix", "Product", "", "Programs", R"([["8.3.2 "]])", "8.3.2" },
        { "null row", "Product", "", "Programs", R"([[null]])", "" },
        { "no rows", "Product", "", "Programs", R"([])", "" },
    };
    // STOCK is upper case while the paths say Stock, because the name is matched without regard to
    // case.
    g_app_name = QStringLiteral("STOCK");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        os::VersionInfo info;
        info.productName = QString::fromLatin1(c.productName);
        info.fileVersion = QString::fromLatin1(c.fileVersion);
        os::RegisterVersionInfo(info);
        // The install folder also holds the text log: each is made inside the test's folder.
        ASSERT_TRUE(QDir(folder()).mkpath(QString::fromLatin1(c.path)));
        // "Programs/Stock" has no separator after the name, so the version comes from the built
        // row. "Programs" lacks the name, so the replaced rows decide.
        g_app_path = folder() + u'/' + QString::fromLatin1(c.path);
        if (c.rows)
            appinfoRows(QString::fromLatin1(c.rows));
        EXPECT_EQ(f_get_app_version(), QString::fromLatin1(c.version));
        // The log is written into g_app_path. Each case reads its own app.log, expects exactly one
        // CRLF-ended entry and deletes the file before the next case.
        QFile file(g_app_path + QStringLiteral("/app.log"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList log
            = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        file.close();
        file.remove();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].contains(QStringLiteral(
            " -2-   App Version - STOCK Version: %1  > f_get_app_version - f_get_app_version    > ")
                                        .arg(QString::fromLatin1(c.version))))
            << log[0].toStdString();
    }
    EXPECT_EQ(count(), 0) << "a level 2 entry is no row";

    // An install folder written with backslashes: the version folder follows the first one after
    // the name.
    os::VersionInfo none;
    os::RegisterVersionInfo(none);
    // The rows are still the empty set from the last case and no file version is registered, so
    // only the folder can give the version.
    g_app_path = QStringLiteral("D:\\Programs\\Stock\\8.3.1");
    EXPECT_EQ(f_get_app_version(), QStringLiteral("8.3.1"));
}

// The single facility, else the default one; a failing select is reported with the caller's
// script name and the work goes on.
TEST_P(AppInfo, DefaultFacility)
{
    // The cases run in order on one table: the demo data starts with facility 1, Main Hospital,
    // alone, and each change applies on top of the previous ones. When no row matches, the key
    // stays 0, and the name select for key 0 finds nothing, so "kept" survives.
    const struct {
        const char* what;
        const char* change;
        qint32 key;
        rt::Nullable<QString> name;
    } cases[] = {
        { "the only facility", nullptr, 1, QStringLiteral("Main Hospital") },
        { "two, the default",
            "INSERT INTO multifacility (facilitykey, facilityname, defaultfacility) VALUES (2, 'North "
            "Clinic', 'N')",
            1, QStringLiteral("Main Hospital") },
        { "another default",
            "UPDATE multifacility SET defaultfacility = CASE facilitykey WHEN 2 THEN 'Y' ELSE 'N' END", 2,
            QStringLiteral("North Clinic") },
        { "two, no default", "UPDATE multifacility SET defaultfacility = 'N'", 0, QStringLiteral("kept") },
        { "no facility", "DELETE FROM facilitydept; DELETE FROM multifacility", 0, QStringLiteral("kept") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.change) {
            // A change may hold several statements joined by "; ", and they are run one at a time.
            for (const QString& st : QString::fromLatin1(c.change).split(QStringLiteral("; ")))
                ASSERT_TRUE(sqlca.execute(st)) << sqlca.SQLErrText.toStdString();
        }
        qint32 key = 0;
        rt::Nullable<QString> name = QStringLiteral("kept");
        EXPECT_EQ(f_get_default_facility(key, name, QStringLiteral("STOCK Startup")), 1);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(name, c.name);
    }
    EXPECT_TRUE(textLogLines().isEmpty());

    // Every select fails: each is reported once under the caller's script name; the key and the
    // name stay as they were and the answer is still 1.
    ASSERT_TRUE(sqlca.execute(QStringLiteral("ALTER TABLE multifacility RENAME TO multifacility_gone")))
        << sqlca.SQLErrText.toStdString();
    qint32 key = 0;
    rt::Nullable<QString> name = QStringLiteral("kept");
    EXPECT_EQ(f_get_default_facility(key, name, QStringLiteral("STOCK Startup")), 1);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(name, QStringLiteral("kept"));
    // Each call runs only three selects: the count, one of the two key selects, and the name
    // select. The failed count leaves the count null, which picks the default-row key select.
    int reports = 0;
    for (const QString& line : textLogLines())
        reports += line.contains(
            QStringLiteral(" -1-   STOCK Startup - Error Selecting from MultiFacility table. ("));
    EXPECT_EQ(reports, 3) << textLogLines().join(u'\n').toStdString();
}
