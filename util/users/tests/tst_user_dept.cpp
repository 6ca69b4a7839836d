// Department assignment and expiry: f_check_user_dept for one department and f_user_expired for
// all of them, against the server's now. Both agree on the rule: a null expiry never expires, an
// expiry earlier than now has expired, one equal to now has not.

#include "util/tests/UtilTestFixture.h"

#include "util/database/f_getsystemdate.h"
#include "util/globals.h"
#include "util/users/f_check_user_dept.h"
#include "util/users/f_user_expired.h"

#include <utility>

namespace {

constexpr qint32 kUser = 7;

class UserDept : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        run(QStringLiteral("INSERT INTO users (userkey, username) VALUES (7, 'nurse')"));
        run(QStringLiteral("INSERT INTO department (departmentkey, department_name) VALUES (3, 'ICU')"));
        ASSERT_TRUE(sqlca.commit());
    }
    void run(const QString& statement, const QVariantList& inputs = {})
    {
        ASSERT_TRUE(sqlca.execute(statement, inputs)) << sqlca.SQLErrText.toStdString();
    }
    // Assigns the user to departments 1 and 3 with these expiries (nothing: not assigned).
    void assign(const std::optional<QVariant>& dept1, const std::optional<QVariant>& dept3)
    {
        run(QStringLiteral("DELETE FROM userdept WHERE userkey = 7"));
        if (dept1)
            run(QStringLiteral(
                    "INSERT INTO userdept (userkey, departmentkey, expirationdate) VALUES (7, 1, ?)"),
                { *dept1 });
        if (dept3)
            run(QStringLiteral(
                    "INSERT INTO userdept (userkey, departmentkey, expirationdate) VALUES (7, 3, ?)"),
                { *dept3 });
        ASSERT_TRUE(sqlca.commit());
    }
    // Sets expiries relative to the server's now (in seconds; nothing: null) and answers what
    // `measure` saw, taken again until the server's second did not change meanwhile, so "equal to
    // now" really is equal (an attempt across a second's change is discarded, not judged).
    template <typename Measure>
    auto atNow(std::optional<int> offset1, std::optional<int> offset3, const Measure& measure)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            const QDateTime now = f_getsystemdate();
            const auto at = [&](std::optional<int> offset) -> std::optional<QVariant> {
                if (!offset)
                    return std::nullopt;
                return *offset == kNull ? QVariant(QMetaType::fromType<QDateTime>())
                                        : QVariant(now.addSecs(*offset));
            };
            assign(at(offset1), at(offset3));
            auto seen = measure();
            if (f_getsystemdate() == now)
                return seen;
        }
        ADD_FAILURE() << "the server's second changed during every attempt";
        return decltype(measure())();
    }
    static constexpr int kNull = 1 << 30;
};
SQLTEST_BACKENDS(UserDept);

} // namespace

TEST_P(UserDept, OneDepartment)
{
    const QString notAssigned = QStringLiteral("User account is not assigned to this department.");
    const QString expired = QStringLiteral("User account has expired at this department.");
    const struct {
        const char* what;
        std::optional<int> expiry; // nothing: no row
        qint16 result;
        QString message;
    } cases[] = {
        { "null expiry", kNull, 1, QStringLiteral("untouched") },
        { "a second after now", 1, 1, QStringLiteral("untouched") },
        { "equal to now", 0, 1, QStringLiteral("untouched") },
        { "a second before now", -1, 0, expired },
        { "not assigned", std::nullopt, 0, notAssigned },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [result, message] = atNow(c.expiry, std::nullopt, [&] {
            QString text = QStringLiteral("untouched");
            const qint16 answer = f_check_user_dept(kUser, 1, text);
            return std::pair { answer, text };
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(message, c.message);
    }
    EXPECT_TRUE(textLogLines().isEmpty()) << textLogLines().join(u'\n').toStdString();

    // A failed assignment read is "not assigned", reported once.
    run(QStringLiteral("ALTER TABLE userdept RENAME TO userdept_gone"));
    ASSERT_TRUE(sqlca.commit());
    QString message;
    EXPECT_EQ(f_check_user_dept(kUser, 1, message), 0);
    EXPECT_EQ(message, notAssigned);
    int reports = 0;
    for (const QString& line : textLogLines())
        reports
            += line.contains(QStringLiteral("f_check_user_dept - Error Selecting from UserDept table. ("));
    EXPECT_EQ(reports, 1) << textLogLines().join(u'\n').toStdString();
}

// Two rows for one user and department cannot be stored under the key, so the count is made to
// answer 2 through a view in place of the table.
TEST_P(UserDept, TwoRowsForOneDepartmentAreNotAnAssignment)
{
    run(QStringLiteral("ALTER TABLE userdept RENAME TO userdept_rows"));
    run(QStringLiteral(
        "CREATE VIEW userdept AS SELECT * FROM userdept_rows UNION ALL SELECT * FROM userdept_rows"));
    run(QStringLiteral("INSERT INTO userdept_rows (userkey, departmentkey) VALUES (7, 1)"));
    ASSERT_TRUE(sqlca.commit());
    QString message;
    EXPECT_EQ(f_check_user_dept(kUser, 1, message), 0);
    EXPECT_EQ(message, QStringLiteral("User account is not assigned to this department."));
}

// An expiry that cannot be read answers -1 and leaves the message alone. Only the file database
// can hold a text in a date-time column.
TEST_P(UserDept, UnreadableExpiryIsMinusOne)
{
    if (GetParam() != sqltest::Kind::Sqlite)
        GTEST_SKIP() << "a server date-time column holds only date-times";
    assign(QVariant(QStringLiteral("not a date")), std::nullopt);
    QString message = QStringLiteral("untouched");
    EXPECT_EQ(f_check_user_dept(kUser, 1, message), -1);
    EXPECT_EQ(message, QStringLiteral("untouched"));
}

TEST_P(UserDept, ExpiredOnlyWhenEveryAssignmentHasExpired)
{
    const struct {
        const char* what;
        std::optional<int> dept1, dept3;
        bool expired;
    } cases[] = {
        { "no assignment", std::nullopt, std::nullopt, false },
        { "one null", kNull, std::nullopt, false },
        { "one expired", -1, std::nullopt, true },
        { "one equal to now", 0, std::nullopt, false },
        { "expired and null", -1, kNull, false },
        { "expired and later", -1, 60, false },
        { "both expired", -1, -3600, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(atNow(c.dept1, c.dept3, [&] { return f_user_expired(kUser); }), c.expired);
    }
    // A database failure never makes a user expired.
    atNow(-1, std::nullopt, [] { return 0; });
    run(QStringLiteral("ALTER TABLE userdept RENAME TO userdept_gone"));
    ASSERT_TRUE(sqlca.commit());
    EXPECT_FALSE(f_user_expired(kUser));
    int reports = 0;
    for (const QString& line : textLogLines())
        reports += line.contains(QStringLiteral("Expire Check - Error Selecting from USERDEPT table. ("));
    EXPECT_EQ(reports, 1);
}
