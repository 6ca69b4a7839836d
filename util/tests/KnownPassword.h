#pragma once
// Gives a user of the test database one active "9.1" password history row holding a known
// password (its other rows go), committed; answers the row's stored form. The password tests run
// as a version-9 application at facility 1 on a workstation without a department.

#include "util/globals.h"
#include "util/password/PasswordForms.h"

#include <gtest/gtest.h>

inline QString giveKnownPassword(
    qint32 userKey, const QString& password, const QString& resetFlag = QStringLiteral("N"))
{
    const PasswordForms forms;
    const QString salt = forms.library().USCryptSalt(QStringLiteral("32"));
    const QString stored = forms.encode(PasswordScheme::V91, password, salt).value_or(QString());
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_TRUE(sqlca.execute(QStringLiteral("DELETE FROM uservalidation WHERE userkey = ?"), { userKey }));
    EXPECT_TRUE(
        sqlca.execute(QStringLiteral("INSERT INTO uservalidation (uservalidationkey, userkey, mspw, dash, "
                                     "creationdate, version, resetpw, status) VALUES (?, ?, ?, ?, "
                                     "'2025-01-01 00:00:00', '9.1', ?, 'A')"),
            { 899 + userKey, userKey, stored, salt, resetFlag })) // a row key of its own for each user
        << sqlca.SQLErrText.toStdString();
    EXPECT_TRUE(sqlca.commit());
    return stored;
}

inline void usePasswordTestGlobals()
{
    g_app_version = QStringLiteral("9.1.0");
    g_department_key = std::nullopt;
    g_facility_key = 1;
    g_user_key = 0;
}
