#pragma once
// The stored forms of passwords, by the scheme that a password history row names in "version":
//   "8.4"  the decimal text of HashPassword of the keypad form (f_convert_password_85); no salt;
//   "9.0"  USHashPassword90 of the text followed by the salt;
//   "9.1"  USEncryptPw912 of the text followed by the salt, under the site's key settings.
// Any other version text, the empty and the null one included, is read as "9.1". The login,
// password-change and reset code make and check forms here, never through the library directly.
//
// A library failure is no form: encode answers nothing and matches answers FALSE, so an
// "Error1:" text is never stored and never compared, and a stored failure or empty form lets no
// password in. The comparison takes time independent of where the forms differ.

#include "util/password/PasswordSettings.h"
#include "util/password/u_login_pw_encryption.h"

#include "platform/core/Nullable.h"

#include <QString>

#include <optional>

enum class PasswordScheme { V84, V90, V91 };

class PasswordForms {
public:
    // Needs the password library (see u_login_pw_encryption); reads the settings once.
    PasswordForms();

    static PasswordScheme schemeOf(const rt::Nullable<QString>& version);
    static QString versionOf(PasswordScheme scheme); // "8.4", "9.0" or "9.1"

    std::optional<QString> encode(
        PasswordScheme scheme, const QString& text, const rt::Nullable<QString>& salt = std::nullopt) const;
    // Whether the entered password is the one a history row (version, mspw, dash) holds.
    bool matches(const rt::Nullable<QString>& version, const rt::Nullable<QString>& stored,
        const rt::Nullable<QString>& salt, const QString& entered) const;

    const u_login_pw_encryption& library() const { return m_library; }
    const PasswordSettings& settings() const { return m_settings; }

private:
    u_login_pw_encryption m_library;
    PasswordSettings m_settings;
};
