// The pure password helpers: the keypad forms of passwords and PINs, the character rule, the
// reading of directory answers, and the stored forms by scheme with the site's settings.

#include "util/tests/TempRegistryTest.h"

#include "util/password/PasswordForms.h"
#include "util/password/PasswordSettings.h"
#include "util/password/f_convert_password_85.h"
#include "util/password/f_isvalidpwstring.h"
#include "util/password/u_login_pw_encryption.h"

#include "platform/pwlib/DirectoryLogin.h"
#include "platform/pwlib/PasswordLibrary.h"
#include "platform/registry/RegistryFunctions.h"

#include <QSet>

// Worked examples: a lower-case letter gives its keypad digit ("abc" to "222"). A capital gives
// "1" followed by its key ("A" to "12"). Each symbol gives a two-digit code, from "20" for "!" to
// "48" for "|". Anything unlisted or outside ASCII gives "99". Blanks are trimmed at the ends, but
// a blank or tab inside becomes "99" ("a b" to "2" "99" "2").
TEST(KeypadForms, PasswordTable)
{
    const struct {
        const char* what;
        rt::Nullable<QString> text;
        const char* form;
    } cases[] = {
        { "lower case", QStringLiteral("abc"), "222" },
        { "upper case: 1 and the key", QStringLiteral("ABC"), "121212" },
        { "keypad edges", QStringLiteral("pqrsPQRSwxyzWXYZ"),
            "7777171717179999191919"
            "19" },
        { "digits stay", QStringLiteral("0123456789"), "0123456789" },
        { "first and last symbol", QStringLiteral("!|"), "2048" },
        { "symbols in between", QStringLiteral("@_\"?"), "21314147" },
        { "unlisted symbols", QStringLiteral("~\\`"), "999999" },
        { "blanks trimmed, kept inside", QStringLiteral("  a b  "), "2992" },
        { "tab inside", QStringLiteral("a\tb"), "2992" },
        { "outside ASCII", QStringLiteral("é€"), "9999" },
        { "empty", QString(), "" },
        { "blanks only", QStringLiteral("   "), "" },
        { "null", std::nullopt, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(f_convert_password_85(c.text), QString::fromLatin1(c.form));
    }
}

TEST(KeypadForms, EveryCharacterGivesDigitsAndDigitsStay)
{
    QSet<QString> symbolCodes;
    // Codes 1 to 0x2FF are each placed between two "a"s, so a blank is converted rather than
    // trimmed. The form is "2", then one or two digits, then "2", which gives a size of 3 or 4.
    for (char16_t u = 1; u < 0x300; ++u) {
        // Between two letters, so that a blank is inside the text.
        const QString form = f_convert_password_85(QStringLiteral("a") + QChar(u) + QStringLiteral("a"));
        ASSERT_TRUE(form.size() == 3 || form.size() == 4) << int(u);
        for (QChar c : form)
            ASSERT_TRUE(c.isDigit() && c.unicode() < 128) << int(u);
    }
    // The list: 29 printable symbols, none twice, codes clear of the capitals (12-19) and "99".
    for (QChar c : kPasswordSymbols) {
        EXPECT_TRUE(c.unicode() > 32 && c.unicode() < 127 && !c.isLetterOrNumber()) << int(c.unicode());
        symbolCodes.insert(f_convert_password_85(QString(c)));
    }
    // 29 distinct codes mean no two symbols share one. The range check keeps them apart from the
    // capitals' 12-19 and from "99".
    EXPECT_EQ(symbolCodes.size(), 29);
    for (const QString& code : symbolCodes)
        EXPECT_TRUE(code.toInt() >= 20 && code.toInt() <= 48) << code.toStdString();
    // Digit strings pass through unchanged, including leading zeros and long runs.
    for (const char* digits : { "5318", "0000", "00120099", "12345678901234567890" })
        EXPECT_EQ(f_convert_password_85(QString::fromLatin1(digits)), QString::fromLatin1(digits));
}

// Worked examples: PIN forms ignore case ("ABC" gives "222"), keep only the letters A-Z and the
// digits, and drop everything else, so " 12-34 5. " gives "12345". The result is never longer than
// the input.
TEST(KeypadForms, PinTable)
{
    const struct {
        const char* what;
        rt::Nullable<QString> pin;
        const char* form;
    } cases[] = {
        { "lower", QStringLiteral("abc"), "222" },
        { "upper", QStringLiteral("ABC"), "222" },
        { "mixed keypad", QStringLiteral("PqRs9WxYz"), "777799999" },
        { "digits stay", QStringLiteral("0042"), "0042" },
        { "blanks and punctuation dropped", QStringLiteral(" 12-34 5. "), "12345" },
        { "letters outside A-Z dropped, never longer", QStringLiteral("ßé1"), "1" },
        { "empty", QString(), "" },
        { "null", std::nullopt, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(f_convert_alpha_pin(c.pin), QString::fromLatin1(c.form));
    }
}

// A text is valid only if every character lies from 32 (blank) to 126 (tilde). Empty and null
// texts are valid.
TEST(PasswordCharacterRule, PrintableAsciiOnly)
{
    const struct {
        const char* what;
        rt::Nullable<QString> text;
        bool valid;
    } cases[] = {
        { "empty", QString(), true },
        { "null", std::nullopt, true },
        { "blank (32)", QStringLiteral(" "), true },
        { "tilde (126)", QStringLiteral("~"), true },
        { "every class", QStringLiteral("aZ9!{`"), true },
        { "code 31", QString(QChar(31)), false },
        { "code 127", QString(QChar(127)), false },
        { "tab", QStringLiteral("pass\tword"), false },
        { "outside ASCII", QStringLiteral("passé"), false },
        { "several invalid, one message",
            QStringLiteral("\t\x7f"
                           "é"),
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The message starts as "old", so the check shows it is cleared on success and set to
        // exactly one message on failure, however many characters are bad.
        QString message = QStringLiteral("old");
        EXPECT_EQ(f_isvalidpwstring(c.text, message), c.valid);
        EXPECT_EQ(message, c.valid ? QString() : QStringLiteral("An invalid character was found."));
    }
}

// Only the library's success code lets a directory user in; unknown codes are refused.
TEST(DirectoryAnswers, OnlyTheSuccessCodeIsAccepted)
{
    EXPECT_EQ(u_login_pw_encryption::directoryRefusal(pwlib::kDirectoryAccepted), QString());
    // Code 6 gets the username-and-password message. Every other code except the success code gets
    // the generic refusal.
    EXPECT_EQ(u_login_pw_encryption::directoryRefusal(6), QStringLiteral("Incorrect username and password."));
    for (int code : { 0, -1, 2, 8, 10, 11, 12, 13, 99, 1000 })
        EXPECT_EQ(u_login_pw_encryption::directoryRefusal(code), QStringLiteral("Invalid login attempt."))
            << code;
}

class StoredForms : public TempRegistryTest {
protected:
    void setSetting(const QString& name, const QString& value)
    {
        // RegistrySet is expected to return 1 when the value under the "password" key of the test
        // registry root has been written.
        ASSERT_EQ(registry::RegistrySet(g_registry_root + QStringLiteral("\\password"), name, value), 1);
    }
};

TEST_F(StoredForms, SettingsKeepTheirFormerValuesUntilSet)
{
    // Before anything is set, the reset password is "5318", the key has 32 characters and the IV
    // has 16.
    const PasswordSettings before = PasswordSettings::read();
    EXPECT_EQ(before.defaultResetPassword, QStringLiteral("5318"));
    EXPECT_EQ(before.schemeKey.size(), 32);
    EXPECT_EQ(before.schemeIv.size(), 16);
    setSetting(QStringLiteral("defaultreset"), QStringLiteral("7777"));
    setSetting(QStringLiteral("schemekey"), QString(32, u'k'));
    const PasswordSettings after = PasswordSettings::read();
    EXPECT_EQ(after.defaultResetPassword, QStringLiteral("7777"));
    EXPECT_EQ(after.schemeKey, QString(32, u'k'));
    // Only the values written change. The IV keeps its former value.
    EXPECT_EQ(after.schemeIv, before.schemeIv);
}

TEST_F(StoredForms, EachSchemeMatchesItsOwnForm)
{
    const PasswordForms forms;
    const struct {
        const char* version;
        PasswordScheme scheme;
    } versions[]
        = { { "8.4", PasswordScheme::V84 }, { "9.0", PasswordScheme::V90 }, { "9.1", PasswordScheme::V91 } };
    for (const auto& v : versions) {
        SCOPED_TRACE(v.version);
        const QString version = QString::fromLatin1(v.version);
        EXPECT_EQ(PasswordForms::schemeOf(version), v.scheme);
        EXPECT_EQ(PasswordForms::versionOf(v.scheme), version);
        // V84 takes no salt, so it is encoded with an empty salt and the wrong-salt check below is
        // skipped for it.
        const QString salt = v.scheme == PasswordScheme::V84 ? QString() : QStringLiteral("Salt_32");
        const auto form = forms.encode(v.scheme, QStringLiteral("Tr0ub4dor&3"), salt);
        ASSERT_TRUE(form);
        EXPECT_TRUE(forms.matches(version, *form, salt, QStringLiteral("Tr0ub4dor&3")));
        // The lower-case variant fails under V84 as well, because the keypad form gives the
        // capital T its own "1" prefix.
        EXPECT_FALSE(forms.matches(version, *form, salt, QStringLiteral("tr0ub4dor&3")));
        if (v.scheme != PasswordScheme::V84) {
            EXPECT_FALSE(
                forms.matches(version, *form, QStringLiteral("other"), QStringLiteral("Tr0ub4dor&3")));
        }
    }
    // "8.4" is the number of the keypad form; the default's digits hash as they are.
    EXPECT_EQ(forms.encode(PasswordScheme::V84, QStringLiteral("5318")), QStringLiteral("468713473"));
    // V84 hashes the keypad form, so "abc" and its form "222" produce the same number.
    EXPECT_EQ(forms.encode(PasswordScheme::V84, QStringLiteral("abc")),
        forms.encode(PasswordScheme::V84, QStringLiteral("222")));
    // "9.0" and "9.1" are the library's forms of the password followed by the salt.
    EXPECT_EQ(forms.encode(PasswordScheme::V90, QStringLiteral("pw"), QStringLiteral("s")),
        pwlib::USHashPassword90(QStringLiteral("pws")));
    EXPECT_EQ(forms.encode(PasswordScheme::V91, QStringLiteral("pw"), QStringLiteral("s")),
        pwlib::USEncryptPw912(QStringLiteral("pws"), forms.settings().schemeKey, forms.settings().schemeIv));
    // Any other version text is "9.1".
    for (const rt::Nullable<QString>& other : { rt::Nullable<QString>(), rt::Nullable<QString>(QString()),
             rt::Nullable<QString>(QStringLiteral("9.2")), rt::Nullable<QString>(QStringLiteral("8.4 ")) })
        EXPECT_EQ(PasswordForms::schemeOf(other), PasswordScheme::V91);
}

// A library failure is no form: never handed out to be stored, and a stored failure or empty
// form lets no password in.
TEST_F(StoredForms, FailuresAreNeverFormsAndNeverMatch)
{
    // A stored library error text is never accepted as a form, so no password matches it.
    EXPECT_FALSE(PasswordForms().matches(QStringLiteral("9.1"),
        QStringLiteral("Error1: the derivation failed"), std::nullopt, QStringLiteral("anything")));
    // Empty and null stored forms match nothing, not even an empty password.
    EXPECT_FALSE(PasswordForms().matches(QStringLiteral("9.0"), QString(), std::nullopt, QString()));
    EXPECT_FALSE(PasswordForms().matches(QStringLiteral("9.0"), std::nullopt, std::nullopt, QString()));

    // With a key of the wrong length, V91 encoding gives no value rather than an error text that
    // could be stored.
    setSetting(QStringLiteral("schemekey"), QStringLiteral("too short"));
    const PasswordForms misconfigured;
    EXPECT_EQ(misconfigured.encode(PasswordScheme::V91, QStringLiteral("pw")), std::nullopt);
    EXPECT_FALSE(misconfigured.matches(QStringLiteral("9.1"),
        QStringLiteral("Error1: the key must be 32 bytes"), std::nullopt, QStringLiteral("pw")));
    // The other schemes do not need the key.
    EXPECT_TRUE(misconfigured.encode(PasswordScheme::V90, QStringLiteral("pw")).has_value());
}
