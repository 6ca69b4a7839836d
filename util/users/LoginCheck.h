#pragma once
// The check of one login by user id and password, for the login windows (w_login, wr_login).
// In this order:
//  1. The user id and the password, each trimmed, must not be empty.
//  2. The workstation's limit on wrong passwords (LoginWaits.h): while a wait runs for the user id
//     (or for every id at the workstation), nothing is checked.
//  3. The connection check (f_check_database_connection), which reconnects a lost session: a
//     database that cannot be reached gives "not checked" (kLoginNotReachable), as does a session
//     lost during the later checks; a read of the user or the password row that fails (reported
//     through f_sqlerror) gives kLoginNotRead. A login that could not be checked is neither counted nor
//     logged as a refused password.
//  4. The user: the one USERS row whose card number is the user id, or whose user name is the
//     user id in any letter case. No row, more than one, or a password that is not the one the
//     user's active password history row holds (PasswordForms.h: its scheme, salt and stored form;
//     a library failure or an empty stored form lets nobody in) all give the same refusal, so a
//     refusal never tells whether a user id exists. A version-8 application first runs the
//     version-8 hand-over procedure for the user's last change (f_handle_v8_password_changes).
//  5. Only after the right password: a disabled user (status other than "A"), a user whose
//     department assignments have all expired (f_user_expired), a user not assigned, or expired,
//     at the workstation's department when one is set (f_check_user_dept), and a user without the
//     login right (f_has_rights, always from the database; "User does not have <right> rights.")
//     are refused.
//  6. A reset password (the active row marked "Y") must be changed before the login goes on.
// Every refusal is logged (level "u", category "Login") with the user id and the reason, never
// the password. A wrong user ID or password counts toward the limit for that id and the
// workstation's; the right password starts both counts again.

#include <QString>

struct LoginResult {
    enum class Outcome { Refused, LoggedIn, ChangeDue, NotChecked };
    Outcome outcome = Outcome::Refused;
    QString message; // the refusal the user reads
    bool focusPassword = true; // where the user goes on after a refusal
    qint32 userKey = 0;
    QString storedPassword; // ChangeDue: the active row's stored form for the change window
    // Seconds the next try with this user id must wait: a try that came too early (NotChecked), or
    // a refusal after which the wait begins. 0 when none.
    int waitSeconds = 0;
};

// The refusal of an unknown user id and of a wrong password alike, naming the field as its label does.
inline const QString kLoginRefused = QStringLiteral("Incorrect User ID and password.");
// A login that could not be checked: the database cannot be reached, or a read failed (its error
// was reported).
inline const QString kLoginNotReachable = QStringLiteral(
    "The database is not reachable, so the login could not be checked. Please try again later.");
inline const QString kLoginNotRead
    = QStringLiteral("The login could not be checked because of a database error. Please try again later.");

// accessKey: the right the login needs (below 1: none). component: the window, for the log.
LoginResult checkLogin(
    const QString& userId, const QString& password, qint32 accessKey, const QString& component);
