/*
 * Forwards each call to pwlib and adds little of its own. The constructor refuses to build an
 * object when the library is unavailable, throwing rt::RuntimeError. HashPassword first turns its
 * text into Latin-1 bytes, the text-returning methods pass their arguments through unchanged, and
 * directoryRefusal turns a directory answer code into the message the login windows show.
 */
#include "util/password/u_login_pw_encryption.h"

#include "platform/core/Latin1.h"
#include "platform/core/RuntimeError.h"
#include "platform/pwlib/DirectoryLogin.h"
#include "platform/pwlib/PasswordLibrary.h"

u_login_pw_encryption::u_login_pw_encryption()
{
    // Every method below assumes the library is loaded, so the check happens once here.
    if (!pwlib::available())
        throw rt::RuntimeError(QStringLiteral("The password library could not be loaded."));
}

quint32 u_login_pw_encryption::HashPassword(const QString& text) const
{
    // HashPassword is the only method that changes its input before forwarding, converting the
    // text to Latin-1 bytes.
    return pwlib::HashPassword(rt::toLatin1Bytes(text));
}

QString u_login_pw_encryption::USHashPassword90(const QString& text) const
{
    return pwlib::USHashPassword90(text);
}

QString u_login_pw_encryption::USEncryptPw912(
    const QString& text, const QString& key, const QString& iv) const
{
    return pwlib::USEncryptPw912(text, key, iv);
}

QString u_login_pw_encryption::USCryptSalt(const QString& length) const
{
    return pwlib::USCryptSalt(length);
}

int u_login_pw_encryption::UniStdValidateUser(const QString& first, const QString& second,
    const QString& third, const QString& loginId, const QString& password) const
{
    return pwlib::UniStdValidateUser(first, second, third, loginId, password);
}

QString u_login_pw_encryption::directoryRefusal(int code)
{
    // The accepted code gives an empty string, the bad-credentials code gives the specific
    // message, and any other code falls through to the general refusal.
    if (code == pwlib::kDirectoryAccepted)
        return QString();
    if (code == pwlib::kDirectoryBadCredentials)
        return QStringLiteral("Incorrect username and password.");
    return QStringLiteral("Invalid login attempt.");
}
