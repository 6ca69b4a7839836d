// Rights: the logged-on user's set-up (f_user_setup) and the rights check (f_has_rights) against
// the demonstration users: user 1 holds access keys 16 and 30; user 2 holds 30 and 53 (class 1).
// Supply 2 is schedule 2 (access key 54) and class 2; supply 1 has neither.

#include "util/tests/UtilTestFixture.h"

#include "util/globals.h"
#include "util/users/f_has_rights.h"
#include "util/users/f_user_setup.h"

#include "platform/grid/DataGrid.h"

namespace {

class Rights : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        g_user_access.reset();
        g_load_user_rights = true;
        g_user_first_name = g_user_middle_name = g_user_last_name = QStringLiteral("previous");
    }
    void TearDown() override
    {
        g_user_access.reset();
        UtilTest::TearDown();
    }
    void logOn(qint32 user)
    {
        g_user_key = user;
        ASSERT_EQ(f_user_setup(), 1);
    }
    // The rights store as "access/class" texts in row order.
    static QStringList store()
    {
        QStringList rows;
        for (int r = 1; g_user_access && r <= g_user_access->RowCount(); ++r)
            rows << QStringLiteral("%1/%2")
                        .arg(g_user_access->GetItemNumber(r, u"accesskey").value_or(-99))
                        .arg(g_user_access->GetItemNumber(r, u"customerdefinedclasskey").value_or(-99));
        return rows;
    }
    static QStringList names()
    {
        const auto text = [](const rt::Nullable<QString>& n) { return n.value_or(QStringLiteral("<null>")); };
        return { text(g_user_first_name), text(g_user_middle_name), text(g_user_last_name) };
    }
    int reports(const QString& message) const
    {
        int n = 0;
        for (const QString& line : textLogLines())
            n += line.contains(message);
        return n;
    }
};
SQLTEST_BACKENDS(Rights);

} // namespace

TEST_P(Rights, SetUpLoadsNamesAndRightsOnce)
{
    logOn(2);
    EXPECT_EQ(store(), QStringList({ "30/-1", "53/1" })) << "a right without a class gets class -1";
    EXPECT_EQ(names(), QStringList({ "Jane", "<null>", "Doe" })) << "a null name stays null";
    ASSERT_EQ(f_user_setup(), 1);
    EXPECT_EQ(store(), QStringList({ "30/-1", "53/1" })) << "a second set-up does not double the rows";

    // The switch off: the store is emptied, the names stay.
    g_load_user_rights = false;
    ASSERT_EQ(f_user_setup(), 1);
    EXPECT_EQ(store(), QStringList());
    EXPECT_EQ(names(), QStringList({ "Jane", "<null>", "Doe" }));

    // After the log-out destroyed the store, the next set-up makes a new one.
    g_load_user_rights = true;
    g_user_access.reset();
    logOn(1);
    EXPECT_EQ(store(), QStringList({ "16/-1", "30/-1" }));
    EXPECT_EQ(names(), QStringList({ "Service", "<null>", "Account" }));
    EXPECT_TRUE(textLogLines().isEmpty()) << "the set-up reports nothing";
}

// A user without rights (or a failed read) must not be shown or logged under the names of the
// user set up before; the service user always has the built-in names.
TEST_P(Rights, SetUpWithoutRowsClearsTheNames)
{
    ASSERT_TRUE(
        sqlca.execute(QStringLiteral("INSERT INTO users (userkey, username, userfirstname, userlastname) "
                                     "VALUES (3, 'norights', 'No', 'Rights')")));
    ASSERT_TRUE(sqlca.commit());
    logOn(3);
    EXPECT_EQ(names(), QStringList({ "", "", "" }));
    EXPECT_EQ(store(), QStringList());

    for (const bool load : { true, false }) {
        SCOPED_TRACE(load ? "switch on" : "switch off");
        g_load_user_rights = load;
        logOn(-5);
        EXPECT_EQ(names(), QStringList({ "Quorvanta", "", "Quorvanta" }));
        EXPECT_EQ(store(), QStringList());
    }
}

TEST_P(Rights, LoggedOnUserIsCheckedInMemory)
{
    logOn(2);
    const struct {
        const char* what;
        rt::Nullable<qint32> supply, schedule, classKey, access;
        bool result;
        rt::Nullable<QString> messageIn;
        rt::Nullable<QString> messageOut;
    } cases[] = {
        { "nothing asked", 0, 0, 0, 0, true, QString(), QString() },
        { "nulls count as 0", std::nullopt, std::nullopt, std::nullopt, std::nullopt, true, QString(),
            QString() },
        { "held right", 0, 0, 0, 30, true, QString(), QString() },
        { "missing right named", 0, 0, 0, 16, false, QString(), QStringLiteral("Administrator") },
        { "a message with text stays", 0, 0, 0, 16, false, QStringLiteral("keep"), QStringLiteral("keep") },
        { "a null message stays null", 0, 0, 0, 16, false, std::nullopt, std::nullopt },
        { "schedule 1 needs 53", 0, 1, 0, 0, true, QString(), QString() },
        { "schedule 2 needs 54", 0, 2, 0, 0, false, QString(), QStringLiteral("Schedule 2") },
        { "schedule 37 needs 74", 0, 37, 0, 0, false, QString(), QStringLiteral("Schedule 37") },
        { "schedule 38 needs 75", 0, 38, 0, 0, false, QString(), QStringLiteral("Schedule 38") },
        { "schedule 7 is never met", 0, 7, 0, 0, false, QString(), QString() },
        { "schedule 7, the class named", 0, 7, 2, 0, false, QString(), QStringLiteral("High Alert") },
        { "schedule 7, the access key named", 0, 7, 2, 16, false, QString(),
            QStringLiteral("Administrator") },
        { "met access key still named over a failed schedule", 0, 2, 0, 30, false, QString(),
            QStringLiteral("Login Dialog") },
        { "held class", 0, 0, 1, 0, true, QString(), QString() },
        { "missing class named", 0, 0, 2, 0, false, QString(), QStringLiteral("High Alert") },
        { "supply: schedule 2 and class 2 from its row", 2, 1, 1, 0, false, QString(),
            QStringLiteral("Schedule 2") },
        { "supply without schedule or class", 1, 2, 2, 0, true, QString(), QString() },
        { "supply without a row keeps the caller's codes", 99, 1, 1, 0, true, QString(), QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const rt::Nullable<qint32>& user : { rt::Nullable<qint32>(), rt::Nullable<qint32>(0),
                 rt::Nullable<qint32>(-3), rt::Nullable<qint32>(2) }) {
            rt::Nullable<QString> message = c.messageIn;
            EXPECT_EQ(
                f_has_rights(user, c.supply, c.schedule, c.classKey, c.access, QString(), message), c.result);
            EXPECT_EQ(message, c.messageOut);
        }
    }

    // A supply whose row cannot be read may need any right: none is taken as held, and the read
    // is reported.
    ASSERT_TRUE(sqlca.execute(QStringLiteral("ALTER TABLE supply RENAME TO supply_gone")));
    ASSERT_TRUE(sqlca.commit());
    for (const qint32 supply : { 1, 99 }) {
        rt::Nullable<QString> message = QString();
        EXPECT_FALSE(f_has_rights(2, supply, 0, 0, 0, QString(), message)) << supply;
    }
    EXPECT_EQ(reports(QStringLiteral("f_has_rights - Error selecting from Supply table. (")), 2);
    ASSERT_TRUE(sqlca.execute(QStringLiteral("ALTER TABLE supply_gone RENAME TO supply")));
    ASSERT_TRUE(sqlca.commit());

    // The store was filled at set-up: a right granted since counts for this user only after the
    // next set-up.
    ASSERT_TRUE(sqlca.execute(QStringLiteral("INSERT INTO useraccess (userkey, accesskey) VALUES (2, 16)")));
    ASSERT_TRUE(sqlca.commit());
    rt::Nullable<QString> message;
    EXPECT_FALSE(f_has_rights(2, 0, 0, 0, 16, QString(), message));
    logOn(2);
    EXPECT_TRUE(f_has_rights(2, 0, 0, 0, 16, QString(), message));

    // Without a rights store nothing is held (and nothing is asked of the database).
    g_user_access.reset();
    message = QString();
    EXPECT_FALSE(f_has_rights(0, 0, 0, 0, 30, QString(), message));
    EXPECT_EQ(message, QStringLiteral("Login Dialog"));
    EXPECT_TRUE(f_has_rights(0, 0, 0, 0, 0, QString(), message));
}

// Another user is asked of the database, and only the access key counts: schedule, class and
// supply are ignored (witness checks rely on that).
TEST_P(Rights, AnotherUserIsCheckedInTheDatabaseByAccessKeyOnly)
{
    logOn(2);
    const struct {
        const char* what;
        qint32 supply, schedule, classKey, access;
        bool result;
        const char* message;
    } cases[] = {
        { "held", 0, 0, 0, 16, true, "" },
        { "not held", 0, 0, 0, 53, false, "Schedule 1" },
        { "schedule and class ignored", 2, 7, 2, 16, true, "" },
        { "nothing asked", 0, 7, 2, 0, true, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::Nullable<QString> message = QString();
        EXPECT_EQ(f_has_rights(1, c.supply, c.schedule, c.classKey, c.access, QString(), message), c.result);
        EXPECT_EQ(message, QString::fromLatin1(c.message));
    }
    // A right granted in the database counts at once for another user.
    ASSERT_TRUE(sqlca.execute(QStringLiteral("INSERT INTO useraccess (userkey, accesskey) VALUES (1, 53)")));
    ASSERT_TRUE(sqlca.commit());
    rt::Nullable<QString> message = QString();
    EXPECT_TRUE(f_has_rights(1, 0, 0, 0, 53, QString(), message));
    EXPECT_EQ(reports(QStringLiteral("Error selecting user access rights.")), 0);

    // A failed read is reported and counts as the right not held.
    ASSERT_TRUE(sqlca.execute(QStringLiteral("ALTER TABLE useraccess RENAME TO useraccess_gone")));
    ASSERT_TRUE(sqlca.commit());
    EXPECT_FALSE(f_has_rights(1, 0, 0, 0, 16, QString(), message));
    EXPECT_EQ(reports(QStringLiteral("f_has_rights - Error selecting user access rights. (")), 1)
        << textLogLines().join(u'\n').toStdString();
}
