#pragma once
// f_user_expired: TRUE when the user has at least one department assignment (UserDept row) and
// every one of them has expired (expiry earlier than the server's now; a null expiry never
// expires, an expiry equal to now has not). The same rule as f_check_user_dept. A database
// failure never makes a user expired: a failed count answers FALSE. Each select is reported
// through f_sqlerror with "Error Selecting from USERDEPT table." and "Expire Check".

#include <QtGlobal>

bool f_user_expired(qint32 userKey);
