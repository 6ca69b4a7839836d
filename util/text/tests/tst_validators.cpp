/*
 * Tests the input validators. Each one returns whether the text passes, writes the failure text
 * into its message argument and clears that message on success. For the two number validators, the
 * message on entry is also a request: "dec" in any case, followed by digits, allows that many
 * decimal places, and "dec" without digits allows none. The safe-entry test points the global log
 * settings at a temporary folder, reads back each refusal's log line, and sets the log level and
 * date format back to null at its end.
 */
#include "util/globals.h"
#include "util/text/f_is_safe_data_entry.h"
#include "util/text/f_isalphanumeric.h"
#include "util/text/f_isnondecimalnumber.h"
#include "util/text/f_isnondecimalnumber_dec.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const rt::Nullable<QString> null;

rt::Nullable<QString> t(const char* s)
{
    return QString::fromUtf8(s);
}

// Messages shared by both number validators; which one wins when several apply is what the
// ChecksInOrder rows pin down.
const char* kNotANumber = "Value must be a number.";
const char* kDecimal = "Value cannot be a decimal.";
const char* kInvalid = "Value is invalid.";

} // namespace

TEST(f_isalphanumeric, LettersAndDigitsOnly)
{
    const struct {
        rt::Nullable<QString> text;
        bool ok;
    } cases[] = {
        { t("abcXYZ019"), true },
        { t(""), true },
        { null, true },
        { t("ab c"), false },
        { t("ab-c"), false },
        { t("café"), false },
        { t(" ab"), false },
        { t("ab\t"), false },
    };
    for (const auto& c : cases) {
        // Every row runs with two different second arguments, to show that the second argument
        // changes neither the answer nor the message.
        for (const auto& second : { t(""), t("anything") }) {
            // A message set beforehand shows that success clears it rather than leaving it as it
            // was.
            QString message = QStringLiteral("old");
            EXPECT_EQ(f_isalphanumeric(c.text, second, message), c.ok)
                << c.text.value_or("<null>").toStdString();
            EXPECT_EQ(
                message, c.ok ? QString() : QStringLiteral("Value must contain numbers and letters only."));
        }
    }
}

TEST(f_is_safe_data_entry, AllowedSetAndLogEntry)
{
    QTemporaryDir dir;
    // The log file lives under g_app_path, so the temporary folder keeps the test's log lines
    // apart from any other log.
    g_app_path = dir.path();
    g_log_file = QStringLiteral("app.log");
    g_log_level = 2;
    g_date_format = QStringLiteral("mm/dd/yyyy"); // stamps the log lines
    const struct {
        rt::Nullable<QString> text;
        rt::Nullable<bool> punctuation;
        bool ok;
        const char* logged; // the offending character of the log entry
    } cases[] = {
        { t("  Room 12-B  "), false, true, nullptr },
        { t("Hello!"), true, true, nullptr },
        { t("Hello, you. Why?"), true, true, nullptr },
        { t("Hello!"), false, false, "!" },
        { t("Hello!"), std::nullopt, false, "!" },
        { t("50%"), true, false, "%" },
        { t("a#b%"), true, false, "#" }, // the first offender
        { t("Zoë"), true, false, "ë" },
        { t(""), false, true, nullptr },
    };
    for (const auto& c : cases) {
        // The log is deleted before every row, so the lines read afterwards belong to that row
        // alone.
        QFile::remove(dir.filePath(QStringLiteral("app.log")));
        QString message = QStringLiteral("old");
        EXPECT_EQ(f_is_safe_data_entry(c.text, c.punctuation, message), c.ok) << c.text->toStdString();
        EXPECT_EQ(message, c.ok ? QString() : QStringLiteral("Value contains invalid characters."));
        QFile log(dir.filePath(QStringLiteral("app.log")));
        // A log that was never created reads as empty, which is what an accepted row expects.
        const QString logText = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        // A refused row writes exactly one entry naming the first offending character, so "a#b%"
        // logs "#" and not "%". A null punctuation switch refuses "!" just as false does.
        if (c.logged) {
            EXPECT_EQ(logText.count(QStringLiteral("Value contains invalid characters. Char: ")), 1)
                << logText.toStdString();
            EXPECT_TRUE(logText.contains(QStringLiteral("Char: ") + QString::fromUtf8(c.logged)))
                << logText.toStdString();
        } else {
            EXPECT_TRUE(logText.isEmpty()) << logText.toStdString();
        }
    }
    // A null text passes and, unlike any present text, leaves the message untouched.
    QString message = QStringLiteral("kept");
    EXPECT_TRUE(f_is_safe_data_entry(null, false, message));
    EXPECT_EQ(message, "kept");
    // Put back to null so that later tests do not inherit this test's log settings.
    g_log_level = std::nullopt;
    g_date_format = std::nullopt;
}

// Each row puts its request in the message, runs the check, then expects either success with an
// empty message or that exact failure text. The rows fix the order: the decimal-places step comes
// before the exponent check ("1.5E3"), and the bounds come last ("24.5" with dec1 exceeds 24). A
// value outside 32 bits is invalid rather than wrapped into range.
TEST(f_isnondecimalnumber, ChecksInOrder)
{
    const rt::Nullable<qint16> none;
    const struct {
        rt::Nullable<QString> text;
        const char* request; // message on entry
        rt::Nullable<qint16> lower, upper;
        const char* message; // "" = valid
    } cases[] = {
        { t("12"), "", none, none, "" },
        { t(" 12 "), "", none, none, "" },
        { t("-12"), "", none, none, "" },
        { t("+12"), "", none, none, "" },
        { t("12.5"), "", none, none, kDecimal },
        { t(""), "", none, none, kNotANumber },
        { t("abc"), "", none, none, kNotANumber },
        { t("1,000"), "", none, none, kNotANumber },
        { t("1e3"), "", none, none, kInvalid },
        { t("1E3"), "dec2", none, none, kInvalid },
        { t("1.5E3"), "", none, none, kDecimal }, // the decimal step comes first
        { t("12.34"), "dec2", none, none, "" },
        { t("12.34"), "DEC2", none, none, "" },
        { t("12.345"), "dec2", none, none, "Value cannot exceed 2 decimal places." },
        { t("12.5"), "dec", none, none, "Value cannot exceed 0 decimal places." },
        { t("12.5"), "decx", none, none, "Value cannot exceed 0 decimal places." },
        { t("12"), "dec", none, none, "" },
        { t("0"), "", 1, 24, "Value cannot be less than 1." },
        { t("25"), "", 1, 24, "Value cannot exceed 24." },
        { t("24"), "", 1, 24, "" },
        { t("1"), "", 1, 24, "" },
        { t("-5"), "", none, 24, "" },
        { t("-5"), "", -4, none, "Value cannot be less than -4." },
        { t("24.5"), "dec1", 1, 24, "Value cannot exceed 24." },
        { t("0.5"), "dec1", 1, 24, "Value cannot be less than 1." },
        { t("2147483647"), "", none, none, "" },
        { t("2147483648"), "", none, 24, kInvalid }, // beyond 32 bits: never wraps below a bound
        { t("-2147483649"), "", 1, none, kInvalid },
        { t("4294967297"), "", 1, 24, kInvalid }, // would wrap to 1
        { t("123456789012345678901234567890123456789012"), "dec2", none, 24, kInvalid },
        { null, "", 1, 24, "" }, // a null text passes every step
        { null, "dec2", none, none, "" },
    };
    for (const auto& c : cases) {
        QString message = QString::fromLatin1(c.request);
        const bool ok = f_isnondecimalnumber(c.text, c.lower, c.upper, message);
        // An empty expected message marks a valid row, so the return value must be true exactly
        // then.
        EXPECT_EQ(ok, *c.message == 0) << c.text.value_or("<null>").toStdString() << " " << c.request;
        EXPECT_EQ(message, QString::fromLatin1(c.message))
            << c.text.value_or("<null>").toStdString() << " " << c.request;
    }
}

// Same checks with decimal bounds. A whole-number text is compared with a bound that has places
// ("100" exceeds 99.5), the bounds are inclusive ("99.50" passes against 99.5), and each message
// shows the bound as written, 0.25 or 99.5.
TEST(f_isnondecimalnumber_dec, DecimalBounds)
{
    const rt::Nullable<rt::Decimal> none;
    // Builds a decimal bound from a literal; it is given only literals that parse.
    const auto d = [](const char* s) {
        return rt::Nullable<rt::Decimal>(*rt::Decimal::parse(QString::fromLatin1(s)));
    };
    const struct {
        rt::Nullable<QString> text;
        const char* request;
        rt::Nullable<rt::Decimal> lower, upper;
        const char* message;
    } cases[] = {
        { t("0.5"), "dec2", d("0.25"), d("99.5"), "" },
        { t("0.2"), "dec2", d("0.25"), d("99.5"), "Value cannot be less than 0.25." },
        { t("99.51"), "dec2", d("0.25"), d("99.5"), "Value cannot exceed 99.5." },
        { t("99.50"), "dec2", d("0.25"), d("99.5"), "" },
        { t("100"), "", none, d("99.5"),
            "Value cannot exceed 99.5." }, // a whole number against a decimal bound
        { t("-1"), "", d("-0.5"), none, "Value cannot be less than -0.5." },
        { t("1.5"), "", none, none, kDecimal },
        { t("1e2"), "dec2", none, none, kInvalid },
        { t("x"), "dec2", none, none, kNotANumber },
        { null, "dec2", d("1"), d("2"), "" },
    };
    for (const auto& c : cases) {
        QString message = QString::fromLatin1(c.request);
        const bool ok = f_isnondecimalnumber_dec(c.text, c.lower, c.upper, message);
        EXPECT_EQ(ok, *c.message == 0) << c.text.value_or("<null>").toStdString();
        EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.text.value_or("<null>").toStdString();
    }
}
