/*
 * Exercises the registry setting wrappers f_set_registry_setting and f_get_registry_setting
 * against the temporary store that TempRegistryTest provides. Each test writes through the setter,
 * then checks the result code, the text and the 16-bit number that the getter fills. It also
 * checks the raw value, read back through registry::RegistryGet under g_registry_root. The cases
 * cover trimming and case folding of names, the limits of number parsing, writes chosen by type,
 * and a store file made unreadable, which is answered with 1 and a log line.
 */
#include "util/tests/TempRegistryTest.h"

#include "util/globals.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"

#include "platform/registry/RegistryFunctions.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A null Nullable, for calls that pass no section, type or text at all, as distinct from t(""),
// which passes an empty string.
const rt::Nullable<QString> null;

// Wraps a UTF-8 literal as a non-null Nullable so that tables of C strings can feed the wrappers
// directly.
rt::Nullable<QString> t(const char* s)
{
    return QString::fromUtf8(s);
}

class RegistrySettings : public TempRegistryTest {
protected:
    QString stored(const QString& section, const QString& name)
    {
        QString v = QStringLiteral("<none>");
        registry::RegistryGet(g_registry_root + u'\\' + section, name, v);
        return v;
    }
};

} // namespace

TEST_F(RegistrySettings, NamesAreTrimmedAndLowerCased)
{
    // Section and name are padded and in mixed case here. The later reads under the plain
    // lower-case spelling show that both are stored trimmed and lower-cased, while the value keeps
    // its blanks.
    ASSERT_EQ(f_set_registry_setting(t(" System "), t(" NodeName "), t("STRING"), t(" WS1 "), 0), 1);
    EXPECT_EQ(stored(QStringLiteral("system"), QStringLiteral("nodename")),
        " WS1 "); // the value text is not trimmed
    // Three spellings of the same section and name, differing in case and in surrounding blanks,
    // must all find the one stored value. The type is empty, and number comes back 0 because " WS1
    // " is no number.
    for (const auto& [section, name] : std::vector<std::pair<const char*, const char*>> {
             { "system", "nodename" }, { "SYSTEM", "NODENAME" }, { "  system", "nodename  " } }) {
        QString text = QStringLiteral("old");
        qint16 number = 9;
        EXPECT_EQ(f_get_registry_setting(t(section), t(name), t(""), text, number), 1) << section;
        EXPECT_EQ(text, " WS1 ");
        EXPECT_EQ(number, 0);
    }
    // A null or empty section is the key g_registry_root + "\".
    ASSERT_EQ(f_set_registry_setting(null, t("top"), null, t("x"), 0), 1);
    QString text;
    qint16 number = 0;
    // Reads back with an empty section rather than a null one, and with an upper-case name, so one
    // call covers both spellings of the root key and the folding of the name.
    EXPECT_EQ(f_get_registry_setting(t(""), t("TOP"), t("string"), text, number), 1);
    EXPECT_EQ(text, "x");
    // A null QString as section makes stored() look under g_registry_root + "\\", the same key the
    // null section of the setter used.
    EXPECT_EQ(stored(QString(), QStringLiteral("top")), "x");
}

TEST_F(RegistrySettings, ReadFillsTextAndNumber)
{
    // Each row stores a value as a string, reads it with the given type, and expects a result
    // code, a text and a number. The number is filled whatever the type. Only text that parses as
    // a whole 16-bit integer, with blanks around it allowed, gives a non-zero number: " -7 " gives
    // -7, while "70000", "12.5" and "1e9" give 0.
    const struct {
        const char* stored; // nullptr: the value is missing
        const char* type;
        qint16 result;
        const char* text;
        qint16 number;
    } cases[] = {
        { "42", "string", 1, "42", 42 },
        { "42", "integer", 1, "42", 42 },
        { " -7 ", "", 1, " -7 ", -7 },
        { "32767", "", 1, "32767", 32767 },
        { "-32768", "", 1, "-32768", -32768 },
        { "70000", "", 1, "70000", 0 }, // beyond 16 bits: 0, never an error
        { "1e9", "", 1, "1e9", 0 },
        { "12.5", "", 1, "12.5", 0 },
        { "99999999999999999999", "", 1, "99999999999999999999", 0 },
        { "Y", "", 1, "Y", 0 },
        { "", "", 1, "", 0 },
        { nullptr, "", -1, "", 0 },
    };
    for (const auto& c : cases) {
        // Deleting first keeps the value of the previous row from leaking into the row where the
        // value is missing.
        registry::RegistryDelete(g_registry_root + QStringLiteral("\\sheet"), QStringLiteral("value"));
        if (c.stored) {
            ASSERT_EQ(f_set_registry_setting(t("sheet"), t("value"), t("string"), t(c.stored), 0), 1);
        }
        // Text and number are preset to other values, so the checks show the getter overwrites
        // both. This holds even on the -1 result, where text becomes empty and number 0.
        QString text = QStringLiteral("old");
        qint16 number = 5;
        EXPECT_EQ(f_get_registry_setting(t("sheet"), t("value"), t(c.type), text, number), c.result)
            << (c.stored ? c.stored : "<missing>");
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(number, c.number) << (c.stored ? c.stored : "<missing>");
    }
    // A missing key too; nothing is written back.
    QString text = QStringLiteral("old");
    qint16 number = 5;
    // A section that does not exist also answers -1 and clears the text, like a missing value.
    EXPECT_EQ(f_get_registry_setting(t("nosuchsection"), t("value"), t(""), text, number), -1);
    EXPECT_EQ(text, "");
    // The failed read must not create the section: the subkeys of the root are listed and searched
    // without regard to case.
    QStringList keys;
    registry::RegistryKeys(g_registry_root, keys);
    EXPECT_FALSE(keys.contains(QStringLiteral("nosuchsection"), Qt::CaseInsensitive));
}

TEST_F(RegistrySettings, WriteByType)
{
    // Each row writes text and number under the given type. A type that trims and folds to
    // "integer" stores the number and ignores the text. Any other type stores the text, including
    // an empty type and an unknown one such as "number". A null text under a non-integer type
    // writes nothing and answers -1.
    const struct {
        const char* type;
        rt::Nullable<QString> text;
        qint16 number;
        qint16 result;
        const char* stored;
    } cases[] = {
        { "integer", t("ignored"), 7, 1, "7" }, { " INTEGER ", t("ignored"), -12, 1, "-12" },
        { "Integer", null, 0, 1, "0" }, { "", t("default"), 7, 1, "default" }, { "string", t(""), 7, 1, "" },
        { "number", t("kept"), 7, 1, "kept" }, { "string", null, 7, -1, "<none>" }, // nothing to write
    };
    for (const auto& c : cases) {
        registry::RegistryDelete(g_registry_root + QStringLiteral("\\fax"), QStringLiteral("driver"));
        EXPECT_EQ(f_set_registry_setting(t("fax"), t("driver"), t(c.type), c.text, c.number), c.result)
            << c.type;
        EXPECT_EQ(stored(QStringLiteral("fax"), QStringLiteral("driver")), c.stored) << c.type;
    }
}

// A store that cannot be read or written raises a run-time error in the registry layer; the
// wrappers catch it, log it at level "2" and answer 1 as the applications expect.
TEST_F(RegistrySettings, CaughtStoreErrorsAnswerOne)
{
    // A value is written first, so the store file exists with real content before it is
    // overwritten.
    ASSERT_EQ(f_set_registry_setting(t("system"), t("refresh"), t(""), t("1"), 0), 1);
    {
        // store() is the file behind the temporary registry. Truncating it and filling it with
        // bytes in no store format makes the next registry read or write raise inside the registry
        // layer.
        QFile f(store());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("this is no registry store \x01\x02\n[[[");
    }
    QString text = QStringLiteral("old");
    qint16 number = 5;
    // The getter still answers 1, with empty text and a zero number, and logs exactly one line
    // naming the read and the wrapper twice.
    EXPECT_EQ(f_get_registry_setting(t("system"), t("refresh"), t(""), text, number), 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(number, 0);
    EXPECT_EQ(textLog().count(QStringLiteral("Registry - system error reading from registry  > "
                                             "f_get_registry_setting - f_get_registry_setting")),
        1)
        << textLog().toStdString();

    // The failing write is caught the same way: it answers 1 and adds one write line.
    EXPECT_EQ(f_set_registry_setting(t("system"), t("refresh"), t(""), t("0"), 0), 1);
    EXPECT_EQ(textLog().count(QStringLiteral("Registry - system error writing to registry  > "
                                             "f_set_registry_setting - f_set_registry_setting")),
        1)
        << textLog().toStdString();

    // Level "2" stays out of the log when the configured level is 1.
    g_log_level = 1;
    // After g_log_level is lowered, a second failing read adds no line, so the count of the read
    // message stays at 1.
    EXPECT_EQ(f_get_registry_setting(t("system"), t("refresh"), t(""), text, number), 1);
    EXPECT_EQ(textLog().count(QStringLiteral("reading from registry")), 1);
}
