#include "util/tests/UtilTestFixture.h"

#include "util/database/f_getnextkey.h"
#include "util/globals.h"

#include <QFile>

class FGetNextKey : public UtilTest { };
SQLTEST_BACKENDS(FGetNextKey);

TEST_P(FGetNextKey, ReadsTheNamedSequences)
{
    const qint32 a = f_getnextkey(QStringLiteral("ErrLog"));
    const qint32 b = f_getnextkey_nonstandard(QStringLiteral("nextErrLogkey"));
    const qint32 c = f_getnextkey(QStringLiteral("dt"));
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1); // one sequence, whatever the letter case
    EXPECT_GT(c, 0);
    EXPECT_TRUE(textLogLines().isEmpty());
}

// Each failing step is reported once with its own message and the function's script name;
// the later steps do not run and the key is 0.
TEST_P(FGetNextKey, StepFailuresAreReportedOnce)
{
    const struct {
        const char* what;
        bool standard;
        rt::Nullable<QString> name;
        bool connected;
        const char* message;
        // Lines of the text log besides the connection check's: the report's own entry. With no
        // connection the log entries made meanwhile ask for no key, so nothing more is reported.
        int lines;
    } cases[] = {
        { "refused name", true, QStringLiteral("ErrLog; DROP TABLE users"), true,
            "Error DECLARING cursor for next key.", 1 },
        { "refused null", false, std::nullopt, true, "Error DECLARING cursor for next key.", 1 },
        { "31 characters", false, QStringLiteral("a") + QString(30, u'b'), true,
            "Error DECLARING cursor for next key.", 1 },
        { "leading digit", false, QStringLiteral("1seq"), true, "Error DECLARING cursor for next key.", 1 },
        { "no connection", true, QStringLiteral("ErrLog"), false, "Error PREPARING cursor for next key.", 1 },
        { "no such sequence", false, QStringLiteral("nosuchsequence"), true,
            "Error OPENING cursor for next key.", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(m_dir.filePath(QStringLiteral("app.log")));
        if (!c.connected)
            loseDatabase();
        const qint32 key = c.standard ? f_getnextkey(c.name) : f_getnextkey_nonstandard(c.name);
        EXPECT_EQ(key, 0);
        const QStringList log = withoutConnectionCheck(textLogLines());
        ASSERT_EQ(log.size(), c.lines) << log.join(u'\n').toStdString();
        const QString script
            = c.standard ? QStringLiteral("f_getnextkey") : QStringLiteral("f_getnextkey_nonstandard");
        EXPECT_TRUE(
            log[0].contains(QStringLiteral(" -1-   %1 - %2 (").arg(script, QString::fromLatin1(c.message))))
            << log[0].toStdString();
        EXPECT_TRUE(log[0].endsWith(QStringLiteral("  > SQL Error    > "))) << log[0].toStdString();
        if (!c.connected) {
            restoreDatabase();
        }
    }
    // The refused names ran no statement: the users table is still there.
    QVariant n;
    EXPECT_TRUE(sqlca.selectInto(QStringLiteral("SELECT count(*) FROM users"), {}, { &n }));
    EXPECT_GT(n.toInt(), 0);
}

TEST_P(FGetNextKey, ThirtyCharacterNamesAreTaken)
{
    const QString name = QStringLiteral("s") + QString(29, u'q');
    ASSERT_TRUE(sqlca.execute(GetParam() == sqltest::Kind::Postgres
            ? QStringLiteral("CREATE SEQUENCE %1").arg(name)
            : QStringLiteral("INSERT INTO seq_keys (name, value) VALUES ('%1', 0)").arg(name)));
    ASSERT_TRUE(sqlca.commit());
    EXPECT_EQ(f_getnextkey_nonstandard(name), 1);
    EXPECT_TRUE(textLogLines().isEmpty());
}
