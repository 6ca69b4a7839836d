#pragma once
// The parameter of the password-change window: up to five fields joined by ",Qzt<", read after
// the whole text is trimmed; each field is trimmed, a missing one is "", text after a fifth
// separator is ignored.
//   1  the user key as decimal text (not a number: key 0)
//   2  the current password in its stored form (kept in memory, never shown)
//   3  the password as typed at login (not used)
//   4  a login identifier of the user (the card id until the USERS row is read)
//   5  mode and title: "" the user mode with the design title; any other text is the title, and
//      its first six characters, in any case, "TOLVEX" choose the TOLVEX mode, the exact text
//      "Multi-Facility Setup" the multi-facility mode, anything else the user mode.
// The login windows pass the first four fields (forLogin). Field 3 goes empty: the window never
// reads it, so the typed password does not travel through the process-wide message object. A
// separator inside the login text is dropped, so no login text can reach field 5 and choose a
// mode. Nothing here throws.

#include "util/password/PasswordChangeRules.h"

#include <QString>

inline const QString kChangePasswordSeparator = QStringLiteral(",Qzt<");

struct ChangePasswordParm {
    qint32 userKey = 0;
    QString storedPassword;
    QString typedPassword;
    QString cardId;
    QString title; // field 5: "" keeps the design title
    PasswordChangeMode mode = PasswordChangeMode::User;

    static ChangePasswordParm parse(const QString& parameter);
    // The four fields a login window passes.
    static QString forLogin(qint32 userKey, const QString& storedPassword, const QString& loginText);
};
