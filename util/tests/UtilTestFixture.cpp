/*
 * Prepares and clears the util tests' database, registry store and install folder, and reads back
 * what the tests wrote. SetUp must come first: it connects sqlca, points the registry at a store
 * in the temporary folder, and records that folder as the system path. It also resets the globals
 * the logging reads. The helpers then read the text log, the offline file and errorlog from that
 * same folder and connection.
 */
#include "util/tests/UtilTestFixture.h"

#include "util/errors/ClosingNotice.h"
#include "util/errors/RoutedErrors.h"
#include "util/globals.h"

#include "platform/registry/RegistryFunctions.h"

#include <QFile>

void UtilTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_db = std::make_unique<sqltest::TestDatabase>(GetParam());
    // A PostgreSQL backend that cannot start skips the test, while a SQLite failure fails it.
    if (!m_db->ok()) {
        if (GetParam() == sqltest::Kind::Postgres)
            GTEST_SKIP() << m_db->error().toStdString();
        FAIL() << m_db->error().toStdString();
    }
    m_db->configure(sqlca);
    ASSERT_TRUE(sqlca.connect()) << sqlca.SQLErrText.toStdString();

    // Set before any registry call, so that the write below lands in the temporary store.
    qputenv("QUORVANTA_REGISTRY", QFile::encodeName(m_dir.filePath(QStringLiteral("registry.reg"))));
    g_registry_root = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\Test\\1.0");
    // Expects 1 from RegistrySet. Deleting this path value leaves the offline replay with no file
    // to look for.
    ASSERT_EQ(registry::RegistrySet(
                  g_registry_root + QStringLiteral("\\system"), QStringLiteral("path"), m_dir.path()),
        1);

    g_app_path = m_dir.path();
    g_log_file = QStringLiteral("app.log");
    g_log_generations = 3;
    g_log_file_length = std::nullopt;
    g_date_format = QStringLiteral("mm/dd/yyyy");
    g_log_level = std::nullopt;
    g_log_busy = false;
    g_log_errorkey = 100;
    g_log_errorkey_user = 200;
    g_offline_log_folder = m_dir.path();
    g_offline_log_file = QStringLiteral("offline.log");
    g_application_key = 0;
    g_user_key = 0;
    g_sql_errors_off = std::nullopt;
    RoutedErrors::endAction(); // errors shown by an earlier test are no repeats
    ClosingAfterError::reset(); // nor is an earlier test's application closing
}

void UtilTest::TearDown()
{
    // Disconnects only when still connected, since a test may already have called loseDatabase.
    if (sqlca.isConnected())
        sqlca.disconnect();
    m_db.reset();
}

void UtilTest::loseDatabase()
{
    sqlca.disconnect();
    sqlca.DBMS = QStringLiteral("none");
}

void UtilTest::restoreDatabase()
{
    // Reapplies the whole profile because loseDatabase overwrote DBMS.
    m_db->configure(sqlca);
    ASSERT_TRUE(sqlca.connect()) << sqlca.SQLErrText.toStdString();
}

QStringList UtilTest::withoutConnectionCheck(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        if (!line.contains(QStringLiteral("> f_check_database_connection - f_check_database_connection ")))
            out << line;
    return out;
}

QString UtilTest::offlinePath() const
{
    return m_dir.filePath(QStringLiteral("offline.log"));
}

QStringList UtilTest::textLogLines() const
{
    QFile f(m_dir.filePath(QStringLiteral("app.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The split after the final CR LF leaves an empty last entry, which is dropped: "a\r\nb\r\n"
    // gives a and b.
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString UtilTest::offlineText() const
{
    QFile f(offlinePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void UtilTest::writeOffline(const QString& text) const
{
    QFile f(offlinePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

long UtilTest::count(const QString& sqlWhere)
{
    QVariant n;
    sqlca.selectInto(QStringLiteral("SELECT count(*) FROM errorlog")
            + (sqlWhere.isEmpty() ? QString() : QStringLiteral(" WHERE ") + sqlWhere),
        {}, { &n });
    // A failed count leaves n null and answers -1, so it never passes for an empty table.
    return n.isNull() ? -1 : n.toInt();
}

std::vector<QStringList> UtilTest::rows(const QString& columns)
{
    std::vector<QStringList> result;
    auto cursor = sqlca.retrieve(QStringLiteral("SELECT %1 FROM errorlog ORDER BY errorlogkey").arg(columns));
    // A failed query gives an empty list, the same as a table without rows.
    if (!cursor)
        return result;
    while (cursor->next()) {
        QStringList texts;
        for (int c = 0; c < cursor->columnCount(); ++c)
            texts << (cursor->isNull(c) ? QStringLiteral("<null>") : cursor->value(c).toString());
        result.push_back(texts);
    }
    return result;
}

void UtilTest::useDemoTimeZoneNode()
{
    g_timezone_prefix = QStringLiteral("DEMO");
    g_timezone_key = 1;
    g_timezone_node = QStringLiteral("DEMO-WS1");
}
