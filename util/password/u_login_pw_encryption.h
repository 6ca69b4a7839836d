#pragma once
// u_login_pw_encryption: the password library's functions as the login, password-change and
// reset code call them (platform/pwlib has the forms and their rules). Creating one needs the
// library: when it cannot start, the constructor raises the run-time error that ends the
// calling script, as a missing library did.
//
// Only these are declared; the library has no decrypt entry. A text result that begins with
// "Error1:" (or is empty) is a failure and is never stored or compared (PasswordForms).

#include <QString>

class u_login_pw_encryption {
public:
    u_login_pw_encryption();

    // Scheme "8.4". The text reaches the library as 8-bit text: a character above U+00FF becomes
    // "?" (callers pass keypad digit strings).
    quint32 HashPassword(const QString& text) const;
    QString USHashPassword90(const QString& text) const;
    QString USEncryptPw912(const QString& text, const QString& key, const QString& iv) const;
    QString USCryptSalt(const QString& length) const;
    // A directory login: the three texts the application keeps for its directory, the login id
    // and the password. See directoryRefusal for what the answer means.
    int UniStdValidateUser(const QString& first, const QString& second, const QString& third,
        const QString& loginId, const QString& password) const;

    // The login windows' reading of a directory answer: "" when the account is accepted (the
    // library's one success code), "Incorrect username and password." for 6 and "Invalid login
    // attempt." for every other code, unknown ones included.
    static QString directoryRefusal(int code);
};
