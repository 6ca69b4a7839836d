#pragma once
// f_check_user_dept: is the user assigned to the department and not expired there?
//   1   assigned (exactly one UserDept row) and the expiry is null or not earlier than now;
//   0   not assigned, or assigned twice ("User account is not assigned to this department."), or
//       the expiry is earlier than now ("User account has expired at this department.");
//  -1   the expiry could not be read, or what was read is no date-time (message untouched).
// A failed assignment read counts as not assigned (0). "Now" is the server's (f_getsystemdate);
// an expiry equal to now has not expired. Each select is reported through f_sqlerror with
// "Error Selecting from UserDept table." and "f_check_user_dept" when it fails. The message is
// written only with the answer 0.

#include <QString>

qint16 f_check_user_dept(qint32 userKey, qint32 departmentKey, QString& message);
