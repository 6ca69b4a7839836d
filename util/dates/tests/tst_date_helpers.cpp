// Runs twice: on a month-first workstation (en_US) and on a day-first one (en_GB); the rows of
// the other workstation are skipped, and the run checks that its workstation is the one asked.
#include "util/dates/WorkstationDateText.h"
#include "util/dates/f_convert_string_to_date.h"
#include "util/dates/f_convert_to_date.h"
#include "util/dates/f_get_date_format.h"
#include "util/dates/f_isdate.h"
#include "util/dates/f_validate_date.h"
#include "util/globals.h"

#include "platform/core/ShortDateFormat.h"
#include "platform/object/MessageBox.h"
#include "platform/registry/RegistryFunctions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The one null text, used both by table rows and by direct calls.
const rt::Nullable<QString> null;

// Wraps a UTF-8 literal as a non-null text for the case tables.
rt::Nullable<QString> t(const char* s)
{
    return QString::fromUtf8(s);
}

// Fixture that sends registry reads to a file in a fresh temporary directory and records the
// workstation's date code.
class DateHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The directory must exist before its path names the registry file.
        ASSERT_TRUE(m_dir.isValid());
        qputenv("QUORVANTA_REGISTRY", QFile::encodeName(m_dir.filePath(QStringLiteral("registry.reg"))));
        m_code = f_get_date_format();
        // Each run is started for one workstation, given in RT_EXPECT_DATE_CODE. The rows below
        // are picked by this code, so a mismatch must stop the test.
        ASSERT_EQ(m_code, qEnvironmentVariableIntValue("RT_EXPECT_DATE_CODE"));
    }
    void TearDown() override
    {
        // Clears the application's format and restores the reader's default short date format, so
        // the next test starts from the defaults.
        g_date_format = std::nullopt;
        rt::setShortDateFormat(QString::fromLatin1(rt::kDefaultShortDateFormat));
    }
    QTemporaryDir m_dir;
    // The code as f_get_date_format answers it; rows carrying the other non-zero code are skipped.
    qint16 m_code = 0;
};

} // namespace

TEST_F(DateHelpers, ShortDateCodeFollowsTheFirstLetter)
{
    QString format;
    ASSERT_EQ(registry::RegistryGet(QStringLiteral("HKEY_CURRENT_USER\\Control Panel\\International"),
                  QStringLiteral("sShortDate"), format),
        1);
    // The expected value is 1 for a pattern starting with M and 2 otherwise, so a workstation
    // answering 0 fails here.
    EXPECT_EQ(m_code, format.trimmed().toUpper().startsWith(u'M') ? 1 : 2) << format.toStdString();
}

// Each row gives the code, the application's format, the typed text and the text handed to the run
// time.
TEST_F(DateHelpers, TextForTheRunTime)
{
    const struct {
        qint16 code;
        const char* format;
        const char* text;
        const char* forRunTime;
    } cases[] = {
        { 1, "dd/mm/yyyy", "31/12/2020", "12/31/2020" },
        { 1, "mm/dd/yyyy", "12-31-2020", "12-31-2020" }, // unchanged, separators included
        { 2, "mm/dd/yyyy", "12/31/2020", "31/12/2020" },
        { 2, "dd.mm.yyyy", "31.12.2020", "31.12.2020" },
        { 0, "dd/mm/yyyy", "31/12/2020", "31/12/2020" }, // every code but 1 is day first
        { 1, "yyyy-mm-dd", "2020-12-31", "0-/20/2-31" },
    };
    // Code 1 swaps the first two fields unless the format starts with m; any other code swaps them
    // only when it does. The swap copies fixed positions blindly: with code 1 and yyyy-mm-dd,
    // 2020-12-31 becomes 0-/20/2-31.
    for (const auto& c : cases)
        EXPECT_EQ(workstationDateText(QString::fromLatin1(c.text), c.code, QString::fromLatin1(c.format)),
            c.forRunTime)
            << c.text;
    // A null application format counts as not month first, so with code 1 the fields are still
    // swapped.
    EXPECT_EQ(workstationDateText(QStringLiteral("31/12/2020"), 1, std::nullopt), "12/31/2020");
}

TEST_F(DateHelpers, IsDateAndConvertToDate)
{
    // converted holds an invalid QDate for rows expecting a null date. Rows with code 0 hold on
    // both workstations.
    const struct {
        qint16 code; // workstation the row is for
        const char* format;
        rt::Nullable<QString> text;
        bool isDate;
        QDate converted; // invalid: a null date
    } cases[] = {
        { 1, "mm/dd/yyyy", t(" 12/31/2020 "), true, QDate(2020, 12, 31) },
        { 1, "dd/mm/yyyy", t("31/12/2020"), true, QDate(2020, 12, 31) },
        { 1, "mm/dd/yyyy", t("12-31-2020"), true, QDate(2020, 12, 31) },
        { 1, "mm/dd/yyyy", t("31/12/2020"), false, {} },
        { 1, "mm/dd/yyyy", t("1/2/2020"), false,
            QDate(2020, 1, 2) }, // too short to test, converted all the same
        { 2, "mm/dd/yyyy", t("12/31/2020"), true, QDate(2020, 12, 31) },
        { 2, "dd/mm/yyyy", t("31/12/2020"), true, QDate(2020, 12, 31) },
        { 2, "dd.mm.yyyy", t("05.03.2024"), true, QDate(2024, 3, 5) },
        { 2, "dd/mm/yyyy", t("12/31/2020"), false, {} },
        { 0, "mm/dd/yyyy", t("ab/cd/efgh"), false, {} },
        { 0, "mm/dd/yyyy", t("12/31/2020 10:30"), false,
            QDate(2020, 12, 31) }, // no field test in the conversion
        { 0, "mm/dd/yyyy", t("02/30/2020"), false, {} },
        { 0, "mm/dd/yyyy", null, false, {} },
    };
    for (const auto& c : cases) {
        if (c.code != 0 && c.code != m_code)
            continue;
        // The application's format decides which positions hold the day and the month; the
        // workstation code decides the order the run time reads.
        g_date_format = QString::fromLatin1(c.format);
        const std::string label = c.text.value_or("<null>").toStdString() + " " + c.format;
        // f_isdate and f_convert_to_date can disagree. 1/2/2020 is too short for f_isdate but
        // still converts. 12/31/2020 10:30 fails the field test yet converts, because the
        // conversion has no field test.
        EXPECT_EQ(f_isdate(c.text), c.isDate) << label;
        const auto converted = f_convert_to_date(c.text);
        if (c.converted.isValid()) {
            EXPECT_EQ(converted, c.converted) << label;
        } else {
            EXPECT_FALSE(converted.has_value()) << label;
        }
    }
    EXPECT_FALSE(f_convert_to_date(null).has_value());
}

// The application may set the date reader to its own format; the typed text is still read as
// the workstation orders it.
TEST_F(DateHelpers, ReaderOrderDiffersFromTheWorkstation)
{
    // Each reader order is paired with each application format; the typed text must read as 31
    // December 2020 in all four pairings.
    for (const char* reader : { "mm/dd/yyyy", "dd/mm/yyyy" }) {
        rt::setShortDateFormat(QString::fromLatin1(reader));
        for (const char* format : { "mm/dd/yyyy", "dd/mm/yyyy" }) {
            g_date_format = QString::fromLatin1(format);
            const QString text
                = format[0] == 'm' ? QStringLiteral("12/31/2020") : QStringLiteral("31/12/2020");
            EXPECT_TRUE(f_isdate(text)) << reader << " " << format;
            EXPECT_EQ(f_convert_to_date(text), QDate(2020, 12, 31)) << reader << " " << format;
        }
    }
}

TEST_F(DateHelpers, ValidateDate)
{
    const QDate jan1(2020, 1, 1), dec31(2020, 12, 31);
    const struct {
        rt::Nullable<QDateTime> value;
        rt::Nullable<QDate> earliest, latest;
        rt::Nullable<QString> name;
        bool show;
        qint16 result;
        const char* box; // nullptr: no box
    } cases[] = {
        { QDateTime(dec31, QTime(23, 59)), jan1, dec31, t("Begin"), true, 1, nullptr },
        { QDateTime(jan1, QTime(0, 0)), jan1, dec31, t("Begin"), true, 1, nullptr },
        { QDateTime(QDate(2021, 1, 1), QTime()), jan1, dec31, t(" Begin "), true, -1,
            "Date out of range for Begin." },
        { QDateTime(QDate(2019, 12, 31), QTime()), jan1, dec31, t(""), true, -1, "Date out of range." },
        { QDateTime(QDate(2019, 12, 31), QTime()), jan1, dec31, null, true, -1, "Date out of range." },
        { QDateTime(QDate(2021, 1, 1), QTime()), jan1, dec31, t("Begin"), false, -1, nullptr },
        { QDateTime(QDate(1, 1, 1), QTime()), std::nullopt, std::nullopt, null, true, 1, nullptr },
        { QDateTime(QDate(-5, 3, 1), QTime()), std::nullopt, std::nullopt, t("End"), true, -1,
            "Invalid year specified for End." },
        { QDateTime(QDate(-5, 1, 1), QTime()), std::nullopt, std::nullopt, t("End"), true, 1, nullptr },
        { std::nullopt, jan1, dec31, t("Begin"), true, 0, nullptr },
    };
    for (const auto& c : cases) {
        // A fresh collector per row, so asked() holds only the boxes of this call.
        rt::ScriptedMessageBoxes boxes;
        // Set before each call so the row can tell whether f_validate_date lowered it (box shown)
        // or left it alone.
        g_messagebox_open = true;
        EXPECT_EQ(f_validate_date(c.value, c.earliest, c.latest, c.name, QStringLiteral("Dates"), c.show),
            c.result);
        if (c.box) {
            ASSERT_EQ(boxes.asked().size(), 1);
            EXPECT_EQ(boxes.asked()[0].text, c.box);
            EXPECT_EQ(boxes.asked()[0].title, "Dates");
            EXPECT_EQ(boxes.asked()[0].icon, rt::Icon::Information);
            EXPECT_EQ(boxes.asked()[0].buttons, rt::Buttons::OK);
            EXPECT_FALSE(g_messagebox_open);
        } else {
            EXPECT_TRUE(boxes.asked().isEmpty());
            EXPECT_TRUE(g_messagebox_open); // untouched without a box
        }
    }
}

TEST_F(DateHelpers, ConvertStringToDateIgnoresTheWorkstation)
{
    // Day-first application format. The reading depends only on g_date_format, so both workstation
    // runs expect the same results.
    g_date_format = QStringLiteral("dd/mm/yyyy");
    rt::Nullable<QDate> date;
    QString message;
    EXPECT_EQ(f_convert_string_to_date(QStringLiteral("31/12/2020"), date, message), 1);
    EXPECT_EQ(date, QDate(2020, 12, 31));
    // A five-digit year builds a date past 9999 and is refused. The date set by the previous call
    // stays as it was.
    EXPECT_EQ(f_convert_string_to_date(QStringLiteral("31/12/70000"), date, message), 0);
    EXPECT_EQ(message, "Date is not valid.");
    EXPECT_EQ(date, QDate(2020, 12, 31));
}
