/*
 * Tests the user cache reached through DApplicationData. SetUp inserts department 9 with five
 * users (14 inactive, 13 without a card), their department links with expiry times and their
 * access rights, then installs a controllable clock and takes the application data object of a
 * fresh database. load() sets the department and calls LoadData, after which GetUserDataObject
 * yields the DUserDataAuto whose user and access-right row sets the tests query and change. The
 * clock is a static member read by the hook at call time, so a test moves time just by assigning
 * it.
 */
#include "brimlock/server/DApplicationData.h"
#include "brimlock/server/DField.h"
#include "brimlock/server/DRecord.h"
#include "brimlock/server/DRowSet.h"
#include "brimlock/server/DUserDataAuto.h"
#include "brimlock/server/ServerExceptions.h"
#include "brimlock/server/tests/ServerFixture.h"

using dispatch::Ref;
using dispatch::Variant;

namespace {

// The clock the expiry is measured against: 1 June 2090, 12:00.
const QDateTime kNoon(QDate(2090, 6, 1), QTime(12, 0));

class UserDataTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Pins are stored as the decimal text of HashPassword, so users 10 and 14 get 1234, users
        // 11 and 12 get 5678, and user 13 gets 1111 through the %1, %2 and %3 arguments.
        auto hash = [](const char* pin) {
            return QString::number(DUserDataAuto::HashPassword(QLatin1String(pin)));
        };
        const QString script = QStringLiteral(
            "INSERT INTO department (departmentkey, department_name) VALUES (9, 'Test');"
            "INSERT INTO users (userkey, usercardnumber, username, userstatus, userpin) VALUES "
            "(10, '1001', 'never', 'A', %1), (11, '1002', 'now', 'A', %2), (12, '1003', 'soon', 'A', %2),"
            "(13, NULL, 'nocard', 'A', %3), (14, '1005', 'inactive', 'I', %1);"
            "INSERT INTO userdept (userkey, departmentkey, expirationdate) VALUES "
            "(10, 9, NULL), (11, 9, '2090-06-01 12:00:00'), (12, 9, '2090-06-01 12:01:00'), (13, 9, NULL), "
            "(14, 9, NULL);"
            "INSERT INTO useraccess (userkey, accesskey) VALUES (10, 16), (10, 30), (11, 30), (12, 53), (12, "
            "54);")
                                   .arg(hash("1234"), hash("5678"), hash("1111"));
        // The ASSERT prints the engine's last SQL error text if the script fails.
        ASSERT_TRUE(db->direct().runScript(script)) << qPrintable(db->direct().SQLErrText);
        // The hook reads clock at each call, so assigning kNoon after installing it is enough.
        // Resetting it here keeps one test's moved clock out of the next.
        DUserDataAuto::SetClockForTesting([] { return clock; });
        clock = kNoon;
        database = makeDatabase();
        appData = Ref<DApplicationData>(
            static_cast<DApplicationData*>(database->GetApplicationDataObject().object()));
    }
    void TearDown() override
    {
        // The references are released before the hook is cleared and before the base fixture tears
        // the database down.
        appData.reset();
        database.reset();
        DUserDataAuto::SetClockForTesting(nullptr);
        ServerTest::TearDown();
    }
    // EXPECT rather than ASSERT lets the helper still return the user data after a failed load, so
    // the test goes on to report its own checks.
    Ref<DUserDataAuto> load(qint32 department = 9)
    {
        appData->SetDepartmentKey(department);
        EXPECT_EQ(appData->LoadData(), 1);
        return Ref<DUserDataAuto>(static_cast<DUserDataAuto*>(appData->GetUserDataObject().object()));
    }
    // Field 0 of each user row holds the user key, so the result lists the keys in row order.
    static QStringList userKeys(DUserDataAuto* data)
    {
        QStringList out;
        for (const Ref<DRecord>& r : data->GetUserRowSet()->Rows())
            out << r->GetField(0)->Value().toText();
        return out;
    }

    // Being static, clock can be read by the capture-less hook lambda installed in SetUp.
    static inline QDateTime clock;
    Ref<DDatabaseAuto> database;
    Ref<DApplicationData> appData;
};

// User 14 is left out because its status is 'I'. The second LoadData with department 1 keeps the
// department-9 rows, which the row count of 4 shows.
TEST_P(UserDataTest, LoadsTheActiveUsersOfTheDepartmentOnce)
{
    try {
        appData->GetUserDataObject();
        FAIL();
    } catch (const DEAppDataNotLoaded& e) {
        EXPECT_EQ(e.message(), QStringLiteral("DApplicationData::GetUserDataObject()Data not loaded"));
    }
    auto data = load();
    EXPECT_EQ(data->IsCreated(), 1);
    EXPECT_EQ(userKeys(data.get()),
        QStringList(
            { QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13") }));
    EXPECT_EQ(data->GetAccessRightRowSet()->RowCount(), 5);
    EXPECT_EQ(appData->GetUserDataObject().object(), data.get());
    appData->SetDepartmentKey(1);
    EXPECT_EQ(appData->LoadData(), 1); // nothing is loaded again
    EXPECT_EQ(data->GetUserRowSet()->RowCount(), 4);
    const QStringList status
        = lines(QStringLiteral("statusLog")).filter(QStringLiteral("DUserDataAuto:message(\"Load"));
    EXPECT_EQ(status.size(), 6);
}

TEST_P(UserDataTest, AccessRights)
{
    auto data = load();
    const struct {
        qint32 user;
        qint32 access;
        qint32 expected;
    } cases[] = {
        { 10, 30, 1 }, { 10, 16, 1 }, { 10, 53, 0 }, { 13, 30, 0 }, // 13 has no rights
        { 12, 99, 0 }, // the last user's rights run to the end of the list
        { 10, -1, 1 }, // followed by another user's rows: -1 is what the next row answers
    };
    for (const auto& c : cases)
        EXPECT_EQ(data->HasAccess(c.user, c.access), c.expected) << c.user << " " << c.access;
    // Rights are ordered by user: user 10 holds indexes 0 and 1, so user 11 starts at 2. Index 3
    // belongs to user 12 and answers -1, and index 9 lies past the five rows.
    EXPECT_EQ(data->GetFirstAccessRightIndex(11), 2);
    EXPECT_EQ(data->GetAccessRightForUser(11, 3), -1);
    EXPECT_EQ(data->GetAccessRightForUser(11, 2), 30);
    EXPECT_THROW(data->GetAccessRightForUser(11, 9), DEBadRowIndex);
    EXPECT_THROW(data->GetFirstAccessRightIndex(13), DERowNotFound);
}

// User 11 expires exactly at the fixed clock time and already counts as expired then; user 12
// expires one minute later and does not.
TEST_P(UserDataTest, ExpiryIsAtTheMinuteItNames)
{
    auto data = load();
    EXPECT_EQ(data->IsUserAccountExpiredById(QStringLiteral("1002")), 1); // the current minute
    EXPECT_EQ(data->IsUserAccountExpiredByKey(12), 0); // a minute later
    EXPECT_EQ(data->IsUserAccountExpiredByKey(10), 0); // never
    EXPECT_EQ(data->IsUserAccountExpiredById(QStringLiteral("9999")), 0); // nobody
    EXPECT_EQ(data->IsUserAccountExpiredById(QString()), 0);
    EXPECT_TRUE(data->IsUserAccountExpired(-1));
    EXPECT_TRUE(data->IsUserAccountExpired(4));
}

// The checkPin 0 cases with three, nine or non-digit pins fail, so the pin's form is checked even
// when its value is not compared.
TEST_P(UserDataTest, ValidateUser)
{
    auto data = load();
    const struct {
        const char* id;
        const char* pin;
        qint32 checkPin;
        qint32 expected;
    } cases[] = {
        { "1001", "1234", 1, 1 }, { "1001", "1235", 1, 0 },
        { "1001", "9999", 0, 1 }, // the interface's "do not check" flag
        { "1001", "123", 0, 0 }, // three digits
        { "1001", "123456789", 0, 0 }, // nine
        { "1001", "12a4", 0, 0 }, // no number
        { "9999", "1234", 1, 0 }, // nobody
        { "1002", "5678", 1, 0 }, // expired
        { "1003", "5678", 1, 1 },
        { "", "1111", 0, 0 }, // an empty id names nobody, not the user without a card
    };
    for (const auto& c : cases)
        EXPECT_EQ(data->ValidateUser(QLatin1String(c.id), QLatin1String(c.pin), c.checkPin), c.expected)
            << c.id << " " << c.pin;
    // User 13 has no card number but is still found by its key.
    EXPECT_EQ(data->ValidateUserByKey(13, QStringLiteral("1111"), 1), 1);
    EXPECT_EQ(data->ValidateUserByKey(99, QStringLiteral("1111"), 0), 0);
    // An unknown id is logged as an exception line under the database's object path.
    EXPECT_TRUE(lines(QStringLiteral("statusLog"))
                    .contains(QStringLiteral("App(\"Quorvanta Database Access Server "
                                             "4.1\").DDatabaseAuto(\"T\").DApplicationData.DUserDataAuto"
                                             ":exception(\"DUserDataAuto::GetUserById(9999)\")")));
    EXPECT_THROW(data->GetUserObjectById(QString()), DERowNotFound);
    EXPECT_EQ(static_cast<DRecord*>(data->GetUserObjectById(QStringLiteral("1003")).object())
                  ->GetField(0)
                  ->AsInteger(),
        12);
}

// Five minutes past the fixed clock, users 11 and 12 have expired. Purging them removes their
// three rights, which leaves 5 − 3 = 2 rights, both user 10's.
TEST_P(UserDataTest, PurgingTakesTheUsersRightsWithThem)
{
    auto data = load();
    clock = kNoon.addSecs(5 * 60); // 11 and 12 have expired now
    EXPECT_EQ(data->PurgeExpired(), 1);
    EXPECT_EQ(userKeys(data.get()), QStringList({ QStringLiteral("10"), QStringLiteral("13") }));
    EXPECT_EQ(data->GetAccessRightRowSet()->RowCount(), 2); // only user 10's remain
    EXPECT_EQ(data->HasAccess(12, 53), 0);
    EXPECT_EQ(data->ValidateUser(QStringLiteral("1003"), QStringLiteral("5678"), 1), 0);
    EXPECT_EQ(data->SortUsers(), 1);
}

// DeleteUser removes row 0, user 10, but keeps its two rights, so HasAccess still answers 1.
// DeleteAccessRights then drops those two (5 → 3), and reloading puts them back at index 0. Index
// 9 lies beyond the three users that remain.
TEST_P(UserDataTest, DeletingAUserLeavesItsRightsAndRightsCanBeReloaded)
{
    auto data = load();
    data->DeleteUser(0);
    EXPECT_EQ(data->HasAccess(10, 30), 1);
    data->DeleteAccessRights(10);
    EXPECT_EQ(data->HasAccess(10, 30), 0);
    EXPECT_EQ(data->GetAccessRightRowSet()->RowCount(), 3);
    data->LoadRightsForUserKey(10);
    EXPECT_EQ(data->HasAccess(10, 16), 1);
    EXPECT_EQ(data->GetFirstAccessRightIndex(10), 0);
    EXPECT_THROW(data->DeleteUser(9), DEBadRowIndex);
}

// Renaming the table makes the load fail with a database error, and GetUserDataObject still throws
// afterwards, so no partial cache is kept.
TEST_P(UserDataTest, AFailedLoadLeavesNoHalfLoadedCache)
{
    ASSERT_TRUE(db->direct().execute(QStringLiteral("ALTER TABLE userdept RENAME TO userdept_away")));
    appData->SetDepartmentKey(9);
    EXPECT_THROW(appData->LoadData(), dbengine::EDatabaseError);
    EXPECT_THROW(appData->GetUserDataObject(), DEAppDataNotLoaded);
    ASSERT_TRUE(db->direct().execute(QStringLiteral("ALTER TABLE userdept_away RENAME TO userdept")));
    EXPECT_EQ(appData->LoadData(), 1);
    auto data = Ref<DUserDataAuto>(static_cast<DUserDataAuto*>(appData->GetUserDataObject().object()));
    EXPECT_EQ(data->GetUserRowSet()->RowCount(), 4);
}

// Without SetDepartmentKey the load uses department 0, which has no users, so any validation
// fails.
TEST_P(UserDataTest, NoDepartmentLoadsDepartmentZero)
{
    EXPECT_EQ(appData->LoadData(), 1);
    auto data = Ref<DUserDataAuto>(static_cast<DUserDataAuto*>(appData->GetUserDataObject().object()));
    EXPECT_EQ(data->GetUserRowSet()->RowCount(), 0);
    EXPECT_EQ(data->ValidateUser(QStringLiteral("1001"), QStringLiteral("1234"), 1), 0);
}

// The pin's characters are reversed before use, so "1234" hashes as the seed 4321. A ninth
// character leaves the hash unchanged. A default-constructed object answers SortUsers with 0.
TEST(UserDataHash, ThePinIsReadBackwardsAndOnlyItsFirstEightCharactersCount)
{
    EXPECT_EQ(DUserDataAuto::HashPassword(QStringLiteral("1234")),
        DUserDataAuto::GenerateRandomNumber(4321) % DUserDataAuto::kHashPrime);
    EXPECT_EQ(DUserDataAuto::HashPassword(QStringLiteral("123456789")),
        DUserDataAuto::HashPassword(QStringLiteral("12345678")));
    EXPECT_NE(DUserDataAuto::HashPassword(QStringLiteral("1234")),
        DUserDataAuto::HashPassword(QStringLiteral("4321")));
    EXPECT_EQ(DUserDataAuto().SortUsers(), 0); // before Create
}

INSTANTIATE_ON_BACKENDS(UserDataTest);

} // namespace
