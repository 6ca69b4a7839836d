// The inventory example end to end, offscreen, on SQLite and on PostgreSQL (while the test
// cluster runs): an installation prepared as the program prepares it, then the whole flow through
// the real windows, and what it leaves in the database, the registry store and the files.
#include "examples/inventory/InventoryFlow.h"
#include "examples/inventory/InventorySetup.h"

#include "util/LoginCheck.h"
#include "util/f_get_registry_setting.h"
#include "util/globals.h"

#include "platform/object/Events.h"
#include "platform/sql/tests/SqlTestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        const InventoryDatabase profile { t.DBMS, t.Database, t.ServerName, t.DBParm, t.LogID, t.LogPass };
        QString error;
        ASSERT_TRUE(prepareInventory(m_dir.path(), profile, error)) << error.toStdString();
        m_settings.pdfPath = m_dir.filePath(QStringLiteral("supplies.pdf"));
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
            QStringLiteral("w_supplies"), QLatin1String(name), QStringLiteral("string"), text, number);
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
        QStringList({ "start", "login", "retrieve", "filter", "sort", "find", "scan", "print", "log-out" }));
    EXPECT_EQ(m_lines.at(1), QStringLiteral("login: nurse logged in after changing the password"));
    // Eight supplies; the morphine has two lots, so nine rows, three of them schedule 2.
    EXPECT_EQ(m_figures.retrieved, 9);
    EXPECT_EQ(m_figures.filtered, 3);
    EXPECT_EQ(m_figures.firstLotAfterSort, QStringLiteral("2403A"));
    EXPECT_EQ(m_figures.foundLot, QStringLiteral("OX1207"));
    // The scan's NDC belongs to supply 2, whose lot 2511C is lot 6.
    EXPECT_EQ(m_figures.scannedSupply, 2);
    EXPECT_EQ(m_figures.scannedLot, 6);
    EXPECT_EQ(m_figures.pages, 1);
    EXPECT_EQ(pdfPageCount(m_settings.pdfPath), 1);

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

SQLTEST_BACKENDS(InventoryFlowTest);

} // namespace
