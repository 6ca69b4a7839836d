#pragma once
// The site's password settings, read from the workstation settings (f_get_registry_setting,
// section "password") whenever they are needed:
//   "schemekey"     the key text of the "9.1" form (32 bytes);
//   "schemeiv"      the initialisation text of the "9.1" form (16 bytes);
//   "defaultreset"  the default reset password.
// A value that is missing or empty takes the value the system has always used, so forms stored
// before the settings existed still match and the reset password stays what users were told.
// Every workstation of one database must hold the same values. They are secrets: nothing here
// logs or shows them.

#include <QString>

struct PasswordSettings {
    QString schemeKey;
    QString schemeIv;
    QString defaultResetPassword;

    static PasswordSettings read();
};
