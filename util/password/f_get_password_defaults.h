#pragma once
// f_get_password_defaults: the default reset password in stored form, for the password reset
// (f_reset_user_password) and the password-change window's rule that refuses the default.
//
// The facility's own default (MultiFacility of g_facility_key, read when that key is above 0 and
// skipFacility is FALSE) is returned unchanged when its scheme is "9.1". Otherwise the site's
// default reset password (PasswordSettings, "5318" unless set) is encoded in the scheme the
// application's version calls for: "8.4" when g_app_version begins with "8", else "9.1"
// (without salt).
//
// Outputs: stored (the form for the history's "mspw"), storedUpper (the facility's upper-case
// form; "" for the site default), facilityUsed, facilityVersion ("" when no facility default was
// read, "9.0" for a default without a scheme, else its scheme) and version ("9.1" or "8.4").
// A failed MultiFacility read is reported through f_sqlerror ("Error selecting from
// MultiFacility table.", "f_get_password_defaults") and the site default applies.
//
// Answers 1, or -1 when the password library failed to encode the default: stored is then "",
// never a library failure text, and the caller must not store or compare it. Raises the run-time
// error of u_login_pw_encryption when the library cannot start.

#include <QString>

int f_get_password_defaults(QString& stored, QString& storedUpper, bool& facilityUsed,
    QString& facilityVersion, QString& version, bool skipFacility);
