/*
 * Makes and compares the stored forms of passwords. The settings are read once, when the object is
 * built. encode chooses the library call by scheme and turns a failure text into nullopt. matches
 * encodes the entered text again with the row's scheme and salt, then compares the result with the
 * stored form.
 */
#include "util/password/PasswordForms.h"

#include "util/password/f_convert_password_85.h"

#include "platform/pwlib/PasswordLibrary.h"
#include "platform/pwlib/StoredForm.h"

PasswordForms::PasswordForms()
    : m_settings(PasswordSettings::read())
{
}

PasswordScheme PasswordForms::schemeOf(const rt::Nullable<QString>& version)
{
    if (version == QStringLiteral("8.4"))
        return PasswordScheme::V84;
    if (version == QStringLiteral("9.0"))
        return PasswordScheme::V90;
    return PasswordScheme::V91;
}

QString PasswordForms::versionOf(PasswordScheme scheme)
{
    switch (scheme) {
    case PasswordScheme::V84:
        return QStringLiteral("8.4");
    case PasswordScheme::V90:
        return QStringLiteral("9.0");
    case PasswordScheme::V91:
        break;
    }
    return QStringLiteral("9.1");
}

std::optional<QString> PasswordForms::encode(
    PasswordScheme scheme, const QString& text, const rt::Nullable<QString>& salt) const
{
    QString form;
    switch (scheme) {
    case PasswordScheme::V84:
        // Ignores the salt and converts the text with f_convert_password_85 before hashing. It
        // returns before the failure check below.
        return QString::number(m_library.HashPassword(f_convert_password_85(text)));
    case PasswordScheme::V90:
        // A null salt appends nothing; for example, "abc" with salt "xy" is hashed as "abcxy".
        form = m_library.USHashPassword90(text + salt.value_or(QString()));
        break;
    case PasswordScheme::V91:
        form = m_library.USEncryptPw912(
            text + salt.value_or(QString()), m_settings.schemeKey, m_settings.schemeIv);
        break;
    }
    if (pwlib::isFailure(form))
        return std::nullopt;
    return form;
}

bool PasswordForms::matches(const rt::Nullable<QString>& version, const rt::Nullable<QString>& stored,
    const rt::Nullable<QString>& salt, const QString& entered) const
{
    // A missing or failed stored form answers FALSE before any encoding.
    if (!stored || pwlib::isFailure(*stored))
        return false;
    const std::optional<QString> fresh = encode(schemeOf(version), entered, salt);
    return fresh && pwlib::sameStoredForm(*stored, *fresh);
}
