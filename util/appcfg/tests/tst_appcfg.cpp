/*
 * Tests f_appcfg_maint and f_appcfg_setting on the demo database. SetUp adds applications 500 and
 * 501 and products for types 20 and 10. The helpers return an application's APPCFG and dtcfg rows
 * as sorted text, so a whole table can be checked with one expectation. The maintenance steps run
 * one after another on application 500, each starting from what the step before left.
 */
#include "util/tests/UtilTestFixture.h"

#include "util/appcfg/f_appcfg_maint.h"
#include "util/appcfg/f_appcfg_setting.h"
#include "util/globals.h"

namespace {

class AppCfg : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        // When the base setup was skipped or failed, there is no database to insert into.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Demo data: type 22 has keys 2 ("Y"), 14 ("Y") and 43 (null); application 2 (type 22)
        // holds APPCFG (2, 2, "Y"). Types 20 and 10 get products of their own here.
        for (const char* st :
            { "INSERT INTO productcfg (productcfgkey, apptypekey, defaultcfgvalue) VALUES (50, 20, 'N')",
                "INSERT INTO productcfg (productcfgkey, apptypekey, defaultcfgvalue) VALUES (51, 20, 'Y')",
                "INSERT INTO productcfg (productcfgkey, apptypekey, defaultcfgvalue) VALUES (60, 10, 'x')",
                "INSERT INTO application (applicationkey, nodekey, apptypekey) VALUES (500, 1, 19)",
                "INSERT INTO application (applicationkey, nodekey, apptypekey) VALUES (501, 1, 19)" })
            ASSERT_TRUE(sqlca.execute(QString::fromLatin1(st))) << st << sqlca.SQLErrText.toStdString();
    }
    // "key=value" per APPCFG row of the application, and the dtcfg keys, in key order.
    QStringList appcfg(qint32 app)
    {
        return column(
            QStringLiteral(
                "SELECT productcfgkey, cfgvalue FROM appcfg WHERE applicationkey = ? ORDER BY productcfgkey"),
            app);
    }
    QStringList dtcfg(qint32 app)
    {
        return column(
            QStringLiteral("SELECT productcfgkey FROM dtcfg WHERE dtkey = ? ORDER BY productcfgkey"), app);
    }
    // Gives one line per row: the first column as text, plus "=value" when the statement has a
    // second column. A null second column shows as <null>, which keeps null and "" apart.
    QStringList column(const QString& statement, qint32 app)
    {
        QStringList out;
        auto c = sqlca.retrieve(statement, { app });
        while (c && c->next()) {
            QString row = c->toText(0);
            if (c->columnCount() > 1)
                row += u'=' + (c->isNull(1) ? QStringLiteral("<null>") : c->toText(1));
            out << row;
        }
        return out;
    }
};

// Builds a QStringList from literals; L({}) gives an empty list.
QStringList L(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out << QString::fromLatin1(s);
    return out;
}

} // namespace

TEST_P(AppCfg, AddRemoveByMode)
{
    const rt::Nullable<QString> unset;
    // Example: "both 22->20" with mode "x" removes type 22's APPCFG rows but keeps dtcfg 2 and 14,
    // since 22 is neither 10 nor 20. It then adds 50, 51 and dtcfg 9. "remove 20" with "D" clears
    // both tables, and "add keeps old" with "a" only adds key 60. "nothing asked" has null types,
    // which count as 0.
    const struct {
        const char* label;
        str_apptype request;
        rt::Nullable<QString> mode;
        QStringList appcfg, dtcfg; // of application 500 afterwards
    } steps[] = {
        { "add 22", { 500, 0, 22, unset }, QStringLiteral("add"), L({ "2=Y", "14=Y", "43=<null>" }),
            L({ "2", "14" }) },
        { "both 22->20", { 500, 22, 20, QStringLiteral("") }, QStringLiteral("x"), L({ "50=N", "51=Y" }),
            L({ "2", "9", "14" }) },
        { "remove 20", { 500, 20, 0, QStringLiteral("") }, QStringLiteral("D"), L({}), L({}) },
        { "add keeps old", { 500, 20, 10, unset }, QStringLiteral("a"), L({ "60=x" }), L({}) },
        { "null mode does both", { 500, 10, 22, QStringLiteral("  Queue 3  ") }, std::nullopt,
            L({ "2=Y", "14=Y", "43=Queue 3" }), L({ "2", "14" }) },
        { "d only removes", { 500, 19, 22, unset }, QStringLiteral("delete"), L({}),
            L({ "2", "14" }) }, // dtcfg only for old 10/20
        { "no products", { 500, 0, 28, unset }, QStringLiteral("ADD"), L({}), L({ "2", "14" }) },
        { "nothing asked", { 500, std::nullopt, std::nullopt, unset }, QStringLiteral(""), L({}),
            L({ "2", "14" }) },
    };
    for (const auto& s : steps) {
        // Each step passes a list holding one request.
        EXPECT_EQ(f_appcfg_maint({ s.request }, s.mode), 1)
            << s.label << " " << sqlca.SQLErrText.toStdString();
        EXPECT_EQ(appcfg(500), s.appcfg) << s.label;
        EXPECT_EQ(dtcfg(500), s.dtcfg) << s.label;
    }
    // Application 2 was never named.
    EXPECT_EQ(appcfg(2), L({ "2=Y" }));
}

TEST_P(AppCfg, SeveralRequestsAndTheFirstFailureEnds)
{
    // Mode "A" only adds: application 500 gets type 20's rows and dtcfg 9, and 501 gets type 22's
    // rows.
    EXPECT_EQ(
        f_appcfg_maint({ { 500, 0, 20, std::nullopt }, { 501, 0, 22, std::nullopt } }, QStringLiteral("A")),
        1);
    EXPECT_EQ(appcfg(500), L({ "50=N", "51=Y" }));
    EXPECT_EQ(dtcfg(500), L({ "9" }));
    EXPECT_EQ(appcfg(501), L({ "2=Y", "14=Y", "43=<null>" }));
    // The dtcfg rows are read once per call and then kept in step: rows added earlier in the same
    // call are found by a later removal.
    EXPECT_EQ(f_appcfg_maint({ { 500, 20, 0, std::nullopt }, { 500, 0, 20, std::nullopt },
                                 { 500, 20, 0, std::nullopt } },
                  QStringLiteral("")),
        1);
    // The third request's removeDtcfg finds dtcfg 9 only through the copy that addDtcfg updated
    // during the second request, so its DELETE clears the row.
    EXPECT_EQ(appcfg(500), L({}));
    EXPECT_EQ(dtcfg(500), L({}));
    // Adding type 22 to application 2 again collides with its row (2, 2): -1, and the request
    // after it is not processed.
    EXPECT_EQ(
        f_appcfg_maint({ { 2, 0, 22, std::nullopt }, { 501, 22, 0, std::nullopt } }, QStringLiteral("A")),
        -1);
    // Application 501 still has the rows from the first call, so the request after the failing one
    // never ran.
    EXPECT_EQ(appcfg(501), L({ "2=Y", "14=Y", "43=<null>" }));
}

TEST_P(AppCfg, EmptyRequestListTouchesNothing)
{
    // With the connection gone, an answer of 1 can only come from the early return for an empty
    // list.
    sqlca.disconnect();
    EXPECT_EQ(f_appcfg_maint({}, QStringLiteral("add")), 1);
}

TEST_P(AppCfg, SettingFallsBackToTheProductDefault)
{
    // Application 2 now stores 14 = 'N' against a default of 'Y', and below 51 = '' against a
    // default of 'Y'.
    ASSERT_TRUE(sqlca.execute(
        QStringLiteral("INSERT INTO appcfg (applicationkey, productcfgkey, cfgvalue) VALUES (2, 14, 'N')")));
    ASSERT_TRUE(sqlca.execute(
        QStringLiteral("INSERT INTO appcfg (applicationkey, productcfgkey, cfgvalue) VALUES (2, 51, '')")));
    g_application_key = 2;
    const struct {
        qint32 key;
        const char* value;
    } cases[] = { { 2, "Y" }, { 14, "N" }, { 51, "Y" }, { 50, "N" }, { 43, "" }, { 999, "" } };
    // Keys 2 and 14 come from APPCFG. Key 51 takes the default because its stored value is empty,
    // and key 50 takes it for lack of a row. Key 43 gives "" because its default is null, and key
    // 999 gives "" because it has no row anywhere.
    for (const auto& c : cases)
        EXPECT_EQ(f_appcfg_setting(c.key), c.value) << c.key;
    EXPECT_EQ(count(), 0); // nothing failed, nothing reported
    // A failed read is reported and the value stays "" (the count read fails unreported).
    ASSERT_TRUE(sqlca.execute(QStringLiteral("DROP TABLE appcfg"))) << sqlca.SQLErrText.toStdString();
    ASSERT_TRUE(sqlca.execute(QStringLiteral("DROP TABLE productcfg"))) << sqlca.SQLErrText.toStdString();
    // With both tables gone, the count fails unreported and the default select fails and is
    // reported. The answer is the starting "".
    EXPECT_EQ(f_appcfg_setting(50), "");
    EXPECT_TRUE(textLogLines().join(u'\n').contains(
        QStringLiteral("f_appcfg_setting() - Error Selecting from PRODUCTCFG table.")))
        << textLogLines().join(u'\n').toStdString();
}

SQLTEST_BACKENDS(AppCfg);
