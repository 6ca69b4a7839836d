// The password library: the stored forms stay what stored rows were made with, results never
// look like a failure or hold the answer separator, failures are recognisable, stored forms are
// read strictly and compared without letting a failure match.

#include "platform/pwlib/PasswordLibrary.h"
#include "platform/pwlib/StoredForm.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kIv = QStringLiteral("fedcba9876543210");
const QRegularExpression kForm(QStringLiteral("^[A-Za-z0-9_-]{43}$"));

// Every text result must be storable and joinable: not a failure, no field separator.
void expectForm(const QString& form)
{
    EXPECT_TRUE(kForm.match(form).hasMatch()) << form.toStdString();
    EXPECT_FALSE(form.contains(QStringLiteral(",Qzt<")));
    EXPECT_FALSE(pwlib::isFailure(form));
}

} // namespace

// The "8.4" numbers are stored in the database (as PINs and as passwords): these values pin the
// form, so a change of the register, the mask or the prime shows here.
TEST(PasswordLibrary, HashPasswordKeepsTheStoredNumbers)
{
    const struct {
        const char* text;
        quint32 number;
    } cases[] = {
        { "", 0u }, { "0", 0u }, { "1", 1u }, { "5318", 468713473u }, { "1234", 3926917121u },
        { "12345678", 3237013825u }, { "99999999", 883887937u },
        { "123456789", 3941943481u }, // past 8 digits the number wraps modulo 2^32
        { "ab", 1753219073u }, // not digits: still one fixed number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pwlib::HashPassword(QByteArrayView(c.text)), c.number);
    }
    // The text is read from its last digit: a PIN and its reverse are different PINs.
    EXPECT_NE(pwlib::HashPassword("12"), pwlib::HashPassword("21"));
    // Bytes above 127 count as themselves (the text reaches the library as 8-bit text).
    EXPECT_NE(pwlib::HashPassword("\xe9"), pwlib::HashPassword("?"));
}

TEST(PasswordLibrary, HashedFormsAreDeterministicAndDistinct)
{
    ASSERT_TRUE(pwlib::available());
    const QString a90 = pwlib::USHashPassword90(QStringLiteral("Secret1!salt"));
    expectForm(a90);
    EXPECT_EQ(pwlib::USHashPassword90(QStringLiteral("Secret1!salt")), a90);
    EXPECT_NE(pwlib::USHashPassword90(QStringLiteral("Secret1!salu")), a90);
    EXPECT_NE(pwlib::USHashPassword90(QStringLiteral("SECRET1!")),
        pwlib::USHashPassword90(QStringLiteral("secret1!")));

    const QString a91 = pwlib::USEncryptPw912(QStringLiteral("Secret1!salt"), kKey, kIv);
    expectForm(a91);
    EXPECT_EQ(pwlib::USEncryptPw912(QStringLiteral("Secret1!salt"), kKey, kIv), a91);
    EXPECT_NE(a91, a90);
    // The key and the initialisation text both enter the form.
    QString otherKey = kKey;
    otherKey[0] = u'X';
    QString otherIv = kIv;
    otherIv[15] = u'X';
    EXPECT_NE(pwlib::USEncryptPw912(QStringLiteral("Secret1!salt"), otherKey, kIv), a91);
    EXPECT_NE(pwlib::USEncryptPw912(QStringLiteral("Secret1!salt"), kKey, otherIv), a91);
    // The empty text and non-Latin text have forms too.
    expectForm(pwlib::USHashPassword90(QString()));
    expectForm(pwlib::USEncryptPw912(QStringLiteral("пароль"), kKey, kIv));
}

TEST(PasswordLibrary, FailuresAnswerError1)
{
    const QString tooLong(pwlib::kMaxInputBytes + 1, u'a');
    const struct {
        const char* what;
        QString result;
    } cases[] = {
        { "short key", pwlib::USEncryptPw912(QStringLiteral("pw"), kKey.left(31), kIv) },
        { "long key", pwlib::USEncryptPw912(QStringLiteral("pw"), kKey + u'x', kIv) },
        { "key of 32 characters but more bytes",
            pwlib::USEncryptPw912(QStringLiteral("pw"), QString(32, u'é'), kIv) },
        { "short initialisation text", pwlib::USEncryptPw912(QStringLiteral("pw"), kKey, kIv.left(15)) },
        { "text too long, 9.1", pwlib::USEncryptPw912(tooLong, kKey, kIv) },
        { "text too long, 9.0", pwlib::USHashPassword90(tooLong) },
        { "salt length 0", pwlib::USCryptSalt(QStringLiteral("0")) },
        { "salt length 65", pwlib::USCryptSalt(QStringLiteral("65")) },
        { "salt length not a number", pwlib::USCryptSalt(QStringLiteral("3x")) },
        { "salt length empty", pwlib::USCryptSalt(QString()) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.result.startsWith(QStringLiteral("Error1:"))) << c.result.toStdString();
        EXPECT_TRUE(pwlib::isFailure(c.result));
        EXPECT_FALSE(c.result.contains(QStringLiteral("pw"))) << "no input in the reason";
    }
    // The longest accepted text still has a form.
    expectForm(pwlib::USHashPassword90(QString(pwlib::kMaxInputBytes, u'a')));
}

TEST(PasswordLibrary, SaltsAreNewEachTimeInTheFormsAlphabet)
{
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString salt = pwlib::USCryptSalt(QStringLiteral("32"));
        ASSERT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{32}$")).match(salt).hasMatch())
            << salt.toStdString();
        seen.insert(salt);
    }
    EXPECT_EQ(seen.size(), 50);
    for (int length : { 1, 31, 33, 64 })
        EXPECT_EQ(pwlib::USCryptSalt(QString::number(length)).size(), length);
}

TEST(PasswordLibrary, V8ValuesAreReadStrictly)
{
    const struct {
        const char* text;
        std::optional<quint32> value;
    } cases[] = {
        { "0", 0u },
        { "468713473", 468713473u },
        { "4294967295", 4294967295u },
        { "0004294967", 4294967u },
        { "4294967296", std::nullopt },
        { "12345678901", std::nullopt },
        { "", std::nullopt },
        { " 1", std::nullopt },
        { "1 ", std::nullopt },
        { "-1", std::nullopt },
        { "+1", std::nullopt },
        { "1.0", std::nullopt },
        { "Error1: x", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pwlib::parseV8Value(QString::fromLatin1(c.text)), c.value);
    }
    EXPECT_EQ(pwlib::parseV8Value(QStringLiteral("１２")), std::nullopt) << "only ASCII digits";
}

TEST(PasswordLibrary, StoredFormsMatchOnlyRealForms)
{
    const QString form = pwlib::USHashPassword90(QStringLiteral("pw"));
    const struct {
        const char* what;
        QString stored, fresh;
        bool match;
    } cases[] = {
        { "same form", form, form, true },
        { "other form", form, pwlib::USHashPassword90(QStringLiteral("pw2")), false },
        { "prefix only", form, form.left(42), false },
        { "same failure", QStringLiteral("Error1: x"), QStringLiteral("Error1: x"), false },
        { "stored failure", QStringLiteral("Error1: x"), form, false },
        { "both empty", QString(), QString(), false },
        { "v8 numbers", QStringLiteral("468713473"), QStringLiteral("468713473"), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pwlib::sameStoredForm(c.stored, c.fresh), c.match);
    }
}
