#include "util/tests/UtilTestFixture.h"

#include "util/globals.h"
#include "util/log/f_log_audit_trail.h"

namespace {

QString repeat(char c, int n)
{
    return QString(n, QLatin1Char(c));
}

class AuditTrail : public UtilTest {
protected:
    // The messages of the audit entries, in order; each entry's other columns are checked here.
    QStringList logged()
    {
        QStringList messages;
        for (const QStringList& r :
            rows(QStringLiteral("errorkey, systemparm, subsystemparm, componentparm, "
                                "coalesce(subcomponentparm, '<null>'), errorcodeparm"))) {
            EXPECT_EQ(r.mid(0, 5), (QStringList { "200", "Functions", "w_frame", "ue_log_out", "<null>" }));
            EXPECT_LE(r[5].size(), 1000);
            messages << r[5];
        }
        return messages;
    }
};
SQLTEST_BACKENDS(AuditTrail);

QString entry(const QString& chunk)
{
    return QStringLiteral("Functions accessed: ") + chunk + QStringLiteral(".");
}

// How the list is cut into entries of at most 979 characters: at the last comma at or before
// character 979; without one there, the first 979 characters are logged and the rest is not.
TEST_P(AuditTrail, Chunking)
{
    const struct {
        const char* what;
        QString list;
        QStringList chunks;
    } cases[] = {
        { "empty", QString(), { "None" } },
        { "979 without a comma", repeat('x', 979), { repeat('x', 979) } },
        { "979 with commas", repeat('x', 500) + ", " + repeat('y', 477),
            { repeat('x', 500) + ", " + repeat('y', 477) } },
        { "980 with a comma after character 600", repeat('x', 600) + ", " + repeat('y', 378),
            { repeat('x', 600), repeat('y', 378) } },
        { "980 without a comma", repeat('x', 980), { repeat('x', 979) } },
        { "comma at character 979", repeat('x', 978) + ", " + repeat('y', 10),
            { repeat('x', 978), repeat('y', 10) } },
        { "comma only at character 980", repeat('x', 979) + ", " + repeat('y', 5), { repeat('x', 979) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sqlca.execute(QStringLiteral("DELETE FROM errorlog")));
        ASSERT_TRUE(sqlca.commit());
        g_functions_accessed = c.list;
        EXPECT_EQ(f_log_audit_trail(QStringLiteral("w_frame"), QStringLiteral("ue_log_out")), 1);
        EXPECT_EQ(g_functions_accessed, "");
        QStringList expected;
        for (const QString& chunk : c.chunks)
            expected << entry(chunk);
        EXPECT_EQ(logged(), expected);
    }
}

// A list of many titles is logged completely, in order, in as many entries as it needs.
TEST_P(AuditTrail, LongListOfTitles)
{
    QStringList titles;
    for (int i = 0; i < 150; ++i)
        titles << QStringLiteral("Function window %1").arg(i, 3, 10, QLatin1Char('0'));
    g_functions_accessed = titles.join(QStringLiteral(", "));
    EXPECT_EQ(f_log_audit_trail(QStringLiteral("w_frame"), QStringLiteral("ue_log_out")), 1);
    const QStringList messages = logged();
    ASSERT_EQ(messages.size(), 4);
    QStringList chunks;
    for (const QString& m : messages) {
        ASSERT_TRUE(m.startsWith(QStringLiteral("Functions accessed: ")) && m.endsWith(u'.'));
        chunks << m.mid(20, m.size() - 21);
    }
    EXPECT_EQ(chunks.join(QStringLiteral(", ")), titles.join(QStringLiteral(", ")));
}

} // namespace
