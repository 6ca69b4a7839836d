#pragma once
// f_fix_legacy_user_passwords: a start-up repair that gives users added by an older version of
// the administration application (users without any password history row, dtb_user_fixes) the
// history rows the login and password-change code expect (dtb_user_validation):
//   with a password: an active row of it, version "9.0", and an inactive row of the previous
//     password when there is one;
//   without a password: the PIN instead (its exact decimal digits, 0 for none), version "8.4",
//     and an inactive row of the previous PIN when it is not 0. PINs are whole 32-bit unsigned
//     hashes: they are read as 64-bit numbers, so no value is cut or turns negative.
// Every row of one run has the same creation date (the server's, read once), "resetpw" "N".
// Each user's rows are saved and committed on their own; the run stops at the first save or
// COMMIT that fails, which is rolled back at once, so only committed rows are counted. Logs
// "Fixed N user password history records. ..." when rows were committed and, after it, "Error
// adding UserValidation records. ..." when a save or COMMIT failed. Answers the rows committed
// (or the failed count of users to repair when that count is below 1).

#include <QtGlobal>

qint16 f_fix_legacy_user_passwords();
