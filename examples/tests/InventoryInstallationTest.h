#pragma once
// The fixture of the inventory example's tests on a database: an installation prepared as the
// program prepares it, its profile naming a fresh test database on the backend of the parameter
// (PostgreSQL cases skip while the test cluster is not running). What a test leaves in the
// process (posted events, the connection, the registry store's place) goes after each test.

#include "examples/inventory/InventorySetup.h"

#include "util/globals.h"

#include "platform/object/Events.h"
#include "platform/sql/tests/SqlTestDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Texts as texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class InventoryInstallationTest : public ::testing::TestWithParam<sqltest::Kind> {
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
        InventoryDatabase profile { t.connection() };
        if (!m_moreDbParm.isEmpty())
            profile.dbparm += (profile.dbparm.isEmpty() ? QString() : QStringLiteral(";")) + m_moreDbParm;
        QString error;
        ASSERT_TRUE(prepareInventory(m_dir.path(), profile, error)) << error.toStdString();
    }

    void TearDown() override
    {
        rt::discardPostedEvents();
        sqlca.disconnect();
        m_db.reset();
        qunsetenv("QUORVANTA_REGISTRY");
        qunsetenv("QUORVANTA_PRINT_PDF");
    }

    QTemporaryDir m_dir;
    std::unique_ptr<sqltest::TestDatabase> m_db;
    QString m_moreDbParm; // settings a fixture adds to the profile's DBParm (set before SetUp)
};
